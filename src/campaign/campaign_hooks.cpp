/*
 * Carries out a running battle's requests on the campaign's global state. Flag, city and node
 * numbers are tested before their tables are read, and a bad one does nothing or gives false or an
 * empty name. Loading takes two steps: ChooseSlotToLoad remembers a slot that passes its test, and
 * LoadChosenSlot later loads it.
 */
#include "campaign/campaign_hooks.h"

#include "campaign/achievements.h"
#include "campaign/flow.h"
#include "campaign/quests.h"
#include "campaign/savegame.h"
#include "campaign/stores.h"
#include "campaign/world.h"
#include "rules/game_state.h"

void GameCampaignHooks::CheckAchievements(int triggerClass) {
  check_achievements(triggerClass);
}

bool GameCampaignHooks::UnlockSet(int flag) const {
  return flag >= 0 && flag < kUnlockFlags && unlockFlags.flag[flag] != 0;
}

void GameCampaignHooks::SetUnlock(int flag) {
  if (flag < 0 || flag >= kUnlockFlags) return;
  unlockFlags.flag[flag] = 1;
  // Written out at once, so the unlock does not depend on a later save.
  write_unlock_flags();
}

// True only when this call opened the city; one already open gives false.
bool GameCampaignHooks::OpenCity(int city) {
  if (!IsCity(city) || gameState.city_open[city]) return false;
  gameState.city_open[city] = 1;
  return true;
}

std::string GameCampaignHooks::NodeName(int node) const {
  if (node < 0 || node >= kMapNodes) return {};
  return mapNodes[node].name;
}

// The battle asks only after the stages that restock (every stage but the prologue).
void GameCampaignHooks::RestockStores() {
  RollStores();
}

// After a battle the offers are placed anew; no day has passed.
void GameCampaignHooks::RunQuestRules() {
  run_quest_rules(false);
}

void GameCampaignHooks::SaveCurrentSlot() {
  if (flow.current_slot >= 0) save_game(flow.current_slot);
}

void GameCampaignHooks::CentreOnNode(int node) {
  centre_on_node(node);
}

bool GameCampaignHooks::ChooseSlotToLoad(int slot) {
  if (!save_slot_passes(slot)) return false;
  chosen_slot_ = slot;
  return true;
}

void GameCampaignHooks::LoadChosenSlot() {
  if (chosen_slot_ >= 0) load_game(chosen_slot_);
  // Forgotten after use, so a second call without a new choice loads nothing.
  chosen_slot_ = -1;
}
