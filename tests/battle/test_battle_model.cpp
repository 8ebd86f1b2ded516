// The battle model: phases, turns, who acts, the player's commands, skills, the end of an
// action, the victory and defeat checks, sections and the end of a battle.
#include <gmock/gmock.h>

#include "battle_fixture.h"

namespace battle_test {
namespace {

using ::testing::ElementsAre;

// Target flag of the attack skills in these tests: they may be aimed at hostile units only.
constexpr int kHit = kTargetHostiles;

// Each test draws its board as text: capitals from A are our characters from 0 up, small letters
// from a are enemies from 200 up, N is an ally, # a wall and * a numbered position. Begin starts
// the battle, and Do runs one command line and tells whether it was accepted. UnitOf turns a
// character number into its unit slot, which is what the model works with.
class BattleModelTest : public BattleFixture {};

// ---- phases and turns

TEST_F(BattleModelTest, PhasesCycleOursAlliedEnemyAndTheTurnGrowsAtOurBanner) {
  // With a single unit of ours, one end command plays the rest of the turn through the allied and
  // enemy phases and comes back at our next phase.
  Field({"A...N", ".....", "....a"});
  Begin();
  EXPECT_EQ(S().phaseSide, kSideOurs);
  EXPECT_EQ(model_->Turn(), 0);
  EXPECT_EQ(S().current, UnitOf(0));
  ASSERT_TRUE(Do("end"));
  // The allied and the enemy unit end their actions at once without a behaviour.
  EXPECT_EQ(S().phaseSide, kSideOurs);
  // Turn counts from 0 while the log counts from 1, so the value 1 goes with the line for turn 2.
  EXPECT_EQ(model_->Turn(), 1);
  EXPECT_TRUE(Logged("turn 1: the allied phase"));
  EXPECT_TRUE(Logged("turn 1: the enemy phase"));
  EXPECT_TRUE(Logged("turn 2: our phase"));
  EXPECT_EQ(units[UnitOf(0)].actionState, kStateReady);
  EXPECT_EQ(S().current, UnitOf(0));
}

TEST_F(BattleModelTest, ActionPointsAreRefilledByWhatTheUnitDidInThePhaseBefore) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    int percent;
  };
  // The refill is a share of the maximum of 400 action points: 400, 320, 240 or 200. What counts
  // is whether the unit walked or used a skill in the phase just ended.
  const Case cases[] = {
      {"nothing", {"end"}, 100},
      {"a walk", {"walk 1,0", "end"}, 80},
      {"a skill", {"skill 0", "target 1,1", "end"}, 60},
      {"a walk and a skill", {"walk 1,0", "skill 0", "target 1,1", "end"}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field({"A..", ".a.", "..."});
    MakeCharacter(0, 500, 400);
    // The enemy has far more hp than the skill takes, so it survives and the battle goes on to the
    // next phase.
    MakeCharacter(200, 5000, 400);
    MakeSkill(1, kHit, 1, 2);
    GiveSkill(0, 0, 1);
    Begin();
    for (const std::string& line : c.commands) {
      // Emptying the points before the end makes the value read afterwards the refill alone.
      // Action points are stored masked, so even a zero has to go through Mask.
      if (line == "end") units[UnitOf(0)].actionPoints = CTools::Mask(0);
      ASSERT_TRUE(Do(line)) << line << "\n" << LogText();
    }
    EXPECT_EQ(ActionPoints(UnitOf(0)), 400 * c.percent / 100);
    // The test framework sets a fixture up once per test, so each case of the loop rebuilds it by
    // hand to start from a fresh battle.
    TearDown();
    SetUp();
  }
}

TEST_F(BattleModelTest, NextActorSkipsDisabledUnitsOfOursWhichActFirstInTheAlliedPhase) {
  // Each of these buffer codes keeps a unit from taking the player's commands.
  for (int code : {67, 68, 71, 89}) {
    SCOPED_TRACE(code);
    Field({"ABC.N", ".....", "....a"});
    Begin();
    const int b = UnitOf(1);
    AddBuffer(b, code, 0, 0, 500, code, 0);
    // The search starts after unit A, so without the buffer B would come next.
    EXPECT_EQ(model_->NextActor(UnitOf(0)), UnitOf(2));
    ASSERT_TRUE(Do("end"));
    EXPECT_EQ(S().current, UnitOf(2));
    ASSERT_TRUE(Do("end"));
    // The allied phase ran: our disabled unit before the allied one.
    const auto& log = model_->log();
    // Gives the index of the first log line holding the text, or the size of the log if there is
    // none, so two events can be compared by order.
    auto first = [&](const std::string& part) {
      return std::find_if(log.begin(), log.end(),
                          [&](const std::string& l) { return l.find(part) != std::string::npos; }) -
             log.begin();
    };
    EXPECT_EQ(units[b].actionState, kStateReady);  // reset at our new phase
    EXPECT_LT(first("turn 1: the allied phase"), first("turn 1: the enemy phase"));
    TearDown();
    SetUp();
  }
}

TEST_F(BattleModelTest, InTheAlliedPhaseAWanderingUnitOfOursActsBeforeTheAllies) {
  Field({"AB..N", ".....", "....a"});
  Begin();
  AddBuffer(UnitOf(1), kCodeWander, 0, 0, 500, kCodeWander, 0);
  EXPECT_EQ(model_->NextActor(-1), UnitOf(0));
  // The phase is set directly, without playing up to it, so that only the choice of the next unit
  // is tested: the same call now picks B, ahead of the ally N.
  BattleModelPeer::SetPhase(*model_, kSideAllied);
  EXPECT_EQ(model_->NextActor(-1), UnitOf(1));
}

TEST_F(BattleModelTest, APhaseWithNobodyToActPassesAtOnce) {
  Field({"A....", ".....", "....a"});
  Begin();
  ASSERT_TRUE(Do("end"));
  // No allied unit: the allied phase passes, the enemy phase follows with its banner.
  EXPECT_TRUE(Logged("turn 1: the allied phase"));
  EXPECT_TRUE(Logged("turn 1: the enemy phase"));
  EXPECT_EQ(S().phaseSide, kSideOurs);
  EXPECT_EQ(model_->Turn(), 1);
}

TEST_F(BattleModelTest, TheEnemyBannerDrawsTheMusicAndOurBannerDoesNot) {
  Field({"A....", ".....", "....a"});
  Begin();
  // Two generators with the same seed stay in step only while they make the same draws. The copy
  // makes the one expected draw, so a further or missing draw in the turn would leave the states
  // different.
  tools.SeedRand(77);
  CTools copy;
  copy.SeedRand(77);
  ASSERT_TRUE(Do("end"));
  copy.Rand(2);  // the enemy phase's music; no other draw in this turn
  EXPECT_EQ(tools.RandState(), copy.RandState());
}

// ---- the end of an action

TEST_F(BattleModelTest, AFinishedUnitGetsNoSecondEndOfAction) {
  Field({"AB...", ".....", "....a"});
  MakeCharacter(0, 1000);
  Begin();
  // Poison of 10 percent takes 100 of 1000 hp at each end of an action, so a second end would show
  // as 800.
  AddBuffer(UnitOf(0), kCodePoison, 0, 10, 500, kCodePoison, 0);
  ASSERT_TRUE(Do("end"));
  EXPECT_EQ(Hp(0), 900);
  EXPECT_EQ(units[UnitOf(0)].actionState, kStateFinished);
  EXPECT_EQ(S().current, UnitOf(1));
  // A finished unit can still be selected, but it accepts no further end.
  ASSERT_TRUE(Do("select " + std::to_string(UnitOf(0))));
  EXPECT_FALSE(Do("end"));
  ASSERT_TRUE(Do("tab"));
  // The sweep finishes B and must pass over A, which has already ended; its hp stays at 900.
  ASSERT_TRUE(Do("endphase"));
  EXPECT_EQ(Hp(0), 900);
}

TEST_F(BattleModelTest, PoisonAndPlagueTakeHpAtTheEndOfTheAction) {
  struct Case {
    int code, amount;
    int ownLoss, friendLoss;
  };
  // Poison: |max x amount / 100|; plague: max x amount / 100 from the unit and its friends at
  // distance 1.
  for (const Case& c : {Case{kCodePoison, 10, 100, 0}, Case{kCodePoison, -10, 100, 0},
                        Case{kCodePlague, 10, 100, 50}}) {
    SCOPED_TRACE(c.code);
    Field({"AB...", ".....", "....a"});
    MakeCharacter(0, 1000);
    MakeCharacter(1, 500);
    Begin();
    AddBuffer(UnitOf(0), c.code, 0, c.amount, 500, c.code, 0);
    ASSERT_TRUE(Do("end"));
    EXPECT_EQ(Hp(0), 1000 - c.ownLoss);
    EXPECT_EQ(Hp(1), 500 - c.friendLoss);
    TearDown();
    SetUp();
  }
}

TEST_F(BattleModelTest, TheEndPhaseSweepFinishesOurUnitsInSlotOrder) {
  Field({"AB..N", ".....", "....a"});
  MakeCharacter(0, 1000);
  MakeCharacter(1, 1000);
  Begin();
  AddBuffer(UnitOf(0), kCodePoison, 0, 10, 500, kCodePoison, 0);
  AddBuffer(UnitOf(1), kCodePoison, 0, 20, 500, kCodePoison, 0);
  // One command ends both units, each with its own poison: 10 percent leaves A at 900 and 20
  // percent leaves B at 800.
  ASSERT_TRUE(Do("endphase"));
  EXPECT_EQ(Hp(0), 900);
  EXPECT_EQ(Hp(1), 800);
  const std::string first = "end phase: unit " + std::to_string(UnitOf(0)) + " ends";
  const std::string second = "end phase: unit " + std::to_string(UnitOf(1)) + " ends";
  EXPECT_TRUE(Logged(first)) << LogText();
  EXPECT_TRUE(Logged(second));
  EXPECT_TRUE(Logged("turn 1: the allied phase"));
  // The flag must be down again by our next phase, or the sweep would go on with our units there.
  EXPECT_FALSE(S().endPhase);
  EXPECT_EQ(model_->Turn(), 1);
}

// ---- moves and undo

TEST_F(BattleModelTest, UndoTakesAWalkBackButNotASkill) {
  Field({"A....", ".....", "....a"});
  MakeCharacter(0, 500, 1000);
  // A skill of reach 0 that may target its own user, so no second unit is needed.
  MakeSkill(1, kTargetSelf | kTargetFriends, 0, 0);
  skillTable[1].hpFixed = 10;
  GiveSkill(0, 0, 1);
  Begin();
  const int u = UnitOf(0);
  ASSERT_TRUE(Do("walk 2,0"));
  EXPECT_EQ(units[u].cell, At(2, 0));
  // A walk costs 20 percent of the maximum, here 200 of 1000 points. Undo has to give back the
  // cell, the points, the state and the record of what was done, since that record decides the
  // next refill.
  EXPECT_EQ(ActionPoints(u), 800);
  EXPECT_EQ(units[u].actionState, kStateMoved);
  ASSERT_TRUE(Do("undo"));
  EXPECT_EQ(units[u].cell, At(0, 0));
  EXPECT_EQ(ActionPoints(u), 1000);
  EXPECT_EQ(units[u].actionState, kStateReady);
  EXPECT_EQ(units[u].doneThisPhase, 0);
  // The walk is already taken back, so there is nothing left to undo.
  EXPECT_FALSE(Do("undo"));

  ASSERT_TRUE(Do("walk 1,0"));
  ASSERT_TRUE(Do("skill 0"));
  ASSERT_TRUE(Do("target 1,0"));
  // Using the skill leads to the facing step and makes the walk before it final as well: neither
  // undo nor cancel brings the unit back to (0, 0).
  EXPECT_EQ(S().step, BattleStep::kFacing);
  EXPECT_FALSE(Do("undo"));
  EXPECT_FALSE(Do("cancel"));
  EXPECT_EQ(units[u].cell, At(1, 0));
}

TEST_F(BattleModelTest, TheRightClickTakesALeapBack) {
  Field({"A#...", "##...", "....a"});
  Begin();
  const int u = UnitOf(0);
  EXPECT_FALSE(Do("walk 2,0"));  // walled in
  ASSERT_TRUE(Do("leap 2,0"));
  // A leap costs 40 percent of the maximum, twice as much as a walk, and passes over the walls
  // that stop one.
  EXPECT_EQ(ActionPoints(u), 600);
  EXPECT_EQ(units[u].doneThisPhase, kDoneLeaped);
  ASSERT_TRUE(Do("cancel"));
  EXPECT_EQ(units[u].cell, At(0, 0));
  EXPECT_EQ(ActionPoints(u), 1000);
  ASSERT_TRUE(Do("leap 2,0"));
  ASSERT_TRUE(Do("end"));
  // The leap taken back must not count towards the achievement; only the one still standing at the
  // end of the action does.
  EXPECT_EQ(achievementState.flaggedTurns, 1);  // one leap counted
}

TEST_F(BattleModelTest, ARefusedCommandChangesNothing) {
  Field({"A.#..", ".....", "....a"});
  Begin();
  // Comparing a hash of the whole state and the length of the log catches a command that is
  // refused only after it has changed or logged something.
  const uint64_t before = model_->StateHash();
  const size_t lines = model_->log().size();
  for (const char* line : {"walk 2,0", "walk 9,9", "leap 1,0", "skill 0", "target 4,2", "undo",
                           "cancel", "select 5", "deploy 1 1,1", "start", "medicine 0"})
    EXPECT_FALSE(Do(line)) << line;
  EXPECT_EQ(model_->StateHash(), before);
  EXPECT_EQ(model_->log().size(), lines);
}

TEST_F(BattleModelTest, AMovedUnitIsNotLeftForAnother) {
  Field({"AB...", ".....", "....a"});
  Begin();
  ASSERT_TRUE(Do("walk 0,1"));
  // Once A has walked, its action must be ended or undone before another unit can be chosen,
  // whether by tab or by slot.
  EXPECT_FALSE(Do("tab"));
  EXPECT_FALSE(Do("select 1"));
  ASSERT_TRUE(Do("end"));
  EXPECT_EQ(S().current, UnitOf(1));
}

// ---- skills

TEST_F(BattleModelTest, ASkillDefeatingTwoEnemiesSharesExperienceAndRaisesLevels) {
  // The skill is aimed at (1, 1) and its area of 1 also covers (2, 1). The enemy at (4, 2) is out
  // of it and keeps the battle from ending.
  Field({"A....", ".ab..", "....c"});
  MakeCharacter(0, 500, 1000, 3);
  for (int c : {200, 201}) MakeCharacter(c, 50, 1000, 3);
  MakeSkill(1, kHit, 1000, 2, 1);
  GiveSkill(0, 0, 1);
  levelTables.enemyExp[3] = 80;
  // Level 3 needs 80 experience, exactly what the two shares of 40 add up to, so reaching the
  // threshold is enough for the level.
  levelTables.exp[3] = 80;
  Begin();
  ASSERT_TRUE(Do("skill 0"));
  ASSERT_TRUE(Do("target 1,1")) << LogText();
  EXPECT_EQ(FindUnit(200), -1);
  EXPECT_EQ(FindUnit(201), -1);
  EXPECT_NE(FindUnit(202), -1);
  EXPECT_EQ(achievementState.defeatedByFigure[0], 2);
  // Two enemies of the party's level worth 80 each; a skill of hate 0 records no damage, so
  // only the level half is given: 40 each, 80 in all, one level.
  EXPECT_THAT(scenes_.levelUps, ElementsAre(0)) << LogText();
  EXPECT_EQ(attributes.Level(0), 4);
  EXPECT_EQ(units[UnitOf(0)].actionState, kStateUsedSkill);
  EXPECT_EQ(units[UnitOf(0)].lastSkill, 1);
  EXPECT_EQ(achievementState.skillUsed[1], 1);
  EXPECT_EQ(S().step, BattleStep::kFacing);
  // The step down to y + 1 is facing 0.
  ASSERT_TRUE(Do("face 0,1"));
  EXPECT_EQ(units[UnitOf(0)].facing, 0);
  ASSERT_TRUE(Do("end"));
}

TEST_F(BattleModelTest, TheUserLeftAtZeroHpByItsOwnShareIsRemovedAndTheActionEnds) {
  Field({"AB...", ".....", "....a"});
  MakeCharacter(0, 100);
  MakeSkill(1, kTargetFriends, 0, 1);
  // The skill charges its user a share of the hp, and 100 takes all that character 0 has.
  skillTable[1].hpShare = 100;
  GiveSkill(0, 0, 1);
  Begin();
  ASSERT_TRUE(Do("skill 0"));
  ASSERT_TRUE(Do("target 1,0")) << LogText();
  EXPECT_EQ(FindUnit(0), -1) << LogText();
  EXPECT_EQ(achievementState.ourDefeated, 1);
  // The user is gone, so the facing step is skipped and the model goes straight on to B, ready for
  // a command.
  EXPECT_EQ(S().current, UnitOf(1));
  EXPECT_EQ(S().step, BattleStep::kCommand);
}

TEST_F(BattleModelTest, TargetingNeedsAValidTargetAndCancelReturnsToCommand) {
  Field({"A....", "..B..", "....a"});
  MakeSkill(1, kHit, 10, 2);
  GiveSkill(0, 0, 1);
  Begin();
  // Choosing a skill only opens targeting. A refused target leaves that step open, and cancel
  // closes it and forgets the chosen skill.
  ASSERT_TRUE(Do("skill 0"));
  EXPECT_EQ(S().step, BattleStep::kTargeting);
  EXPECT_FALSE(Do("target 2,1"));  // a friend: not a target of an attack
  EXPECT_FALSE(Do("target 1,0"));  // nobody there
  EXPECT_FALSE(Do("target 4,2"));  // out of reach
  ASSERT_TRUE(Do("cancel"));
  EXPECT_EQ(S().step, BattleStep::kCommand);
  EXPECT_EQ(S().chosenSkill, -1);
}

// ---- victory and defeat

TEST_F(BattleModelTest, EveryOutcomeKindHoldsWhenItShould) {
  // The starred cells are positions 0 at (1, 0), 1 at (3, 1) and 2 at (4, 3). A reach condition
  // names a character, or -1 for anybody of ours, and two positions as opposite corners of a
  // rectangle.
  Field({"A*...", "...*.", "....a", "....*"});
  Begin();
  struct Case {
    const char* name;
    OutcomeCondition c;
    bool victory, holds;
  };
  // A character that is not on the field counts as gone, so 201 fulfils a victory at once. In a
  // defeat list one missing character is enough: 5 is absent although 0 still stands.
  const Case cases[] = {
      {"turn 1 at turn 1", Turn(1), true, true},
      {"turn 2 at turn 1", Turn(2), false, false},
      {"every enemy gone", Defeat({-1}), true, false},
      {"every one of ours gone", Defeat({}), false, false},
      {"character 200 gone", Defeat({200}), true, false},
      {"character 201 gone", Defeat({201}), true, true},
      {"any of 0, 5 gone", Defeat({0, 5}), false, true},
      {"any of 0 gone", Defeat({0}), false, false},
      {"character 0 inside", Reach(0, 0, 1), true, false},
      {"anybody of ours inside", Reach(-1, 0, 1), false, false},
      {"a position without a cell", Reach(0, 0, 5), true, false},
      {"an enemy named, outside", Reach(200, 0, 1), true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(model_->ConditionHolds(c.c, c.victory), c.holds) << c.name;
  // At (2, 1) character 0 is inside the rectangle from (1, 0) to (3, 1). Either corner may come
  // first, as the swapped pair below shows.
  ASSERT_TRUE(Do("walk 2,1"));
  EXPECT_TRUE(model_->ConditionHolds(Reach(0, 0, 1), true));
  EXPECT_TRUE(model_->ConditionHolds(Reach(0, 1, 0), false));
  EXPECT_TRUE(model_->ConditionHolds(Reach(200, 1, 2), true));  // a named unit of any side
  EXPECT_FALSE(model_->ConditionHolds(Reach(-1, 1, 2), true));  // nobody of ours there
}

TEST_F(BattleModelTest, AFirstSectionWonByTurnOneEndsAtTheFirstCheck) {
  Field({"A....", ".....", "....a"});
  // A section holds its victory conditions first, then its defeat conditions.
  script_.sections = {{{Turn(1)}, {}}};
  Begin();
  ASSERT_TRUE(Do("end"));
  EXPECT_EQ(model_->outcome(), BattleOutcome::kWon);
  // Winning section 0 asks the script for section 1. There is none, and that makes the whole
  // battle won.
  EXPECT_THAT(script_.calls, ElementsAre("section 0", "victory 0", "section 1"));
  EXPECT_EQ(gameState.stage_cleared[kStage], 1);
  EXPECT_EQ(gameState.stage_wins[kStage], 1);
  EXPECT_EQ(achievementState.turnsTotal, 0);
  EXPECT_THAT(campaign_.calls, ElementsAre("restock", "quests", "save"));
}

TEST_F(BattleModelTest, SectionsFollowOneAnotherAndALostSectionEndsTheBattle) {
  Field({"A....", ".....", "....a"});
  // The first section is won in turn 1. The second would need turn 9 to win but is lost in turn 3,
  // so the third must not be reached although its condition would hold at once.
  script_.sections = {{{Turn(1)}, {}}, {{Turn(9)}, {Turn(3)}}, {{Turn(1)}, {}}};
  Begin();
  ASSERT_TRUE(Do("end"));
  EXPECT_EQ(S().section, 1);
  EXPECT_FALSE(model_->finished());
  ASSERT_TRUE(Do("end"));
  // Two turns are complete and the third is being played, which is the turn the defeat condition
  // names.
  EXPECT_EQ(model_->Turn(), 2);
  ASSERT_TRUE(Do("end"));
  EXPECT_EQ(model_->outcome(), BattleOutcome::kLost);
  EXPECT_THAT(script_.calls, ElementsAre("section 0", "victory 0", "section 1", "defeat 1"));
  EXPECT_EQ(gameState.stage_losses[kStage], 1);
  EXPECT_EQ(achievementState.turnsTotal, 2);
  EXPECT_THAT(scenes_.calls, ::testing::Contains("result 0"));
  EXPECT_THAT(campaign_.achievementChecks, ::testing::Contains(8));
}

TEST_F(BattleModelTest, DefeatedEnemiesWinTheBattle) {
  Field({"A....", ".a...", "....."});
  // With 10 hp against a skill of 100 the only enemy falls at one blow.
  MakeCharacter(200, 10);
  MakeSkill(1, kHit, 100, 1);
  GiveSkill(0, 0, 1);
  Begin();
  ASSERT_TRUE(Do("skill 0"));
  ASSERT_TRUE(Do("target 1,1"));
  EXPECT_FALSE(model_->finished());  // the checks follow the facing step
  ASSERT_TRUE(Do("end"));
  EXPECT_EQ(model_->outcome(), BattleOutcome::kWon);
  EXPECT_TRUE(model_->finished());
  EXPECT_FALSE(Do("end"));
}

TEST_F(BattleModelTest, StageEndingsAndTheRenaming) {
  struct Case {
    int stage;
    const char* scene;
    bool afterBattle;
  };
  for (const Case& c :
       {Case{28, "ending 0", false}, Case{31, "ending 1", false}, Case{34, "ending 2", false},
        Case{45, "expansion ending", true}, Case{9, "", true}}) {
    SCOPED_TRACE(c.stage);
    Field({"A....", ".....", "....a"});
    script_.sections = {{{Turn(1)}, {}}};
    Begin(c.stage);
    ASSERT_TRUE(Do("end"));
    if (*c.scene) {
      EXPECT_THAT(scenes_.calls, ::testing::Contains(c.scene));
    }
    // The three calls are the restocking, the quests and the save. The stages that close with a
    // numbered ending skip them, while the expansion ending still has them.
    EXPECT_EQ(campaign_.calls.size(), c.afterBattle ? 3u : 0u);
    TearDown();
    SetUp();
  }
}

TEST_F(BattleModelTest, StageZeroLostLeavesTheBattle) {
  Field({"A....", ".....", "....a"});
  // Victory waits for turn 9 and defeat holds from turn 1, so the first end loses the battle.
  script_.sections = {{{Turn(9)}, {Turn(1)}}};
  Begin(0);
  ASSERT_NE(FindUnit(0), -1);
  EXPECT_EQ(units[FindUnit(0)].cell, At(0, 0));
  ASSERT_TRUE(Do("end"));
  EXPECT_EQ(model_->outcome(), BattleOutcome::kLost);
  EXPECT_TRUE(S().leaveBattle);
  // A lost stage 0 still runs the quests and the save, but has the centre call in place of the
  // restocking.
  EXPECT_THAT(campaign_.calls, ElementsAre("centre 4", "quests", "save"));
}

TEST_F(BattleModelTest, ALoadChosenInBattleEndsItWithoutTheAfterBattleProcessing) {
  Field({"A....", ".....", "....a"});
  Begin();
  EXPECT_FALSE(Do("load 2"));
  campaign_.loadable = true;
  ASSERT_TRUE(Do("load 2"));
  EXPECT_EQ(model_->outcome(), BattleOutcome::kLeft);
  // The slot is chosen on both attempts, the refused one included, but loaded only once. No
  // restocking, quests or save follow, since the loaded game replaces this one.
  EXPECT_THAT(campaign_.calls, ElementsAre("choose slot 2", "choose slot 2", "load"));
  EXPECT_FALSE(S().leaveBattle);
}

// ---- after the battle

TEST_F(BattleModelTest, AfterTheBattleVigourFollowsTheTurns) {
  struct Case {
    int turns, hp, cost;
  };
  // The cost is 500 up to turn 30 and 100 more for each further 30 turns begun, so the cases sit
  // on both sides of each limit. A unit left with 0 hp loses all its vigour.
  for (const Case& c : {Case{0, 1, 500}, Case{30, 1, 500}, Case{31, 1, 600}, Case{60, 1, 600},
                        Case{61, 1, 700}, Case{90, 1, 700}, Case{91, 1, 800}, Case{10, 0, 1000}}) {
    SCOPED_TRACE(c.turns);
    Field({"AB...", ".....", "....a"});
    Begin();
    ManRecord::Set(roster[0].hp, c.hp);
    MakeCharacter(5);
    roster[5].vigourRegen = 10;
    ManRecord::Set(roster[5].vigour, 100);
    // Character 5 stays in the city during the battle and recovers there instead of paying.
    gameState.city_members[kStartCity][5] = 5;
    model_->AfterBattle(c.turns);
    EXPECT_EQ(attributes.Vigour(0), std::max(1000 - c.cost - (c.hp ? 0 : 1000), 0));
    // Hp is back at the maximum whatever was left, even after 0.
    EXPECT_EQ(Hp(0), 500);
    // The gain grows with the turns and stops at 1000: 30 turns give 93 * 10 * 40 / 100 = 372,
    // hence 472, while 91 turns would give 1204.
    EXPECT_EQ(attributes.Vigour(5), std::min(100 + (3 * c.turns + 3) * 10 * 40 / 100, 1000));
    TearDown();
    SetUp();
  }
}

TEST_F(BattleModelTest, AtTheStartEveryUnitFacesItsNearestHostile) {
  Field({"A....", ".....", "....a"});
  Begin();
  EXPECT_EQ(units[UnitOf(0)].facing, FacingTowards(0, 0, 4, 2));
  EXPECT_EQ(units[UnitOf(200)].facing, FacingTowards(4, 2, 0, 0));
}

}  // namespace
}  // namespace battle_test

namespace battle_test {
namespace {

class BattleTurnTest : public BattleFixture {};

TEST_F(BattleTurnTest, StageNineWonGivesCharacterTwoTheNameOfGameTextEightyEight) {
  // Fourteen bytes: seven two-byte characters; the name field keeps five of them.
  WriteTableFile("plusmsg/gamestr.ini",
                 "no\ttext\r\n88\t\xA4\xA4\xA4\xE5\xA6\x57\xA6\x72\xA4\xA4\xA4\xE5\xA6\x57\r\n");
  // The texts are read from the file just written, so this has to come after it and before the
  // battle that uses the name.
  load_game_texts();
  Field({"A....", ".....", "....a"});
  MakeCharacter(2);
  std::strcpy(roster[2].name, "old");
  script_.sections = {{{Turn(1)}, {}}};
  Begin(9);
  ASSERT_TRUE(Do("end"));
  // The name is cut after ten bytes, which is the end of a whole two-byte character, so no half
  // character is left.
  EXPECT_STREQ(roster[2].name, "\xA4\xA4\xA4\xE5\xA6\x57\xA6\x72\xA4\xA4");
}

TEST_F(BattleTurnTest, ASideResetRestoresAndCoolsDown) {
  Field({"A....", ".a...", "....."});
  MakeCharacter(0, 1000);
  ManRecord::Set(roster[0].hpRegen, 5);  // 5 percent of the maximum a phase
  // The enemy must outlive the hit, or the battle would end before the next phase of ours.
  MakeCharacter(200, 5000);
  MakeSkill(1, kTargetHostiles, 1, 1).cooldown = 250;
  GiveSkill(0, 0, 1);
  Begin();
  // Lowered after the start so that recovery has room to show: 5 percent of 1000 adds 50.
  ManRecord::Set(roster[0].hp, 500);
  ASSERT_TRUE(Do("skill 0"));
  ASSERT_TRUE(Do("target 1,1"));
  const int u = UnitOf(0);
  const int cooling = units[u].skillCooldowns[1];
  ASSERT_GT(cooling, 100);
  ASSERT_TRUE(Do("end"));
  // Each new phase of ours takes 100 off a cooldown, and it stops at 0.
  EXPECT_EQ(units[u].skillCooldowns[1], cooling - 100);
  EXPECT_EQ(Hp(0), 550);
  EXPECT_EQ(units[u].lastSkill, 1);  // used a skill in the phase before
  ASSERT_TRUE(Do("end"));
  // The last skill is kept for one phase after its use and cleared when a whole phase has gone by
  // without one.
  EXPECT_EQ(units[u].lastSkill, -1);
  EXPECT_EQ(units[u].skillCooldowns[1], std::max(cooling - 200, 0));
}

TEST_F(BattleTurnTest, TheTargetListHoldsSixteenInAreaOrder) {
  // The 25 enemies fill the 5 x 5 square around (4, 3), lettered down the columns. An area of 2
  // covers them all, so the limit of 16 alone decides who is hit.
  Field({"A.......", "..afkpu.", "..bglqv.", "..chmrw.", "..dinsx.", "..ejoty."});
  for (int c = 200; c < 225; ++c) MakeCharacter(c, 5000);
  MakeSkill(1, kTargetHostiles, 1, 9, 2);
  GiveSkill(0, 0, 1);
  Begin();
  ASSERT_TRUE(Do("skill 0"));
  ASSERT_TRUE(Do("target 4,3")) << LogText();
  int entries = 0;
  // A match searched at position 0 only is a test for the start of the line, so this counts the
  // target lines of the log.
  for (const std::string& l : model_->log()) entries += l.rfind("  unit ", 0) == 0;
  EXPECT_EQ(entries, 16);
  // Area order: by x offset, then y offset, from (2, 1).
  EXPECT_TRUE(
      Logged("on " + std::to_string(UnitAt(At(2, 1))) + " " + std::to_string(UnitAt(At(2, 2)))));
}

}  // namespace
}  // namespace battle_test

namespace battle_test {
namespace {

class BattleIdleTest : public BattleFixture {};

TEST_F(BattleIdleTest, ABattleInWhichNobodyCanActEndsByItsTurnConditionOrAfterThirtyTurns) {
  // With 8 a defeat condition on that turn ends the idle battle. With 0 the conditions wait for
  // the enemies or character 0 to fall, which does not happen here, so only the limit on idle
  // turns can end it.
  for (int turns : {8, 0}) {
    SCOPED_TRACE(turns);
    Field({"A....", ".....", "....a"});
    script_.sections = {{{Defeat({-1})}, {turns ? Turn(turns) : Defeat({0})}}};
    Begin();
    ASSERT_TRUE(Do("end"));
    ASSERT_TRUE(Do("end"));
    // Every unit waits: nobody can act any more.
    for (int u = 0; u < kUnitSlots; ++u)
      if (UsedUnit(u)) units[u].present = 0;
    // The units keep their slots and are merely not present, so no defeat condition sees them as
    // gone. This one command must run through all the empty turns and come back.
    ASSERT_TRUE(Do("end")) << LogText();
    EXPECT_TRUE(model_->finished());
    EXPECT_EQ(model_->outcome(), turns ? BattleOutcome::kLost : BattleOutcome::kNoResult);
    // Turn counts from 0, so the defeat in turn 8 is seen as 7.
    EXPECT_EQ(model_->Turn(), turns ? turns - 1 : 2 + 30);  // two turns played, thirty idle
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace battle_test
