// What a skill is worth against a unit, for the enemy behaviour's choice of skills and targets.
#include <algorithm>
#include <cstdlib>

#include "battle/combat.h"
#include "battle/combat_internal.h"
#include "rules/gametext.h"

using namespace combat;

namespace {

// Manhattan distance from the skill's user, with 10 itself still counting as near.
constexpr int kBufferReach = 10;  // buffers count only with a hostile this near

// The lower the HP percent, the heavier the weight. The tests run in order, so 14 gives 160, 15
// gives 80, 39 gives 40, 40 gives 20 and 75 gives 10; from 76 up an HP heal weighs nothing.
int HpWeight(int p) {
  if (p >= 76) return 0;
  if (p <= 14) return 160;
  if (p <= 24) return 80;
  if (p < 40) return 40;
  if (p <= 64) return 20;
  return 10;
}

// The weight of a missing pool (rage: 20, inner energy: 30 when low).
int PoolWeight(int p, int low) {
  if (p <= 24) return low;
  if (p <= 64) return 15;
  if (p <= 75) return 10;
  return 0;
}

// Adds up the damage kinds and drains that the target's codes let through, then scales the sum.
// With estimates of 80, push 2 and a target at 100 HP and 25 percent: 80 does not kill, the push
// makes it 180 and the quarter for low HP makes it 225.
int64_t AttackWorth(const KfRecord& r, int k, int b, int t, int ct) {
  int64_t v = 0;
  if (!HasBuffer(t, kNoPhysical)) v = EstimatePhys(b, t, k);
  if (!HasBuffer(t, kNoFire)) v = Add(v, EstimateFire(b, t, k));
  if (!HasBuffer(t, kNoIce)) v = Add(v, EstimateIce(b, t, k));
  if (!HasBuffer(t, kNoHpDrain) && r.hpDrain > 0)
    v = Add(v, Div(Mul(attributes.Hp(ct, true, true), r.hpDrain), 100));
  if (!HasBuffer(t, kNoMpDrain) && r.mpDrain > 0)
    v = Add(v, Div(Mul(attributes.Mp(ct, true, true), r.mpDrain), 200));
  if (!HasBuffer(t, kNoRageDrain) && r.rageDrain > 0)
    v = Add(v, Div(Mul(attributes.Rage(ct, true, true), r.rageDrain), 200));
  // The kill test comes before the push and pull bonuses, so these flat amounts cannot pass for
  // damage.
  if (v >= attributes.Hp(ct, true, true)) v = Mul(2, v);
  if (r.push > 0) v = Add(v, Mul(50, r.push));
  if (r.pull != 0) v = Add(v, 200);
  const int percent = attributes.HpPercent(ct, true, true);
  if (percent < 50) v = Add(v, v / 4);
  // Below 10 percent both steps apply: 100 becomes 125, then 250.
  if (percent < 10) v = Mul(2, v);
  // The floor of 1 keeps an attack that does nothing above the 0 of an unusable pair.
  return v <= 0 ? 1 : v;
}

// One healed pool: g x u / (divisor, doubled when the missing amount is below 1.5 u).
int64_t PoolWorth(int64_t g, int64_t u, int64_t missing, int64_t divisor) {
  // With g 40, u 100 and divisor 10, a missing amount of 120 is below 150 and gives 4000 / 20 =
  // 200; a missing amount of 150 gives 400.
  return Div(Mul(g, u), missing < Mul(u, 3) / 2 ? 2 * divisor : divisor);
}

// The heal parts are weighted by how empty the target's pools are, so a full target brings the sum
// to 0.
int64_t HealWorth(const KfRecord& r, int k, int b, int t, int ct, int cb) {
  const int64_t gh = HpWeight(attributes.HpPercent(ct, true, true));
  const int64_t gr = PoolWeight(attributes.RagePercent(ct, true, true), 20);
  const int64_t gm = PoolWeight(attributes.MpPercent(ct, true, true), 30);
  int64_t s = 0;
  if (HpHeal(k, ct) >= 1)
    s = PoolWorth(
        gh, EstimateHpHeal(b, t, k),
        static_cast<int64_t>(attributes.MaxHp(ct, true, true)) - attributes.Hp(ct, true, true), 10);
  if (r.hpShare > 0)
    s = Add(s, Mul(Div(Mul(Mul(attributes.Hp(cb, true, true), r.hpShare), gh), 100), 10));
  if (MpHeal(k, ct) > 0)
    s = Add(s, PoolWorth(gm, EstimateMpHeal(b, t, k),
                         static_cast<int64_t>(attributes.MaxMp(ct, true, true)) -
                             attributes.Mp(ct, true, true),
                         20));
  if (r.mpShare > 0)
    s = Add(s, Mul(Div(Mul(Mul(attributes.Mp(cb, true, true), r.mpShare), gm), 100), 20));
  if (RageHeal(k, ct) > 0)
    s = Add(s, PoolWorth(gr, EstimateRageHeal(b, t, k),
                         static_cast<int64_t>(attributes.MaxRage(ct, true, true)) -
                             attributes.Rage(ct, true, true),
                         20));
  if (r.rageShare > 0)
    s = Add(s, Mul(Div(Mul(Mul(attributes.Rage(cb, true, true), r.rageShare), gr), 100), 20));
  return std::max<int64_t>(Div(Mul(s, 8), 10), 0);
}

}  // namespace

// Buffers add to the worth only while a hostile is near.
int SkillWorth(int k, int b, int t, int nearestHostile) {
  const int ct = CharacterOf(t), cb = CharacterOf(b);
  if (ct < 0 || cb < 0) return 0;
  const KfRecord& r = SkillRecord(k);
  const int64_t v =
      (r.targets & kTargetHostiles) ? AttackWorth(r, k, b, t, ct) : HealWorth(r, k, b, t, ct, cb);
  const BattleUnit* near = UsedUnit(nearestHostile);
  const BattleUnit& user = units[b];
  if (!near || std::abs(near->x - user.x) + std::abs(near->y - user.y) > kBufferReach)
    return SaturateInt(v);
  int64_t sum = 0;
  for (const BufferEntry& e : r.buffers) {
    if (e.code == -1) continue;
    const int receiver = (e.targets & r.targets) ? t : e.targets == kTargetSelf ? b : -1;
    if (receiver < 0) continue;
    // One buffer that its receiver already carries drops the whole bonus, including what was
    // summed so far.
    if (HasBuffer(receiver, e.code)) return SaturateInt(v);
    // Whole hundreds of duration count: duration 250, value 30, tier 2 and chance 50 give 2 x 30 =
    // 60, then 60 x 2 x 50 / 200 = 30.
    int64_t worth = Mul(e.duration / 100, status_record(e.code).values[0]);
    worth = Div(Mul(Mul(worth, r.tier), e.chance), 200);
    sum = Add(sum, worth);
  }
  // A negative sum is ignored, so buffers never lower the worth.
  return SaturateInt(sum < 0 ? v : Add(v, sum));
}
