// Walking and leaping reach over small hand-made grids, the walk path and the long path search.
#include <gmock/gmock.h>

#include "test_movement_support.h"

namespace unit_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The farthest Manhattan distance from (cx, cy) of a cell in walk reach.
int FarthestWalk(int cx, int cy) {
  // Stays 0 both when nothing is reached and when only the start cell is, so it can't tell the two
  // apart.
  int farthest = 0;
  for (int c = 0; c < static_cast<int>(battleMap.cells.size()); ++c)
    if (moveStores.walkReach[c])
      farthest = std::max(farthest,
                          std::abs(CellX(battleMap, c) - cx) + std::abs(CellY(battleMap, c) - cy));
  return farthest;
}

// A flat step costs 100, so 350 points pay for three steps with 50 left over. 1499 points would
// pay for 14 steps but reach only 10, so a cap on the distance holds as well; it rises to 11 at
// 1500 points and to 21 at 6500.
TEST_F(MoveTest, ActionPointsSetTheWalkingDistance) {
  const struct {
    int points, farthest;
  } cases[] = {{350, 3}, {1499, 10}, {1500, 11}, {6499, 20}, {6500, 21}, {9999, 21}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    // From (24, 24) there are at least 23 cells on each side, so the longest walk of 21 is never
    // cut short by the border.
    Flat(48);
    const int u = Unit(1, 24, 24, kSideOurs, c.points);
    ComputeWalkReach(u);
    EXPECT_EQ(FarthestWalk(24, 24), c.farthest);
    // The start cell costs nothing and keeps all the points.
    EXPECT_EQ(Rest(24, 24), c.points);
  }
}

// The unit has 1000 points, so the cost of a step is 1000 minus the rest: 100 on flat ground, 220
// for three levels up, 160 for three levels down. Only the cell stepped onto pays for its terrain.
// A rest of -1 means the cell was not entered.
TEST_F(MoveTest, OneStepCostsTheTerrainAndTheClimb) {
  const struct {
    const char* what;
    const char* row;  // the unit starts on the first cell and steps onto the second
    int rest;
  } cases[] = {
      {"flat", "..", 900},
      {"climbing three levels", ".3", 780},
      {"descending three levels", "3.", 840},
      {"level ground up high", "33", 900},
      {"terrain 2", ".c", 850},
      {"terrain 10", ".k", 700},
      {"terrain 11", ".l", 675},
      {"terrain -1 costs as the dearest kind", ".x", 675},
      {"the start's own terrain is free", "l.", 900},
      {"a wall", ".#", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Grid({c.row});
    ComputeWalkReach(Unit(1, 0, 0));
    EXPECT_EQ(Rest(1, 0), c.rest);
    EXPECT_EQ(Walk(1, 0), c.rest >= 0);
  }
}

TEST_F(MoveTest, WallsAreWalkedAround) {
  Grid({".....",  //
        ".###.",  //
        "....."});
  ComputeWalkReach(Unit(1, 2, 0));
  // The straight distance is two steps, which would leave 800, so 400 shows that the six steps of
  // the detour were paid.
  EXPECT_EQ(Rest(2, 2), 400);  // four steps around the wall's end and two along the bottom
  EXPECT_EQ(Rest(2, 1), -1);
  EXPECT_TRUE(Walk(2, 2));
}

// The second row is all wall, so the only way to cell 4 leads over cell 3, where the other unit
// stands. The friend's case shows that the two stores differ: its cell has a rest of 700, because
// it was walked through, yet it is not in reach, because nobody may stop there.
TEST_F(MoveTest, HostileZonesAreEnteredButNotPassed) {
  const struct {
    const char* what;
    int side, present;
    const char* reach;
    int restOnIt, restBeyond;
  } cases[] = {
      {"a present enemy", kSideEnemy, 1, "ooo...", -1, -1},
      {"an absent enemy is passed over but never stood on", kSideEnemy, 0, "ooo.oo", -1, 600},
      {"a friend is passed through", kSideAllied, 1, "ooo.oo", 700, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Grid({"......",  //
          "######"});
    const int u = Unit(1, 0, 0);
    const int other = Unit(2, 3, 0, c.side);
    // Has to be set before the reach is computed, which depends on it.
    units[other].present = c.present;
    ComputeWalkReach(u);
    EXPECT_EQ(Drawn(moveStores.walkReach)[0], c.reach);
    EXPECT_EQ(Rest(3, 0), c.restOnIt);
    EXPECT_EQ(Rest(4, 0), c.restBeyond);
  }
}

// Starting next to an enemy does not use up the move: the cells leading away are still reached,
// while the enemy's cell and those behind it are not.
TEST_F(MoveTest, AUnitInAZoneMayWalkAway) {
  Grid({"......"});
  const int u = Unit(1, 2, 0);
  Unit(2, 3, 0, kSideEnemy);
  ComputeWalkReach(u);
  EXPECT_EQ(Drawn(moveStores.walkReach)[0], "ooo...");
  EXPECT_EQ(moveStores.zone[At(2, 0)], kZoneNext);
  EXPECT_EQ(moveStores.zone[At(3, 0)], kZoneHostile);
}

TEST_F(MoveTest, LargeBodiesStayInsideAndKeepClearOfOthers) {
  Flat(8);
  const int big = Unit(1, 3, 3, kSideOurs, 1000, 3);
  Unit(2, 6, 6, kSideOurs);
  ComputeWalkReach(big);
  // A body of kind 3 covers one cell on each side of its centre, so the centre keeps off the
  // outermost rows and columns. The four cells missing at the lower right are the centres from
  // which the body would cover (6, 6).
  EXPECT_THAT(Drawn(moveStores.walkReach), ElementsAre("........",  //
                                                       ".oooooo.",  //
                                                       ".oooooo.",  //
                                                       ".oooooo.",  //
                                                       ".oooooo.",  //
                                                       ".oooo...",  //
                                                       ".oooo...",  //
                                                       "........"));
  EXPECT_THAT(Drawn(moveStores.leapReach),
              ElementsAreArray(std::vector<std::string>(8, "........")));

  // Takes the other unit away too, so only the border limits the next body. Kind 5 covers two
  // cells on each side, which leaves centres 2 to 5.
  ClearUnits();
  const int huge = Unit(1, 3, 3, kSideOurs, 1000, 5);
  ComputeWalkReach(huge);
  EXPECT_THAT(Drawn(moveStores.walkReach), ElementsAre("........",  //
                                                       "........",  //
                                                       "..oooo..",  //
                                                       "..oooo..",  //
                                                       "..oooo..",  //
                                                       "..oooo..",  //
                                                       "........",  //
                                                       "........"));
}

// Only walls and the edge of the usable area count here. A caller that needs a free cell must
// check the occupancy separately.
TEST_F(MoveTest, FitsAtTestsTheBodyNotTheUnits) {
  Grid({"....",  //
        "....",  //
        "...#",  //
        "...."});
  const int big = Unit(2, 1, 1, kSideOurs, 1000, 3);
  const int person = Unit(1, 3, 0);
  EXPECT_TRUE(FitsAt(person, At(1, 1)));  // a unit stands there
  EXPECT_FALSE(FitsAt(person, At(3, 2)));
  EXPECT_TRUE(FitsAt(big, At(1, 1)));
  EXPECT_FALSE(FitsAt(big, At(2, 1)));  // its corner (3, 2) is a wall
  EXPECT_FALSE(FitsAt(big, At(0, 1)));  // its left side leaves the usable area
  EXPECT_FALSE(FitsAt(-1, At(0, 0)));
}

TEST_F(MoveTest, LeapsGoWhereWalkingCannotOrCostsMore) {
  Grid({"...#2..........."});
  const int u = Unit(1, 0, 0, kSideOurs, 2000);
  ComputeWalkReach(u);
  // Distance 1 never, distance 2 walks cheaper, past the wall up to 7 + 2 cells.
  EXPECT_EQ(Drawn(moveStores.leapReach)[0], "....oooooo......");
  // A leap costs 200 a cell, and the two levels up add 80, which leaves 1120.
  EXPECT_EQ(moveStores.leapRest[At(4, 0)], 2000 - 800 - 80);
  // Nine cells cost 1800. The higher ground passed on the way adds nothing, since start and
  // landing cell are level.
  EXPECT_EQ(moveStores.leapRest[At(9, 0)], 200);
  // Walking two cells costs 200 and leaping them 400, so no leap is recorded.
  EXPECT_EQ(moveStores.leapRest[At(2, 0)], -1);
  EXPECT_EQ(Drawn(moveStores.walkReach)[0], "ooo.............");

  // A unit can be leapt over but not landed on: only its own cell drops out.
  Unit(2, 6, 0);
  ComputeWalkReach(u);
  EXPECT_EQ(Drawn(moveStores.leapReach)[0], "....oo.ooo......");
}

TEST_F(MoveTest, TheMarksShowTheReachesInCellOrder) {
  Grid({".#.."});
  ComputeWalkReach(Unit(1, 0, 0, kSideOurs, 1000));
  Unit(2, 3, 0);  // after the computation: the marks show the stores as they are
  const std::vector<CellMark> marks = MoveMarks();
  ASSERT_EQ(marks.size(), 3u);
  // The unit's own cell counts as walk reach, so it is marked as well.
  EXPECT_EQ(marks[0].cell, At(0, 0));
  EXPECT_EQ(marks[0].mark, kMarkWalkReach);
  EXPECT_EQ(marks[1].cell, At(2, 0));
  EXPECT_EQ(marks[1].mark, kMarkLeapReach);
  EXPECT_EQ(marks[2].cell, At(3, 0));
  EXPECT_EQ(marks[2].mark, kMarkLeapReach);
}

TEST_F(MoveTest, AUnitThatCannotMoveReachesNothing) {
  for (int blocked = 0; blocked < 2; ++blocked) {
    SCOPED_TRACE(blocked ? "rooted" : "already moved");
    // The grid is rebuilt each round, which clears the units, so the moved state of the first
    // round can't hide a missing effect of the root in the second.
    Flat(6);
    const int u = Unit(1, 2, 2);
    if (blocked)
      AddBuffer(u, kCodeRoot, 0, 0, 100, kCodeRoot, 0);
    else
      units[u].actionState = kStateMoved;
    ComputeWalkReach(u);
    // Not even the unit's own cell gets a rest, unlike for a unit that may move.
    EXPECT_EQ(Rest(2, 2), -1);
    EXPECT_EQ(std::count(moveStores.walkReach.begin(), moveStores.walkReach.end(), 1), 0);
    EXPECT_EQ(std::count(moveStores.leapReach.begin(), moveStores.leapReach.end(), 1), 0);
  }
}

// One walk by character 1 from (0, 0). The expected path includes both the start and the
// destination.
struct PathCase {
  const char* what;
  std::vector<std::string> grid;
  std::vector<std::pair<int, int>> enemies;
  std::pair<int, int> destination;
  std::vector<std::pair<int, int>> path;  // empty: none
};

TEST_F(MoveTest, PathsFollowTheMostRestLeft) {
  const std::vector<std::string> open(8, "........");
  // The expected cells show that the path is traced back from the destination. In the first case
  // (2, 1) and (1, 2) both have 700 left; up comes before left, so the trace goes to (2, 1), then
  // (2, 0), and left to the start. In the second case the trace enters (2, 1) going left and keeps
  // left to (1, 1), although up would come first in the order.
  const PathCase cases[] = {
      {"equal scores: the first in the order down, right, up, left",
       open,
       {},
       {2, 2},
       {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
      {"keeping the direction wins a tie",
       {"...#....", "........", "........"},
       {},
       {3, 1},
       {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {"a cell diagonally next to an enemy loses a tie",
       open,
       {{3, 0}},
       {2, 2},
       {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
      {"orthogonally next to an enemy loses more than diagonally",
       open,
       {{4, 2}, {2, 5}},
       {4, 4},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 4}, {4, 4}}},
      {"a walled-in destination", {"....", "..#.", ".#.#", "..#."}, {}, {2, 2}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Grid(c.grid);
    const int u = Unit(1, 0, 0);
    for (size_t i = 0; i < c.enemies.size(); ++i)
      Unit(2 + static_cast<int>(i), c.enemies[i].first, c.enemies[i].second, kSideEnemy);
    ComputeWalkReach(u);
    const bool found = FindPath(At(0, 0), At(c.destination.first, c.destination.second));
    EXPECT_EQ(found, !c.path.empty());
    // With no path the count must be 0, or cells of an earlier path would show up here.
    std::vector<int> want, got(walkPath.cells, walkPath.cells + walkPath.count);
    for (const auto& [x, y] : c.path) want.push_back(At(x, y));
    EXPECT_EQ(got, want);
    EXPECT_EQ(walkPath.position, 0);
  }
}

// Each step costs 99999 less the terrain of the cell entered, as in the reference search of the
// long path tests. Fewer steps therefore win first, and terrain settles paths of equal length: by
// way of the 'c' cell the total is 99997 + 99999, two less than over plain ground.
TEST_F(MoveTest, TheLongPathTakesFewestStepsThenHigherTerrain) {
  const struct {
    const char* what;
    std::vector<std::string> grid;
    int kind;
    std::pair<int, int> goal;
    std::vector<std::pair<int, int>> path;
  } cases[] = {
      {"a straight line", {"......", "......"}, 1, {3, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"higher terrain below", {"..", "c."}, 1, {1, 1}, {{0, 0}, {0, 1}, {1, 1}}},
      {"higher terrain to the right", {".c", ".."}, 1, {1, 1}, {{0, 0}, {1, 0}, {1, 1}}},
      {"around a wall",
       {".#.", ".#.", "..."},
       1,
       {2, 0},
       {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}},
      {"a goal walled off", {"..#.", "..#.", "..#."}, 1, {3, 0}, {}},
      {"a gap too narrow for a large body",
       {".....", ".....", ".....", "##.##", ".....", ".....", "....."},
       3,
       {2, 5},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Grid(c.grid);
    // A body of kind 3 needs a cell free on each side, so it can't start in the corner.
    const int start = c.kind == 3 ? At(2, 1) : At(0, 0);
    const int u =
        Unit(1, CellX(battleMap, start), CellY(battleMap, start), kSideOurs, 1000, c.kind);
    std::vector<int> want;
    for (const auto& [x, y] : c.path) want.push_back(At(x, y));
    EXPECT_EQ(LongPath(u, start, At(c.goal.first, c.goal.second)), want);
  }
}

TEST_F(MoveTest, TheLongPathIgnoresUnits) {
  Grid({"....."});
  const int u = Unit(1, 0, 0);
  Unit(2, 2, 0, kSideEnemy);
  // All five cells, both ends included, although the enemy stands in the only row.
  EXPECT_EQ(LongPath(u, At(0, 0), At(4, 0)).size(), 5u);
}

// The facing follows from the difference of the indexes: +1 gives 2 and -1 gives 6, while a row of
// eight cells onward gives 0 and a row back gives 4.
TEST(MoveSteps, StepFacingFollowsTheGridIndex) {
  EXPECT_EQ(StepFacing(10, 11), 2);
  EXPECT_EQ(StepFacing(11, 10), 6);
  EXPECT_EQ(StepFacing(10, 18), 0);
  EXPECT_EQ(StepFacing(18, 10), 4);
}

// The flight has 32 steps. At step t the point lies t * (32 - t) above the straight line: 0 at the
// start, 16 * 16 = 256 in the middle and 31 * 1 = 31 one step before landing. Height is
// subtracted, since y grows downward.
TEST(MoveSteps, TheLeapFliesAParabola) {
  const a_point p0{100, 300}, p1{164, 236};
  EXPECT_EQ(LeapFlightPoint(p0, p1, 0).x, 100);
  EXPECT_EQ(LeapFlightPoint(p0, p1, 0).y, 300);
  EXPECT_EQ(LeapFlightPoint(p0, p1, 16).x, 132);
  EXPECT_EQ(LeapFlightPoint(p0, p1, 16).y, 268 - 256);  // 256 above the line's middle
  EXPECT_EQ(LeapFlightPoint(p0, p1, 31).x, 162);
  EXPECT_EQ(LeapFlightPoint(p0, p1, 31).y, -31 + 300 - 64 * 31 / 32);
}

}  // namespace
}  // namespace unit_test
