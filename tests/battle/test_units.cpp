// The unit table: sides, placement, occupancy, removal, action points, hate and the buffer
// effects at the end of an action.
#include "test_units_support.h"

namespace unit_test {
namespace {

// Side 2 stands against sides 0 and 1, which are friends of each other. Each pair is asked both
// ways round, so the relation must be symmetric.
TEST_F(UnitsTest, ExactlyOneEnemySideMakesHostility) {
  const struct {
    int a, b;
    bool hostile;
  } cases[] = {{0, 0, false}, {0, 1, false}, {1, 1, false}, {0, 2, true},
               {1, 2, true},  {2, 0, true},  {2, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    ClearUnits();
    const int a = Put(1, 0, 0, c.a), b = Put(2, 3, 3, c.b);
    EXPECT_EQ(IsHostile(a, b), c.hostile);
    EXPECT_EQ(IsHostile(b, a), c.hostile);
  }
  EXPECT_FALSE(IsHostile(0, 9));  // a free slot is nobody's enemy
}

// A roster member joins our side with action points equal to its speed of 140, and its references
// to skills, targets, buffers and formation start at -1, the mark for none.
TEST_F(UnitsTest, PlacingFillsTheRecordForARosterMember) {
  MakeCharacter(4, 500, 140);
  const int u = PlaceUnit(4, Cell(2, 3));
  ASSERT_EQ(u, 0);
  const BattleUnit& unit = units[u];
  EXPECT_EQ(FindUnit(4), 0);
  EXPECT_EQ(unit.cell, Cell(2, 3));
  EXPECT_EQ(unit.x, 2);
  EXPECT_EQ(unit.y, 3);
  EXPECT_EQ(unit.side, kSideOurs);
  EXPECT_EQ(unit.present, 1);
  EXPECT_EQ(unit.lastSkill, -1);
  EXPECT_EQ(unit.target, -1);
  // The points are stored masked, and the same Mask call turns them back into the plain number.
  EXPECT_EQ(CTools::Mask(unit.actionPoints), 140);
  // High indices are probed here and in the formation, so a reset that stops after the first
  // entries would be noticed.
  EXPECT_EQ(unit.buffers[1][15].code, -1);
  EXPECT_EQ(unit.formation[31], -1);
  EXPECT_EQ(UnitAt(Cell(2, 3)), 0);
  // A character can hold one slot at a time, so a second placement is refused even though the
  // wanted cell is free.
  EXPECT_EQ(PlaceUnit(4, Cell(4, 4)), -1);  // already on the map
}

// One placement: the body kind, the wanted cell and the cell the unit should end up on.
struct PlaceCase {
  const char* what;
  int bodyKind, wantX, wantY;
  int gotX, gotY;  // -1: refused
};

// Diagonal neighbours count as distance 1, so around the occupied (1, 1) the search takes (0, 0)
// first. Kind 3 needs its whole 3 x 3 square inside the usable area, which moves it from (0, 5) to
// (1, 4). Kind 5 could be centred at 2 or 3 on each axis, and all four of those squares contain
// the occupied (1, 1).
TEST_F(UnitsTest, PlacingFindsTheNearestCellThatFits) {
  const PlaceCase cases[] = {
      {"free wanted cell", 1, 3, 3, 3, 3},
      {"occupied: the first nearest in index order", 1, 1, 1, 0, 0},
      {"a wall: the first nearest", 1, 4, 1, 3, 0},
      {"a box", 1, 4, 4, 3, 3},
      {"a person may stand outside the usable area", 1, 7, 7, 7, 7},
      {"kind 0 may not", 0, 7, 7, 5, 5},
      {"kind 3 at the edge moves in", 3, 0, 5, 1, 4},
      {"kind 5 finds no free 5 x 5 square", 5, 0, 0, -1, -1},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without units, so the obstacle on (1, 1) is the only other body on the map.
    ClearUnits();
    battleMap.cells[Cell(4, 1)].walkable = 0;
    world_.boxes = {Cell(4, 4)};
    Put(1, 1, 1);  // occupies (1, 1)
    MakeCharacter(2, 500, 100, c.bodyKind);
    const int u = PlaceUnit(2, Cell(c.wantX, c.wantY));
    if (c.gotX < 0) {
      EXPECT_EQ(u, -1);
      // A refused unit has no slot, so there is no position to check.
      continue;
    }
    ASSERT_GE(u, 0);
    EXPECT_EQ(units[u].x, c.gotX);
    EXPECT_EQ(units[u].y, c.gotY);
  }
}

TEST_F(UnitsTest, PlacingFailsQuietly) {
  MakeCharacter(1);
  EXPECT_EQ(PlaceUnit(1, -1), -1);
  // The grid is 8 x 8 with indices 0 to 63, so 64 is the first one past the end.
  EXPECT_EQ(PlaceUnit(1, 64), -1);  // off the grid
  EXPECT_EQ(PlaceUnit(-3, 0), -1);
  // Any character number in a slot marks it as taken, which fills the table without placing
  // anybody.
  for (BattleUnit& unit : units) unit.character = 9;  // every slot taken
  EXPECT_EQ(PlaceUnit(1, 0), -1);
  ClearUnits();
  // A full draw list refuses a new unit even when slots and cells are free.
  battleMap.drawCount = kDrawListSize;
  EXPECT_EQ(PlaceUnit(1, 0), -1);
  // The count goes back to 0 so that the next refusal can come only from the unwalkable cells.
  battleMap.drawCount = 0;
  for (MapCell& cell : battleMap.cells) cell.walkable = 0;
  EXPECT_EQ(PlaceUnit(1, 0), -1);
  EXPECT_EQ(FindUnit(1), -1);
}

// Placing a stage character copies its setup into the unit record, including the absent state: a
// unit with present 0 still gets its slot and cell.
TEST_F(UnitsTest, StageCharactersTakeTheirBattleSetup) {
  const int c = 210;
  MakeCharacter(c, 1000);
  StageCharacterAI& ai = stageCharacterAI[c];
  ai.side = kSideEnemy;
  ai.moveMode = 4;
  ai.group = 3;
  ai.triggerDistance = 6;
  ai.present = 0;
  ai.weaponKind = 2;
  // Route entries are indices into stagePositions.spec, not cells. They are given in reverse here,
  // so the unit's route must visit (4, 5) before (5, 5).
  ai.route[0] = 1;
  ai.route[1] = 0;
  stagePositions.spec[0] = Cell(5, 5);
  stagePositions.spec[1] = Cell(4, 5);
  ai.buffers[0] = UnitBuffer{24, 24, CTools::Mask(50), 0, 30};
  // The shield's amount is stored masked, while the amount 30 of the buffer above is a plain
  // number.
  ai.buffers[1] = UnitBuffer{kCodeShield, 90, CTools::Mask(300), 0, CTools::Mask(70)};
  world_.victories = 2;  // 86 percent

  const int u = PlaceUnit(c, Cell(2, 2));
  ASSERT_EQ(u, 0);
  const BattleUnit& unit = units[u];
  EXPECT_EQ(unit.side, kSideEnemy);
  EXPECT_EQ(unit.moveMode, 4);
  EXPECT_EQ(unit.group, 3);
  EXPECT_EQ(unit.triggerDistance, 6);
  EXPECT_EQ(unit.present, 0);
  EXPECT_EQ(UnitWeaponKind(u), 2);
  // The own cell takes entry 0 and pushes the set route back by one, so route index 1 names the
  // first place to go to.
  EXPECT_EQ(unit.route[0], Cell(2, 2));  // mode 4 starts at its own cell
  EXPECT_EQ(unit.route[1], Cell(4, 5));
  EXPECT_EQ(unit.route[2], Cell(5, 5));
  EXPECT_EQ(unit.route[3], -1);
  EXPECT_EQ(unit.routeIndex, 1);
  EXPECT_EQ(unit.buffers[0][0].code, 24);
  EXPECT_EQ(unit.buffers[0][0].source, 24);
  // The setup holds 50 and the placed buffer 101, which equals 2 x 50 + 1.
  EXPECT_EQ(CTools::Mask(unit.buffers[0][0].duration), 101);
  EXPECT_EQ(unit.buffers[0][1].code, kCodeShield);
  EXPECT_EQ(CTools::Mask(unit.buffers[0][1].amount), 70);
  // Both the maximum and the current HP are scaled, 1000 x 86 / 100 = 860, and the result is
  // written to the roster record.
  EXPECT_EQ(ManRecord::Get(roster[c].hpMax), 860);
  EXPECT_EQ(Hp(c), 860);
}

// Each victory takes off 7 percent: one leaves 930, four leave 720. Nine would leave 370, but the
// floor of 70 percent holds it at 700. The scaling applies to enemies in the plus edition alone;
// an ally, or an enemy without that edition, keeps 1000.
TEST_F(UnitsTest, EnemyHpScalesWithVictoriesDownToSeventyPercent) {
  const struct {
    int victories, hp;
    bool plus;
    int side;
  } cases[] = {{0, 1000, true, kSideEnemy},  {1, 930, true, kSideEnemy},
               {4, 720, true, kSideEnemy},   {9, 700, true, kSideEnemy},
               {3, 1000, false, kSideEnemy}, {3, 1000, true, kSideAllied}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.victories);
    ClearUnits();
    SetEdition(false, c.plus);
    // Placing writes the reduced HP into the roster, so the character is made anew for each case;
    // otherwise the reductions would pile up.
    MakeCharacter(220, 1000);
    stageCharacterAI[220].side = c.side;
    world_.victories = c.victories;
    ASSERT_EQ(PlaceUnit(220, Cell(1, 1)), 0);
    EXPECT_EQ(ManRecord::Get(roster[220].hpMax), c.hp);
  }
}

// Outside mode 4 no own cell is put in front: entry 7 of the setup lands in entry 7 of the route.
// Entries without a valid position become -1, and the route index starts at 0 even when that entry
// is empty.
TEST_F(UnitsTest, OtherModesFollowTheEightRouteIndices) {
  MakeCharacter(201);
  stageCharacterAI[201].moveMode = 2;
  stageCharacterAI[201].route[7] = 0;
  stageCharacterAI[201].route[6] = 40;  // no such position
  stagePositions.spec[0] = Cell(5, 5);
  const int u = PlaceUnit(201, Cell(1, 1));
  EXPECT_EQ(units[u].route[0], -1);
  EXPECT_EQ(units[u].route[6], -1);
  EXPECT_EQ(units[u].route[7], Cell(5, 5));
  EXPECT_EQ(units[u].routeIndex, 0);
}

// Kind 3 covers the 3 x 3 square around its cell, and UnitAt answers for all nine cells.
TEST_F(UnitsTest, LargeFiguresOccupyTheirSquare) {
  MakeCharacter(3, 500, 100, 3);
  const int u = PlaceUnit(3, Cell(3, 3));
  ASSERT_EQ(u, 0);
  int covered = 0;
  for (int c = 0; c < 64; ++c) covered += UnitAt(c) == u;
  EXPECT_EQ(covered, 9);
  EXPECT_EQ(UnitAt(Cell(2, 2)), u);
  EXPECT_EQ(UnitAt(Cell(4, 4)), u);
  EXPECT_EQ(UnitAt(Cell(5, 3)), -1);
  MoveUnitTo(u, Cell(4, 3));
  EXPECT_EQ(units[u].x, 4);
  // The move one step along x must free the column x = 2 and take x = 5, so occupancy follows the
  // whole square and not just the centre.
  EXPECT_EQ(UnitAt(Cell(2, 2)), -1);
  EXPECT_EQ(UnitAt(Cell(5, 4)), u);
  MoveUnitTo(u, 999);  // off the map: stays
  EXPECT_EQ(units[u].cell, Cell(4, 3));
  RemoveUnit(u);
  EXPECT_EQ(FindUnit(3), -1);
  EXPECT_EQ(UnitAt(Cell(4, 3)), -1);
  // One placement, two move calls and one removal add up to a single table change.
  EXPECT_EQ(world_.tableChanges, 1);
  EXPECT_EQ(Put(4, 4, 3), 0);  // the slot is used again
}

// The three answers are independent: 69 stops moves but not commands, 70 the reverse. Only 67, 68
// and 89 hand our unit over to the allied phase.
TEST_F(UnitsTest, CodesThatStopCommandsAndMoves) {
  const struct {
    int code;
    bool commands, moves, allied;
  } cases[] = {{67, false, false, true}, {68, false, false, true}, {69, true, false, false},
               {70, false, true, false}, {71, false, true, true},  {89, false, false, true},
               {72, true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ClearUnits();
    const int u = Put(1, 1, 1);
    ASSERT_EQ(AddBuffer(u, c.code, 0, 0, 200, 0, 1), 1);
    EXPECT_EQ(CanTakeCommands(u), c.commands);
    EXPECT_EQ(CanMove(u), c.moves);
    EXPECT_EQ(ActsInAlliedPhase(u), c.allied);
    // The same buffer on a unit that is already allied must not count as being handed over.
    units[u].side = kSideAllied;
    EXPECT_FALSE(ActsInAlliedPhase(u));
  }
  const int u = FindUnit(1);
  RemoveBufferCode(u, 72);
  // The unit of the last case is reused without its buffer. Having used a skill shuts out
  // commands, yet moving stays possible.
  units[u].actionState = kStateUsedSkill;
  EXPECT_FALSE(CanTakeCommands(u));
  EXPECT_TRUE(CanMove(u));
}

// The points are held between 0 and the speed of 100. Taking 130 leaves 0 and no debt, so adding
// 70 gives 70, and 70 more stops at 100 instead of 140.
TEST_F(UnitsTest, ActionPointsStayWithinTheSpeed) {
  MakeCharacter(1, 500, 100);
  const int u = PlaceUnit(1, Cell(1, 1));
  AddActionPoints(u, -130);
  EXPECT_EQ(ActionPoints(u), 0);
  AddActionPoints(u, 70);
  EXPECT_EQ(ActionPoints(u), 70);
  AddActionPoints(u, 70);
  EXPECT_EQ(ActionPoints(u), 100);
  ManRecord::Set(roster[1].speed, 40);  // a slower character: cut and stored back
  // Reading is not free of side effects: ActionPoints cuts the stored value to the current speed,
  // which the next line confirms in the record.
  EXPECT_EQ(ActionPoints(u), 40);
  EXPECT_EQ(CTools::Mask(units[u].actionPoints), 40);
  ManRecord::Set(roster[1].speed, 100);
  ASSERT_EQ(AddBuffer(u, 33, 0, 300, 200, 0, 0), 1);  // speed lowered below 0 counts as 0
  EXPECT_EQ(ActionPoints(u), 0);
}

// The refill depends on what was done: an idle unit gets 100, a skill leaves 60, walking or
// leaping 80, and walking together with a skill 50.
TEST_F(UnitsTest, RefillFollowsWhatTheUnitDid) {
  const struct {
    int done, points;
  } cases[] = {{0, 100},
               {kDoneSkill, 60},
               {kDoneWalked | kDoneSkill, 50},
               {kDoneLeaped, 80},
               {kDoneWalked, 80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.done);
    ClearUnits();
    MakeCharacter(1, 500, 100);
    const int u = PlaceUnit(1, Cell(1, 1));
    // Placing fills the points up to the speed, so they are emptied first; otherwise the upper
    // limit would hide the size of the refill.
    AddActionPoints(u, -100);
    units[u].doneThisPhase = c.done;
    RefillActionPoints(u);
    EXPECT_EQ(ActionPoints(u), c.points);
  }
}

// Hate is a history per target whose slot 0 takes new hate and whose slots are summed by Hate. A
// phase start shifts it by one slot, and only for units hostile to the side whose phase begins.
TEST_F(UnitsTest, HateSumsTheHistoryAndAgesByPhase) {
  const int ours = Put(1, 0, 0, kSideOurs), ally = Put(2, 1, 0, kSideAllied);
  const int enemy = Put(3, 5, 5, kSideEnemy);
  GrowHate(enemy, ours, 40);
  GrowHate(enemy, ally, 25);
  GrowHate(ours, enemy, 7);
  EXPECT_EQ(Hate(enemy, ours), 40);
  EXPECT_EQ(units[enemy].damageBy[ours], 40);

  // Our phase: the enemy's hate toward sides 0 and 1 gets older; ours toward it does not.
  ShiftHateAtPhaseStart(kSideOurs);
  EXPECT_EQ(units[enemy].hate[0][ours], 0);
  EXPECT_EQ(units[enemy].hate[1][ours], 40);
  EXPECT_EQ(units[ours].hate[0][enemy], 7);
  GrowHate(enemy, ours, 5);
  EXPECT_EQ(Hate(enemy, ours), 45);
  // Seven more shifts push the 40 out of the oldest slot.
  for (int i = 0; i < 6; ++i) ShiftHateAtPhaseStart(kSideOurs);
  // After seven shifts in all, the 40 sits in slot 7 and the 5 in slot 6, so both still count.
  EXPECT_EQ(Hate(enemy, ours), 45);
  ShiftHateAtPhaseStart(kSideOurs);
  // The eighth shift drops the 40 off the end and leaves the 5.
  EXPECT_EQ(Hate(enemy, ours), 5);
  EXPECT_EQ(units[enemy].damageBy[ours], 45);  // damage is not history

  ShiftHateAtPhaseStart(kSideEnemy);
  // At the enemy's phase start the roles are reversed, and our hate toward it moves to slot 1.
  EXPECT_EQ(units[ours].hate[1][enemy], 7);

  ClearHateToward(ally);
  EXPECT_EQ(Hate(enemy, ally), 0);
  // ClearHateToward leaves the damage record alone, whereas ClearAllHate below wipes it as well.
  EXPECT_EQ(units[enemy].damageBy[ally], 25);
  ClearAllHate();
  EXPECT_EQ(Hate(ours, enemy), 0);
  EXPECT_EQ(units[enemy].damageBy[ours], 0);
}

// Slots are reused, so a newcomer must not inherit hate, damage or cooldowns from the unit that
// held its slot before, in either direction.
TEST_F(UnitsTest, PlacingClearsHateTowardTheNewSlot) {
  const int enemy = Put(3, 5, 5, kSideEnemy);
  const int ours = Put(1, 0, 0);
  GrowHate(enemy, ours, 40);
  // An older history slot is filled on purpose: clearing slot 0 alone would not pass.
  units[ours].hate[3][enemy] = 9;
  units[ours].skillCooldowns[12] = 300;
  RemoveUnit(ours);
  const int again = Put(2, 0, 0);
  // The checks below mean something only if the newcomer really got the freed slot.
  ASSERT_EQ(again, ours);
  EXPECT_EQ(Hate(enemy, again), 0);
  EXPECT_EQ(units[enemy].damageBy[again], 0);
  EXPECT_EQ(Hate(again, enemy), 0);
  EXPECT_EQ(units[again].skillCooldowns[12], 0);
}

// ActionBufferChanges only collects the changes, one entry for each affected unit, and
// ApplyUnitChanges then writes them to the characters.
TEST_F(UnitsTest, EndOfActionBufferEffects) {
  // u at (2, 2) with 500 HP; friends at distance 1 and 2; one friend warded; an enemy near.
  const int u = Put(1, 2, 2, kSideOurs, 500);
  const int near = Put(2, 3, 3, kSideAllied, 200);
  const int far = Put(3, 4, 2, kSideOurs, 200);
  const int warded = Put(4, 1, 2, kSideOurs, 200);
  const int enemy = Put(5, 2, 1, kSideEnemy, 200);
  ASSERT_EQ(AddBuffer(warded, kCodeWard, 0, 0, 200, 0, 0), 1);
  UnitChanges changes;
  EXPECT_EQ(ActionBufferChanges(u, &changes), 0);

  ASSERT_EQ(AddBuffer(u, 0, 0, 30, 200, 0, 0), 1);             // +30 HP
  ASSERT_EQ(AddBuffer(u, 2, 1, 10, 200, 0, 0), 1);             // 10% of no rage
  ASSERT_EQ(AddBuffer(u, kCodePoison, 0, -10, 200, 0, 0), 1);  // |500 x -10 / 100|
  ASSERT_EQ(AddBuffer(u, kCodePlague, 0, 4, 200, 0, 1), 1);    // 20 from u, 8 from near
  // Plague takes 4 percent from the carrier and from friends next to it: 20 of 500 and 8 of 200.
  // The friend two cells away, the warded friend and the adjacent enemy are spared, which leaves
  // two entries.
  ASSERT_EQ(ActionBufferChanges(u, &changes), 2);
  EXPECT_EQ(changes.entries[0].unit, u);
  // The effects on one unit are added up in a single entry, here -40, so 500 HP become 460.
  EXPECT_EQ(changes.entries[0].hp, 30 - 50 - 20);
  EXPECT_EQ(changes.entries[0].rage, 0);
  EXPECT_EQ(changes.entries[1].unit, near);
  EXPECT_EQ(changes.entries[1].hp, -8);
  (void)far;
  (void)enemy;

  bool defeated[kUnitSlots];
  // With 5 HP left, a loss of 8 is fatal; the HP stop at 0 and do not go negative.
  ManRecord::Set(roster[2].hp, 5);
  EXPECT_EQ(ApplyUnitChanges(changes, defeated), 1);
  EXPECT_FALSE(defeated[0]);
  EXPECT_TRUE(defeated[1]);
  EXPECT_EQ(Hp(1), 460);
  EXPECT_EQ(Hp(2), 0);
}

// Plague strikes the ring just outside the body: distance 1 for kind 1, 2 for kind 3 and 3 for
// kind 5. A friend at (4, 3) is at distance 1 from a kind 3 carrier, thus inside its square, and
// is not hurt.
TEST_F(UnitsTest, PlagueReachGrowsWithTheBody) {
  // The unit stands at (5, 3); the friend on the same row at friendX.
  const struct {
    int bodyKind, friendX;
    bool hurt;
  } cases[] = {{1, 4, true},  {1, 3, false}, {3, 3, true},
               {3, 4, false}, {5, 2, true},  {5, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bodyKind << " " << c.friendX);
    ClearUnits();
    // Kind 5 at (5, 3) covers x from 3 to 7, so the usable area is widened to the full grid to let
    // it stand there.
    battleMap.text.usableColumns = battleMap.text.usableRows = 8;
    MakeCharacter(1, 500, 100, c.bodyKind);
    const int u = PlaceUnit(1, Cell(5, 3));
    ASSERT_EQ(u, 0);
    const int f = Put(2, 0, 7, kSideOurs, 100);
    // The friend is set down far away and then moved, because placement looks for a free cell and
    // would not keep one inside the carrier's body.
    MoveUnitTo(f, Cell(c.friendX, 3));
    ASSERT_EQ(AddBuffer(u, kCodePlague, 0, 10, 200, 0, 0), 1);
    UnitChanges changes;
    // The carrier always suffers itself, so the count is 1 even when the friend is out of reach.
    EXPECT_EQ(ActionBufferChanges(u, &changes), c.hurt ? 2 : 1);
    if (c.hurt) {
      EXPECT_EQ(changes.entries[1].hp, -10);
    }
  }
}

// Only our own unit counts as a loss, not the ally. A defeated enemy is recorded by its figure
// number 17, not by its character number 3.
TEST_F(UnitsTest, DefeatedUnitsAreCountedAndRemoved) {
  const int ours = Put(1, 0, 0, kSideOurs);
  const int ally = Put(2, 1, 0, kSideAllied);
  const int enemy = Put(3, 3, 3, kSideEnemy);
  const int spared = Put(4, 4, 4, kSideEnemy);
  roster[3].figure = 17;
  const int list[] = {ours, ally, enemy, spared};
  // The flags run parallel to the list: the last one is false, so that unit stays in its slot.
  const bool defeated[] = {true, true, true, false};
  EXPECT_EQ(RemoveDefeated(list, defeated, 4), 3);
  EXPECT_EQ(world_.losses, 1);
  EXPECT_EQ(world_.defeats, std::vector<int>{17});
  EXPECT_EQ(FindUnit(1), -1);
  EXPECT_EQ(FindUnit(3), -1);
  EXPECT_EQ(FindUnit(4), spared);
  EXPECT_EQ(RemoveDefeated(list, defeated, 4), 0);  // already gone: nothing counts twice
}

// The skill rules see units through unitSkillBattle, which translates between slots and roster
// characters. A slot without a unit yields a null character.
TEST_F(UnitsTest, TheSkillViewOfTheUnits) {
  const int a = Put(1, 2, 2), t = Put(2, 2, 4, kSideEnemy);
  EXPECT_EQ(unitSkillBattle.UnitCharacter(t), &roster[2]);
  EXPECT_EQ(unitSkillBattle.UnitCharacter(7), nullptr);
  EXPECT_EQ(unitSkillBattle.CharacterUnit(roster[2]), t);
  units[t].facing = 0;  // looks toward +y, away from a
  EXPECT_TRUE(unitSkillBattle.FromBehind(a, t));
  // Facing 4 looks toward -y, where a stands, so the same attack now comes from the front.
  units[t].facing = 4;
  EXPECT_FALSE(unitSkillBattle.FromBehind(a, t));
  unitSkillBattle.SetVital(a, kVitalHp, 123);
  int current, maximum;
  unitSkillBattle.Vital(a, kVitalHp, &current, &maximum);
  EXPECT_EQ(current, 123);
  EXPECT_EQ(maximum, 500);
  unitSkillBattle.SetCooldown(a, 1023, 250);
  // Skill numbers end at 1023, so 1024 must be dropped and not written past the array.
  unitSkillBattle.SetCooldown(a, 1024, 250);  // no such skill: ignored
  EXPECT_EQ(units[a].skillCooldowns[1023], 250);
  unitSkillBattle.SetLastSkill(a, 44);
  EXPECT_EQ(unitSkillBattle.LastSkill(a), 44);
  // The 1 after the code makes the 25 a percentage, so it comes back in percent and flat stays 0.
  ASSERT_EQ(AddBuffer(a, 18, 1, 25, 200, 0, 0), 1);
  int percent, flat;
  unitSkillBattle.BufferModifier(a, 18, &percent, &flat);
  EXPECT_EQ(percent, 25);
  EXPECT_EQ(flat, 0);
  EXPECT_TRUE(unitSkillBattle.CarriesBuffer(a, 18));
}

// Stepping one cell along each facing and asking for the direction must return the same facing, so
// the offset table and DirectionTo have to change together. Equal cells give 0.
TEST_F(UnitsTest, DirectionToFollowsTheFacingTable) {
  for (int f = 0; f < 8; ++f) EXPECT_EQ(DirectionTo(3, 3, 3 + FacingDx(f), 3 + FacingDy(f)), f);
  EXPECT_EQ(DirectionTo(3, 3, 3, 3), 0);
  EXPECT_EQ(DirectionTo(0, 0, 5, 1), 1);
}

}  // namespace
}  // namespace unit_test
