// The buffers an action gives: to whom an entry goes, its chance against levels, debuff hit and
// resistance, the immunities, and the scaling of durations and amounts by the giver.
#include <algorithm>

#include "battle/combat.h"
#include "battle/combat_internal.h"
#include "newlib/edition.h"
#include "rules/character.h"
#include "rules/items.h"

using namespace combat;

namespace {

constexpr int kResistanceFloor = 150;  // counters move toward -150
constexpr int kFirstResistance = -50;

// The worn sum of a duration bonus of character c.
int WornLength(int c, CraftBonus bonus) {
  const ItemHoldings* items = attributes.items();
  return items ? WornBonus(roster[c], *items, bonus) : 0;
}

}  // namespace

void GiveBuffer(int a, TargetEntry& e, int k, const BufferEntry& b, int list) {
  const KfRecord& r = SkillRecord(k);
  if (b.targets & r.targets) {
    if (!ApplyBuffer(a, e.unit, b, list)) return;
    e.givenCode = b.code;
    e.miss = 0;
    // The first free place takes the code. When all are full the buffer still holds, but it is not
    // remembered and raises no hate.
    for (int32_t& code : e.givenCodes)
      if (code == -1) {
        code = b.code;
        break;
      }
  } else if (b.targets == kTargetSelf && ApplyBuffer(a, a, b, list)) {
    // A buffer on the user neither clears the entry's miss nor enters its codes.
    combatAction.userGivenCode = b.code;
  }
}

int ApplyBuffer(int a, int r, const BufferEntry& b, int list) {
  const int c = b.code;
  const int ca = CharacterOf(a);
  BattleUnit* receiver = UsedUnit(r);
  if (ca < 0 || !receiver || c < 0 || c >= kBufferCodes) return 0;
  // The chance comes first, so a harmful buffer that fails leaves the resistance counter as it
  // was.
  if (!BufferChance(a, r, c, b.chance)) return 0;
  int64_t d = b.duration, m = b.amount;
  switch (BufferClassOf(c)) {
    case kClassLengthA:
      // The worn bonus is added before the percent: duration 3, bonus 1 and 150 percent give 6.
      d = Div(
          Mul(Add(d, WornLength(ca, kBonusBuffLengthA)), attributes.BuffLengthA(ca, false, true)),
          100);
      m = Div(Mul(m, roster[ca].buffStrength), 100);
      break;
    case kClassLengthB:
      d = Div(
          Mul(Add(d, WornLength(ca, kBonusBuffLengthB)), attributes.BuffLengthB(ca, false, true)),
          100);
      m = Div(Mul(m, roster[ca].buffStrength), 100);
      break;
    case kClassHarmful: {
      int32_t& o = receiver->resistance[c];
      // Each harmful buffer that passes its chance makes the same code harder to land next time: 0
      // becomes -50, then -75, -93, -107. Steps shrink with truncation and stop at -147, where 3 /
      // 4 is 0.
      o = o < 0 ? o - (kResistanceFloor + o) / 4 : kFirstResistance;
      break;
    }
    default:
      break;
  }
  // Scaling may truncate a duration to 0, so at least 1 is kept.
  const int added = AddBuffer(r, c, b.percent, SaturateInt(m), SaturateInt(std::max<int64_t>(d, 1)),
                              b.source, list);
  if (added) CompactBuffers(r);
  return added;
}

int BufferChance(int a, int r, int c, int chance) {
  const BattleUnit* ua = UsedUnit(a);
  const BattleUnit* ur = UsedUnit(r);
  if (!ua || !ur || c < 0 || c >= kBufferCodes) return 0;
  const int lr = attributes.Level(ur->character);
  int g = attributes.Level(ua->character);
  // An enemy-side giver is never treated as weaker than the receiver, which holds n at 5 or below.
  if (ua->side == kSideEnemy && g <= lr) g = lr;
  const int64_t n = std::max(lr - g + 5, 0);
  int64_t p = chance;
  if (BufferClassOf(c) != kClassHarmful) {
    // Equal levels give n = 5 and leave the chance unchanged; a receiver two levels higher adds 4,
    // and one five or more lower takes 10.
    p += 2 * n - 10;
  } else {
    if (c <= kLastBlockable &&
        (HasBuffer(r, c + kImmunityOffset) || FormationHas(r, c + kImmunityOffset)))
      return 0;
    // The level part is 75 at equal levels (n = 5), 51 when the receiver is two levels higher (n =
    // 7) and 0 from n = 10 on. The resistance counter, once negative, lowers the sum.
    p += static_cast<int64_t>(attributes.DebuffHit(ua->character, true, true)) +
         std::max<int64_t>(100 - n * n, 0) + ur->resistance[c];
  }
  return tools.Rand(100) <= p ? 1 : 0;
}
