// The stage files: start positions and the stage characters.
#include "battle/stage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "battle/battle_map.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/skills.h"

StagePositions stagePositions;
StageCharacterAI stageCharacterAI[kRosterSlots];

namespace {

constexpr int kLastStageCharacter = kRosterSlots - 1;

// Used for the tables a stage may lack: manexp and manbuffer are tried here first and skipped
// quietly when they do not open.
bool Readable(const std::string& path) {
  a_file file;
  if (!file.OpenRO(path.c_str())) return false;
  file.Close();
  return true;
}

// The id of a stage table row: 0 when the table ends there (below 200), -1 for an id past 255
// (the row is left out with a log line), else the id.
int StageId(CExecl& table, int row, const std::string& path) {
  table.SetRow(row);
  const int c = table.ReadInt(row);
  // One id below 200 in the middle of a table ends it as well: callers break on 0, so the rows
  // below are not read. On -1 they go on with the next row.
  if (c < kFirstStageCharacter) return 0;
  if (c > kLastStageCharacter) {
    a_log("%s: row %d names character %d, outside %d..%d; the row is left out", path.c_str(), row,
          c, kFirstStageCharacter, kLastStageCharacter);
    return -1;
  }
  return c;
}

// The row whose column 0 is n, searched from `first` to the end of the table; -1 when none.
// The read column stands after column 0.
int FindRow(CExecl& table, int first, int n) {
  for (int row = first; table.SetRow(row); ++row)
    if (table.ReadInt(row) == n) return row;
  return -1;
}

// The skills of the row from the read column on: every number but -1, in order, at most 200;
// the first ten become the battle skills. A number outside the skill table is left out with a
// log line.
void ReadSkills(CExecl& table, int row, ManRecord* man, const std::string& path) {
  // Both lists are emptied first, so the places behind the last skill read stay at -1.
  std::fill(std::begin(man->skills), std::end(man->skills), -1);
  std::fill(std::begin(man->battleSkills), std::end(man->battleSkills), -1);
  int n = 0, k;
  // Reading goes on to the first cell that yields no number. A -1 is only a gap and the skills
  // close up: 5, -1, 7 is stored as 5, 7. Numbers beyond kManSkills are still read and checked,
  // but not stored.
  while (table.TryReadInt(row, &k)) {
    if (k == -1) continue;
    if (k < 0 || k >= kSkillSlots) {
      a_log("%s: row %d names skill %d, outside 0..%d; it is left out", path.c_str(), row, k,
            kSkillSlots - 1);
      continue;
    }
    if (n < kManSkills) man->skills[n++] = k;
  }
  for (int i = 0; i < std::min(n, kManBattleSkills); ++i) man->battleSkills[i] = man->skills[i];
}

// Raises a character read at level field `level` (from 0) through the growth rules, in one
// step from level 0.
void GrowTo(int c, int level, const GrowLevelFn& grow) {
  ManRecord& man = roster[c];
  // The level is set to 0 before the call because growth row `level` covers all the levels at
  // once. Level 0 needs no growth, and without a grow function only the level is written.
  if (level >= 1 && grow) {
    ManRecord::Set(man.level, 0);
    grow(c, level);
  }
  ManRecord::Set(man.level, std::max(level, 0));
}

int CheckedIndex(const std::string& path, int row, const char* what, int value, int count) {
  // -1 passes without a log line because it is the regular value for "none"; every other value
  // outside the range is logged and turned into it.
  if (value >= -1 && value < count) return value;
  a_log("%s: row %d gives %s %d, outside -1..%d; -1 is used", path.c_str(), row, what, value,
        count - 1);
  return -1;
}

void ResetStageCharacters() {
  // Only the stage ids are touched; the roster below kFirstStageCharacter keeps its state from
  // stage to stage.
  for (int c = kFirstStageCharacter; c <= kLastStageCharacter; ++c) {
    ManRecord& man = roster[c];
    man.inUse = 0;
    std::fill(std::begin(man.skills), std::end(man.skills), -1);
    std::fill(std::begin(man.battleSkills), std::end(man.battleSkills), -1);
    std::fill(std::begin(man.equip), std::end(man.equip), -1);
    StageCharacterAI& ai = stageCharacterAI[c];
    ai = StageCharacterAI{};
    // Zero would be a valid index into the position tables, so the start position and the route
    // need -1 after the zeroing above.
    ai.startPosition = -1;
    std::fill(std::begin(ai.route), std::end(ai.route), -1);
    for (UnitBuffer& b : ai.buffers) b = UnitBuffer{-1, -1, 0, 0, 0};
  }
}

// Builds the characters of mandata in one of two ways: from a row of the shared enemy tables, with
// name, level and extra value taken from the stage's row, or wholly from the stage's own tables.
// The reads move along the columns, so each value must be read in order, even one that is not
// used.
void ReadManData(int stage, const GrowLevelFn& grow) {
  const std::string path = StageFile(stage, "mandata", ".txt");
  const std::string kfPath = StageFile(stage, "mankfdata", ".txt");
  const std::string enemyPath = DataPath("enemydata.txt");
  const std::string enemyKfPath = DataPath("enemykfdata.txt");
  CExecl table, kf, enemy, enemyKf;
  table.Open(path.c_str());
  bool kfOpen = false, enemyOpen = false;
  for (int row = 2;; ++row) {
    const int c = StageId(table, row, path);
    if (c == 0) break;
    if (c < 0) continue;
    ManRecord& man = roster[c];
    man.inUse = 1;
    // The default for every loaded character; ReadManExp replaces it afterwards for those its
    // table names.
    man.expRate = 100;
    const int fromTemplate = table.ReadInt(row);
    if (fromTemplate) {
      const int t = table.ReadInt(row);
      char name[kManNameBytes];
      // Kept aside until the template row has been read into the record, which would otherwise
      // overwrite the name given by the stage.
      CopyField(name, sizeof name, table.ReadText(row));
      for (int column = 4; column <= 9; ++column) table.ReadInt(row);  // the template's
      const int level = table.ReadInt(row);
      table.ReadInt(row);  // column 11
      const int extra = table.ReadInt(row);
      // The enemy tables are opened at the first template row and then serve all later ones; a
      // stage without such rows does not open them.
      if (!enemyOpen) {
        enemy.Open(enemyPath.c_str());
        enemyKf.Open(enemyKfPath.c_str());
        enemyOpen = true;
      }
      const int er = FindRow(enemy, 2, t);
      if (er >= 0) {
        characters.ReadManRow(enemy, &man, er);
      } else {
        // A missing template is only logged: the character stays in use and still gets the level,
        // extra value and name of its stage row.
        a_log("%s: row %d names enemy template %d, which %s does not hold", path.c_str(), row, t,
              enemyPath.c_str());
      }
      const int kr = FindRow(enemyKf, 2, t);
      if (kr >= 0) ReadSkills(enemyKf, kr, &man, enemyKfPath);
      // A table level of 5 becomes level field 4, grown by row 4; levels 1 and below become 0 and
      // do not grow.
      GrowTo(c, std::max(level, 1) - 1, grow);  // the table counts levels from 1
      man.extraValue = extra;
      std::memcpy(man.name, name, sizeof name);
    } else {
      table.ReadInt(row);  // column 2
      characters.ReadManRow(table, &man, row);
      // The level field just read serves as the target: GrowTo sets it to 0, grows the character
      // and writes it back.
      GrowTo(c, ManRecord::Get(man.level), grow);
      if (!kfOpen) {
        kf.Open(kfPath.c_str());
        kfOpen = true;
      }
      const int kr = FindRow(kf, 2, c);
      // FindRow has left the read column behind the id, so the skills start at column 1.
      if (kr >= 0) ReadSkills(kf, kr, &man, kfPath);
    }
    // Done after both branches, so a stage character starts without equipment whatever its row
    // held.
    std::fill(std::begin(man.equip), std::end(man.equip), -1);
  }
}

void ReadManExp(int stage) {
  const std::string path = StageFile(stage, "manexp", ".txt");
  if (!Readable(path)) return;
  CExecl table;
  table.Open(path.c_str());
  for (int row = 1;; ++row) {
    const int c = StageId(table, row, path);
    if (c == 0) break;
    // An id past the roster gives -1 and is passed over, while the loop goes on with the next row.
    if (c > 0) roster[c].expRate = table.ReadInt(row);
  }
}

void ReadManAI(int stage) {
  const std::string path = StageFile(stage, "mandataAI", ".txt");
  CExecl table;
  table.Open(path.c_str());
  for (int row = 1;; ++row) {
    const int c = StageId(table, row, path);
    if (c == 0) break;
    if (c < 0) continue;
    StageCharacterAI& ai = stageCharacterAI[c];
    table.ReadText(row);  // the editors' note
    // The side stands in column 2 and the start position in column 3; AverageEnemyLevel reads the
    // same two cells by number, so a change of the column order must be made in both places.
    ai.side = table.ReadInt(row);
    if (ai.side < 0 || ai.side > 2) {
      a_log("%s: row %d gives side %d, outside 0..2; the enemy side is used", path.c_str(), row,
            ai.side);
      ai.side = 2;
    }
    ai.startPosition =
        CheckedIndex(path, row, "start position", table.ReadInt(row), kEnemyPositions);
    ai.group = table.ReadInt(row);
    ai.weaponKind = table.ReadInt(row);
    if (ai.weaponKind < 0 || ai.weaponKind > 2) {
      a_log("%s: row %d gives weapon kind %d, outside 0..2; 0 is used", path.c_str(), row,
            ai.weaponKind);
      ai.weaponKind = 0;
    }
    ai.triggerDistance = table.ReadInt(row);
    ai.present = table.ReadInt(row);
    ai.moveMode = table.ReadInt(row);
    // All kRouteLength columns are read, also behind a -1, so a route may hold gaps.
    for (int32_t& r : ai.route)
      r = CheckedIndex(path, row, "route position", table.ReadInt(row), kSpecPositions);
  }
}

void ReadManBuffers(int stage) {
  const std::string path = StageFile(stage, "manbuffer", ".txt");
  // Cleared before the test for the file, so that a stage without manbuffer has no initial
  // buffers.
  for (int c = kFirstStageCharacter; c <= kLastStageCharacter; ++c)
    for (UnitBuffer& b : stageCharacterAI[c].buffers) b = UnitBuffer{-1, -1, 0, 0, 0};
  if (!Readable(path)) return;
  CExecl table;
  table.Open(path.c_str());
  for (int row = 2;; ++row) {
    const int c = StageId(table, row, path);
    if (c == 0) break;
    if (c < 0) continue;
    table.ReadText(row);
    int n = 0;
    // Buffers come in groups of four numbers: code, duration, kind, amount. A -1 or a missing code
    // ends the row, and a group cut short is dropped whole.
    for (int group = 0; group < kInitialBuffers; ++group) {
      int v[4];
      if (!table.TryReadInt(row, &v[0]) || v[0] == -1) break;
      bool whole = true;
      for (int k = 1; k < 4 && whole; ++k) whole = table.TryReadInt(row, &v[k]) != 0;
      if (!whole) break;
      if (v[0] < 0 || v[0] >= kBufferCodes) {
        a_log("%s: row %d gives buffer code %d, outside 0..%d; it is left out", path.c_str(), row,
              v[0], kBufferCodes - 1);
        // The group counts toward kInitialBuffers but takes no entry: n moves only for accepted
        // ones, so the stored buffers stand without gaps.
        continue;
      }
      UnitBuffer& b = stageCharacterAI[c].buffers[n++];
      b.code = v[0];
      b.source = v[0];
      b.duration = CTools::Mask(v[1]);
      b.kind = v[2];
      // The duration is stored masked for every buffer, the amount only for the shield code; code
      // that reads or changes the amount has to tell the two cases apart.
      b.amount = v[0] == kShieldCode ? CTools::Mask(v[3]) : v[3];
    }
  }
}

}  // namespace

std::string StageFile(int stage, const char* name, const char* ext) {
  char path[96];
  // The number is padded to three digits in both places: stage 7 with "mandata" and ".txt" gives
  // stage\007\mandata007.txt.
  std::snprintf(path, sizeof path, "stage\\%.3d\\%s%.3d%s", stage, name, stage, ext);
  return path;
}

void ReadPositions(const char* path, int columns, int rows, StagePositions* out) {
  CExecl table;
  table.Open(path);
  // Looks up one key such as OurPos03 by exact text in column 0. The first row with the key
  // decides, even when its position is refused, and a key that is not in the table gives -1.
  auto find = [&](const char* prefix, int i) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%.2d", prefix, i);
    for (int row = 0; row < table.RowCount(); ++row) {
      if (std::strcmp(table.CellText(0, row), key) != 0) continue;
      const int x = table.CellInt(1, row), y = table.CellInt(2, row);
      // A negative x is the regular way to leave a position open, so it is not logged.
      if (x < 0) return -1;
      if (x >= columns || y < 0 || y >= rows) {
        a_log("%s: %s lies at (%d, %d), off the %d x %d grid; it is not given", path, key, x, y,
              columns, rows);
        return -1;
      }
      // Cells are counted row by row: on a grid 40 wide, (5, 2) is cell 2 * 40 + 5 = 85.
      return y * columns + x;
    }
    return -1;
  };
  for (int i = 0; i < kOurPositions; ++i) out->our[i] = find("OurPos", i);
  for (int i = 0; i < kEnemyPositions; ++i) out->enemy[i] = find("EnemyPos", i);
  for (int i = 0; i < kSpecPositions; ++i) out->spec[i] = find("SpecPos", i);
}

void LoadPositions(int stage) {
  // The size of the battle map turns coordinates into cells, so the map has to be loaded before
  // the positions.
  ReadPositions(StageFile(stage, "stage", ".pos").c_str(), battleMap.text.columns,
                battleMap.text.rows, &stagePositions);
}

void LoadStageCharacters(int stage, const GrowLevelFn& grow) {
  // The reset has to come first, since it wipes what the readers fill in. ReadManExp must follow
  // ReadManData, which sets the experience rate of each of its characters to 100.
  ResetStageCharacters();
  ReadManData(stage, grow);
  ReadManExp(stage);
  ReadManAI(stage);
  ReadManBuffers(stage);
}

// Besides returning the mean it writes to the roster: every valid mandata row has its name and
// looks copied, counted or not. It neither marks the characters as in use nor grows them.
int AverageEnemyLevel(int stage) {
  bool counted[kRosterSlots] = {};
  {
    const std::string path = StageFile(stage, "mandataAI", ".txt");
    CExecl table;
    table.Open(path.c_str());
    for (int row = 1;; ++row) {
      const int c = StageId(table, row, path);
      if (c == 0) break;
      // Enemy side and a start position given. With two rows for one character the later one
      // decides.
      if (c > 0) counted[c] = table.CellInt(2, row) == 2 && table.CellInt(3, row) >= 0;
    }
  }
  const std::string path = StageFile(stage, "mandata", ".txt");
  CExecl table;
  table.Open(path.c_str());
  int64_t sum = 0;
  int n = 0;
  for (int row = 2;; ++row) {
    const int c = StageId(table, row, path);
    if (c == 0) break;
    if (c < 0) continue;
    ManRecord& man = roster[c];
    CopyField(man.name, kManNameBytes, table.CellText(3, row));
    man.figure = table.CellInt(4, row);
    man.head = table.CellInt(5, row);
    man.bodyKind = table.CellInt(6, row);
    man.campMark = CampMarkOf(table.CellInt(7, row));
    man.sect = table.CellInt(8, row);
    man.element = table.CellInt(9, row);
    if (counted[c]) {
      // The level as the load takes it: a level below 1 starts at 1.
      sum += std::max(table.CellInt(10, row), 1);
      ++n;
    }
  }
  // The division drops the fraction: levels 0, 4 and 6 count as 1, 4 and 6, and 11 / 3 gives 3.
  return n ? static_cast<int>(sum / n) : 0;
}
