// Hand-made grids for the movement and reach tests, drawn as rows of characters:
//   '.' flat ground (height 0, terrain 0)     '#' a wall (not walkable)
//   '1'..'9' ground of that height            'a'..'l' terrain kinds 0..11 at height 0
//   'x' walkable ground of terrain -1
// The drawing is the usable area; the grid is widened to a power of two with walls.
#pragma once

#include <string>
#include <vector>

#include "battle/movement.h"
#include "battle/reach.h"
#include "rules/skills.h"
#include "test_units_support.h"

namespace unit_test {

class MoveTest : public UnitsTest {
 protected:
  void TearDown() override {
    ClearMoveStores();
    UnitsTest::TearDown();
  }

  void Grid(const std::vector<std::string>& rows) {
    const int width = static_cast<int>(rows[0].size());
    int columns = 1, shift = 0;
    while (columns < width) {
      columns *= 2;
      ++shift;
    }
    ClearUnits();
    battleMap.text.columns = columns;
    battleMap.text.rows = static_cast<int>(rows.size());
    battleMap.text.usableColumns = width;
    battleMap.text.usableRows = static_cast<int>(rows.size());
    battleMap.shift = shift;
    battleMap.cells.assign(columns * rows.size(), MapCell{0, 0, 0, {0, 0, 0, 0}});
    for (size_t y = 0; y < rows.size(); ++y)
      for (int x = 0; x < width; ++x) {
        MapCell& m = battleMap.cells[y * columns + x];
        const char ch = rows[y][x];
        m.walkable = ch != '#';
        if (ch >= '1' && ch <= '9') m.height = ch - '0';
        if (ch >= 'a' && ch <= 'l') m.terrain = ch - 'a';
        if (ch == 'x') m.terrain = -1;
      }
    RebuildOccupancy();
  }
  // An open flat square.
  void Flat(int size) { Grid(std::vector<std::string>(size, std::string(size, '.'))); }

  static int At(int x, int y) { return CellIndex(battleMap, x, y); }
  // Character c placed at (x, y) with `speed` action points and a body kind.
  static int Unit(int c, int x, int y, int side = kSideOurs, int speed = 1000, int kind = 1) {
    MakeCharacter(c, 500, speed, kind);
    const int u = PlaceUnit(c, At(x, y));
    EXPECT_EQ(units[u].cell, At(x, y));
    units[u].side = side;
    return u;
  }
  static int Rest(int x, int y) { return moveStores.walkRest[At(x, y)]; }
  static bool Walk(int x, int y) { return moveStores.walkReach[At(x, y)] == 1; }
  static bool Leap(int x, int y) { return moveStores.leapReach[At(x, y)] == 1; }

  // The reach store drawn back as rows: 'o' in the store, '.' not.
  static std::vector<std::string> Drawn(const std::vector<int32_t>& store) {
    std::vector<std::string> rows;
    for (int y = 0; y < battleMap.text.usableRows; ++y) {
      std::string row;
      for (int x = 0; x < battleMap.text.usableColumns; ++x) row += store[At(x, y)] ? 'o' : '.';
      rows.push_back(row);
    }
    return rows;
  }
};

}  // namespace unit_test
