// The battle's boxes, gained items and the quick row's medicines, and what the stage scripts
// ask of the battle.
#include <gmock/gmock.h>

#include "battle_fixture.h"

namespace battle_test {
namespace {

using ::testing::ElementsAre;

// Box only appends a row to header_, so a test has to call it before Begin or Prepare reads the
// header.
class BattleRewardsTest : public BattleFixture {
 protected:
  // A fixed box at special position p: kind, id, count.
  void Box(int id, int p, int kind, int item, int count) {
    ScriptNumbers row;
    // count says how many entries of value are filled, so it has to match the five numbers copied
    // below.
    row.count = 5;
    const int v[5] = {id, p, kind, item, count};
    std::copy(v, v + 5, row.value);
    header_.fixedBoxes.push_back(row);
  }
};

TEST_F(BattleRewardsTest, ABoxOpensOnArrivalAndForgetsTheUndo) {
  Field({"A.*..", ".....", "....a"});
  // Special position 0 is the star at column 2 of row 0, so box 7 lies on the cell that the walk
  // to 2,0 ends on.
  Box(7, 0, 0, 3, 2);
  Begin();
  ASSERT_TRUE(Do("walk 2,0"));
  EXPECT_EQ(gameState.box_opened[7], 1);
  EXPECT_THAT(scenes_.calls, ::testing::Contains("rewards 1"));
  const std::vector<ItemReward> rewards = RewardList(S().rewards);
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0].id, 3);
  EXPECT_EQ(rewards[0].count, 2);
  // Opening the box clears the stored cell, so the walk cannot be taken back after its reward has
  // been gained.
  EXPECT_EQ(S().undoCell, -1);
  EXPECT_FALSE(Do("undo"));
}

TEST_F(BattleRewardsTest, AnOpenedBoxIsNotPlacedAgainAndABoxCellTakesNoDeployment) {
  Field({"A.*..", ".....", "....a"});
  Box(7, 0, 0, 3, 2);
  gameState.box_opened[7] = 1;
  Begin();
  EXPECT_FALSE(model_->BoxAt(At(2, 0)));
  // Taking the fixture down and setting it up again gives a second battle within one test. Field
  // and Box are then repeated, because the new battle needs its own map and header rows.
  TearDown();
  SetUp();
  Field({"A.*..", ".....", "....a"});
  // The box cell is made one of our own positions, so that the refusal below comes from the box
  // and not from a cell outside the deployment.
  stagePositions.our[1] = At(2, 0);
  Box(7, 0, 0, 3, 2);
  // Prepare is called here without Begin, so the battle stays before its start and still takes
  // deploy commands.
  model_ = std::make_unique<BattleModel>(hosts());
  ASSERT_TRUE(model_->Prepare(kStage, header_, BattleModel::StageSource::kBuilt));
  EXPECT_TRUE(model_->BoxAt(At(2, 0)));
  EXPECT_FALSE(Do("deploy 0 2,0"));
  EXPECT_TRUE(Do("deploy 0 0,0"));
}

TEST_F(BattleRewardsTest, GainedItemsAndMoneyGoToTheParty) {
  Field({"A....", ".....", "....a"});
  Begin();
  model_->GainItem({0, 3, 11});
  // Kind 6 is money: it raises the purse by 120 and adds no entry to the reward list, which is why
  // one entry is expected below.
  model_->GainItem({6, 120, 120});
  model_->GainItem({0, 3, 0});  // nothing
  const std::vector<ItemReward> rewards = RewardList(S().rewards);
  ASSERT_EQ(rewards.size(), 1u);  // one entry, however large
  EXPECT_EQ(rewards[0].count, 11);
  EXPECT_EQ(Money(), 120);
}

TEST_F(BattleRewardsTest, TheQuickRowUsesAMedicineOnce) {
  Field({"A....", ".....", "....a"});
  MakeCharacter(0, 1000);
  MedicRecord& m = medicines[4];
  m.hpHeal = 300;
  m.cooldownGroup = -1;
  m.cooldown = 200;
  // The entries are filled with kNoBuffer, so that the heal of 300 is the effect under test.
  for (BufferEntry& b : m.buffers) b = kNoBuffer;
  // Bag counts are stored masked. The entry holds two pieces of medicine 4, and BagCount reads one
  // after the use.
  gameState.items.medicine_bag[1] = BagEntry{4, CTools::Mask(2), 0};
  Begin();
  // The HP is lowered after Begin, so the start cannot alter it. 100 + 300 = 400 stays below the
  // maximum of 1000, so no cap takes part.
  ManRecord::Set(roster[0].hp, 100);
  EXPECT_FALSE(Do("medicine 0"));  // an empty entry
  ASSERT_TRUE(Do("medicine 1"));
  EXPECT_EQ(Hp(0), 400);
  EXPECT_EQ(BagCount(gameState.items.medicine_bag[1]), 1);
  EXPECT_EQ(achievementState.medicineUsed[4], 1);
  EXPECT_FALSE(Do("medicine 1"));  // cooling down
}

// ---- the scripts' calls

TEST_F(BattleRewardsTest, TheScriptsChangeUnitsThroughTheBattle) {
  Field({"A...*", ".....", "....a"});
  MakeCharacter(205, 300);
  Begin();
  // The enemy position 1 is not given: nobody comes on; then at position 0's neighbourhood.
  model_->BringOn(205, 1);
  EXPECT_EQ(FindUnit(205), -1);
  model_->BringOn(205, 0);
  ASSERT_NE(FindUnit(205), -1);
  EXPECT_EQ(Hp(205), 300);
  // Warp takes a special position, here the star at column 4 of row 0, while BringOn above takes
  // an enemy position.
  model_->Warp(205, 0);
  EXPECT_EQ(units[FindUnit(205)].cell, At(4, 0));
  model_->Warp(0, 0);  // taken: the nearest fitting cell
  EXPECT_EQ(ChebyshevDistance(units[FindUnit(0)].cell, At(4, 0)), 1);
  model_->TakeOff(205);
  EXPECT_EQ(FindUnit(205), -1);
  EXPECT_EQ(UnitAt(At(4, 0)), -1);
}

TEST_F(BattleRewardsTest, TakingOffTheCurrentUnitLetsTheChecksChooseTheNext) {
  Field({"AB...", ".....", "....a"});
  // The hook has to be set before Begin. It removes B while the battle is in the middle of
  // choosing who acts next.
  script_.conditions = [](BattleControl& b) { b.TakeOff(1); };
  Begin();
  ASSERT_TRUE(Do("end"));
  // The checks after A's action took B off: the phase passes on.
  EXPECT_EQ(FindUnit(1), -1);
  EXPECT_EQ(model_->Turn(), 1);
  EXPECT_EQ(S().current, UnitOf(0));
}

TEST_F(BattleRewardsTest, TheJoinedListHoldsSix) {
  Field({"A....", ".....", "....a"});
  Begin();
  // Characters 10 to 15 fill the six places. The refused 16 must leave no trace, which the InParty
  // check on it confirms.
  for (int c = 10; c < 16; ++c) EXPECT_TRUE(model_->RecordJoin(c));
  EXPECT_FALSE(model_->RecordJoin(16));
  EXPECT_TRUE(model_->InParty(12));
  EXPECT_TRUE(model_->InParty(0));  // stationed
  EXPECT_FALSE(model_->InParty(16));
}

TEST_F(BattleRewardsTest, TransformKeepsTheTotalsOrTakesTheNewBuffers) {
  Field({"A....", ".....", "....a"});
  MakeCharacter(200, 800);
  MakeCharacter(210, 5000);
  stageCharacterAI[210].buffers[0] = UnitBuffer{kCodeSeal, kCodeSeal, CTools::Mask(300), 0, 0};
  Begin();
  // 600 is neither character's maximum (800 and 5000), so finding it on 210 shows that the current
  // HP was carried over.
  ManRecord::Set(roster[200].hp, 600);
  model_->Transform(200, 210, 0);
  ASSERT_NE(FindUnit(210), -1);
  EXPECT_EQ(FindUnit(200), -1);
  EXPECT_EQ(Hp(210), 600);
  EXPECT_FALSE(HasBuffer(FindUnit(210), kCodeSeal));
  model_->Transform(210, 200, 1);
  EXPECT_EQ(Hp(200), 600);  // its own values
  // Mode 2 puts on the buffers that the stage sets for 210, which mode 0 left out above.
  model_->Transform(200, 210, 2);
  EXPECT_TRUE(HasBuffer(FindUnit(210), kCodeSeal));
}

}  // namespace
}  // namespace battle_test

namespace battle_test {
namespace {

class BattlePrepareTest : public BattleFixture {};

TEST_F(BattlePrepareTest, AStageWhoseGridIsMissingIsNotFought) {
  for (const char* grid : {"", "nothing"}) {
    header_.gridName = grid;
    model_ = std::make_unique<BattleModel>(hosts());
    EXPECT_FALSE(model_->Prepare(kStage, header_)) << grid;
    EXPECT_TRUE(Logged("cannot be read; the stage is not fought")) << grid;
    // A failed Prepare must leave a model that refuses to start, not one that is half set up.
    EXPECT_FALSE(Do("start"));
  }
}

}  // namespace
}  // namespace battle_test
