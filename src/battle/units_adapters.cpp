// The attribute and skill views of the unit table.
#include "battle/units_adapters.h"

#include <functional>

#include "rules/character.h"

UnitAttributeBattle unitAttributeBattle;
UnitSkillBattle unitSkillBattle;

int UnitAttributeBattle::UnitOf(int c) const {
  return FindUnit(c);
}

// The result is -1 for an unused slot, so a caller has to test it before indexing the roster with
// it.
int UnitAttributeBattle::UnitCharacter(int u) const {
  const BattleUnit* unit = UsedUnit(u);
  return unit ? unit->character : -1;
}

// Takes the first entry of the code in one list, whatever its remaining duration. On false, *kind
// and *amount are left as they were, so the caller must look at the result first. Only a shield's
// amount is unmasked, because the store masks no other amount.
bool UnitAttributeBattle::FirstBuffer(int u, int list, int code, int* kind, int* amount) const {
  const BattleUnit* unit = UsedUnit(u);
  if (!unit || list < 0 || list > 1 || code < 0) return false;
  for (const UnitBuffer& b : unit->buffers[list])
    if (b.code == code) {
      *kind = b.kind;
      *amount = code == kShieldCode ? CTools::Mask(b.amount) : b.amount;
      return true;
    }
  return false;
}

Modifier UnitAttributeBattle::FormationModifier(int u, int code) const {
  const UnitWorld* world = GetUnitWorld();
  return world && UsedUnit(u) ? world->FormationModifier(u, code) : Modifier{};
}

bool UnitAttributeBattle::HasFormationEffect(int u, int code) const {
  const UnitWorld* world = GetUnitWorld();
  return world && UsedUnit(u) && world->HasFormationEffect(u, code);
}

// Points into the roster itself, so a write through the result changes the live character.
ManRecord* UnitSkillBattle::UnitCharacter(int unit) {
  const BattleUnit* u = UsedUnit(unit);
  return u ? &roster[u->character] : nullptr;
}

// Finds the roster index by pointer distance, which is defined only inside the array. A copy of a
// record kept elsewhere therefore gives -1. std::less is used because a plain < between unrelated
// pointers has no guaranteed order.
int UnitSkillBattle::CharacterUnit(const ManRecord& man) const {
  const std::less<const ManRecord*> before;
  if (before(&man, roster) || !before(&man, roster + kRosterSlots)) return -1;
  return FindUnit(static_cast<int>(&man - roster));
}

void UnitSkillBattle::BufferModifier(int unit, int code, int* percent, int* flat) const {
  const Modifier m = UsedUnit(unit) ? attributes.BufferModifier(unit, code) : Modifier{};
  *percent = m.percent;
  *flat = m.flat;
}

// Needs no unit test of its own: the attribute view already answers an unused unit or a missing
// world with an empty Modifier.
void UnitSkillBattle::FormationModifier(int unit, int code, int* percent, int* flat) const {
  const Modifier m = unitAttributeBattle.FormationModifier(unit, code);
  *percent = m.percent;
  *flat = m.flat;
}

bool UnitSkillBattle::CarriesBuffer(int unit, int code) const {
  // The leading :: picks the free function; without it the method would call itself without end.
  return ::CarriesBuffer(unit, code);
}

bool UnitSkillBattle::FromBehind(int a, int t) const {
  const BattleUnit* ua = UsedUnit(a);
  const BattleUnit* ut = UsedUnit(t);
  // The direction from a to t equals t's facing when t looks away from a. For example, a stands
  // west of t and t faces east.
  return ua && ut && DirectionTo(ua->x, ua->y, ut->x, ut->y) == ut->facing;
}

void UnitSkillBattle::Vital(int unit, SkillVital vital, int* current, int* maximum) const {
  const BattleUnit* u = UsedUnit(unit);
  *current = *maximum = 0;
  if (!u) return;
  const int c = u->character;
  // Both outputs were zeroed beforehand, so an unused unit or an unlisted vital reads as 0 of 0.
  switch (vital) {
    case kVitalHp:
      *current = attributes.Hp(c, true, true);
      *maximum = attributes.MaxHp(c, true, true);
      break;
    case kVitalRage:
      *current = attributes.Rage(c, true, true);
      *maximum = attributes.MaxRage(c, true, true);
      break;
    case kVitalMp:
      *current = attributes.Mp(c, true, true);
      *maximum = attributes.MaxMp(c, true, true);
      break;
  }
}

void UnitSkillBattle::SetVital(int unit, SkillVital vital, int value) {
  ManRecord* man = UnitCharacter(unit);
  if (!man) return;
  // Binds the chosen field by reference so that one Set call serves all three vitals; whatever is
  // neither HP nor rage goes to MP.
  int32_t& field = vital == kVitalHp ? man->hp : vital == kVitalRage ? man->rage : man->mp;
  ManRecord::Set(field, value);
}

void UnitSkillBattle::SetCooldown(int unit, int skill, int hundredths) {
  BattleUnit* u = UsedUnit(unit);
  if (u && skill >= 0 && skill < kSkillCooldowns) u->skillCooldowns[skill] = hundredths;
}

int UnitSkillBattle::LastSkill(int unit) const {
  const BattleUnit* u = UsedUnit(unit);
  return u ? u->lastSkill : -1;
}

void UnitSkillBattle::SetLastSkill(int unit, int skill) {
  if (BattleUnit* u = UsedUnit(unit)) u->lastSkill = skill;
}

// Passes the notice to the installed world; with none installed nothing happens.
void UnitSkillBattle::CostsPaid() {
  if (UnitWorld* world = GetUnitWorld()) world->CostsPaid();
}
