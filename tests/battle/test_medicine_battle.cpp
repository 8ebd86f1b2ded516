// The medicine view of the unit table: buffers given and cured on the unit, its cooldown
// counters, the formation's cut, and what CanUseMedicine reads of it.
#include "battle/medicine_battle.h"

#include <gtest/gtest.h>

#include "test_units_support.h"

namespace {

class CutWorld : public unit_test::RecordingWorld {
 public:
  Modifier FormationModifier(int, int code) const override {
    return code == kCooldownFormationCode ? Modifier{25, 5} : Modifier{};
  }
};

class MedicineBattleTest : public unit_test::UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    // Set after the base set-up, so that this world is the one in place when a test runs.
    SetUnitWorld(&cut_world_);
  }
  static int CanUse(int u, int m) {
    const MedicineUnit unit = MedicineUnitOf(u, m);
    return CanUseMedicine(m, &unit);
  }
  CutWorld cut_world_;
};

TEST_F(MedicineBattleTest, TheUnitTakesBuffersCuresAndCooldowns) {
  const int u = Put(4, 1, 1);
  EXPECT_EQ(unitMedicineBattle.UnitOf(4), u);
  EXPECT_EQ(unitMedicineBattle.UnitOf(5), -1);
  unitMedicineBattle.GiveBuffer(u, {kCodePoison, 0, 0, 40, 300, 0, 1});  // no chance roll
  EXPECT_TRUE(CarriesBuffer(u, kCodePoison));
  unitMedicineBattle.CureBuffers(u, 1 << (kCodePoison - kFirstCurable), 500);
  EXPECT_FALSE(CarriesBuffer(u, kCodePoison));
  unitMedicineBattle.SetMedicineCooldown(u, 6, 3);
  EXPECT_EQ(units[u].medicineCooldowns[6], 3);
  unitMedicineBattle.SetMedicineCooldown(u, kMedicines, 3);  // refused
  const Modifier cut = unitMedicineBattle.CooldownModifier(u);
  EXPECT_EQ(cut.percent, 25);
  EXPECT_EQ(cut.flat, 5);
  // The world ignores which unit it is asked about, so the empty cut for a slot without a unit
  // must come from the view itself.
  EXPECT_FALSE(unitMedicineBattle.CooldownModifier(u + 1).any());
}

TEST_F(MedicineBattleTest, WhatTheUseTestReadsOfTheUnit) {
  const int u = Put(4, 1, 1);
  EXPECT_EQ(CanUse(u, 6), 1);
  // Each condition is undone before the next one is broken, so a 0 has a single cause.
  units[u].medicineCooldowns[6] = 1;
  EXPECT_EQ(CanUse(u, 6), 0);
  units[u].medicineCooldowns[6] = 0;
  ASSERT_EQ(AddBuffer(u, kCodeStun, 0, 0, 200, 0, 0), 1);
  EXPECT_EQ(CanUse(u, 6), 0);
  RemoveBufferCode(u, kCodeStun);
  units[u].actionState = kStateFinished;
  EXPECT_EQ(CanUse(u, 6), 0);
  EXPECT_FALSE(MedicineUnitOf(-1, 6).hasUnit);
}

}  // namespace
