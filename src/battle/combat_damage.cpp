// The hit test, the factors of direction and height, the powers and heals of a skill, the
// damage and healing of one target entry, and the estimates of the enemy behaviour.
#include <algorithm>
#include <cstdlib>

#include "battle/battle_map.h"
#include "battle/combat.h"
#include "battle/combat_internal.h"
#include "battle/units.h"
#include "newlib/edition.h"
#include "newlib/tools.h"
#include "rules/character.h"
#include "rules/items.h"

using namespace combat;

namespace {

constexpr int kWeaponFist = 0, kWeaponSword = 1;
constexpr int kMaxHeightSteps = 6;

// |facing of t - direction from a to t|, or -1 when the blow comes from behind (equal).
int FacingGap(const BattleUnit& a, const BattleUnit& t) {
  const int d = DirectionTo(a.x, a.y, t.x, t.y);
  // Directions run round a circle of eight, so gaps 1 and 7 are both one step aside and callers
  // pair them. A gap of 4 is face to face.
  return d == t.facing ? -1 : std::abs(t.facing - d);
}

// The level of a's character against a receiver of level `other`: an enemy-side user whose
// level is not above the receiver's counts as of the receiver's level.
int UserLevel(const BattleUnit& a, int other) {
  const int level = attributes.Level(a.character);
  return a.side == kSideEnemy && level <= other ? other : level;
}

int HeightAt(int cell) {
  // A cell that the map does not have counts as height 0.
  const MapCell* c = CellAt(battleMap, cell);
  return c ? c->height : 0;
}

// The larger of a value and its enhanced value in enhanced mode.
int64_t Enhanced(int32_t value, int32_t enhanced) {
  // Taking the larger value means that the enhanced mode never weakens a skill.
  return combatAction.enhanced ? std::max(value, enhanced) : value;
}

int64_t Power(int32_t fixed, int32_t enhFixed, int32_t percent, int32_t enhPercent, int c,
              int (CAttributes::*attack)(int, bool, bool)) {
  // A fixed power shuts out both percents, and an enhanced fixed power counts only when the
  // ordinary one is above 0.
  if (fixed > 0) return Enhanced(fixed, enhFixed);
  if (c < 0) return percent;
  // 120 percent of an attack of 250 gives a power of 300.
  return Div(Mul(Enhanced(percent, enhPercent), (attributes.*attack)(c, true, true)), 100);
}

int64_t Heal(int32_t fixed, int32_t percent, int32_t enhFixed, int32_t enhPercent, int t,
             int (CAttributes::*maximum)(int, bool, bool)) {
  auto part = [&](int32_t p) {
    // Without a target character there is no maximum to take a share of, so the bare percent is
    // returned.
    return t < 0 ? p : Div(Mul(p, (attributes.*maximum)(t, true, true)), 100);
  };
  const int64_t o = fixed >= 1 ? fixed : part(percent);
  if (!combatAction.enhanced) return o;
  // The enhanced fixed value goes before the enhanced percent, but the ordinary heal stays the
  // lower limit: 20 percent of 500 is 100, and an enhanced fixed 80 leaves it at 100.
  const int64_t e = enhFixed >= 1 ? enhFixed : enhPercent >= 1 ? part(enhPercent) : 0;
  return std::max(e, o);
}

// One damage part: ((((K2 x m) / def) x (K1 / 6)) / K0) x f / 100 with m = attack x power /
// (K0 / 2). An attack or defence below 0 counts as 0, a defence below 1 as 1.
int64_t DamagePart(int64_t attack, int64_t power, int64_t defence, const LevelConstants& k,
                   int64_t f) {
  // With K0 100, K1 60, K2 50, attack 200, power 300, defence 100 and f 130: m is 1200, then 600,
  // 60 and 78. Each step truncates, so reordering the divisions changes results. A power from a
  // percent already contains the attack, which therefore counts twice.
  const int64_t m = Div(Mul(std::max<int64_t>(attack, 0), power), k.k[0] / 2);
  const int64_t def = std::max<int64_t>(defence, 1);
  int64_t v = Div(Mul(k.k[2], m), def);
  v = Div(Mul(v, k.k[1] / 6), k.k[0]);
  return Div(Mul(v, f), 100);
}

// Plus edition: the formation of t lowers f by its effect against the attacker's element; f
// never goes below 0. Then code 88 triples f, or a critical roll doubles it.
int64_t Modified(int64_t f, int t, int c, bool triple, int32_t* critical) {
  // The effect is subtracted in percent points, before any doubling or tripling: f 130 with an
  // effect of 30 leaves 100.
  if (Edition().plus) f = std::max<int64_t>(f - FormationElementEffect(t, roster[c].element), 0);
  f = std::max<int64_t>(f, 0);
  // Returns before the critical roll, so a tripled part uses no random number and is never doubled
  // as well.
  if (triple) return 3 * f;
  // Called once for each damage part, so every part rolls for itself. The flag is only ever set
  // here, never cleared, and so tells that at least one part was doubled.
  if (tools.Rand(100) < attributes.Critical(c, true, true)) {
    *critical = 1;
    return 2 * f;
  }
  return f;
}

// The extra loss of a vital: |fixed| (its enhanced value when that is below 0) and the percent
// of the current value (the enhanced percent when below 0); only when the ordinary fixed or
// percent is below 0.
int64_t Extra(int32_t fixed, int32_t percent, int32_t enhFixed, int32_t enhPercent,
              int64_t current) {
  // These are the same fields that Heal reads as healing when positive. An enhanced loss alone
  // does nothing; one ordinary value must be negative too.
  if (fixed >= 0 && percent >= 0) return 0;
  const bool enh = combatAction.enhanced;
  int64_t x = enh && enhFixed < 0 ? Abs64(enhFixed) : fixed < 0 ? Abs64(fixed) : 0;
  const int32_t p = enh && enhPercent < 0 ? enhPercent : percent < 0 ? percent : 0;
  // Fixed -20 and percent -10 at a current value of 300 lose 20 + 30 = 50.
  if (p != 0) x = Add(x, Abs64(Div(Mul(current, p), 100)));
  return x;
}

// The drain of a vital: (equipment sum + the skill's drain) percent of the current value, which
// the user gains.
int64_t Drain(int t, int immunity, int32_t drain, int worn, int64_t current, int32_t* user) {
  // Leaving here does not touch the user's change, so what an earlier target yielded stands.
  if (HasBuffer(t, immunity) || (drain <= 0 && worn <= 0)) return 0;
  // Measured on what the target has, not on the damage done: drain 10 and worn 5 take 30 of 200.
  const int64_t y = Div(Mul(static_cast<int64_t>(worn) + drain, current), 100);
  *user = SaturateInt(y);
  return y;
}

int WornDrain(int c, CraftBonus bonus) {
  const ItemHoldings* items = attributes.items();
  return items ? WornBonus(roster[c], *items, bonus) : 0;
}

// One healed vital: Insight x H / (K3 / 2), scaled by the constants, the critical or triple
// factor and the random factor 90 - R(10) + R(10), cut to the missing amount.
int64_t Healed(int64_t h, int c, bool triple, const LevelConstants& k, int64_t missing) {
  // Nothing to heal means no random draws either, so the number of draws depends on which vitals
  // the skill heals.
  if (h < 1) return 0;
  const int64_t insight = std::max(attributes.Insight(c, true, true), 0);
  // Insight 200, h 100, K3 100 and K2 50 give 400, then 100 after the constants. A critical makes
  // that 200, and draws of 3 down and 5 up leave 92 percent, 184.
  int64_t x = Div(Mul(insight, h), k.k[3] / 2);
  const int q = triple ? 300 : tools.Rand(100) < attributes.Critical(c, true, true) ? 200 : 100;
  x = Div(Mul(k.k[2], x), 2 * static_cast<int64_t>(k.k[3]));
  x = Div(Mul(x, q), 100);
  // Two statements fix the order of the draws; inside one expression the order of the calls would
  // be unspecified.
  const int down = tools.Rand(10);
  const int up = tools.Rand(10);
  x = Div(Mul(x, 90 - down + up), 100);
  // A current value above the maximum makes the missing amount negative, and it then counts as 0
  // instead of turning the heal into a loss.
  return std::min(x, std::max<int64_t>(missing, 0));
}

// A share: the user gives this percent of its current value, uncapped.
int64_t Shared(int32_t share, int64_t userCurrent, int32_t* user) {
  if (share <= 0) return 0;
  // A share of 30 with 200 at hand gives the target 60 and sets the user's change to -60.
  const int64_t s = Div(Mul(userCurrent, share), 100);
  *user = SaturateInt(-s);
  return s;
}

// The estimate of one damage part: no immunity, critical or formation; any power.
int64_t EstimatePart(int a, int t, int64_t power, int (CAttributes::*attack)(int, bool, bool),
                     int (CAttributes::*defence)(int, bool, bool), bool height) {
  const int c = CharacterOf(a), ct = CharacterOf(t);
  if (c < 0 || ct < 0) return 0;
  int64_t f = attributes.ElementBonus(c, roster[ct].element, true, true);
  // This draws two random numbers, so estimates differ from call to call and move the random
  // sequence on.
  f += DirectionFactor(a, t);
  if (height) f += HeightFactor(a, t) - 100;
  return DamagePart((attributes.*attack)(c, true, true), power,
                    (attributes.*defence)(ct, true, true), LevelConstantsOf(attributes.Level(ct)),
                    f);
}

int64_t EstimateHeal(int a, int t, int64_t h) {
  const int c = CharacterOf(a), ct = CharacterOf(t);
  if (c < 0 || ct < 0) return 0;
  const LevelConstants k = LevelConstantsOf(attributes.Level(ct));
  const int64_t insight = std::max(attributes.Insight(c, true, true), 0);
  int64_t x = Div(Mul(insight, h), k.k[0] / 2);
  x = Div(Mul(k.k[2], x), 2 * static_cast<int64_t>(k.k[0]));
  // 90 is the middle of the random factor in Healed. The missing amount is not looked at, so the
  // estimate can exceed what a heal would restore.
  return Div(Mul(x, 90), 100);
}

}  // namespace

int HitChance(int a, int t) {
  const BattleUnit* ua = UsedUnit(a);
  const BattleUnit* ut = UsedUnit(t);
  if (!ua || !ut) return 0;
  const int gap = FacingGap(*ua, *ut);
  // The bonus falls from 10 for a blow from behind to 0 face to face.
  const int h = gap < 0                ? 10
                : gap == 1 || gap == 7 ? 6
                : gap == 2 || gap == 6 ? 4
                : gap == 3 || gap == 5 ? 2
                                       : 0;
  const int lt = attributes.Level(ut->character);
  // The level gap is shifted by 5, so a target five or more levels below the user gives 0. An
  // enemy-side user below the target's level is raised to it and gets 5.
  const int64_t g = std::max(lt - UserLevel(*ua, lt) + 5, 0);
  // At equal levels the level part is 100 - 25 = 75. From behind, with accuracy 20 and evasion 15,
  // that makes 75 + 10 + 20 - 15 = 90. From g = 10 on only the side bonus, accuracy and evasion
  // remain.
  const int64_t k = (100 - g * g > 0 ? 100 + h - g * g : h) +
                    static_cast<int64_t>(attributes.Accuracy(ua->character, true, true)) -
                    attributes.Evasion(ut->character, true, true);
  return SaturateInt(k);
}

int DirectionFactor(int a, int t) {
  const BattleUnit* ua = UsedUnit(a);
  const BattleUnit* ut = UsedUnit(t);
  if (!ua || !ut) return 0;
  const int gap = FacingGap(*ua, *ut);
  // The starting values are those of gap 4, a blow straight into the face.
  int base = 70, spread = 6;
  if (gap < 0) {
    base = 150, spread = 14;
  } else if (gap == 1 || gap == 7) {
    base = 130, spread = 12;
  } else if (gap == 2 || gap == 6) {
    base = 110, spread = 10;
  } else if (gap == 3 || gap == 5) {
    base = 90, spread = 8;
  }
  // Both draws have the same spread, so the factor varies evenly around its base. They are
  // separate statements to keep their order fixed.
  const int up = tools.Rand(spread);
  const int down = tools.Rand(spread);
  return base + up - down;
}

int HeightFactor(int a, int t) {
  const BattleUnit* ua = UsedUnit(a);
  const BattleUnit* ut = UsedUnit(t);
  if (!ua || !ut) return 0;
  const int w = WornWeaponPose(a);
  // The larger of the two distances counts, so diagonal neighbours are near as well.
  const bool near = std::max(std::abs(ua->x - ut->x), std::abs(ua->y - ut->y)) <= 1;
  // Fists lose strength at a distance, swords are the same at any, and other poses are weaker
  // close up.
  const int base = w == kWeaponFist    ? (near ? 100 : 80)
                   : w == kWeaponSword ? 90
                                       : (near ? 80 : 100);
  const int h =
      std::clamp(HeightAt(ua->cell) - HeightAt(ut->cell), -kMaxHeightSteps, kMaxHeightSteps);
  // Each step of height is worth 10 percent of the base: two steps up turn 100 into 120, and the
  // limit of six steps down turns 80 into 32.
  return base * (100 + 10 * h) / 100;
}

int PhysPower(int k, int c) {
  const KfRecord& r = SkillRecord(k);
  return SaturateInt(Power(r.physFixed, r.enhPhysFixed, r.physPercent, r.enhPhysPercent, c,
                           &CAttributes::PhysAtk));
}

int FirePower(int k, int c) {
  const KfRecord& r = SkillRecord(k);
  return SaturateInt(Power(r.fireFixed, r.enhFireFixed, r.firePercent, r.enhFirePercent, c,
                           &CAttributes::FireAtk));
}

int IcePower(int k, int c) {
  const KfRecord& r = SkillRecord(k);
  return SaturateInt(
      Power(r.iceFixed, r.enhIceFixed, r.icePercent, r.enhIcePercent, c, &CAttributes::IceAtk));
}

int HpHeal(int k, int t) {
  const KfRecord& r = SkillRecord(k);
  return SaturateInt(
      Heal(r.hpFixed, r.hpPercent, r.enhHpFixed, r.enhHpPercent, t, &CAttributes::MaxHp));
}

int RageHeal(int k, int t) {
  const KfRecord& r = SkillRecord(k);
  return SaturateInt(
      Heal(r.rageFixed, r.ragePercent, r.enhRageFixed, r.enhRagePercent, t, &CAttributes::MaxRage));
}

int MpHeal(int k, int t) {
  const KfRecord& r = SkillRecord(k);
  return SaturateInt(
      Heal(r.mpFixed, r.mpPercent, r.enhMpFixed, r.enhMpPercent, t, &CAttributes::MaxMp));
}

void ComputeDamage(int a, int k, TargetEntry& e) {
  // Cleared before the hit test, so a miss leaves no change from an earlier use of the entry.
  e.hp = e.rage = e.mp = 0;
  const int t = e.unit;
  const int c = CharacterOf(a), ct = CharacterOf(t);
  if (c < 0 || ct < 0) return;
  // A draw equal to the chance still hits. A miss returns before any drain, so the user gains
  // nothing from this target.
  if (tools.Rand(100) > HitChance(a, t)) return;
  const KfRecord& r = SkillRecord(k);
  const bool triple = Edition().plus && HasBuffer(a, kTriple);
  e.critical = 0;
  const LevelConstants kc = LevelConstantsOf(attributes.Level(ct));
  const int element = roster[ct].element;

  int64_t d1 = 0, d2 = 0, d3 = 0;
  // A part that is blocked or has no power makes no draws. The order physical, fire, ice is part
  // of the random sequence and must stay.
  if (const int p = PhysPower(k, c); !HasBuffer(t, kNoPhysical) && p > 0) {
    int64_t f = attributes.ElementBonus(c, element, true, true);
    f += DirectionFactor(a, t);
    // The factors are percent points in one sum, so the neutral height factor of 100 has to add 0.
    // Only the physical part depends on height.
    f += HeightFactor(a, t) - 100;
    f = Modified(f, t, c, triple, &e.critical);
    d1 =
        DamagePart(attributes.PhysAtk(c, true, true), p, attributes.PhysDef(ct, true, true), kc, f);
  }
  if (const int p = FirePower(k, c); !HasBuffer(t, kNoFire) && p >= 1) {
    int64_t f = attributes.ElementBonus(c, element, true, true);
    f += DirectionFactor(a, t);
    f = Modified(f, t, c, triple, &e.critical);
    d2 =
        DamagePart(attributes.FireAtk(c, true, true), p, attributes.FireDef(ct, true, true), kc, f);
  }
  if (const int p = IcePower(k, c); !HasBuffer(t, kNoIce) && p >= 1) {
    int64_t f = attributes.ElementBonus(c, element, true, true);
    f += DirectionFactor(a, t);
    f = Modified(f, t, c, triple, &e.critical);
    d3 = DamagePart(attributes.IceAtk(c, true, true), p, attributes.IceDef(ct, true, true), kc, f);
  }

  // The extra loss and the drains need only the hit. Defence, direction and criticals do not
  // affect them, and they count even when all three parts are 0.
  const int64_t hp = attributes.Hp(ct, true, true);
  const int64_t x = Extra(r.hpFixed, r.hpPercent, r.enhHpFixed, r.enhHpPercent, hp);
  const int64_t y =
      Drain(t, kNoHpDrain, r.hpDrain, WornDrain(c, kBonusHpDrain), hp, &combatAction.userHp);
  // Losses are summed as positive numbers and negated once: parts of 78, an extra loss of 50 and a
  // drain of 30 store -158.
  e.hp = SaturateInt(-Add(Add(Add(d1, d2), Add(d3, x)), y));

  const int64_t rage = attributes.Rage(ct, true, true);
  e.rage =
      SaturateInt(-Add(Extra(r.rageFixed, r.ragePercent, r.enhRageFixed, r.enhRagePercent, rage),
                       Drain(t, kNoRageDrain, r.rageDrain, WornDrain(c, kBonusRageDrain), rage,
                             &combatAction.userRage)));

  const int64_t mp = attributes.Mp(ct, true, true);
  e.mp = SaturateInt(
      -Add(Extra(r.mpFixed, r.mpPercent, r.enhMpFixed, r.enhMpPercent, mp),
           Drain(t, kNoMpDrain, r.mpDrain, WornDrain(c, kBonusMpDrain), mp, &combatAction.userMp)));

  // On a tie fire goes before ice, and physical is named only when it is strictly larger than
  // both.
  e.element = d2 >= d1 && d2 >= d3 ? 1 : d3 >= d1 && d3 >= d2 ? 2 : 0;
  e.triple = triple ? 1 : 0;
}

void ComputeHealing(int a, int k, TargetEntry& e) {
  e.hp = e.rage = e.mp = 0;
  e.element = e.critical = e.triple = 0;
  const int c = CharacterOf(a), ct = CharacterOf(e.unit);
  if (c < 0 || ct < 0) return;
  const KfRecord& r = SkillRecord(k);
  const bool triple = Edition().plus && HasBuffer(a, kTriple);
  const LevelConstants kc = LevelConstantsOf(attributes.Level(ct));

  auto missing = [&](int (CAttributes::*maximum)(int, bool, bool),
                     int (CAttributes::*current)(int, bool, bool)) {
    // May be negative when the current value is above the maximum; Healed takes care of that.
    return static_cast<int64_t>(std::max((attributes.*maximum)(ct, true, true), 0)) -
           (attributes.*current)(ct, true, true);
  };
  // HP, rage and energy are healed in this order, each with its own critical roll and random
  // factor, so the order fixes the draws.
  int64_t hp = Healed(HpHeal(k, ct), c, triple, kc, missing(&CAttributes::MaxHp, &CAttributes::Hp));
  // The share is added after the cut to the missing amount. With several targets each one receives
  // it, while the user's loss is replaced and not summed.
  hp = Add(hp, Shared(r.hpShare, attributes.Hp(c, true, true), &combatAction.userHp));
  int64_t rage =
      Healed(RageHeal(k, ct), c, triple, kc, missing(&CAttributes::MaxRage, &CAttributes::Rage));
  rage = Add(rage, Shared(r.rageShare, attributes.Rage(c, true, true), &combatAction.userRage));
  int64_t mp = Healed(MpHeal(k, ct), c, triple, kc, missing(&CAttributes::MaxMp, &CAttributes::Mp));
  mp = Add(mp, Shared(r.mpShare, attributes.Mp(c, true, true), &combatAction.userMp));
  e.hp = SaturateInt(hp);
  e.rage = SaturateInt(rage);
  e.mp = SaturateInt(mp);
}

int64_t EstimatePhys(int a, int t, int k) {
  // EstimatePart knows nothing of immunities, so each damage estimate tests its own code first.
  if (HasBuffer(t, kNoPhysical)) return 0;
  return EstimatePart(a, t, PhysPower(k, CharacterOf(a)), &CAttributes::PhysAtk,
                      &CAttributes::PhysDef, true);
}

int64_t EstimateFire(int a, int t, int k) {
  // Fire and ice pass false for the height, as their parts in ComputeDamage leave it out.
  if (HasBuffer(t, kNoFire)) return 0;
  return EstimatePart(a, t, FirePower(k, CharacterOf(a)), &CAttributes::FireAtk,
                      &CAttributes::FireDef, false);
}

int64_t EstimateIce(int a, int t, int k) {
  if (HasBuffer(t, kNoIce)) return 0;
  return EstimatePart(a, t, IcePower(k, CharacterOf(a)), &CAttributes::IceAtk, &CAttributes::IceDef,
                      false);
}

int64_t EstimateHpHeal(int a, int t, int k) {
  // A refused unit gives character -1, for which HpHeal returns a bare percent; EstimateHeal then
  // turns it into 0. The heal is read in the mode left by the last resolved target.
  return EstimateHeal(a, t, HpHeal(k, CharacterOf(t)));
}

int64_t EstimateMpHeal(int a, int t, int k) {
  return EstimateHeal(a, t, MpHeal(k, CharacterOf(t)));
}

int64_t EstimateRageHeal(int a, int t, int k) {
  return EstimateHeal(a, t, RageHeal(k, CharacterOf(t)));
}
