/*
 * Turns a skill or a resolved action into effect numbers, picture names, sound names and timing,
 * without drawing or playing them. The start and progress choices begin with the skill's record,
 * and the progress choice adds mode, speed and offset from the table it is handed. The shared
 * effectTable has to be loaded before it serves there, since rows still at 0 give a frame delay of
 * 0. End effects come from what the action recorded for its targets and its user, so the action
 * must be resolved first.
 */
#include "battle/effect_table.h"

#include <algorithm>
#include <cstdio>

#include "a_lib/a_file.h"
#include "newlib/CExecl.h"
#include "rules/gametext.h"
#include "rules/skills.h"

EffectTable effectTable;

namespace {

// Has static lifetime, so EffectRowOf can hand out a reference to it for a number outside the
// table.
const EffectRow kNoRow;

// The format must take exactly one int; with %.3d, 7 becomes "007".
std::string Numbered(const char* format, int n) {
  char path[64];
  std::snprintf(path, sizeof path, format, n);
  return path;
}

// The end effect number of a buffer code: the third number of its status row.
int BufferEndEffect(int code) {
  return code < 0 ? -1 : status_record(code).values[2];
}

// A cure wins over a buffer given by the same action. Every negative number is folded into -1, the
// one value for "none".
int EndEffectOf(bool cured, int givenCode) {
  const int n = cured ? kCureEndEffect : BufferEndEffect(givenCode);
  return n < 0 ? -1 : n;
}

}  // namespace

// Starts from an empty table, so nothing of an earlier read survives. When a number comes twice,
// the later row overwrites the earlier one.
void ReadEffectTable(CExecl& table, EffectTable* out) {
  *out = EffectTable{};
  bool defined[kEffectRows] = {};
  for (int row = 1; table.SetRow(row); ++row) {
    const int n = table.ReadInt(row);
    if (n < 0 || n >= kEffectRows) break;
    if (!defined[n]) ++out->count;
    defined[n] = true;
    EffectRow& r = out->rows[n];
    r.mode = table.ReadInt(row);
    r.speed = table.ReadInt(row);
    r.dx = table.ReadInt(row);
    r.dy = table.ReadInt(row);
  }
}

void LoadEffectTable() {
  CExecl table;
  table.Open("effect\\progressdata.txt");
  ReadEffectTable(table, &effectTable);
}

const EffectRow& EffectRowOf(const EffectTable& table, int n) {
  return n >= 0 && n < kEffectRows ? table.rows[n] : kNoRow;
}

bool EffectFileExists(const char* path) {
  a_file file;
  return file.OpenRO(path) != 0;
}

StartEffectChoice ChooseStartEffect(int skill) {
  StartEffectChoice c;
  c.number = SkillRecord(skill).startEffect;
  c.pictures = Numbered("effect\\start%.3d", c.number);
  c.sound = Numbered("effect\\snd\\start%.3d.wav", c.number);
  return c;
}

// The directional set is looked for first, so a number with both sets counts as directional. The
// file test is a parameter, so the choice can run without files on disk.
ProgressEffectChoice ChooseProgressEffect(const EffectTable& table, const BattleMap& map,
                                          int userCell, int targetCell, int skill,
                                          EffectFileTest exists) {
  ProgressEffectChoice c;
  const int n = SkillRecord(skill).progressEffect;
  c.number = n == -1 ? kDefaultProgressEffect : n;
  const std::string base = Numbered("effect\\progress%.3d", c.number);
  if (exists((base + "l.pic1").c_str())) {
    c.variant = kProgressDirectional;
    const int x = GridToScreen(map, CellToPixel(map, userCell)).x;
    c.pictures = base + (x < kDirectionalSplitX ? "L" : "R");
  } else if (exists((base + "g.pic1").c_str())) {
    c.variant = kProgressLayered;
    c.pictures = base;
    c.overlay = base + "g";
  } else {
    c.pictures = base;
  }
  c.sound = Numbered("effect\\snd\\progress%.3d.wav", c.number);
  const EffectRow& row = EffectRowOf(table, c.number);
  // A speed of 55 gives 440 / 10 = 44 ms; the 64-bit product cannot overflow.
  c.frameMs = static_cast<int>(int64_t{row.speed} * 8 / 10);
  c.fullScreen = row.mode != 0;
  c.targetCell = targetCell;
  c.dx = row.dx;
  c.dy = row.dy;
  return c;
}

// Filled with -1 because 0 would be a valid effect number.
EndEffectChoice::EndEffectChoice() {
  std::fill(std::begin(target), std::end(target), -1);
  std::fill(std::begin(distinct), std::end(distinct), -1);
}

// Targets giving 5, 12, 5 and a user giving 12 leave 5, 12 in distinct. That array has one place
// per entry and one for the user, so note needs no bounds check.
EndEffectChoice ChooseEndEffects(const CombatAction& action) {
  EndEffectChoice c;
  auto note = [&c](int n) {
    if (n < 0 ||
        std::find(c.distinct, c.distinct + c.distinctCount, n) != c.distinct + c.distinctCount)
      return;
    c.distinct[c.distinctCount++] = n;
  };
  for (int i = 0; i < kActionTargets; ++i) {
    const TargetEntry& e = action.targets[i];
    // Skips an empty entry instead of stopping, so target[i] keeps matching action.targets[i].
    if (e.unit < 0) continue;
    c.target[i] = EndEffectOf(e.removalDone != 0, e.givenCode);
    note(c.target[i]);
  }
  c.user = EndEffectOf(action.userCured != 0, action.userGivenCode);
  note(c.user);
  return c;
}

std::string EndEffectPictures(int n) {
  return Numbered("effect\\end%.3d", n);
}

std::string EndEffectSound(int n) {
  return Numbered("effect\\snd\\end%.3d.wav", n);
}
