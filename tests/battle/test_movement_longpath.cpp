// The long path search against the plain form it was first written in: over a seeded set of
// grids, bodies, starts and goals both give the same cells, so the equal candidates are taken
// in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <random>

#include "test_movement_support.h"

namespace unit_test {
namespace {

// The reference: a priority queue of (total, order, cell), every geometry question asked of
// the map's own functions.
std::vector<int> ReferenceLongPath(int u, int start, int goal) {
  struct Entry {
    int64_t total;
    int64_t order;
    int cell;
    bool operator<(const Entry& o) const {
      return total != o.total ? total > o.total : order < o.order;
    }
  };
  constexpr int kDx[4] = {-1, 1, 0, 0};
  constexpr int kDy[4] = {0, 0, -1, 1};
  std::vector<int> path;
  if (!UsedUnit(u) || !CellAt(battleMap, start) || !CellAt(battleMap, goal)) return path;
  const int cells = static_cast<int>(battleMap.cells.size());
  const int gx = CellX(battleMap, goal), gy = CellY(battleMap, goal);
  auto estimate = [&](int c) {
    return std::abs(CellX(battleMap, c) - gx) + std::abs(CellY(battleMap, c) - gy);
  };
  std::vector<int64_t> cost(cells, -1);
  std::vector<int32_t> parent(cells, -1);
  std::vector<uint8_t> closed(cells, 0);
  std::priority_queue<Entry> open;
  int64_t order = 0;
  cost[start] = 0;
  open.push({estimate(start), order++, start});
  const int64_t limit = static_cast<int64_t>(battleMap.text.rows) * battleMap.text.usableColumns;
  int64_t expansions = 0;
  int last = -1;
  while (!open.empty()) {
    const Entry e = open.top();
    open.pop();
    if (closed[e.cell] || e.total != cost[e.cell] + estimate(e.cell)) continue;
    last = e.cell;
    if (e.cell == goal) break;
    if (++expansions > limit) break;
    closed[e.cell] = 1;
    const int x = CellX(battleMap, e.cell), y = CellY(battleMap, e.cell);
    for (int i = 0; i < 4; ++i) {
      const int nx = x + kDx[i], ny = y + kDy[i];
      if (!CellOnBoard(battleMap, nx, ny)) continue;
      const int n = CellIndex(battleMap, nx, ny);
      if (closed[n] || !FitsAt(u, n)) continue;
      const int64_t c = cost[e.cell] + 99999 - CellAt(battleMap, n)->terrain;
      if (cost[n] != -1 && cost[n] <= c) continue;
      cost[n] = c;
      parent[n] = e.cell;
      open.push({c + estimate(n), order++, n});
    }
  }
  if (last == -1 || (last != goal && expansions <= limit)) return path;
  for (int c = last; c != -1; c = parent[c]) path.push_back(c);
  std::reverse(path.begin(), path.end());
  return path;
}

class LongPathTest : public MoveTest {
 protected:
  // A random grid with walls on about `walls` in a hundred cells: columns a power of two, a usable
  // area inside it, walls, and terrain mostly of the usual kinds with now and then a value no map
  // should hold.
  void RandomGrid(std::mt19937& random, int walls) {
    const int shift = 3 + static_cast<int>(random() % 4);
    const int columns = 1 << shift, rows = 4 + static_cast<int>(random() % 45);
    ClearUnits();
    battleMap.text.columns = columns;
    battleMap.text.rows = rows;
    battleMap.text.usableColumns = columns / 2 + static_cast<int>(random() % (columns / 2 + 1));
    battleMap.text.usableRows = rows / 2 + static_cast<int>(random() % (rows / 2 + 1));
    battleMap.shift = shift;
    battleMap.cells.assign(static_cast<size_t>(columns) * rows, MapCell{1, 0, 0, {0, 0, 0, 0}});
    const bool odd = random() % 4 == 0;
    for (MapCell& m : battleMap.cells) {
      m.walkable = static_cast<int>(random() % 100) >= walls;
      m.terrain = static_cast<int>(random() % 12);
      if (odd && random() % 8 == 0) {
        const int wild[] = {-1, -7000, 150000, 99999, 1 << 30, -(1 << 30)};
        m.terrain = wild[random() % 6];
      }
    }
    battleMap.cells[0].walkable = 1;
    RebuildOccupancy();
  }
};

TEST_F(LongPathTest, TheSearchMatchesTheReferenceOverSeededGrids) {
  std::mt19937 random(25);
  int found = 0;
  for (int round = 0; round < 400; ++round) {
    // Large bodies need open ground to get anywhere.
    const int kinds[] = {0, 1, 1, 3, 5};
    const int kind = kinds[random() % 5];
    RandomGrid(random, static_cast<int>(random() % (kind > 1 ? 6 : 35)));
    MakeCharacter(1, 500, 1000, 1);
    const int u = PlaceUnit(1, 0);
    ASSERT_GE(u, 0);
    roster[1].bodyKind = kind;
    const int cells = static_cast<int>(battleMap.cells.size());
    for (int trial = 0; trial < 6; ++trial) {
      const int start = static_cast<int>(random() % cells),
                goal = static_cast<int>(random() % cells);
      SCOPED_TRACE(testing::Message() << "round " << round << " start " << start << " goal " << goal
                                      << " kind " << roster[1].bodyKind);
      const std::vector<int> want = ReferenceLongPath(u, start, goal);
      ASSERT_EQ(LongPath(u, start, goal), want);
      found += !want.empty();
    }
  }
  EXPECT_GT(found, 400);  // most searches reach somewhere, so the paths are compared
}

TEST_F(LongPathTest, TheSearchMatchesTheReferenceOnALargeOpenGrid) {
  // Many equal candidates: open ground of one terrain, where only the order decides.
  std::mt19937 random(1);
  Flat(64);
  const int u = Unit(1, 0, 0);
  for (int trial = 0; trial < 20; ++trial) {
    const int start = At(random() % 64, random() % 64), goal = At(random() % 64, random() % 64);
    EXPECT_EQ(LongPath(u, start, goal), ReferenceLongPath(u, start, goal));
  }
}

}  // namespace
}  // namespace unit_test
