// Boxes, gained items and the quick row's medicines of the battle.
#include "battle/model/battle_model.h"

bool BattleModel::BoxAt(int) const {
  return false;
}

void BattleModel::OpenBoxAt(int) {}

bool BattleModel::UseQuickMedicine(int) {
  return false;
}

void BattleModel::GainItem(const ItemReward& item) {
  if (static_cast<int>(state_.rewards.size()) < kBattleRewardsMax) state_.rewards.push_back(item);
}

void BattleModel::RandomLoot(int, const int*, int) {}
