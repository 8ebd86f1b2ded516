// The achievement statistics counters.
#include "rules/statistics.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "rules/game_state.h"

namespace {

// Raises the counters of achievementState and keeps the two latest-action values in file-local
// variables, outside that state. The functions that take an index test it with InTable, counters
// grow through Add, and totals over a table come from Sum. The learned and recruited tables hold
// flags set to 1, so repeating such a call changes nothing.
int latest_walk_length = 0;
int latest_largest_damage = 0;

void Add(int32_t& counter, int amount) {
  // The sum is formed in 64 bits and clamped before it is narrowed: a counter at 2147483647 plus 1
  // stays at 2147483647.
  counter =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{counter} + amount, INT32_MIN, INT32_MAX));
}

template <typename T, size_t N>
bool InTable(const T (&)[N], int i) {
  return i >= 0 && static_cast<size_t>(i) < N;
}

template <size_t N>
int Sum(const int32_t (&table)[N]) {
  // Adds in 64 bits because several counters near the 32-bit limit would overflow an int before
  // the clamp.
  int64_t sum = 0;
  for (int32_t v : table) sum += v;
  return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

void CountSkillUse(int skill) {
  if (InTable(achievementState.skillUsed, skill)) Add(achievementState.skillUsed[skill], 1);
}

void CountSkillLearned(int skill) {
  if (InTable(achievementState.skillLearned, skill)) achievementState.skillLearned[skill] = 1;
}

void CountLeap() {
  Add(achievementState.flaggedTurns, 1);
}

void CountFlaggedTurn() {
  CountLeap();
}

void CountEnemyDefeat(int figure) {
  if (InTable(achievementState.defeatedByFigure, figure))
    Add(achievementState.defeatedByFigure[figure], 1);
}

void CountOurLoss() {
  Add(achievementState.ourDefeated, 1);
}

void AddTurnsFought(int turns) {
  if (turns > 0) Add(achievementState.turnsTotal, turns);
}

void SetLastWalkLength(int cells) {
  // A negative length is stored as 0, so readers need no test of their own.
  latest_walk_length = std::max(cells, 0);
}

int LastWalkLength() {
  return latest_walk_length;
}

void SetLastLargestDamage(int damage) {
  latest_largest_damage = std::max(damage, 0);
}

int LastLargestDamage() {
  return latest_largest_damage;
}

void CountMedicineUse(int medicine) {
  if (InTable(achievementState.medicineUsed, medicine))
    Add(achievementState.medicineUsed[medicine], 1);
}

void CountCrafted() {
  Add(achievementState.itemsCrafted, 1);
}

void CountRecruit(int character) {
  if (InTable(achievementState.recruited, character)) achievementState.recruited[character] = 1;
}

int EnemiesDefeated() {
  return Sum(achievementState.defeatedByFigure);
}

int MedicinesUsed() {
  return Sum(achievementState.medicineUsed);
}

int AchievementsEarned() {
  int n = 0;
  for (int32_t e : achievementState.earned) n += e != 0;
  return n;
}

void ClearLatestAction() {
  latest_walk_length = 0;
  latest_largest_damage = 0;
}
