// The popup windows run headless in a small host loop with scripted clicks and keys over
// picture sets made in the test: a question's two buttons, Enter and Esc, a disabled first
// button, the rewards handed on one by one or all at once, and the achievement window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "campaign/screens/popup.h"
#include "campaign/screens/popup_windows.h"
#include "newlib/display.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "support/pic_files.h"
#include "support/test_support.h"

namespace {

void WriteSet(const std::string& base, const std::vector<std::pair<int, int>>& sizes) {
  std::vector<a_framecode> frames;
  for (auto [w, h] : sizes) frames.push_back(jwtest::Solid16(w, h, 0x1234));
  std::string error;
  ASSERT_TRUE(WritePicFile(base, frames, &error)) << error;
}

// The two-button window sits at (302, 294): its buttons' middles, and the one-button window's.
constexpr const char* kFirst = "click 422 443\n";
constexpr const char* kSecond = "click 602 443\n";

class PopupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "interface");
    std::filesystem::create_directories(dir / "fightinter");
    const std::pair<int, int> window{420, 180}, button{100, 30};
    WriteSet((dir / "interface/plus_popwin").string(), {window,
                                                        button,
                                                        button,
                                                        button,
                                                        button,
                                                        button,
                                                        button,
                                                        button,
                                                        window,
                                                        {282, 150},
                                                        {126, 28},
                                                        {126, 28}});
    std::filesystem::create_directories(dir / "man");
    WriteSet((dir / "man/plus_manhead").string(), {{64, 64}});
    WriteSet((dir / "fightinter/plus_manlevelup").string(), {{280, 270}, button, button});
    WriteSet((dir / "fightinter/plus_popwin_getstuff").string(),
             {{260, 130}, {110, 30}, {110, 30}, {360, 450}, {130, 30}, {130, 30}, {16, 40}});
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_EQ(StartDisplay(), 1);
    plat::script::OnEnd([] {
      ADD_FAILURE() << "the input ran out before the window closed";
      std::_Exit(1);
    });
    plat::TakeBoxes();
  }
  void TearDown() override {
    EXPECT_TRUE(plat::TakeBoxes().empty());
    StopDisplay();
    plat::Shutdown();
  }
  void Play(const std::string& lines) {
    jwtest::WriteFile(dir / "input.txt", "wait 30\n" + lines + "wait 200\n");
    std::string error;
    ASSERT_TRUE(plat::script::Load((dir / "input.txt").string(), error)) << error;
  }
  jwtest::GameDir dir;
};

TEST_F(PopupRun, AQuestionAnswersItsButtonsAndKeys) {
  const struct {
    const char* input;
    bool first_enabled;
    int result;
  } cases[] = {{kFirst, true, 0},
               {kSecond, true, 1},
               {"key Enter\n", true, 0},
               {"key Esc\n", true, 1},
               {"click 100 100\nclick 422 300\n", true, -2},  // outside: still open, then Esc
               {kFirst, false, -2},                           // disabled: nothing, then Esc
               {"key Enter\n", false, -2}};
  for (const auto& c : cases) {
    Play(std::string(c.input) + (c.result == -2 ? "wait 50\nkey Esc\n" : ""));
    const int result = run_popup(
        kPopupDiscard, "a question", [] {}, c.first_enabled);
    EXPECT_EQ(result, c.result == -2 ? 1 : c.result) << c.input;
    EXPECT_EQ(popup.kind, kPopupNone);
  }
}

TEST_F(PopupRun, AMessageHasOneButton) {
  Play("click 512 443\n");
  EXPECT_EQ(run_popup(kPopupPartyMessage, "told", [] {}), 0);
}

TEST_F(PopupRun, FewRewardsOneByOneManyAllAtOnce) {
  std::vector<ItemReward> handed;
  auto hand_on = [&](const ItemReward& r) { handed.push_back(r); };
  const std::vector<ItemReward> three{{0, 1, 2}, {2, 3, 1}, {6, 50, 50}};
  // The one-reward window at (392, 300), its button at (465, 392): one click each.
  Play("click 520 407\nwait 50\nclick 520 407\nwait 50\nclick 520 407\n");
  show_rewards(three, hand_on, [] {});
  ASSERT_EQ(handed.size(), 3u);
  EXPECT_EQ(handed[2].kind, 6);

  handed.clear();
  const std::vector<ItemReward> four{{0, 1, 2}, {2, 3, 1}, {0, 4, 1}, {6, 10, 10}};
  // The list window at (335, 96), its button at (450, 509): one click for all.
  Play("click 515 524\n");
  show_rewards(four, hand_on, [] {});
  EXPECT_EQ(handed.size(), 4u);
}

// The level-up window at (373, 191), its button at (395, 420): one click a character. The
// battle raises the levels itself; other hosts let the button do it.
TEST_F(PopupRun, LevelUpsOneCharacterAfterAnother) {
  for (int c : {5, 6}) {
    roster[c] = ManRecord{};
    roster[c].inUse = 1;
    roster[c].head = 0;
    ManRecord::Set(roster[c].level, 3);
  }
  const int before = attributes.Level(5);
  Play("click 445 435\nwait 50\nclick 445 435\n");
  show_level_ups({5, 6}, false, [] {});
  EXPECT_EQ(attributes.Level(5), before);
  Play("click 445 435\nwait 50\nclick 445 435\n");
  show_level_ups({5, 6}, true, [] {});
  EXPECT_EQ(attributes.Level(5), before + 1);
  EXPECT_EQ(attributes.Level(6), before + 1);
}

TEST_F(PopupRun, TheAchievementWindowClosesOnItsButton) {
  // Returning at all is the test: a window that stayed open would run the input out.
  Play("click 491 366\n");
  run_achievement_window(0, [] {});
}

}  // namespace
