// The unit table: placement, removal, occupancy, sides, action points, facings and hate.
#include "battle/units.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "battle/battle_map.h"
#include "battle/figures.h"
#include "battle/stage.h"
#include "newlib/edition.h"
#include "platform/platform.h"
#include "rules/attributes.h"
#include "rules/character.h"

// Keeps the fixed table of battle units in step with unitOccupancy, which tells for each map cell
// which slot covers it. Placement picks a free slot and a fitting cell, fills the slot from the
// roster and the stage setup and rebuilds the map; moving, removing and clearing rebuild it too.
// The map is derived data, so code that changes a unit's character or position directly must call
// RebuildOccupancy before UnitAt is right again. Hate and damage are indexed by slot number, not
// by character, so placement resets them for a reused slot.
BattleUnit units[kUnitSlots];
std::vector<int32_t> unitOccupancy;

namespace {

// Borrowed pointers, not owned: what they point to must outlive its use here. Null is allowed, and
// each use below tests for it.
UnitWorld* world = nullptr;
const ItemHoldings* heldItems = nullptr;

// Facing 0 points to growing y, 2 to growing x, 4 to falling y and 6 to falling x; odd facings are
// the diagonals between. DirectionTo returns the same numbers.
constexpr int kFacingDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kFacingDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};

ManRecord* Man(int character) {
  return character >= 0 && character < kRosterSlots ? &roster[character] : nullptr;
}

// Whether the character fits with its centre on the cell.
bool Fits(int character, int cell) {
  // The caller must pass a valid roster index, because Man's result is used without a null test.
  // UnitAt reads the occupancy map, so that must be current as well.
  const int x = CellX(battleMap, cell), y = CellY(battleMap, cell);
  const int r = BodyRadius(character);
  const bool person = Man(character)->bodyKind == 1;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      // Body kind 1 skips the board test and needs only free, walkable map cells; other kinds must
      // have their whole square on the board.
      if (!person && !CellOnBoard(battleMap, x + dx, y + dy)) return false;
      const int c = CellIndex(battleMap, x + dx, y + dy);
      const MapCell* m = CellAt(battleMap, c);
      if (!m || !m->walkable || UnitAt(c) != -1) return false;
      if (world && world->BoxAt(c)) return false;
    }
  return true;
}

// The wanted cell when the character fits there, else the fitting cell nearest to it (first in
// index order among equals), else -1.
int FittingCell(int character, int wanted) {
  if (Fits(character, wanted)) return wanted;
  const int wx = CellX(battleMap, wanted), wy = CellY(battleMap, wanted);
  int best = -1, bestDistance = 0;
  const int cells = static_cast<int>(battleMap.cells.size());
  for (int c = 0; c < cells; ++c) {
    // Distance is the larger of the column and row differences, so a cell 3 across and 2 down is
    // at 3, as is one 3 across and 0 down. The strict comparison below keeps the lowest index
    // among equals.
    const int d = std::max(std::abs(CellX(battleMap, c) - wx), std::abs(CellY(battleMap, c) - wy));
    if ((best == -1 || d < bestDistance) && Fits(character, c)) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

void FillStageSetup(BattleUnit& unit, int character) {
  const StageCharacterAI& ai = stageCharacterAI[character];
  unit.side = ai.side;
  unit.moveMode = ai.moveMode;
  unit.group = ai.group;
  unit.triggerDistance = ai.triggerDistance;
  unit.present = ai.present;
  unit.weaponKind = std::clamp<int32_t>(ai.weaponKind, 0, kWeaponKinds - 1);
  auto spec = [](int index) {
    return index >= 0 && index < kSpecPositions ? stagePositions.spec[index] : -1;
  };
  // Mode 4 puts the unit's own cell in front of the stage's points and starts at index 1, so the
  // first goal is the first stage point and the start cell stays in the route. This needs
  // unit.cell to be set already.
  if (unit.moveMode == 4) {
    unit.route[0] = unit.cell;
    for (int i = 1; i < kUnitRoute; ++i) unit.route[i] = spec(ai.route[i - 1]);
    unit.routeIndex = 1;
  } else {
    for (int i = 0; i < kUnitRoute; ++i) unit.route[i] = spec(ai.route[i]);
    unit.routeIndex = 0;
  }
}

// The plus edition weakens a stage's enemies by 7 percent for every earlier victory there, down
// to 70 percent.
void ScaleEnemyHp(ManRecord& man) {
  const int wins = world ? world->StageVictories() : 0;
  // No victory gives 100, one gives 93, four give 72; five would give 65 and is held at 70. The
  // product is 64-bit, so a large HP value cannot overflow before the division.
  const int64_t factor = std::clamp<int64_t>(100 - 7 * static_cast<int64_t>(wins), 70, 100);
  const int hp = SaturateInt(ManRecord::Get(man.hpMax) * factor / 100);
  ManRecord::Set(man.hpMax, hp);
  ManRecord::Set(man.hp, hp);
}

// Clears both directions: what the others hold against slot u and what u holds against them.
// RemoveUnit leaves these values behind, so without this a new unit would inherit the hate of the
// slot's former holder.
void ClearHateOf(int u) {
  for (BattleUnit& other : units) {
    for (auto& slot : other.hate) slot[u] = 0;
    other.damageBy[u] = 0;
  }
  std::memset(units[u].hate, 0, sizeof units[u].hate);
  std::memset(units[u].damageBy, 0, sizeof units[u].damageBy);
}

}  // namespace

void SetUnitWorld(UnitWorld* w) {
  world = w;
}
UnitWorld* GetUnitWorld() {
  return world;
}
void SetUnitItems(const ItemHoldings* items) {
  heldItems = items;
}

void ClearUnits() {
  // Only the character id marks a slot as free; the other fields keep old values until PlaceUnit
  // zeroes them.
  for (BattleUnit& unit : units) unit.character = -1;
  RebuildOccupancy();
}

BattleUnit* UsedUnit(int u) {
  if (u < 0 || u >= kUnitSlots || !Man(units[u].character)) return nullptr;
  return &units[u];
}

int FindUnit(int character) {
  // Free slots hold -1, so searching for -1 would otherwise return a free slot as a match.
  if (character < 0) return -1;
  for (int u = 0; u < kUnitSlots; ++u)
    if (units[u].character == character) return u;
  return -1;
}

bool IsHostile(int a, int b) {
  const BattleUnit* ua = UsedUnit(a);
  const BattleUnit* ub = UsedUnit(b);
  if (!ua || !ub) return false;
  return (ua->side == kSideEnemy) != (ub->side == kSideEnemy);
}

int UnitAt(int cell) {
  if (cell < 0 || static_cast<size_t>(cell) >= unitOccupancy.size()) return -1;
  return unitOccupancy[cell];
}

int UnitWeaponKind(int u) {
  const BattleUnit* unit = UsedUnit(u);
  if (!unit) return 0;
  if (unit->side != kSideOurs) return std::clamp<int32_t>(unit->weaponKind, 0, kWeaponKinds - 1);
  if (roster[unit->character].bodyKind >= 2) return 0;
  return WornWeaponPose(u);
}

int WornWeaponPose(int u) {
  const BattleUnit* unit = UsedUnit(u);
  if (!unit || !heldItems) return 0;
  const EquipRecord* weapon = UsedInstance(*heldItems, roster[unit->character].equip[0]);
  // A negative pose counts as 0, which keeps the result usable as an index into the frame delays.
  return weapon ? std::max(WeaponPose(weapon->type), 0) : 0;
}

int BodyRadius(int character) {
  const ManRecord* man = Man(character);
  // Kinds 0 and 1 cover one cell, 2 and 3 a 3 by 3 square, 4 and 5 a 5 by 5 square.
  return man ? std::clamp<int32_t>(man->bodyKind, 0, 5) / 2 : 0;
}

int PlaceUnit(int character, int wantedCell) {
  ManRecord* man = Man(character);
  if (!man || FindUnit(character) != -1) return -1;  // a character stands on the map once
  int u = 0;
  while (u < kUnitSlots && units[u].character != -1) ++u;
  if (u == kUnitSlots || !CellAt(battleMap, wantedCell)) return -1;
  // Fits relies on the occupancy map, so it is refreshed before the search. Every refusal comes
  // before the slot is written, so a failed placement leaves the unit table as it was.
  RebuildOccupancy();
  const int cell = FittingCell(character, wantedCell);
  if (cell == -1 || battleMap.drawCount >= kDrawListSize) return -1;

  BattleUnit& unit = units[u];
  // Zero is a valid cell, skill or character number, so the fields that mean "none" are set to -1
  // after the wipe.
  std::memset(&unit, 0, sizeof unit);
  unit.character = character;
  unit.cell = cell;
  unit.x = CellX(battleMap, cell);
  unit.y = CellY(battleMap, cell);
  unit.frameTime = plat::Ticks();
  unit.action = kActStand;
  unit.actionState = kStateReady;
  unit.lastSkill = -1;
  unit.target = -1;
  for (auto& list : unit.buffers)
    for (UnitBuffer& b : list) b = UnitBuffer{-1, -1, CTools::Mask(0), 0, 0};
  std::fill(std::begin(unit.formation), std::end(unit.formation), -1);
  std::fill(std::begin(unit.route), std::end(unit.route), -1);
  unit.targetSlot = -1;
  ClearHateOf(u);
  // The unit starts with its full speed in points, read before the initial buffers below are
  // added.
  unit.actionPoints = CTools::Mask(std::max(attributes.Speed(character, true, true), 0));

  if (character < kFirstStageCharacter) {
    unit.side = kSideOurs;
    unit.present = 1;
  } else {
    FillStageSetup(unit, character);
    for (const UnitBuffer& b : stageCharacterAI[character].buffers) {
      if (b.code == -1) continue;
      // The setup stores durations and shield amounts masked, while AddBuffer takes plain values;
      // the same CTools::Mask call masks and unmasks.
      const int amount = b.code == kShieldCode ? CTools::Mask(b.amount) : b.amount;
      AddBuffer(u, b.code, b.kind, amount, CTools::Mask(b.duration), b.code, 0);
    }
    // Must follow FillStageSetup, which sets the side. The scaled HP goes into the roster record
    // itself, not into the unit.
    if (Edition().plus && unit.side == kSideEnemy) ScaleEnemyHp(*man);
  }
  // Comes last because UnitWeaponKind depends on the side and weapon kind set above. A figure
  // outside the table leaves the delay at 0.
  const int figure = man->figure;
  if (figure >= 0 && figure < kFigures)
    unit.frameDelay = figures[figure].frameDelay[kActStand][UnitWeaponKind(u)];
  RebuildOccupancy();
  return u;
}

void RemoveUnit(int u) {
  if (!UsedUnit(u)) return;
  units[u].character = -1;
  // The map is rebuilt before the world is told, so the callback already sees the cells as free.
  RebuildOccupancy();
  if (world) world->UnitTableChanged();
}

void MoveUnitTo(int u, int cell) {
  BattleUnit* unit = UsedUnit(u);
  // Only checks that the cell is on the map; whether the body fits there or another unit stands
  // there is for the caller to settle.
  if (!unit || !CellAt(battleMap, cell)) return;
  unit->cell = cell;
  unit->x = CellX(battleMap, cell);
  unit->y = CellY(battleMap, cell);
  RebuildOccupancy();
}

void RebuildOccupancy() {
  unitOccupancy.assign(battleMap.cells.size(), -1);
  for (int u = 0; u < kUnitSlots; ++u) {
    const BattleUnit* unit = UsedUnit(u);
    if (!unit || !CellAt(battleMap, unit->cell)) continue;
    const int r = BodyRadius(unit->character);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int c = CellIndex(battleMap, unit->x + dx, unit->y + dy);
        // Parts of a body that fall off the map are skipped. Where two squares overlap, the higher
        // slot number wins.
        if (CellAt(battleMap, c)) unitOccupancy[c] = u;
      }
  }
}

bool CanTakeCommands(int u) {
  const BattleUnit* unit = UsedUnit(u);
  // A unit that has only moved (kStateMoved) may still get commands.
  if (!unit || unit->actionState == kStateUsedSkill || unit->actionState == kStateFinished)
    return false;
  for (int code : {kCodeStun, kCodeSleep, kCodeSeal, kCodeWander, kCodeFreeze})
    if (HasBuffer(u, code)) return false;
  return true;
}

bool CanMove(int u) {
  if (!UsedUnit(u)) return false;
  // Code 71 is left out because a wandering unit still moves, and code 70 because it does not stop
  // movement.
  for (int code : {kCodeStun, kCodeSleep, kCodeRoot, kCodeFreeze})
    if (HasBuffer(u, code)) return false;
  return true;
}

bool ActsInAlliedPhase(int u) {
  const BattleUnit* unit = UsedUnit(u);
  if (!unit || unit->side != kSideOurs) return false;
  for (int code : {kCodeStun, kCodeSleep, kCodeWander, kCodeFreeze})
    if (HasBuffer(u, code)) return true;
  return false;
}

int ActionPoints(int u) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return 0;
  const int speed = std::max(attributes.Speed(unit->character, true, true), 0);
  const int points = std::min(CTools::Mask(unit->actionPoints), speed);
  // The cut is stored, so points lost to a drop in speed do not return: 80 points at speed 60
  // become 60 and stay 60 when the speed recovers.
  unit->actionPoints = CTools::Mask(points);
  return points;
}

void AddActionPoints(int u, int delta) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return;
  const int speed = std::max(attributes.Speed(unit->character, true, true), 0);
  const int64_t points = static_cast<int64_t>(CTools::Mask(unit->actionPoints)) + delta;
  unit->actionPoints = CTools::Mask(static_cast<int>(std::clamp<int64_t>(points, 0, speed)));
}

void RefillActionPoints(int u) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return;
  const int done = unit->doneThisPhase;
  const bool moved = (done & (kDoneWalked | kDoneLeaped)) != 0, skill = (done & kDoneSkill) != 0;
  // The share is added to what is left, up to the speed. With speed 90 and 30 points left, a skill
  // alone adds 54 for 84, while a move alone adds 72 and the sum of 102 is cut to 90.
  const int percent = !moved && !skill ? 100 : !moved ? 60 : skill ? 50 : 80;
  const int64_t speed = std::max(attributes.Speed(unit->character, true, true), 0);
  AddActionPoints(u, static_cast<int>(percent * speed / 100));
}

int FacingDx(int facing) {
  return facing >= 0 && facing < 8 ? kFacingDx[facing] : 0;
}
int FacingDy(int facing) {
  return facing >= 0 && facing < 8 ? kFacingDy[facing] : 0;
}

int DirectionTo(int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1, dy = y2 - y1;
  // Equal points give facing 0. Any offset on both axes counts as diagonal, however flat: 10
  // across and 1 down gives 1.
  if (dx == 0) return dy < 0 ? 4 : 0;
  if (dy == 0) return dx < 0 ? 6 : 2;
  if (dx > 0) return dy < 0 ? 3 : 1;
  return dy < 0 ? 5 : 7;
}

int RemoveDefeated(const int* unitList, const bool* defeated, int count) {
  int removed = 0;
  for (int i = 0; i < count; ++i) {
    const BattleUnit* unit = defeated[i] ? UsedUnit(unitList[i]) : nullptr;
    if (!unit) continue;
    // Side and figure are read before RemoveUnit clears the character id. A unit listed twice is
    // counted once, since its slot is free the second time; allied units are removed without being
    // counted.
    if (world && unit->side == kSideEnemy) world->CountDefeat(roster[unit->character].figure);
    if (world && unit->side == kSideOurs) world->CountLoss();
    RemoveUnit(unitList[i]);
    ++removed;
  }
  return removed;
}

int64_t Hate(int a, int b) {
  if (!UsedUnit(a) || b < 0 || b >= kUnitSlots) return 0;
  int64_t sum = 0;
  for (const auto& slot : units[a].hate) sum += slot[b];
  return sum;
}

void GrowHate(int u, int toward, int64_t v) {
  if (!UsedUnit(u) || toward < 0 || toward >= kUnitSlots) return;
  units[u].hate[0][toward] += v;
  // This total has no history: AgeHateToward and ClearHateToward leave it alone, and only
  // ClearHateOf and ClearAllHate reset it.
  units[u].damageBy[toward] += v;
}

void AgeHateToward(int u) {
  if (!UsedUnit(u)) return;
  for (int h = 0; h < kUnitSlots; ++h) {
    if (!IsHostile(h, u)) continue;
    auto& hate = units[h].hate;
    // Runs from the oldest slot down, so each value moves one step; the other direction would copy
    // slot 0 into every slot. Hate gained now is dropped at the eighth shift.
    for (int s = kHateSlots - 1; s > 0; --s) hate[s][u] = hate[s - 1][u];
    hate[0][u] = 0;
  }
}

void ShiftHateAtPhaseStart(int side) {
  for (int u = 0; u < kUnitSlots; ++u) {
    const BattleUnit* unit = UsedUnit(u);
    // Compares only enemy against not enemy, so side 1 acts like side 0.
    if (unit && (unit->side == kSideEnemy) == (side == kSideEnemy)) AgeHateToward(u);
  }
}

void ClearHateToward(int u) {
  // Needs only a valid slot number, not a unit in use, so it also works after the unit has been
  // removed.
  if (u < 0 || u >= kUnitSlots) return;
  for (BattleUnit& other : units)
    for (auto& slot : other.hate) slot[u] = 0;
}

void ClearAllHate() {
  for (BattleUnit& unit : units) {
    std::memset(unit.hate, 0, sizeof unit.hate);
    std::memset(unit.damageBy, 0, sizeof unit.damageBy);
  }
}
