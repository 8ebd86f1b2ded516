// Our data set as the build makes it: the checker passes it, it is packed as the game reads it,
// a rebuild replaces only what the builder made, and the start menu draws its texts in the
// fonts of the set.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "a_lib/a_font.h"
#include "campaign/startmenu.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/graph.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "rules/gametext.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using jwtest::Quote;

const fs::path kGameData = fs::path(JW_BINARY_DIR) / "gamedata";

TEST(DataSet, PassesTheChecker) {
  jwtest::RunResult run = jwtest::Run(Quote(JW_TOOL) + " check " + Quote(kGameData.string()));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 0);
}

TEST(DataSet, PacksEachFolderButTheFilesReadFromDiskOnly) {
  const struct {
    const char* path;
    bool present;
  } files[] = {{"plusmsg.apkg", true},          {"plusdata.apkg", true},
               {"interface.apkg", true},        {"plusfont.apkg", true},
               {"plusmsg/gamestr.ini", false},  {"plusfont/fix16.pic1", false},
               {"bgm/200.mp3", true},           {"snd/000.wav", true},
               {"effect/snd/end005.wav", true}, {"effect/snd.apkg", false}};
  for (const auto& f : files) EXPECT_EQ(fs::exists(kGameData / f.path), f.present) << f.path;
  // The unlock flags are the game's own file, never shipped (a game played here may have
  // written one).
  EXPECT_THAT(jwtest::ReadFile(kGameData / "mkdata.lst"),
              ::testing::Not(::testing::HasSubstr("parlo.wav")));
  jwtest::RunResult list =
      jwtest::Run(Quote(JW_TOOL) + " apkg list " + Quote((kGameData / "plusfont.apkg").string()));
  ASSERT_EQ(list.status, 0) << list.out;
  for (const char* name : kGameFontNames)
    for (const char* ext : {".pic1", ".idx1", ".fts"})
      EXPECT_THAT(list.out, ::testing::HasSubstr(std::string(name) + ext + "\t")) << name << ext;
}

TEST(DataSet, RebuildReplacesWhatTheBuilderMadeAndKeepsWhatTheGameWrote) {
  jwtest::TempDir dir;
  const fs::path out = dir / "game";
  jwtest::WriteFile(out / "mkdata.lst", "plusmsg\\stale.txt\n");
  jwtest::WriteFile(out / "plusmsg" / "stale.txt", "old");
  jwtest::WriteFile(out / "plusfont" / "fix16.ch1", "a cache of older frames");
  jwtest::WriteFile(out / "save" / "jadeway00.sav", "a save");
  jwtest::WriteFile(out / "log.txt", "a log");
  const std::string mkdata = Quote(JW_TOOL) + " mkdata --no-audio --source " +
                             Quote(std::string(JW_SOURCE_DIR) + "/data") + " " +
                             Quote(out.string());
  jwtest::RunResult run = jwtest::Run(mkdata);
  ASSERT_EQ(run.status, 0) << run.out;

  EXPECT_FALSE(fs::exists(out / "plusmsg" / "stale.txt"));
  EXPECT_FALSE(fs::exists(out / "plusmsg"));  // emptied, so removed
  EXPECT_FALSE(fs::exists(out / "plusfont" / "fix16.ch1"));
  EXPECT_EQ(jwtest::ReadFile(out / "save" / "jadeway00.sav"), "a save");
  EXPECT_EQ(jwtest::ReadFile(out / "log.txt"), "a log");
  EXPECT_FALSE(fs::exists(out / "bgm"));
  EXPECT_FALSE(fs::exists(dir / "game.staging"));
  EXPECT_EQ(jwtest::ReadFile(out / "mkdata.lst"),
            "effect.apkg\neventpic.apkg\nfightinter.apkg\ninterface.apkg\nman.apkg\nmap.apkg\n"
            "map\\000.apkg\n"
            "plusdata.apkg\nplusfont.apkg\nplusmsg.apkg\nstage.apkg\nstage\\000.apkg\n");
  jwtest::RunResult check = jwtest::Run(Quote(JW_TOOL) + " check " + Quote(out.string()));
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.status, 0);
}

// Counts the pixels of one colour in a rectangle of `screen`, and those outside it; the left
// and right ends of those inside.
struct Count {
  int inside = 0, outside = 0;
  int left = 1 << 30, right = -1;
};
Count CountColour(uint16_t colour, const a_rect& r) {
  Count c;
  for (int y = 0; y < screen.height; ++y) {
    const uint16_t* row = reinterpret_cast<const uint16_t*>(screen.rows[y]);
    for (int x = 0; x < screen.width; ++x) {
      if (row[x] != colour) continue;
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
        ++c.inside;
        c.left = std::min(c.left, x);
        c.right = std::max(c.right, x);
      } else {
        ++c.outside;
      }
    }
  }
  return c;
}

TEST(DataSet, StartMenuDrawsTheEditionAndTheVersionInTheFontsOfTheSet) {
  // The game works inside its folder and writes the frame caches there: a copy of ours.
  jwtest::TempDir dir;
  const fs::path game = dir / "game";
  fs::copy(kGameData, game, fs::copy_options::recursive);
  jwtest::WriteFile(dir / "input.txt", "wait 100\nclick 500 455\n");
  const fs::path before = fs::current_path();
  ASSERT_EQ(chdir(game.c_str()), 0);
  ASSERT_TRUE(plat::Init({.headless = true}));
  std::string error;
  ASSERT_TRUE(plat::script::Load((dir / "input.txt").string(), error)) << error;
  plat::script::OnEnd([] {});
  ASSERT_EQ(StartDisplay(), 1);
  LoadPic(&cursor_set, "interface\\cursor", -1, 0);
  load_game_texts();
  EXPECT_EQ(LoadGameFonts(), kGameFontCount);
  EXPECT_TRUE(plat::TakeBoxes().empty());

  EXPECT_EQ(run_start_menu(), 0);  // the first button
  EXPECT_TRUE(plat::TakeBoxes().empty());
  // The edition label, text 92, at (10, 748) and the version at (52, 748), in fix16 and in
  // the colour 32736, and nothing else in that colour.
  const int label = static_cast<int>(std::strlen(game_text(92))) * 16 / 2;
  ASSERT_GT(label, 0);
  ASSERT_LE(10 + label, 52);
  const Count edition = CountColour(32736, {10, 748, 10 + label, 764});
  EXPECT_GT(edition.inside, 20);
  EXPECT_LT(edition.left, 10 + label / 4);
  EXPECT_GT(edition.right, 10 + label * 3 / 4);
  const Count version = CountColour(32736, {52, 748, 52 + 5 * 8, 764});
  EXPECT_GT(version.inside, 20);
  EXPECT_EQ(version.outside, edition.inside);  // none elsewhere
  EXPECT_TRUE(fs::exists(game / "plusfont" / "fix16.ch1"));

  FreeGameFonts();
  FreePic(&cursor_set);
  StopDisplay();
  plat::Shutdown();
  ASSERT_EQ(chdir(before.c_str()), 0);
}

}  // namespace
