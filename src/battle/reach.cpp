// Skill reach from the range table, skill areas, valid targets, distances and facings.
#include "battle/reach.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "a_lib/a_util.h"
#include "battle/battle_map.h"
#include "battle/movement.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/character.h"
#include "rules/skills.h"

// Works out which cells a skill reaches from its user, which units it can affect there and what
// area it covers around a chosen cell. ComputeSkillReach lays the range table over the cells of
// the user's body, records hits in moveStores.skillReach and collects the affected units in
// reachTargets; TargetingMarks later turns that store into marks. LoadRangeTable has to run first,
// because until then every offset holds -1 and only the self case finds a cell. The distance and
// facing rules at the end are given only cell positions.
RangeTable rangeTable;
ReachTargets reachTargets;

namespace {

void ClearTargets() {
  reachTargets.cells.clear();
  reachTargets.units.clear();
  std::fill(std::begin(reachTargets.marked), std::end(reachTargets.marked), false);
}

// The cell (x, y) tried for skill k of unit u at reach level L from an origin offset.
void TryReachCell(int u, int k, int level, int x, int y, int dx, int dy) {
  const int cx = x + dx, cy = y + dy;
  if (!CellOnBoard(battleMap, cx, cy)) return;
  const int v = RangeLevel(dx, dy);
  // The table holds the smallest level that reaches an offset, so at level 3 an entry of 3 is
  // reached, 4 is not, and -1 never is.
  if (v < 0 || v > level) return;
  const int c = CellIndex(battleMap, cx, cy);
  // A cell already reached from another origin of a large body is skipped here, which keeps
  // reachTargets.cells free of duplicates.
  if (CellAt(battleMap, c)->terrain == -1 || moveStores.skillReach[c]) return;
  const int other = UnitAt(c);
  if (other == -1) {
    moveStores.skillReach[c] = 1;
    return;
  }
  if (!IsValidTarget(u, k, other)) return;  // a unit it may not affect blocks the cell
  moveStores.skillReach[c] = 1;
  reachTargets.cells.push_back(c);
  // The mark keeps a unit listed once even when UnitAt names it on several reached cells.
  if (!reachTargets.marked[other]) {
    reachTargets.marked[other] = true;
    reachTargets.units.push_back(other);
  }
}

// The diagonal facing of the quadrant of (dx, dy), both nonzero.
int Diagonal(int dx, int dy) {
  if (dx < 0) return dy < 0 ? 5 : 7;
  return dy < 0 ? 3 : 1;
}

}  // namespace

RangeTable::RangeTable() {
  for (auto& row : level)
    for (int32_t& v : row) v = -1;
}

bool LoadRangeTable() {
  // Resetting before the file is opened means a failed load leaves no offset reachable, not the
  // previous table.
  rangeTable = RangeTable();
  const std::string path = DataPath("range.txt");
  CExecl table;
  if (!table.Open(path.c_str())) return false;
  int missing = 0;
  for (int r = 0; r < kRangeSize; ++r)
    for (int c = 0; c < kRangeSize; ++c) {
      if (c < table.CellCount(r))
        rangeTable.level[r][c] = table.CellInt(c, r);
      else
        ++missing;
    }
  if (missing)
    a_log("%s: %d of its %d x %d cells are missing; those offsets are never reached", path.c_str(),
          missing, kRangeSize, kRangeSize);
  return true;
}

int RangeLevel(int dx, int dy) {
  if (std::abs(dx) > kRangeCentre || std::abs(dy) > kRangeCentre) return -1;
  return rangeTable.level[dy + kRangeCentre][dx + kRangeCentre];
}

void ComputeSkillReach(int u, int k, bool keep) {
  const BattleUnit* unit = UsedUnit(u);
  // The walk stores can only be kept when they already match the map's size; otherwise everything
  // is cleared and resized.
  if (keep && unit && (unit->side == kSideAllied || unit->side == kSideEnemy) &&
      moveStores.walkRest.size() == battleMap.cells.size())
    ClearSkillReachStore();
  else
    ClearMoveStores();
  // Cleared before the checks below, so an unusable unit leaves empty results and not those of the
  // previous call.
  ClearTargets();
  if (!unit || !CellAt(battleMap, unit->cell)) return;

  const KfRecord& skill = SkillRecord(k);
  const int level = skills.SkillReach(k, &roster[unit->character]);
  // This compares the whole mask: a skill that targets self and others goes on to the scan unless
  // its level is 0.
  if (skill.targets == kTargetSelf || level == 0) {
    moveStores.skillReach[unit->cell] = 1;
    reachTargets.cells.push_back(unit->cell);
    reachTargets.units.push_back(u);
    reachTargets.marked[u] = true;
    return;
  }
  const int kind = roster[unit->character].bodyKind;
  const int r = kind == 0 || kind == 1 ? 0 : BodyRadius(unit->character);
  // Each body cell serves as an origin, so a cell is reached if any of them reaches it. Radius 1
  // gives 9 origins of 961 offsets each.
  for (int oy = -r; oy <= r; ++oy)
    for (int ox = -r; ox <= r; ++ox)
      for (int dy = -kRangeCentre; dy <= kRangeCentre; ++dy)
        for (int dx = -kRangeCentre; dx <= kRangeCentre; ++dx)
          TryReachCell(u, k, level, unit->x + ox, unit->y + oy, dx, dy);
}

std::vector<int> SkillArea(int k, int centre) {
  std::vector<int> cells;
  if (!CellAt(battleMap, centre)) return cells;
  // The cap bounds the loops for a huge area value.
  const int r = std::min(SkillRecord(k).area, kMaxMapColumns);
  if (r <= 0) {
    cells.push_back(centre);
    return cells;
  }
  const int cx = CellX(battleMap, centre), cy = CellY(battleMap, centre);
  for (int dx = -r; dx <= r; ++dx)
    for (int dy = -r; dy <= r; ++dy) {
      if (!CellOnBoard(battleMap, cx + dx, cy + dy)) continue;
      const int c = CellIndex(battleMap, cx + dx, cy + dy);
      if (CellAt(battleMap, c)->terrain != -1) cells.push_back(c);
    }
  return cells;
}

std::vector<CellMark> TargetingMarks(const std::vector<int>& area) {
  std::vector<CellMark> marks;
  // Before the first clear for this map the store may have another size, and indexing it by cell
  // would run out of bounds.
  if (moveStores.skillReach.size() == battleMap.cells.size())
    for (int y = 0; y < battleMap.text.usableRows; ++y)
      for (int x = 0; x < battleMap.text.usableColumns; ++x) {
        const int c = CellIndex(battleMap, x, y);
        if (moveStores.skillReach[c]) marks.push_back({c, kMarkSkillReach});
      }
  for (int c : area) marks.push_back({c, kMarkSkillArea});
  return marks;
}

bool IsValidTarget(int a, int k, int b) {
  const BattleUnit* user = UsedUnit(a);
  const BattleUnit* target = UsedUnit(b);
  if (!user || !target) return false;
  const int bits = SkillRecord(k).targets;
  // Tested before presence, so a unit can affect itself even while not present.
  if ((bits & kTargetSelf) && a == b) return true;
  if (!target->present) return false;
  // Sides fall into two camps, enemy and everything else, so all units not on the enemy side count
  // as friends of each other.
  const bool userEnemy = user->side == kSideEnemy, targetEnemy = target->side == kSideEnemy;
  if ((bits & kTargetFriends) && a != b && userEnemy == targetEnemy) return true;
  if (bits & kTargetHostiles) {
    // Stealth only shields from the hostile case; self and friends have already returned.
    if (CarriesBuffer(b, kCodeStealth)) return false;
    return userEnemy != targetEnemy;
  }
  return false;
}

int ChebyshevDistance(int cell1, int cell2) {
  return std::max(std::abs(CellX(battleMap, cell1) - CellX(battleMap, cell2)),
                  std::abs(CellY(battleMap, cell1) - CellY(battleMap, cell2)));
}

int ManhattanDistance(int cell1, int cell2) {
  return std::abs(CellX(battleMap, cell1) - CellX(battleMap, cell2)) +
         std::abs(CellY(battleMap, cell1) - CellY(battleMap, cell2));
}

int FacingTowards(int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1, dy = y2 - y1;
  // Must come first: Diagonal needs both offsets nonzero, and the slope below divides by ax.
  if (dx == 0 || dy == 0) return DirectionTo(x1, y1, x2, y2);
  const int ax = std::abs(dx), ay = std::abs(dy);
  if (ax == ay) return Diagonal(dx, dy);
  // Within two cells the quadrants differ: (2, 1) gives 2, while (2, -1) gives 3.
  if (ax <= 2 && ay <= 2) {
    if (dx > 0) return dy < 0 ? 3 : (ay >= ax ? 1 : 2);
    return dy > 0 ? 7 : (ay >= ax ? 5 : 6);
  }
  // At this range the slope is ignored: (4, 1) gives 1, although its slope of 25 would give 2
  // further out.
  if (std::max(ax, ay) < 5) return Diagonal(dx, dy);
  // Slope in whole percent: (10, 2) is 20 and faces 2, (2, 9) is 450 and faces 0, (8, 3) is 37 and
  // stays diagonal at 1.
  const int slope = ay * 100 / ax;
  if (slope > 400) return dy > 0 ? 0 : 4;
  if (slope < 30) return dx > 0 ? 2 : 6;
  return Diagonal(dx, dy);
}
