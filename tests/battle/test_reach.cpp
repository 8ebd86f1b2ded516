// Skill reach from the range table, skill areas, valid targets, distances and facings.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstring>

#include "support/test_support.h"
#include "test_movement_support.h"

namespace unit_test {
namespace {

using ::testing::ElementsAre;

// Every test here starts from a diamond-shaped range table and an emptied skill table on top of
// the movement fixture. A test lays out a board, defines a skill through Skill, runs the reach
// code and then reads the globals moveStores.skillReach and reachTargets.
class ReachTest : public MoveTest {
 protected:
  void SetUp() override {
    MoveTest::SetUp();
    Diamond();
    // Skill writes four fields and leaves the rest of a record alone, so the table has to be
    // zeroed first or values from an earlier test would show through.
    std::memset(skillTable, 0, sizeof skillTable);
  }
  void TearDown() override {
    // The range table is global, so the diamond is taken out again before the next fixture runs.
    rangeTable = RangeTable();
    MoveTest::TearDown();
  }
  // The range table of a diamond: the level of an offset is its Manhattan distance.
  static void Diamond() {
    for (int r = 0; r < kRangeSize; ++r)
      for (int c = 0; c < kRangeSize; ++c) {
        // One row and two columns from the centre give level 3. Offsets of 10 and 6 add up to 16,
        // which is past 15, so that entry becomes -1 and is out of reach for every skill.
        const int d = std::abs(r - kRangeCentre) + std::abs(c - kRangeCentre);
        rangeTable.level[r][c] = d <= 15 ? d : -1;
      }
  }
  // Returns the index it was given, so the call can stand directly as the skill argument of the
  // function under test. The record stays filled afterwards, which is why some tests later pass
  // the bare number.
  static int Skill(int k, int targets, int reach, int area = 0) {
    KfRecord& s = skillTable[k];
    s.inUse = 1;
    s.targets = targets;
    s.reach = reach;
    s.area = area;
    return k;
  }
  // Keeps the order of the listed pairs, so comparing with its result checks the order of the
  // cells as well as their number.
  static std::vector<int> Cells(std::initializer_list<std::pair<int, int>> xy) {
    std::vector<int> cells;
    for (const auto& [x, y] : xy) cells.push_back(At(x, y));
    return cells;
  }
};

// A diamond of reach 2 has 13 cells; the user's own drops out because the skill may not affect it,
// leaving 12. With nobody else on the board the target lists stay empty.
TEST_F(ReachTest, AHostileSkillReachesTheDiamondButNotItsUser) {
  Flat(9);
  const int u = Unit(1, 4, 4);
  ComputeSkillReach(u, Skill(3, kTargetHostiles, 2), false);
  EXPECT_THAT(Drawn(moveStores.skillReach), ElementsAre(".........",  //
                                                        ".........",  //
                                                        "....o....",  //
                                                        "...ooo...",  //
                                                        "..oo.oo..",  //
                                                        "...ooo...",  //
                                                        "....o....",  //
                                                        ".........",  //
                                                        "........."));
  EXPECT_TRUE(reachTargets.cells.empty());
  EXPECT_TRUE(reachTargets.units.empty());
}

// Of the 12 cells of the open diamond four are lost: the friend's, the stealthy enemy's, the
// absent enemy's and the one with terrain -1. The visible enemy keeps its cell and is the sole
// entry on the target lists.
TEST_F(ReachTest, TheUnitsInReachDecideTheirCells) {
  Flat(9);
  const int u = Unit(1, 4, 4);
  const int enemy = Unit(2, 4, 2, kSideEnemy);
  Unit(3, 5, 4);  // a friend: a hostile skill may not affect it
  const int hidden = Unit(4, 3, 4, kSideEnemy);
  AddBuffer(hidden, kCodeStealth, 0, 0, 100, kCodeStealth, 0);
  const int away = Unit(5, 4, 6, kSideEnemy);
  // An absent unit still blocks the reach on its cell, although it is no target.
  units[away].present = 0;
  battleMap.cells[At(4, 5)].terrain = -1;
  ComputeSkillReach(u, Skill(3, kTargetHostiles, 2), false);
  EXPECT_THAT(Drawn(moveStores.skillReach), ElementsAre(".........",  //
                                                        ".........",  //
                                                        "....o....",  //
                                                        "...ooo...",  //
                                                        "..o...o..",  //
                                                        "...o.o...",  //
                                                        ".........",  //
                                                        ".........",  //
                                                        "........."));
  EXPECT_EQ(reachTargets.cells, Cells({{4, 2}}));
  EXPECT_THAT(reachTargets.units, ElementsAre(enemy));
  EXPECT_TRUE(reachTargets.marked[enemy]);
  EXPECT_FALSE(reachTargets.marked[hidden]);
}

TEST_F(ReachTest, TheReachLevelAndTheSelfTarget) {
  // On the 9 x 9 board with the user in the middle, the largest distance is 8. A reach of 40
  // therefore takes all 81 cells but the user's, 80 in all, and reach 2 with the self bit gives 12
  // + 1 = 13.
  const struct {
    const char* what;
    int targets, reach;
    int cells;        // in reach
    bool userTarget;  // the user is on the target list
  } cases[] = {
      {"reach 0 reaches only the user", kTargetHostiles, 0, 1, true},
      {"a self skill reaches only the user", kTargetSelf, 3, 1, true},
      {"a skill that may also affect the user", kTargetSelf | kTargetHostiles, 2, 13, true},
      {"reach 1", kTargetFriends, 1, 4, false},
      {"a reach past the table covers the board", kTargetHostiles, 40, 80, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Flat(9);
    const int u = Unit(1, 4, 4);
    ComputeSkillReach(u, Skill(7, c.targets, c.reach), false);
    EXPECT_EQ(std::count(moveStores.skillReach.begin(), moveStores.skillReach.end(), 1), c.cells);
    EXPECT_EQ(reachTargets.marked[u], c.userTarget);
    // The user's mark on the target list and the reach of its own cell must agree in each case.
    EXPECT_EQ(moveStores.skillReach[At(4, 4)] == 1, c.userTarget);
  }
}

// Reach 1 takes in an offset of level 0 too, not just level 1. The offset is 3 along the second
// index and shows up at x = 7 in row 4, so the second index runs along x. The symmetric diamond
// could not tell the two axes apart.
TEST_F(ReachTest, AnOffsetOfLevelZeroIsReachedFromLevelOne) {
  rangeTable = RangeTable();
  rangeTable.level[kRangeCentre][kRangeCentre + 3] = 0;
  Flat(9);
  const int u = Unit(1, 4, 4);
  ComputeSkillReach(u, Skill(3, kTargetHostiles, 1), false);
  EXPECT_EQ(Drawn(moveStores.skillReach)[4], ".......o.");
  EXPECT_EQ(std::count(moveStores.skillReach.begin(), moveStores.skillReach.end(), 1), 1);
}

// From the corner, five cells of the diamond lie on the 4 x 4 board; offsets that lead to negative
// coordinates are dropped and do not wrap to another row.
TEST_F(ReachTest, TheUsableAreaClipsTheReach) {
  Flat(4);
  const int u = Unit(1, 0, 0);
  ComputeSkillReach(u, Skill(3, kTargetHostiles, 2), false);
  EXPECT_THAT(Drawn(moveStores.skillReach), ElementsAre(".oo.", "oo..", "o...", "...."));
}

// The body covers x and y from 3 to 5. Reach 1 is measured from each of those nine cells, which
// yields the 12 cells along its four sides, without the diagonal corners and without the body
// itself. Measured from the centre alone, reach 1 would not leave the body.
TEST_F(ReachTest, ALargeBodyReachesFromEveryCellItCovers) {
  Flat(9);
  const int u = Unit(1, 4, 4, kSideOurs, 1000, 3);
  ComputeSkillReach(u, Skill(3, kTargetHostiles, 1), false);
  EXPECT_THAT(Drawn(moveStores.skillReach), ElementsAre(".........",  //
                                                        ".........",  //
                                                        "...ooo...",  //
                                                        "..o...o..",  //
                                                        "..o...o..",  //
                                                        "..o...o..",  //
                                                        "...ooo...",  //
                                                        ".........",  //
                                                        "........."));
}

// Both conditions are needed for the walk reach to survive: keep is set and the unit is not on our
// side.
TEST_F(ReachTest, KeepLeavesTheComputerSidesWalkReach) {
  const struct {
    int side;
    bool keep, walkKept;
  } cases[] = {{kSideEnemy, true, true},
               {kSideAllied, true, true},
               {kSideOurs, true, false},
               {kSideEnemy, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " keep " << c.keep);
    Flat(6);
    const int u = Unit(1, 2, 2, c.side);
    // The walk reach must be there before the skill reach is computed, or there would be nothing
    // to keep or to clear.
    ComputeWalkReach(u);
    ComputeSkillReach(u, Skill(3, kTargetHostiles, 1), c.keep);
    EXPECT_EQ(Walk(3, 3), c.walkKept);
    // The skill reach itself comes out the same whatever the side and the keep flag.
    EXPECT_EQ(moveStores.skillReach[At(2, 3)], 1);
  }
}

// An area of n spans 2n + 1 cells each way around the aimed cell, less what lies off the board or
// has terrain -1. The cells are listed by x first, then by y.
TEST_F(ReachTest, TheAreaIsASquareClippedToTheBoard) {
  Flat(4);
  battleMap.cells[At(2, 1)].terrain = -1;
  EXPECT_EQ(SkillArea(Skill(3, kTargetHostiles, 1, 1), At(0, 0)),
            Cells({{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
  // Skill 3 still has area 1 from the call above. Its 3 x 3 square around (2, 2) loses the cell
  // (2, 1), so 8 remain.
  EXPECT_EQ(SkillArea(3, At(2, 2)),
            Cells({{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}));
  EXPECT_EQ(SkillArea(Skill(4, kTargetHostiles, 1, 0), At(3, 3)), Cells({{3, 3}}));
  // A negative area counts as 0 and leaves just the aimed cell.
  EXPECT_EQ(SkillArea(Skill(5, kTargetHostiles, 1, -2), At(3, 3)), Cells({{3, 3}}));
  // Area 9 covers the whole board: 16 cells less the one with terrain -1.
  EXPECT_EQ(SkillArea(Skill(6, kTargetHostiles, 1, 9), At(3, 3)).size(), 15u);
  EXPECT_TRUE(SkillArea(3, -1).empty());
}

// The reach marks come first and the area marks after them, without merging: (0, 1) is listed once
// for each. The user's cell (0, 0) has an area mark alone, since the area may cover cells the
// reach leaves out.
TEST_F(ReachTest, TargetingMarksTheReachThenTheArea) {
  Flat(4);
  const int u = Unit(1, 0, 0);
  ComputeSkillReach(u, Skill(3, kTargetHostiles, 1, 1), false);
  const std::vector<CellMark> marks = TargetingMarks(SkillArea(3, At(1, 0)));
  std::vector<std::pair<int, int>> got;
  for (const CellMark& m : marks) got.push_back({m.cell, m.mark});
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{At(1, 0), kMarkSkillReach},
                                                   {At(0, 1), kMarkSkillReach},
                                                   {At(0, 0), kMarkSkillArea},
                                                   {At(0, 1), kMarkSkillArea},
                                                   {At(1, 0), kMarkSkillArea},
                                                   {At(1, 1), kMarkSkillArea},
                                                   {At(2, 0), kMarkSkillArea},
                                                   {At(2, 1), kMarkSkillArea}}));
}

// Bit 1 admits the user itself, even when absent. Bit 2 admits other units of the same camp, where
// sides 0 and 1 count as one camp, and ignores stealth. Bit 4 admits units of the opposing camp
// unless they are stealthy. For bits 2 and 4 the target must be present and must not be the user.
// One fulfilled bit is enough, as the rows with 6 show.
TEST_F(ReachTest, ValidTargetsFollowTheTargetBitsAndSides) {
  const struct {
    int bits, userSide, targetSide;
    bool self, present, stealth;
    bool valid;
  } cases[] = {
      {1, 0, 0, true, true, false, true},    {1, 0, 0, true, false, false, true},
      {1, 0, 0, false, true, false, false},  {2, 0, 0, true, true, false, false},
      {2, 0, 0, false, true, false, true},   {2, 0, 1, false, true, false, true},
      {2, 1, 0, false, true, false, true},   {2, 0, 2, false, true, false, false},
      {2, 2, 2, false, true, false, true},   {2, 2, 0, false, true, false, false},
      {2, 0, 1, false, false, false, false}, {2, 0, 1, false, true, true, true},
      {4, 0, 2, false, true, false, true},   {4, 1, 2, false, true, false, true},
      {4, 2, 0, false, true, false, true},   {4, 2, 1, false, true, false, true},
      {4, 0, 1, false, true, false, false},  {4, 2, 2, false, true, false, false},
      {4, 0, 2, false, true, true, false},   {4, 0, 2, false, false, false, false},
      {4, 0, 0, true, true, false, false},   {6, 0, 2, false, true, false, true},
      {6, 0, 1, false, true, false, true},   {6, 0, 2, false, true, true, false},
      {0, 0, 2, false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "bits " << c.bits << ", " << c.userSide << " on " << c.targetSide
                 << (c.self ? " self" : "") << (c.present ? "" : " absent")
                 << (c.stealth ? " stealthy" : ""));
    Flat(4);
    const int a = Unit(1, 0, 0, c.userSide);
    // In the self cases b is the user's own slot, so the present and stealth settings below apply
    // to the user.
    const int b = c.self ? a : Unit(2, 2, 2, c.targetSide);
    units[b].present = c.present;
    if (c.stealth) AddBuffer(b, kCodeStealth, 0, 0, 100, kCodeStealth, 0);
    EXPECT_EQ(IsValidTarget(a, Skill(3, c.bits, 1), b), c.valid);
  }
  EXPECT_FALSE(IsValidTarget(0, 3, 9));  // a free slot
}

// Facing 0 looks toward +y, 2 toward +x, 4 toward -y and 6 toward -x, with the odd numbers between
// them. Rounding to the nearest angle would not pass: it gives 1 for (2, 1) and 2 for (4, 1),
// where the table expects 2 and 1.
TEST(Facing, TheSlopeRule) {
  const struct {
    int dx, dy, facing;
  } cases[] = {
      {0, 3, 0},   {0, -3, 4}, {3, 0, 2},   {-3, 0, 6},  {0, 0, 0},   {2, 2, 1},
      {-2, -2, 5}, {2, -2, 3}, {-2, 2, 7},  {7, 7, 1},   {2, -1, 3},  {1, 2, 1},
      {2, 1, 2},   {-1, 2, 7}, {-1, -2, 5}, {-2, -1, 6}, {4, 1, 1},   {-3, 4, 7},
      {1, 5, 0},   {10, 2, 2}, {5, 3, 1},   {-1, -6, 4}, {-8, -1, 6}, {5, -2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    EXPECT_EQ(FacingTowards(10, 10, 10 + c.dx, 10 + c.dy), c.facing);
  }
}

// The offsets are 3 and 5: the larger gives the Chebyshev distance, their sum 8 the Manhattan
// distance.
TEST_F(ReachTest, Distances) {
  Flat(8);
  EXPECT_EQ(ChebyshevDistance(At(1, 2), At(4, 7)), 5);
  EXPECT_EQ(ManhattanDistance(At(1, 2), At(4, 7)), 8);
  EXPECT_EQ(ManhattanDistance(At(5, 5), At(5, 5)), 0);
}

// The loader and its log use paths relative to the working directory, so each test runs inside its
// own temporary directory.
class RangeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof(here)));
    back_ = here;
    ASSERT_EQ(chdir(dir_.str().c_str()), 0);
    SetEdition(false, true);
  }
  void TearDown() override {
    rangeTable = RangeTable();
    // Members are destroyed after TearDown, so the process has left the directory by the time dir_
    // goes.
    ASSERT_EQ(chdir(back_.c_str()), 0);
  }
  // Each value tells its place: row r, cell c holds r * 100 + c - 2, so 1513 is row 15, cell 15.
  void WriteRows(int rows, int cells) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cells; ++c) text += (c ? "\t" : "") + std::to_string(r * 100 + c - 2);
      text += "\r\n";
    }
    jwtest::WriteFile(dir_ / "plusdata/range.txt", text);
  }
  std::string Log() { return jwtest::ReadFile(dir_ / "log.txt"); }

  jwtest::TempDir dir_;
  std::string back_;
};

// The first argument of RangeLevel is the offset along the row and the second picks the row, each
// shifted by 15. For (3, -15) that is row 0, cell 18, hence 16. An offset of 16 lies outside the
// table and gives -1.
TEST_F(RangeFileTest, RowsAreOffsetsFromTheTop) {
  WriteRows(31, 31);
  ASSERT_TRUE(LoadRangeTable());
  EXPECT_EQ(RangeLevel(-15, -15), -2);
  EXPECT_EQ(RangeLevel(0, 0), 1513);
  EXPECT_EQ(RangeLevel(15, 15), 3028);
  EXPECT_EQ(RangeLevel(3, -15), 16);
  EXPECT_EQ(RangeLevel(16, 0), -1);
  EXPECT_EQ(Log(), "");
}

// The file supplies 20 x 30 = 600 of 961 cells, so 361 are missing. The load still succeeds; the
// gaps read as -1 and the log reports their number.
TEST_F(RangeFileTest, MissingRowsAndCellsAreNeverReached) {
  WriteRows(20, 30);
  ASSERT_TRUE(LoadRangeTable());
  EXPECT_EQ(RangeLevel(14, -15), 27);
  EXPECT_EQ(RangeLevel(15, -15), -1);
  EXPECT_EQ(RangeLevel(0, 4), 1913);
  EXPECT_EQ(RangeLevel(0, 5), -1);
  EXPECT_THAT(Log(), ::testing::HasSubstr("plusdata\\range.txt: 361 of its 31 x 31 cells"));
}

TEST_F(RangeFileTest, AMissingFileReachesNothing) {
  // A level set beforehand shows that a failed load empties the table and does not leave the old
  // one in use.
  rangeTable.level[kRangeCentre][kRangeCentre] = 0;
  EXPECT_FALSE(LoadRangeTable());
  EXPECT_EQ(RangeLevel(0, 0), -1);
}

}  // namespace
}  // namespace unit_test
