// Pulling targets toward the user and pushing them away: the order of the targets, the walk
// along a facing and the cells a target may end on.
#include <cstdlib>
#include <utility>

#include "battle/battle_map.h"
#include "battle/combat.h"
#include "battle/combat_internal.h"
#include "battle/reach.h"
#include "newlib/edition.h"
#include "rules/character.h"

using namespace combat;

namespace {

constexpr int kPullSteps = 99;

int Manhattan(int x1, int y1, int x2, int y2) {
  return std::abs(x1 - x2) + std::abs(y1 - y2);
}

struct Walk {
  int count = 0;  // entries up to the first empty one
  int distance[kActionTargets] = {};
};

Walk Measure(const BattleUnit& a) {
  Walk w;
  while (w.count < kActionTargets && UsedUnit(combatAction.targets[w.count].unit)) {
    const BattleUnit& u = units[combatAction.targets[w.count].unit];
    w.distance[w.count] = Manhattan(u.x, u.y, a.x, a.y);
    ++w.count;
  }
  return w;
}

// Reorders the entries: nearest first, or farthest first.
void Order(Walk* w, bool nearestFirst) {
  for (int i = 0; i + 1 < w->count; ++i)
    for (int j = i + 1; j < w->count; ++j)
      if (nearestFirst ? w->distance[j] < w->distance[i] : w->distance[i] < w->distance[j]) {
        std::swap(combatAction.targets[i], combatAction.targets[j]);
        std::swap(w->distance[i], w->distance[j]);
      }
}

bool Walkable(int cell) {
  const MapCell* c = CellAt(battleMap, cell);
  return c && c->walkable != 0;
}

// Whether entry i may end on the cell: it is walkable, holds no box, and either nobody stands
// there and no other entry ends there, or the one standing there is another entry's unit that
// ends elsewhere.
bool FreeFor(int i, int count, int cell) {
  const UnitWorld* world = GetUnitWorld();
  if (!Walkable(cell) || (world && world->BoxAt(cell))) return false;
  const int standing = UnitAt(cell);
  bool leaves = false;
  for (int j = 0; j < count; ++j) {
    if (j == i) continue;
    const TargetEntry& other = combatAction.targets[j];
    if (other.pushCell == cell) return false;
    if (other.unit == standing && other.pushCell >= 0) leaves = true;
  }
  return standing < 0 || leaves;
}

// One step in the facing; false when it would leave the usable area.
bool Step(int dir, int* x, int* y) {
  const int nx = *x + FacingDx(dir), ny = *y + FacingDy(dir);
  if (!CellOnBoard(battleMap, nx, ny)) return false;
  *x = nx;
  *y = ny;
  return true;
}

// Whether the unit may be moved against the code that guards it.
bool Movable(int u, int guard) {
  const int c = CharacterOf(u);
  return c >= 0 && roster[c].bodyKind == 1 && !HasBuffer(u, guard) && !FormationHas(u, guard);
}

}  // namespace

void PullTargets(int a) {
  const BattleUnit* user = UsedUnit(a);
  if (!user) return;
  Walk w = Measure(*user);
  Order(&w, true);
  for (int i = 0; i < w.count; ++i) {
    TargetEntry& e = combatAction.targets[i];
    if (!Movable(e.unit, kUnpullable)) continue;
    int x = units[e.unit].x, y = units[e.unit].y;
    const int dir = FacingTowards(x, y, user->x, user->y);
    int limit = w.distance[i], best = -1;
    for (int s = 0; s < kPullSteps && Step(dir, &x, &y); ++s) {
      const int cell = CellIndex(battleMap, x, y);
      if (!Walkable(cell)) break;
      const int m = Manhattan(x, y, user->x, user->y);
      if (m > limit) break;
      limit = m;
      if (FreeFor(i, w.count, cell)) best = cell;
    }
    if (best != -1) e.pushCell = best;
  }
}

void PushTargets(int a, int times) {
  const BattleUnit* user = UsedUnit(a);
  if (!user) return;
  Walk w = Measure(*user);
  Order(&w, false);
  for (int i = 0; i < w.count; ++i) {
    TargetEntry& e = combatAction.targets[i];
    if (!Movable(e.unit, kUnpushable)) continue;
    int x = units[e.unit].x, y = units[e.unit].y;
    const int dir = FacingTowards(user->x, user->y, x, y);
    int best = -1;
    for (int s = 0; s < times && Step(dir, &x, &y); ++s) {
      const int cell = CellIndex(battleMap, x, y);
      if (!Walkable(cell)) break;
      if (FreeFor(i, w.count, cell)) best = cell;
    }
    if (best != -1) e.pushCell = best;
  }
}
