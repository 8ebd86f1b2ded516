// The campaign's side of a battle, over a new game in a folder of its own.
#include "campaign/campaign_hooks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "campaign/flow.h"
#include "campaign/gamestate.h"
#include "campaign/savegame.h"
#include "campaign/world.h"
#include "rules/game_state.h"
#include "support/game_folder_test.h"

namespace {

// Checks what GameCampaignHooks does to the campaign: opening cities, setting unlock flags, saving
// and loading slots. Each test starts from a new game in its own folder, and the results are read
// from the globals that the hooks share with the campaign, such as gameState and flow. SetUp
// allocates the tables, fills them from the game data and only then starts the game.
class CampaignHooksTest : public jwtest::InGameFolder {
 protected:
  void SetUp() override {
    InGameFolder::SetUp();
    allocate_tables();
    load_game_data();
    new_game();
    flow.current_slot = -1;
  }
  void TearDown() override {
    free_tables();
    InGameFolder::TearDown();
  }
  GameCampaignHooks hooks;
};

TEST_F(CampaignHooksTest, ACityOpensOnceAndOnlyACity) {
  mapNodes[3].places = 2;
  gameState.city_open[3] = 0;
  EXPECT_TRUE(hooks.OpenCity(3));
  EXPECT_EQ(gameState.city_open[3], 1);
  EXPECT_FALSE(hooks.OpenCity(3));
  // A node with 0 places is no city, while node 3 with 2 places is one.
  mapNodes[5].places = 0;
  EXPECT_FALSE(hooks.OpenCity(5));
  EXPECT_FALSE(hooks.OpenCity(-1));
  EXPECT_FALSE(hooks.OpenCity(kMapNodes));
}

TEST_F(CampaignHooksTest, AnUnlockIsWrittenAtOnceAndOutOfRangeFlagsDoNothing) {
  hooks.SetUnlock(5);
  EXPECT_TRUE(hooks.UnlockSet(5));
  // Wiping the flags in memory makes the next check depend on what SetUnlock wrote to disk.
  unlockFlags = UnlockFlags{};
  read_unlock_flags();
  EXPECT_TRUE(hooks.UnlockSet(5));
  EXPECT_FALSE(hooks.UnlockSet(4));
  hooks.SetUnlock(kUnlockFlags);
  hooks.SetUnlock(-1);
  EXPECT_FALSE(hooks.UnlockSet(kUnlockFlags));
  EXPECT_FALSE(hooks.UnlockSet(-1));
}

TEST_F(CampaignHooksTest, TheCurrentSlotIsSavedAndAChosenSlotLoadsWhenAsked) {
  hooks.SaveCurrentSlot();  // no current slot: nothing is written
  EXPECT_FALSE(std::filesystem::exists(dir_ / "save"));
  EXPECT_FALSE(hooks.ChooseSlotToLoad(1));

  flow.current_slot = 1;
  SetMoney(1234);
  hooks.SaveCurrentSlot();
  ASSERT_TRUE(hooks.ChooseSlotToLoad(1));
  SetMoney(99);
  // Slot 4 differs from the chosen slot, so the load has to set the current slot back to 1 as well
  // as the money to 1234.
  flow.current_slot = 4;
  hooks.LoadChosenSlot();
  EXPECT_EQ(Money(), 1234);
  EXPECT_EQ(flow.current_slot, 1);
  SetMoney(7);
  hooks.LoadChosenSlot();  // chosen once, loaded once
  EXPECT_EQ(Money(), 7);
}

}  // namespace
