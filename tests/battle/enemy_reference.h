// The plain skill planner, step by step as the rules give it: the skill's reach over the whole
// range table from each standing cell, every area summed, the unit stood on every cell it can
// reach. The planner of the game must choose the same and draw the same random numbers; the
// tests and the benchmark hold it beside this one.
#pragma once

#include <vector>

#include "battle/battle_map.h"
#include "battle/combat.h"
#include "battle/enemy/behaviour.h"
#include "battle/movement.h"
#include "battle/reach.h"
#include "rules/character.h"
#include "rules/skills.h"

namespace enemy_reference {

inline CellScore ScoreSkillHere(int a, int k) {
  ComputeSkillReach(a, k, true);
  const std::vector<int32_t> cells = reachTargets.cells;
  const bool hostile = (SkillRecord(k).targets & kTargetHostiles) != 0;
  CellScore best;
  for (int x : cells) {
    int64_t sum = 0;
    bool hasTarget = false;
    for (int c : SkillArea(k, x)) {
      const int v = UnitAt(c);
      if (v == -1 || !IsValidTarget(a, k, v)) continue;
      if (units[v].character == units[a].target) hasTarget = true;
      sum += SkillWorth(k, a, v, NearestHostile(a));
    }
    if (hostile && !hasTarget) continue;
    if (sum > best.score) best = {x, sum};
  }
  ClearSkillReachStore();
  return best;
}

inline SkillChoice PlanSkill(int a) {
  ComputeWalkReach(a);
  const MoveStores reach = moveStores;  // a skill's reach clears them for our side
  const int own = units[a].cell;
  const ManRecord& man = roster[units[a].character];
  SkillChoice choice;
  int chosenRest = ActionPoints(a);
  for (int k : man.skills) {
    if (k < 0 || !CanUseSkill(a, k, true)) continue;
    const CellScore s = ScoreSkillHere(a, k);
    if (s.score > 0) choice = {k, own, s.cell, s.score};
  }
  const UnitWorld* world = GetUnitWorld();
  for (int c = 0; c < static_cast<int>(reach.walkReach.size()); ++c) {
    if (c == own) continue;
    const bool walk = reach.walkReach[c] == 1, leap = reach.leapReach[c] == 1;
    if ((!walk && !leap) || (world && world->BoxAt(c))) continue;
    const int rest = walk && !leap ? reach.walkRest[c] : reach.leapRest[c];
    MoveUnitTo(a, c);
    for (int k : man.skills) {
      if (k < 0 || !CanUseSkill(a, k, true)) continue;
      const CellScore s = ScoreSkillHere(a, k);
      if (s.score > 0 &&
          (s.score > choice.score || (s.score == choice.score && rest > chosenRest))) {
        choice = {k, c, s.cell, s.score};
        chosenRest = rest;
      }
    }
    MoveUnitTo(a, own);
  }
  moveStores = reach;
  return choice.score > 0 ? choice : SkillChoice{};
}

}  // namespace enemy_reference
