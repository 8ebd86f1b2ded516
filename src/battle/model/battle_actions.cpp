// One unit's action: walking and leaping with their arrival, the skill from its choice to its
// results, defeats with their experience, the end of the action, facing and undo.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "battle/battle_map.h"
#include "battle/effect_table.h"
#include "battle/figures.h"
#include "battle/model/battle_model.h"
#include "battle/movement.h"
#include "battle/reach.h"
#include "rules/attributes.h"
#include "rules/game_state.h"
#include "rules/skills.h"
#include "rules/statistics.h"

namespace {

constexpr int kWalkDelay[6] = {60, 40, 20, 15, 15, 10};  // ms per sub-step, by speed step
constexpr int kWalkAdvance[6] = {1, 1, 1, 2, 4, 4};      // sub-steps per change
constexpr int kNumberSteps = 16, kNumberStepMs = 60, kClosingStepMs = 50;
constexpr int kFadeMs = 15 * 80;  // alpha 256 down by 16 every 80 ms until below 16

// For log lines: a cell as "column,row", or "-" when it is not on the map.
std::string Cell(int cell) {
  if (!CellAt(battleMap, cell)) return "-";
  return std::to_string(CellX(battleMap, cell)) + "," + std::to_string(CellY(battleMap, cell));
}

// A cell is 8 sub-steps, and the division rounds up to whole changes. Speed step 0 gives 8 changes
// of 60 ms, 480 ms; step 3 gives (8 + 1) / 2 = 4 changes of 15 ms, 60 ms.
int WalkCellMs() {
  const int s = std::clamp(battleSpeedStep, 0, 5);
  return (8 + kWalkAdvance[s] - 1) / kWalkAdvance[s] * kWalkDelay[s];
}

}  // namespace

// Walks the current unit to a free cell of its walk reach. All refusals come before the unit or
// the step is changed, so false leaves the unit where and as it was.
bool BattleModel::StartWalk(int cell) {
  const int u = state_.current;
  BattleUnit* unit = UsedUnit(u);
  if (!unit || unit->actionState != kStateReady || !CellAt(battleMap, cell)) return false;
  // The stores hold one unit's reach at a time, so another unit's reach is replaced before it is
  // read.
  if (moveStores.unit != u) ComputeWalkReach(u);
  if (moveStores.walkReach[cell] != 1 || UnitAt(cell) != -1) return false;
  // Taken now because Arrive clears the move stores.
  const int rest = moveStores.walkRest[cell];
  if (!FindPath(unit->cell, cell)) return false;
  // A copy, so the steps below do not depend on the shared walkPath staying unchanged.
  const Path path = walkPath;
  battleMap.focus = unit->cell;
  // Cell and points are saved before the first step, since UndoMove restores exactly these.
  state_.undoCell = unit->cell;
  state_.undoPoints = ActionPoints(u);
  unit->action = kActWalk;
  state_.step = BattleStep::kWalking;
  Log("unit " + std::to_string(u) + " walks " + Cell(unit->cell) + " -> " + Cell(cell) + " (" +
      std::to_string(path.count) + " cells)");
  // Entry 0 is skipped: a path of 4 cells makes 3 steps. The unit is moved after each step is
  // presented, so occupancy follows the walk cell by cell.
  for (int i = 1; i < path.count; ++i) {
    Present(PresentKind::kWalkStep, u, path.cells[i], WalkCellMs());
    MoveUnitTo(u, path.cells[i]);
    if (i + 1 < path.count) unit->facing = StepFacing(path.cells[i], path.cells[i + 1]);
  }
  if (unit->side == kSideOurs) SetLastWalkLength(path.count);
  Arrive(cell, rest, false);
  return true;
}

bool BattleModel::StartLeap(int cell) {
  const int u = state_.current;
  BattleUnit* unit = UsedUnit(u);
  if (!unit || unit->actionState != kStateReady || !CellAt(battleMap, cell)) return false;
  if (moveStores.unit != u) ComputeWalkReach(u);
  if (moveStores.leapReach[cell] != 1 || UnitAt(cell) != -1) return false;
  const int rest = moveStores.leapRest[cell];
  battleMap.focus = unit->cell;
  state_.undoCell = unit->cell;
  state_.undoPoints = ActionPoints(u);
  // Must come before MoveUnitTo, because the direction is taken from the cell the unit is leaving.
  unit->facing = FacingTowards(unit->x, unit->y, CellX(battleMap, cell), CellY(battleMap, cell));
  unit->action = kActLeap;
  state_.step = BattleStep::kLeaping;
  Log("unit " + std::to_string(u) + " leaps " + Cell(unit->cell) + " -> " + Cell(cell));
  // The flight always uses the 20 ms delay of speed step 2, whatever the battle speed is.
  Present(PresentKind::kLeap, u, cell, kLeapFlightFrames * kWalkDelay[2]);
  MoveUnitTo(u, cell);
  Present(PresentKind::kLanding, u);
  Arrive(cell, rest, true);
  return true;
}

// The common end of walk and leap. It sets kStateMoved, and as both starts demand kStateReady, a
// unit moves once per action unless the move is undone.
void BattleModel::Arrive(int cell, int rest, bool leaped) {
  const int u = state_.current;
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return;
  unit->actionPoints = CTools::Mask(std::max(rest, 0));
  unit->action = kActStand;
  unit->actionState = kStateMoved;
  unit->doneThisPhase = leaped ? kDoneLeaped : kDoneWalked;
  battleMap.focus = unit->cell;
  state_.step = BattleStep::kCommand;
  // The stored reach was computed from the old cell and is no longer valid.
  ClearMoveStores();
  if (unit->side == kSideOurs && BoxAt(cell)) {
    OpenBoxAt(cell);
    // An opened box cannot be closed again, so the move that opened it can no longer be undone.
    state_.undoCell = -1;
  }
}

// Puts the unit back and makes it ready again. It uses undoCell unchecked, so it must only be
// called while a move is saved there.
void BattleModel::UndoMove() {
  const int u = state_.current;
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return;
  MoveUnitTo(u, state_.undoCell);
  unit->actionPoints = CTools::Mask(state_.undoPoints);
  unit->actionState = kStateReady;
  unit->doneThisPhase = 0;
  Log("unit " + std::to_string(u) + " goes back to " + Cell(state_.undoCell));
  state_.undoCell = -1;
  state_.step = BattleStep::kCommand;
  SelectUnit(u);
}

// The unit's own cell gives no direction and leaves the facing alone.
void BattleModel::Face(int cell) {
  BattleUnit* unit = UsedUnit(state_.current);
  if (!unit || !CellAt(battleMap, cell) || cell == unit->cell) return;
  unit->facing = FacingTowards(unit->x, unit->y, CellX(battleMap, cell), CellY(battleMap, cell));
}

// Allowed before or after a move, but not once a skill was used. The reach computed here is what
// TargetCell tests its cell against, so the two must run in this order.
bool BattleModel::ChooseSkill(int slot) {
  const int u = state_.current;
  const BattleUnit* unit = UsedUnit(u);
  if (!unit || slot < 0 || slot >= kManBattleSkills || unit->actionState >= kStateUsedSkill)
    return false;
  const int k = roster[unit->character].battleSkills[slot];
  if (k < 0 || !CanUseSkill(u, k, true)) return false;
  state_.chosenSkill = k;
  state_.chosenSlot = slot;
  ComputeSkillReach(u, k, false);
  state_.step = BattleStep::kTargeting;
  return true;
}

bool BattleModel::AreaHoldsTarget(int u, int k, int cell) const {
  for (int c : SkillArea(k, cell)) {
    const int v = UnitAt(c);
    if (v != -1 && IsValidTarget(u, k, v)) return true;
  }
  return false;
}

// A skill with reach 0 is aimed from the user's own cell, where Face would do nothing. If it can
// hit hostiles, the user turns to the nearest one instead; otherwise it keeps its facing.
void BattleModel::AimAt(int k, int cell) {
  BattleUnit* unit = UsedUnit(state_.current);
  if (!unit) return;
  if (skills.SkillReach(k, &roster[unit->character]) > 0) {
    Face(cell);
  } else if (SkillRecord(k).targets & kTargetHostiles) {
    const int h = NearestHostile(state_.current);
    if (h >= 0) unit->facing = FacingTowards(unit->x, unit->y, units[h].x, units[h].y);
  }
}

// The aimed cell itself must hold a unit, even for an area skill, and the area must hold at least
// one valid target. A refusal keeps the targeting step, so another cell can be tried or the choice
// cancelled.
bool BattleModel::TargetCell(int cell) {
  const int u = state_.current;
  BattleUnit* unit = UsedUnit(u);
  const int k = state_.chosenSkill;
  if (!unit || k < 0 || !CellAt(battleMap, cell) || moveStores.skillReach[cell] != 1) return false;
  const int t = UnitAt(cell);
  if (t == -1) return false;
  if (!AreaHoldsTarget(u, k, cell)) return false;
  AimAt(k, cell);
  state_.skillTarget = t;
  StartSkill(k, cell);
  return true;
}

// Runs the whole skill at once: costs, target list, presentation, results, defeats, bookkeeping.
// Validity is not checked again here; TargetCell has done that.
void BattleModel::StartSkill(int k, int cell) {
  const int u = state_.current;
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return;
  const KfRecord& skill = SkillRecord(k);
  const int c = unit->character;
  skills.ApplySkillCosts(u, k);
  ClearAction();
  // A large unit can hold several cells of the area, so each unit is listed once. Units beyond
  // kActionTargets are left out.
  bool listed[kUnitSlots] = {};
  int n = 0;
  std::string names;
  // Side and group are noted now, because a target may be defeated and removed before SkillUsed
  // receives the list.
  std::vector<SkillTargetNote> notes;
  for (int a : SkillArea(k, cell)) {
    const int t = UnitAt(a);
    if (t == -1 || listed[t] || n >= kActionTargets || !IsValidTarget(u, k, t)) continue;
    listed[t] = true;
    combatAction.targets[n].unit = t;
    combatAction.targets[n].character = units[t].character;
    combatAction.targets[n].pushCell = -1;
    units[t].targetSlot = n++;
    notes.push_back({t, units[t].side, units[t].group});
    names += " " + std::to_string(t);
  }
  Log("unit " + std::to_string(u) + " uses skill " + std::to_string(k) + " at " + Cell(cell) +
      " on" + (names.empty() ? " nobody" : names));
  state_.step = BattleStep::kSkill;
  battleMap.focus = unit->cell;

  // The sequence; the rules change at the end of each part.
  Present(PresentKind::kStartEffect, u, k, 0, ChooseStartEffect(k).pictures);
  // The mask keeps the index inside the 256 figures; a negative figure gives sound 0.
  Present(PresentKind::kSound, u,
          roster[c].figure >= 0 ? figures[roster[c].figure & 255].actionSound : 0);
  if ((skill.attackAnim == 0 || skill.attackAnim == 1) && roster[c].element == 0) {
    static const char* kFiles[3] = {"snd\\hand%.2d.wav", "snd\\sword%.2d.wav",
                                    "snd\\stick%.2d.wav"};
    char file[32];
    // The file number is drawn from tools.Rand, so adding or dropping this draw shifts every later
    // number from that generator.
    std::snprintf(file, sizeof file, kFiles[std::clamp(UnitWeaponKind(u), 0, 2)], tools.Rand(4));
    Present(PresentKind::kSound, u, -1, 0, file);
  }
  Present(PresentKind::kAttack, u, k);
  Present(PresentKind::kProgressEffect, u, k, 0,
          ChooseProgressEffect(effectTable, battleMap, unit->cell, cell, k).pictures);
  // Removed before the results are worked out, so ResolveAction no longer finds this buffer on the
  // user.
  RemoveBufferCode(u, kCodeStealth);
  ResolveAction(u, k);
  for (int i = 0; i < kActionTargets && combatAction.targets[i].unit != -1; ++i) {
    const TargetEntry& e = combatAction.targets[i];
    char line[160];
    std::snprintf(line, sizeof line, "  unit %d: %s hp %d mp %d rage %d%s%s", e.unit,
                  e.miss ? "miss" : "hit", e.hp, e.mp, e.rage, e.critical ? " critical" : "",
                  e.givenCode >= 0 ? (" code " + std::to_string(e.givenCode)).c_str() : "");
    Log(line);
  }
  if (unit->side == kSideOurs) SetLastLargestDamage(SaturateInt(combatAction.largestDamage));
  Present(PresentKind::kNumbers, u, k, kNumberSteps * kNumberStepMs);
  const EndEffectChoice ends = ChooseEndEffects(combatAction);
  for (int i = 0; i < ends.distinctCount; ++i)
    Present(PresentKind::kEndEffects, u, ends.distinct[i], 0, EndEffectPictures(ends.distinct[i]));

  // One flag for each target entry, plus a last one for the user.
  bool defeated[kActionTargets + 1] = {};
  ApplyActionResults(u, defeated);
  std::vector<int> fallen;
  for (int i = 0; i < kActionTargets; ++i)
    if (defeated[i] && combatAction.targets[i].unit != -1)
      fallen.push_back(combatAction.targets[i].unit);
  const bool userFell = defeated[kActionTargets];
  // The user can also be one of its own targets, so it is added only if not already listed.
  if (userFell && std::find(fallen.begin(), fallen.end(), u) == fallen.end()) fallen.push_back(u);
  if (!fallen.empty()) {
    Present(PresentKind::kFade, -1, 0, kFadeMs);
    RemoveAndShare(fallen, state_.phaseSide == kSideOurs);
  }
  if (userFell || !UsedUnit(u)) {
    // The action ends with its user: the post-action checks choose who acts next.
    state_.step = BattleStep::kCommand;
    state_.chosenSkill = state_.chosenSlot = -1;
    return;
  }
  unit->actionState = kStateUsedSkill;
  unit->lastSkill = k;
  // Added to the flags, so a walk or leap made earlier in the action stays recorded.
  unit->doneThisPhase |= kDoneSkill;
  if (unit->side == kSideOurs) CountSkillUse(k);
  if (hosts_.enemy) hosts_.enemy->SkillUsed(u, k, notes);
  state_.step = BattleStep::kFacing;
}

// Removes the fallen units and, when asked, shares experience for those of the enemy side. The
// order matters: damage records are copied first, then the units are removed, then experience is
// awarded and levels rise. Returns the number RemoveDefeated reports.
int BattleModel::RemoveAndShare(const std::vector<int>& fallen, bool shareExperience) {
  std::vector<std::array<int64_t, kUnitSlots>> damage;
  std::vector<int> characters;
  for (int v : fallen) {
    const BattleUnit* unit = UsedUnit(v);
    if (!unit) continue;
    Log("unit " + std::to_string(v) + " (character " + std::to_string(unit->character) +
        ") is defeated");
    if (!shareExperience || unit->side != kSideEnemy) continue;
    characters.push_back(unit->character);
    damage.emplace_back();
    std::copy(std::begin(unit->damageBy), std::end(unit->damageBy), damage.back().begin());
  }
  // RemoveDefeated takes a plain bool array, which std::vector<bool> cannot supply.
  const std::unique_ptr<bool[]> all(new bool[fallen.size() + 1]);
  std::fill(all.get(), all.get() + fallen.size(), true);
  const int removed = RemoveDefeated(fallen.data(), all.get(), static_cast<int>(fallen.size()));
  if (characters.empty()) return removed;
  // Gathered after the removal, so units of ours that fell in the same action are not in the list.
  std::vector<ExpShareUnit> ours;
  for (int u = 0; u < kUnitSlots; ++u)
    if (UsedUnit(u) && units[u].side == kSideOurs)
      ours.push_back({u, units[u].character, units[u].present != 0});
  std::vector<DefeatedEnemy> enemies;
  for (size_t i = 0; i < characters.size(); ++i) enemies.push_back({characters[i], damage[i]});
  std::vector<int> levelled(ours.size() + 1);
  std::vector<int> before(ours.size());
  for (size_t j = 0; j < ours.size(); ++j) before[j] = attributes.Exp(ours[j].character);
  const int n = attributes.AwardActionExp(ours, enemies, levelled.data());
  for (size_t j = 0; j < ours.size(); ++j) {
    const int c = ours[j].character;
    // Someone who gained a level is logged even if the experience value reads the same as before.
    if (attributes.Exp(c) != before[j] ||
        std::find(levelled.begin(), levelled.begin() + n, c) != levelled.begin() + n)
      Log("  character " + std::to_string(c) + " has " + std::to_string(attributes.Exp(c)) +
          " experience");
  }
  if (n > 0) {
    levelled.resize(n);
    // Shown before LevelUp runs, so the scene still finds the characters at their old level.
    if (hosts_.scenes) hosts_.scenes->ShowLevelUps(levelled);
    for (int c : levelled) {
      attributes.LevelUp(c);
      Log("  character " + std::to_string(c) + " rises to level " +
          std::to_string(attributes.Level(c) + 1));
    }
  }
  return removed;
}

// Closes the action of unit u, applying its end-of-action buffer changes first. True means such
// changes were presented; false means either that the unit was already finished or absent, or that
// it finished with nothing to show.
bool BattleModel::EndAction(int u) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit || unit->actionState == kStateFinished) return false;
  // Target slots point into combatAction, so they are reset for all units along with it.
  for (BattleUnit& other : units) other.targetSlot = -1;
  ClearAction();
  UnitChanges changes;
  const int n = ActionBufferChanges(u, &changes);
  if (n == 0) {
    FinishUnit(u);
    return false;
  }
  state_.step = BattleStep::kClosing;
  for (int i = 0; i < n; ++i) {
    const UnitChange& ch = changes.entries[i];
    Log("  unit " + std::to_string(ch.unit) + " end of action: hp " + std::to_string(ch.hp) +
        " mp " + std::to_string(ch.mp) + " rage " + std::to_string(ch.rage));
  }
  Present(PresentKind::kClosingNumbers, u, 0, kNumberSteps * kClosingStepMs);
  // Indexed like changes.entries, not by unit: flag 2 belongs to the unit of entry 2.
  bool defeated[kUnitSlots] = {};
  ApplyUnitChanges(changes, defeated);
  std::vector<int> fallen;
  for (int i = 0; i < n; ++i)
    if (defeated[i]) fallen.push_back(changes.entries[i].unit);
  if (!fallen.empty()) {
    Present(PresentKind::kFade, -1, 0, kFadeMs);
    // Here experience is shared only in the enemy side's phase, where an enemy can fall to its own
    // buffers as it ends its action.
    RemoveAndShare(fallen, state_.phaseSide == kSideEnemy);
  }
  // A unit removed by its own damage over time is not touched again.
  if (UsedUnit(u) == unit && unit->character >= 0) FinishUnit(u);
  state_.step = BattleStep::kCommand;
  return true;
}
