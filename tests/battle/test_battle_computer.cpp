// The battle model's computer side, its presentation requests and random draws, the deployment
// and the start of a battle.
#include <gmock/gmock.h>

#include "battle_fixture.h"

namespace battle_test {
namespace {

using ::testing::Contains;

// A behaviour that lets every enemy use skill 9 on the first unit of ours in its reach, or else
// end its action; it records whom it was asked about.
class AttackingBehaviour : public EnemyBehaviour {
 public:
  void SkillUsed(int user, int, const std::vector<SkillTargetNote>& targets) override {
    applied.push_back({user, targets.empty() ? -1 : targets[0].unit});
  }
  std::vector<std::pair<int, int>> applied;  // user, first target
  bool Decide(BattleModel& battle, int unit) override {
    asked.push_back(unit);
    if (units[unit].actionState != kStateReady) return false;
    for (int v = 0; v < kUnitSlots; ++v)
      if (UsedUnit(v) && units[v].side == kSideOurs && battle.ComputerSkill(9, units[v].cell))
        return true;
    return false;
  }
  std::vector<int> asked;
};

// A presenter that keeps every request.
class RecordingPresenter : public BattlePresenter {
 public:
  void Present(const PresentRequest& r) override { requests.push_back(r); }
  int Count(PresentKind kind) const {
    int n = 0;
    for (const PresentRequest& r : requests) n += r.kind == kind;
    return n;
  }
  std::vector<PresentRequest> requests;
};

class BattleComputerTestBase : public BattleFixture {
 protected:
  void BeginWith(EnemyBehaviour* enemy, BattlePresenter* presenter) {
    BattleHosts h = hosts();
    h.enemy = enemy;
    if (presenter) h.presenter = presenter;
    model_ = std::make_unique<BattleModel>(h);
    ASSERT_TRUE(model_->Prepare(kStage, header_, BattleModel::StageSource::kBuilt));
    for (auto [c, cell] : ours_) ASSERT_TRUE(Do("deploy " + std::to_string(c) + " " + Xy(cell)));
    ASSERT_TRUE(Do("start"));
  }
};

class BattleComputerTest : public BattleComputerTestBase {};

TEST_F(BattleComputerTest, AnEnemyUsesItsSkillAfterItsNameBannerAndEndsItsAction) {
  Field({"A....", "a....", "....."});
  MakeCharacter(0, 500);
  MakeSkill(9, kTargetHostiles, 50, 1);
  AttackingBehaviour enemy;
  RecordingPresenter presenter;
  BeginWith(&enemy, &presenter);
  ASSERT_TRUE(Do("walk 1,0"));
  ASSERT_TRUE(Do("end"));
  EXPECT_EQ(Hp(0), 450);
  EXPECT_EQ(presenter.Count(PresentKind::kSkillName), 1);
  EXPECT_EQ(units[UnitOf(200)].lastSkill, 9);
  EXPECT_EQ(units[UnitOf(200)].facing, FacingTowards(0, 1, 1, 0));  // it aimed at our unit
  // Asked twice: the skill, then at the facing step, which ends its action.
  EXPECT_EQ(enemy.asked.size(), 2u);
  EXPECT_THAT(enemy.applied, ::testing::ElementsAre(std::pair{UnitOf(200), UnitOf(0)}));
  EXPECT_EQ(achievementState.skillUsed[9], 0);  // only our side's uses count
  EXPECT_EQ(model_->Turn(), 1);
}

TEST_F(BattleComputerTest, EnemiesFallenToTheirOwnPoisonInTheEnemyPhaseGiveExperience) {
  Field({"A....", ".....", "....a"});
  MakeCharacter(200, 10, 1000, 0);
  stageCharacterAI[200].buffers[0] =
      UnitBuffer{kCodePoison, kCodePoison, CTools::Mask(500), 0, 100};
  levelTables.enemyExp[0] = 50;
  Begin();
  ASSERT_TRUE(Do("end"));
  EXPECT_EQ(FindUnit(200), -1);
  EXPECT_EQ(attributes.Exp(0), 25);  // the level half only: nobody of ours hurt it
  // The checks after its action: nobody of the enemy side is left.
  EXPECT_EQ(model_->outcome(), BattleOutcome::kWon);
}

TEST_F(BattleComputerTest, TheComputerWaitsAndTheTimedPresenterPassesTheTime) {
  Field({"A...N", ".....", "....a"});
  HeadlessPresenter timed(true);
  BeginWith(nullptr, &timed);
  const uint32_t before = plat::Ticks();
  const int64_t presented = timed.presentedMs;
  ASSERT_TRUE(Do("end"));
  // The allied and the enemy unit wait 120 ms each; the enemy banner and ours show.
  EXPECT_GE(timed.presentedMs - presented, 240);
  EXPECT_EQ(static_cast<int64_t>(plat::Ticks() - before), timed.presentedMs - presented);
}

TEST_F(BattleComputerTest, TheWeaponSoundDrawsOnceForAHandAttackOfAnElementZeroUser) {
  uint32_t states[2];
  for (int anim : {0, 2}) {
    SCOPED_TRACE(anim);
    Field({"A....", ".a...", "....b"});
    MakeSkill(1, kTargetHostiles, 1, 1).attackAnim = anim;
    GiveSkill(0, 0, 1);
    MakeCharacter(200, 5000);
    Begin();
    tools.SeedRand(99);
    ASSERT_TRUE(Do("skill 0"));
    ASSERT_TRUE(Do("target 1,1"));
    states[anim / 2] = tools.RandState();
    TearDown();
    SetUp();
  }
  EXPECT_EQ(states[0], states[1] * 214013u + 2531011u);
}

TEST_F(BattleComputerTest, TheSkillSequenceIsPresentedInOrder) {
  Field({"A....", ".a...", "....b"});
  MakeSkill(1, kTargetHostiles, 1, 1);
  GiveSkill(0, 0, 1);
  RecordingPresenter presenter;
  BeginWith(nullptr, &presenter);
  presenter.requests.clear();
  ASSERT_TRUE(Do("skill 0"));
  ASSERT_TRUE(Do("target 1,1"));
  std::vector<PresentKind> kinds;
  for (const PresentRequest& r : presenter.requests)
    if (r.kind != PresentKind::kSound) kinds.push_back(r.kind);
  EXPECT_THAT(kinds, ::testing::ElementsAre(PresentKind::kStartEffect, PresentKind::kAttack,
                                            PresentKind::kProgressEffect, PresentKind::kNumbers));
}

TEST_F(BattleComputerTest, AWalkIsPresentedCellByCell) {
  Field({"A....", ".....", "....a"});
  RecordingPresenter presenter;
  BeginWith(nullptr, &presenter);
  ASSERT_TRUE(Do("walk 3,0"));
  EXPECT_EQ(presenter.Count(PresentKind::kWalkStep), 3);
  EXPECT_EQ(presenter.requests.back().value, At(3, 0));
  EXPECT_EQ(LastWalkLength(), 4);
}

TEST_F(BattleComputerTest, TheDeploymentKeepsItsRules) {
  Field({"ABCD.", ".....", "....a"});
  header_.required = 3;
  header_.requiredCount = 1;
  header_.requiredCharacters[0] = 3;
  model_ = std::make_unique<BattleModel>(hosts());
  ASSERT_TRUE(model_->Prepare(kStage, header_, BattleModel::StageSource::kBuilt));
  EXPECT_FALSE(Do("start"));           // nobody deployed
  EXPECT_FALSE(Do("deploy 0 0,1"));    // not a deployment cell
  EXPECT_FALSE(Do("deploy 200 0,0"));  // not a party character
  EXPECT_FALSE(Do("deploy 7 0,0"));    // not stationed
  ManRecord::Set(roster[0].vigour, 149);
  EXPECT_FALSE(Do("deploy 0 0,0"));  // exhausted
  ManRecord::Set(roster[0].vigour, 150);
  ASSERT_TRUE(Do("deploy 0 0,0"));
  EXPECT_FALSE(Do("deploy 1 0,0"));  // taken
  EXPECT_FALSE(Do("deploy 0 1,0"));  // on the map already
  ASSERT_TRUE(Do("deploy 1 1,0"));
  EXPECT_FALSE(Do("start"));  // character 3 is required
  ASSERT_TRUE(Do("deploy 3 3,0"));
  ASSERT_TRUE(Do("lift " + std::to_string(UnitOf(1))));
  EXPECT_FALSE(Do("start"));  // three are required
  EXPECT_FALSE(Do("lift " + std::to_string(UnitOf(200))));
  ASSERT_TRUE(Do("deploy 2 2,0"));
  ASSERT_TRUE(Do("start"));
  EXPECT_THAT(std::vector<int>(S().party, S().party + 3), ::testing::ElementsAre(0, 2, 3));
  EXPECT_FALSE(Do("deploy 1 1,0"));  // the battle runs
}

TEST_F(BattleComputerTest, AfterTheExpansionPrologueCharacterZeroStartsWithTheBonus) {
  Field({"A....", ".....", "....a"});
  gameState.stage_cleared[kExpansionPrologue] = 1;
  Begin();
  EXPECT_TRUE(HasBuffer(UnitOf(0), 91));
  EXPECT_THAT(scenes_.calls, Contains("conditions"));
}

}  // namespace
}  // namespace battle_test

namespace battle_test {
namespace {

// A behaviour that always says it started something and never does.
class StuckBehaviour : public EnemyBehaviour {
 public:
  bool Decide(BattleModel&, int) override {
    ++calls;
    return true;
  }
  int calls = 0;
};

class BattleStuckTest : public BattleComputerTestBase {};

TEST_F(BattleStuckTest, ABehaviourThatNeverActsCannotHoldTheBattle) {
  Field({"A....", ".....", "....a"});
  StuckBehaviour enemy;
  BeginWith(&enemy, nullptr);
  ASSERT_TRUE(Do("end"));
  EXPECT_EQ(enemy.calls, 32);
  EXPECT_TRUE(Logged("keeps deciding: its action ends"));
  EXPECT_EQ(model_->Turn(), 1);
}

}  // namespace
}  // namespace battle_test

namespace battle_test {
namespace {

// Every computer unit uses skill 9 on the first hostile unit in its reach.
class HostileBehaviour : public EnemyBehaviour {
 public:
  bool Decide(BattleModel& battle, int unit) override {
    if (units[unit].actionState != kStateReady) return false;
    for (int v = 0; v < kUnitSlots; ++v)
      if (UsedUnit(v) && IsHostile(unit, v) && battle.ComputerSkill(9, units[v].cell)) return true;
    return false;
  }
};

class BattleAlliesTest : public BattleComputerTestBase {};

TEST_F(BattleAlliesTest, EnemiesThatAlliesDefeatGiveNoExperience) {
  Field({"A....", "..Na.", "....b"});
  MakeCharacter(200, 10);
  MakeCharacter(201, 5000);
  MakeSkill(9, kTargetHostiles, 100, 1);
  levelTables.enemyExp[0] = 50;
  HostileBehaviour computer;
  BeginWith(&computer, nullptr);
  ASSERT_TRUE(Do("end"));
  EXPECT_EQ(FindUnit(200), -1) << LogText();
  EXPECT_EQ(attributes.Exp(0), 0);
  EXPECT_EQ(achievementState.defeatedByFigure[0], 1);  // counted all the same
}

}  // namespace
}  // namespace battle_test
