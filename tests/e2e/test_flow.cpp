// The game flow between the start menu, the slot screen, the campaign and the battle, played
// by scripts on the real program in headless mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "campaign/gamestate.h"
#include "campaign/savegame.h"
#include "platform/platform.h"
#include "rules/game_state.h"
#include "support/test_support.h"

namespace {

// Colours of the flow's screens where each shows its own: the start menu's paper at
// (1000, 10), the slot screen's heading band at (248, 200) (jade for a new game, vermilion for
// a load), the world map's top bar at (335, 20), and the placeholders' frame colours at
// (1000, 10). The title is compared with its picture in the data set.
struct Look {
  int x, y;
  uint16_t colour;
};
constexpr Look kStartMenu{1000, 10, 0x7BBA};
constexpr Look kSlotNew{248, 200, 0x1E2D};
constexpr Look kSlotLoad{248, 200, 0x4CE5};
constexpr Look kDeployment{1000, 10, 0x4000};
constexpr Look kPrologue{600, 700, 0x1863};  // the battle screen's lower bar
constexpr Look kWorldMap{335, 20, 0x0D69};

// The world map's system window and its end.
constexpr const char* kSystemEnd = "key Esc\nwait 50\nclick 560 528\n";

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
           jwtest::Quote((dir / "input.txt").string()) + " --seed 1" + extra;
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

// The title sequence runs its course of about 30 seconds; keys other than Esc and Enter do not
// cut it short.
constexpr const char* kTitleRuns = "wait 31000\n";

// The prologue won by clicks on the battle screen, up to the world map.
std::string PrologueToMap() {
  return jwtest::ReadFile(std::filesystem::path(JW_SOURCE_DIR) / "tests/e2e/battle_scripts" /
                          "prologue_win.txt");
}

TEST(Flow, WalksStartMenuNewGamePrologueWorldMapAndBack) {
  Game game;
  auto run =
      game.Play(std::string("wait 100\nshot start.png\n") + kLoadGame + "wait 50\nshot load.png\n" +
                kCancelLoad + "wait 50\nshot after_load.png\n" + kNewGame +
                "wait 50\nshot new.png\n" + kCancelNew + "wait 50\nshot after_new.png\n" +
                kNewGame + "wait 50\n" + kFirstNewRow + kConfirmNew +
                "wait 50\nshot title.png\n"
                "key Space\nwait 50\nshot still_title.png\n" +
                kTitleRuns +
                "shot deploy.png\n"
                "key Enter\nwait 500\nshot prologue.png\n" +
                PrologueToMap() +
                "wait 1100\nshot map.png\n"
                "move 600 400\nwait 50\nshot map_again.png\n" +
                kSystemEnd +
                "wait 50\nshot back.png\n"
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

// The way from the start menu to each screen of a new game in slot 1 (the title skipped).
constexpr const char* kToTitle =
    "wait 100\nclick 500 455\nwait 50\nclick 500 265\nclick 435 556\n"
    "wait 50\n";
constexpr const char* kTitleToDeployment = "key Enter\nwait 50\n";
constexpr const char* kDeploymentToPrologue = "key Enter\nwait 50\n";

// A close request of the window on each screen: the start menu, the slot screen, the title,
// the deployment and the battle end the game; the world map saves and goes back to the start
// menu. The shot after the close is only written when the game is still running.
TEST(Flow, CloseRequestOnEachScreen) {
  const std::string title = kToTitle, deployment = title + kTitleToDeployment,
                    prologue = deployment + kDeploymentToPrologue;
  const struct {
    const char* screen;
    std::string before;
  } ending[] = {{"start menu", "wait 100\n"},
                {"slot screen", "wait 100\nclick 500 455\nwait 50\n"},
                {"title", title},
                {"deployment", deployment},
                {"battle", prologue}};
  for (const auto& e : ending) {
    Game game;
    auto run = game.Play(e.before + "close\nwait 100\nshot after.png\n");
    EXPECT_EQ(run.status, 0) << e.screen << ": " << run.out;
    EXPECT_FALSE(std::filesystem::exists(game.dir / "after.png")) << e.screen;
  }
  // On the world map the close is the system window's end: both save and leave.
  for (bool close : {true, false}) {
    Game game;
    auto run = game.Play(prologue + PrologueToMap() + "wait 1100\n" +
                         (close ? "close\n" : kSystemEnd) + "wait 100\nshot after.png\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(game.ShotColour("after.png", kStartMenu), kStartMenu.colour) << close;
    EXPECT_TRUE(std::filesystem::exists(game.dir / "game/save/jadeway00.sav")) << close;
  }
}

// The title shows no cursor: nothing in it can be clicked. The start menu draws it where the
// mouse is, over the point the title is looked at.
TEST(Flow, TitleHidesTheCursor) {
  Game game;
  auto run = game.Play("wait 100\nmove 995 5\nwait 50\nshot menu.png\n" + std::string(kToTitle) +
                       "move 995 5\nwait 50\nshot title.png\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(game.ShotColour("menu.png", kStartMenu), kStartMenu.colour);
  EXPECT_EQ(game.ShotColour("title.png", kStartMenu), game.TitleColour());
}

// The title is skipped by Esc, Enter or a click; the first deployment is then on show.
TEST(Flow, TitleIsSkippedByEscEnterOrAClick) {
  for (const char* skip : {"key Esc\n", "key Enter\n", "click 300 300\n"}) {
    Game game;
    auto run = game.Play(std::string(kToTitle) + skip + "wait 50\nshot deploy.png\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(game.ShotColour("deploy.png", kDeployment), kDeployment.colour) << skip;
  }
}

TEST(Flow, CancellingTheFirstDeploymentGoesBackToTheStartMenu) {
  Game game;
  auto run =
      game.Play(std::string(kToTitle) + kTitleToDeployment + "key Esc\nwait 100\nshot back.png\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(game.ShotColour("back.png", kStartMenu), kStartMenu.colour);
}

// Keys on the start menu: Up and Down move the focus, drawn as the mouse's hover (the mouse
// takes the focus to the button it comes onto); Enter takes the focused button; Esc leaves.
TEST(Flow, StartMenuKeys) {
  Game game;
  auto run = game.Play(
      "wait 100\nshot idle.png\nmove 500 455\nwait 50\nshot hover.png\nmove 900 100\nwait 50\n"
      "key Down\nkey Up\nwait 50\nshot focus.png\n"
      "key Enter\nwait 50\nshot new.png\nkey Esc\nwait 50\n"
      "key Down\nkey Down\nkey Enter\nwait 50\nshot load.png\nkey Esc\n"
      "wait 50\nkey Up\nkey Enter\nwait 100\nshot after_exit.png\n");
  ASSERT_EQ(run.status, 0) << run.out;
  jwtest::Picture idle, hover, focus;
  ASSERT_TRUE(jwtest::ReadPng(game.dir / "idle.png", idle));
  ASSERT_TRUE(jwtest::ReadPng(game.dir / "hover.png", hover));
  ASSERT_TRUE(jwtest::ReadPng(game.dir / "focus.png", focus));
  // A point of the first button's face, left of the pointer.
  EXPECT_NE(hover.Pixel555(440, 448), idle.Pixel555(440, 448));
  EXPECT_EQ(focus.Pixel555(440, 448), hover.Pixel555(440, 448));
  EXPECT_EQ(game.ShotColour("new.png", kSlotNew), kSlotNew.colour);
  EXPECT_EQ(game.ShotColour("load.png", kSlotLoad), kSlotLoad.colour);
  EXPECT_FALSE(std::filesystem::exists(game.dir / "after_exit.png"));

  Game other;
  run = other.Play("wait 100\nkey Esc\nwait 100\nshot after.png\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(std::filesystem::exists(other.dir / "after.png"));
}

// Keys on the slot screen: a digit picks its row and Enter confirms it (the new game's slot is
// the one the world map's end saves into); over a saved slot Enter asks first, Esc declines and
// Enter agrees; Esc goes back.
TEST(Flow, SlotScreenKeys) {
  Game game;
  const std::string to_map =
      std::string(kTitleToDeployment) + kDeploymentToPrologue + PrologueToMap();
  auto run = game.Play(
      "wait 100\nclick 500 455\nwait 50\nkey Esc\nwait 50\nshot back.png\n"
      "click 500 455\nwait 50\nkey 3\nkey Enter\nwait 50\n" +
      to_map + "close\nwait 100\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(game.ShotColour("back.png", kStartMenu), kStartMenu.colour);
  EXPECT_TRUE(std::filesystem::exists(game.dir / "game/save/jadeway02.sav"));
  EXPECT_FALSE(std::filesystem::exists(game.dir / "game/save/jadeway00.sav"));

  // Slot 3 holds a save now. Down from row 1 skips nothing in new-game mode; Up goes back.
  run = game.Play(
      "wait 100\nclick 500 455\nwait 50\nkey 1\nkey Down\nkey Down\nkey Up\n"
      "key Down\nkey Enter\nwait 50\nshot asked.png\nkey Esc\nwait 50\n"
      "shot declined.png\nkey Enter\nwait 50\nkey Enter\nwait 50\nshot title.png\n" +
      to_map + "key Esc\nwait 100\n");
  ASSERT_EQ(run.status, 0) << run.out;
  jwtest::Picture asked, declined;
  ASSERT_TRUE(jwtest::ReadPng(game.dir / "asked.png", asked));
  ASSERT_TRUE(jwtest::ReadPng(game.dir / "declined.png", declined));
  // The window's middle differs from the panel under it.
  EXPECT_NE(asked.Pixel555(512, 330), declined.Pixel555(512, 330));
  EXPECT_EQ(game.ShotColour("declined.png", kSlotNew), kSlotNew.colour);
  EXPECT_EQ(game.ShotColour("title.png", Look{1000, 10, game.TitleColour()}), game.TitleColour());
}

// A slot row of the largest money and the longest date the game writes: the money ends before
// the gap, the date starts after it, and no text lies in between.
TEST(Flow, SlotRowKeepsTheLargestMoneyClearOfTheDate) {
  Game game;
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(game.dir / "game");
  allocate_tables();
  SetMoney(kMoneyMax);
  SetDay(400);
  const int saved = save_game(0);
  std::filesystem::current_path(here);
  ASSERT_EQ(saved, 1);
  auto run = game.Play(std::string("wait 100\n") + kLoadGame + "wait 50\nmove 1000 700\n" +
                       "wait 50\nshot slots.png\n");
  ASSERT_EQ(run.status, 0) << run.out;
  jwtest::Picture p;
  ASSERT_TRUE(jwtest::ReadPng(game.dir / "slots.png", p));
  // White text columns of the first row (load mode: 221..252) between two x (panel at 228).
  auto white = [&](int from, int to) {
    int columns = 0;
    for (int x = 228 + from; x < 228 + to; ++x)
      for (int y = 221; y < 253; ++y)
        if (p.Pixel555(x, y) == 0x7FFF) {
          ++columns;
          break;
        }
    return columns;
  };
  EXPECT_GT(white(364, 428), 40);  // seven digits of 8 pixels
  EXPECT_EQ(white(428, 444), 0);
  EXPECT_GT(white(444, 524), 60);  // ten characters of 8 pixels
  EXPECT_EQ(white(524, 540), 0);
}

// The game folder's folders without write permission (for a user), or the command in a
// read-only bind mount of the game folder (for root, who may write anyway). Empty when neither
// makes the folder read-only here.
std::string ReadOnly(Game& game, const std::string& command) {
  namespace fs = std::filesystem;
  const fs::path folder = game.dir / "game";
  if (geteuid() != 0) {
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it)
      if (it->is_directory() && !it->is_symlink())
        fs::permissions(it->path(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    return command;
  }
  const std::string quoted = jwtest::Quote(folder.string());
  const std::string probe = "unshare -m sh -c " +
                            jwtest::Quote("mount --bind -o ro " + quoted + " " + quoted +
                                          " && ! touch " + quoted + "/probe") +
                            " 2>/dev/null";
  if (jwtest::Run(probe).status != 0) return "";
  return "unshare -m sh -c " +
         jwtest::Quote("mount --bind -o ro " + quoted + " " + quoted + " && " + command);
}

// Gives the folders their write permission back, so that the test's folder can be removed.
void Writable(Game& game) {
  namespace fs = std::filesystem;
  const fs::path folder = game.dir / "game";
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it)
    if (it->is_directory() && !it->is_symlink())
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add);
}

// A read-only game folder plays: the save, the unlock flags, the log and the frame-size caches
// go to the user's folders, the save loads again, and nothing is written in the game folder.
TEST(Flow, ReadOnlyGameFolderKeepsThePlayersFilesInTheUsersFolders) {
  Game game;
  const std::string env = "XDG_DATA_HOME=" + jwtest::Quote((game.dir / "data").string()) +
                          " XDG_CACHE_HOME=" + jwtest::Quote((game.dir / "cache").string()) + " ";
  const std::string to_map =
      std::string(kToTitle) + kTitleToDeployment + kDeploymentToPrologue + PrologueToMap();
  // Every file below the game folder, to see that the runs add nothing there.
  auto listing = [&] {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::recursive_directory_iterator(game.dir / "game"))
      names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  const std::string first = ReadOnly(game, env + game.Command(to_map + "close\nwait 100\n"));
  if (first.empty()) {
    Writable(game);
    GTEST_SKIP() << "no way to make a folder read-only here (root without mount namespaces)";
  }
  auto run = jwtest::Run("cd " + jwtest::Quote(game.dir.str()) + " && " + first);
  EXPECT_EQ(run.status, 0) << run.out;
  const std::filesystem::path data = game.dir / "data/jadeway", cache = game.dir / "cache/jadeway";
  EXPECT_TRUE(std::filesystem::exists(data / "save/jadeway00.sav"));
  EXPECT_TRUE(std::filesystem::exists(data / "effect/snd/parlo.wav"));
  int caches = 0;
  if (std::filesystem::exists(cache))
    for (auto& e : std::filesystem::recursive_directory_iterator(cache))
      caches += e.path().extension() == ".ch1";
  EXPECT_GT(caches, 0);

  // What an interrupted save left is cleared (and logged) there; the save loads: the map opens.
  jwtest::WriteFile(data / "save/jadeway01.sav.Ab12Cd", "");
  run = jwtest::Run("cd " + jwtest::Quote(game.dir.str()) + " && " +
                    ReadOnly(game, env + game.Command(std::string("wait 100\n") + kLoadGame +
                                                      "wait 50\nclick 500 237\nclick 435 528\n"
                                                      "wait 1100\nshot map.png\nquit\n")));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(game.ShotColour("map.png", kWorldMap), kWorldMap.colour);
  EXPECT_FALSE(std::filesystem::exists(data / "save/jadeway01.sav.Ab12Cd"));
  EXPECT_NE(jwtest::ReadFile(data / "log.txt").find("jadeway01.sav.Ab12Cd"), std::string::npos);
  Writable(game);
  EXPECT_EQ(listing(), before);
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
