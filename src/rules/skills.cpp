// Martial skills: the tables and their rules.
#include "rules/skills.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "a_lib/a_util.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/gametext.h"

// Before LoadSkills these slots are plain zeros, which is not the empty state of ClearRecord:
// cooldownGroup and resetSkill would be 0, a real group and a real skill, instead of -1.
KfRecord skillTable[kSkillSlots];
KfBookRecord skillBooks[kSkillBooks];
CSkills skills;

namespace {

// Buffer codes the costs and cooldowns read: the even code raises, the odd one lowers.
constexpr int kCodeHpCostUp = 18;
constexpr int kCodeRageCostUp = 20;
constexpr int kCodeMpCostUp = 22;
// Read alone, without a partner code: SkillCooldown subtracts its parts from the cooldown rate.
constexpr int kCodeCooldown = 91;

// The list must have kSkillBuffers entries; the pointer carries no length.
void ClearBuffers(BufferEntry* list) {
  for (int i = 0; i < kSkillBuffers; ++i) list[i] = kNoBuffer;
}

// An unfilled record: no buffers, no cooldown group, no skill to reset.
void ClearRecord(KfRecord& rec) {
  // The zeroing has to come first, as it would wipe the -1 marks and the empty buffers set below.
  std::memset(&rec, 0, sizeof(rec));
  ClearBuffers(rec.buffers);
  ClearBuffers(rec.enhancedBuffers);
  rec.cooldownGroup = -1;
  rec.resetSkill = -1;
}

// Up to four groups of six cells from the read column; the list ends at the first group whose
// first cell is missing or not numeric.
void ReadBuffers(CExecl& table, int row, BufferEntry* list) {
  // Clearing first leaves the entries after the end of a short list empty instead of holding old
  // data.
  ClearBuffers(list);
  for (int i = 0; i < kSkillBuffers; ++i) {
    int targets = 0;
    // Just the first cell of a group decides whether it exists; the other five are then read
    // without a test.
    if (!table.TryReadInt(row, &targets)) break;
    BufferEntry& b = list[i];
    b.targets = targets;
    b.code = table.ReadInt(row);
    b.chance = table.ReadInt(row);
    b.duration = table.ReadInt(row);
    b.percent = table.ReadInt(row);
    b.amount = table.ReadInt(row);
    b.source = 0;
  }
}

// Columns 1 to 46 and the buffer groups of a main table row, the read column after column 0.
void ReadMainColumns(CExecl& t, int row, KfRecord& rec) {
  // Each read takes the next cell, so the order of these statements is the column order of the
  // table and must not follow the record. Ice, for example, comes before fire here but after it in
  // KfRecord.
  rec.icon = t.ReadInt(row);
  rec.attackAnim = t.ReadInt(row);
  rec.startEffect = t.ReadInt(row);
  rec.progressEffect = t.ReadInt(row);
  rec.value3 = t.ReadInt(row);
  rec.tier = t.ReadInt(row);
  CopyField(rec.name, sizeof(rec.name), t.ReadText(row));
  rec.sect = t.ReadInt(row);
  rec.targets = t.ReadInt(row);
  rec.cooldownGroup = t.ReadInt(row);
  rec.cooldown = t.ReadInt(row);
  rec.value41 = t.ReadInt(row);
  rec.reach = t.ReadInt(row);
  rec.area = t.ReadInt(row);
  rec.hate = t.ReadInt(row);
  rec.hpCost = t.ReadInt(row);
  rec.rageCost = t.ReadInt(row);
  rec.mpCost = t.ReadInt(row);
  rec.physFixed = t.ReadInt(row);
  rec.iceFixed = t.ReadInt(row);
  rec.fireFixed = t.ReadInt(row);
  rec.physPercent = t.ReadInt(row);
  rec.icePercent = t.ReadInt(row);
  rec.firePercent = t.ReadInt(row);
  // Fourteen columns, 25 to 38, in table order.
  for (int32_t* f : {&rec.hpFixed, &rec.rageFixed, &rec.mpFixed, &rec.hpPercent, &rec.ragePercent,
                     &rec.mpPercent, &rec.hpShare, &rec.rageShare, &rec.mpShare, &rec.hpDrain,
                     &rec.rageDrain, &rec.mpDrain, &rec.push, &rec.pull})
    *f = t.ReadInt(row);
  for (SkillRemoval& r : rec.removals) {
    r.targets = t.ReadInt(row);
    r.mask = t.ReadInt(row);
    r.value = t.ReadInt(row);
    r.strength = t.ReadInt(row);
  }
  ReadBuffers(t, row, rec.buffers);
}

// Columns 1 to 23 and the enhanced buffer groups of an extension row.
void ReadExtensionColumns(CExecl& t, int row, KfRecord& rec) {
  // Columns 1 to 3 are read and dropped just to bring the read column to 4, where enhanceWho
  // stands.
  t.ReadInt(row);
  t.ReadInt(row);
  t.ReadText(row);
  // Twenty columns, 4 to 23. None of these fields is written by ReadMainColumns, so the two tables
  // can fill one record without overwriting each other.
  for (int32_t* f :
       {&rec.enhanceWho,    &rec.condType1,      &rec.condValue1,     &rec.condType2,
        &rec.condValue2,    &rec.enhValue83,     &rec.resetSkill,     &rec.enhHate,
        &rec.enhPhysFixed,  &rec.enhIceFixed,    &rec.enhFireFixed,   &rec.enhPhysPercent,
        &rec.enhIcePercent, &rec.enhFirePercent, &rec.enhHpFixed,     &rec.enhRageFixed,
        &rec.enhMpFixed,    &rec.enhHpPercent,   &rec.enhRagePercent, &rec.enhMpPercent})
    *f = t.ReadInt(row);
  ReadBuffers(t, row, rec.enhancedBuffers);
}

// How a table's rows end.
enum class RowEnd {
  // Row 2 may hold skill 0, row 10 skill 8 or higher: numbers may jump ahead of the rows but not
  // fall behind.
  kBelowRowMinus2,  // a number below row - 2 ends the table
  kBelowRow,        // a number below the row index ends it
  kTableEnd,        // every row that exists is read
};

// Reads the rows of one skill table from row 2: `rows` at most, numbers outside the skill table
// refused with a log line.
template <typename ReadRow>
void ReadSkillRows(const char* name, RowEnd end, int rows, ReadRow read_row) {
  // The callback gets the table with column 0 already consumed, and the record that this number
  // selects. If two rows name the same skill, the later one overwrites the fields it reads.
  std::string path = DataPath(name);
  CExecl table;
  table.Open(path.c_str());
  for (int r = 2; r < 2 + rows; ++r) {
    // An empty table still gives its first data row, read as zeros, except where every row
    // that exists is read.
    if (!table.SetRow(r) && end == RowEnd::kTableEnd) break;
    int k = table.ReadInt(r);
    if (end == RowEnd::kBelowRowMinus2 && k < r - 2) break;
    if (end == RowEnd::kBelowRow && k < r) break;
    // A negative number gets here under kTableEnd alone; the other two modes have already ended
    // the table on it, since r is at least 2.
    if (k < 0 || k >= kSkillSlots)
      a_log("%s: row %d names skill %d, outside 0..%d; row left out", path.c_str(), r, k,
            kSkillSlots - 1);
    else
      read_row(table, r, skillTable[k]);
    // Tests whether a next row exists before the loop goes on to it.
    if (!table.SetRow(r + 1)) break;
  }
  table.Close();
}

// The percent and flat parts of a pair of codes on a unit: the raising code minus the
// magnitude of the lowering one.
void PairModifier(const SkillBattle& battle, int unit, int up, int* percent, int* flat) {
  // The lowering code counts by magnitude, so its stored sign does not matter: 20 percent up with
  // either 50 or -50 on the lowering code gives -30.
  int pu = 0, fu = 0, pd = 0, fd = 0;
  battle.BufferModifier(unit, up, &pu, &fu);
  battle.BufferModifier(unit, up + 1, &pd, &fd);
  *percent = pu - std::abs(pd);
  *flat = fu - std::abs(fd);
}

// Brings a 64-bit result into 0 to INT32_MAX, so an overflow ends at the maximum instead of
// wrapping to a negative number.
int Saturate(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, 0, INT32_MAX));
}

// A cost: times the character's rate where one is given, then with the unit's pair of codes;
// never below 0.
int Cost(const SkillBattle* battle, int64_t cost, const int32_t* rate, int unit, int up) {
  // The rate is applied before the buffer percentage, and each division drops its fraction. Cost
  // 50 at rate 80 is 40; with 25 percent and 3 flat on the unit it becomes 40 + 10 + 3 = 53.
  if (rate) cost = cost * *rate / 100;
  if (battle && unit >= 0) {
    int p, f;
    PairModifier(*battle, unit, up, &p, &f);
    cost = cost + cost * p / 100 + f;
  }
  return Saturate(cost);
}

bool ValidSkill(int k) {
  return k >= 0 && k < kSkillSlots;
}
bool ValidCharacter(int c) {
  return c >= 0 && c < kRosterSlots;
}

}  // namespace

const KfRecord& SkillRecord(int k) {
  // Built once, on the first call, and shared by all bad numbers, so callers can read the result
  // without a test. ClearRecord is needed because a zeroed record would name group 0 and skill 0.
  static const KfRecord empty = [] {
    KfRecord rec;
    ClearRecord(rec);
    return rec;
  }();
  return ValidSkill(k) ? skillTable[k] : empty;
}

void CSkills::LoadSkills() {
  // Emptying all slots first means that a second load keeps nothing of the first.
  for (KfRecord& rec : skillTable) ClearRecord(rec);
  // The main tables alone set inUse; a skill named just in an extension table gets its enhanced
  // fields but stays at 0.
  auto main_row = [](CExecl& t, int row, KfRecord& rec) {
    ReadMainColumns(t, row, rec);
    rec.inUse = 1;
  };
  // This limits the number of rows read, not the skill numbers in them.
  int player_rows = std::min(Edition().martial_skills, kMaxMartialSkills);
  ReadSkillRows("kfdata.txt", RowEnd::kBelowRowMinus2, player_rows, main_row);
  ReadSkillRows("exkfdata.txt", RowEnd::kBelowRowMinus2, kExeclMaxLines, ReadExtensionColumns);
  // Read after the player tables, so an enemy row with a player skill's number would replace that
  // skill's main columns.
  ReadSkillRows("kfdata-enemy.txt", RowEnd::kBelowRow, kExeclMaxLines, main_row);
  ReadSkillRows("exkfdata-enemy.txt", RowEnd::kTableEnd, kExeclMaxLines, ReadExtensionColumns);
}

void CSkills::LoadSkillBooks() {
  // The -1 values are the picture and the two prerequisites, by their place in KfBookRecord.
  for (KfBookRecord& book : skillBooks) book = KfBookRecord{-1, 0, 0, 0, 0, 0, -1, -1};
  std::string path = DataPath("kfbookdata.txt");
  CExecl t;
  t.Open(path.c_str());
  for (int r = 2;; ++r) {
    t.SetRow(r);
    int k = t.ReadInt(r);
    // Ends the table when the number falls behind its row. As r starts at 2 this also stops on a
    // negative number, so the index below needs just the upper test.
    if (k < r - 2) break;
    if (k >= kSkillBooks) {
      a_log("%s: row %d names book %d, outside 0..%d; row left out", path.c_str(), r, k,
            kSkillBooks - 1);
    } else {
      KfBookRecord& b = skillBooks[k];
      // Column order again, which differs from the order of the record: needLevel is the first
      // column but the fifth field.
      for (int32_t* f : {&b.needLevel, &b.pointCost, &b.picture, &b.value3, &b.price,
                         &b.stockWeight, &b.prerequisite1, &b.prerequisite2})
        *f = t.ReadInt(r);
    }
    if (!t.SetRow(r + 1)) break;
  }
  t.Close();
}

int CSkills::CanLearnFromBook(int c, int k) const {
  // Book numbers are the smaller range, 0 to 199, so k is also a valid index into skillTable
  // below.
  if (!ValidCharacter(c) || k < 0 || k >= kSkillBooks) return 0;
  if (characters.KnowsSkill(c, k)) return 0;
  const ManRecord& man = roster[c];
  const KfBookRecord& book = skillBooks[k];
  // Level counts from 0 and needLevel from 1: a stored level of 9 meets a need of 10.
  if (attributes.Level(c) + 1 < book.needLevel) return 0;
  if (ManRecord::Get(man.skillPoints) < book.pointCost) return 0;
  // A missing prerequisite (-1) counts as not known here, so the tests below must allow for it
  // themselves.
  auto known = [c](int p) { return p != -1 && characters.KnowsSkill(c, p); };
  int p1 = book.prerequisite1, p2 = book.prerequisite2;
  // Tier 7 needs both prerequisites, the other tiers one of them. With 12 and 15 required and just
  // 12 known, a tier 7 book is refused and another accepted. If a single prerequisite is given, it
  // is needed in either case.
  if (skillTable[k].tier == 7) return (p1 == -1 || known(p1)) && (p2 == -1 || known(p2));
  return known(p1) || known(p2) || (p1 == -1 && p2 == -1);
}

// Tests the ranges but not the conditions of learning; the caller asks CanLearnFromBook first.
void CSkills::LearnFromBook(int c, int k, int32_t* learned) const {
  if (!ValidCharacter(c) || k < 0 || k >= kSkillBooks) return;
  characters.LearnSkill(c, k);
  ManRecord& man = roster[c];
  // The points go through Get and Set, not straight to the field, and stop at 0.
  ManRecord::Set(man.skillPoints,
                 std::max(ManRecord::Get(man.skillPoints) - skillBooks[k].pointCost, 0));
  int32_t* slots = man.battleSkills;
  int32_t* end = slots + kManBattleSkills;
  // A skill that already has a battle slot does not take a second one. When no slot is free the
  // skill is still learned, just not placed.
  if (std::find(slots, end, k) == end) {
    int32_t* free_slot = std::find(slots, end, -1);
    if (free_slot != end) *free_slot = k;
  }
  if (learned) learned[k] = 1;
}

// The character is not used: HP costs have no rate, so codes 18 and 19 alone change them.
int CSkills::SkillHpCost(int k, const ManRecord*, int unit) const {
  return Cost(battle_, SkillRecord(k).hpCost, nullptr, unit, kCodeHpCostUp);
}

// A null character leaves the table cost unscaled, and codes 22 and 23 then still apply if a unit
// is given.
int CSkills::SkillMpCost(int k, const ManRecord* man, int unit) const {
  return Cost(battle_, SkillRecord(k).mpCost, man ? &man->mpCostRate : nullptr, unit,
              kCodeMpCostUp);
}

int CSkills::SkillRageCost(int k, const ManRecord* man, int unit) const {
  return Cost(battle_, SkillRecord(k).rageCost, man ? &man->rageCostRate : nullptr, unit,
              kCodeRageCostUp);
}

int CSkills::SkillCooldown(int k, const ManRecord* man) const {
  int64_t cooldown = SkillRecord(k).cooldown;
  // Without a character the table value comes back as it is, without rate or clamping.
  if (!man) return static_cast<int>(cooldown);
  int64_t rate = man->cooldownRate;
  int unit = battle_ ? battle_->CharacterUnit(*man) : -1;
  if (Edition().plus && unit >= 0) {
    // Percent and flat parts both count as points of the rate. With rate 100, buffers giving 10
    // and 5 and a formation giving 10, the rate is 75 and a cooldown of 300 becomes 225.
    int p = 0, f = 0;
    battle_->BufferModifier(unit, kCodeCooldown, &p, &f);
    rate -= static_cast<int64_t>(p) + f;
    battle_->FormationModifier(unit, kCodeCooldown, &p, &f);
    rate -= static_cast<int64_t>(p) + f;
  }
  // A rate pushed below 0 counts as 0 and gives no cooldown.
  return Saturate(cooldown * std::max<int64_t>(rate, 0) / 100);
}

int CSkills::SkillReach(int k, const ManRecord* man) const {
  const KfRecord& rec = SkillRecord(k);
  // The test is for the self bit alone; a skill that also targets friends keeps its reach. A reach
  // of 0 gets no equipment bonus.
  if (rec.targets == kTargetSelf || rec.reach == 0) return 0;
  if (!man) return rec.reach;
  int bonus = 0;
  // The first worn piece with a bonus above 0 decides; bonuses do not add up. Pieces giving 0, 2
  // and 3 in slot order yield 2. Without a callback the loop does not run.
  for (int slot = 0; slot < kManEquipSlots && equip_reach_; ++slot) {
    if (man->equip[slot] < 0) continue;
    int b = equip_reach_(man->equip[slot]);
    if (b > 0) {
      bonus = b;
      break;
    }
  }
  // The cap holds for the sum: reach 14 with bonus 3 gives 15.
  return static_cast<int>(
      std::min<int64_t>(static_cast<int64_t>(rec.reach) + bonus, kMaxSkillReach));
}

int CSkills::IsEnhanced(int a, int k, int t) const {
  const KfRecord& rec = SkillRecord(k);
  if (rec.enhanceWho == 0 || !battle_) return 0;
  int who = rec.enhanceWho;
  // The unit whose state is tested: a when bit 1 stands without bit 2, otherwise t. So 1 means a,
  // while 2 and 3 mean t.
  int u = (who & 2) || !(who & 1) ? t : a;
  // A vital of u in percent of its maximum; a maximum of 0 or below gives 0.
  auto percent = [&](SkillVital vital) {
    int current = 0, maximum = 0;
    battle_->Vital(u, vital, &current, &maximum);
    return maximum > 0 ? static_cast<int64_t>(current) * 100 / maximum : 0;
  };
  // One condition. Types 0, 2, 3, 5 and 6 look at u, while 1 and 4 ignore it. The value is an
  // upper limit for HP but a lower one for rage and MP, and an unknown type does not hold.
  auto holds = [&](int type, int value) {
    // Both are worked out before the switch for every type; the tests for negative units keep such
    // numbers from reaching the battle.
    bool carries = u >= 0 && battle_->CarriesBuffer(u, value);
    bool behind = a >= 0 && t >= 0 && battle_->FromBehind(a, t);
    switch (type) {
      case 0:
        return carries;
      case 1:
        return behind;
      case 2:
        return carries && behind;
      case 3:
        return u >= 0 && percent(kVitalHp) <= value;
      case 4:
        return a >= 0 && battle_->LastSkill(a) == value;
      case 5:
        return u >= 0 && percent(kVitalRage) >= value;
      case 6:
        return u >= 0 && percent(kVitalMp) >= value;
      default:
        return false;
    }
  };
  // Either condition is enough.
  return holds(rec.condType1, rec.condValue1) || holds(rec.condType2, rec.condValue2);
}

void CSkills::ApplySkillCosts(int a, int k) {
  if (!battle_ || !ValidSkill(k)) return;
  ManRecord* man = battle_->UnitCharacter(a);
  if (!man) return;
  struct Payment {
    SkillVital vital;
    int amount;
  };
  // All three costs are worked out before any is taken, so paying one cannot change the next.
  const Payment costs[] = {{kVitalHp, SkillHpCost(k, man, a)},
                           {kVitalMp, SkillMpCost(k, man, a)},
                           {kVitalRage, SkillRageCost(k, man, a)}};
  for (const Payment& cost : costs) {
    int current = 0, maximum = 0;
    battle_->Vital(a, cost.vital, &current, &maximum);
    int64_t left = static_cast<int64_t>(current) - cost.amount;
    // A unit that has less than the cost ends at 0: 10 left and a cost of 15 store 0. The inner
    // max keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    battle_->SetVital(a, cost.vital,
                      static_cast<int>(std::clamp<int64_t>(left, 0, std::max(maximum, 0))));
  }
  battle_->SetCooldown(a, k, SkillCooldown(k, man));
  battle_->CostsPaid();
  int group = skillTable[k].cooldownGroup;
  if (group == -1) return;
  // Every skill of the group gets its own cooldown, not that of k.
  for (int i = 0; i < kSkillSlots; ++i)
    if (skillTable[i].cooldownGroup == group) battle_->SetCooldown(a, i, SkillCooldown(i, man));
  battle_->SetLastSkill(a, k);
}

int CSkills::HasHarmfulBuffer(int k) const {
  // Codes from the edition's row count upwards are passed over without a lookup.
  int rows = std::min(Edition().status_rows, kMaxStatusRows);
  // Looks at the ordinary buffers, not the enhanced ones; one entry whose status has 0 in
  // values[3] is enough.
  for (const BufferEntry& b : SkillRecord(k).buffers)
    if (b.code >= 0 && b.code < rows && status_record(b.code).values[3] == 0) return 1;
  return 0;
}

// Tests the fixed and percent amounts alone: shares, drains, push, pull and removals do not count,
// and neither does having a buffer at all. A number outside the table gives 1, because the empty
// record is all 0 here.
int CSkills::IsPureBufferSkill(int k) const {
  const KfRecord& r = SkillRecord(k);
  for (int v : {r.hpFixed, r.rageFixed, r.mpFixed, r.hpPercent, r.ragePercent, r.mpPercent,
                r.physFixed, r.fireFixed, r.iceFixed, r.physPercent, r.firePercent, r.icePercent})
    if (v != 0) return 0;
  return 1;
}
