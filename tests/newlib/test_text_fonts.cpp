// The game's font set, loaded from the font folder of a game folder made in the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "newlib/edition.h"
#include "newlib/fonts.h"
#include "newlib/text.h"
#include "platform/platform.h"
#include "support/font_fixture.h"
#include "support/test_support.h"

namespace {

// Builds a scratch game folder for each test, writes one small font per entry of kGameFontNames
// into its plusfont folder, and makes the scratch folder current so that the loader finds the
// fonts by relative path. The tests then load the set, look fonts up by name and read back the
// error boxes that the platform layer collected. Fonts, selection, edition and current folder are
// shared by the whole process, so TearDown frees the fonts and goes back to the old folder before
// the scratch one is deleted.
class GameFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::Init({.headless = true}));
    plat::TakeBoxes();
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    // Font i has cells of 10 + i, so each can be told from the others.
    for (int i = 0; i < kGameFontCount; ++i) {
      std::filesystem::create_directories(dir_ / "plusfont");
      ASSERT_TRUE(jwtest::WriteFont((dir_ / "plusfont" / kGameFontNames[i]).string(), 10 + i, 0,
                                    128, {{'A', jwtest::Dot(0, 0)}}));
    }
    ASSERT_EQ(chdir(dir_.str().c_str()), 0);
  }
  void TearDown() override {
    FreeGameFonts();
    ASSERT_EQ(chdir(cwd_), 0);
    plat::Shutdown();
  }
  jwtest::TempDir dir_;
  char cwd_[4096];
};

TEST_F(GameFonts, LoadsTheTenFontsAndSelectsThemByName) {
  EXPECT_EQ(LoadGameFonts(), kGameFontCount);
  EXPECT_TRUE(plat::TakeBoxes().empty());
  // The order matters: SetUp gave the font at index i cells of 10 + i, so weibai20_5 at index 5
  // must come back with 15.
  const char* names[] = {"fix16",      "li20_5", "ming12_1",  "weibai14_5", "weibai18_5",
                         "weibai20_5", "li17_5", "arial18_5", "arial20_5",  "weibai36_5"};
  for (int i = 0; i < kGameFontCount; ++i) {
    ASSERT_NE(GameFont(names[i]), nullptr) << names[i];
    EXPECT_TRUE(GameFont(names[i])->loaded);
    EXPECT_EQ(GameFont(names[i])->cell, 10 + i) << names[i];
  }
  EXPECT_EQ(GameFont("WEIBAI20_5"), GameFont(kFontWeibai20));
  EXPECT_EQ(GameFont("times12"), nullptr);

  EXPECT_EQ(SelectFont("li17_5"), 1);
  EXPECT_EQ(ctext.Font(), GameFont(kFontLi17));
  // An unknown name returns 0 and leaves the earlier selection in place.
  EXPECT_EQ(SelectFont("times12"), 0);
  EXPECT_EQ(ctext.Font(), GameFont(kFontLi17));

  FreeGameFonts();
  for (int i = 0; i < kGameFontCount; ++i) EXPECT_FALSE(game_fonts[i].loaded);
  // Freeing must also drop the selection, or ctext would keep pointing at an unloaded font.
  EXPECT_EQ(ctext.Font(), nullptr);
}

TEST_F(GameFonts, ReportsAMissingFontAndLoadsTheRest) {
  std::filesystem::remove(dir_ / "plusfont" / "li20_5.fts");
  // Each font here loses a different one of its files; either loss alone makes that font fail.
  std::filesystem::remove(dir_ / "plusfont" / "arial18_5.idx1");
  EXPECT_EQ(LoadGameFonts(), kGameFontCount - 2);
  auto boxes = plat::TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "File not found!! plusfont\\li20_5");
  EXPECT_EQ(boxes[0].caption, "error");
  EXPECT_EQ(boxes[1].text, "File not found!! plusfont\\arial18_5");
  EXPECT_FALSE(GameFont(kFontLi20)->loaded);
  EXPECT_TRUE(GameFont(kFontMing12)->loaded);
}

TEST_F(GameFonts, TakesTheFolderOfTheEdition) {
  struct Case {
    bool gb, plus;
    const char* folder;
  };
  const Case cases[] = {{false, true, "plusfont\\"},
                        {true, true, "plusfont\\"},
                        {true, false, "gbfont\\"},
                        {false, false, "font\\"}};
  for (const Case& c : cases) {
    // The plus flag decides first; gb only matters without it.
    SetEdition(c.gb, c.plus);
    EXPECT_STREQ(FontFolder(), c.folder) << c.gb << c.plus;
  }
  // The base edition reads its fonts from font\.
  std::filesystem::rename(dir_ / "plusfont", dir_ / "font");
  EXPECT_EQ(LoadGameFonts(), kGameFontCount);
  EXPECT_TRUE(plat::TakeBoxes().empty());
  // Later tests write their fonts to plusfont, so the edition that reads it is put back.
  SetEdition(false, true);
}

}  // namespace
