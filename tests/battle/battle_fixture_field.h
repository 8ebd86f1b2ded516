// A battlefield drawn in ASCII for the battle model's tests and its fuzz target, with the
// doubles of the hosts: a stage script whose sections the caller gives, a scene host and
// campaign hooks that record what they were asked.
//
//   '.' ground     '#' a wall     '1'..'9' ground of that height
//   'A'..'M' units of our side (characters 0..12), 'N'..'Z' allied units (characters 213..225),
//   'a'..'z' enemy units (stage characters 200..225, placed at enemy positions)
//   '*' a special position (numbered in reading order from 0)
//
// ResetBattleWorld writes the tables a battle reads at its start (range, level constants,
// status) into the current folder and clears the game state, the roster and the stage.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_map.h"
#include "battle/combat.h"
#include "battle/model/battle_model.h"
#include "battle/movement.h"
#include "battle/reach.h"
#include "battle/stage.h"
#include "newlib/edition.h"
#include "platform/platform.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/game_state.h"
#include "rules/gametext.h"
#include "rules/skills.h"
#include "rules/statistics.h"

// The tests' window on the model's state.
class BattleModelPeer {
 public:
  static void SetPhase(BattleModel& m, int side) { m.state_.phaseSide = side; }
};

namespace battle_test {

// A stage script of given sections; blocks and conditions are the test's functions.
class ScriptDouble : public StageScript {
 public:
  std::vector<SectionOutcomes> sections;
  std::function<void(int, BattleControl&)> victory, defeat;
  std::function<void(BattleControl&)> conditions;
  std::vector<std::string> calls;

  bool RunSection(int section, SectionOutcomes* outcomes, BattleControl&, SceneHost&) override {
    calls.push_back("section " + std::to_string(section));
    if (section < 0 || section >= static_cast<int>(sections.size())) return false;
    *outcomes = sections[section];
    return true;
  }
  void RunVictoryBlock(int section, BattleControl& battle, SceneHost&, CampaignHooks&) override {
    calls.push_back("victory " + std::to_string(section));
    if (victory) victory(section, battle);
  }
  void RunDefeatBlock(int section, BattleControl& battle, SceneHost&) override {
    calls.push_back("defeat " + std::to_string(section));
    if (defeat) defeat(section, battle);
  }
  void CheckConditions(BattleControl& battle, SceneHost&) override {
    ++checks;
    if (conditions) conditions(battle);
  }
  int checks = 0;
};

class RecordingScenes : public SceneHost {
 public:
  std::vector<std::string> calls;
  std::vector<int> levelUps;
  void PlayTalkScene(int stage, int scene) override {
    calls.push_back("talk " + std::to_string(stage) + " " + std::to_string(scene));
  }
  void ShowEventPicture(int picture) override {
    calls.push_back("picture " + std::to_string(picture));
  }
  void ShowTalkMessage(const std::string& text, int) override {
    calls.push_back("message " + text);
  }
  void Announce(const std::string& text, int, int kind) override {
    calls.push_back("announce " + std::to_string(kind) + " " + text);
  }
  void ShowRewards(const std::vector<ItemReward>& items) override {
    calls.push_back("rewards " + std::to_string(items.size()));
  }
  void ShowResultPicture(int victory) override {
    calls.push_back("result " + std::to_string(victory));
  }
  void ShowConditions(const StageHeader&) override { calls.push_back("conditions"); }
  void ShowLevelUps(const std::vector<int>& characters) override {
    calls.push_back("level ups " + std::to_string(characters.size()));
    levelUps.insert(levelUps.end(), characters.begin(), characters.end());
  }
  void PlayEnding(int ending) override { calls.push_back("ending " + std::to_string(ending)); }
  void PlayExpansionEnding() override { calls.push_back("expansion ending"); }
  void OpenEndOfBattleParty(const std::vector<int>&, const std::vector<ItemReward>&) override {
    calls.push_back("party screen");
  }
};

class RecordingCampaign : public CampaignHooks {
 public:
  std::vector<std::string> calls;
  std::vector<int> achievementChecks;
  bool loadable = false;
  void CheckAchievements(int trigger) override { achievementChecks.push_back(trigger); }
  bool UnlockSet(int) const override { return false; }
  void SetUnlock(int) override {}
  bool OpenCity(int) override { return false; }
  std::string NodeName(int node) const override { return "node " + std::to_string(node); }
  void RestockStores() override { calls.push_back("restock"); }
  void RunQuestRules() override { calls.push_back("quests"); }
  void SaveCurrentSlot() override { calls.push_back("save"); }
  void CentreOnNode(int node) override { calls.push_back("centre " + std::to_string(node)); }
  bool ChooseSlotToLoad(int slot) override {
    calls.push_back("choose slot " + std::to_string(slot));
    return loadable;
  }
  void LoadChosenSlot() override { calls.push_back("load"); }
};

// Outcome conditions.
inline OutcomeCondition Turn(int value) {
  OutcomeCondition c;
  c.kind = kOutcomeTurn;
  c.count = 1;
  c.value[0] = value;
  return c;
}
inline OutcomeCondition Defeat(std::vector<int> characters) {
  OutcomeCondition c;
  c.kind = kOutcomeDefeat;
  c.count = static_cast<int>(characters.size());
  for (size_t i = 0; i < characters.size(); ++i) c.value[i] = characters[i];
  return c;
}
inline OutcomeCondition Reach(int character, int p, int q) {
  OutcomeCondition c;
  c.kind = kOutcomeReach;
  c.count = 3;
  c.value[0] = character;
  c.value[1] = p;
  c.value[2] = q;
  return c;
}
// Win when every enemy is gone, lose when every unit of ours is.
inline SectionOutcomes Annihilation() {
  return {{Defeat({-1})}, {Defeat({})}};
}

// Writes a file of the current folder, its folder made first.
inline void WriteTableFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The tables of a battle's start in the current folder, and every record a battle reads in
// its cleared form.
inline void ResetBattleWorld() {
  plat::Init({.headless = true});
  SetEdition(false, true);
  std::string range, kf, status = "no\tname\tworth\thate\tend\tclass\tspare\r\n";
  for (int r = 0; r < kRangeSize; ++r) {
    for (int c = 0; c < kRangeSize; ++c)
      range += (c ? "\t" : "") +
               std::to_string(std::max(std::abs(r - kRangeCentre), std::abs(c - kRangeCentre)));
    range += "\r\n";
  }
  for (int l = 0; l < kMaxLevelRows; ++l) kf += "100\t60\t100\t100\t1\r\n";
  for (int k = 0; k < kBufferCodes; ++k)
    status += std::to_string(k) + "\ts" + std::to_string(k) + "\t1\t0\t3\t" +
              (k >= 67 && k <= 75 ? "0" : "1") + "\t0\r\n";
  WriteTableFile("plusdata/range.txt", range);
  WriteTableFile("plusdata/kftable.txt", kf);
  WriteTableFile("plusdata/statusdata.txt", status);
  load_status_table();
  std::memset(&gameState, 0, sizeof gameState);
  std::memset(&achievementState, 0, sizeof achievementState);
  for (auto& city : gameState.city_members)
    for (int32_t& c : city) c = -1;
  gameState.city_open[kStartCity] = 1;
  SetMoney(0);
  for (BagEntry* bag :
       {gameState.items.medicine_bag, gameState.items.book_bag, gameState.items.material_bag})
    for (int i = 0; i < kBagEntries; ++i) bag[i] = BagEntry{-1, CTools::Mask(0), 0};
  for (int32_t& e : gameState.items.equipment_bag) e = -1;
  for (MedicRecord& m : medicines) m = MedicRecord{};
  for (ManRecord& m : roster) m = ManRecord{};
  for (KfRecord& k : skillTable) k = KfRecord{};
  std::memset(stageCharacterAI, 0, sizeof stageCharacterAI);
  for (StageCharacterAI& ai : stageCharacterAI) {
    ai.startPosition = -1;
    for (int32_t& r : ai.route) r = -1;
    for (UnitBuffer& b : ai.buffers) b = UnitBuffer{-1, -1, 0, 0, 0};
  }
  for (int32_t& p : stagePositions.our) p = -1;
  for (int32_t& p : stagePositions.enemy) p = -1;
  for (int32_t& p : stagePositions.spec) p = -1;
  for (int l = 0; l < kMaxLevelRows; ++l) {
    levelTables.exp[l] = 100;
    levelTables.enemyExp[l] = 60;
  }
  battleSpeedStep = 0;
  tools.SeedRand(1);
}

// The end of a battle's world: no units, no map, no battle views installed.
inline void ClearBattleWorld() {
  ClearUnits();
  ClearMoveStores();
  SetUnitWorld(nullptr);
  attributes.SetBattle(nullptr);
  skills.SetBattle(nullptr);
  battleMap = BattleMap{};
}

// A character of the roster with HP, speed, level, accuracy 200 (it always hits).
inline void MakeCharacter(int c, int hp = 500, int speed = 1000, int level = 0) {
  ManRecord& m = roster[c];
  m = ManRecord{};
  m.inUse = 1;
  m.bodyKind = 1;
  m.figure = 0;
  for (int32_t* f :
       {&m.exp,       &m.hpRegen, &m.mpMax,  &m.mp,      &m.mpRegen, &m.rageMax,    &m.rage,
        &m.rageRegen, &m.physAtk, &m.iceAtk, &m.fireAtk, &m.insight, &m.physDef,    &m.iceDef,
        &m.fireDef,   &m.str,     &m.con,    &m.dex,     &m.wis,     &m.skillPoints})
    ManRecord::Set(*f, 0);
  ManRecord::Set(m.level, level);
  ManRecord::Set(m.hpMax, hp);
  ManRecord::Set(m.hp, hp);
  ManRecord::Set(m.speed, speed);
  ManRecord::Set(m.vigour, 1000);
  m.accuracy = 200;
  m.cooldownRate = m.mpCostRate = m.rageCostRate = 100;
  m.expRate = 100;
  for (int32_t& e : m.equip) e = -1;
  for (int32_t& s : m.skills) s = -1;
  for (int32_t& s : m.battleSkills) s = -1;
}

// A skill: `damage` extra HP damage (for an attack) in an area of `area` within `reach`.
inline KfRecord& MakeSkill(int k, int targets, int damage = 0, int reach = 1, int area = 0) {
  KfRecord& r = skillTable[k];
  r = KfRecord{};
  r.inUse = 1;
  r.targets = targets;
  r.cooldownGroup = -1;
  r.resetSkill = -1;
  r.hpFixed = -damage;
  r.reach = reach;
  r.area = area;
  r.attackAnim = 2;
  for (BufferEntry& b : r.buffers) b = kNoBuffer;
  for (BufferEntry& b : r.enhancedBuffers) b = kNoBuffer;
  return r;
}

inline void GiveSkill(int c, int slot, int k) {
  roster[c].battleSkills[slot] = k;
  roster[c].skills[slot] = k;
}

// Draws the field into the battle map and the stage: the grid (its columns widened to a power
// of two with walls), the units' characters and the positions. Our characters are stationed in
// city 4, at our positions in reading order (deploy them, or stage 0 places character 0
// itself). Returns our characters with their cells.
inline std::vector<std::pair<int, int>> DrawField(const std::vector<std::string>& rows) {
  const int width = static_cast<int>(rows[0].size());
  int columns = 1, shift = 0;
  while (columns < width) {
    columns *= 2;
    ++shift;
  }
  battleMap = BattleMap{};
  battleMap.text.columns = columns;
  battleMap.text.rows = static_cast<int>(rows.size());
  battleMap.text.usableColumns = width;
  battleMap.text.usableRows = static_cast<int>(rows.size());
  battleMap.shift = shift;
  battleMap.mapNumber = 0;
  battleMap.cells.assign(columns * rows.size(), MapCell{0, 0, 0, {0, 0, 0, 0}});
  int our = 0, enemy = 0, spec = 0, place = 0;
  std::vector<std::pair<int, int>> ours;
  for (size_t y = 0; y < rows.size(); ++y)
    for (int x = 0; x < width; ++x) {
      const int cell = static_cast<int>(y) * columns + x;
      MapCell& m = battleMap.cells[cell];
      const char ch = rows[y][x];
      m.walkable = ch != '#';
      if (ch >= '1' && ch <= '9') m.height = ch - '0';
      if (ch == '*' && spec < kSpecPositions) stagePositions.spec[spec++] = cell;
      if (ch >= 'A' && ch <= 'M' && our < kOurPositions) {
        const int c = ch - 'A';
        if (roster[c].inUse == 0) MakeCharacter(c);
        stagePositions.our[our++] = cell;
        ours.push_back({c, cell});
        gameState.city_members[kStartCity][place++ % kCityPlaces] = c;
      }
      const bool allied = ch >= 'N' && ch <= 'Z', hostile = ch >= 'a' && ch <= 'z';
      if ((allied || hostile) && enemy < kEnemyPositions) {
        const int c = allied ? 213 + (ch - 'N') : 200 + (ch - 'a');
        if (roster[c].inUse == 0) MakeCharacter(c);
        StageCharacterAI& ai = stageCharacterAI[c];
        ai.side = allied ? kSideAllied : kSideEnemy;
        ai.present = 1;
        ai.moveMode = 1;
        ai.startPosition = enemy;
        stagePositions.enemy[enemy++] = cell;
      }
    }
  return ours;
}

}  // namespace battle_test
