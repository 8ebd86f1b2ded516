// A battle fought by the computer on both sides: our units decide as allied units would and
// act through the player's commands (their battle skill slots only), the allied and enemy
// sides through the computer's. The same seed and state give the same battle.
#pragma once

#include <cstdint>
#include <map>

#include "battle/enemy/behaviour.h"

// The behaviour of a simulated battle: the computer's, counting the damage each character's
// skills did.
class SimulationBehaviour : public ComputerBehaviour {
 public:
  SimulationBehaviour() : ComputerBehaviour(SkillSource::kBattleSlots) {}
  void SkillUsed(int user, int skill, const std::vector<SkillTargetNote>& targets) override;
  std::map<int, int64_t> damage;  // by character
};

struct SimulationResult {
  BattleOutcome outcome = BattleOutcome::kRunning;
  int turns = 0;
  bool capped = false;  // left at the turn cap
};

// Plays a started battle (waiting in our phase) to its end, leaving it when `turnCap` turns
// have passed. The model's hosts must give `behaviour` as their enemy behaviour.
SimulationResult SimulateBattle(BattleModel& model, SimulationBehaviour& behaviour, int turnCap);
