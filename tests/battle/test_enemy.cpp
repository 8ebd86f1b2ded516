// The computer's units: target choice, the hate order, the move modes and their routes, waking,
// the final facing, sealed and wandering units, large bodies, and whole battles played by the
// behaviour.
#include <gmock/gmock.h>

#include "battle/enemy/behaviour.h"
#include "battle/enemy/simulate.h"
#include "battle_fixture.h"

namespace battle_test {
namespace {

// Checks how the computer picks a target, a move, a skill and a facing for its units. A test draws
// a small map with Field, starts the battle with Begin, then sets hates, buffers or move modes on
// the global units and calls one decision function or a whole ComputerBehaviour step. A step may
// only note an attack in pendingSkill and pendingCell; a later step starts it. RecordingActor
// writes the commands down without carrying them out, while the battle tests at the end play
// through the real model. Tests that loop over cases call TearDown and SetUp themselves, so that
// every case starts from a fresh battle.
constexpr int kHit = kTargetHostiles;

// Records the step's commands; moves and skills are taken as started without being carried out.
class RecordingActor : public ComputerActor {
 public:
  // Reports success although the unit stays where it is and keeps its action state. A test that
  // needs the result of a move has to call MoveUnitTo or set actionState itself.
  bool Walk(int cell) override {
    calls.push_back("walk " + std::to_string(cell));
    return true;
  }
  bool Leap(int cell) override {
    calls.push_back("leap " + std::to_string(cell));
    return true;
  }
  bool Skill(int k, int cell) override {
    calls.push_back("skill " + std::to_string(k) + " " + std::to_string(cell));
    return true;
  }
  void Face(int cell) override { calls.push_back("face " + std::to_string(cell)); }
  std::vector<std::string> calls;
  // A search with rfind from position 0 can match only at the start of the string, so this is a
  // prefix test.
  bool Moved() const {
    for (const std::string& c : calls)
      if (c.rfind("walk", 0) == 0 || c.rfind("leap", 0) == 0) return true;
    return false;
  }
};

class EnemyTest : public BattleFixture {
 protected:
  // Both a and b are unit indexes, not characters. All slots toward b are cleared first, so that h
  // is the only hate left whatever Begin or an earlier call put there.
  static void SetHate(int a, int b, int64_t h) {
    for (int s = 0; s < kHateSlots; ++s) units[a].hate[s][b] = 0;
    units[a].hate[0][b] = h;
  }
  // Keeps the pending skill between steps. It is a plain member that a hand-made SetUp does not
  // renew, so a loop that may leave an attack pending must reset it.
  ComputerBehaviour behaviour_;
};

// ---- targets

TEST_F(EnemyTest, ANewTargetMustBeatTheOldByMoreThanAFifth) {
  // With the old target at 100 the limit is 120: 119 and 120 keep character 0, and only 121
  // changes to character 1.
  struct Case {
    int64_t other;
    int expected;  // character
  } const cases[] = {{119, 0}, {120, 0}, {121, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    // The newcomer stands farther: the distance tie-break does not decide.
    Field({"...Aa", ".....", "B...."});
    Begin();
    const int a = UnitOf(200);
    ClearAllHate();
    // The target field holds a character number, while the hate table is indexed by unit, hence
    // UnitOf in the next lines.
    units[a].target = 0;
    SetHate(a, UnitOf(0), 100);
    SetHate(a, UnitOf(1), c.other);
    ChooseTarget(a);
    EXPECT_EQ(units[a].target, c.expected);
    // Ends this case's battle and sets up the next one. The framework's own SetUp before the loop
    // and TearDown after it complete the pairs.
    TearDown();
    SetUp();
  }
}

TEST_F(EnemyTest, EqualHateGoesToTheNearerUnit) {
  struct Case {
    std::vector<std::string> field;
    int expected;
  } const cases[] = {{{"A...a.B"}, 1}, {{"A.a...B"}, 0}};
  // Both hates are 50 and there is no old target. In the first field B is 2 cells away and A 4, in
  // the second it is the reverse, so unit order cannot explain both results.
  for (const Case& c : cases) {
    Field(c.field);
    Begin();
    const int a = UnitOf(200);
    ClearAllHate();
    SetHate(a, UnitOf(0), 50);
    SetHate(a, UnitOf(1), 50);
    units[a].target = -1;
    ChooseTarget(a);
    EXPECT_EQ(units[a].target, c.expected) << c.field[0];
    TearDown();
    SetUp();
  }
}

TEST_F(EnemyTest, ATargetLeavingTheMapOrHidingIsReplacedAndNoHostileLeavesNone) {
  Field({"A...a", "....."});
  Begin();
  const int a = UnitOf(200);
  units[a].target = 7;  // not on the map
  ChooseTarget(a);
  EXPECT_EQ(units[a].target, 0);
  // The only hostile still stands on the map, but under stealth neither the target choice nor the
  // search for the nearest hostile finds it.
  AddBuffer(UnitOf(0), kCodeStealth, 0, 0, 300, UnitOf(0), 0);
  ChooseTarget(a);
  EXPECT_EQ(units[a].target, -1);
  EXPECT_EQ(NearestHostile(a), -1);
}

TEST_F(EnemyTest, TheHateOrderExchangesTowardTheMostHated) {
  Field({"ABCD", "...a"});
  Begin();
  const int a = UnitOf(200);
  ClearAllHate();
  const int64_t hates[] = {5, 7, 7, 3};
  for (int c = 0; c < 4; ++c) SetHate(a, UnitOf(c), hates[c]);
  // With hates 5, 7, 7, 3 the first exchange gives B A C D and the second B C A D. B stays ahead
  // of C because equal hate does not exchange; counting equal as greater would put C first.
  EXPECT_THAT(HateOrder(a), ::testing::ElementsAre(UnitOf(1), UnitOf(2), UnitOf(0), UnitOf(3)));
}

// ---- move modes

TEST_F(EnemyTest, APatrolWalksItsRouteInALoop) {
  Field({"A.........", "..........", "..........", "........a."});
  Begin();
  const int a = UnitOf(200);
  BattleUnit& unit = units[a];
  unit.moveMode = kModePatrol;
  // Small enough that A at (0, 0) wakes nobody during the loop: the nearest route cell, (5, 1), is
  // 6 away. The last move, to (2, 0), is exactly 2 away, so the limit itself counts as within.
  unit.triggerDistance = 2;
  const int route[3] = {At(8, 3), At(5, 3), At(5, 1)};
  // The unused entries hold -1, which marks the end of the route; the patrol wraps after the last
  // entry before it.
  for (int i = 0; i < kUnitRoute; ++i) unit.route[i] = i < 3 ? route[i] : -1;
  struct Case {
    int index;
    int standsOn;  // route entry the unit stands on, -1 none of them
    int next;
  } const cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 0}, {1, -1, 1}, {0, 1, 0}};
  // The index advances only when the unit stands on the very entry it is heading for. On entry 2
  // with index 2 it wraps to 0. Off the route it keeps its index, and standing on entry 1 while
  // heading for entry 0 changes nothing either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index * 10 + c.standsOn);
    MoveUnitTo(a, c.standsOn >= 0 ? route[c.standsOn] : At(9, 2));
    unit.routeIndex = c.index;
    unit.actionState = kStateReady;
    const int cell = ModeMove(a);
    EXPECT_EQ(unit.routeIndex, c.next);
    EXPECT_EQ(unit.moveMode, kModePatrol);
    EXPECT_NE(cell, -1);
  }
  // A hostile within the trigger distance makes it active.
  MoveUnitTo(a, At(2, 0));
  ModeMove(a);
  EXPECT_EQ(unit.moveMode, kModeActive);
}

TEST_F(EnemyTest, AMarchWalksItsRouteOnceThenTheUnitIsActiveAndUsesSkills) {
  Field({"A.a.", "....", "...."});
  MakeSkill(1, kHit, 5, 1);
  GiveSkill(200, 0, 1);
  Begin();
  const int a = UnitOf(200);
  BattleUnit& unit = units[a];
  unit.moveMode = kModeMarch;
  const int route[2] = {At(3, 2), At(2, 0)};
  for (int i = 0; i < kUnitRoute; ++i) unit.route[i] = i < 2 ? route[i] : -1;
  // The unit starts on (2, 0), which is entry 1, but it is heading for entry 0. Being on a later
  // entry does not count, so it has to go to (3, 2) first.
  unit.routeIndex = 0;
  // Off its route: toward entry 0, no skill though a hostile is in reach.
  RecordingActor actor;
  EXPECT_TRUE(behaviour_.Step(a, actor));
  EXPECT_EQ(behaviour_.pendingSkill, -1);
  EXPECT_EQ(unit.moveMode, kModeMarch);
  // On entry 0: on to entry 1.
  MoveUnitTo(a, route[0]);
  ModeMove(a);
  EXPECT_EQ(unit.routeIndex, 1);
  EXPECT_EQ(unit.moveMode, kModeMarch);
  // On the last entry: active, and the next step uses the skill.
  MoveUnitTo(a, route[1]);
  unit.actionState = kStateReady;
  ModeMove(a);
  // Unlike a patrol's index this one does not wrap: it stays on the last entry, and the mode
  // changes instead.
  EXPECT_EQ(unit.routeIndex, 1);
  EXPECT_EQ(unit.moveMode, kModeActive);
  RecordingActor next;
  EXPECT_TRUE(behaviour_.Step(a, next));
  EXPECT_EQ(behaviour_.pendingSkill, 1);
  EXPECT_EQ(behaviour_.pendingCell, At(0, 0));
}

TEST_F(EnemyTest, WaitingAndGuardingUnitsStayUntilAHostileComesWithinTheirTrigger) {
  struct Case {
    int mode, trigger;
    bool moves;
    int modeAfter;
  } const cases[] = {{kModeWaiting, 3, false, kModeWaiting},
                     {kModeWaiting, 6, true, kModeActive},
                     {kModeGuarding, 5, false, kModeGuarding},
                     {kModeGuarding, 6, true, kModeActive}};
  // The hostile is 6 columns away. Triggers 3 and 5 leave the unit in place, which ModeMove
  // reports as -1; trigger 6 equals the distance and makes it active.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.trigger);
    Field({"A.....a"});
    Begin();
    const int a = UnitOf(200);
    units[a].moveMode = c.mode;
    units[a].triggerDistance = c.trigger;
    EXPECT_EQ(ModeMove(a) != -1, c.moves);
    EXPECT_EQ(units[a].moveMode, c.modeAfter);
    TearDown();
    SetUp();
  }
}

// ---- waking

TEST_F(EnemyTest, SkillsWakeTheirUsersTargetsAndGroups) {
  // Skill 1 strikes hostiles and skill 2 goes to friends. Striking our side wakes waiting and
  // guarding allies but leaves the patrolling P alone. Striking an enemy wakes the target even
  // from patrol, together with b of its group, but not c of another. As for the user itself,
  // waiting turns into active while guarding stays.
  struct Case {
    const char* name;
    char user;
    int skill;
    char target;
    std::vector<std::pair<char, int>> modes;     // unit letter, mode before
    std::vector<std::pair<char, int>> expected;  // unit letter, mode after
  } const cases[] = {
      {"a guard that used a skill keeps guarding",
       'a',
       2,
       'b',
       {{'a', kModeGuarding}, {'b', kModeWaiting}},
       {{'a', kModeGuarding}, {'b', kModeWaiting}}},
      {"a waiting user becomes active", 'a', 2, 'b', {{'a', kModeWaiting}}, {{'a', kModeActive}}},
      {"one of ours hit: every waiting or guarding ally wakes, whatever its group",
       'a',
       1,
       'A',
       {{'N', kModeWaiting}, {'O', kModeGuarding}, {'P', kModePatrol}, {'b', kModeWaiting}},
       {{'N', kModeActive}, {'O', kModeActive}, {'P', kModePatrol}, {'b', kModeWaiting}}},
      {"an enemy hit wakes itself and its group",
       'A',
       1,
       'a',
       {{'a', kModePatrol}, {'b', kModeGuarding}, {'c', kModeWaiting}},
       {{'a', kModeActive}, {'b', kModeActive}, {'c', kModeWaiting}}},
      {"a friendly skill wakes nobody but its user",
       'N',
       2,
       'O',
       {{'N', kModeGuarding}, {'O', kModeWaiting}, {'P', kModeWaiting}},
       {{'N', kModeGuarding}, {'O', kModeWaiting}, {'P', kModeWaiting}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field({"A.NOP", "..abc"});
    MakeSkill(1, kHit, 5, 1);
    MakeSkill(2, kTargetFriends, 0, 1);
    Begin();
    // Upper-case letters from N on are characters from 213, lower-case ones start at 200. A
    // lower-case n would also give 213, so fields must keep to a to m.
    auto unitOf = [&](char letter) {
      if (letter >= 'A' && letter <= 'M') return UnitOf(letter - 'A');
      if (letter >= 'N' && letter <= 'Z') return UnitOf(213 + letter - 'N');
      return UnitOf(200 + letter - 'a');
    };
    // Groups: the allied units each their own; a and b group 1, c group 2.
    units[unitOf('N')].group = 3;
    units[unitOf('O')].group = 4;
    units[unitOf('P')].group = 5;
    units[unitOf('a')].group = 1;
    units[unitOf('b')].group = 1;
    units[unitOf('c')].group = 2;
    // Only the listed units get a mode here; the others keep what Begin gave them.
    for (auto [letter, mode] : c.modes) units[unitOf(letter)].moveMode = mode;
    const int t = unitOf(c.target);
    WakeUp(unitOf(c.user), c.skill, {{t, units[t].side, units[t].group}});
    for (auto [letter, mode] : c.expected)
      EXPECT_EQ(units[unitOf(letter)].moveMode, mode) << letter;
    TearDown();
    SetUp();
  }
}

// ---- facing

TEST_F(EnemyTest, TheFinalFacingTurnsTowardAHostileNearOrElsewhere) {
  struct Case {
    const char* name;
    std::vector<std::string> field;
    bool inWindow;
  } const cases[] = {{"within the window", {"........", "..A.....", "....a..."}, true},
                     {"none within: one elsewhere", {"A.......", "........", "......a."}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field(c.field);
    Begin();
    const int a = UnitOf(200), h = UnitOf(0);
    units[a].facing = 2;
    // Enough seeds to meet both a draw of 0 and other draws. FaceSomeone only returns a facing, so
    // the unit still faces 2 at every seed.
    for (uint32_t seed = 1; seed < 20; ++seed) {
      tools.SeedRand(seed);
      // The copy makes the expected draws alongside. Equal states afterwards show that FaceSomeone
      // took exactly as many draws, which matters because an extra one would shift every later
      // random result of a battle.
      CTools copy = tools;
      // A draw in the window; when it is 0, one more over all hostile units.
      int r = copy.Rand(10);
      // A 0 inside the window leads to a second draw, so only two zeros in a row keep the old
      // facing; with the hostile outside the window a single 0 is enough.
      if (c.inWindow && r == 0) r = copy.Rand(10);
      const int toward = DirectionTo(units[a].x, units[a].y, units[h].x, units[h].y);
      EXPECT_EQ(FaceSomeone(a), r > 0 ? toward : 2) << seed;
      EXPECT_EQ(tools.RandState(), copy.RandState());
    }
    // The step's facing turns through a cell that gives that facing.
    tools.SeedRand(3);
    // The generator is put back after the trial call, so that the step makes the same draws and
    // reaches the same facing.
    CTools copy = tools;
    const int expected = FaceSomeone(a);
    tools = copy;
    // After a skill the unit has only its facing left, so the step returns false. If the facing is
    // already right, no command is given at all.
    units[a].actionState = kStateUsedSkill;
    RecordingActor actor;
    EXPECT_FALSE(behaviour_.Step(a, actor));
    ASSERT_EQ(actor.calls.size(), expected == 2 ? 0u : 1u);
    if (expected != 2) {
      // Skips the five characters of "face " to reach the cell number.
      const int cell = std::stoi(actor.calls[0].substr(5));
      EXPECT_EQ(
          FacingTowards(units[a].x, units[a].y, CellX(battleMap, cell), CellY(battleMap, cell)),
          expected);
    }
    TearDown();
    SetUp();
  }
}

// ---- what the step does

TEST_F(EnemyTest, ASealedUnitMovesButPlansNoSkill) {
  for (bool sealed : {false, true}) {
    SCOPED_TRACE(sealed);
    Field({"A.....a"});
    MakeSkill(1, kHit, 5, 1);
    GiveSkill(200, 0, 1);
    Begin();
    const int a = UnitOf(200);
    if (sealed) AddBuffer(a, kCodeSeal, 0, 0, 300, a, 0);
    // PlanSkill is called directly here, outside a step, so the target has to be chosen first.
    ChooseTarget(a);
    EXPECT_EQ(PlanSkill(a).skill, sealed ? -1 : 1);
    // Makes sure that the step starts without a pending attack and has to plan for itself, also in
    // the second round of the loop.
    behaviour_.pendingSkill = behaviour_.pendingCell = -1;
    RecordingActor actor;
    EXPECT_TRUE(behaviour_.Step(a, actor));
    // The hostile is 6 cells away, so both units approach; the seal takes away the skill but not
    // the move.
    EXPECT_TRUE(actor.Moved());
    EXPECT_EQ(behaviour_.pendingSkill, sealed ? -1 : 1);
    TearDown();
    SetUp();
  }
}

TEST_F(EnemyTest, APendingAttackStartsAtTheNextStepAndASealDropsIt) {
  for (bool sealed : {false, true}) {
    SCOPED_TRACE(sealed);
    Field({"Aa..."});
    MakeSkill(1, kHit, 5, 1);
    GiveSkill(200, 0, 1);
    Begin();
    const int a = UnitOf(200);
    RecordingActor actor;
    // True with no command given: the step has only noted the attack, and the unit needs another
    // step to carry it out.
    EXPECT_TRUE(behaviour_.Step(a, actor));
    EXPECT_TRUE(actor.calls.empty());
    EXPECT_EQ(behaviour_.pendingSkill, 1);
    if (sealed) AddBuffer(a, kCodeSeal, 0, 0, 300, a, 0);
    RecordingActor next;
    // The seal arrives between planning and starting. The step then returns false and forgets the
    // attack, instead of keeping it until the seal ends.
    EXPECT_EQ(behaviour_.Step(a, next), !sealed);
    if (!sealed) {
      EXPECT_THAT(next.calls, ::testing::ElementsAre("skill 1 " + std::to_string(At(0, 0))));
    }
    EXPECT_EQ(behaviour_.pendingSkill, -1);
    TearDown();
    SetUp();
  }
}

TEST_F(EnemyTest, TheTrialsGoDownTheHateOrderAndAFailedTrialGivesTheTargetBack) {
  // A rooted bandit cannot walk toward the most hated unit, far away.
  struct Case {
    std::vector<std::string> field;
    bool attacks;
  } const cases[] = {{{"A.......", ".....Ba."}, true}, {{"A.......", "...B..a."}, false}};
  // Hate puts A first with 90 and B second with 10. In the first field B stands next to the
  // bandit, so the trial on A fails and the one on B succeeds. In the second B is 3 cells off and
  // both trials fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attacks);
    Field(c.field);
    MakeSkill(1, kHit, 5, 1);
    GiveSkill(200, 0, 1);
    Begin();
    const int a = UnitOf(200);
    AddBuffer(a, kCodeRoot, 0, 0, 300, a, 0);
    ClearAllHate();
    SetHate(a, UnitOf(0), 90);
    SetHate(a, UnitOf(1), 10);
    RecordingActor actor;
    EXPECT_EQ(behaviour_.Step(a, actor), c.attacks);
    EXPECT_FALSE(actor.Moved());
    EXPECT_EQ(behaviour_.pendingSkill, c.attacks ? 1 : -1);
    if (c.attacks) {
      EXPECT_EQ(behaviour_.pendingCell, units[UnitOf(1)].cell);
    }
    // After a success the target is the unit attacked, B. When every trial fails it is A again,
    // the one chosen by hate, not the last one tried.
    EXPECT_EQ(units[a].target, c.attacks ? 1 : 0);
    // The attack was only planned, and behaviour_ lives on through the loop, so it would otherwise
    // be started in the next case.
    behaviour_.pendingSkill = behaviour_.pendingCell = -1;
    TearDown();
    SetUp();
  }
}

TEST_F(EnemyTest, AWanderingUnitMovesAtRandomThenOnlyTurns) {
  Field({"A....", ".....", "....a"});
  MakeSkill(1, kHit, 5, 4);
  GiveSkill(0, 0, 1);
  Begin();
  const int u = UnitOf(0);
  AddBuffer(u, kCodeWander, 0, 0, 300, u, 0);
  ComputeWalkReach(u);
  // The stores are global and a step may compute them anew, so the reach is copied before the step
  // runs.
  const MoveStores reach = moveStores;
  RecordingActor actor;
  EXPECT_TRUE(behaviour_.Step(u, actor));
  ASSERT_EQ(actor.calls.size(), 1u);
  // The names walk and leap have the same length, so the cell number starts at position 5 for
  // both.
  const int cell = std::stoi(actor.calls[0].substr(5));
  EXPECT_TRUE(reach.walkReach[cell] == 1 || reach.leapReach[cell] == 1);
  // The recorder does not change the state, so the finished move is entered by hand. From here on
  // the unit may turn but neither move again nor plan a skill.
  units[u].actionState = kStateMoved;
  RecordingActor after;
  EXPECT_FALSE(behaviour_.Step(u, after));
  EXPECT_FALSE(after.Moved());
  EXPECT_EQ(behaviour_.pendingSkill, -1);
}

TEST_F(EnemyTest, ALargeUnitApproachesAlongTheLongPath) {
  Field({"A...............", "................", "...........#....", "...........#..a.",
         "...........#....", "................"});
  roster[200].bodyKind = 3;
  Begin();
  const int a = UnitOf(200), goal = units[UnitOf(0)].cell;
  ComputeWalkReach(a);
  // The wall in column 11 covers rows 2 to 4, between the unit at (14, 3) and A at (0, 0), so the
  // way leads around it. The cell returned must be within this turn's walk, nearer to the goal,
  // and have room for the whole body.
  const int cell = Approach(a, goal);
  ASSERT_NE(cell, -1);
  EXPECT_TRUE(moveStores.walkReach[cell] == 1);
  EXPECT_LT(ManhattanDistance(cell, goal), ManhattanDistance(units[a].cell, goal));
  EXPECT_TRUE(FitsAt(a, cell));
}

// ---- whole battles

class EnemyBattleTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    // From here on the model's computer phases are played by the simulation. Since this is part of
    // SetUp, it also holds after each hand-made restart.
    enemy_ = &simulation_;
  }
  // Both sides with an attack; ours have the stronger one.
  void Armies(const std::vector<std::string>& field) {
    Field(field);
    MakeSkill(1, kHit, 40, 1);
    MakeSkill(2, kHit, 25, 2, 1);
    MakeSkill(3, kTargetFriends, 0, 3).hpFixed = 60;
    // Runs after Field, because only the slots that are in use receive skills.
    for (int c = 0; c < kRosterSlots; ++c) {
      if (!roster[c].inUse) continue;
      GiveSkill(c, 0, 1);
      // Characters below 200 get the second attack; the others, including the ally N at 213, get
      // the skill for friends that restores 60.
      GiveSkill(c, 1, c < 200 ? 2 : 3);
    }
  }
  std::string Simulated(uint32_t seed, SimulationResult* result = nullptr) {
    // A new object, so that nothing remembered from an earlier run can influence this one.
    simulation_ = SimulationBehaviour();
    Armies({"A.B......", ".........", "...#.#...", "......a.b", "N......c."});
    Begin();
    // Seeded after Begin, so the battle's draws depend on the seed alone and not on how many the
    // setup used.
    tools.SeedRand(seed);
    const SimulationResult r = SimulateBattle(*model_, simulation_, 40);
    if (result) *result = r;
    return LogText() + model_->ResultLine();
  }
  SimulationBehaviour simulation_;
};

TEST_F(EnemyBattleTest, TheEnemyPhaseAttacksThroughTheModel) {
  Field({"A..a"});
  MakeSkill(1, kHit, 40, 1);
  GiveSkill(200, 0, 1);
  Begin();
  const int hp = Hp(0);
  // The single command ends our phase and plays the enemy's before it returns, so the walk, the
  // attack and the lost hit points can be checked at once.
  ASSERT_TRUE(Do("end"));
  EXPECT_TRUE(Logged("unit " + std::to_string(UnitOf(200)) + " walks")) << LogText();
  EXPECT_TRUE(Logged("unit " + std::to_string(UnitOf(200)) + " uses skill 1")) << LogText();
  EXPECT_LT(Hp(0), hp);
}

TEST_F(EnemyBattleTest, ASimulatedBattleReplaysFromItsSeed) {
  SimulationResult first;
  const std::string a = Simulated(7, &first);
  TearDown();
  SetUp();
  const std::string b = Simulated(7);
  TearDown();
  SetUp();
  const std::string c = Simulated(8);
  EXPECT_EQ(a, b);
  // Without a run from another seed, a battle that ignored the generator would pass as well.
  EXPECT_NE(a, c);
  EXPECT_NE(first.outcome, BattleOutcome::kRunning);
  // Guards against two logs that are equal only because nothing happened in them.
  EXPECT_NE(a.find("uses skill"), std::string::npos);
}

TEST_F(EnemyBattleTest, SimulatedBattlesEndWithinTheTurnCap) {
  // An open field with two blocks, a wall with one gap in the last column, a single column, and a
  // field split by walls of different length.
  const std::vector<std::vector<std::string>> fields = {
      {"A.B......", ".........", "...#.#...", "......a.b", "N......c."},
      {"A.......", "........", "#######.", "........", ".......a"},
      {"A", ".", "a"},
      {"AB..####....", "....#..#..ab", "..........cd"},
  };
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(i);
    simulation_ = SimulationBehaviour();
    Armies(fields[i]);
    Begin();
    const SimulationResult r = SimulateBattle(*model_, simulation_, 25);
    EXPECT_TRUE(model_->finished()) << LogText();
    EXPECT_LE(r.turns, 25);
    // A battle stopped by the cap counts as left, and no other outcome may be marked as capped.
    // The model is finished in either case.
    EXPECT_EQ(r.capped, r.outcome == BattleOutcome::kLeft);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace battle_test
