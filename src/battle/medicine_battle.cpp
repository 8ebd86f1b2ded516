// The medicine view of the unit table.
#include "battle/medicine_battle.h"

#include <algorithm>

UnitMedicineBattle unitMedicineBattle;

int UnitMedicineBattle::UnitOf(int c) const {
  return FindUnit(c);
}

// The leading :: picks the free function; without it this method would call itself without end.
void UnitMedicineBattle::CureBuffers(int u, int mask, int strength) {
  ::CureBuffers(u, mask, strength);
}

// A duration below 1 is raised to 1, so 0 is added as one.
void UnitMedicineBattle::GiveBuffer(int u, const BufferEntry& b) {
  AddBuffer(u, b.code, b.percent, b.amount, std::max(b.duration, 1), b.source, 0);
}

// An unused unit slot or a medicine number outside the table is ignored.
void UnitMedicineBattle::SetMedicineCooldown(int u, int m, int turns) {
  BattleUnit* unit = UsedUnit(u);
  if (unit && m >= 0 && m < kMedicines) unit->medicineCooldowns[m] = turns;
}

Modifier UnitMedicineBattle::CooldownModifier(int u) const {
  const UnitWorld* world = GetUnitWorld();
  return world && UsedUnit(u) ? world->FormationModifier(u, kCooldownFormationCode) : Modifier{};
}

// The action state and cooldown are copied now, but hasBuffer keeps only u and looks the buffer up
// at each call.
MedicineUnit MedicineUnitOf(int u, int m) {
  MedicineUnit out;
  const BattleUnit* unit = UsedUnit(u);
  if (!unit) return out;
  out.hasUnit = true;
  out.actionState = unit->actionState;
  out.hasBuffer = [u](int code) { return CarriesBuffer(u, code); };
  out.cooldown = m >= 0 && m < kMedicines ? unit->medicineCooldowns[m] : 0;
  return out;
}
