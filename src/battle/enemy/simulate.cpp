// The simulated battle: our phase driven by the computer's decisions through the player's
// commands.
#include "battle/enemy/simulate.h"

#include "battle/battle_map.h"
#include "battle/combat.h"
#include "rules/character.h"

namespace {

// Our units' actions as the player's commands.
class PlayerActor : public ComputerActor {
 public:
  explicit PlayerActor(BattleModel& model) : model_(model) {}
  bool Walk(int cell) override { return At(CommandKind::kWalk, cell); }
  bool Leap(int cell) override { return At(CommandKind::kLeap, cell); }
  // Finds the first battle slot holding k, then issues two commands: choosing the slot and aiming
  // at the cell. If the aim is refused, the choice is cancelled so the model is not left waiting
  // for a target.
  bool Skill(int k, int cell) override {
    const BattleUnit* unit = UsedUnit(model_.state().current);
    if (!unit) return false;
    const ManRecord& man = roster[unit->character];
    for (int slot = 0; slot < kManBattleSkills; ++slot) {
      if (man.battleSkills[slot] != k) continue;
      BattleCommand choose;
      choose.kind = CommandKind::kSkill;
      choose.a = slot;
      if (!model_.Command(choose)) return false;
      if (At(CommandKind::kTarget, cell)) return true;
      BattleCommand cancel;
      cancel.kind = CommandKind::kCancel;
      model_.Command(cancel);
      return false;
    }
    return false;
  }
  void Face(int cell) override { At(CommandKind::kFace, cell); }
  bool Plain(CommandKind kind) {
    BattleCommand c;
    c.kind = kind;
    return model_.Command(c);
  }

 private:
  // Commands carry a column and a row, so the cell index is split here. A cell outside the map is
  // refused before the model sees it.
  bool At(CommandKind kind, int cell) {
    if (!CellAt(battleMap, cell)) return false;
    BattleCommand c;
    c.kind = kind;
    c.x = CellX(battleMap, cell);
    c.y = CellY(battleMap, cell);
    return model_.Command(c);
  }
  BattleModel& model_;
};

}  // namespace

// The amounts come from the shared combatAction, so this must run before that record is cleared.
// Target entries end at the first unit of -1. Damage is a negative hp change: hp -120 adds 120 to
// the user's character, while healing adds nothing.
void SimulationBehaviour::SkillUsed(int user, int skill,
                                    const std::vector<SkillTargetNote>& targets) {
  const BattleUnit* unit = UsedUnit(user);
  if (unit)
    for (int i = 0; i < kActionTargets && combatAction.targets[i].unit != -1; ++i)
      if (combatAction.targets[i].hp < 0) damage[unit->character] -= combatAction.targets[i].hp;
  ComputerBehaviour::SkillUsed(user, skill, targets);
}

SimulationResult SimulateBattle(BattleModel& model, SimulationBehaviour& behaviour, int turnCap) {
  SimulationResult result;
  PlayerActor actor(model);
  while (!model.finished()) {
    if (!model.AwaitsPlayer()) {
      // Nothing more the player could do: what the battle does without commands ends it.
      actor.Plain(CommandKind::kQuit);
      // A battle still running after the quit would loop here forever, so the loop is left.
      if (!model.finished()) break;
      continue;
    }
    // With a cap of 30, no unit of ours acts once Turn() reads 30.
    if (model.Turn() >= turnCap) {
      result.capped = true;
      actor.Plain(CommandKind::kQuit);
      continue;
    }
    const int u = model.state().current;
    BattleUnit& unit = units[u];
    if (unit.actionState == kStateFinished) {
      if (!actor.Plain(CommandKind::kNextActor)) break;
      continue;
    }
    // Ours decide as allied units do.
    if (unit.moveMode < kModeActive || unit.moveMode > kModeMarch) unit.moveMode = kModeActive;
    // A started walk, leap or pending attack leaves the same unit current, so the loop comes back
    // to it until Step returns false.
    if (behaviour.Step(u, actor)) continue;
    if (!actor.Plain(CommandKind::kEndAction)) break;
  }
  // Also reached through the breaks above, so the outcome is whatever the model holds at that
  // moment.
  result.outcome = model.outcome();
  result.turns = model.Turn();
  return result;
}
