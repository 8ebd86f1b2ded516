// The achievement statistics counters: what they count, the ranges they ignore, saturation.
#include "rules/statistics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "rules/game_state.h"

namespace {

// Calls the counting functions and reads the results back from the global achievementState,
// through its fields or through the functions that total them. The fixture zeroes that global and
// clears the latest-action values before each test, because both outlive a test and leftover
// counts would break the exact numbers expected here.
class StatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&achievementState, 0, sizeof achievementState);
    ClearLatestAction();
  }
};

TEST_F(StatisticsTest, CountersRaiseTheirEntries) {
  CountSkillUse(7);
  CountSkillUse(7);
  CountSkillLearned(511);
  CountLeap();
  CountFlaggedTurn();
  CountEnemyDefeat(3);
  CountEnemyDefeat(255);
  CountOurLoss();
  AddTurnsFought(12);
  // A negative amount is ignored, so the total stays at 12.
  AddTurnsFought(-4);
  CountMedicineUse(45);
  CountCrafted();
  CountRecruit(200);
  EXPECT_EQ(achievementState.skillUsed[7], 2);
  EXPECT_EQ(achievementState.skillLearned[511], 1);
  // One CountLeap and one CountFlaggedTurn give 2, as both raise this counter.
  EXPECT_EQ(achievementState.flaggedTurns, 2);
  EXPECT_EQ(achievementState.defeatedByFigure[3], 1);
  EXPECT_EQ(EnemiesDefeated(), 2);
  EXPECT_EQ(achievementState.ourDefeated, 1);
  EXPECT_EQ(achievementState.turnsTotal, 12);
  EXPECT_EQ(MedicinesUsed(), 1);
  EXPECT_EQ(achievementState.itemsCrafted, 1);
  EXPECT_EQ(achievementState.recruited[200], 1);
}

TEST_F(StatisticsTest, IndexesOutsideTheTablesChangeNothing) {
  const AchievementState before = achievementState;
  for (int bad : {-1, 512, INT_MAX, INT_MIN}) {
    CountSkillUse(bad);
    CountSkillLearned(bad);
    CountEnemyDefeat(bad);
    CountMedicineUse(bad);
    CountRecruit(bad);
  }
  // These tables are shorter than 512, so each also gets an index just above its own range; figure
  // 255 and medicine 45 are still counted in the test above.
  CountEnemyDefeat(256);
  CountMedicineUse(46);
  CountRecruit(256);
  EXPECT_EQ(std::memcmp(&before, &achievementState, sizeof before), 0);
}

TEST_F(StatisticsTest, CountsSaturate) {
  achievementState.turnsTotal = INT_MAX - 1;
  AddTurnsFought(5);
  EXPECT_EQ(achievementState.turnsTotal, INT_MAX);
  achievementState.defeatedByFigure[0] = INT_MAX;
  achievementState.defeatedByFigure[1] = INT_MAX;
  // The total is summed over the figures, and two full entries would overflow an int, so the sum
  // has to stop at INT_MAX.
  EXPECT_EQ(EnemiesDefeated(), INT_MAX);
}

TEST_F(StatisticsTest, LatestActionValues) {
  SetLastWalkLength(6);
  SetLastLargestDamage(1234);
  EXPECT_EQ(LastWalkLength(), 6);
  EXPECT_EQ(LastLargestDamage(), 1234);
  // A negative length is stored as 0.
  SetLastWalkLength(-3);
  EXPECT_EQ(LastWalkLength(), 0);
  ClearLatestAction();
  EXPECT_EQ(LastLargestDamage(), 0);
}

TEST_F(StatisticsTest, EarnedCount) {
  achievementState.earned[0] = 1;
  achievementState.earned[95] = 1;
  EXPECT_EQ(AchievementsEarned(), 2);
}

}  // namespace
