// The battle map, the stage files and the figure tables over small files written here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "a_lib/a_bytes.h"
#include "battle/battle_map.h"
#include "battle/figures.h"
#include "battle/stage.h"
#include "platform/platform.h"
#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace {

// Lays out a grid file as the parser expects it: a 4-byte map number, then 28 bytes a cell copied
// straight from MapCell, so the struct must stay seven packed 32-bit fields. An 8 x 4 grid
// therefore takes 4 + 32 * 28 = 900 bytes.
std::string Grid(int m, const std::vector<MapCell>& cells) {
  std::string bytes(4 + cells.size() * 28, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  PutLE32(p, static_cast<uint32_t>(m));
  for (size_t i = 0; i < cells.size(); ++i)
    std::memcpy(p + 4 + i * 28, &cells[i], 28);  // the test host is little-endian too
  return bytes;
}

// Gives each test its own game folder to write small files into. battleMap, roster and
// stageCharacterAI are globals shared by the tests, so a test sets up the entries it relies on.
class StageTest : public jwtest::InGameFolder {
 protected:
  void SetUp() override {
    InGameFolder::SetUp();
    plat::Init({.headless = true});
    // Taking the boxes also empties the list, so the counts checked in a test start from zero.
    plat::TakeBoxes();
  }
  void TearDown() override {
    // The loaded map is global and would otherwise still be there for the next test, so it is
    // freed before the folder goes.
    FreeStageMap();
    InGameFolder::TearDown();
  }
  // Map 3: an 8 x 4 grid (a power of two of columns), 6 x 4 of it on the board.
  void WriteMap(const std::string& extra = "") {
    // MapGridSize has to follow MapDotSize here: the dot size also sets the grid size, and 2000
    // columns is no power of two, so the reverse order would make the map unreadable.
    Write("map/003/map003.txt",
          "MapDotSize\t2000\t1000\r\nMapGridSize\t8\t4\r\nMapUseSize\t6\t4\r\nMapStart\t500\t40"
          "\r\nMapLimitMin\t0\t0\r\nMapLimitMax\t6\t4\r\nMapCutSize\t256\t256\r\nMapPic\t0\t0\t0"
          "\r\n" +
              extra);
    std::vector<MapCell> cells(32, MapCell{1, 0, 0, {0, 0, 0, 0}});
    // Cell 9 is (1, 1), since 9 = 1 * 8 + 1. It is the one blocked cell and differs in each field,
    // so a wrong offset or row length shows up in the geometry test.
    cells[9] = MapCell{0, 5, -1, {1, 2, 3, 4}};
    Write("stage/g3.grid", Grid(3, cells));
  }
};

TEST_F(StageTest, MapTextKeys) {
  struct Case {
    const char* text;
    int columns, rows, pieces;
  } cases[] = {
      // The dot size sets the grid size too; a later grid size wins, an earlier one loses.
      {"MapDotSize\t64\t32\r\n", 64, 32, 0},
      {"MapDotSize\t64\t32\r\nMapGridSize\t16\t8\r\n", 16, 8, 0},
      {"MapGridSize\t16\t8\r\nMapDotSize\t64\t32\r\n", 64, 32, 0},
      {"MapGridSize\t8\t8\r\nMapPic\t0\t1\t1\r\nMapPic\t1\t2\t2\r\nMapPic\t2\t3\t3\r\n", 8, 8, 3},
      {"MapGridSize\t8\t8\r\nMapPic\t0\t1\t1\r\nMapPic\t5\t2\t2\r\nOther\t9\r\n", 8, 8, 6},
      {"MapGridSize\t8\t8\r\nMapPic\t300\t1\t1\r\n", 8, 8, 0},
  };
  for (const Case& c : cases) {
    Write("m.txt", c.text);
    MapText t;
    ASSERT_TRUE(ReadMapText("m.txt", &t)) << c.text;
    EXPECT_EQ(t.columns, c.columns) << c.text;
    EXPECT_EQ(t.rows, c.rows) << c.text;
    EXPECT_EQ(t.pieceCount, c.pieces) << c.text;
    // The count is the highest piece number plus one, not the number of rows: pieces 0 and 5 give
    // 6, and the gap between them reads as zeros. Piece 300 is out of range and is dropped without
    // failing the file.
    if (c.pieces == 6) {
      EXPECT_EQ(t.pieces[3].x, 0);
      EXPECT_EQ(t.pieces[5].x, 2);
    }
  }
  // Refused are a column count that is no power of two, zero rows, a text without any size, and
  // 2048 columns, which is a power of two but too many.
  for (const char* bad :
       {"MapGridSize\t12\t8\r\n", "MapGridSize\t8\t0\r\n", "", "MapGridSize\t2048\t8\r\n"}) {
    Write("m.txt", bad);
    MapText t;
    EXPECT_FALSE(ReadMapText("m.txt", &t)) << bad;
  }
}

TEST_F(StageTest, GridAndMaskBytes) {
  std::vector<MapCell> cells(4, MapCell{1, 2, 3, {4, 5, 6, 7}});
  const std::string grid = Grid(7, cells);
  const auto* p = reinterpret_cast<const uint8_t*>(grid.data());
  MapCell out[4];
  int m = -1;
  ASSERT_TRUE(ParseGrid(p, grid.size(), 2, 2, &m, out));
  EXPECT_EQ(m, 7);
  // The last cell is checked at its third and last fields, which only come out right if all four
  // cells were read at a stride of 28 bytes.
  EXPECT_EQ(out[3].terrain, 3);
  EXPECT_EQ(out[3].reserved[3], 7);
  // Four cells need 4 + 4 * 28 = 116 bytes; 115 must be refused rather than read past the end.
  EXPECT_FALSE(ParseGrid(p, grid.size() - 1, 2, 2, &m, out));
  // The size is right this time, so the refusal comes from map number 40 alone.
  const std::string far = Grid(40, cells);
  EXPECT_FALSE(ParseGrid(reinterpret_cast<const uint8_t*>(far.data()), far.size(), 2, 2, &m, out));

  // The mask file is a 4-byte count, 64 object records of 60 bytes, then the draw entries, which
  // so begin at byte 4 + 64 * 60 = 3844.
  std::string mask(kMaskFileBytes, '\0');
  auto* q = reinterpret_cast<uint8_t*>(mask.data());
  PutLE32(q, 99);                // cut to 64
  PutLE32(q + 4 + 64 * 60, 70);  // names no object
  PutLE32(q + 4 + 64 * 60 + 4, 5);
  // Skipping the count and object 0 puts this value at byte 52 of object 1, the place checked
  // through currentFrame below.
  PutLE32(q + 4 + 60 + 52, 12345);  // runtime fields read as 0
  MaskFile f;
  ASSERT_TRUE(ParseMask(q, mask.size(), &f));
  EXPECT_EQ(f.drawCount, 64);
  EXPECT_EQ(f.drawEntries[0], -1);
  EXPECT_EQ(f.drawEntries[1], 5);
  EXPECT_EQ(f.objects[1].currentFrame, 0);
  EXPECT_FALSE(ParseMask(q, mask.size() - 1, &f));
}

TEST_F(StageTest, MissingGridIsNotFought) {
  EXPECT_FALSE(LoadStageMap("nothing"));
  const auto boxes = plat::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "file not found!!");
  // The box shows the path with a backslash, although the tests write their files with forward
  // slashes.
  EXPECT_EQ(boxes[0].text, "stage\\nothing.grid");
  EXPECT_FALSE(battleMap.loaded);

  WriteMap();
  // The map text is valid here, so the load gets as far as the grid and fails on its length: 872
  // bytes where 8 x 4 cells need 900.
  const std::string grid = Grid(3, std::vector<MapCell>(31));  // one cell short
  Write("stage/short.grid", grid);
  EXPECT_FALSE(LoadStageMap("short"));
  EXPECT_EQ(plat::TakeBoxes().size(), 1u);
}

TEST_F(StageTest, LoadedMapGeometry) {
  WriteMap();
  ASSERT_TRUE(LoadStageMap("g3"));
  const BattleMap& map = battleMap;
  EXPECT_EQ(map.mapNumber, 3);
  // The shift is the base-2 logarithm of the 8 columns, which is why the column count must be a
  // power of two.
  EXPECT_EQ(map.shift, 3);
  // The extent comes from the 6 x 4 cells in use, not the 8 x 4 grid: 6 + 4 = 10 half-cells, each
  // 48 wide and 24 high.
  EXPECT_EQ(map.extentWidth, 10 * 48);
  EXPECT_EQ(map.extentHeight, 10 * 24);
  ASSERT_NE(CellAt(map, 9), nullptr);
  EXPECT_EQ(CellAt(map, 9)->terrain, -1);
  EXPECT_EQ(CellAt(map, 9)->walkable, 0);
  // 32 is one past the last cell, and the lookup answers with null instead of reading beyond the
  // grid.
  EXPECT_EQ(CellAt(map, 32), nullptr);
  EXPECT_EQ(map.maskObjects, 0);  // no mask file

  // The projection is px = (x - y) * 48 and py = (x + y) * 24, so (3, 2) gives 48 and 120. It does
  // not clamp: (-1, 0) lies up and to the left of the board.
  struct Case {
    int x, y, px, py;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 48, 24}, {0, 1, -48, 24}, {3, 2, 48, 120}, {-1, 0, -48, -24}};
  for (const Case& c : cases) {
    const a_point p = CellToPixel(c.x, c.y);
    EXPECT_EQ(p.x, c.px) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.py) << c.x << "," << c.y;
  }
  // The focus cell's centre lies at the screen centre shifted by MapStart; points of a cell's
  // diamond find the cell, points off the grid find none.
  battleMap.focus = CellIndex(map, 2, 1);
  // A diamond reaches 48 to either side of its centre and 24 up and down, so offsets of 40 and 20
  // stay inside. Cell 31 is (7, 3), beyond the six usable columns, yet it is found: the lookup
  // covers the whole grid.
  for (int cell : {0, 5, 9, 20, 31}) {
    const a_point s = GridToScreen(map, CellToPixel(map, cell));
    EXPECT_EQ(PixelToCell(map, s.x, s.y), cell);
    EXPECT_EQ(PixelToCell(map, s.x + 40, s.y), cell);
    EXPECT_EQ(PixelToCell(map, s.x, s.y - 20), cell);
  }
  const a_point f = GridToScreen(map, CellToPixel(map, map.focus));
  EXPECT_EQ(f.x, 512 + 500);
  EXPECT_EQ(f.y, 384 + 40);
  const a_point o = GridToScreen(map, CellToPixel(0, 0));
  // 30 above the centre of the corner cell (0, 0) is more than the half height of 24, and no cell
  // lies further up.
  EXPECT_EQ(PixelToCell(map, o.x, o.y - 30), -1);
}

// An offset is the cell's position in the extent scaled by how far the picture exceeds the 1024 x
// 768 screen. With a width of 1224 the excess is 200, so cell 0 gets (4 + 0) * 48 * 200 / 400 =
// 96. A picture equal to or smaller than the screen has nothing to shift and must give 0, not a
// negative offset.
TEST_F(StageTest, ParallaxOfAPictureNotLargerThanTheScreenIsZero) {
  BattleMap map;
  map.text.columns = map.text.rows = map.text.usableRows = 4;
  map.shift = 2;
  map.cells.assign(16, MapCell{});
  map.extentWidth = 400;
  map.extentHeight = 200;
  map.hasFront = true;
  struct Case {
    int width, height;
    bool across, down;  // whether the offsets along x and y move
  } cases[] = {{800, 968, false, true},
               {1224, 600, true, false},
               {1024, 768, false, false},
               {1224, 968, true, true}};
  for (const Case& c : cases) {
    map.front.width = c.width;
    map.front.height = c.height;
    ComputeParallax(&map);
    for (int i = 0; i < 16; ++i) {
      const int x = i % 4, y = i / 4;
      const a_point o = map.frontOffset[i];
      EXPECT_EQ(o.x, c.across ? (std::abs(y - 4) + x) * 48 * 200 / 400 : 0) << c.width << " " << i;
      EXPECT_EQ(o.y, c.down ? (x + y) * 24 * 200 / 200 : 0) << c.height << " " << i;
      EXPECT_EQ(map.backOffset[i].x, 0);  // no background
    }
  }
  // The surface was only given a width and a height, with no picture behind them, so it is emptied
  // again before the map is destroyed.
  map.front = a_surface{};
}

TEST_F(StageTest, ScrollSteps) {
  WriteMap();
  ASSERT_TRUE(LoadStageMap("g3"));
  battleMap.hasBack = true;  // no picture-edge rule: only the board and the limits
  // On the slanted board a screen direction changes both cell coordinates: down is (+1, +1), right
  // (+1, -1), up (-1, -1), left (-1, +1). Each axis is limited by itself, so from (5, 1) down
  // still moves y when x is stopped.
  struct Case {
    int x, y, direction, toX, toY;
  } cases[] = {
      {2, 2, kScrollDown, 3, 3}, {2, 2, kScrollRight, 3, 1}, {2, 2, kScrollUp, 1, 1},
      {2, 2, kScrollLeft, 1, 3}, {5, 1, kScrollDown, 5, 2},  // x blocked by the usable columns
      {0, 0, kScrollUp, 0, 0},   {0, 3, kScrollLeft, 0, 3},
  };
  for (const Case& c : cases) {
    battleMap.focus = CellIndex(battleMap, c.x, c.y);
    StepFocus(&battleMap, c.direction);
    EXPECT_EQ(CellX(battleMap, battleMap.focus), c.toX) << c.x << "," << c.y << " " << c.direction;
    EXPECT_EQ(CellY(battleMap, battleMap.focus), c.toY) << c.x << "," << c.y << " " << c.direction;
  }
  // Held key: a poll within the interval does not step and shortens the interval.
  battleMap.focus = CellIndex(battleMap, 1, 1);
  EXPECT_EQ(ScrollCamera(&battleMap, kScrollDown, 1000), 1);
  EXPECT_EQ(ScrollCamera(&battleMap, kScrollDown, 1010), 0);
  EXPECT_EQ(battleMap.scrollInterval, 19);
  // The time counts from the last step at 1000, not from the poll at 1010: 20 have passed, which
  // is enough for the shortened interval of 19.
  EXPECT_EQ(ScrollCamera(&battleMap, kScrollDown, 1020), 1);
}

// In an object record bytes 8 and 12 hold x and y, and bytes 16 and 20 together give the span. The
// file lists object 0 before object 1, so the order checked below can only come from sorting by
// depth cell.
TEST_F(StageTest, MaskObjectsRegisterAndSort) {
  WriteMap();
  std::string mask(kMaskFileBytes, '\0');
  auto* q = reinterpret_cast<uint8_t*>(mask.data());
  PutLE32(q, 2);
  // Object 0 spans 2 cells along y from (1, 0): ordered at (1, 2); object 1 a point at (0, 1).
  PutLE32(q + 4 + 8, 1);
  PutLE32(q + 4 + 16, 2);
  PutLE32(q + 4 + 20, 1);
  PutLE32(q + 4 + 60 + 12, 1);
  PutLE32(q + 4 + 120, static_cast<uint32_t>(-1));  // ends the list
  PutLE32(q + 4 + 64 * 60, 0);
  PutLE32(q + 4 + 64 * 60 + 4, 1);
  Write("stage/g3.mask", mask);
  ASSERT_TRUE(LoadStageMap("g3"));
  EXPECT_EQ(battleMap.maskObjects, 2);
  EXPECT_EQ(MaskDepthCell(battleMap, 0), CellIndex(battleMap, 1, 2));
  // The unit stands at (1, 1), between the depth cells (0, 1) and (1, 2) of the two objects, so it
  // must be drawn after one and before the other.
  const DrawItem unit{kDrawUnit, 7, CellIndex(battleMap, 1, 1)};
  RebuildDrawList(&battleMap, &unit, 1);
  ASSERT_EQ(battleMap.drawCount, 3);
  EXPECT_EQ(battleMap.drawList[0].kind, kDrawMask);  // (0, 1)
  EXPECT_EQ(battleMap.drawList[0].index, 1);
  EXPECT_EQ(battleMap.drawList[1].kind, kDrawUnit);  // (1, 1)
  EXPECT_EQ(battleMap.drawList[2].index, 0);         // (1, 2)

  // 64 objects and no end mark: all register.
  for (int i = 0; i < 64; ++i) PutLE32(q + 4 + i * 60, 0);
  Write("stage/g3.mask", mask);
  ASSERT_TRUE(LoadStageMap("g3"));
  EXPECT_EQ(battleMap.maskObjects, 64);
}

// On the 8 x 4 grid a position becomes y * 8 + x, so 2, 1 is cell 10. Keys without a row and
// positions off the grid read as -1; unchecked, 8, 0 would pass for cell 8, which is (0, 1).
TEST_F(StageTest, Positions) {
  Write("p.pos",
        "OurPos00\t2\t1\r\nOurPos03\t-1\t4\r\nEnemyPos31\t7\t3\r\nOurPos00\t5\t5\r\n"
        "SpecPos01\t8\t0\r\nSpecPos02\t0\t4\r\n");
  StagePositions p;
  ReadPositions("p.pos", 8, 4, &p);
  EXPECT_EQ(p.our[0], 10);  // the first row of a key counts
  EXPECT_EQ(p.our[3], -1);
  EXPECT_EQ(p.our[1], -1);
  EXPECT_EQ(p.enemy[31], 31);
  EXPECT_EQ(p.spec[1], -1);  // off the grid
  EXPECT_EQ(p.spec[2], -1);
}

// A full stage row of character c at `level`: ids, flag 0, then the roster columns 1..66.
std::string FullRow(int c, int level, const std::string& name) {
  std::string row = std::to_string(c) + "\t0\t0\t" + name;
  // Only the columns the test looks at get a value: 2 is the figure, 8 the level and 11 the
  // maximum hp.
  for (int column = 2; column <= 66; ++column)
    row += "\t" + std::to_string(column == 2 ? 17 : column == 8 ? level : column == 11 ? 300 : 0);
  return row + "\r\n";
}

TEST_F(StageTest, StageCharacters) {
  // Leftovers in slot 201, which the new stage does not name, must be cleared by the load.
  roster[201].inUse = 1;  // from an earlier stage
  stageCharacterAI[201].side = 1;
  Write("stage/004/mandata004.txt", "t\r\nt\r\n" + FullRow(200, 3, "甲") + FullRow(202, 1, "乙") +
                                        "300\t0\r\n" + FullRow(199, 1, "x") + FullRow(203, 1, "y"));
  // The -1 among the skills of 200 leaves no gap: 4, -1, 6 becomes 4, 6, so the last value 15
  // lands at index 10.
  Write("stage/004/mankfdata004.txt",
        "t\r\nt\r\n200\t4\t-1\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\r\n202\t1024\t-7\r\n");
  Write("stage/004/manexp004.txt", "t\r\n202\t150\r\n");
  Write("stage/004/mandataAI004.txt",
        "t\r\n200\tn\t2\t0\t1\t1\t5\t1\t3\t0\t1\t2\t3\t4\t5\t6\t40\r\n"
        "202\tn\t2\t-1\t0\t9\t0\t0\t1\r\n");
  Write("stage/004/manbuffer004.txt",
        "t\r\nt\r\n200\tn\t4\t300\t0\t10\t99\t1\t1\t1\t90\t200\t0\t50\t-1\t5\t5\t5\t5\r\n");
  std::vector<std::pair<int, int>> grown;
  // Table levels count from 1 and roster levels from 0. Level 3 therefore asks for two level
  // gains, requested while the level is still 0, and level 1 of character 202 asks for none.
  LoadStageCharacters(4, [&](int c, int r) {
    grown.emplace_back(c, r);
    EXPECT_EQ(ManRecord::Get(roster[c].level), 0);
  });
  EXPECT_EQ(grown, (std::vector<std::pair<int, int>>{{200, 2}}));
  const ManRecord& a = roster[200];
  EXPECT_EQ(a.inUse, 1);
  EXPECT_EQ(a.figure, 17);
  EXPECT_EQ(ManRecord::Get(a.level), 2);
  EXPECT_EQ(ManRecord::Get(a.hpMax), 300);
  EXPECT_EQ(a.skills[0], 4);
  EXPECT_EQ(a.skills[1], 6);
  EXPECT_EQ(a.battleSkills[9], 14);
  EXPECT_EQ(a.skills[10], 15);
  EXPECT_EQ(a.equip[0], -1);
  EXPECT_EQ(roster[201].inUse, 0);
  EXPECT_EQ(stageCharacterAI[201].side, 0);
  EXPECT_EQ(roster[203].inUse, 0);       // after the row of 199
  EXPECT_EQ(roster[202].skills[0], -1);  // 1024 and -7 are outside the skill table
  EXPECT_NE(Log().find("names skill 1024, outside 0..1023"), std::string::npos) << Log();
  EXPECT_EQ(roster[202].expRate, 150);
  // Character 200 has no row in the experience file and keeps the default of 100.
  EXPECT_EQ(a.expRate, 100);

  const StageCharacterAI& ai = stageCharacterAI[200];
  EXPECT_EQ(ai.side, 2);
  EXPECT_EQ(ai.startPosition, 0);
  EXPECT_EQ(ai.weaponKind, 1);
  EXPECT_EQ(ai.triggerDistance, 5);
  EXPECT_EQ(ai.moveMode, 3);
  EXPECT_EQ(ai.route[0], 0);
  EXPECT_EQ(ai.route[7], -1);  // 40 is no special position
  // The table names weapon kind 9 for character 202, which is out of range and falls back to 0.
  EXPECT_EQ(stageCharacterAI[202].weaponKind, 0);
  EXPECT_EQ(stageCharacterAI[202].startPosition, -1);

  // Code 99 is left out, code 90 keeps its amount masked, -1 ends the row.
  EXPECT_EQ(ai.buffers[0].code, 4);
  EXPECT_EQ(ai.buffers[0].source, 4);
  EXPECT_EQ(CTools::Mask(ai.buffers[0].duration), 300);
  EXPECT_EQ(ai.buffers[0].amount, 10);
  EXPECT_EQ(ai.buffers[1].code, 90);
  EXPECT_EQ(CTools::Mask(ai.buffers[1].amount), 50);
  EXPECT_EQ(ai.buffers[2].code, -1);

  // Including 202 would give (3 + 1) / 2 = 2. The average uses levels as the table counts them,
  // from 1.
  EXPECT_EQ(AverageEnemyLevel(4), 3);  // 202 is not placed at the start
  EXPECT_EQ(AverageEnemyLevel(5), 0);
}

// Frames are numbered action by action, within an action by weapon kind, then by facing. Action 0
// takes 8 * (4 + 0 + 2) = 48 frames and action 1 takes 4 * (3 + 3 + 3) = 36, so action 2 starts at
// 84.
TEST_F(StageTest, FigureTables) {
  // Take-off 1 2 3; action 0 of 8 facings with 4, 0, 2 frames; action 1 of 4 facings with 3.
  std::string row = "f\t1\t2\t3\t8\t100\t100\t100\t4\t0\t2\t4\t80\t80\t80\t3\t3\t3";
  for (int a = 2; a < 6; ++a) row += "\t8\t50\t50\t50\t1\t1\t1";
  Write("pic.txt", "title\r\n" + row + "\r\n");
  Write("height.txt", "t\r\nt\r\n0\t120\t4\t2\t3\r\n");
  ReadFigurePictures("pic.txt");
  ReadFigureHeights("height.txt");
  const FigureRecord& f = figures[0];
  EXPECT_EQ(f.takeoffFrames[2], 3);
  EXPECT_EQ(f.firstFrame[0][1], 32);
  // Weapon kind 1 has no frames, so kind 2 starts at the same number.
  EXPECT_EQ(f.firstFrame[0][2], 32);
  EXPECT_EQ(f.firstFrame[1][0], 48);
  EXPECT_EQ(f.firstFrame[2][0], 48 + 36);
  EXPECT_EQ(FigureFrame(f, 0, 0, 3, 1), 3 * 4 + 1);
  // Four facings: facing 7 shows strip 3, the last of weapon kind 0.
  EXPECT_EQ(FigureFrame(f, 1, 0, 7, 2), 48 + 3 * 3 + 2);
  // With four strips for eight facings, two neighbouring facings share a strip: 0 and 1 both show
  // strip 0.
  EXPECT_EQ(FigureFrame(f, 1, 0, 1, 2), 48 + 2);
  EXPECT_EQ(FigureFrame(f, 0, 1, 0, 0), -1);  // no frames
  // The actions are 0 to 5, so 6 has no frame.
  EXPECT_EQ(FigureFrame(f, 6, 0, 0, 0), -1);
  EXPECT_EQ(FigureFrameTotal(f), 48 + 36 + 4 * 24);
  EXPECT_EQ(f.height, 120);
  EXPECT_EQ(f.figureClass, 4);
  EXPECT_EQ(f.actionSound, 3);
}

}  // namespace
