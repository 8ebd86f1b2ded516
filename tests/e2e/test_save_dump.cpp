// A new game on our data set: the headless game starts one in the first slot, and a save of
// the new game's state reads back through jwtool save dump and passes jwtool save check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "a_lib/a_file.h"
#include "campaign/savegame.h"
#include "newlib/edition.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveDump, NewGameInTheFirstSlotAndItsSave) {
  jwtest::TempDir dir;
  const fs::path game = dir / "game";
  jwtest::LinkGameData(game);
  jwtest::WriteFile(dir / "input.txt",
                    // New game, the first row, confirm; the title, the deployment and the
                    // prologue; leave the map; leave the start menu.
                    "wait 100\nclick 500 455\nwait 50\nclick 500 265\nclick 435 556\nwait 50\n"
                    "key Enter\nwait 50\nkey Enter\nwait 50\nkey Enter\nwait 50\nkey Esc\n"
                    "wait 50\nclick 500 523\nwait 50\n");
  auto run =
      jwtest::Run("cd " + jwtest::Quote(dir.str()) +
                  " && XDG_RUNTIME_DIR=" + jwtest::Quote(dir.str()) + " " + jwtest::Quote(JW_GAME) +
                  " --headless --data " + jwtest::Quote(game.string()) + " --script input.txt");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(fs::exists(game / "effect/snd/parlo.wav")) << run.out;

  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(game.c_str()), 0);
  SetEdition(false, true);
  allocate_tables();
  load_game_data();
  new_game();
  const int saved = save_game(0);
  free_tables();
  ASSERT_EQ(chdir(here), 0);
  ASSERT_EQ(saved, 1);

  const std::string file = jwtest::Quote((game / "save/jadeway00.sav").string());
  auto dump = jwtest::Run(jwtest::Quote(JW_TOOL) + " save dump " + file);
  ASSERT_EQ(dump.status, 0) << dump.out;
  for (const char* line :
       {"money: 1000\n", "day: 0 (year 1, season 0, day 1), tick 0\n", "edition: 1\n",
        "format: 1060\n", "city 4: closed, members 0 -1 -1 -1 -1 -1 -1\n",
        "skills learned: 23 142\n", "instance 0: type 0 ", "instance 1: type 50 ",
        "instance 2: type 100 ", "instance 3: type 245 ", "character 0: "})
    EXPECT_NE(dump.out.find(line), std::string::npos) << line << "\n" << dump.out;
  auto check = jwtest::Run(jwtest::Quote(JW_TOOL) + " save check " + file + " " +
                           jwtest::Quote(game.string()));
  EXPECT_EQ(check.status, 0) << check.out;
}

}  // namespace
