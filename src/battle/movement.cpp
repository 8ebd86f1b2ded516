// Walking and leaping reach, the walk path and the long path search.
#include "battle/movement.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>

#include "battle/battle_map.h"
#include "battle/units.h"
#include "rules/character.h"

MoveStores moveStores;
Path walkPath;

namespace {

// The four orthogonal steps in the flood's order: left, right, up, down.
constexpr int kFloodDx[4] = {-1, 1, 0, 0};
constexpr int kFloodDy[4] = {0, 0, -1, 1};
// The path search's order: down, right, up, left.
constexpr int kPathDx[4] = {0, 1, 0, -1};
constexpr int kPathDy[4] = {1, 0, -1, 0};
// The eight neighbours in the order a 3 x 3 body is tested.
constexpr int kRingDx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int kRingDy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

int BodyKind(int u) {
  const BattleUnit* unit = UsedUnit(u);
  return unit ? roster[unit->character].bodyKind : 0;
}

bool Walkable(int x, int y) {
  const MapCell* m = CellAt(battleMap, CellIndex(battleMap, x, y));
  return m && m->walkable;
}

bool BoardWalkable(int x, int y) {
  return CellOnBoard(battleMap, x, y) && Walkable(x, y);
}

bool FitsKind(int kind, int cell) {
  const int x = CellX(battleMap, cell), y = CellY(battleMap, cell);
  if (!CellAt(battleMap, cell) || !Walkable(x, y)) return false;
  if (kind == 3) {
    for (int i = 0; i < 8; ++i)
      if (!BoardWalkable(x + kRingDx[i], y + kRingDy[i])) return false;
  } else if (kind == 5) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (!BoardWalkable(x + dx, y + dy)) return false;
  }
  return true;
}

int Height(int cell) {
  return CellAt(battleMap, cell)->height;
}

bool PresentHostile(int u, int cell) {
  const int other = UnitAt(cell);
  const BattleUnit* unit = UsedUnit(other);
  return unit && unit->present && IsHostile(u, other);
}

// Whether any cell of the square of radius r around the cell holds a unit other than u.
bool SquareHoldsOther(int u, int cell, int r) {
  const int x = CellX(battleMap, cell), y = CellY(battleMap, cell);
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int other = UnitAt(CellIndex(battleMap, x + dx, y + dy));
      if (other != -1 && other != u) return true;
    }
  return false;
}

void MarkZones(int u) {
  const int cells = static_cast<int>(battleMap.cells.size());
  for (int c = 0; c < cells; ++c) {
    if (!PresentHostile(u, c)) continue;
    moveStores.zone[c] = kZoneHostile;
    const int x = CellX(battleMap, c), y = CellY(battleMap, c);
    for (int i = 0; i < 4; ++i)
      if (CellOnBoard(battleMap, x + kFloodDx[i], y + kFloodDy[i]))
        moveStores.zone[CellIndex(battleMap, x + kFloodDx[i], y + kFloodDy[i])] = kZoneNext;
  }
}

// The flood of walk rest from the start. A cell's rest is the most action points any walk can
// leave there, so the cells are settled dearest budget first (every step costs at least 100)
// and each is entered once with its final rest; the rest of every cell is that of a flood that
// tries every neighbour in turn and goes on wherever it improves a cell.
void FloodWalkRest(int u, int start, int points, int maxDistance) {
  const int x0 = CellX(battleMap, start), y0 = CellY(battleMap, start);
  const int kind = BodyKind(u);
  std::vector<int8_t> fits(battleMap.cells.size(), -1);  // -1 not tested yet
  auto fitsAt = [&](int c) {
    if (fits[c] < 0) fits[c] = FitsKind(kind, c) ? 1 : 0;
    return fits[c] == 1;
  };
  std::vector<int32_t>& rest = moveStores.walkRest;
  std::priority_queue<std::pair<int, int>> open;  // budget, cell
  rest[start] = points;
  open.push({points, start});
  while (!open.empty()) {
    const auto [budget, c] = open.top();
    open.pop();
    if (budget < rest[c]) continue;                               // settled with more already
    if (c != start && moveStores.zone[c] == kZoneNext) continue;  // entered, not passed
    const int x = CellX(battleMap, c), y = CellY(battleMap, c);
    for (int i = 0; i < 4; ++i) {
      const int nx = x + kFloodDx[i], ny = y + kFloodDy[i];
      if (!CellOnBoard(battleMap, nx, ny)) continue;
      const int n = CellIndex(battleMap, nx, ny);
      if (!fitsAt(n)) continue;
      if (std::abs(nx - x0) + std::abs(ny - y0) > maxDistance) continue;
      const int b =
          budget - TerrainCost(CellAt(battleMap, n)->terrain) - ClimbCost(Height(c), Height(n));
      if (b < 0 || rest[n] >= b || moveStores.zone[n] == kZoneHostile) continue;
      rest[n] = b;
      open.push({b, n});
    }
  }
}

void MarkWalkReach(int u) {
  const int r = BodyRadius(units[u].character);  // 0 for kinds 0 and 1
  const int cells = static_cast<int>(battleMap.cells.size());
  for (int c = 0; c < cells; ++c) {
    if (moveStores.walkRest[c] < 0) continue;
    const int other = UnitAt(c);
    if (other != -1 && other != u) {
      if (IsHostile(u, other)) moveStores.walkRest[c] = -1;
      continue;
    }
    if (r > 0 && SquareHoldsOther(u, c, r)) continue;
    moveStores.walkReach[c] = 1;
  }
}

void MarkLeapReach(int u, int start, int points, int maxDistance) {
  const int x0 = CellX(battleMap, start), y0 = CellY(battleMap, start);
  const int kind = BodyKind(u);
  // Only the square around the start can hold cells within the distance.
  const int top = std::max(y0 - maxDistance, 0), left = std::max(x0 - maxDistance, 0);
  const int bottom = std::min(y0 + maxDistance, battleMap.text.usableRows - 1);
  const int right = std::min(x0 + maxDistance, battleMap.text.usableColumns - 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const int c = CellIndex(battleMap, x, y);
      const int d = std::abs(x - x0) + std::abs(y - y0);
      if (d <= 1 || d > maxDistance || UnitAt(c) != -1 || !FitsKind(kind, c)) continue;
      const int cost = ClimbCost(Height(start), Height(c)) + 200 * d;
      if (points < cost || moveStores.walkRest[c] >= points - cost) continue;
      moveStores.leapRest[c] = points - cost;
      moveStores.leapReach[c] = 1;
    }
}

// The score of stepping from the current cell to n on the backward path search.
int PathScore(int u, int n, int stepDx, int stepDy, int lastDx, int lastDy, bool second) {
  const int x = CellX(battleMap, n), y = CellY(battleMap, n);
  int score = moveStores.walkRest[n];
  bool orthogonal = false, diagonal = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      if (!PresentHostile(u, CellIndex(battleMap, x + dx, y + dy))) continue;
      (dx == 0 || dy == 0 ? orthogonal : diagonal) = true;
    }
  if (orthogonal) score -= 16;
  if (diagonal) score -= 8;
  if (second && stepDx == lastDx && stepDy == lastDy) score += 2;
  return score;
}

// An entry of the long search's open list as one key: its total, then the order it was put
// in (the entry put in last first among equal totals), then its cell. The smallest key is
// taken next.
using OpenKey = unsigned __int128;
constexpr uint64_t kTotalBias = uint64_t{1} << 63;

OpenKey MakeOpenKey(int64_t total, uint32_t order, int cell) {
  const uint64_t rest = static_cast<uint64_t>(~order) << 32 | static_cast<uint32_t>(cell);
  return static_cast<OpenKey>(static_cast<uint64_t>(total) ^ kTotalBias) << 64 | rest;
}
int64_t OpenKeyTotal(OpenKey key) {
  return static_cast<int64_t>(static_cast<uint64_t>(key >> 64) ^ kTotalBias);
}
int OpenKeyCell(OpenKey key) {
  return static_cast<int32_t>(static_cast<uint32_t>(key));
}

// The long search's open list: a run of keys sorted with the smallest last, and the keys put
// in since then. A step costs far more than the steps of one wave differ, so the keys put in
// while a wave is taken all come after it: each wave is sorted once, when the run is used up.
// A key put in below the run's smallest is merged in before it is due.
class OpenList {
 public:
  bool empty() const { return run_.empty() && fresh_.empty(); }
  void push(OpenKey key) {
    if (fresh_.empty() || key < freshLeast_) freshLeast_ = key;
    fresh_.push_back(key);
  }
  OpenKey pop() {
    if (!fresh_.empty() && (run_.empty() || freshLeast_ < run_.back())) Merge();
    const OpenKey key = run_.back();
    run_.pop_back();
    return key;
  }

 private:
  void Merge() {
    std::sort(fresh_.begin(), fresh_.end(), std::greater<>());
    if (run_.empty()) {
      run_.swap(fresh_);
    } else {
      merged_.resize(run_.size() + fresh_.size());
      std::merge(run_.begin(), run_.end(), fresh_.begin(), fresh_.end(), merged_.begin(),
                 std::greater<>());
      run_.swap(merged_);
    }
    fresh_.clear();
  }

  std::vector<OpenKey> run_, fresh_, merged_;
  OpenKey freshLeast_ = 0;
};

// What the long search knows of a cell.
struct SearchCell {
  int64_t cost;    // -1 not reached yet
  int32_t parent;  // -1 none
  int8_t fits;     // -1 not tested yet, else whether the unit fits there
  uint8_t closed;
};

}  // namespace

std::vector<CellMark> MoveMarks() {
  std::vector<CellMark> marks;
  if (moveStores.walkReach.size() != battleMap.cells.size()) return marks;
  for (int y = 0; y < battleMap.text.usableRows; ++y)
    for (int x = 0; x < battleMap.text.usableColumns; ++x) {
      const int c = CellIndex(battleMap, x, y);
      if (moveStores.leapReach[c]) marks.push_back({c, kMarkLeapReach});
      if (moveStores.walkReach[c]) marks.push_back({c, kMarkWalkReach});
    }
  return marks;
}

void ClearMoveStores() {
  const size_t n = battleMap.cells.size();
  for (auto* store : {&moveStores.walkRest, &moveStores.leapRest}) store->assign(n, -1);
  for (auto* store : {&moveStores.walkReach, &moveStores.zone, &moveStores.leapReach,
                      &moveStores.skillReach, &moveStores.pathVisited})
    store->assign(n, 0);
  moveStores.unit = -1;
}

void ClearSkillReachStore() {
  moveStores.skillReach.assign(battleMap.cells.size(), 0);
}

int TerrainCost(int terrain) {
  return terrain >= 0 && terrain < kTerrainKinds ? kTerrainCost[terrain] : kTerrainCost[9];
}

int ClimbCost(int h1, int h2) {
  const int64_t d = static_cast<int64_t>(h2) - h1;
  return static_cast<int>(std::min<int64_t>(d > 0 ? d * 40 : -d * 20, 1 << 30));
}

bool FitsAt(int u, int cell) {
  return UsedUnit(u) && FitsKind(BodyKind(u), cell);
}

int MoveBonus(int points) {
  const int g = std::max(points - 1000, 0) / 500;
  return g > 10 ? 11 : g;
}

void ComputeWalkReach(int u) {
  ClearMoveStores();
  const BattleUnit* unit = UsedUnit(u);
  if (!unit || !CellAt(battleMap, unit->cell)) return;
  moveStores.unit = u;
  if (unit->actionState != kStateReady || !CanMove(u)) return;
  const int points = ActionPoints(u);
  const int g = MoveBonus(points);
  MarkZones(u);
  FloodWalkRest(u, unit->cell, points, 10 + g);
  MarkWalkReach(u);
  const int kind = BodyKind(u);
  if (kind == 0 || kind == 1) MarkLeapReach(u, unit->cell, points, 7 + g);
}

bool FindPath(int start, int destination) {
  walkPath.count = walkPath.position = 0;
  const int u = moveStores.unit;
  if (!CellAt(battleMap, start) || !CellAt(battleMap, destination) ||
      moveStores.walkRest.size() != battleMap.cells.size())
    return false;
  std::fill(moveStores.pathVisited.begin(), moveStores.pathVisited.end(), 0);
  int chain[kMaxPathCells];
  int count = 0;
  int current = destination;
  int lastDx = 0, lastDy = 0;
  moveStores.pathVisited[current] = 1;
  chain[count++] = current;
  while (current != start) {
    const int x = CellX(battleMap, current), y = CellY(battleMap, current);
    int best = -1, bestScore = 0, bestDx = 0, bestDy = 0;
    for (int i = 0; i < 4; ++i) {
      const int nx = x + kPathDx[i], ny = y + kPathDy[i];
      if (!CellOnBoard(battleMap, nx, ny)) continue;
      const int n = CellIndex(battleMap, nx, ny);
      if (moveStores.walkRest[n] < 0 || moveStores.pathVisited[n]) continue;
      const int score = PathScore(u, n, kPathDx[i], kPathDy[i], lastDx, lastDy, count > 1);
      if (best == -1 || score > bestScore) {
        best = n;
        bestScore = score;
        bestDx = kPathDx[i];
        bestDy = kPathDy[i];
      }
    }
    // Without a candidate the search would stay here until it runs out of steps.
    if (best == -1 || count == kMaxPathCells) return false;
    moveStores.pathVisited[best] = 1;
    chain[count++] = best;
    current = best;
    lastDx = bestDx;
    lastDy = bestDy;
  }
  for (int i = 0; i < count; ++i) walkPath.cells[i] = chain[count - 1 - i];
  walkPath.count = count;
  return true;
}

std::vector<int> LongPath(int u, int start, int goal) {
  std::vector<int> path;
  if (!UsedUnit(u) || !CellAt(battleMap, start) || !CellAt(battleMap, goal)) return path;
  const MapText& text = battleMap.text;
  const int columns = text.columns, shift = battleMap.shift;
  const int gx = CellX(battleMap, goal), gy = CellY(battleMap, goal);
  auto estimate = [&](int c) {
    return std::abs((c & (columns - 1)) - gx) + std::abs((c >> shift) - gy);
  };
  // A step reaches the usable area within the grid's cells.
  const int width = std::min(text.usableColumns, columns);
  const int height = std::min(text.usableRows, text.rows);
  const int64_t stored = static_cast<int64_t>(battleMap.cells.size());
  const MapCell* map = battleMap.cells.data();
  const int kind = BodyKind(u);
  std::vector<SearchCell> cells(battleMap.cells.size(), SearchCell{-1, -1, -1, 0});
  // A body of one cell fits where the cell is walkable, as long as a cell's index gives back
  // its column and row.
  const bool oneCell = kind != 3 && kind != 5 && shift >= 0 && shift < 30 && columns == 1 << shift;
  auto fits = [&](int n) {
    if (oneCell) return map[n].walkable != 0;
    SearchCell& s = cells[n];
    if (s.fits < 0) s.fits = FitsKind(kind, n) ? 1 : 0;
    return s.fits == 1;
  };
  // Every step costs at least 99988 and changes the estimate by 1, so a node is never
  // improved once it is closed; an open node that improves is put in again with its new total.
  // Each expansion puts in at most four entries, so the order counts on without wrapping.
  OpenList open;
  uint32_t order = 0;
  cells[start].cost = 0;
  open.push(MakeOpenKey(estimate(start), order++, start));
  const int64_t limit = static_cast<int64_t>(text.rows) * text.usableColumns;
  int64_t expansions = 0;
  int last = -1;
  while (!open.empty()) {
    const OpenKey key = open.pop();
    const int cell = OpenKeyCell(key);
    SearchCell& here = cells[cell];
    if (here.closed || OpenKeyTotal(key) != here.cost + estimate(cell)) continue;  // stale
    last = cell;
    if (cell == goal) break;
    if (++expansions > limit) break;
    here.closed = 1;
    const int x = cell & (columns - 1), y = cell >> shift;
    for (int i = 0; i < 4; ++i) {
      const int nx = x + kFloodDx[i], ny = y + kFloodDy[i];
      if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
      const int n = ny * columns + nx;
      if (n >= stored) continue;
      SearchCell& next = cells[n];
      if (next.closed || !fits(n)) continue;
      const int64_t c = here.cost + 99999 - map[n].terrain;
      if (next.cost != -1 && next.cost <= c) continue;
      next.cost = c;
      next.parent = cell;
      open.push(MakeOpenKey(c + estimate(n), order++, n));
    }
  }
  if (last == -1 || (last != goal && expansions <= limit)) return path;  // open list ran dry
  for (int c = last; c != -1; c = cells[c].parent) path.push_back(c);
  std::reverse(path.begin(), path.end());
  return path;
}

int StepFacing(int cell, int next) {
  if (next == cell + 1) return 2;
  if (cell == next + 1) return 6;
  return next > cell ? 0 : 4;
}

a_point LeapFlightPoint(a_point p0, a_point p1, int k) {
  const int x = p0.x + k * ((p1.x - p0.x) / kLeapFlightFrames);
  const int y = k * (k - kLeapFlightFrames) + p0.y - (p0.y - p1.y) * k / kLeapFlightFrames;
  return {x, y};
}
