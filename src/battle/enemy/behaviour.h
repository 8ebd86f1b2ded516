// The computer's units: target choice by hate, the search over skills and standing cells, the
// five move modes with their waking, approaching a far goal, the final facing, and the step
// that puts these together for the current unit.
//
// Move modes of BattleUnit::moveMode (what a unit does when it plans no skill):
//   1 active: approaches its target
//   2 waiting: stays until a hostile unit comes within its trigger distance, then active; also
//     active once it has used a skill
//   3 guarding: like 2, but it stays guarding after a skill
//   4 patrolling: walks its route in a loop until a hostile comes within the trigger distance
//   5 marching: walks its route once without using skills, then active
//
// The planner makes exactly the SkillWorth calls of the plain search over every standing cell
// and skill, in its order, so the random state it leaves is the same; it only skips the work
// that cannot lead to a call (standing cells from which no valid target is reached, whole-board
// scans and store clearing).
#pragma once

#include <cstdint>
#include <vector>

#include "battle/model/battle_model.h"

enum MoveMode { kModeActive = 1, kModeWaiting, kModeGuarding, kModePatrol, kModeMarch };

// A skill chosen by PlanSkill: the skill, where to stand and where to aim, and its score.
struct SkillChoice {
  int skill = -1;
  int cell = -1;
  int target = -1;
  int64_t score = 0;
};

// The best target cell of a skill from the user's cell and its score (0, cell -1: none).
struct CellScore {
  int cell = -1;
  int64_t score = 0;
};

// The skills a unit plans with: every known skill (the computer's units), or only the battle
// slots (our units driven through the player's commands, which offer only those).
enum class SkillSource { kKnown, kBattleSlots };

// The present hostile unit without code 75 nearest to a by Manhattan distance (the first in
// slot order on a tie), or -1.
int NearestHostile(int a);
// Sets a's target (a character id, or -1) by hate, with the six-fifths hysteresis and the
// distance tie-break.
void ChooseTarget(int a);
// The hostile units without code 75, in slot order, then exchanged toward the most hated.
std::vector<int> HateOrder(int a);
// Skill k from a's present cell.
CellScore ScoreSkillHere(int a, int k);
// The best skill, standing cell and target cell over a's own cell and every cell it can walk or
// leap to; skill -1 when no skill scores above 0. Leaves a's walk and leap reach in the move
// stores.
SkillChoice PlanSkill(int a, SkillSource source = SkillSource::kKnown);
// The cell a moves to by its move mode, or -1 (stay). May change the mode and route index.
int ModeMove(int a);
// The cell of a's reach in the direction of the goal cell, or -1.
int Approach(int a, int goal);
// The facing a ends its action with: toward a hostile unit near it, else toward any hostile
// unit, else its present facing.
int FaceSomeone(int a);
// The mode changes after unit c used skill k on the listed targets.
void WakeUp(int c, int k, const std::vector<SkillTargetNote>& targets);

// What a computer step does to the battle: the model's computer commands, or for our units in
// a simulated battle the player's commands.
class ComputerActor {
 public:
  virtual ~ComputerActor() = default;
  virtual bool Walk(int cell) = 0;
  virtual bool Leap(int cell) = 0;
  // Turns as the skill's user turns and starts the skill at the target cell.
  virtual bool Skill(int k, int cell) = 0;
  // Turns toward the cell.
  virtual void Face(int cell) = 0;
};

// The behaviour of the battle's computer units (the allied and enemy sides and our wandering
// units). One per battle: it holds the pending attack, the skill a unit decided to use after
// its move, until the skill starts.
class ComputerBehaviour : public EnemyBehaviour {
 public:
  explicit ComputerBehaviour(SkillSource source = SkillSource::kKnown) : source_(source) {}
  bool Decide(BattleModel& battle, int unit) override;
  void SkillUsed(int user, int skill, const std::vector<SkillTargetNote>& targets) override;
  // One step of unit a: true when it started something (a walk, a leap, a skill, or a pending
  // attack that the next step starts); false ends the unit's action, facing already done.
  bool Step(int a, ComputerActor& actor);

  int pendingSkill = -1, pendingCell = -1;

 private:
  bool TryToAct(int a, ComputerActor& actor);
  bool MoveTo(int a, int cell, ComputerActor& actor);
  SkillSource source_;
};
