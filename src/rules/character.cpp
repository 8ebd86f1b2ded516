// The roster, its loaders and the skill lists of the characters.
#include "rules/character.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "a_lib/a_dsound.h"
#include "a_lib/a_util.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/attributes.h"
#include "rules/skills.h"

// Fills the character records from text tables and maintains the skill list of each character.
// LoadRoster reads mandata, then mankfdata, then in the plus edition manbattledata; it derives the
// battle skills from the skill lists and last copies the finished roster to the template. The
// single-character functions search the same tables again for one row. Reads go through a column
// cursor, so the order of the read calls is the column layout. Skill lists are fixed arrays in
// which -1 marks a free slot, and they may have gaps.
ManRecord roster[kRosterSlots];
ManRecord rosterTemplate[kRosterSlots];
CCharacters characters;

namespace {

constexpr int kFirstDataRow = 2;  // rows 0 and 1 are titles
constexpr int kFullVigour = 1000;

bool ValidCharacter(int c) {
  return c >= 0 && c < kRosterSlots;
}

// Refuses a table row whose character number cannot index the roster.
bool AcceptNumber(const std::string& path, int row, int c) {
  if (ValidCharacter(c)) return true;
  a_log("%s: row %d names character %d, outside 0..%d; the row is left out", path.c_str(), row, c,
        kRosterSlots - 1);
  return false;
}

// The end rule of the character tables: go on while the next row exists and the number just
// read is below the last character number.
bool NextRow(CExecl& table, int row, int c) {
  // The highest character number ends the table wherever it stands: rows after it are not read.
  return table.SetRow(row + 1) && c < Edition().characters - 1;
}

// Looks for the data row of character c the way the loaders walk the table; returns the row
// with the read column after column 0, or -1.
int FindRow(CExecl& table, int c) {
  for (int row = kFirstDataRow; table.SetRow(row); ++row) {
    const int n = table.ReadInt(row);
    // The match is tested before the end rule, so the highest character number can itself be
    // found.
    if (n == c) return row;
    if (n >= Edition().characters - 1) break;
  }
  return -1;
}

// The skill numbers of the row from the read column on: numeric cells, -1 passed over, and
// numbers outside the skill table left out with a log line (a save holding one would be
// refused). Stores at most `room` of them from `skills[first]` on; returns how many were
// stored.
int ReadSkillCells(CExecl& table, int row, int32_t* skills, int first, int room,
                   const std::string& path) {
  int stored = 0, k;
  bool cut = false;
  while (table.TryReadInt(row, &k)) {
    if (k == -1) continue;
    if (k < 0 || k >= kSkillSlots) {
      a_log("%s: row %d names skill %d, outside 0..%d; it is left out", path.c_str(), row, k,
            kSkillSlots - 1);
      continue;
    }
    // A full list does not stop the loop; it only sets the flag, so the overflow is logged once
    // for the row and not once per skill.
    if (stored == room) {
      cut = true;
      continue;
    }
    // Only accepted numbers advance the position, so the stored skills have no gaps: cells 5, -1,
    // 9 with first = 1 give skills[1] = 5 and skills[2] = 9.
    skills[first + stored++] = k;
  }
  if (cut)
    a_log("%s: row %d has more than %d skills; the rest are left out", path.c_str(), row, room);
  return stored;
}

void ClearList(int32_t* list, int n) {
  std::fill(list, list + n, -1);
}

// battleSkills[] = the first ten known skills.
void FillBattleSkills(ManRecord* man) {
  // The gaps of the skill list are skipped, so after loading, where position 0 is free,
  // battleSkills[0] is the skill from skills[1].
  ClearList(man->battleSkills, kManBattleSkills);
  int n = 0;
  for (int i = 0; i < kManSkills && n < kManBattleSkills; ++i)
    if (man->skills[i] != -1) man->battleSkills[n++] = man->skills[i];
}

// The fields a mandata row owns besides columns 1 to 66, for a freshly read character.
void ReadRowFields(CCharacters& service, CExecl& table, ManRecord* man, int row) {
  man->inUse = 1;
  man->joined = 0;
  man->resets = 0;
  man->expRate = 100;
  std::fill(std::begin(man->reserve), std::end(man->reserve), 0);
  // Must come directly before the battleFlag read: it moves the cursor over columns 1 to 66, which
  // leaves column 67 next. The caller has already read column 0.
  service.ReadManRow(table, man, row);
  man->battleFlag = table.ReadInt(row);
  ClearList(man->equip, kManEquipSlots);
}

bool Contains(const int32_t* list, int n, int k) {
  return std::find(list, list + n, k) != list + n;
}

}  // namespace

void CCharacters::LoadRoster() {
  // Characters without a row in mandata stay marked as not in use.
  for (ManRecord& man : roster) man.inUse = 0;

  const std::string mandata = DataPath("mandata.txt");
  CExecl table;
  table.Open(mandata.c_str());
  for (int row = kFirstDataRow;; ++row) {
    table.SetRow(row);
    const int c = table.ReadInt(row);
    if (AcceptNumber(mandata, row, c)) {
      ManRecord& man = roster[c];
      // formationSkill and eaten are reset here and not in ReadRowFields, so ReloadCharacter
      // leaves them as they are.
      man.formationSkill = 0;
      std::fill(std::begin(man.eaten), std::end(man.eaten), 0);
      ReadRowFields(*this, table, &man, row);
    }
    if (!NextRow(table, row, c)) break;
  }
  table.Close();

  // Clears the lists of all records, because characters without a mankfdata row are not visited by
  // the loop below.
  for (ManRecord& man : roster) ClearList(man.skills, kManSkills);
  const std::string mankfdata = DataPath("mankfdata.txt");
  table.Open(mankfdata.c_str());
  for (int row = kFirstDataRow;; ++row) {
    table.SetRow(row);
    const int c = table.ReadInt(row);
    // Position 0 stays empty: a skill learnt later goes there first.
    if (AcceptNumber(mankfdata, row, c))
      ReadSkillCells(table, row, roster[c].skills, 1, kManSkills - 1, mankfdata);
    if (!NextRow(table, row, c)) break;
  }
  table.Close();

  // Has to follow the mankfdata pass, since the battle skills are taken from the skill lists.
  for (ManRecord& man : roster) FillBattleSkills(&man);

  if (Edition().plus) {
    const std::string battledata = "plusdata\\manbattledata.txt";
    table.Open(battledata.c_str());
    for (int row = kFirstDataRow;; ++row) {
      table.SetRow(row);
      const int c = table.ReadInt(row);
      // The read is needed even though its text is dropped: it moves the cursor on to the
      // formation column.
      table.ReadText(row);  // the name, for the editors
      const int formation = table.ReadInt(row);
      if (AcceptNumber(battledata, row, c)) roster[c].formationSkill = formation;
      if (!NextRow(table, row, c)) break;
    }
    table.Close();
  }

  // Comes last so that the template also holds the skills and formation skills; later changes to
  // the roster do not reach it.
  std::memcpy(rosterTemplate, roster, sizeof roster);
}

// Expects the cursor just after column 0. Each read consumes one cell, so columns that are not
// wanted are still read, and a read added, dropped or moved shifts all fields after it.
void CCharacters::ReadManRow(CExecl& t, ManRecord* man, int row) {
  CopyField(man->name, kManNameBytes, t.ReadText(row));
  man->figure = t.ReadInt(row);
  man->head = t.ReadInt(row);
  man->bodyKind = t.ReadInt(row);
  man->campMark = CampMarkOf(t.ReadInt(row));
  man->sect = t.ReadInt(row);
  man->element = t.ReadInt(row);
  // A cell of 12 gives level 11; 1, 0 and negative cells all give level 0.
  ManRecord::Set(man->level, std::max(t.ReadInt(row), 1) - 1);  // the table counts from 1
  t.ReadInt(row);  // column 9: the experience is not taken over
  ManRecord::Set(man->exp, 0);
  man->extraValue = t.ReadInt(row);
  // Declarators are evaluated from left to right, so the three cells arrive in this order. Each
  // one sets both the maximum and the current value, and the character starts with full pools.
  const int hp = t.ReadInt(row), rage = t.ReadInt(row), mp = t.ReadInt(row);
  ManRecord::Set(man->hpMax, hp);
  ManRecord::Set(man->hp, hp);
  ManRecord::Set(man->rageMax, rage);
  ManRecord::Set(man->rage, rage);
  ManRecord::Set(man->mpMax, mp);
  ManRecord::Set(man->mp, mp);
  for (int column = 14; column <= 16; ++column) t.ReadInt(row);  // recomputed by the game
  ManRecord::Set(man->hpRegen, t.ReadInt(row));
  ManRecord::Set(man->rageRegen, t.ReadInt(row));
  ManRecord::Set(man->mpRegen, t.ReadInt(row));
  // The table has ice before fire, unlike BaseAttribute, so this list must keep its own order.
  for (int32_t* field : {&man->physAtk, &man->iceAtk, &man->fireAtk, &man->insight, &man->speed,
                         &man->physDef, &man->iceDef, &man->fireDef})
    ManRecord::Set(*field, t.ReadInt(row));
  man->accuracy = t.ReadInt(row);
  man->critical = t.ReadInt(row);
  man->buffLengthA = t.ReadInt(row);
  man->buffLengthB = t.ReadInt(row);
  man->buffStrength = t.ReadInt(row);
  man->debuffHit = t.ReadInt(row);
  for (int32_t& resist : man->resist) resist = t.ReadInt(row);
  man->hateRate = t.ReadInt(row);
  man->cooldownRate = t.ReadInt(row);
  man->mpCostRate = t.ReadInt(row);
  man->rageCostRate = t.ReadInt(row);
  for (int32_t* field : {&man->str, &man->con, &man->dex, &man->wis})
    ManRecord::Set(*field, t.ReadInt(row));
  // The character gets one point more than the cell says, matching the 1 that ResetSkills starts
  // from. The sum is made in 64 bits so that a cell of INT32_MAX cannot overflow.
  ManRecord::Set(man->skillPoints,
                 static_cast<int>(std::min<int64_t>(t.ReadInt(row) + int64_t{1}, INT32_MAX)));
  for (int32_t& curve : man->baseCurve) curve = t.ReadInt(row);
  man->hpCurve = t.ReadInt(row);
  man->rageCurve = t.ReadInt(row);
  man->mpCurve = t.ReadInt(row);
  // The curve columns are split in two runs because the extraValue2 column lies between speed and
  // physDef.
  for (int i = kCurvePhysAtk; i <= kCurveSpeed; ++i) man->statCurve[i] = t.ReadInt(row);
  man->extraValue2 = t.ReadInt(row);
  for (int i = kCurvePhysDef; i <= kCurveFireDef; ++i) man->statCurve[i] = t.ReadInt(row);
  for (int32_t& curve : man->extraCurve) curve = t.ReadInt(row);
  man->vigourRegen = t.ReadInt(row);
  t.ReadInt(row);  // column 66: not used
  ManRecord::Set(man->vigour, kFullVigour);
}

// Skills, battle skills, eaten and formationSkill survive, while the reset count returns to 0 and
// the equipment slots are emptied. Without a row for c the record stays unchanged.
void CCharacters::ReloadCharacter(int c) {
  if (!ValidCharacter(c)) return;
  ReadDefaultFields(c, &roster[c]);
}

bool CCharacters::ReadDefaultFields(int c, ManRecord* out) {
  CExecl table;
  table.Open(DataPath("mandata.txt").c_str());
  const int row = FindRow(table, c);
  if (row < 0) return false;
  ReadRowFields(*this, table, out, row);
  return true;
}

void CCharacters::ReadDefaultCharacter(int c, ManRecord* out) {
  if (!ValidCharacter(c)) return;
  ReadDefaultFields(c, out);
  // Unlike ReloadCharacter, this also rebuilds both skill lists, with position 0 left free as in
  // LoadRoster.
  ClearList(out->skills, kManSkills);
  const std::string mankfdata = DataPath("mankfdata.txt");
  CExecl table;
  table.Open(mankfdata.c_str());
  const int row = FindRow(table, c);
  if (row >= 0) ReadSkillCells(table, row, out->skills, 1, kManSkills - 1, mankfdata);
  FillBattleSkills(out);
}

// Builds the new list apart from the record, table skills first and then the retained ones,
// because KnowsSkill must still see the old list while the choice is made.
void CCharacters::ResetSkills(int c, const SkillResetInputs& in) {
  if (!ValidCharacter(c)) return;
  ManRecord& man = roster[c];
  int32_t kept[kManSkills];
  ClearList(kept, kManSkills);
  int count = 0;
  {
    const std::string mankfdata = DataPath("mankfdata.txt");
    CExecl table;
    table.Open(mankfdata.c_str());
    const int row = FindRow(table, c);
    if (row >= 0) {
      // The table may name a skill twice; the list keeps it once.
      int32_t read[kManSkills];
      // Here the skills start at position 0, so no free slot is left in front as there is after
      // loading.
      const int n = ReadSkillCells(table, row, read, 0, kManSkills, mankfdata);
      for (int i = 0; i < n; ++i)
        if (!Contains(kept, count, read[i])) kept[count++] = read[i];
    }
  }
  auto keep = [&](int k) {
    if (count < kManSkills && KnowsSkill(c, k) && !Contains(kept, count, k)) kept[count++] = k;
  };
  // These skills outlive a reset, but only if the character knows them at this moment; the reset
  // never grants them.
  switch (c) {
    case 0:
      keep(127);
      if (Edition().plus && in.storyVariable35 != 0) keep(125);
      break;
    case 2:
      keep(125);
      break;
    case 44:
      for (int k : {170, 171, 172}) keep(k);
      break;
    case 72:
      for (int k : {166, 167, 168}) keep(k);
      break;
    case 73:
      // Walks the character's own list, so the retained skills keep their present order instead of
      // a fixed one.
      for (int32_t k : man.skills)
        if (k >= 174 && k <= 176) keep(k);
      break;
    default:
      break;
  }
  std::memcpy(man.skills, kept, sizeof kept);
  ClearList(man.battleSkills, kManBattleSkills);
  for (int i = 0; i < std::min(count, kManBattleSkills); ++i) man.battleSkills[i] = kept[i];

  // The level is also limited to the length of the caller's table, so the sum below stays inside
  // it.
  const int level = std::min(attributes.Level(c), std::max(in.levelCount, 0));
  int64_t points = 1;
  // Sums the gains of the levels below the current one: level 3 with gains 2, 2, 3 gives 1 + 7 = 8
  // points. Without a table the result is 1.
  for (int l = 0; l < level && in.levelSkillPoints; ++l) points += in.levelSkillPoints[l];
  ManRecord::Set(man.skillPoints,
                 static_cast<int>(std::clamp<int64_t>(points, INT32_MIN, INT32_MAX)));
}

// Level 9 with 25 unspent points and one earlier reset costs 50 x 10 x 100 x 2 = 100000. From 120
// points on, the points factor stays at 5. Neither the reset count nor the points change here, but
// attributes.Level may store a clamped level.
int CCharacters::SkillResetPrice(int c) const {
  if (!ValidCharacter(c)) return 0;
  const ManRecord& man = roster[c];
  const int64_t level = attributes.Level(c) + int64_t{1};
  const int64_t n = std::max<int64_t>(man.resets + int64_t{1}, 1);
  const int64_t points = std::max<int64_t>(125 - int64_t{ManRecord::Get(man.skillPoints)}, 5);
  return static_cast<int>(std::min<int64_t>(50 * level * points * n, INT32_MAX));
}

// Negative numbers are refused because -1 would otherwise match a free slot.
int CCharacters::KnowsSkill(int c, int k) const {
  if (!ValidCharacter(c) || k < 0) return 0;
  return Contains(roster[c].skills, kManSkills, k) ? 1 : 0;
}

// Takes the first free slot, which after loading is position 0. With a full list nothing is learnt
// and nothing is reported; the battle skills are not touched.
void CCharacters::LearnSkill(int c, int k) {
  if (!ValidCharacter(c) || k < 0 || KnowsSkill(c, k)) return;
  int32_t* skills = roster[c].skills;
  int32_t* free = std::find(skills, skills + kManSkills, -1);
  if (free != skills + kManSkills) *free = k;
}

// `out` needs room for kManSkills numbers, as all of it is cleared first, even for an invalid
// character.
int CCharacters::ListSkills(int c, int* out) const {
  ClearList(out, kManSkills);
  if (!ValidCharacter(c)) return 0;
  int n = 0;
  for (int32_t k : roster[c].skills)
    if (k != -1) out[n++] = k;
  return n;
}

void CCharacters::CompactSkills(int c) {
  if (!ValidCharacter(c)) return;
  int32_t* skills = roster[c].skills;
  int32_t* end = std::remove(skills, skills + kManSkills, -1);
  // std::remove keeps the order but leaves the tail unspecified, so it is refilled: -1, 5, -1, 9
  // becomes 5, 9, -1, -1.
  std::fill(end, skills + kManSkills, -1);
}

bool CharacterSoundPath(int walkSound, int actionSound, int action, char* path, int size) {
  static constexpr const char* kActions[] = {"walk", "jump", "atta", "attb",
                                             "attc", "heal", "hurt", "dead"};
  if (action < 0 || action > 7 || size <= 0) return false;
  // Walking has a sound number of its own; the other seven actions share one. Action 2 with
  // actionSound 7 gives snd\atta007.wav.
  const int n = action == 0 ? walkSound : actionSound;
  const int written =
      std::snprintf(path, static_cast<size_t>(size), "snd\\%s%.3d.wav", kActions[action], n);
  // snprintf returns the length the whole path needs, so a result of `size` or more means it was
  // cut short.
  return written > 0 && written < size;
}

void CCharacters::PlayCharacterSound(int walkSound, int actionSound, int action) {
  char path[CSound::kPathMax + 1];
  if (CharacterSoundPath(walkSound, actionSound, action, path, sizeof path)) sound.PlayEffect(path);
}
