// The start menu, the slot screen and the tips of the loading screen, run headless with
// scripted clicks over small picture sets made in the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "campaign/flow.h"
#include "campaign/gamestate.h"
#include "campaign/savegame.h"
#include "campaign/slotscreen.h"
#include "campaign/startmenu.h"
#include "newlib/display.h"
#include "newlib/input.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "rules/gametext.h"
#include "support/pic_files.h"

namespace {

// Solid frames of these sizes.
void WriteSet(const std::string& base, const std::vector<std::pair<int, int>>& sizes) {
  std::vector<a_framecode> frames;
  for (auto [w, h] : sizes) frames.push_back(jwtest::Solid16(w, h, 0x1234));
  std::string error;
  ASSERT_TRUE(WritePicFile(base, frames, &error)) << error;
}

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "interface");
    std::filesystem::create_directories(dir / "plusmsg");
    std::filesystem::create_directories(dir / "plusdata");
    const std::pair<int, int> button{164, 30}, face{104, 30};
    WriteSet((dir / "interface/plus_startmenu").string(),
             {{1024, 768}, button, button, button, button, button, button});
    WriteSet((dir / "interface/plus_loadsave").string(), {{568, 408},
                                                          {568, 408},
                                                          face,
                                                          face,
                                                          face,
                                                          face,
                                                          face,
                                                          {0, 0},
                                                          {474, 36},
                                                          {474, 36},
                                                          {400, 170},
                                                          face,
                                                          face,
                                                          face,
                                                          face,
                                                          face,
                                                          face});
    Texts("1.068");
    jwtest::WriteFile(dir / "plusmsg/gamemsg.ini", "14\toverwrite?\r\n20\tbroken\r\n");
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_EQ(StartDisplay(), 1);
    plat::script::OnEnd([] {
      ADD_FAILURE() << "the clicks ran out before the screen returned";
      std::_Exit(1);
    });
    plat::TakeBoxes();
    flow = FlowState{};
  }
  void TearDown() override {
    EXPECT_TRUE(plat::TakeBoxes().empty());
    StopDisplay();
    plat::Shutdown();
  }
  void Texts(const std::string& version) {
    std::string text = "n\tt\r\n91\t" + version +
                       "\r\n54\tspring\r\n55\tsummer\r\n56\tautumn\r\n"
                       "57\twinter\r\n70\tyear\r\n92\tplus\r\n72\tone\r\n73\ttwo\r\n";
    jwtest::WriteFile(dir / "plusmsg/gamestr.ini", text);
    load_game_texts();
  }
  // Plays the clicks, then the extra commands (the screen must return within them).
  void Clicks(const std::vector<std::pair<int, int>>& at) {
    std::string text = "wait 30\n";
    for (auto [x, y] : at) text += "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
    text += "wait 200\n";
    jwtest::WriteFile(dir / "input.txt", text);
    std::string error;
    ASSERT_TRUE(plat::script::Load((dir / "input.txt").string(), error)) << error;
  }
  // Plays the script's lines, then lets 200 ms pass.
  void Play(const std::string& lines) {
    jwtest::WriteFile(dir / "input.txt", "wait 30\n" + lines + "wait 200\n");
    std::string error;
    ASSERT_TRUE(plat::script::Load((dir / "input.txt").string(), error)) << error;
  }
  // A save in the slot.
  void Save(int slot) {
    allocate_tables();
    SetDay(400);
    ASSERT_EQ(save_game(slot), 1);
  }

  jwtest::GameDir dir;
};

TEST_F(Screens, StartMenuEndsTheGameOnAnotherDataVersion) {
  Texts("1.067");
  EXPECT_EQ(run_start_menu(), 2);
  const std::vector<plat::Box> boxes = plat::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Data Version Error");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_TRUE(flow.quit);
  EXPECT_TRUE(flow.leave_campaign);
}

TEST_F(Screens, StartMenuButtonsGiveTheirNumber) {
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // A press that leaves the button before its release chooses nothing.
    Clicks({{300, 300}, {500, 455 + 34 * k}});
    EXPECT_EQ(run_start_menu(), k);
    EXPECT_FALSE(flow.quit);
  }
}

// Rows: the first row's top is 41 (load) or 69 (new game) below the panel at (228, 180).
int RowY(int mode, int row) {
  return 180 + 41 + (mode == 0 ? 28 : 0) + 36 * row + 16;
}
int ButtonsY(int mode) {
  return 180 + 333 + (mode == 0 ? 28 : 0) + 15;
}
constexpr int kRowX = 500, kConfirmX = 228 + 157 + 50, kCancelX = 228 + 307 + 50;
constexpr int kYesX = 382 + 50, kNoX = 517 + 50, kWindowButtonsY = 388 + 15;

TEST_F(Screens, LoadModeSelectsNoEmptyRow) {
  // Were the empty row selected, its confirmation would open the refusal and the cancel
  // would not be reached.
  Clicks({{kRowX, RowY(1, 0)}, {kConfirmX, ButtonsY(1)}, {kCancelX, ButtonsY(1)}});
  EXPECT_EQ(run_slot_screen(1), -1);
}

TEST_F(Screens, NewGameTakesAnEmptyRowWithoutAsking) {
  Save(2);
  Clicks({{kRowX, RowY(0, 5)}, {kConfirmX, ButtonsY(0)}});
  EXPECT_EQ(run_slot_screen(0), 5);
}

TEST_F(Screens, NewGameAsksBeforeOverwritingAndDecliningKeepsTheScreen) {
  Save(2);
  Clicks({{kRowX, RowY(0, 2)},
          {kConfirmX, ButtonsY(0)},
          {kNoX, kWindowButtonsY},
          {kCancelX, ButtonsY(0)}});
  EXPECT_EQ(run_slot_screen(0), -1);
  Clicks({{kRowX, RowY(0, 2)}, {kConfirmX, ButtonsY(0)}, {kYesX, kWindowButtonsY}});
  EXPECT_EQ(run_slot_screen(0), 2);
}

// In load mode the keys reach only saved rows: a digit of an empty row picks nothing, Up and
// Down pass over empty rows and stop at the last saved one.
TEST_F(Screens, LoadModeKeysReachOnlySavedRows) {
  Save(2);
  Save(5);
  const struct {
    const char* keys;
    int result;
  } cases[] = {
      {"key 1\nkey Enter\nkey Esc\n", -1},
      {"key Down\nkey Enter\n", 2},
      {"key Down\nkey Down\nkey Down\nkey Enter\n", 5},
      {"key Up\nkey Up\nkey Up\nkey Enter\n", 2},
      {"key 6\nkey 1\nkey Enter\n", 5},
  };
  for (const auto& c : cases) {
    Play(c.keys);
    EXPECT_EQ(run_slot_screen(1), c.result) << c.keys;
    EXPECT_FALSE(flow.quit);
  }
}

// A close request leaves the game from the slot screen, its window open or not; the start
// menu gives its exit for it.
TEST_F(Screens, CloseRequestLeavesTheGame) {
  Save(2);
  for (const char* lines : {"close\n", "key 3\nkey Enter\nwait 30\nclose\n"}) {
    flow = FlowState{};
    Play(lines);
    EXPECT_EQ(run_slot_screen(0), -1) << lines;
    EXPECT_TRUE(flow.quit);
    EXPECT_TRUE(flow.leave_campaign);
  }
  flow = FlowState{};
  Play("close\n");
  EXPECT_EQ(run_start_menu(), 2);
}

TEST_F(Screens, RowTextsOfTheCalendar) {
  SaveSlotInfo info{};
  info.exists = 1;
  info.day = 400;
  info.money = 77;
  SlotRowTexts t = slot_row_texts(info);
  EXPECT_EQ(t.label, "year");
  EXPECT_FALSE(t.plus_label);
  EXPECT_EQ(t.year, chinese_numeral(2));
  EXPECT_EQ(t.season, "summer");
  EXPECT_EQ(t.day, 11);
  EXPECT_EQ(t.money, 77);
  info.edition = 1;
  t = slot_row_texts(info);
  EXPECT_EQ(t.label, "plus");
  EXPECT_TRUE(t.plus_label);
}

TEST_F(Screens, LoadingScreenShowsNoCursor) {
  std::string error;
  ASSERT_TRUE(WritePicFile((dir / "interface/plus_loading").string(),
                           std::vector<a_framecode>(7, jwtest::Solid16(1024, 768, 0x1234)), &error))
      << error;
  ASSERT_TRUE(
      WritePicFile((dir / "interface/cursor").string(), {jwtest::Solid16(8, 8, 0x7C00)}, &error))
      << error;
  LoadPic(&cursor_set, "interface\\cursor", -1, 0);
  CreateSurface16(&cursor_back, 8, 8);
  input.mouse_x = input.mouse_y = 100;
  show_loading_screen();
  EXPECT_EQ(plat::WindowImage()[102 * 1024 + 102], 0x1234);
  EXPECT_TRUE(present.cursor_visible);  // for the screen after it
  FreeSurface(&cursor_back);
  FreePic(&cursor_set);
}

TEST_F(Screens, TipsStopAtANumberBelowItsLine) {
  const struct {
    const char* file;
    std::vector<std::string> tips;
  } cases[] = {
      {"0\ta\r\n1\tb\r\n2\tc\r\n1\td\r\n3\te\r\n", {"a", "b", "c"}},
      {"5\ta\r\n6\tb\r\n", {"a", "b"}},
      {nullptr, {}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir / "plusdata/tips.txt");
    if (c.file) jwtest::WriteFile(dir / "plusdata/tips.txt", c.file);
    TipList tips;
    read_tips(&tips);
    std::vector<std::string> read(tips.text, tips.text + tips.count);
    EXPECT_EQ(read, c.tips) << (c.file ? c.file : "no file");
  }
}

}  // namespace
