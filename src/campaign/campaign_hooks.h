// What a battle asks of the running campaign: achievements, the unlock flags, cities, the
// restock, the quest rules, the save into the current slot, the world map's view and a slot
// chosen for loading in the battle's system window.
#pragma once

#include <string>

#include "battle/battle_host.h"

class GameCampaignHooks : public CampaignHooks {
 public:
  void CheckAchievements(int triggerClass) override;
  bool UnlockSet(int flag) const override;
  void SetUnlock(int flag) override;
  bool OpenCity(int city) override;
  std::string NodeName(int node) const override;
  void RestockStores() override;
  void RunQuestRules() override;
  void SaveCurrentSlot() override;
  void CentreOnNode(int node) override;
  bool ChooseSlotToLoad(int slot) override;
  void LoadChosenSlot() override;

 private:
  int chosen_slot_ = -1;
};
