// The buffer store of the units: the rules of AddBuffer, durations, cures, shields, ageing and
// the stealth shimmer.
#include "test_units_support.h"

namespace unit_test {
namespace {

using BuffersTest = UnitsTest;

// One entry as plain unmasked numbers. In `before`, code -1 skips the seeding; in `after`, it
// means the entry must still be empty.
struct Existing {
  int code, kind, amount, duration;  // code -1: nothing there
};
// One row of the AddBuffer table: seed `before`, make one call with code, kind, amount and
// duration, then compare the return value and the first entry with `after`.
struct AddCase {
  const char* what;
  Existing before;
  int code, kind, amount, duration;
  int result;
  Existing after;  // list 0, entry 0
};

// Strength is compared by magnitude across kinds, kind 1 being a percentage. Against a stored flat
// 50, 10 percent of 500 is equal, so the entry keeps its kind and amount and just takes the new
// duration of 200; 20 percent is worth 100 and is refused even though it is stronger. Code 70 has
// no attribute to take a percentage of, so its 30 percent is worth 0 and equals a flat 0.
TEST_F(BuffersTest, AddBufferStacksByAmountKindAndDuration) {
  // Character 1 has 500 maximum HP: code 6 (maximum HP) at 10 percent is worth 50.
  const AddCase cases[] = {
      {"a new entry lasts at least 101", {-1, 0, 0, 0}, 6, 0, 40, 1, 1, {6, 0, 40, 101}},
      {"a longer one is kept", {-1, 0, 0, 0}, 6, 0, 40, 250, 1, {6, 0, 40, 250}},
      {"a larger magnitude overwrites", {6, 0, 40, 300}, 6, 0, -60, 120, 1, {6, 0, -60, 120}},
      {"a smaller one changes nothing", {6, 0, 40, 300}, 6, 0, 30, 900, 0, {6, 0, 40, 300}},
      {"equal: old counts as 99", {6, 0, 40, 150}, 6, 0, 40, 300, 1, {6, 0, 40, 300}},
      {"equal: shorter changes nothing", {6, 0, 40, 80}, 6, 0, 40, 50, 0, {6, 0, 40, 80}},
      {"equal: asked 90 beats 80, stored 101", {6, 0, 40, 80}, 6, 0, -40, 90, 1, {6, 0, 40, 101}},
      {"other kind of equal effect", {6, 0, 50, 80}, 6, 1, 10, 200, 1, {6, 0, 50, 200}},
      {"other kind, stronger, refused", {6, 0, 50, 80}, 6, 1, 20, 200, 0, {6, 0, 50, 80}},
      {"other kind, weaker, refused", {6, 1, 10, 80}, 6, 0, 49, 200, 0, {6, 1, 10, 80}},
      {"percent of a code without attribute", {70, 1, 30, 80}, 70, 0, 0, 200, 1, {70, 1, 30, 200}},
      {"code -1 refused", {-1, 0, 0, 0}, -1, 0, 5, 200, 0, {-1, 0, 0, 0}},
      {"code 96 refused", {-1, 0, 0, 0}, 96, 0, 5, 200, 0, {-1, 0, 0, 0}},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptying the units first puts the new one in slot 0 again and drops the buffers of the
    // previous row.
    ClearUnits();
    const int u = Put(1, 2, 2);
    ASSERT_EQ(u, 0);
    if (c.before.code >= 0) {
      // Seeding goes through AddBuffer with a long time because it raises short ones to 101. The
      // next line then writes the real starting time, such as 80, straight into the entry in its
      // masked form.
      ASSERT_EQ(AddBuffer(u, c.before.code, c.before.kind, c.before.amount, 500, 7, 0), 1);
      units[u].buffers[0][0].duration = CTools::Mask(c.before.duration);  // time has passed
    }
    EXPECT_EQ(AddBuffer(u, c.code, c.kind, c.amount, c.duration, 9, 0), c.result);
    const UnitBuffer& b = units[u].buffers[0][0];
    EXPECT_EQ(b.code, c.after.code);
    // After a refusal on an empty list the other fields mean nothing, so the code alone is
    // compared.
    if (c.after.code < 0) continue;
    EXPECT_EQ(b.kind, c.after.kind);
    EXPECT_EQ(b.amount, c.after.amount);
    EXPECT_EQ(CTools::Mask(b.duration), c.after.duration);
    // A renewed or overwritten buffer must stay in its own entry; a second entry would mean that
    // AddBuffer had appended a duplicate.
    EXPECT_EQ(units[u].buffers[0][1].code, -1);
  }
}

// Each refusal returns 0. Valid lists are 0 and 1, the unit must be in use, and the highest code
// depends on the edition: 87 with 88 rows, 95 in the other one.
TEST_F(BuffersTest, RefusalsOfTheEditionListAndFullLists) {
  const int u = Put(1, 2, 2);
  EXPECT_EQ(AddBuffer(u, 6, 0, 5, 200, 0, 2), 0);
  EXPECT_EQ(AddBuffer(-1, 6, 0, 5, 200, 0, 0), 0);
  EXPECT_EQ(AddBuffer(5, 6, 0, 5, 200, 0, 0), 0);  // a free slot
  SetEdition(false, false);                        // 88 status rows
  EXPECT_EQ(AddBuffer(u, 88, 0, 5, 200, 0, 0), 0);
  EXPECT_EQ(AddBuffer(u, 87, 0, 5, 200, 0, 0), 1);
  SetEdition(false, true);
  EXPECT_EQ(AddBuffer(u, 95, 0, 5, 200, 0, 0), 1);
  // Distinct codes force a new entry each time. Code 40 must not be among them, or the next call
  // would renew it and return 1, so this relies on kUnitBuffers being at most 40.
  for (int code = 0; code < kUnitBuffers; ++code) EXPECT_EQ(AddBuffer(u, code, 0, 1, 200, 0, 1), 1);
  EXPECT_EQ(AddBuffer(u, 40, 0, 1, 200, 0, 1), 0);  // list 1 is full
  EXPECT_EQ(AddBuffer(u, 40, 0, 1, 200, 0, 0), 1);  // list 0 is not
}

// Code that reads a shield's amount straight from the entry must unmask it, while other codes hold
// the plain number. FirstBuffer hands back the plain size.
TEST_F(BuffersTest, TheShieldAmountIsMaskedAndOthersAreNot) {
  const int u = Put(1, 2, 2);
  ASSERT_EQ(AddBuffer(u, kCodeShield, 0, 30, 200, 90, 0), 1);
  ASSERT_EQ(AddBuffer(u, 24, 0, 30, 200, 24, 0), 1);
  EXPECT_EQ(units[u].buffers[0][0].amount, CTools::Mask(30));
  EXPECT_EQ(units[u].buffers[0][0].source, 90);
  EXPECT_EQ(units[u].buffers[0][1].amount, 30);
  // A larger shield replaces the masked one by its unmasked size.
  EXPECT_EQ(AddBuffer(u, kCodeShield, 0, 31, 200, 90, 0), 1);
  // The -1 values make sure that the 31 checked below was really written by FirstBuffer.
  int kind = -1, amount = -1;
  ASSERT_TRUE(unitAttributeBattle.FirstBuffer(u, 0, kCodeShield, &kind, &amount));
  EXPECT_EQ(amount, 31);
  EXPECT_FALSE(unitAttributeBattle.FirstBuffer(u, 1, kCodeShield, &kind, &amount));
}

// The steps build on each other: the three buffers in list 0 and the one in list 1 are shortened,
// cured and removed in turn, and the positions checked later depend on what the earlier steps
// emptied.
TEST_F(BuffersTest, TimesCuresAndRemovals) {
  const int u = Put(1, 2, 2);
  ASSERT_EQ(AddBuffer(u, 67, 0, 0, 300, 0, 0), 1);
  ASSERT_EQ(AddBuffer(u, 69, 0, 0, 300, 0, 0), 1);
  ASSERT_EQ(AddBuffer(u, 24, 0, 5, 300, 0, 0), 1);
  ASSERT_EQ(AddBuffer(u, 69, 0, 0, 150, 0, 1), 1);
  // The reported time is capped at 99 although 300 is stored. An empty entry and a list that does
  // not exist both give 0.
  EXPECT_EQ(BufferTime(u, 0, 0), 99);
  EXPECT_EQ(BufferTime(u, 0, 3), 0);
  EXPECT_EQ(BufferTime(u, 2, 0), 0);

  // The change applies to the stored 300, not to the capped 99, which leaves 50.
  AddBufferTime(u, 0, 0, -250);
  EXPECT_EQ(BufferTime(u, 0, 0), 50);
  AddBufferTime(u, 0, 0, -60);  // emptied, left in place until compaction
  EXPECT_EQ(units[u].buffers[0][0].code, -1);
  EXPECT_EQ(CTools::Mask(units[u].buffers[0][0].duration), 0);
  EXPECT_FALSE(HasBuffer(u, 67));

  // Bit 2 names code 69: 300 - 200 stays, 150 - 200 goes.
  EXPECT_FALSE(CureBuffers(u, 1 << 0, 100));
  // The cure shortens both lists and then closes the gaps. That 100 is left of 300 also shows that
  // the refused cure before it took nothing from code 69.
  EXPECT_TRUE(CureBuffers(u, 1 << 2, 200));
  EXPECT_EQ(units[u].buffers[0][0].code, 69);  // compacted to the front
  EXPECT_EQ(CTools::Mask(units[u].buffers[0][0].duration), 100);
  EXPECT_EQ(units[u].buffers[0][1].code, 24);
  EXPECT_EQ(units[u].buffers[1][0].code, -1);

  // Code 24 now stands in both lists, so the removal has to clear both for HasBuffer to turn
  // false.
  ASSERT_EQ(AddBuffer(u, 24, 0, 5, 300, 0, 1), 1);
  RemoveBufferCode(u, 24);
  EXPECT_FALSE(HasBuffer(u, 24));
  EXPECT_TRUE(HasBuffer(u, 69));
  EXPECT_TRUE(CarriesBuffer(u, 69));
}

// The shield of 30 in list 0 is used up before the 50 in list 1. Damage 60 takes 30 and then 30,
// leaving 20; its sign does not matter while shields hold. Damage 100 exceeds the 80 available,
// and the remaining 20 comes back negative.
TEST_F(BuffersTest, ShieldsAbsorbInListOrder) {
  struct Case {
    int damage, result, left0, left1;  // -1: emptied
  } cases[] = {{60, 0, -1, 20}, {-60, 0, -1, 20}, {100, -20, -1, -1}, {10, 0, 20, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    ClearUnits();
    const int u = Put(1, 2, 2);
    // Without a shield the number passes through unchanged, sign included.
    EXPECT_EQ(AbsorbDamage(u, c.damage), c.damage);  // no shield yet
    ASSERT_EQ(AddBuffer(u, kCodeShield, 0, 30, 300, 90, 0), 1);
    ASSERT_EQ(AddBuffer(u, kCodeShield, 0, 50, 300, 90, 1), 1);
    EXPECT_EQ(AbsorbDamage(u, c.damage), c.result);
    int kind, amount;
    for (int list = 0; list < 2; ++list) {
      const int want = list == 0 ? c.left0 : c.left1;
      const bool has = unitAttributeBattle.FirstBuffer(u, list, kCodeShield, &kind, &amount);
      EXPECT_EQ(has, want != -1);
      if (has) {
        EXPECT_EQ(amount, want);
      }
    }
  }
}

// Each call takes 50 from every buffer and moves a negative resistance 5 towards zero: -150
// becomes -135 after three calls, and -12 stops at 0 instead of passing it.
TEST_F(BuffersTest, AgeingTakesHalfATurnAndResistanceRecovers) {
  const int u = Put(1, 2, 2);
  // The requested 1 is stored as 101, which is why the first expected value is 51.
  ASSERT_EQ(AddBuffer(u, 24, 0, 5, 1, 0, 0), 1);
  ASSERT_EQ(AddBuffer(u, 26, 0, 5, 400, 0, 0), 1);
  units[u].resistance[70] = -12;
  units[u].resistance[71] = 7;
  units[u].resistance[72] = -150;
  // Searches by code, since compaction moves entries; 0 stands for a buffer that has gone.
  auto left = [&](int code) {
    for (const UnitBuffer& b : units[u].buffers[0])
      if (b.code == code) return CTools::Mask(b.duration);
    return 0;
  };
  const int expected[][2] = {{51, 350}, {1, 300}, {0, 250}};
  for (const auto& e : expected) {
    AgeBuffers(u);
    EXPECT_EQ(left(24), e[0]);
    EXPECT_EQ(left(26), e[1]);
  }
  EXPECT_EQ(units[u].buffers[0][0].code, 26);  // compacted after 24 went
  EXPECT_EQ(units[u].resistance[70], 0);
  EXPECT_EQ(units[u].resistance[71], 0);
  EXPECT_EQ(units[u].resistance[72], -135);
}

// Adding the buffer starts the shimmer, and ageing it away stops it. In between, the alpha swings
// between 96 and 256 in steps of 8.
TEST_F(BuffersTest, StealthShimmersWhileItLasts) {
  const int u = Put(1, 2, 2);
  EXPECT_EQ(units[u].shimmerOn, 0);
  ASSERT_EQ(AddBuffer(u, kCodeStealth, 0, 1, 101, 0, 0), 1);
  EXPECT_EQ(units[u].shimmerOn, 1);
  EXPECT_EQ(units[u].shimmerAlpha, 256);
  EXPECT_EQ(units[u].shimmerStep, -8);
  for (int i = 0; i < 20; ++i) StepShimmer(u);  // 256 - 160 = 96: turns
  EXPECT_EQ(units[u].shimmerAlpha, 96);
  EXPECT_EQ(units[u].shimmerStep, 8);
  // The twentieth step reaches exactly 256 without turning; the next one overshoots, is clipped to
  // 256 and reverses the step.
  for (int i = 0; i < 21; ++i) StepShimmer(u);  // 96 + 168 = 264 > 256: turns again
  EXPECT_EQ(units[u].shimmerAlpha, 256);
  EXPECT_EQ(units[u].shimmerStep, -8);
  // 101 falls to 51, then to 1, and the third call ends the buffer and the shimmer with it.
  AgeBuffers(u);
  EXPECT_EQ(units[u].shimmerOn, 1);
  AgeBuffers(u);  // 101 - 100: 1 left
  AgeBuffers(u);
  EXPECT_EQ(units[u].shimmerOn, 0);
}

}  // namespace
}  // namespace unit_test
