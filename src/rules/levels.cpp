// Experience, levels and growth: the level tables and their loaders, the gain and the sharing
// of experience, and the growth of the base values at a new level.
#include <algorithm>
#include <cstring>
#include <string>

#include "a_lib/a_util.h"
#include "newlib/CExecl.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/items.h"

// Level data is loaded from text tables into levelTables and then drives experience and growth.
// AwardActionExp splits the experience of defeated enemies and passes each share to GainExp, which
// reports a due level without raising it. LevelUp is the separate step that raises the level and
// lets GrowLevel apply the growth rates, and LevelUpPreview computes the same kind of gains
// without storing them. Levels count from 0 and stay below LevelCap, which also bounds the table
// indexes.
LevelTables levelTables;

namespace {

// Grow returns the value unchanged at this rate: 37 gives 370, then 375 / 10 = 37.
constexpr int kKeep = 10000;  // the growth rate that keeps a value
constexpr int kGrowthTitleRows = 2;
constexpr int kFirstRateColumn = 2;

ManRecord* Man(int c) {
  return c >= 0 && c < kRosterSlots ? &roster[c] : nullptr;
}

// v x q / 10000 to the nearest whole number, halves up.
int64_t Grow(int64_t v, int64_t q) {
  // The first division leaves tenths, and adding 5 rounds them. For 10 at rate 10500 that is 105,
  // then 110 / 10 = 11. Expects v from 0 up, since the added 5 would round negative values
  // wrongly.
  return (v * q / 1000 + 5) / 10;
}

void ReportShort(const std::string& path, int rows, int wanted) {
  if (rows < wanted)
    a_log("%s: %d of the %d rows the game reads; the rest read as 0", path.c_str(),
          std::max(rows, 0), wanted);
}

// Column 1 of rows 1 .. cap into entries 0 .. cap - 1.
void LoadColumn(const char* name, int32_t* entries) {
  const std::string path = DataPath(name);
  CExecl table;
  table.Open(path.c_str());
  const int cap = LevelCap();
  // Row 0 is skipped, so level 0 takes its entry from row 1.
  for (int r = 1; r <= cap; ++r) entries[r - 1] = table.CellInt(1, r);
  ReportShort(path, table.RowCount() - 1, cap);
  table.Close();
}

// Columns 2 .. 102 of rows 2 .. count + 1 into growth rows 0 .. count - 1.
void LoadGrowth(const std::string& path, int32_t (*rows)[kGrowthCurves], int count) {
  CExecl table;
  table.Open(path.c_str());
  for (int r = kGrowthTitleRows; r < count + kGrowthTitleRows; ++r)
    for (int k = 0; k < kGrowthCurves; ++k)
      rows[r - kGrowthTitleRows][k] = table.CellInt(kFirstRateColumn + k, r);
  ReportShort(path, table.RowCount() - kGrowthTitleRows, count);
  table.Close();
}

// The grown value of a masked field, stored within 0..max.
void GrowField(int32_t& field, int max, const int32_t* rates, int curve) {
  // Get and Set convert the masked form, so the arithmetic must work on the plain value between
  // them.
  const int64_t v = std::clamp(ManRecord::Get(field), 0, max);
  // A curve number outside the table means no growth. The value is then stored again, at most
  // clamped to its range.
  const int64_t q = curve >= 0 && curve < kGrowthCurves ? rates[curve] : kKeep;
  ManRecord::Set(field, static_cast<int>(std::clamp<int64_t>(Grow(v, q), 0, max)));
}

// Must follow the same steps as GrowField, or the preview would differ from the real growth. A
// value of 200 at rate 10300 becomes 206, so the gain is 6.
int Gain(int32_t field, int max, const int32_t* rates, int curve) {
  const int64_t v = std::clamp(ManRecord::Get(field), 0, max);
  const int64_t q = curve >= 0 && curve < kGrowthCurves ? rates[curve] : kKeep;
  return static_cast<int>(std::clamp<int64_t>(Grow(v, q), 0, max) - v);
}

}  // namespace

int LevelCap() {
  // At least 1, so that LevelCap() - 1 is always a valid level.
  return std::clamp(Edition().level_rows, 1, kMaxLevelRows);
}

LevelConstants LevelConstantsOf(int level) {
  if (level < 0 || level >= LevelCap()) return {};
  return levelTables.constants[level];
}

int LevelSkillPoints(int level) {
  return level >= 0 && level < LevelCap() ? levelTables.skillPoints[level] : 0;
}

void LoadLevelConstants() {
  std::memset(levelTables.constants, 0, sizeof levelTables.constants);
  std::memset(levelTables.skillPoints, 0, sizeof levelTables.skillPoints);
  const std::string path = DataPath("kftable.txt");
  CExecl table;
  table.Open(path.c_str());
  const int cap = LevelCap();
  int r = 0;
  // This table has no title row: row r belongs to level r. After the loop r is the number of rows
  // read, which ReportShort needs.
  for (; r < cap && table.SetRow(r); ++r) {
    LevelConstants& k = levelTables.constants[r];
    for (int32_t& constant : k.k) constant = table.ReadInt(r);
    levelTables.skillPoints[r] = table.ReadInt(r);
  }
  ReportShort(path, r, cap);
  table.Close();
}

void LoadLevelTables() {
  // Clearing comes first because the loaders below fill parts of this same structure.
  std::memset(&levelTables, 0, sizeof levelTables);
  LoadColumn("exptable.txt", levelTables.exp);
  LoadColumn("newenemyexptable.txt", levelTables.enemyExp);
  LoadLevelConstants();
  LoadGrowth(DataPath("manattiup.txt"), levelTables.growth,
             std::clamp(Edition().growth_rows, 0, kMaxGrowthRows));
  if (Edition().plus) LoadGrowth("plusdata\\manattiupplus.txt", levelTables.growthPlus, LevelCap());
}

// ---- experience

int CAttributes::GainExp(int c, int amount) {
  ManRecord* man = Man(c);
  if (!man) return 0;
  const int level = Level(c);
  const int64_t bonus = items_ ? WornBonus(*man, *items_, kBonusExp) : 0;
  // With 50 stored, 200 gained and a bonus of 15 percent the total is 50 + 200 + 30 = 280.
  const int64_t total =
      static_cast<int64_t>(ManRecord::Get(man->exp)) + amount + amount * bonus / 100;
  // Reaching the threshold exactly is enough for a level.
  if (total < levelTables.exp[level]) {
    ManRecord::Set(man->exp, SaturateInt(total));
    return 0;
  }
  // At the top level the stored experience stays as it was.
  if (level >= LevelCap() - 1) return 0;
  // Anything above the threshold is dropped, so one call yields one level at most. The caller has
  // to raise the level itself.
  ManRecord::Set(man->exp, 0);
  return 1;
}

// Half of each enemy's experience is shared by damage dealt and half by level difference. The
// array levelled needs room for one entry per unit in ours.
int CAttributes::AwardActionExp(std::span<const ExpShareUnit> ours,
                                std::span<const DefeatedEnemy> defeated, int* levelled) {
  constexpr size_t kUnits = 128;
  if (ours.empty() || ours.size() > kUnits) return 0;
  int64_t present = 0, level_sum = 0;
  int levels[kUnits];
  for (size_t j = 0; j < ours.size(); ++j) {
    levels[j] = Level(ours[j].character);
    // Absent units are left out of the mean level, yet they still take part in both shares below.
    if (ours[j].present) {
      ++present;
      level_sum += levels[j];
    }
  }
  // Nobody takes part: there is no party level to measure the enemies by.
  if (present == 0) return 0;
  const int64_t mean = level_sum / present;

  int64_t totals[kUnits] = {};
  for (const DefeatedEnemy& enemy : defeated) {
    const ManRecord* man = Man(enemy.character);
    if (!man) continue;
    const int level = Level(enemy.character);
    int64_t base = levelTables.enemyExp[level];
    if (Edition().plus && man->expRate > 100) base = SaturateInt(base * man->expRate / 100);
    // The further the party's mean is above the enemy, the less it earns. Mean 20 against level 17
    // is a gap of 3, so 500 becomes 300.
    const int64_t gap = mean - level;
    if (gap > 6)
      base = 0;
    else if (gap == 6)
      base /= 100;
    else if (gap >= 2)
      base = base * 20 * (6 - gap) / 100;  // 5: 20, 4: 40, 3: 60, 2: 80 percent

    auto damage = [&](const ExpShareUnit& u) -> int64_t {
      return u.unit >= 0 && static_cast<size_t>(u.unit) < enemy.damageBy.size()
                 ? enemy.damageBy[u.unit]
                 : 0;
    };
    // Wide arithmetic keeps the product of experience and damage from overflowing. With base 100
    // and damage 30 and 10 the shares are 37 and 12. If nobody dealt damage, this half is not
    // handed out.
    __int128 dealt = 0;
    for (const ExpShareUnit& u : ours) dealt += damage(u);
    if (dealt > 0)
      for (size_t j = 0; j < ours.size(); ++j)
        totals[j] +=
            static_cast<int64_t>(static_cast<__int128>(base) * damage(ours[j]) / (2 * dealt));

    int64_t w[kUnits], least = 99, weight = 0;
    for (size_t j = 0; j < ours.size(); ++j) least = std::min<int64_t>(least, level - levels[j]);
    for (size_t j = 0; j < ours.size(); ++j) {
      // The shift makes the smallest weight 1 when a unit is at or above the enemy's level, so the
      // weights stay positive and their sum cannot be 0. Enemy level 10 against units of 8 and 12
      // gives 5 and 1; a base of 120 then adds 50 and 10.
      w[j] = level - levels[j] + (least <= 0 ? 1 - least : 0);
      weight += w[j];
    }
    for (size_t j = 0; j < ours.size(); ++j) totals[j] += base * w[j] / (2 * weight);
  }

  int count = 0;
  for (size_t j = 0; j < ours.size(); ++j)
    if (totals[j] > 0 && GainExp(ours[j].character, SaturateInt(totals[j])))
      levelled[count++] = ours[j].character;
  return count;
}

// ---- growth

const int32_t* CAttributes::GrowthRow(int level, int r) const {
  // Null means that no rates exist for this level, and the callers then change nothing. Both limit
  // r to LevelCap() - 1 beforehand, which the plus table relies on.
  const int rows = std::clamp(Edition().growth_rows, 0, kMaxGrowthRows);
  if (level < rows && r < rows) return levelTables.growth[r];
  return Edition().plus ? levelTables.growthPlus[r] : nullptr;
}

void CAttributes::LevelUp(int c) {
  ManRecord* man = Man(c);
  if (!man) return;
  // The new level is stored first because GrowLevel reads it back to choose rates and skill
  // points.
  ManRecord::Set(man->level, std::min(Level(c) + 1, LevelCap() - 1));
  GrowLevel(c, 1);
}

void CAttributes::GrowLevel(int c, int r) {
  ManRecord* man = Man(c);
  if (!man || r < 1) return;
  const int level = Level(c);
  r = std::min(r, LevelCap() - 1);
  const int32_t* rates = GrowthRow(level, r);
  if (!rates) return;

  // The maximum has to grow before the current value is copied from it. The same order holds for
  // the two pools below.
  GrowField(man->hpMax, kBaseStatMax, rates, man->hpCurve);
  man->hp = man->hpMax;
  AddHp(c, MaxHp(c, true, true), true, true);
  GrowField(man->mpMax, kPoolMax, rates, man->mpCurve);
  man->mp = man->mpMax;
  AddMp(c, MaxMp(c, true, true), true, true);
  GrowField(man->rageMax, kPoolMax, rates, man->rageCurve);
  man->rage = man->rageMax;
  AddRage(c, MaxRage(c, true, true), true, true);

  int32_t* stats[] = {&man->physAtk, &man->iceAtk,  &man->fireAtk, &man->insight,
                      &man->speed,   &man->physDef, &man->iceDef,  &man->fireDef};
  // Position k selects both the stat and its curve, so the list must keep the order of statCurve.
  for (int k = 0; k < 8; ++k) GrowField(*stats[k], kBaseStatMax, rates, man->statCurve[k]);
  int32_t* base[] = {&man->str, &man->con, &man->dex, &man->wis};
  for (int k = 0; k < 4; ++k) GrowField(*base[k], kBaseStatMax, rates, man->baseCurve[k]);

  // Paid once for the current level, whatever r is.
  AddSkillPoints(c, LevelSkillPoints(level));
}

void CAttributes::LevelUpPreview(int c, int r, int gains[kLevelUpGains]) {
  // Cleared before the tests, so every early return leaves zeros.
  std::fill(gains, gains + kLevelUpGains, 0);
  const ManRecord* man = Man(c);
  if (!man || r < 1) return;
  const int level = Level(c);
  r = std::min(r, LevelCap() - 1);
  const int32_t* rates = GrowthRow(level, r);
  if (!rates) return;
  const ManRecord& m = *man;
  gains[0] = Gain(m.hpMax, kBaseStatMax, rates, m.hpCurve);
  gains[1] = Gain(m.mpMax, kPoolMax, rates, m.mpCurve);
  gains[2] = Gain(m.rageMax, kPoolMax, rates, m.rageCurve);
  gains[3] = Gain(m.insight, kBaseStatMax, rates, m.statCurve[kCurveInsight]);
  gains[4] = Gain(m.speed, kBaseStatMax, rates, m.statCurve[kCurveSpeed]);
  // The level is not raised yet, so the next one is asked for; past the last level this gives 0.
  gains[5] = LevelSkillPoints(level + 1);
  gains[6] = Gain(m.physAtk, kBaseStatMax, rates, m.statCurve[kCurvePhysAtk]);
  gains[7] = Gain(m.iceAtk, kBaseStatMax, rates, m.statCurve[kCurveIceAtk]);
  gains[8] = Gain(m.fireAtk, kBaseStatMax, rates, m.statCurve[kCurveFireAtk]);
  gains[9] = Gain(m.physDef, kBaseStatMax, rates, m.statCurve[kCurvePhysDef]);
  gains[10] = Gain(m.iceDef, kBaseStatMax, rates, m.statCurve[kCurveIceDef]);
  gains[11] = Gain(m.fireDef, kBaseStatMax, rates, m.statCurve[kCurveFireDef]);
}
