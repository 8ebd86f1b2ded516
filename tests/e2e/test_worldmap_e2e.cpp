// The world map played on the real program in headless mode: its screens as a player sees
// them, a day that passes in 15 seconds into the top bar and the save, the system window's
// end, and a save loaded from the start menu that opens the map again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/headless_game.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

using jwtest::kSystemEnd;
using jwtest::ToMap;

// Points where each screen shows its own: the top bar's jade between its date field and the
// first store button, the system window's heading band, the overview's frame, and the start
// menu's paper.
constexpr int kBarX = 335, kBarY = 20;
constexpr uint16_t kBarJade = 0x0D69;
constexpr int kSystemBandX = 400, kSystemBandY = 290;
constexpr int kOverviewFrameX = 56, kOverviewFrameY = 80;
constexpr uint16_t kStartMenuPaper = 0x7BBA;

TEST(WorldMapE2E, ScreensAPlayerSees) {
  jwtest::HeadlessGame map;
  auto run = map.Play(ToMap() +
                      "shot map.png\nkey Esc\nwait 50\nshot system.png\nclick 560 499\n"
                      "wait 50\nshot returned.png\nkey M\nwait 50\nshot overview.png\n"
                      "key Esc\nwait 50\nshot closed.png\n" +
                      kSystemEnd);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(map.Pixel("map.png", kBarX, kBarY), kBarJade);
  const uint16_t land = map.Pixel("map.png", kSystemBandX, kSystemBandY);
  EXPECT_NE(map.Pixel("system.png", kSystemBandX, kSystemBandY), land);
  EXPECT_EQ(map.Pixel("returned.png", kSystemBandX, kSystemBandY), land);
  EXPECT_NE(map.Pixel("overview.png", kOverviewFrameX, kOverviewFrameY),
            map.Pixel("closed.png", kOverviewFrameX, kOverviewFrameY));
  EXPECT_EQ(map.Pixel("closed.png", kBarX, kBarY), kBarJade);
}

// Tab and a click on the quest log's row both centre the map on the battle on offer.
TEST(WorldMapE2E, TabAndTheQuestLogCentreOnTheBattle) {
  jwtest::HeadlessGame map;
  auto run = map.Play(ToMap() +
                      "key Tab\nwait 50\nshot tab.png\nkey Home\nwait 50\nshot home.png\n"
                      "key Q\nwait 50\nclick 500 100\nwait 50\nshot log.png\n" +
                      kSystemEnd);
  ASSERT_EQ(run.status, 0) << run.out;
  jwtest::Picture tab, home, log;
  ASSERT_TRUE(jwtest::ReadPng(map.dir / "tab.png", tab));
  ASSERT_TRUE(jwtest::ReadPng(map.dir / "home.png", home));
  ASSERT_TRUE(jwtest::ReadPng(map.dir / "log.png", log));
  int differ_home = 0, differ_log = 0;
  for (int y = 40; y < 768; y += 16)
    for (int x = 0; x < 1024; x += 16) {
      differ_home += tab.Pixel555(x, y) != home.Pixel555(x, y);
      differ_log += tab.Pixel555(x, y) != log.Pixel555(x, y);
    }
  // Another view differs nearly everywhere; the same view only where the pointer, the flag's
  // blink and the figure's breath differ.
  EXPECT_GT(differ_home, 1000);
  EXPECT_LT(differ_log, 16) << differ_log;
}

// The system window's load opens the slot screen; cancelling it comes back to the map.
TEST(WorldMapE2E, ACancelledLoadReturnsToTheMap) {
  jwtest::HeadlessGame map;
  auto run = map.Play(ToMap() +
                      "key Esc\nwait 50\nclick 560 469\nwait 100\nshot slots.png\n"
                      "click 585 528\nwait 100\nshot back.png\n" +
                      kSystemEnd);
  ASSERT_EQ(run.status, 0) << run.out;
  // The slot screen's heading band in the colour of a load, over the frozen map.
  EXPECT_EQ(map.Pixel("slots.png", 248, 200), 0x4CE5);
  EXPECT_EQ(map.Pixel("slots.png", kBarX, kBarY), kBarJade);
  EXPECT_EQ(map.Pixel("back.png", kBarX, kBarY), kBarJade);
  EXPECT_TRUE(fs::exists(map.dir / "game/save/jadeway00.sav"));
}

TEST(WorldMapE2E, FifteenSecondsMakeADayThatIsSaved) {
  jwtest::HeadlessGame map;
  auto run = map.Play(ToMap() + "shot day0.png\nwait 15100\nshot day1.png\n" + kSystemEnd +
                      "shot menu.png\n");
  ASSERT_EQ(run.status, 0) << run.out;
  // The day of the season in the top bar: "1", then "2".
  jwtest::Picture before, after;
  ASSERT_TRUE(jwtest::ReadPng(map.dir / "day0.png", before));
  ASSERT_TRUE(jwtest::ReadPng(map.dir / "day1.png", after));
  int changed = 0;
  for (int y = 6; y < 22; ++y)
    for (int x = 154; x < 172; ++x) changed += before.Pixel555(x, y) != after.Pixel555(x, y);
  EXPECT_GT(changed, 0);
  EXPECT_NE(map.Dump().find("day: 1 "), std::string::npos) << map.Dump();
  EXPECT_EQ(map.Pixel("menu.png", 1000, 10), kStartMenuPaper);
}

TEST(WorldMapE2E, ASavedGameLoadsFromTheStartMenuIntoTheMap) {
  jwtest::HeadlessGame map;
  auto run = map.Play(ToMap() + kSystemEnd);
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_TRUE(fs::exists(map.dir / "game/save/jadeway00.sav"));
  run = map.Play(
      "wait 100\nclick 500 489\nwait 50\nclick 500 237\nclick 435 528\nwait 1100\n"
      "shot loaded.png\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(map.Pixel("loaded.png", kBarX, kBarY), kBarJade);
}

}  // namespace
