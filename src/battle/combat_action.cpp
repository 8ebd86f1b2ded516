// The use of a skill: whether a unit may use one, the resolution of an action over its target
// list, the hate it raises, and the application of its results.
#include <algorithm>
#include <cmath>

#include "battle/combat.h"
#include "battle/combat_internal.h"
#include "battle/figures.h"
#include "newlib/edition.h"
#include "rules/character.h"
#include "rules/gametext.h"
#include "rules/items.h"

using namespace combat;

// The one action in progress, shared by the resolution, damage and buffer code. The order is
// ClearAction, filling in units and characters, ResolveAction, then ApplyActionResults, which
// carries out the changes that the entries until then only hold.
CombatAction combatAction;

namespace {

constexpr int kSoundHealed = 5, kSoundHurt = 6;
constexpr int kDisablingCodes[] = {67, 68, 70, 71, 89};

// The hate values (status table column 3) of the codes given to an entry.
int64_t GivenHate(const TargetEntry& e) {
  int64_t sum = 0;
  // Holds only codes that took hold on the target. A code given twice fills two places and counts
  // twice.
  for (int code : e.givenCodes)
    if (code >= 0) sum += status_record(code).values[1];
  return sum;
}

// b + sqrt(level + 1) x 4 x |change| / 12 in double precision, truncated.
int64_t HelpHate(int64_t b, int level, int change) {
  // No change adds nothing, and b skips the round trip through double, which would lose low digits
  // of very large values.
  if (change == 0) return b;
  const double z = 1.0 / 12.0;
  // Level 8, change 40 and b 100 give 3 x 4 x 40 / 12 + 100 = 140. Damage and healing weigh the
  // same, since only the size of the change counts.
  const double v = std::sqrt(level + 1.0) * 4 * std::abs(static_cast<double>(change)) * z +
                   static_cast<double>(b);
  // Converting a double beyond the range of int64_t is undefined, so the limit is tested first.
  return v >= 9.0e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(v);
}

// The removals of skill k on entry e.
void Remove(int a, int c, const KfRecord& r, TargetEntry& e) {
  for (const SkillRemoval& removal : r.removals) {
    if (removal.mask <= 0) continue;
    // The user's length percent scales the strength: 50 at 120 percent cures with 60.
    const int amount =
        SaturateInt(Div(Mul(removal.strength, attributes.BuffLengthB(c, true, true)), 100));
    // Any shared target bit sends the cure to the entry's unit. The user is cured only when the
    // removal's targets are exactly the self bit.
    if (removal.targets & r.targets) {
      if (CureBuffers(e.unit, removal.mask, amount)) {
        // A heal that restores nothing but cures something thus does not count as a miss.
        e.miss = 0;
        e.removalDone = 1;
      }
    } else if (removal.targets == kTargetSelf && CureBuffers(a, removal.mask, amount)) {
      combatAction.userCured = 1;
    }
  }
}

// The buffers of skill k and of the user's equipment, and the removals, on entry e.
void GiveAll(int a, int k, TargetEntry& e) {
  const KfRecord& r = SkillRecord(k);
  const int c = CharacterOf(a);
  // The mode was set by ResolveAction for this very entry, so one action may give the enhanced
  // buffers to some targets and not to others.
  if (combatAction.enhanced)
    for (const BufferEntry& b : r.enhancedBuffers)
      if (b.code != -1) GiveBuffer(a, e, k, b, 1);
  for (const BufferEntry& b : r.buffers)
    if (b.code != -1) GiveBuffer(a, e, k, b, 0);
  if (const ItemHoldings* items = attributes.items())
    for (int slot = 0; slot < kManEquipSlots; ++slot) {
      const EquipRecord* piece = UsedInstance(*items, roster[c].equip[slot]);
      if (!piece) continue;
      // Worn pieces add their buffers to whatever skill is used. GiveBuffer then matches them
      // against the skill's targets, as it does the skill's own.
      for (const BufferEntry* b : {&piece->buffers[0], &piece->craftBuffers[0], &piece->buffers[1],
                                   &piece->craftBuffers[1]})
        if (b->code != -1) GiveBuffer(a, e, k, *b, 0);
    }
  // Removals come last and so work on the buffers as the gifts above left them.
  Remove(a, c, r, e);
}

void PlaySound(int character, int action) {
  const FigureRecord* f = nullptr;
  // The figure number is checked before it indexes the table; a character without a valid figure
  // stays silent.
  if (const int figure = roster[character].figure; figure >= 0 && figure < kFigures)
    f = &figures[figure];
  if (f) CCharacters::PlayCharacterSound(f->walkSound, f->actionSound, action);
}

}  // namespace

namespace combat {

// The class picks the scaling in ApplyBuffer and the formula in BufferChance. The code is not
// checked here; both of those check its range first.
int BufferClassOf(int code) {
  return status_record(code).values[3];
}

bool FormationHas(int u, int code) {
  const UnitWorld* world = GetUnitWorld();
  return Edition().plus && world && UsedUnit(u) && world->HasFormationEffect(u, code);
}

// Does not look at the edition; Modified does that before calling.
int FormationElementEffect(int t, int element) {
  const UnitWorld* world = GetUnitWorld();
  if (!world || !UsedUnit(t) || element < 0 || element > 2) return 0;
  return world->FormationModifier(t, kFormationElement + element).percent;
}

int SkillHate(const KfRecord& k) {
  // An enhanced hate of 0 means "use the ordinary one". The result depends on the current mode, so
  // AddHate must run before the next target changes it.
  return combatAction.enhanced && k.enhHate != 0 ? k.enhHate : k.hate;
}

}  // namespace combat

void BeginCombat() {
  combatAction.enhanced = false;
}

void ClearAction() {
  // Assigning a fresh action would switch the enhanced mode off, but powers and estimates called
  // between actions still read it.
  const bool enhanced = combatAction.enhanced;
  combatAction = CombatAction{};
  combatAction.enhanced = enhanced;
}

int CanUseSkill(int u, int k, bool checkCooldown) {
  const BattleUnit* unit = UsedUnit(u);
  if (!unit || k < 0 || k >= kSkillSlots) return 0;
  const int c = unit->character;
  const ManRecord* man = &roster[c];
  // HP must not be used up, while the other two may be: with 50 of each, an HP cost of 50 is
  // refused and an inner-energy or rage cost of 50 is allowed.
  if (skills.SkillHpCost(k, man, u) >= attributes.Hp(c, true, true)) return 0;
  if (skills.SkillMpCost(k, man, u) > attributes.Mp(c, true, true)) return 0;
  if (skills.SkillRageCost(k, man, u) > attributes.Rage(c, true, true)) return 0;
  if (checkCooldown && unit->skillCooldowns[k] > 0) return 0;
  for (int code : kDisablingCodes)
    if (HasBuffer(u, code)) return 0;
  return 1;
}

void ResolveAction(int a, int k) {
  // The user's HP, rage and energy changes are not reset here. Without ClearAction before, a drain
  // of the previous action would be applied again.
  combatAction.userGivenCode = -1;
  combatAction.userCured = 0;
  combatAction.largestDamage = 0;
  const BattleUnit* user = UsedUnit(a);
  if (!user) return;
  const KfRecord& r = SkillRecord(k);
  // One hostile bit makes the whole action an attack, for every entry.
  const bool attack = (r.targets & kTargetHostiles) != 0;
  for (TargetEntry& e : combatAction.targets) {
    const int t = e.unit;
    // An empty entry is passed over and does not end the list.
    if (!UsedUnit(t)) continue;
    std::fill(std::begin(e.givenCodes), std::end(e.givenCodes), -1);
    e.givenCode = -1;
    e.miss = 1;
    e.removalDone = 0;
    e.element = e.critical = e.triple = 0;
    // Must come before the computing, giving and hate below, which all read the mode for this
    // target.
    combatAction.enhanced = skills.IsEnhanced(a, k, t) != 0;
    if (attack) {
      ComputeDamage(a, k, e);
      units[t].attacked = 1;
      // Runs even when the hit test failed. It stands before GiveAll, so a sleep that this attack
      // gives is not taken away again.
      if (HasBuffer(t, kCodeSleep)) RemoveBufferCode(t, kCodeSleep);
      if (user->side == kSideOurs)
        combatAction.largestDamage = std::max(combatAction.largestDamage, Abs64(e.hp));
    } else {
      ComputeHealing(a, k, e);
    }
    PlaySound(units[t].character, attack ? kSoundHurt : kSoundHealed);
    // A pure buffer skill clears the miss even after a failed hit test, so its buffers still get
    // their own chance in GiveAll.
    if (e.hp != 0 || e.rage != 0 || e.mp != 0 || skills.IsPureBufferSkill(k)) e.miss = 0;
    if (!attack || e.miss == 0) GiveAll(a, k, e);
    // Needs the codes that GiveAll has just noted in the entry.
    AddHate(a, k, e);
  }
  if (r.pull != 0) PullTargets(a);
  if (r.push > 0) PushTargets(a, r.push);
  // After the loop the mode is that of the last used entry, which alone decides the reset.
  if (combatAction.enhanced && r.resetSkill >= 0 && r.resetSkill < kSkillCooldowns)
    units[a].skillCooldowns[r.resetSkill] = 0;
}

void AddHate(int a, int k, const TargetEntry& e) {
  const BattleUnit* user = UsedUnit(a);
  const int t = e.unit;
  if (!user || !UsedUnit(t)) return;
  const int c = user->character;
  const int64_t rate =
      static_cast<int64_t>(attributes.HateRate(c, true, true)) + SkillHate(SkillRecord(k));
  if (IsHostile(a, t)) {
    // Against a hostile target, rage and energy weigh four times HP. Damage 100, rage loss 5 and
    // code hate 30 make 150; a rate of 120 raises 180.
    int64_t l = Add(Abs64(e.hp), Mul(4, Abs64(e.rage)));
    l = Add(Add(l, Mul(4, Abs64(e.mp))), GivenHate(e));
    GrowHate(t, a, Div(Mul(rate, l), 100));
    return;
  }
  const int level = attributes.Level(c);
  // Helping a friend counts a sixth of the HP change, so 60 healed give 10, before rage, energy
  // and codes are added.
  int64_t b = Abs64(e.hp) / 6;
  b = HelpHate(b, level, e.rage);
  b = HelpHate(b, level, e.mp);
  b = Add(b, GivenHate(e));
  const int64_t w = Div(Mul(rate, b), 100);
  for (int u = 0; u < kUnitSlots; ++u) {
    const BattleUnit* unit = UsedUnit(u);
    if (!unit) continue;
    // Enemy units resent help given by any other side, allied units help given by the enemy. Units
    // of our side gain no hate here.
    const bool against = (unit->side == kSideEnemy && user->side != kSideEnemy) ||
                         (unit->side == kSideAllied && user->side == kSideEnemy);
    // Twice the hate for a unit whose current target is the one helped. The field is compared with
    // a character number, not a unit number.
    if (against) GrowHate(u, a, unit->target == e.character ? Mul(2, w) : w);
  }
}

int ApplyActionResults(int a, bool defeated[kActionTargets + 1]) {
  UnitChanges changes;
  int slot[kActionTargets + 1];
  for (int i = 0; i < kActionTargets; ++i) {
    defeated[i] = false;
    const TargetEntry& e = combatAction.targets[i];
    // Skipped entries leave no gap in the change list, so slot maps each entry to its change, or
    // to -1.
    slot[i] = -1;
    if (!UsedUnit(e.unit)) continue;
    const int hp = Edition().plus && e.hp < 0 ? AbsorbDamage(e.unit, e.hp) : e.hp;
    slot[i] = changes.count;
    changes.entries[changes.count++] = UnitChange{e.unit, hp, e.rage, e.mp};
  }
  defeated[kActionTargets] = false;
  slot[kActionTargets] = -1;
  if (UsedUnit(a)) {
    slot[kActionTargets] = changes.count;
    changes.entries[changes.count++] =
        UnitChange{a, combatAction.userHp, combatAction.userRage, combatAction.userMp};
  }
  bool out[kActionTargets + 1] = {};
  ApplyUnitChanges(changes, out);
  int count = 0;
  for (int i = 0; i <= kActionTargets; ++i) {
    if (slot[i] < 0) continue;
    const BattleUnit& unit = units[changes.entries[slot[i]].unit];
    // Read after all changes are in, so a unit named more than once is judged by its final HP. If
    // the user is also a target, it is counted in both places.
    defeated[i] = attributes.Hp(unit.character, true, true) == 0;
    if (defeated[i]) ++count;
  }
  for (int i = 0; i < kActionTargets; ++i) {
    const TargetEntry& e = combatAction.targets[i];
    if (slot[i] >= 0 && !defeated[i] && e.pushCell >= 0) MoveUnitTo(e.unit, e.pushCell);
  }
  return count;
}
