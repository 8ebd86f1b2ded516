// The battle screen played on the real program in headless mode: a new game's prologue fought
// by the clicks and keys of a player and won, up to the world map and the save it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// From the start menu through the title and the deployment into the prologue.
constexpr const char* kToPrologue =
    "wait 100\nclick 500 455\nwait 50\nclick 500 265\nclick 435 556\nwait 50\n"
    "key Enter\nwait 50\nkey Enter\nwait 50\n";

std::string PrologueWin() {
  return jwtest::ReadFile(fs::path(JW_SOURCE_DIR) / "tests/e2e/battle_scripts/prologue_win.txt");
}

// The battle screen's lower bar (its lacquer), and the world map's top bar.
constexpr int kBarX = 600, kBarY = 700;
constexpr uint16_t kLacquer = 0x1863;
constexpr int kMapBarX = 335, kMapBarY = 20;
constexpr uint16_t kMapJade = 0x0D69;

struct Game {
  jwtest::TempDir dir;
  Game() { jwtest::LinkGameData(dir / "game"); }
  jwtest::RunResult Play(const std::string& script) {
    jwtest::WriteFile(dir / "input.txt", script);
    return jwtest::Run("cd " + jwtest::Quote(dir.str()) +
                       " && XDG_RUNTIME_DIR=" + jwtest::Quote(dir.str()) + " " +
                       jwtest::Quote(JW_GAME) + " --headless --seed 1 --data " +
                       jwtest::Quote((dir / "game").string()) + " --script input.txt");
  }
  uint16_t Pixel(const std::string& shot, int x, int y) {
    jwtest::Picture p;
    if (!jwtest::ReadPng(dir / shot, p)) return 0xFFFF;
    return p.Pixel555(x, y);
  }
};

TEST(BattleE2E, ThePrologueIsWonByClicksAndLeadsToTheWorldMap) {
  Game game;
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
