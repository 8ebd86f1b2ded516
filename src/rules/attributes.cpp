// The attribute calculators: maxima, attacks, defences, regeneration and the percent-valued
// attributes, the current values, and the buffer modifiers they read in battle.
#include "rules/attributes.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "rules/character.h"
#include "rules/items.h"

// Computes a character's effective attributes from the roster record, the worn equipment and, in
// battle, the buffers. Most calculators take one of two paths: ScaledValue, driven by a table row,
// for stats that percentages scale, and Summed for attributes that are plain sums. Both get their
// buffer share from AddCodes and BufferModifier, which may call a calculator again through
// PercentSize, with buffers switched off so that the recursion ends. Reading is not passive: many
// getters clamp the stored field and write it back to the roster. Equipment counts only while
// items_ is set, and buffers only while battle_ is.
CAttributes attributes;

namespace {

// Null for an index outside the roster; the calculators turn that into 0 and the setters into no
// change.
ManRecord* Man(int c) {
  return c >= 0 && c < kRosterSlots ? &roster[c] : nullptr;
}

// A masked field read through its clamp; the clamped value is written back.
int ClampedField(int32_t& field, int low, int high) {
  const int v = std::clamp(ManRecord::Get(field), low, high);
  ManRecord::Set(field, v);
  return v;
}

// A plain field read through its clamp; the clamped value is written back.
int ClampedPlain(int32_t& field, int low, int high) {
  field = std::clamp(field, low, high);
  return field;
}

// Works in 64 bits so that the smallest 32-bit value can be negated without overflow.
int64_t Magnitude(int64_t v) {
  return v < 0 ? -v : v;
}

// The calculators of the form F + B x P / 100 + B and their relatives.
}  // namespace

// One table row for ScaledValue; the member pointers let a single routine serve many stats. It
// stands outside the unnamed namespace because a CAttributes method takes it as a parameter.
struct ScaledAttribute {
  int32_t ManRecord::*base;
  int max;
  int32_t EquipRecord::*flat;
  int32_t EquipRecord::*percent;  // null: no equipment percent
  // The amount under `up` is added with its sign; the one under `down` is subtracted by its
  // magnitude.
  int up, down;                   // buffer codes
  int threshold;                  // vigour below which the base weakens; 0 none
};

namespace {

using Scaled = ScaledAttribute;

// The three maxima are the only rows with a threshold: HP weakens below a vigour of 700, rage and
// MP below 800.
constexpr Scaled kMaxHp = {
    &ManRecord::hpMax, kBaseStatMax, &EquipRecord::hpMaxPlus, &EquipRecord::hpMaxPct, 6, 7, 700};
constexpr Scaled kMaxRage = {
    &ManRecord::rageMax, kPoolMax, &EquipRecord::rageMaxPlus, &EquipRecord::rageMaxPct, 8, 9, 800};
constexpr Scaled kMaxMp = {
    &ManRecord::mpMax, kPoolMax, &EquipRecord::mpMaxPlus, &EquipRecord::mpMaxPct, 10, 11, 800};
constexpr Scaled kPhysAtk = {&ManRecord::physAtk,
                             kBaseStatMax,
                             &EquipRecord::physAtkPlus,
                             &EquipRecord::physAtkPct,
                             24,
                             25,
                             0};
constexpr Scaled kIceAtk = {
    &ManRecord::iceAtk, kBaseStatMax, &EquipRecord::iceAtkPlus, &EquipRecord::iceAtkPct, 26, 27, 0};
constexpr Scaled kFireAtk = {&ManRecord::fireAtk,
                             kBaseStatMax,
                             &EquipRecord::fireAtkPlus,
                             &EquipRecord::fireAtkPct,
                             28,
                             29,
                             0};
// Without an equipment percent, a percentage can still come from buffers.
constexpr Scaled kInsight = {
    &ManRecord::insight, kBaseStatMax, &EquipRecord::insightPlus, nullptr, 30, 31, 0};
constexpr Scaled kSpeed = {
    &ManRecord::speed, kBaseStatMax, &EquipRecord::speedPlus, nullptr, 32, 33, 0};
constexpr Scaled kPhysDef = {
    &ManRecord::physDef, kBaseStatMax, &EquipRecord::physDefPlus, nullptr, 34, 35, 0};
// The codes go from 35 to 38 because 36 and 37 belong to Critical.
constexpr Scaled kIceDef = {
    &ManRecord::iceDef, kBaseStatMax, &EquipRecord::iceDefPlus, nullptr, 38, 39, 0};
constexpr Scaled kFireDef = {
    &ManRecord::fireDef, kBaseStatMax, &EquipRecord::fireDefPlus, nullptr, 40, 41, 0};
// In the regeneration rows the base is itself a percentage of the matching maximum; ScaledValue
// turns it into points before it applies the flat and percent parts.
constexpr Scaled kHpRegen = {&ManRecord::hpRegen,
                             kBaseStatMax,
                             &EquipRecord::hpRegenPlus,
                             &EquipRecord::hpRegenPct,
                             12,
                             13,
                             0};
constexpr Scaled kRageRegen = {&ManRecord::rageRegen,
                               kBaseStatMax,
                               &EquipRecord::rageRegenPlus,
                               &EquipRecord::rageRegenPct,
                               14,
                               15,
                               0};
constexpr Scaled kMpRegen = {&ManRecord::mpRegen,
                             kBaseStatMax,
                             &EquipRecord::mpRegenPlus,
                             &EquipRecord::mpRegenPct,
                             16,
                             17,
                             0};

// Low vigour in battle: e = (T - v) / 10 and base x (e < 66 ? 90 - e : 25) / 100.
int64_t Weakened(int64_t base, int vigour, int threshold) {
  // At the threshold the base is whole, and just below it drops to 90 percent at once. With a
  // threshold of 700, vigour 500 gives e = 20 and 70 percent; from e = 65 on it stays at 25
  // percent.
  if (vigour >= threshold) return base;
  const int e = (threshold - vigour) / 10;
  return base * (e < 66 ? 90 - e : 25) / 100;
}

// The base value that RaiseAttribute changes, with its upper bound.
struct BaseField {
  int32_t ManRecord::*field;
  int max;
};

// Indexed by BaseAttribute, so the order must follow that enumeration. Fire comes before ice here,
// while ice has the lower buffer codes in the rows above.
constexpr BaseField kBaseFields[kBaseAttributes] = {
    {&ManRecord::hpMax, kBaseStatMax},     {&ManRecord::rageMax, kPoolMax},
    {&ManRecord::mpMax, kPoolMax},         {&ManRecord::physAtk, kBaseStatMax},
    {&ManRecord::fireAtk, kBaseStatMax},   {&ManRecord::iceAtk, kBaseStatMax},
    {&ManRecord::insight, kBaseStatMax},   {&ManRecord::speed, kBaseStatMax},
    {&ManRecord::physDef, kBaseStatMax},   {&ManRecord::fireDef, kBaseStatMax},
    {&ManRecord::iceDef, kBaseStatMax},    {&ManRecord::str, kBaseStatMax},
    {&ManRecord::con, kBaseStatMax},       {&ManRecord::dex, kBaseStatMax},
    {&ManRecord::wis, kBaseStatMax},       {&ManRecord::hpRegen, kBaseStatMax},
    {&ManRecord::rageRegen, kBaseStatMax}, {&ManRecord::mpRegen, kBaseStatMax},
};

}  // namespace

// Totals are worked out in 64 bits and held at the int limits here, so a huge sum cannot change
// its sign.
int SaturateInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
}

// ---- modifiers

int CAttributes::BufferUnit(int c, bool buffers) const {
  // A negative result tells the callers to leave the buffer terms out. A result of 0 or more also
  // implies that battle_ is set, which AddCodes needs.
  if (!buffers || !battle_ || !Man(c)) return -1;
  return battle_->UnitOf(c);
}

// Reduces a unit's two buffer lists to one effect for a code: the stronger one wins and they do
// not add up. At most one of percent and flat is set in the result.
Modifier CAttributes::BufferModifier(int u, int code) {
  Modifier out;
  if (!battle_) return out;
  int p[2] = {0, 0}, f[2] = {0, 0};
  for (int list = 0; list < 2; ++list) {
    int kind = 0, amount = 0;
    // A nonzero kind marks a percentage. Each list fills either its p or its f slot, so the cases
    // below cover every pairing.
    if (battle_->FirstBuffer(u, list, code, &kind, &amount)) (kind != 0 ? p : f)[list] = amount;
  }
  // The larger in magnitude of two alike; the second list wins a tie.
  auto larger = [](int a, int b) { return Magnitude(a) > Magnitude(b) ? a : b; };
  const int c = battle_->UnitCharacter(u);
  if (p[0] && p[1]) {
    // The sign is kept and only the size compared: -30 beats 20.
    out.percent = larger(p[0], p[1]);
  } else if (f[0] && f[1]) {
    out.flat = larger(f[0], f[1]);
  } else if (p[0] && f[1]) {
    // A percentage is measured in points before it meets a flat amount. Ten percent of 500 is 50,
    // so a flat 60 wins, while a flat 50 ties and leaves the percentage in force.
    if (PercentSize(c, code, p[0]) < Magnitude(f[1]))
      out.flat = f[1];
    else
      out.percent = p[0];
  } else if (p[1] && f[0]) {
    if (PercentSize(c, code, p[1]) < Magnitude(f[0]))
      out.flat = f[0];
    else
      out.percent = p[1];
  } else if (p[0]) {
    out.percent = p[0];
  } else if (f[0]) {
    out.flat = f[0];
  } else if (p[1]) {
    out.percent = p[1];
  } else {
    // Also reached when neither list has the code; f[1] is then 0 and the result stays empty.
    out.flat = f[1];
  }
  return out;
}

// Tells how many points a percentage is worth, whatever its sign: 20 percent of an attribute of
// 500 gives 100. The attribute is taken with equipment but without buffers; asking for buffers
// would lead back into BufferModifier without end.
int64_t CAttributes::PercentSize(int c, int code, int percent) {
  int attribute;
  switch (code) {
    // The per-turn codes 0 and 1 share this case with 6 and 7 because both pairs are percentages
    // of maximum HP. Rage and MP are grouped the same way.
    case 0:
    case 1:
    case 6:
    case 7:
      attribute = MaxHp(c, true, false);
      break;
    case 2:
    case 3:
    case 8:
    case 9:
      attribute = MaxRage(c, true, false);
      break;
    case 4:
    case 5:
    case 10:
    case 11:
      attribute = MaxMp(c, true, false);
      break;
    case 12:
    case 13:
      attribute = HpRegen(c, true, false);
      break;
    case 14:
    case 15:
      attribute = RageRegen(c, true, false);
      break;
    case 16:
    case 17:
      attribute = MpRegen(c, true, false);
      break;
    case 24:
    case 25:
      attribute = PhysAtk(c, true, false);
      break;
    case 26:
    case 27:
      attribute = IceAtk(c, true, false);
      break;
    case 28:
    case 29:
      attribute = FireAtk(c, true, false);
      break;
    case 30:
    case 31:
      attribute = Insight(c, true, false);
      break;
    case 32:
    case 33:
      attribute = Speed(c, true, false);
      break;
    case 34:
    case 35:
      attribute = PhysDef(c, true, false);
      break;
    case 36:
    case 37:
      attribute = Critical(c, true, false);
      break;
    case 38:
    case 39:
      attribute = IceDef(c, true, false);
      break;
    case 40:
    case 41:
      attribute = FireDef(c, true, false);
      break;
    case 42:
    case 43:
      attribute = Accuracy(c, true, false);
      break;
    default:
      // Codes without a case are worth 0 points, so in BufferModifier a flat amount beats a
      // percentage for them.
      return 0;
  }
  return Magnitude(static_cast<int64_t>(attribute) * percent / 100);
}

void CAttributes::AddCodes(int u, int up, int down, Parts* parts) {
  auto add = [&](Modifier up_part, Modifier down_part) {
    // Taking the magnitude makes the sign of a lowering amount irrelevant: 30 up with either 10 or
    // -10 down gives 20.
    parts->flat += up_part.flat - Magnitude(down_part.flat);
    parts->percent += up_part.percent - Magnitude(down_part.percent);
  };
  add(BufferModifier(u, up), down >= 0 ? BufferModifier(u, down) : Modifier{});
  // Formation effects come on top of the buffers; they do not compete with them as the two lists
  // do. A negative `down` means that no lowering code exists.
  if (Edition().plus)
    add(battle_->FormationModifier(u, up),
        down >= 0 ? battle_->FormationModifier(u, down) : Modifier{});
}

// ---- the scaled calculators

int CAttributes::ScaledValue(int c, const Scaled& s, bool equip, bool buffers, Shape shape) {
  ManRecord* man = Man(c);
  if (!man) return 0;
  // The stored base is cut to its range and saved even when the caller only reads.
  int64_t base = ClampedField(man->*s.base, 0, s.max);
  // Low vigour counts throughout a battle, even when the caller leaves buffers out.
  if (s.threshold && battle_) base = Weakened(base, Vigour(c), s.threshold);
  if (shape == Shape::kRegen) {
    // The raising code tells which pool a regeneration row belongs to: 12 for HP, 14 for rage,
    // otherwise MP.
    const Scaled& pool = s.up == 12 ? kMaxHp : s.up == 14 ? kMaxRage : kMaxMp;
    // A base of 5 with a maximum of 800 becomes 40 points. The maximum includes equipment and
    // buffers whatever the caller asked for; the recursion still ends, because the pool rows are
    // plain and PercentSize measures them without buffers.
    base = base * ScaledValue(c, pool, true, true, Shape::kPlain) / 100;
  }
  Parts parts;
  if (equip && items_) {
    parts.flat += WornSum(*man, *items_, s.flat);
    if (s.percent) parts.percent += WornSum(*man, *items_, s.percent);
  }
  if (const int u = BufferUnit(c, buffers); u >= 0) AddCodes(u, s.up, s.down, &parts);
  // With flat 20, base 200 and percent 15 this is 20 + 30 + 200 = 250. Equipment and buffer
  // percentages are added together first, not multiplied in turn.
  const int64_t v = parts.flat + base * parts.percent / 100 + base;
  // A defence never falls below 1, while the other shapes may come out negative.
  return SaturateInt(shape == Shape::kDefence ? std::max<int64_t>(v, 1) : v);
}

int CAttributes::MaxHp(int c, bool equip, bool buffers) {
  return ScaledValue(c, kMaxHp, equip, buffers, Shape::kPlain);
}
int CAttributes::MaxRage(int c, bool equip, bool buffers) {
  return ScaledValue(c, kMaxRage, equip, buffers, Shape::kPlain);
}
int CAttributes::MaxMp(int c, bool equip, bool buffers) {
  return ScaledValue(c, kMaxMp, equip, buffers, Shape::kPlain);
}
int CAttributes::PhysAtk(int c, bool equip, bool buffers) {
  return ScaledValue(c, kPhysAtk, equip, buffers, Shape::kPlain);
}
int CAttributes::IceAtk(int c, bool equip, bool buffers) {
  return ScaledValue(c, kIceAtk, equip, buffers, Shape::kPlain);
}
int CAttributes::FireAtk(int c, bool equip, bool buffers) {
  return ScaledValue(c, kFireAtk, equip, buffers, Shape::kPlain);
}
int CAttributes::Insight(int c, bool equip, bool buffers) {
  return ScaledValue(c, kInsight, equip, buffers, Shape::kPlain);
}
int CAttributes::Speed(int c, bool equip, bool buffers) {
  return ScaledValue(c, kSpeed, equip, buffers, Shape::kPlain);
}
int CAttributes::PhysDef(int c, bool equip, bool buffers) {
  return ScaledValue(c, kPhysDef, equip, buffers, Shape::kDefence);
}
int CAttributes::IceDef(int c, bool equip, bool buffers) {
  return ScaledValue(c, kIceDef, equip, buffers, Shape::kDefence);
}
int CAttributes::FireDef(int c, bool equip, bool buffers) {
  return ScaledValue(c, kFireDef, equip, buffers, Shape::kDefence);
}
int CAttributes::HpRegen(int c, bool equip, bool buffers) {
  return ScaledValue(c, kHpRegen, equip, buffers, Shape::kRegen);
}
int CAttributes::RageRegen(int c, bool equip, bool buffers) {
  return ScaledValue(c, kRageRegen, equip, buffers, Shape::kRegen);
}
int CAttributes::MpRegen(int c, bool equip, bool buffers) {
  return ScaledValue(c, kMpRegen, equip, buffers, Shape::kRegen);
}

// ---- base + equipment term + buffer term

int CAttributes::Summed(int c, int32_t* base, int equip_term, bool buffers, Term term) {
  // These attributes are mostly percentages themselves, so a buffer's percent is added as points
  // and not scaled: base 10, worn 5 and a buffer of 20 percent give 35. The term says which of the
  // percent and flat shares count.
  if (!base) return 0;
  int64_t v = *base;
  v += equip_term;
  if (const int u = BufferUnit(c, buffers); u >= 0) {
    Parts parts;
    AddCodes(u, term.up, term.down, &parts);
    if (term.percent) v += parts.percent;
    if (term.flat) v += parts.flat;
  }
  return SaturateInt(v);
}

int CAttributes::Critical(int c, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  if (!man) return 0;
  // The limit of 0 to 100 applies to the stored value; the sum with equipment and buffers may lie
  // outside it.
  ClampedPlain(man->critical, 0, 100);
  const int worn = equip && items_ ? WornBonus(*man, *items_, kBonusCritical) : 0;
  return Summed(c, &man->critical, worn, buffers, {36, 37, true, false});
}

int CAttributes::Accuracy(int c, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  if (!man) return 0;
  ClampedPlain(man->accuracy, 0, 100);
  const int worn = equip && items_ ? WornBonus(*man, *items_, kBonusAccuracy) : 0;
  return Summed(c, &man->accuracy, worn, buffers, {42, 43, true, true});
}

// There is no stored base and no equipment share, so the whole value comes from code 74, which has
// no lowering counterpart.
int CAttributes::Evasion(int c, bool /*equip*/, bool buffers) {
  int32_t none = 0;
  return Summed(c, &none, 0, buffers, {74, -1, true, true});
}

int CAttributes::BuffLengthA(int c, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  if (!man) return 0;
  const int worn = equip && items_ ? WornBonus(*man, *items_, kBonusBuffLengthA) : 0;
  // Only flat amounts count for this code pair; a percentage buffer has no effect here.
  return Summed(c, &man->buffLengthA, worn, buffers, {44, 45, false, true});
}

int CAttributes::BuffLengthB(int c, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  if (!man) return 0;
  const int worn = equip && items_ ? WornBonus(*man, *items_, kBonusBuffLengthB) : 0;
  return Summed(c, &man->buffLengthB, worn, buffers, {46, 47, false, true});
}

int CAttributes::DebuffHit(int c, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  if (!man) return 0;
  const int worn = equip && items_ ? WornBonus(*man, *items_, kBonusDebuffHit) : 0;
  return Summed(c, &man->debuffHit, worn, buffers, {48, 49, true, true});
}

int CAttributes::Resist(int c, int element, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  if (!man || element < 0 || element > 2) return 0;
  ClampedPlain(man->resist[element], 0, 100);
  const int worn = equip && items_ ? WornResist(*man, *items_, element) : 0;
  // Each element has its own pair of codes, 50 and 51 for element 0 up to 54 and 55 for element 2.
  return Summed(c, &man->resist[element], worn, buffers,
                {50 + 2 * element, 51 + 2 * element, true, true});
}

int CAttributes::HateRate(int c, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  if (!man) return 0;
  const int worn = equip && items_ ? WornBonus(*man, *items_, kBonusHateRate) : 0;
  return Summed(c, &man->hateRate, worn, buffers, {56, 57, true, false});
}

int CAttributes::ElementBonus(int c, int element, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  if (!man || element < 0 || element > 2) return 0;
  // The record holds no base for this, so a zero stands in and only equipment and percentage
  // buffers contribute.
  int32_t none = 0;
  const int worn = equip && items_ ? WornElementBonus(*man, *items_, element) : 0;
  return Summed(c, &none, worn, buffers, {58 + 2 * element, 59 + 2 * element, true, false});
}

// ---- base stats

int CAttributes::Str(int c) {
  ManRecord* man = Man(c);
  return man ? ClampedField(man->str, 0, kBaseStatMax) : 0;
}
int CAttributes::Con(int c) {
  ManRecord* man = Man(c);
  return man ? ClampedField(man->con, 0, kBaseStatMax) : 0;
}
int CAttributes::Dex(int c) {
  ManRecord* man = Man(c);
  return man ? ClampedField(man->dex, 0, kBaseStatMax) : 0;
}
int CAttributes::Wis(int c) {
  ManRecord* man = Man(c);
  return man ? ClampedField(man->wis, 0, kBaseStatMax) : 0;
}

// ---- current values

int CAttributes::Current(int32_t* field, int maximum) {
  // The cut is saved, so asking with a lower maximum lowers the record for good: 900 stored and a
  // maximum of 800 leaves 800. A negative maximum counts as 0, since clamp needs its bounds in
  // order.
  return field ? ClampedField(*field, 0, std::max(maximum, 0)) : 0;
}

int CAttributes::Added(int32_t* field, int current, int64_t delta, int maximum) {
  if (!field) return 0;
  // The sum is made in 64 bits, so a large delta cannot overflow before it is limited.
  const int v = static_cast<int>(std::clamp<int64_t>(current + delta, 0, std::max(maximum, 0)));
  ManRecord::Set(*field, v);
  return v;
}

int CAttributes::Hp(int c, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  return Current(man ? &man->hp : nullptr, MaxHp(c, equip, buffers));
}
int CAttributes::Rage(int c, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  return Current(man ? &man->rage : nullptr, MaxRage(c, equip, buffers));
}
int CAttributes::Mp(int c, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  return Current(man ? &man->mp : nullptr, MaxMp(c, equip, buffers));
}

int CAttributes::AddHp(int c, int delta, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  // Reads the current value against the buffered maximum even when the caller leaves buffers out,
  // so that it is not cut too early. With 900 stored, maxima of 1000 buffered and 800 plain, and a
  // delta of -200, the result is 700; cutting first would give 600.
  const int current = Hp(c, equip, true);
  return Added(man ? &man->hp : nullptr, current, delta, MaxHp(c, equip, buffers));
}
int CAttributes::AddRage(int c, int delta, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  // Uses the buffered maximum for the same reason as AddHp; the caller's choice limits the result
  // only.
  const int current = Rage(c, equip, true);
  return Added(man ? &man->rage : nullptr, current, delta, MaxRage(c, equip, buffers));
}
int CAttributes::AddMp(int c, int delta, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  // As in AddHp, the delta is applied before the caller's maximum limits the value.
  const int current = Mp(c, equip, true);
  return Added(man ? &man->mp : nullptr, current, delta, MaxMp(c, equip, buffers));
}

namespace {
// current x 100 / maximum, 0 for a maximum of 0 or less.
int Percent(int current, int maximum) {
  // Rounds down, so a small remainder can read as 0: 5 of 1000 gives 0 percent.
  return maximum > 0 ? SaturateInt(static_cast<int64_t>(current) * 100 / maximum) : 0;
}
}  // namespace

int CAttributes::HpPercent(int c, bool equip, bool buffers) {
  // Both calls must use the same switches; the current value is then cut to that same maximum and
  // the result stays within 0 to 100.
  return Percent(Hp(c, equip, buffers), MaxHp(c, equip, buffers));
}
int CAttributes::RagePercent(int c, bool equip, bool buffers) {
  return Percent(Rage(c, equip, buffers), MaxRage(c, equip, buffers));
}
int CAttributes::MpPercent(int c, bool equip, bool buffers) {
  return Percent(Mp(c, equip, buffers), MaxMp(c, equip, buffers));
}

int CAttributes::EffectMastery(int c, bool equip, bool buffers) {
  ManRecord* man = Man(c);
  if (!man) return 0;
  const int64_t sum = static_cast<int64_t>(BuffLengthA(c, equip, buffers)) +
                      BuffLengthB(c, equip, buffers) + man->buffStrength;
  // The average of the three, at most 160: 90, 60 and 30 give 60. There is no lower limit.
  return static_cast<int>(std::min<int64_t>(sum / 3, 160));
}

int CAttributes::ResistScore(int c, bool equip, bool buffers) {
  const int64_t sum = static_cast<int64_t>(DebuffHit(c, equip, buffers)) +
                      Resist(c, 0, equip, buffers) + Resist(c, 1, equip, buffers) +
                      Resist(c, 2, equip, buffers);
  // A quarter of the four values together, kept within 0 to 20: a total of 40 gives 10, and 80 or
  // more gives 20.
  return static_cast<int>(std::clamp<int64_t>(sum / 4, 0, 20));
}

// ---- the other fields

void CAttributes::RaiseAttribute(int c, BaseAttribute attribute, int amount) {
  ManRecord* man = Man(c);
  // An attribute outside the table is ignored, which also keeps the index below in range.
  if (!man || attribute < 0 || attribute >= kBaseAttributes) return;
  const BaseField& b = kBaseFields[attribute];
  // Only the stored base changes; a negative amount lowers it, and the result stops at 0 or at the
  // field's own maximum.
  const int64_t v = static_cast<int64_t>(ManRecord::Get(man->*b.field)) + amount;
  ManRecord::Set(man->*b.field, static_cast<int>(std::clamp<int64_t>(v, 0, b.max)));
}

int CAttributes::Vigour(int c) {
  ManRecord* man = Man(c);
  return man ? ClampedField(man->vigour, 0, kVigourMax) : 0;
}

int CAttributes::AddVigour(int c, int delta) {
  ManRecord* man = Man(c);
  if (!man) return 0;
  // Vigour has already cut and saved the old value, so the delta starts from a number in range.
  const int64_t v = static_cast<int64_t>(Vigour(c)) + delta;
  const int clamped = static_cast<int>(std::clamp<int64_t>(v, 0, kVigourMax));
  ManRecord::Set(man->vigour, clamped);
  return clamped;
}

int CAttributes::Level(int c) {
  ManRecord* man = Man(c);
  // Levels count from 0, so the highest one is one less than the cap.
  return man ? ClampedField(man->level, 0, LevelCap() - 1) : 0;
}

int CAttributes::Exp(int c) {
  ManRecord* man = Man(c);
  // Unlike its neighbours, this reads the field without limiting it or writing it back.
  return man ? ManRecord::Get(man->exp) : 0;
}

int CAttributes::AddSkillPoints(int c, int delta) {
  ManRecord* man = Man(c);
  if (!man) return 0;
  // Points cannot go below 0, so spending more than there are leaves 0; at the top they stop at
  // the int limit.
  const int v = SaturateInt(
      std::max<int64_t>(static_cast<int64_t>(ManRecord::Get(man->skillPoints)) + delta, 0));
  ManRecord::Set(man->skillPoints, v);
  return v;
}

// ---- per-turn buffers

int CAttributes::PerTurn(int u, int up, int down, int (CAttributes::*maximum)(int, bool, bool)) {
  // Works out what a unit gains or loses in a turn from one pair of codes. `maximum` is the
  // calculator whose result the percentages refer to.
  if (!battle_) return 0;
  const int c = battle_->UnitCharacter(u);
  if (!Man(c)) return 0;
  int kind, amount;
  // Only whether one of the two codes is present matters here; the kind and amount are read again
  // through BufferModifier.
  const bool carries = battle_->FirstBuffer(u, 0, up, &kind, &amount) ||
                       battle_->FirstBuffer(u, 1, up, &kind, &amount) ||
                       battle_->FirstBuffer(u, 0, down, &kind, &amount) ||
                       battle_->FirstBuffer(u, 1, down, &kind, &amount);
  const bool plus = Edition().plus;
  // Without a buffer the plus edition still goes on when a formation gives the raising code.
  if (!carries && !(plus && battle_->HasFormationEffect(u, up))) return 0;
  const Modifier a = BufferModifier(u, up), b = BufferModifier(u, down);
  const int64_t max = (this->*maximum)(c, true, true);
  // With 10 up and 25 down as flat amounts, a 5 percent raise and a maximum of 800, this is -15 +
  // 40 = 25. A negative result is a loss.
  int64_t v = (a.flat - Magnitude(b.flat)) + (a.percent - Magnitude(b.percent)) * max / 100;
  if (plus) {
    // Only the raising code is asked of the formation, and its percentage is rounded by itself.
    const Modifier f = battle_->FormationModifier(u, up);
    v += f.flat + f.percent * max / 100;
  }
  return SaturateInt(v);
}

// Codes 0 to 5 are three pairs of raising and lowering codes, for HP, rage and MP in turn; they
// are separate from the pairs 6 to 11 that change the maxima.
int CAttributes::BufferHpPerTurn(int u) {
  return PerTurn(u, 0, 1, &CAttributes::MaxHp);
}
int CAttributes::BufferRagePerTurn(int u) {
  return PerTurn(u, 2, 3, &CAttributes::MaxRage);
}
int CAttributes::BufferMpPerTurn(int u) {
  return PerTurn(u, 4, 5, &CAttributes::MaxMp);
}
