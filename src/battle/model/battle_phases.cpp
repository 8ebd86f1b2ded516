// The phases of a battle: who acts next, selecting a unit, the phase change and its banner, the
// side reset, the victory and defeat checks, the end-phase sweep and the computer's step.
#include <algorithm>

#include "battle/battle_map.h"
#include "battle/enemy/behaviour.h"
#include "battle/model/battle_model.h"
#include "battle/movement.h"
#include "battle/reach.h"
#include "battle/stage.h"
#include "newlib/edition.h"
#include "rules/attributes.h"
#include "rules/statistics.h"

namespace {

constexpr int kOurBannerSound = 10, kEnemyBannerSound = 11;
constexpr int kComputerWait = 120, kComputerFacingWait = 50;
constexpr int kEndOfActionTrigger = 0;
constexpr int kMostDecisions = 32;  // of one unit's action

}  // namespace

// Walks the slots in a circle from the one after `after` and returns the first that passes, or -1.
// The slot `after` itself is tried last, so a unit can follow itself when no other is ready. Any
// negative `after` counts as -1, and since (-1 + 1) % kUnitSlots is 0 the walk then begins at slot
// 0.
int BattleModel::NextActor(int after) const {
  const int side = state_.phaseSide;
  auto search = [&](auto&& candidate) {
    for (int i = 1; i <= kUnitSlots; ++i) {
      const int v = ((after < 0 ? -1 : after) + i) % kUnitSlots;
      if (candidate(v)) return v;
    }
    return -1;
  };
  auto ready = [](int v) {
    const BattleUnit* unit = UsedUnit(v);
    return unit && unit->present && unit->actionState == kStateReady;
  };
  // The allied phase takes the units that ActsInAlliedPhase picks first, whatever their side, and
  // turns to the allied side's own units only when none of those is ready.
  if (side == kSideAllied) {
    const int wanderer = search([&](int v) { return ready(v) && ActsInAlliedPhase(v); });
    if (wanderer != -1) return wanderer;
  }
  return search([&](int v) {
    if (!ready(v) || units[v].side != side) return false;
    // A unit of ours that acts in the allied phase is passed over here. Otherwise it would keep
    // our phase open, because AdvancePhase waits until this search finds nobody.
    return side != kSideOurs || !ActsInAlliedPhase(v);
  });
}

// The leading :: is needed: without it the name would find this member and the call would recurse
// without end.
int BattleModel::NearestHostile(int a) const {
  return ::NearestHostile(a);
}

void BattleModel::SelectUnit(int u) {
  const BattleUnit* unit = UsedUnit(u);
  // The undo cell survives only when the current unit is selected again after it has left the
  // ready state. Another unit, or a fresh start of the same one, drops it.
  if (u != state_.current || (unit && unit->actionState == kStateReady)) state_.undoCell = -1;
  // A slot without a used unit makes the current unit -1, which the callers read as nobody to act.
  state_.current = unit ? u : -1;
  ClearMoveStores();
  if (!unit) return;
  battleMap.focus = unit->cell;
  if (unit->actionState == kStateReady) ComputeWalkReach(u);
}

// Passes the phase on once nobody of the present side can act, in the order ours, allied, enemy,
// ours, and returns whether it changed. The step to the allied phase happens here at once, without
// a banner. The other two only leave kPhaseBanner pending, and Settle then runs PhaseBanner to do
// the reset and the selection.
bool BattleModel::AdvancePhase() {
  if (state_.phaseSide == kSideOurs) {
    if (NextActor(state_.current) != -1) return false;
    state_.endPhase = false;
    state_.undoCell = -1;
    state_.phaseSide = kSideAllied;
    state_.step = BattleStep::kCommand;
    state_.chosenSkill = state_.chosenSlot = -1;
    Log("turn " + std::to_string(Turn() + 1) + ": the allied phase");
    // With no ally ready this leaves the current unit at -1. ComputerStep then goes straight to
    // the checks, which pass the phase on to the enemy.
    SelectUnit(NextActor(-1));
    return true;
  }
  if (NextActor(-1) != -1) return false;
  state_.endPhase = false;
  state_.undoCell = -1;
  state_.phaseSide = state_.phaseSide == kSideAllied ? kSideEnemy : kSideOurs;
  state_.pending = PendingEvent::kPhaseBanner;
  return true;
}

void BattleModel::PhaseBanner() {
  const int side = state_.phaseSide;
  Present(PresentKind::kPhaseBanner, -1, side, 600);
  Present(PresentKind::kSound, -1, side == kSideEnemy ? kEnemyBannerSound : kOurBannerSound);
  if (side == kSideEnemy) {
    const int r = tools.Rand(2);
    Present(PresentKind::kMusic, -1, (Edition().plus ? 100 : 10) + r);
  } else {
    // The turn number rises only when our phase begins, so the allied and enemy phases share the
    // turn of ours. It counts from 0 and is stored masked; the log shows it plus one.
    state_.turn = CTools::Mask(Turn() + 1);
    Present(PresentKind::kMusic, -1, music_);
  }
  Log("turn " + std::to_string(Turn() + 1) +
      (side == kSideEnemy ? ": the enemy phase" : ": our phase"));
  ShiftHateAtPhaseStart(side == kSideEnemy ? kSideEnemy : kSideOurs);
  // The reset has to come before NextActor below, which takes only ready units.
  ResetSide(side);
  // Buffers of both sides age at each banner, so twice in a full turn; the allied phase shows no
  // banner and ages nothing.
  for (int u = 0; u < kUnitSlots; ++u)
    if (UsedUnit(u)) AgeBuffers(u);
  state_.step = BattleStep::kCommand;
  state_.chosenSkill = state_.chosenSlot = -1;
  state_.current = -1;
  SelectUnit(NextActor(-1));
  // Nobody can act: the checks run before the phase passes on.
  if (state_.current == -1) PostActionChecks();
}

// Readies a side for its phase: action points, regeneration and cooldowns. Any side but the enemy
// resets all units that are not enemies, so the allies are made ready together with ours at our
// banner.
void BattleModel::ResetSide(int side) {
  for (int u = 0; u < kUnitSlots; ++u) {
    BattleUnit* unit = UsedUnit(u);
    if (!unit) continue;
    const bool reset = side == kSideEnemy ? unit->side == kSideEnemy : unit->side != kSideEnemy;
    if (!reset) continue;
    unit->actionState = kStateReady;
    RefillActionPoints(u);
    // lastSkill outlives the reset only if the unit used a skill since its previous one. The flag
    // must be read before doneThisPhase is cleared on the next line.
    if (!(unit->doneThisPhase & kDoneSkill)) unit->lastSkill = -1;
    unit->doneThisPhase = 0;
    const int c = unit->character;
    attributes.AddHp(c, attributes.HpRegen(c, true, true), true, true);
    attributes.AddRage(c, attributes.RageRegen(c, true, true), true, true);
    attributes.AddMp(c, attributes.MpRegen(c, true, true), true, true);
    // One reset takes 100 off a cooldown and stops at zero, so 250 goes to 150, 50 and then 0.
    for (int32_t& k : unit->skillCooldowns) k = std::max(k - 100, 0);
    for (int32_t& k : unit->medicineCooldowns) k = std::max(k - 100, 0);
  }
}

bool BattleModel::ConditionHolds(const OutcomeCondition& c, bool victory) const {
  switch (c.kind) {
    case kOutcomeTurn:
      // The value is compared with the turn as shown, counted from 1: a value of 10 holds from the
      // moment Turn() is 9.
      return Turn() + 1 >= c.value[0];
    case kOutcomeDefeat: {
      const int count = std::clamp(c.count, 0, kOutcomeNumbers);
      // An empty list or a first value of -1 means the whole side: the enemy's for a victory
      // condition, ours for a defeat condition.
      if (count == 0 || c.value[0] == -1) {
        const int side = victory ? kSideEnemy : kSideOurs;
        for (int u = 0; u < kUnitSlots; ++u)
          if (UsedUnit(u) && units[u].side == side) return false;
        return true;
      }
      // Victory looks at the first number only, while defeat holds as soon as one of the listed
      // numbers has no unit. Entries of -1 in the defeat list are skipped.
      if (victory) return FindUnit(c.value[0]) == -1;
      for (int i = 0; i < count; ++i)
        if (c.value[i] != -1 && FindUnit(c.value[i]) == -1) return true;
      return false;
    }
    case kOutcomeReach:
      return InsideSpecialRectangle(c.value[0], c.value[1], c.value[2]);
    default:
      return false;
  }
}

// Victory needs every condition that is set to hold; defeat needs just one. Victory is tested
// first, so it wins when both hold at the same check. A victory list with nothing set never wins,
// since won starts false. The result is only recorded as pending, and Settle runs the script
// blocks.
bool BattleModel::CheckOutcome() {
  const SectionOutcomes& o = state_.outcomes;
  bool won = false;
  for (const OutcomeCondition& c : o.victory) {
    if (c.kind == kOutcomeNone) continue;
    won = ConditionHolds(c, true);
    if (!won) break;
  }
  if (won) {
    state_.sectionResult = 1;
    state_.pending = PendingEvent::kSectionWon;
    return true;
  }
  for (const OutcomeCondition& c : o.defeat)
    if (c.kind != kOutcomeNone && ConditionHolds(c, false)) {
      state_.sectionResult = 2;
      state_.pending = PendingEvent::kSectionLost;
      return true;
    }
  return false;
}

// The order matters: the script may change the battle before the outcome is judged, a decided
// section stops any phase change, and a new unit is chosen only if the phase stays.
void BattleModel::PostActionChecks() {
  if (hosts_.script && hosts_.scenes) hosts_.script->CheckConditions(*this, *hosts_.scenes);
  if (CheckOutcome()) return;
  if (AdvancePhase()) return;
  SelectUnit(NextActor(state_.current));
  state_.step = BattleStep::kCommand;
}

// Ends the action of one unit of ours per call, so the checks can run between units and an outcome
// can stop the sweep. Settle calls again while endPhase is set; AdvancePhase clears it once nobody
// is left.
void BattleModel::EndPhaseSweep() {
  for (int u = 0; u < kUnitSlots; ++u) {
    const BattleUnit* unit = UsedUnit(u);
    if (!unit || unit->side != kSideOurs || !unit->present || unit->actionState == kStateFinished)
      continue;
    SelectUnit(u);
    Log("end phase: unit " + std::to_string(u) + " ends its action");
    if (EndAction(u)) PostActionChecks();
    return;
  }
  PostActionChecks();
}

void BattleModel::ComputerStep() {
  const int u = state_.current;
  const BattleUnit* unit = UsedUnit(u);
  if (!unit || unit->actionState == kStateFinished) {
    PostActionChecks();
    return;
  }
  Present(PresentKind::kWait, u, 0,
          state_.step == BattleStep::kFacing ? kComputerFacingWait : kComputerWait);
  // The count belongs to one unit's action, and starts again when another unit comes up.
  if (u != decidingUnit_) {
    decidingUnit_ = u;
    decisions_ = 0;
  }
  // A unit acts in a few decisions (a move, a skill, a turn); one that keeps deciding without
  // end is stopped, so a faulty behaviour cannot hold the battle.
  if (hosts_.enemy && ++decisions_ <= kMostDecisions && hosts_.enemy->Decide(*this, u)) return;
  if (decisions_ > kMostDecisions)
    Log("unit " + std::to_string(u) + " keeps deciding: its action ends");
  // Forgetting the unit lets it start from zero on its next turn, even if no other unit decided in
  // between.
  decidingUnit_ = -1;
  EndAction(u);
  PostActionChecks();
}

void BattleModel::FinishUnit(int u) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return;
  unit->actionState = kStateFinished;
  ClearMoveStores();
  CompactBuffers(u);
  // The leap flag is still readable here because ResetSide clears doneThisPhase only at the side's
  // next banner.
  if (unit->side == kSideOurs && (unit->doneThisPhase & kDoneLeaped)) CountLeap();
  state_.step = BattleStep::kCommand;
  state_.chosenSkill = state_.chosenSlot = -1;
  if (hosts_.campaign) hosts_.campaign->CheckAchievements(kEndOfActionTrigger);
}
