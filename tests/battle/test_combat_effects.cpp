// Combat resolution: buffer chances and immunities, the scaling of given buffers, resistance,
// removals, missed attacks, hate, pushing and pulling, shields and the use test.
#include "test_combat_support.h"

namespace combat_test {
namespace {

// One row gives the inputs of a single BufferChance call. It is tried twice, with a draw equal to
// p and with one above it.
struct ChanceCase {
  const char* what;
  int code, chance;
  int userLevel, receiverLevel, userSide;
  int debuffHit, resistance;
  int p;  // the chance the draw is compared with
};

TEST_F(CombatTest, BufferChanceAtItsBound) {
  // A receiver three levels above adds 6 to a beneficial chance (50 + 6 = 56). Ten levels above
  // take 75 from a harmful one (85 - 75 = 10), but not when the user is an enemy. Debuff hit and
  // resistance are added: 85 + 3 - 50 = 38.
  const ChanceCase cases[] = {
      {"beneficial, equal levels", kLengthACode, 50, 5, 5, kSideOurs, 0, 0, 50},
      {"beneficial, receiver 3 above", kLengthACode, 50, 5, 8, kSideOurs, 0, 0, 56},
      {"harmful, equal levels", kPoison, 10, 5, 5, kSideOurs, 0, 0, 85},
      {"harmful, receiver 10 above", kPoison, 10, 0, 10, kSideOurs, 0, 0, 10},
      {"harmful, enemy user below counts as equal", kPoison, 10, 0, 10, kSideEnemy, 0, 0, 85},
      {"harmful with debuff hit and the receiver's resistance", kPoison, 10, 5, 5, kSideOurs, 3,
       -50, 38},
  };
  for (const ChanceCase& c : cases) {
    for (int over : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.what << (over ? ", draw above" : ", draw at"));
      ClearUnits();
      const int a = Put(1, 2, 2, c.userSide);
      const int r = Put(2, 3, 3, c.userSide == kSideEnemy ? kSideOurs : kSideEnemy);
      SetLevel(1, c.userLevel);
      SetLevel(2, c.receiverLevel);
      roster[1].debuffHit = c.debuffHit;
      // Resistance is kept per buffer code, and a negative value lowers the chance.
      units[r].resistance[c.code] = c.resistance;
      // A draw equal to p succeeds and p + 1 fails, the same bound as in the hit test.
      tools.SeedRand(SeedFor(100, c.p + over));
      EXPECT_EQ(BufferChance(a, r, c.code, c.chance), over ? 0 : 1);
    }
  }
}

TEST_F(CombatTest, ImmunitiesRefuseWithoutADraw) {
  const int a = Put(1, 2, 2);
  const int r = Put(2, 3, 3, kSideEnemy);
  // The immunity against a code is itself a buffer, whose code lies 9 higher.
  ASSERT_EQ(AddBuffer(r, kPoison + 9, 0, 1, 500, 0, 0), 1);
  tools.SeedRand(5);
  CTools replay;
  // With a chance of 1000 only the immunity can refuse. The equal next number then shows that it
  // does so before a draw is taken.
  replay.SeedRand(5);
  EXPECT_EQ(BufferChance(a, r, kPoison, 1000), 0);
  EXPECT_EQ(tools.Rand(32768), replay.Rand(32768));
  // A code above 73 is not blocked by code + 9.
  ASSERT_EQ(AddBuffer(r, kHarmfulHigh + 9, 0, 1, 500, 0, 0), 1);
  EXPECT_EQ(BufferChance(a, r, kHarmfulHigh, 1000), 1);
  // Plus edition: the receiver's formation may hold the immunity.
  combat_world_.percents[{r, 67 + 9}] = 0;
  EXPECT_EQ(BufferChance(a, r, 67, 1000), 0);
  // The formation entry stays in place. Only the edition changes, and the same call now succeeds.
  SetEdition(false, false);
  EXPECT_EQ(BufferChance(a, r, 67, 1000), 1);
}

TEST_F(CombatTest, GivenBuffersScaleAndHarmfulOnesRaiseResistance) {
  const int a = Put(1, 2, 2);
  const int r = Put(2, 3, 3, kSideEnemy);
  // The three values are percentages. Class A lengths become 200 x 150 / 100 = 300, class B
  // lengths 400 x 50 / 100 = 200, and the amount 40 x 50 / 100 = 20.
  roster[1].buffLengthA = 150;
  roster[1].buffLengthB = 50;
  roster[1].buffStrength = 50;
  const BufferEntry a_class = {kLengthACode, 1000, 0, 40, 200, 3, kTargetHostiles};
  ASSERT_EQ(ApplyBuffer(a, r, a_class, 0), 1);
  const UnitBuffer& b = units[r].buffers[0][0];
  EXPECT_EQ(b.code, kLengthACode);
  EXPECT_EQ(CTools::Mask(b.duration), 300);
  EXPECT_EQ(b.amount, 20);
  EXPECT_EQ(b.source, 3);
  const BufferEntry b_class = {kLengthBCode, 1000, 1, 40, 400, 0, kTargetHostiles};
  // The last argument chooses which of the unit's buffer lists is filled, so this one is found in
  // buffers[1].
  ASSERT_EQ(ApplyBuffer(a, r, b_class, 1), 1);
  EXPECT_EQ(CTools::Mask(units[r].buffers[1][0].duration), 200);
  EXPECT_EQ(units[r].buffers[1][0].kind, 1);

  // Harmful: duration and amount stay, the counter moves toward -150 with every success.
  const BufferEntry harmful = {kPoison, 1000, 0, 7, 300, 0, kTargetHostiles};
  // After the first -50 the steps match a quarter of the way left to -150, cut to whole numbers:
  // 100 / 4 = 25, 75 / 4 = 18, 57 / 4 = 14.
  for (int expected : {-50, -75, -93, -107}) {
    ASSERT_EQ(ApplyBuffer(a, r, harmful, 0), 1);
    EXPECT_EQ(units[r].resistance[kPoison], expected);
  }
  EXPECT_EQ(units[r].buffers[0][1].amount, 7);
  // A full list refuses, but the counter has moved.
  for (int code = 20; units[r].buffers[0][kUnitBuffers - 1].code < 0; ++code)
    ASSERT_EQ(AddBuffer(r, code, 0, 1, 500, 0, 0), 1);
  // Code 73 has not been given to this unit before, so its counter makes the first step, from 0 to
  // -50, although the buffer finds no room.
  const BufferEntry other = {73, 1000, 0, 7, 300, 0, kTargetHostiles};
  EXPECT_EQ(ApplyBuffer(a, r, other, 0), 0);
  EXPECT_EQ(units[r].resistance[73], -50);
}

TEST_F(CombatTest, GiveBufferToTheTargetOrToTheUser) {
  const int a = Put(1, 2, 2);
  const int t = Put(2, 3, 3, kSideEnemy);
  MakeSkill(1, kTargetHostiles);
  TargetEntry& e = Target(0, t);
  // The entry's last field decides who receives the buffer: hostiles means the target here, self
  // means the user. The friends entry fits neither, as the target is an enemy and the user is not
  // the one aimed at.
  GiveBuffer(a, e, 1, {kPoison, 1000, 0, 5, 300, 0, kTargetHostiles}, 0);
  GiveBuffer(a, e, 1, {kLengthACode, 1000, 0, 5, 300, 0, kTargetSelf}, 0);
  GiveBuffer(a, e, 1, {kLengthBCode, 1000, 0, 5, 300, 0, kTargetFriends}, 0);  // nobody
  EXPECT_EQ(e.givenCode, kPoison);
  EXPECT_EQ(e.givenCodes[0], kPoison);
  // The buffer that went to the user is not listed with the target's codes. It is noted in
  // combatAction.userGivenCode.
  EXPECT_EQ(e.givenCodes[1], -1);
  EXPECT_EQ(e.miss, 0);
  EXPECT_EQ(combatAction.userGivenCode, kLengthACode);
  EXPECT_TRUE(HasBuffer(a, kLengthACode));
  EXPECT_FALSE(HasBuffer(t, kLengthBCode));
  EXPECT_FALSE(HasBuffer(a, kLengthBCode));
}

TEST_F(CombatTest, AMissedAttackGivesNothingButWakesTheTarget) {
  const int a = Put(1, 2, 2);
  const int t = Put(2, 2, 3, kSideEnemy);
  // An amount of 1000 pushes the hit chance far below zero, so the miss does not depend on the
  // seed.
  ASSERT_EQ(AddBuffer(t, 74, 0, 1000, 500, 0, 0), 1);  // evasion: never hit
  ASSERT_EQ(AddBuffer(t, kCodeSleep, 0, 1, 500, 0, 0), 1);
  ASSERT_EQ(AddBuffer(t, kCodeStun, 0, 1, 500, 0, 0), 1);
  KfRecord& k = MakeSkill(1, kTargetHostiles);
  k.physFixed = 100;
  k.hate = 100;
  k.buffers[0] = {kPoison, 1000, 0, 5, 300, 0, kTargetHostiles};
  // Bit 0 of the mask stands for code 67, bit 1 for 68 and so on. The stun has to survive, because
  // a miss skips removals as well as buffers.
  k.removals[0] = {kTargetHostiles, 1, 0, 100};  // would cure 67
  Target(0, t);
  ResolveAction(a, 1);
  const TargetEntry& e = combatAction.targets[0];
  EXPECT_EQ(e.miss, 1);
  EXPECT_EQ(e.hp, 0);
  EXPECT_EQ(e.givenCode, -1);
  EXPECT_FALSE(HasBuffer(t, kPoison));
  EXPECT_TRUE(HasBuffer(t, kCodeStun));
  // The attack alone ends sleep, hit or miss, and marks the unit as attacked. It adds no hate,
  // even though the skill carries 100.
  EXPECT_FALSE(HasBuffer(t, kCodeSleep));
  EXPECT_EQ(units[t].attacked, 1);
  EXPECT_EQ(Hate(t, a), 0);
}

TEST_F(CombatTest, RemovalsCureTheTargetOrTheUser) {
  const int a = Put(1, 2, 2);
  const int f = Put(2, 2, 3);
  roster[1].buffLengthB = 100;
  ASSERT_EQ(AddBuffer(f, kPoison, 0, 1, 300, 0, 0), 1);
  ASSERT_EQ(AddBuffer(a, 69, 0, 1, 300, 0, 0), 1);
  KfRecord& k = MakeSkill(1, kTargetFriends);
  // The last number is the time taken off: 400 is more than the 300 left, so the poison goes.
  k.removals[0] = {kTargetFriends, 1 << (kPoison - 67), 0, 400};
  k.removals[1] = {kTargetSelf, 1 << (69 - 67), 0, 100};  // 300 - 100 leaves it
  Target(0, f);
  ResolveAction(a, 1);
  const TargetEntry& e = combatAction.targets[0];
  EXPECT_EQ(e.removalDone, 1);
  EXPECT_EQ(e.miss, 0);
  EXPECT_FALSE(HasBuffer(f, kPoison));
  // A removal counts as a cure even when it only shortens the buffer: 300 - 100 = 200 remain.
  EXPECT_EQ(combatAction.userCured, 1);
  EXPECT_EQ(CTools::Mask(units[a].buffers[0][0].duration), 200);
}

TEST_F(CombatTest, HateOfAttacksAndOfHelp) {
  const int a = Put(1, 2, 2);
  const int t = Put(2, 2, 3, kSideEnemy);
  const int friendUnit = Put(3, 1, 1);
  const int e1 = Put(4, 4, 4, kSideEnemy);
  const int allied = Put(5, 5, 5, kSideAllied);
  roster[1].hateRate = 100;
  MakeSkill(1, kTargetHostiles).hate = 50;
  // Attack: l = 100 + 4 x 10 + 4 x 0 + 30 (code 72's hate value); (100 + 50) x 170 / 100.
  TargetEntry& hit = Target(0, t);
  // The entry is filled by hand, so that AddHate can be tested without a resolved attack and its
  // draws.
  hit.hp = -100;
  hit.rage = -10;
  hit.givenCodes[0] = kPoison;
  AddHate(a, 1, hit);
  EXPECT_EQ(units[t].hate[0][a], 255);
  EXPECT_EQ(units[t].damageBy[a], 255);
  // An attack raises hate in the unit that was hit and not in other enemies. Help, tested next,
  // raises it in both enemies.
  EXPECT_EQ(Hate(e1, a), 0);

  // Help: b = 60 / 6 = 10; with level 3: trunc(sqrt(4) x 4 x 12 / 12 + 10) = 18; w = 27, twice
  // for an enemy whose chosen target is the helped character.
  SetLevel(1, 3);
  MakeSkill(2, kTargetFriends).hate = 50;
  // Both counters still hold the attack's 255 and are cleared, so that the help is counted from 0.
  units[t].hate[0][a] = units[t].damageBy[a] = 0;
  // target holds a character number, here the 3 of friendUnit, and not a unit index.
  units[t].target = 3;
  TargetEntry& help = Target(1, friendUnit);
  help.hp = 60;
  help.rage = 12;
  AddHate(a, 2, help);
  // w = (100 + 50) x 18 / 100 = 27. This enemy is after the helped character and counts it twice,
  // while the other one takes the plain 27.
  EXPECT_EQ(Hate(t, a), 54);
  EXPECT_EQ(Hate(e1, a), 27);
  EXPECT_EQ(Hate(allied, a), 0);
  EXPECT_EQ(Hate(friendUnit, a), 0);

  // An enemy helping an enemy: the allied side's units take the hate.
  TargetEntry& enemyHelp = Target(2, e1);
  enemyHelp.hp = 60;
  // The helper is now character 2, so its own hate rate has to be set. At level 0 the level term
  // vanishes and b = 60 / 6 = 10 is left.
  roster[2].hateRate = 100;
  AddHate(t, 2, enemyHelp);
  EXPECT_EQ(Hate(allied, t), 15);  // (100 + 50) x 10 / 100
  EXPECT_EQ(Hate(a, t), 0);
}

struct MoveCase {
  const char* what;
  int targetX;   // the user stands at (1, 1), the target at (targetX, 1)
  int blockerX;  // another unit at (blockerX, 1), 0 none
  int holeX;     // a cell at (holeX, 1) that is not walkable, 0 none
  int boxX;      // a treasure box, 0 none
  int times;     // push; 0: a pull
  int guard;     // a code the target carries, -1 none
  int endX;      // where the target ends, -1 it stays
};

TEST_F(CombatTest, PushAndPullAlongARow) {
  // A push goes cell by cell and may pass over a unit or a box, but must end on a free cell: from
  // 3 with two steps it ends on 5, or on 4 when 5 is taken. A hole or the edge ends it. A pull
  // stops next to the user, or one cell farther when that cell is taken.
  const MoveCase cases[] = {
      {"push, free", 3, 0, 0, 0, 2, -1, 5},
      {"push over a unit", 3, 4, 0, 0, 2, -1, 5},
      {"push into a unit", 3, 5, 0, 0, 2, -1, 4},
      {"push stops before a hole", 3, 0, 5, 0, 2, -1, 4},
      {"push stops at the edge", 4, 0, 0, 0, 3, -1, 5},
      {"push over a box", 3, 0, 0, 4, 2, -1, 5},
      {"unpushable", 3, 0, 0, 0, 2, 83, -1},
      {"pull, free", 5, 0, 0, 0, 0, -1, 2},
      {"pull stops at a unit's cell and beyond", 5, 2, 0, 0, 0, -1, 3},
      {"unpullable", 5, 0, 0, 0, 0, 84, -1},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearUnits();
    ClearAction();
    // Cases make holes and place boxes, so the map and the box list are rebuilt for each one.
    battleMap.cells.assign(kColumns * kColumns, MapCell{1, 0, 0, {0, 0, 0, 0}});
    combat_world_.boxes.clear();
    const int a = Put(1, 1, 1);
    const int t = Put(2, c.targetX, 1, kSideEnemy);
    if (c.blockerX) Put(3, c.blockerX, 1, kSideEnemy);
    if (c.holeX) battleMap.cells[Cell(c.holeX, 1)].walkable = 0;
    if (c.boxX) combat_world_.boxes.insert(Cell(c.boxX, 1));
    // Code 83 holds a unit against pushing and 84 against pulling.
    if (c.guard >= 0) {
      ASSERT_EQ(AddBuffer(t, c.guard, 0, 1, 500, 0, 0), 1);
    }
    Target(0, t);
    if (c.times)
      PushTargets(a, c.times);
    else
      PullTargets(a);
    // PushTargets and PullTargets only note the goal in pushCell, with -1 for no move. The unit
    // itself is moved later by ApplyActionResults.
    EXPECT_EQ(combatAction.targets[0].pushCell, c.endX < 0 ? -1 : Cell(c.endX, 1));
  }
}

TEST_F(CombatTest, PushOrdersFarthestFirstAndPullNearestFirst) {
  const int a = Put(1, 1, 1);
  const int near = Put(2, 3, 1, kSideEnemy);
  const int far = Put(3, 4, 1, kSideEnemy);
  // The nearer one is entered first, so finding far in entry 0 afterwards shows that PushTargets
  // reorders the entries. The farther unit must go first, 4 to 5, to free the cell that the nearer
  // one moves to.
  Target(0, near);
  Target(1, far);
  PushTargets(a, 1);
  EXPECT_EQ(combatAction.targets[0].unit, far);
  EXPECT_EQ(combatAction.targets[0].pushCell, Cell(5, 1));
  EXPECT_EQ(combatAction.targets[1].unit, near);
  EXPECT_EQ(combatAction.targets[1].pushCell, Cell(4, 1)) << "the farther one leaves it";

  // The pushes were not applied, so both units still stand on 3 and 4. The pull goes the other way
  // round: 3 to 2, then 4 to 3.
  ClearAction();
  Target(0, far);
  Target(1, near);
  PullTargets(a);
  EXPECT_EQ(combatAction.targets[0].unit, near);
  EXPECT_EQ(combatAction.targets[0].pushCell, Cell(2, 1));
  EXPECT_EQ(combatAction.targets[1].pushCell, Cell(3, 1));
}

TEST_F(CombatTest, ResultsAbsorbShieldsAndMoveTheKnockedBack) {
  const int a = Put(1, 1, 1);
  const int t = Put(2, 3, 1, kSideEnemy, 100);
  const int gone = Put(3, 4, 4, kSideEnemy, 20);
  // The shield takes its 30 before the HP does, leaving 100 - 20 = 80. Being used up, it is
  // removed.
  ASSERT_EQ(AddBuffer(t, kShieldCode, 0, 30, 500, 0, 0), 1);
  TargetEntry& e = Target(0, t);
  e.hp = -50;
  e.pushCell = Cell(5, 1);
  TargetEntry& g = Target(1, gone);
  // A loss of 50 against 20 HP defeats this unit, so its pushCell must be ignored.
  g.hp = -50;
  g.pushCell = Cell(5, 5);
  combatAction.userHp = -10;
  // One place for each target and a last one, at kActionTargets, for the user, who can lose HP
  // through his own action.
  bool defeated[kActionTargets + 1];
  EXPECT_EQ(ApplyActionResults(a, defeated), 1);
  EXPECT_EQ(Hp(2), 80) << "the shield took 30 of 50";
  EXPECT_FALSE(HasBuffer(t, kShieldCode));
  EXPECT_EQ(units[t].cell, Cell(5, 1));
  EXPECT_TRUE(defeated[1]);
  EXPECT_EQ(units[gone].cell, Cell(4, 4)) << "the defeated are not moved";
  EXPECT_FALSE(defeated[0]);
  EXPECT_EQ(Hp(1), 490);
  EXPECT_FALSE(defeated[kActionTargets]);
}

TEST_F(CombatTest, CanUseSkill) {
  const int u = Put(1, 2, 2);
  SetField(1, &ManRecord::mpMax, 50);
  SetField(1, &ManRecord::mp, 50);
  roster[1].mpCostRate = 100;
  KfRecord& k = MakeSkill(1, kTargetHostiles);
  EXPECT_EQ(CanUseSkill(u, -1, true), 0);
  EXPECT_EQ(CanUseSkill(u, 1, true), 1);
  // The cost must leave at least 1 HP: 500 of 500 is refused and 499 is accepted.
  k.hpCost = 500;
  EXPECT_EQ(CanUseSkill(u, 1, true), 0) << "the last HP";
  k.hpCost = 499;
  EXPECT_EQ(CanUseSkill(u, 1, true), 1);
  k.mpCost = 51;
  EXPECT_EQ(CanUseSkill(u, 1, true), 0);
  // MP may be spent to the last point, so the refusal that follows is due to the cooldown alone.
  k.mpCost = 50;
  units[u].skillCooldowns[1] = 1;
  EXPECT_EQ(CanUseSkill(u, 1, true), 0);
  // With false as the last argument the cooldown is not looked at.
  EXPECT_EQ(CanUseSkill(u, 1, false), 1);
  for (int code : {67, 68, 70, 71, 89}) {
    SCOPED_TRACE(code);
    ASSERT_EQ(AddBuffer(u, code, 0, 1, 500, 0, 0), 1);
    EXPECT_EQ(CanUseSkill(u, 1, false), 0);
    // The code is removed again, so that each one is shown to block the skill by itself.
    RemoveBufferCode(u, code);
  }
  ASSERT_EQ(AddBuffer(u, 69, 0, 1, 500, 0, 0), 1);
  EXPECT_EQ(CanUseSkill(u, 1, false), 1) << "rooted units may still use skills";
}

TEST_F(CombatTest, SkillWorthCountsBuffersOnlyNearAHostile) {
  const int b = Put(1, 2, 2, kSideEnemy);
  const int t = Put(2, 2, 3);
  const int far = Put(3, 5, 5);
  KfRecord& k = MakeSkill(1, kTargetHostiles);
  // The tier is the factor 2 in the buffer's worth worked out below.
  k.tier = 2;
  k.hpFixed = -10;
  k.buffers[0] = {kPoison, 50, 0, 5, 300, 0, kTargetHostiles};
  // No damage part: v = 1 (at least 1); the buffer: 3 x 8 x 2 x 50 / 200 = 12.
  EXPECT_EQ(SkillWorth(1, b, t, -1), 1);
  // The last argument names a unit hostile to the user. With it the buffer's 12 is added to the 1,
  // and with -1 it is left out.
  EXPECT_EQ(SkillWorth(1, b, t, far), 13);
  ASSERT_EQ(AddBuffer(t, kPoison, 0, 5, 300, 0, 0), 1);
  EXPECT_EQ(SkillWorth(1, b, t, far), 1) << "the target already carries it";
}

}  // namespace
}  // namespace combat_test
