// Random battle scenes for the planner's comparison with the plain search and its benchmark:
// a field with walls and heights, units of the three sides (some of them large), skills of
// every kind (attacks, areas, heals, buffers, pushes and pulls, drains, reach 0 and the user
// alone), hate, targets, wounds, facings, cooldowns and a range table with holes.
#pragma once

#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "battle_fixture_field.h"

namespace battle_test {

constexpr int kSceneSkills = 40;  // skills 1..40

// The rows of a field: '.' ground, '#' walls, '1'..'4' heights, and the units' letters.
inline std::vector<std::string> RandomRows(std::mt19937& g, int columns, int rows, int ours,
                                           int allied, int enemies) {
  std::vector<std::string> field(rows, std::string(columns, '.'));
  std::uniform_int_distribution<int> percent(0, 99), height(1, 4);
  for (std::string& row : field)
    for (char& ch : row) {
      const int p = percent(g);
      if (p < 10)
        ch = '#';
      else if (p < 25)
        ch = static_cast<char>('0' + height(g));
    }
  auto put = [&](char letter) {
    for (;;) {
      const int x = std::uniform_int_distribution<int>(0, columns - 1)(g);
      const int y = std::uniform_int_distribution<int>(0, rows - 1)(g);
      if (field[y][x] == '.') {
        field[y][x] = letter;
        return;
      }
    }
  };
  for (int i = 0; i < ours; ++i) put(static_cast<char>('A' + i));
  for (int i = 0; i < allied; ++i) put(static_cast<char>('N' + i));
  for (int i = 0; i < enemies; ++i) put(static_cast<char>('a' + i));
  return field;
}

// Skills 1..40 of every kind.
inline void RandomSkills(std::mt19937& g) {
  std::uniform_int_distribution<int> percent(0, 99);
  for (int k = 1; k <= kSceneSkills; ++k) {
    const int p = percent(g);
    const int targets = p < 55   ? kTargetHostiles
                        : p < 75 ? kTargetFriends
                        : p < 85 ? kTargetSelf
                                 : kTargetSelf | kTargetFriends;
    KfRecord& r = MakeSkill(k, targets, percent(g) * 2, percent(g) % 5, percent(g) % 3);
    r.tier = 1 + percent(g) % 5;
    r.physFixed = percent(g) * 3;
    if (percent(g) < 40) r.firePercent = percent(g);
    if (targets != kTargetHostiles) {
      r.hpFixed = 20 + percent(g) * 3;
      if (percent(g) < 30) r.mpFixed = percent(g);
      if (percent(g) < 20) r.hpShare = percent(g) % 20;
    } else {
      if (percent(g) < 15) r.push = 1 + percent(g) % 2;
      if (percent(g) < 10) r.pull = 1;
      if (percent(g) < 15) r.hpDrain = percent(g) % 30;
    }
    // code, chance, percent flag, amount, duration, source, target bits
    if (percent(g) < 35)
      r.buffers[0] = BufferEntry{10 + percent(g) % 60,
                                 30 + percent(g) % 70,
                                 0,
                                 5 + percent(g),
                                 100 + percent(g) * 5,
                                 0,
                                 r.targets};
    if (percent(g) < 15)
      r.buffers[1] = BufferEntry{percent(g) % 60, 100, 0, 5, 200, 0, kTargetSelf};
    if (percent(g) < 20) r.mpCost = percent(g) * 3;
  }
}

// A character's attributes and skill list drawn.
inline void RandomCharacter(std::mt19937& g, int c, bool large) {
  std::uniform_int_distribution<int> percent(0, 99);
  MakeCharacter(c, 300 + percent(g) * 10, 1000 + percent(g) * 40, percent(g) % 20);
  ManRecord& m = roster[c];
  if (large) m.bodyKind = 3;
  for (int32_t* f :
       {&m.physAtk, &m.fireAtk, &m.iceAtk, &m.insight, &m.physDef, &m.fireDef, &m.iceDef})
    ManRecord::Set(*f, 10 + percent(g) * 2);
  ManRecord::Set(m.mpMax, 300);
  ManRecord::Set(m.mp, percent(g) * 3);
  const int n = 2 + percent(g) % 5;
  for (int i = 0, slot = 0; i < n; ++i) {
    if (percent(g) < 15) ++slot;  // a hole in the list
    const int k = 1 + percent(g) % kSceneSkills;
    m.skills[slot] = k;
    if (slot < kManBattleSkills) m.battleSkills[slot] = k;
    ++slot;
  }
}

// The characters of a field's letters, drawn before the field is drawn.
inline void RandomCharacters(std::mt19937& g, const std::vector<std::string>& field) {
  std::uniform_int_distribution<int> percent(0, 99);
  for (const std::string& row : field)
    for (char ch : row) {
      int c = -1;
      if (ch >= 'A' && ch <= 'M') c = ch - 'A';
      if (ch >= 'N' && ch <= 'Z') c = 213 + (ch - 'N');
      if (ch >= 'a' && ch <= 'z') c = 200 + (ch - 'a');
      if (c >= 0) RandomCharacter(g, c, percent(g) < 12 && c >= 200);
    }
  // A large unit only where it fits as drawn, two cells clear of every other unit.
  const int rows = static_cast<int>(field.size()), columns = static_cast<int>(field[0].size());
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const char ch = field[y][x];
      const int c = ch >= 'N' && ch <= 'Z'   ? 213 + (ch - 'N')
                    : ch >= 'a' && ch <= 'z' ? 200 + (ch - 'a')
                                             : -1;
      if (c < 0 || roster[c].bodyKind != 3) continue;
      bool clear = x >= 1 && y >= 1 && x + 1 < columns && y + 1 < rows;
      for (int v = y - 2; v <= y + 2; ++v)
        for (int w = x - 2; w <= x + 2; ++w) {
          if (v < 0 || w < 0 || v >= rows || w >= columns || (v == y && w == x)) continue;
          const char other = field[v][w];
          if (std::isalpha(static_cast<unsigned char>(other))) clear = false;
          if (std::abs(v - y) <= 1 && std::abs(w - x) <= 1 && other == '#') clear = false;
        }
      if (!clear) roster[c].bodyKind = 1;
    }
}

// The state of a started battle drawn: wounds, hate, targets, facings, cooldowns, stealth,
// immunities and holes in the range table.
inline void RandomBattleState(std::mt19937& g) {
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<int> used;
  for (int u = 0; u < kUnitSlots; ++u)
    if (UsedUnit(u)) used.push_back(u);
  for (int u : used) {
    BattleUnit& unit = units[u];
    ManRecord& m = roster[unit.character];
    ManRecord::Set(m.hp, 1 + percent(g) * ManRecord::Get(m.hpMax) / 100);
    unit.facing = percent(g) % 8;
    for (int v : used)
      if (percent(g) < 60) unit.hate[percent(g) % kHateSlots][v] = percent(g) * 7 - 100;
    unit.target = percent(g) < 70 ? units[used[percent(g) % used.size()]].character : -1;
    for (int k = 1; k <= kSceneSkills; ++k)
      if (percent(g) < 10) unit.skillCooldowns[k] = 100;
    if (percent(g) < 8) AddBuffer(u, kCodeStealth, 0, 0, 300, u, 0);
    if (percent(g) < 8) AddBuffer(u, 85, 0, 0, 300, u, 0);
    if (percent(g) < 6) AddBuffer(u, kCodeSeal, 0, 0, 300, u, 0);
  }
  for (auto& row : rangeTable.level)
    for (int32_t& v : row)
      if (percent(g) < 10) v = -1;
}

}  // namespace battle_test
