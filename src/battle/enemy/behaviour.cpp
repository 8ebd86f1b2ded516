// Target choice, the move modes, approaching, the final facing, waking, and the computer step.
#include "battle/enemy/behaviour.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "battle/battle_map.h"
#include "battle/movement.h"
#include "battle/reach.h"
#include "newlib/tools.h"
#include "rules/character.h"
#include "rules/skills.h"

namespace {

int Distance(const BattleUnit& a, const BattleUnit& b) {
  return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

// A hostile unit a may aim at: in use, hostile, without code 75.
bool Aimable(int a, int i) {
  return UsedUnit(i) && IsHostile(a, i) && !CarriesBuffer(i, kCodeStealth);
}

// best x 6 / 5 in 64 bits without the product overflowing.
int64_t SixFifths(int64_t best) {
  // Quotient and remainder are scaled apart, with the same result as the direct formula: 7 gives 6
  // + 2 = 8.
  return best / 5 * 6 + best % 5 * 6 / 5;
}

// The size is tested against walkReach alone, so leapReach must be just as long.
bool InReach(int cell) {
  return cell >= 0 && static_cast<size_t>(cell) < moveStores.walkReach.size() &&
         (moveStores.walkReach[cell] == 1 || moveStores.leapReach[cell] == 1);
}

bool Box(int cell) {
  const UnitWorld* world = GetUnitWorld();
  return world && world->BoxAt(cell);
}

// The stores hold the reach of one unit at a time. They are kept while unit and map size match, so
// a change of positions alone does not refresh them here.
void EnsureReach(int a) {
  if (moveStores.unit != a || moveStores.walkReach.size() != battleMap.cells.size())
    ComputeWalkReach(a);
}

// The cell of the stores nearest to the goal by Manhattan distance (the first on a tie).
int NearestIn(int goal, bool leapToo) {
  // Stays -1 when no cell is in reach.
  int best = -1, bestDistance = INT_MAX;
  for (size_t c = 0; c < moveStores.walkReach.size(); ++c) {
    const bool in = moveStores.walkReach[c] == 1 || (leapToo && moveStores.leapReach[c] == 1);
    if (!in) continue;
    const int d = ManhattanDistance(static_cast<int>(c), goal);
    if (d < bestDistance) {
      best = static_cast<int>(c);
      bestDistance = d;
    }
  }
  return best;
}

// Mode 1: toward the target.
int ActiveMove(int a) {
  // A unit's target is stored as a character, not as a slot, so FindUnit has to translate it
  // before use.
  ChooseTarget(a);
  const BattleUnit* target = UsedUnit(FindUnit(units[a].target));
  return target ? Approach(a, target->cell) : -1;
}

// The route cell of index i, or -1.
int RouteCell(const BattleUnit& unit, int i) {
  // An entry that is not a cell of the map marks the end of the route.
  return i >= 0 && i < kUnitRoute && CellAt(battleMap, unit.route[i]) ? unit.route[i] : -1;
}

// The neighbour of a's cell in the direction of a facing: turning toward it gives that facing.
int NeighbourToward(const BattleUnit& unit, int facing) {
  return CellIndex(battleMap, unit.x + FacingDx(facing), unit.y + FacingDy(facing));
}

// The model's computer commands.
class ModelActor : public ComputerActor {
 public:
  explicit ModelActor(BattleModel& battle) : battle_(battle) {}
  bool Walk(int cell) override { return battle_.ComputerWalk(cell); }
  bool Leap(int cell) override { return battle_.ComputerLeap(cell); }
  // Turns the unit before the skill is used. A skill with reach faces its cell; one without reach
  // that is meant for hostiles faces the nearest of them; otherwise the facing stays.
  bool Skill(int k, int cell) override {
    const int a = battle_.state().current;
    const BattleUnit* unit = UsedUnit(a);
    if (!unit) return false;
    if (skills.SkillReach(k, &roster[unit->character]) > 0) {
      battle_.ComputerFace(cell);
    } else if (SkillRecord(k).targets & kTargetHostiles) {
      const BattleUnit* near = UsedUnit(NearestHostile(a));
      if (near) battle_.ComputerFace(near->cell);
    }
    return battle_.ComputerSkill(k, cell);
  }
  void Face(int cell) override { battle_.ComputerFace(cell); }

 private:
  BattleModel& battle_;
};

}  // namespace

// Returns a slot, or -1 when nobody qualifies; on equal distance the lower slot wins.
int NearestHostile(int a) {
  const BattleUnit* unit = UsedUnit(a);
  if (!unit) return -1;
  int best = -1, bestDistance = 0;
  for (int v = 0; v < kUnitSlots; ++v) {
    const BattleUnit* other = UsedUnit(v);
    if (!other || !other->present || !Aimable(a, v)) continue;
    const int d = Distance(*unit, *other);
    if (best == -1 || d < bestDistance) {
      best = v;
      bestDistance = d;
    }
  }
  return best;
}

// Favours the target the unit already has. Against a hate of 100, another unit takes over in the
// first pass only above 120. In the second pass a nearer unit with at least the chosen hate wins,
// so one with 110 still replaces the old target if it stands closer.
void ChooseTarget(int a) {
  BattleUnit* unit = UsedUnit(a);
  if (!unit) return;
  int t = unit->target >= 0 ? FindUnit(unit->target) : -1;
  // A target that gained the stealth code is dropped, so the choice starts afresh with no
  // advantage for it.
  if (t != -1 && CarriesBuffer(t, kCodeStealth)) t = -1;
  const bool had = t != -1;
  int64_t best = had ? Hate(a, t) : 0;
  int candidate = t;
  for (int i = 0; i < kUnitSlots; ++i) {
    if (!Aimable(a, i)) continue;
    const int64_t h = Hate(a, i);
    // Without a previous target best starts at 0, so a unit with negative hate is not chosen.
    if (h < best) continue;
    if (!had || h > SixFifths(best)) {
      candidate = i;
      best = h;
    }
  }
  if (candidate == -1) {
    unit->target = -1;
    return;
  }
  for (int i = 0; i < kUnitSlots; ++i) {
    if (i == candidate || !Aimable(a, i) || Hate(a, i) < best) continue;
    if (Distance(*unit, units[i]) < Distance(*unit, units[candidate])) candidate = i;
  }
  unit->target = units[candidate].character;
}

// Highest hate first. The two lists are swapped together so that each hate stays with its slot.
std::vector<int> HateOrder(int a) {
  std::vector<int> order;
  std::vector<int64_t> hate;
  if (!UsedUnit(a)) return order;
  for (int i = 0; i < kUnitSlots; ++i)
    if (Aimable(a, i)) {
      order.push_back(i);
      hate.push_back(Hate(a, i));
    }
  for (size_t j = 0; j < order.size(); ++j)
    for (size_t k = j + 1; k < order.size(); ++k)
      if (hate[k] > hate[j]) {
        std::swap(hate[k], hate[j]);
        std::swap(order[k], order[j]);
      }
  return order;
}

// Returns the cell to move to, or -1 to stay. It also changes the unit: reaching the trigger
// distance, the limit included, switches it to active mode, and that holds even if no move
// follows.
int ModeMove(int a) {
  BattleUnit* unit = UsedUnit(a);
  if (!unit) return -1;
  switch (unit->moveMode) {
    case kModeWaiting:
    case kModeGuarding: {
      const BattleUnit* near = UsedUnit(NearestHostile(a));
      if (!near || unit->triggerDistance < Distance(*unit, *near)) return -1;
      unit->moveMode = kModeActive;
      return ActiveMove(a);
    }
    case kModeActive:
      return ActiveMove(a);
    case kModePatrol: {
      const BattleUnit* near = UsedUnit(NearestHostile(a));
      if (!near) return -1;
      if (unit->triggerDistance >= Distance(*unit, *near)) {
        unit->moveMode = kModeActive;
        return ActiveMove(a);
      }
      int i = std::clamp<int32_t>(unit->routeIndex, 0, kUnitRoute - 1);
      if (RouteCell(*unit, i) == -1) return -1;
      // On reaching its route cell the unit heads for the next, and from the last back to the
      // first: with three cells, index 2 becomes 0.
      if (unit->cell == unit->route[i])
        i = i == kUnitRoute - 1 || RouteCell(*unit, i + 1) == -1 ? 0 : i + 1;
      unit->routeIndex = i;
      const int goal = RouteCell(*unit, i);
      return goal == -1 ? -1 : Approach(a, goal);
    }
    case kModeMarch: {
      int i = std::clamp<int32_t>(unit->routeIndex, 0, kUnitRoute - 1);
      if (RouteCell(*unit, i) == -1) return -1;
      if (unit->cell == unit->route[i]) {
        // At the end of the route the index stays on the last cell, and this call still approaches
        // that cell; the target choice of active mode begins with a later call.
        if (i == kUnitRoute - 1 || RouteCell(*unit, i + 1) == -1)
          unit->moveMode = kModeActive;
        else
          ++i;
      }
      unit->routeIndex = i;
      return Approach(a, unit->route[i]);
    }
    default:
      return -1;
  }
}

// Picks the cell within this turn's reach that brings the unit closest to a goal which may lie
// many turns away. Returns -1 when there is none or the goal is not on the map.
int Approach(int a, int goal) {
  const BattleUnit* unit = UsedUnit(a);
  if (!unit || !CellAt(battleMap, goal)) return -1;
  EnsureReach(a);
  const int kind = roster[unit->character].bodyKind;
  if (kind == 1) {
    const std::vector<int> path = LongPath(a, unit->cell, goal);
    if (path.empty()) return NearestIn(goal, true);
    // Searches from the last path cell back, so the first match is the farthest point along the
    // path the unit can reach and that holds no box.
    for (auto c = path.rbegin(); c != path.rend(); ++c)
      if (InReach(*c) && !Box(*c)) return *c;
    return -1;
  }
  // Other body kinds aim at the area around the goal: 3 x 3 cells for kind 3, 5 x 5 for the rest.
  // Each walkable cell there costs a path search.
  const int r = kind == 3 ? 1 : 2;
  const int gx = CellX(battleMap, goal), gy = CellY(battleMap, goal);
  int best = -1, bestDistance = INT_MAX;
  for (int dx = -r; dx <= r; ++dx)
    for (int dy = -r; dy <= r; ++dy) {
      if (!CellOnBoard(battleMap, gx + dx, gy + dy)) continue;
      const int end = CellIndex(battleMap, gx + dx, gy + dy);
      if (!CellAt(battleMap, end)->walkable) continue;
      for (int c : LongPath(a, unit->cell, end)) {
        if (!InReach(c)) continue;
        // Measured to the goal itself, not to the end of this path, so that paths to different
        // ends can be compared.
        const int d = ManhattanDistance(c, goal);
        if (d < bestDistance) {
          best = c;
          bestDistance = d;
        }
      }
    }
  return best != -1 ? best : NearestIn(goal, false);
}

// Chooses by random rolls, hostiles in the square around the unit first and the whole field only
// if that picks nobody. A roll must beat the best so far, so a 0 never wins, and the old facing
// stays when nobody is picked.
int FaceSomeone(int a) {
  const BattleUnit* unit = UsedUnit(a);
  if (!unit) return 0;
  const int kind = roster[unit->character].bodyKind;
  // The half width of the square: 2 gives 5 x 5 cells, clipped to the board below.
  const int w = kind == 1 ? 2 : kind == 3 ? 3 : 4;
  int facing = unit->facing, best = 0;
  const int y0 = std::max(unit->y - w, 0), y1 = std::min(unit->y + w, battleMap.text.rows - 1);
  const int x0 = std::max(unit->x - w, 0), x1 = std::min(unit->x + w, battleMap.text.columns - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const int v = UnitAt(CellIndex(battleMap, x, y));
      if (v == -1 || !Aimable(a, v)) continue;
      const int r = tools.Rand(10);
      if (r > best) {
        facing = DirectionTo(unit->x, unit->y, x, y);
        best = r;
      }
    }
  if (best > 0) return facing;
  for (int v = 0; v < kUnitSlots; ++v) {
    if (!UsedUnit(v) || !IsHostile(a, v)) continue;
    const int r = tools.Rand(10);
    if (r > best) {
      facing = DirectionTo(unit->x, unit->y, units[v].x, units[v].y);
      best = r;
    }
  }
  return facing;
}

// Using a skill wakes a waiting user that is not on our side; a skill against hostiles also wakes
// those it hit and their group.
void WakeUp(int c, int k, const std::vector<SkillTargetNote>& targets) {
  BattleUnit* user = UsedUnit(c);
  if (user && user->side != kSideOurs && user->moveMode == kModeWaiting)
    user->moveMode = kModeActive;
  if (!(SkillRecord(k).targets & kTargetHostiles)) return;
  for (const SkillTargetNote& t : targets) {
    BattleUnit* hit = UsedUnit(t.unit);
    if (hit && t.side != kSideOurs &&
        (hit->moveMode == kModeWaiting || hit->moveMode == kModePatrol))
      hit->moveMode = kModeActive;
    // Works from the side and group in the note, so the alarm is raised even if the unit hit is no
    // longer in use. Group members on patrol are left alone; allied units also wake when one of
    // ours is hit.
    for (int u = 0; u < kUnitSlots; ++u) {
      BattleUnit* other = UsedUnit(u);
      if (!other || (other->moveMode != kModeWaiting && other->moveMode != kModeGuarding)) continue;
      const bool sameGroup = t.side == other->side && t.group == other->group;
      if ((other->side == kSideEnemy && sameGroup) ||
          (other->side == kSideAllied && (sameGroup || t.side == kSideOurs)))
        other->moveMode = kModeActive;
    }
  }
}

// ---- the step

bool ComputerBehaviour::Decide(BattleModel& battle, int unit) {
  ModelActor actor(battle);
  return Step(unit, actor);
}

void ComputerBehaviour::SkillUsed(int user, int skill,
                                  const std::vector<SkillTargetNote>& targets) {
  WakeUp(user, skill, targets);
}

// A cell in both stores is leaped to. The cell must be on the map, because it indexes leapReach
// unchecked.
bool ComputerBehaviour::MoveTo(int a, int cell, ComputerActor& actor) {
  EnsureReach(a);
  if (moveStores.leapReach[cell] == 1) return actor.Leap(cell);
  return actor.Walk(cell);
}

// Returns true when a move was started or a skill is waiting for the next step. A marching unit
// skips the skill plan and just follows its route.
bool ComputerBehaviour::TryToAct(int a, ComputerActor& actor) {
  BattleUnit& unit = units[a];
  if (unit.moveMode != kModeMarch) {
    // The configured skill source applies to our side; other units plan with the skills they know.
    const SkillSource source = unit.side == kSideOurs ? source_ : SkillSource::kKnown;
    const SkillChoice choice = PlanSkill(a, source);
    if (choice.skill >= 0) {
      // A skill without a cell to use it from ends this attempt, without falling back to a plain
      // move.
      if (choice.cell == -1) return false;
      // Stored before the move, since the skill is used by the next step once the unit stands in
      // place; taken back if the move fails.
      pendingSkill = choice.skill;
      pendingCell = choice.target;
      if (choice.cell == unit.cell || MoveTo(a, choice.cell, actor)) return true;
      pendingSkill = pendingCell = -1;
      return false;
    }
  }
  // Past the ready state no plain move is allowed, though a skill could still be planned above.
  if (unit.actionState != kStateReady) return false;
  const int cell = ModeMove(a);
  return cell != -1 && cell != unit.cell && MoveTo(a, cell, actor);
}

// Performs at most one move or skill per call. True means the unit goes on and is to be stepped
// again; false ends its turn. A move and its skill therefore span two calls, joined by
// pendingSkill and pendingCell.
bool ComputerBehaviour::Step(int a, ComputerActor& actor) {
  BattleUnit* unit = UsedUnit(a);
  if (!unit) return false;
  if (unit->target >= 0 && FindUnit(unit->target) == -1) ChooseTarget(a);
  if (unit->actionState == kStateFinished) return false;
  if (CarriesBuffer(a, kCodeStun) || CarriesBuffer(a, kCodeSleep) || CarriesBuffer(a, kCodeFreeze))
    return false;
  if (CarriesBuffer(a, kCodeWander) && unit->actionState == kStateReady) {
    // Computed anew here instead of through EnsureReach, so the random move rests on current
    // positions.
    ComputeWalkReach(a);
    const int cells = static_cast<int>(battleMap.cells.size());
    // Draws random cells until one is in reach; the limit on tries keeps the loop finite when no
    // cell is.
    for (int i = 0; i <= cells; ++i) {
      const int c = tools.Rand(cells);
      if (InReach(c)) return MoveTo(a, c, actor);
    }
    return false;
  }
  if (pendingSkill >= 0) {
    const int k = pendingSkill, cell = pendingCell;
    // A sealed unit drops its attack: it must not pass on to the next unit's step.
    pendingSkill = pendingCell = -1;
    // If the skill fails, the unit does not plan again but goes on to its final facing.
    if (!CarriesBuffer(a, kCodeSeal) && actor.Skill(k, cell)) return true;
  } else if (unit->actionState != kStateUsedSkill) {
    if (unit->actionState == kStateReady) {
      ChooseTarget(a);
      if (TryToAct(a, actor)) return true;
    }
    // Tries each hostile as the target, most hated first. The target is kept when an action
    // results and put back otherwise, so failed tries leave no trace in it.
    for (int v : HateOrder(a)) {
      const int saved = unit->target;
      unit->target = units[v].character;
      if (TryToAct(a, actor)) return true;
      unit->target = saved;
    }
  }
  const int facing = FaceSomeone(a);
  if (facing != unit->facing) actor.Face(NeighbourToward(*unit, facing));
  return false;
}
