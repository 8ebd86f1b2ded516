// The battle screen played on the real program in headless mode: a new game's prologue fought
// by the clicks and keys of a player and won, up to the world map and the save it leaves.
#include <gtest/gtest.h>

#include <string>

#include "e2e/headless_game.h"
#include "support/test_support.h"

namespace {

using jwtest::kToPrologue;
using jwtest::PrologueWin;

// The battle screen's lower bar (its lacquer), and the world map's top bar.
constexpr int kBarX = 600, kBarY = 700;
constexpr uint16_t kLacquer = 0x1863;
constexpr int kMapBarX = 335, kMapBarY = 20;
constexpr uint16_t kMapJade = 0x0D69;

TEST(BattleE2E, ThePrologueIsWonByClicksAndLeadsToTheWorldMap) {
  jwtest::HeadlessGame game;
  // The first shot after the opening scenes: the battle screen with its bars; the last on the
  // world map after the victory's announcements.
  std::string win = PrologueWin();
  const size_t at = win.find("key Space\nwait 50\nclick 992 384\n");
  ASSERT_NE(at, std::string::npos);
  win.insert(at, "shot battle.png\n");
  auto run = game.Play(std::string(kToPrologue) + win + "wait 1100\nshot map.png\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(game.Pixel("battle.png", kBarX, kBarY), kLacquer);
  EXPECT_EQ(game.Pixel("map.png", kMapBarX, kMapBarY), kMapJade);
  const auto dump = jwtest::Run(jwtest::Quote(JW_TOOL) + " save dump " +
                                jwtest::Quote((game.dir / "game/save/jadeway00.sav").string()));
  EXPECT_EQ(dump.status, 0) << dump.out;
}

}  // namespace
