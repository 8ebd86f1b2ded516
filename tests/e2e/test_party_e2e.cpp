// The party screen played on the real program in headless mode: opened from the world map's
// top bar, a weapon taken off into the bag, closed, and the game saved with the change.
#include <gtest/gtest.h>

#include <string>

#include "e2e/headless_game.h"
#include "support/test_support.h"

namespace {

using jwtest::kSystemEnd;
using jwtest::ToMap;
// The party screen's button on the top bar, its items page, the card's weapon slot, bag cell 3
// and the close button.
constexpr const char* kOpenParty = "click 860 12\nwait 100\n";
constexpr const char* kItemsPage = "click 528 20\nwait 30\n";
constexpr const char* kWeaponSlot = "click 320 90\nwait 30\n";
constexpr const char* kBagCell3 = "click 443 439\nwait 30\n";
constexpr const char* kClose = "click 976 20\nwait 50\n";

// The top bar's jade at the page tabs of the party screen, and the paper of its card.
constexpr uint16_t kPartyBar = (30 >> 3) << 10 | (92 >> 3) << 5 | (72 >> 3);

TEST(PartyE2E, FromTheWorldMapAWeaponGoesIntoTheBagAndIsSaved) {
  jwtest::HeadlessGame game;
  auto run = game.Play(ToMap() + "shot map.png\n" + kOpenParty + "shot party.png\n" + kItemsPage +
                       kWeaponSlot + kBagCell3 + "shot items.png\n" + kClose + "shot back.png\n" +
                       kSystemEnd);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(game.Pixel("party.png", 700, 20), kPartyBar);
  EXPECT_NE(game.Pixel("map.png", 700, 20), kPartyBar);
  EXPECT_EQ(game.Pixel("back.png", 700, 20), game.Pixel("map.png", 700, 20)) << "the map again";
  const std::string dump = game.Dump();
  EXPECT_NE(dump.find("equipment bag: [3] "), std::string::npos) << dump;
  EXPECT_NE(dump.find("character 0: "), std::string::npos) << dump;
  EXPECT_NE(dump.find("city 4: open, members 0 2 "), std::string::npos)
      << "the prologue's joiner placed after the battle: " << dump;
  EXPECT_NE(dump.find("character 2: \""), std::string::npos);
  const size_t joiner = dump.find("character 2: ");
  EXPECT_EQ(dump.compare(dump.find(", ", joiner) + 2, 8, "joined 1"), 0) << dump.substr(joiner, 80);
  const size_t at = dump.find("character 0: ");
  EXPECT_NE(dump.find("equipment -1 ", at), std::string::npos) << dump.substr(at, 300);
}

TEST(PartyE2E, FromTheBattlesLowerBarInBattleModeAndTheBattleGoesOn) {
  jwtest::HeadlessGame game;
  // The prologue's opening windows are passed by its first twelve lines; then the character
  // data button of the lower bar, a shot, the close button, and the rest of the battle.
  const std::string battle = jwtest::PrologueWin();
  size_t split = 0;
  for (int line = 0; line < 12; ++line) split = battle.find('\n', split) + 1;
  auto run =
      game.Play(jwtest::kToPrologue + battle.substr(0, split) +
                "click 40 705\nwait 200\nshot data.png\n" + kClose + "wait 200\n" +
                battle.substr(split) + "wait 1100\nkey Home\nwait 50\nshot map.png\n" + kSystemEnd);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(game.Pixel("data.png", 700, 20), kPartyBar);
  EXPECT_EQ(game.Pixel("data.png", 870, 20), kPartyBar) << "no dismiss button in battle";
  EXPECT_NE(game.Dump().find("city 4: open, members 0 2 "), std::string::npos)
      << "the battle went on to its end";
}

}  // namespace
