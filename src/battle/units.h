// Battle units: the 128 unit slots of a battle, their sides, placement and removal, the cell
// occupancy map, the buffer store with its rules, the buffer effects at the end of an action,
// hate, and the removal of defeated units.
//
// A unit number is a slot index 0..127; a slot whose character id is -1 is free. Slot order is
// the order of every scan. Masked fields hold CTools::Mask(value); the operations take and give
// unmasked values. A unit number outside 0..127 (or a free slot, where a unit is needed) is
// refused by every operation: it reads as nothing and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/unit_buffer.h"
#include "rules/items.h"

constexpr int kUnitSlots = 128;
constexpr int kUnitBuffers = 16;  // entries per buffer list; every unit has two lists
constexpr int kHateSlots = 8;     // hate history: slot 0 is the current turn
constexpr int kUnitRoute = 8;
constexpr int kFormationData = 32;
constexpr int kSkillCooldowns = 1024;  // indexed by skill number

// Buffer codes with a battle rule of their own.
enum BufferCode {
  kCodeStun = 67,     // disabling
  kCodeSleep = 68,    // disabling; removed when a hostile skill hits the unit
  kCodeRoot = 69,     // cannot move
  kCodeSeal = 70,     // cannot use skills
  kCodeWander = 71,   // an our-side unit acts in the allied phase and wanders
  kCodePoison = 72,   // damage over time
  kCodePlague = 73,   // damage over time that also hurts friends around
  kCodeStealth = 75,  // hostile skills and enemy behaviour ignore the unit
  kCodeWard = 82,     // friends around are safe from code 73
  kCodeFreeze = 89,   // disabling
  kCodeShield = kShieldCode,
  kFirstCurable = 67,  // cure masks: bit n for code 67 + n, codes 67..74
  kCurableCodes = 8,
};

enum UnitSide { kSideOurs = 0, kSideAllied = 1, kSideEnemy = 2 };
enum UnitActionState { kStateReady, kStateMoved, kStateUsedSkill, kStateFinished };
// Bits of BattleUnit::doneThisPhase.
enum UnitDone { kDoneWalked = 1, kDoneLeaped = 2, kDoneSkill = 4 };

struct BattleUnit {
  int32_t character;  // index of the roster; -1 free slot
  int32_t cell;       // cell of the unit's centre
  int32_t x, y;       // the cell's column and row
  int32_t facing;     // 0..7 (FacingStep)
  int32_t step;       // sub-step of a walk (0..7), or the frame counter of a leap
  int32_t frame;
  uint32_t frameTime;  // tick of the last frame change
  int32_t frameDelay;  // ms per frame of the current action
  int32_t redraw;
  int32_t action;       // 0 stand, 1 walk, 2 leap, 3.. the skill and hit animations
  int32_t actionState;  // UnitActionState
  int32_t side;         // UnitSide
  int32_t moveMode;     // 1..5, computer-driven units
  int32_t group;
  int32_t triggerDistance;
  int32_t present;       // 0: stands on the map but does not act
  int32_t weaponKind;    // sides 1 and 2; side 0 reads its weapon (UnitWeaponKind)
  int32_t actionPoints;  // masked
  int32_t attacked;      // 1 once a hostile skill hit the unit
  UnitBuffer buffers[2][kUnitBuffers];
  int32_t skillCooldowns[kSkillCooldowns];  // hundredths of a turn; usable at 0 or less
  int64_t hate[kHateSlots][kUnitSlots];     // toward each unit number
  int64_t damageBy[kUnitSlots];             // damage taken from each unit number
  int32_t target;                           // character id of the chosen target; -1 none
  int32_t medicineCooldowns[kMedicines];
  int32_t lastSkill;      // -1 none
  int32_t doneThisPhase;  // UnitDone bits
  int32_t route[kUnitRoute];
  int32_t routeIndex;
  int32_t targetSlot;  // index in the current action's target list
  int32_t shimmerOn, shimmerAlpha, shimmerStep;
  int32_t resistance[kBufferCodes];
  int32_t formation[kFormationData];
};
static_assert(offsetof(BattleUnit, buffers) == 80);
static_assert(offsetof(BattleUnit, hate) % 8 == 0);
static_assert(offsetof(BattleUnit, target) == offsetof(BattleUnit, damageBy) + 128 * 8);
static_assert(sizeof(BattleUnit) == 14792);

// The unit table and the occupancy map (one entry per cell of battleMap: the unit standing
// there or -1).
extern BattleUnit units[kUnitSlots];
extern std::vector<int32_t> unitOccupancy;

// What the units need from the rest of the battle; the battle installs one while it runs.
// Without one there are no boxes, no earlier victories, no formations, nothing to redraw and
// nothing to count.
class UnitWorld {
 public:
  virtual ~UnitWorld() = default;
  // Whether a treasure box stands on the cell.
  virtual bool BoxAt(int cell) const = 0;
  // The victories won on the running stage before this battle.
  virtual int StageVictories() const = 0;
  // The unit table changed: reload the unit pictures and rebuild the draw list.
  virtual void UnitTableChanged() = 0;
  // The statistics of defeats: an enemy-side unit of a figure, and one loss of our side.
  virtual void CountDefeat(int figure) = 0;
  virtual void CountLoss() = 0;
  // The formations of the unit's side: the parts of a code, and whether any has the code.
  virtual Modifier FormationModifier(int u, int code) const = 0;
  virtual bool HasFormationEffect(int u, int code) const = 0;
  // An action paid its costs: redraw the displays and find the formations again.
  virtual void CostsPaid() = 0;
};
void SetUnitWorld(UnitWorld* world);
UnitWorld* GetUnitWorld();
// The holdings whose instances the characters wear (for the weapon kind of our side).
void SetUnitItems(const ItemHoldings* items);

// ---- the table

// Empties every slot and the occupancy map (a battle being prepared).
void ClearUnits();
// The unit of the slot when it is in use, else null.
BattleUnit* UsedUnit(int u);
// The first slot holding the character, or -1.
int FindUnit(int character);
// True when exactly one of the two units is on the enemy side.
bool IsHostile(int a, int b);
// The unit standing on a cell, -1 for none or a cell off the map.
int UnitAt(int cell);
// The weapon kind 0..2 of a unit: our side's from the equipped weapon (0 without one and for
// body kinds 2 and up), the others' from their battle setup.
int UnitWeaponKind(int u);
// The pose 0..2 of the weapon the unit's character wears, whatever its side and body; 0 (fists)
// when it wears none.
int WornWeaponPose(int u);
// The radius of the square a character covers: body kind div 2, with kinds kept to 0..5.
int BodyRadius(int character);

// Places a character on the wanted cell or the nearest cell that fits; the unit number or -1.
int PlaceUnit(int character, int wantedCell);
// Frees the slot, rebuilds the occupancy and tells the world the table changed.
void RemoveUnit(int u);
// Moves a unit to a cell of the map and rebuilds the occupancy.
void MoveUnitTo(int u, int cell);
void RebuildOccupancy();

// Whether the player may give the unit commands, whether it may move, and whether it is an
// our-side unit handled in the allied phase (disabled or wandering).
bool CanTakeCommands(int u);
bool CanMove(int u);
bool ActsInAlliedPhase(int u);

// Unmasked action points, cut to the speed attribute (0 when it is below 0) and stored back;
// AddActionPoints keeps them between 0 and the speed attribute.
int ActionPoints(int u);
void AddActionPoints(int u, int delta);
// The refill at the start of the unit's phase from what it did in the phase before: nothing
// 100% of the speed attribute, only a skill 60%, a move and a skill 50%, only a move 80%.
void RefillActionPoints(int u);

// ---- facings

// The step in x and y of a facing 0..7 (0 for a facing outside).
int FacingDx(int facing);
int FacingDy(int facing);
// The simple direction rule from (x1, y1) to (x2, y2).
int DirectionTo(int x1, int y1, int x2, int y2);

// ---- buffers

// 1 when the buffer was added or refreshed, else 0. list is 0 or 1.
int AddBuffer(int u, int code, int kind, int amount, int duration, int source, int list);
bool HasBuffer(int u, int code);
// An entry of the code with time left in either list.
bool CarriesBuffer(int u, int code);
// 0 for an empty entry, else the duration, at most 99.
int BufferTime(int u, int list, int entry);
void AddBufferTime(int u, int list, int entry, int delta);
// Shortens the entries of codes 67 + n (bit n of mask) by amount; true when any matched.
bool CureBuffers(int u, int mask, int amount);
void RemoveBufferCode(int u, int code);
void CompactBuffers(int u);
// The damage that passes the unit's shields, as a negative change of HP; without a shield the
// damage unchanged.
int AbsorbDamage(int u, int damage);
// A phase with a banner begins: every entry loses 50, every resistance counter moves 5 toward 0.
void AgeBuffers(int u);
// The stealth shimmer follows code 75; StepShimmer is one frame change of the stand animation.
void UpdateShimmer(int u);
void StepShimmer(int u);

// ---- the end of an action

// The change of one unit's current values.
struct UnitChange {
  int unit = -1;
  int hp = 0, rage = 0, mp = 0;
};
struct UnitChanges {
  int count = 0;
  UnitChange entries[kUnitSlots];
};
// The buffer effects at the end of unit u's action: the restoring codes 0..5 and the damage
// over time of codes 72 and 73 (which also hurts friends around u). Units whose values change
// are listed in slot order, u first; returns their count.
int ActionBufferChanges(int u, UnitChanges* out);
// Applies the changes (with equipment and buffers) and marks in `defeated` (room for
// out->count) the units left at 0 HP; returns how many.
int ApplyUnitChanges(const UnitChanges& changes, bool* defeated);
// Counts each defeated unit of the list in the statistics and removes it; returns how many.
int RemoveDefeated(const int* unitList, const bool* defeated, int count);

// ---- hate

// The hate of unit a toward unit b: the sum of a's eight history slots for b.
int64_t Hate(int a, int b);
// Unit u's hate toward unit `toward` and its damage by that unit grow by v.
void GrowHate(int u, int toward, int64_t v);
// The hate history toward u of every unit hostile to u moves one slot older (slot 7 is
// dropped, slot 0 becomes 0).
void AgeHateToward(int u);
// The shift at the start of a phase with a banner: the enemy phase (side 2) ages everyone's
// hate toward the enemy units, our phase (side 0) the hate toward the units of sides 0 and 1.
void ShiftHateAtPhaseStart(int side);
// Every unit's hate history toward u becomes 0.
void ClearHateToward(int u);
// Hate history and damage by attacker of all 128 x 128 pairs become 0.
void ClearAllHate();
