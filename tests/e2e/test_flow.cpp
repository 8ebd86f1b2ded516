// The game flow between the start menu, the slot screen, the campaign and the battle, played
// by scripts on the real program in headless mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/test_support.h"

namespace {

// Colours of the flow's screens where each shows its own: the start menu's paper at
// (1000, 10), the slot screen's heading band at (248, 200) (jade for a new game, vermilion for
// a load), and the placeholders' frame colours at (1000, 10). The title is compared with its
// picture in the data set.
struct Look {
  int x, y;
  uint16_t colour;
};
constexpr Look kStartMenu{1000, 10, 0x7BBA};
constexpr Look kSlotNew{248, 200, 0x1E2D};
constexpr Look kSlotLoad{248, 200, 0x4CE5};
constexpr Look kDeployment{1000, 10, 0x4000};
constexpr Look kPrologue{1000, 10, 0x5000};
constexpr Look kWorldMap{1000, 10, 0x0200};

// Clicks on the start menu's buttons and the slot screen's rows and buttons.
constexpr const char* kNewGame = "click 500 455\n";
constexpr const char* kLoadGame = "click 500 489\n";
constexpr const char* kFirstNewRow = "click 500 265\n";
constexpr const char* kConfirmNew = "click 435 556\n";
constexpr const char* kCancelNew = "click 585 556\n";
constexpr const char* kCancelLoad = "click 585 528\n";

struct Game {
  jwtest::TempDir dir;
  Game() { jwtest::LinkGameData(dir / "game"); }
  std::string Command(const std::string& script_text, const std::string& extra = "") {
    jwtest::WriteFile(dir / "input.txt", script_text);
    return "XDG_RUNTIME_DIR=" + jwtest::Quote(dir.str()) + " " + jwtest::Quote(JW_GAME) +
           " --headless --data " + jwtest::Quote((dir / "game").string()) + " --script " +
           jwtest::Quote((dir / "input.txt").string()) + extra;
  }
  jwtest::RunResult Play(const std::string& script_text) {
    return jwtest::Run("cd " + jwtest::Quote(dir.str()) + " && " + Command(script_text));
  }
  uint16_t ShotColour(const std::string& name, const Look& look) {
    jwtest::Picture p;
    if (!jwtest::ReadPng(dir / name, p)) return 0xFFFF;
    return p.Pixel555(look.x, look.y);
  }
  // The same pixel of the first title picture of the data set.
  uint16_t TitleColour() {
    const std::string tool = jwtest::Quote(JW_TOOL);
    auto run = jwtest::Run("cd " + jwtest::Quote(dir.str()) + " && " + tool + " apkg extract " +
                           jwtest::Quote(std::string(JW_BINARY_DIR) + "/gamedata/eventpic.apkg") +
                           " title && " + tool + " pic topng title/title title");
    EXPECT_EQ(run.status, 0) << run.out;
    jwtest::Picture p;
    if (!jwtest::ReadPng(dir / "title" / "0000.png", p)) return 0xFFFE;
    return p.Pixel555(1000, 10);
  }
};

// The title sequence runs its course of about 30 seconds; no key cuts it short.
constexpr const char* kTitleRuns = "wait 31000\n";

TEST(Flow, WalksStartMenuNewGamePrologueWorldMapAndBack) {
  Game game;
  auto run =
      game.Play(std::string("wait 100\nshot start.png\n") + kLoadGame + "wait 50\nshot load.png\n" +
                kCancelLoad + "wait 50\nshot after_load.png\n" + kNewGame +
                "wait 50\nshot new.png\n" + kCancelNew + "wait 50\nshot after_new.png\n" +
                kNewGame + "wait 50\n" + kFirstNewRow + kConfirmNew +
                "wait 50\nshot title.png\n"
                "key Enter\nwait 50\nshot still_title.png\n" +
                kTitleRuns +
                "shot deploy.png\n"
                "key Enter\nwait 50\nshot prologue.png\n"
                "key Enter\nwait 50\nshot map.png\n"
                "key C\nwait 50\nshot map_again.png\n"
                "key Esc\nwait 50\nshot back.png\n"
                "key Esc\nwait 50\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const Look title{1000, 10, game.TitleColour()};
  const struct {
    const char* shot;
    Look look;
  } expected[] = {
      {"start.png", kStartMenu},  {"load.png", kSlotLoad},       {"after_load.png", kStartMenu},
      {"new.png", kSlotNew},      {"after_new.png", kStartMenu}, {"title.png", title},
      {"still_title.png", title}, {"deploy.png", kDeployment},   {"prologue.png", kPrologue},
      {"map.png", kWorldMap},     {"map_again.png", kWorldMap},  {"back.png", kStartMenu}};
  for (const auto& e : expected)
    EXPECT_EQ(game.ShotColour(e.shot, e.look), e.look.colour) << e.shot;
}

TEST(Flow, RecordedRunReplaysToTheSameShots) {
  Game game;
  auto first =
      jwtest::Run("cd " + jwtest::Quote(game.dir.str()) + " && " +
                  game.Command(std::string("wait 80\nmove 300 200\nshot a.png\n") + kNewGame +
                                   "wait 40\n" + kFirstNewRow + "wait 40\nshot b.png\n" +
                                   kCancelNew + "wait 40\nmove 620 410\nwait 40\nshot c.png\n",
                               " --record rec.txt"));
  ASSERT_EQ(first.status, 0) << first.out;
  std::vector<std::string> shots = {"a.png", "b.png", "c.png"};
  std::vector<std::string> recorded;
  for (const auto& s : shots) recorded.push_back(jwtest::ReadFile(game.dir / s));
  for (const auto& s : shots) std::filesystem::remove(game.dir / s);
  auto replay = jwtest::Run("cd " + jwtest::Quote(game.dir.str()) + " && " +
                            game.Command(jwtest::ReadFile(game.dir / "rec.txt")));
  ASSERT_EQ(replay.status, 0) << replay.out;
  for (size_t i = 0; i < shots.size(); ++i) {
    ASSERT_FALSE(recorded[i].empty()) << shots[i];
    EXPECT_EQ(jwtest::ReadFile(game.dir / shots[i]), recorded[i]) << shots[i];
  }
}

TEST(Flow, SecondCopySaysTheGameIsRunningAndFails) {
  Game game;
  // Hold the game's lock as a running copy in the same game folder would.
  setenv("XDG_RUNTIME_DIR", game.dir.str().c_str(), 1);
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(game.dir / "game");
  ASSERT_TRUE(plat::AcquireInstanceLock("PARLO JADEWAY 2009"));
  std::filesystem::current_path(here);
  auto run = game.Play("shot second.png\nwait 100\n");
  plat::ReleaseInstanceLock();
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("the game is already running"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(game.dir / "second.png"));
}

TEST(Flow, CopiesInTwoGameFoldersDoNotBlockEachOther) {
  Game game, other;
  setenv("XDG_RUNTIME_DIR", game.dir.str().c_str(), 1);
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(other.dir / "game");
  ASSERT_TRUE(plat::AcquireInstanceLock("PARLO JADEWAY 2009"));
  std::filesystem::current_path(here);
  auto run = game.Play("shot first.png\nquit\n");
  plat::ReleaseInstanceLock();
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(std::filesystem::exists(game.dir / "first.png"));
}

TEST(Flow, AFolderWithoutGameDataIsRefusedInOneMessage) {
  jwtest::TempDir dir;
  jwtest::WriteFile(dir / "input.txt", "quit\n");
  auto run = jwtest::Run("XDG_RUNTIME_DIR=" + jwtest::Quote(dir.str()) + " " +
                         jwtest::Quote(JW_GAME) + " --headless --data " + jwtest::Quote(dir.str()) +
                         " --script " + jwtest::Quote((dir / "input.txt").string()));
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("plusmsg\\gamestr.ini is missing"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;  // no boxes
}

// Ctrl+C and kill end a running game in order, with the shell's status for the signal.
TEST(Flow, InterruptAndTerminationEndTheGameWithTheirStatus) {
  for (auto [signal, status] : {std::pair{"INT", 130}, std::pair{"TERM", 143}}) {
    Game game;
    auto run = jwtest::Run("cd " + jwtest::Quote(game.dir.str()) + " && (" +
                           game.Command("wait 100000000\n") + " & pid=$!; sleep 2; kill -" +
                           signal + " $pid; wait $pid; echo status=$?)");
    EXPECT_NE(run.out.find("status=" + std::to_string(status)), std::string::npos)
        << signal << ": " << run.out;
    EXPECT_NE(run.out.find("ended by a signal"), std::string::npos) << run.out;
  }
}

TEST(Flow, WithoutADisplayTheGameSaysSoAndFails) {
  jwtest::TempDir dir;
  auto run =
      jwtest::Run("env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=" + jwtest::Quote(dir.str()) +
                  " " + jwtest::Quote(JW_GAME) + " --data " + jwtest::Quote(dir.str()));
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.out.find("cannot open a display"), std::string::npos) << run.out;
}

}  // namespace
