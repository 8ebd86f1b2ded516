// The unit table as UseMedicine and CanUseMedicine see a running battle: the unit of a
// character, its buffers, its medicine cooldown counters and its formations (through the
// installed UnitWorld).
#pragma once

#include "battle/units.h"
#include "rules/medicine.h"

class UnitMedicineBattle : public MedicineBattle {
 public:
  int UnitOf(int c) const override;
  void CureBuffers(int u, int mask, int strength) override;
  void GiveBuffer(int u, const BufferEntry& b) override;
  void SetMedicineCooldown(int u, int m, int turns) override;
  Modifier CooldownModifier(int u) const override;
};

extern UnitMedicineBattle unitMedicineBattle;

// What CanUseMedicine asks of unit u (-1: the character has no unit) for medicine m.
MedicineUnit MedicineUnitOf(int u, int m);
