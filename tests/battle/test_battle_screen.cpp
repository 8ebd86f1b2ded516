// The battle screen drawn headless and read back: the low-HP tint, the reach overlays on their
// cells, the turn numerals, the cooldown clock, the hate window's order and the click on a cell.
#include <gtest/gtest.h>

#include <vector>

#include "a_lib/a_picwrite.h"
#include "battle/battle_map.h"
#include "battle/movement.h"
#include "battle/screen/battle_interface.h"
#include "battle/screen/battle_screen.h"
#include "battle_fixture.h"
#include "newlib/display.h"
#include "platform/platform.h"

namespace battle_test {
namespace {

namespace bf = battle_frames;

// Solid pictures of one colour each: a figure set of 4 x 4 squares over the feet, and the grid
// set with one colour per overlay frame, 10 x 10 around the cell's centre.
constexpr uint16_t kFigureColour = 0x001F;  // blue
// The six colours differ from each other and from the figure's blue, so one pixel tells which
// overlay frame was drawn. The index is the overlay's frame number, as in
// kGridColours[kMarkWalkReach].
constexpr uint16_t kGridColours[6] = {0x7C00, 0x03E0 ^ 0x0001, 0x7FE0, 0x0210, 0x7FFF, 0x4210};

// ox and oy place the picture's upper left corner relative to the point it is drawn at. The row
// length passed on is size * 2 because a pixel takes two bytes.
a_framecode Square(uint16_t colour, int size, int ox, int oy) {
  std::vector<uint16_t> pixels(size * size, colour);
  a_framecode f;
  std::string why;
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns a frame.
  EXPECT_TRUE(EncodeFrame(&f, reinterpret_cast<uint8_t*>(pixels.data()), size * 2, size, size, 16,
                          0, nullptr, &why))
      << why;
  f.x_offset = ox;
  f.y_offset = oy;
  return f;
}

class BattleScreenTest : public BattleFixture {
 protected:
  // The base fixture comes first, then the headless platform, then the display that needs it. The
  // pictures are written before a test calls LoadBattleInterface.
  void SetUp() override {
    BattleFixture::SetUp();
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_EQ(StartDisplay(), 1);
    std::string why;
    // The error code keeps create_directories from throwing. A directory that could not be made
    // shows up in the WritePicFile checks below.
    std::error_code ec;
    std::filesystem::create_directories("man", ec);
    std::filesystem::create_directories("map", ec);
    // A size of 4 at (-2, -4) covers columns -2 to 1 and rows -4 to -1 from the feet, so the point
    // two rows above the feet lies inside the figure.
    ASSERT_TRUE(WritePicFile("man/man000", {Square(kFigureColour, 4, -2, -4)}, &why)) << why;
    std::vector<a_framecode> grid;
    // A size of 10 at (-5, -5) covers the cell's centre, the pixel that the reach test reads.
    for (uint16_t c : kGridColours) grid.push_back(Square(c, 10, -5, -5));
    ASSERT_TRUE(WritePicFile("map/grid", grid, &why)) << why;
  }
  void TearDown() override {
    // The interface is freed while the display and the battle fixture still stand.
    FreeBattleInterface();
    plat::TakeBoxes();
    BattleFixture::TearDown();
  }
  // Figure 0 with one frame for every action, weapon kind and facing (after the battle read
  // the figure tables).
  static void SolidFigure() {
    // One direction and first frame 0 make each combination of action, weapon and facing end at
    // frame 0, the single frame written to man000.
    FigureRecord& f = figures[0];
    for (int a = 0; a < kFigureActions; ++a) {
      f.directions[a] = 1;
      for (int w = 0; w < kWeaponKinds; ++w) {
        f.firstFrame[a][w] = 0;
        f.frameCount[a][w] = 1;
        f.frameDelay[a][w] = 100;
      }
    }
  }
  // The result depends on the camera, so it has to be asked for after battleMap.focus is set.
  a_point Point(int cell) const { return GridToScreen(battleMap, CellToPixel(battleMap, cell)); }
  uint16_t Pixel(a_point p) const {
    // The rows are addressed in bytes, hence 2 * x. There is no bounds check, so callers must pass
    // a point on the screen.
    return *reinterpret_cast<const uint16_t*>(screen.rows[p.y] + 2 * p.x);
  }
};

// Digits are their own frame numbers. 110 gives 1, hundreds, tens, because the tens digit 1 is
// dropped, while 105 keeps its 0 between the hundreds and the 5. A units digit of 0 is not
// written, as 10 and 120 show.
TEST(BattleScreenRules, TurnNumeralsWriteTensAndHundredsAsWordsAndLeaveOutATensDigitOfOne) {
  const int tens = bf::kTens, hundreds = bf::kHundreds, word = bf::kTurnWord;
  const struct {
    int turn;
    std::vector<int> frames;
  } cases[] = {
      {1, {1, word}},
      {10, {tens, word}},
      {12, {tens, 2, word}},
      {105, {1, hundreds, 0, 5, word}},
      {110, {1, hundreds, tens, word}},
      {120, {1, hundreds, 2, tens, word}},
      {999, {9, hundreds, 9, tens, 9, word}},
      {1500, {9, hundreds, 9, tens, 9, word}},  // at most 999
  };
  for (const auto& c : cases) EXPECT_EQ(TurnNumeralFrames(c.turn), c.frames) << c.turn;
}

// The step is l = 12 x wait / full wait, cut to a whole number: 8 of 100 gives 0 and 50 of 100
// gives 6. 100 of 100 would give 12 and is kept to 11, and a negative wait shows the same frame as
// none.
TEST(BattleScreenRules, CooldownClockShowsTwelfthsOfTheWaitLeft) {
  EXPECT_EQ(CooldownClockFrame(0, 100), bf::kClockLast);
  EXPECT_EQ(CooldownClockFrame(8, 100), bf::kClockLast);       // l = 0
  EXPECT_EQ(CooldownClockFrame(50, 100), bf::kClockLast - 6);  // l = 6
  EXPECT_EQ(CooldownClockFrame(100, 100), bf::kClockLast - 11);
  EXPECT_EQ(CooldownClockFrame(250, 100), bf::kClockLast - 11);  // kept to 11
  EXPECT_EQ(CooldownClockFrame(-5, 100), bf::kClockLast);
}

// The bound itself is not tinted: 24 of 100 is, 25 of 100 is not. A maximum of 0 must give false
// and must not be divided by.
TEST(BattleScreenRules, TintBelowAQuarterOfTheMaximum) {
  EXPECT_TRUE(DrawnTinted(24, 100));
  EXPECT_FALSE(DrawnTinted(25, 100));
  EXPECT_FALSE(DrawnTinted(0, 0));
}

TEST_F(BattleScreenTest, HateWindowListsOursAndAlliesByHateHighestFirst) {
  Field({"A.N..", ".....", "B...a"});
  Begin();
  const int enemy = FindUnit(200);
  // The unit number is used as an index below, so the test has to stop here if the enemy was not
  // found.
  ASSERT_GE(enemy, 0);
  // The values 5, 40 and 12 are given out of order, so that the expected list can come from
  // sorting by hate and not from the order of entry.
  units[enemy].hate[0][UnitOf(0)] = 5;
  units[enemy].hate[0][UnitOf(1)] = 40;
  units[enemy].hate[0][FindUnit(213)] = 12;
  EXPECT_EQ(HateWindowOrder(enemy), (std::vector<int>{UnitOf(1), FindUnit(213), UnitOf(0)}));
}

TEST_F(BattleScreenTest, AUnitBelowAQuarterOfItsHpIsDrawnTinted) {
  Field({"A....", ".....", "....a"});
  Begin();
  // This has to follow Begin, which reads the figure tables and would overwrite these entries.
  SolidFigure();
  BattleScreen view;
  view.SetModel(model_.get());
  LoadBattleInterface();
  const int u = UnitOf(0);
  const a_point feet = Point(units[u].cell);
  const a_point body{feet.x, feet.y - 2};
  const int maxHp = model_->MaximumHp(units[u]);
  // 25 stands at the bound and 24 just below it, drawn with the same view, so the HP is the one
  // thing that changes between the two pictures.
  for (int percent : {25, 24}) {
    ManRecord::Set(roster[0].hp, maxHp * percent / 100);
    view.Draw();
    // This output only helps to find out why a drawing failed. No check depends on it.
    fprintf(stderr, "dc %d frame %p ff %d fig %d side %d present %d wk %d\n", battleMap.drawCount,
            (void*)FrameOf(FigureSet(0), 0),
            FigureFrame(figures[0], 0, UnitWeaponKind(u), units[u].facing, 0), roster[0].figure,
            units[u].side, units[u].present, UnitWeaponKind(u));
    const uint16_t p = Pixel(body);
    if (percent >= 25)
      EXPECT_EQ(p, kFigureColour) << percent;
    else
      EXPECT_NE(p, kFigureColour) << percent;  // averaged with the tint
  }
}

TEST_F(BattleScreenTest, WalkingReachIsDrawnOnItsCellsAndNowhereElse) {
  Field({"A......", ".......", ".....#.", "......a"});
  Begin();
  BattleScreen view;
  view.SetModel(model_.get());
  LoadBattleInterface();
  const int u = UnitOf(0);
  // The reach is stored in moveStores, so it has to be computed before Draw shows it and before
  // the loop compares with it.
  ComputeWalkReach(u);
  view.Draw();
  int shown = 0;
  for (int cell = 0; cell < static_cast<int>(battleMap.cells.size()); ++cell) {
    const int x = CellX(battleMap, cell), y = CellY(battleMap, cell);
    // A cell with a unit may have other drawings over its overlay, so its pixel is not used as
    // evidence.
    if (!CellOnBoard(battleMap, x, y) || UnitAt(cell) >= 0) continue;
    const a_point p = Point(cell);
    // Pixel does not check its point, so cells off the screen have to be left out before it is
    // called.
    if (p.x < 0 || p.y < 0 || p.x >= kScreenWidth || p.y >= 694) continue;
    const uint16_t pixel = Pixel(p);
    if (moveStores.walkReach[cell] == 1) {
      EXPECT_EQ(pixel, kGridColours[kMarkWalkReach]) << x << "," << y;
      // The count feeds the check after the loop. Cells in leap reach but not in walking reach are
      // compared with nothing.
      ++shown;
    } else if (moveStores.leapReach[cell] != 1) {
      EXPECT_NE(pixel, kGridColours[kMarkWalkReach]) << x << "," << y;
    }
  }
  // Without this the test would also pass if no cell in reach had been on the screen.
  EXPECT_GT(shown, 3);
}

TEST_F(BattleScreenTest, TheScreenPointOfACellFindsThatCellThroughTheCamera) {
  Field({"A......", ".......", ".......", "......a"});
  Begin();
  BattleScreen view;
  view.SetModel(model_.get());
  for (int focus : {At(0, 0), At(3, 2), At(6, 3)}) {
    // Point and CellUnderPointer both go through this focus, so the two directions must agree for
    // each camera position.
    battleMap.focus = focus;
    for (int cell : {At(0, 0), At(2, 1), At(5, 3), At(6, 0)}) {
      const a_point p = Point(cell);
      if (p.y >= 694 || p.x < 0 || p.x >= kScreenWidth) continue;
      EXPECT_EQ(view.CellUnderPointer(p.x, p.y), cell) << focus;
      // A point 30 right of the centre and 5 below it still belongs to the cell, so the search has
      // to work for more than exact centres.
      EXPECT_EQ(view.CellUnderPointer(p.x + 30, p.y + 5), cell) << focus;
    }
  }
  EXPECT_EQ(view.CellUnderPointer(500, 700), -1);  // the lower bar
}

}  // namespace
}  // namespace battle_test
