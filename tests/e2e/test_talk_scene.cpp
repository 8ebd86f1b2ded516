// A talk scene on our data set: the portraits, frames, plates, names and lines of the prologue's
// cast in the fonts of the set, over a talk background, typed on the headless clock and shot.
// The shots stay in the build folder (shots/talk_*.png) for a look.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "battle/stage.h"
#include "newlib/CExecl.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/graph.h"
#include "newlib/input.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "rules/character.h"
#include "scripts/keywords.h"
#include "scripts/talk.h"
#include "scripts/talk_player.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGameData = fs::path(JW_BINARY_DIR) / "gamedata";
const fs::path kShots = fs::path(JW_BINARY_DIR) / "shots";

std::string Big5(const std::string& utf8) {
  iconv_t cd = iconv_open("BIG5", "UTF-8");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size(), out_left = out.size();
  char* to = out.data();
  iconv(cd, &in, &in_left, &to, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

TalkEntry Line(int speaker, int expression, int side, const std::vector<std::string>& lines) {
  TalkEntry e;
  e.kind = kTalkLine;
  e.speaker = speaker;
  e.expression = expression;
  e.value = side;
  for (const std::string& l : lines)
    CopyField(e.lines[e.line_count++], kTalkLineBytes, Big5(l).c_str());
  return e;
}

// Counts the pixels of a rectangle of a shot that are white or nearly (the edges of glyphs
// blend into what lies under them).
int Count(const jwtest::Picture& shot, const a_rect& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint16_t p = shot.Pixel555(x, y);
      n += (p >> 10 & 31) >= 26 && (p >> 5 & 31) >= 26 && (p & 31) >= 26;
    }
  return n;
}

TEST(DataSet, TalkSceneDrawsTheCastOverABackground) {
  jwtest::TempDir dir;
  const fs::path game = dir / "game";
  jwtest::LinkGameData(game);
  fs::create_directories(kShots);
  const fs::path before = fs::current_path();
  ASSERT_EQ(chdir(game.c_str()), 0);
  ASSERT_TRUE(plat::Init({.headless = true}));
  plat::script::OnEnd([] {});
  ASSERT_EQ(StartDisplay(), 1);
  present.cursor_visible = false;
  EXPECT_EQ(LoadGameFonts(), kGameFontCount);
  characters.LoadRoster();
  LoadTalkHeads();
  // A bandit of the prologue, as the stage's characters come in with the battle.
  roster[200].inUse = 1;
  std::strcpy(roster[200].name, Big5("山匪").c_str());
  roster[200].head = 90;

  auto scene = std::make_unique<TalkScene>();
  TalkEntry background;
  background.kind = kTalkBackground;
  background.value = 0;
  scene->entries[scene->count++] = background;
  scene->entries[scene->count++] = Line(2, 1, 0, {"追兵隨後而至，", "竹門再也不能置身事外。"});
  scene->entries[scene->count++] = Line(0, 5, 1, {"程雲舟背起長劍，", "與阿衡踏上了旅程。"});
  scene->entries[scene->count++] = Line(200, 2, 0, {"玉璽在，則刀劍歸鞘；玉璽失，則江湖無寧日。"});
  const std::string script = (kShots / "talk_input.txt").string();
  jwtest::WriteFile(script,
                    "wait 2000\nshot " + (kShots / "talk_left.png").string() +
                        "\nclick 500 300\nwait 2500\nshot " + (kShots / "talk_both.png").string() +
                        "\nclick 500 300\nwait 1500\nshot " + (kShots / "talk_enemy.png").string() +
                        "\nclick 500 300\nwait 100\n");
  std::string error;
  ASSERT_TRUE(plat::script::Load(script, error)) << error;
  PlayTalkScene(*scene);
  EXPECT_TRUE(plat::TakeBoxes().empty());
  FreeGameFonts();
  StopDisplay();
  plat::Shutdown();
  ASSERT_EQ(chdir(before.c_str()), 0);

  jwtest::Picture left, both, enemy;
  ASSERT_TRUE(jwtest::ReadPng(kShots / "talk_left.png", left));
  ASSERT_TRUE(jwtest::ReadPng(kShots / "talk_both.png", both));
  ASSERT_TRUE(jwtest::ReadPng(kShots / "talk_enemy.png", enemy));
  // The typed lines in white, A-Heng's name on the left plate; the right side still empty.
  const a_rect left_lines{32, 615, 420, 615 + 2 * kTalkLineStep};
  const a_rect right_lines{650, 615, 1024, 615 + 2 * kTalkLineStep};
  const a_rect left_name{314, 587, 420, 605}, right_name{708, 587, 820, 605};
  EXPECT_GT(Count(left, left_lines), 200);
  EXPECT_GT(Count(left, left_name), 30);
  EXPECT_EQ(Count(left, right_lines), 0);
  // Both sides speak: the left keeps its lines.
  EXPECT_GT(Count(both, left_lines), 200);
  EXPECT_GT(Count(both, right_lines), 200);
  EXPECT_GT(Count(both, right_name), 30);
  // The bandit replaces A-Heng on the left; his single line fills the first row only.
  EXPECT_GT(Count(enemy, {32, 615, 420, 615 + kTalkLineStep}), 100);
  EXPECT_EQ(Count(enemy, {32, 615 + kTalkLineStep, 420, 615 + 2 * kTalkLineStep}), 0);
}

TEST(DataSet, PrologueTalkScenePlaysFromTheScript) {
  jwtest::TempDir dir;
  const fs::path game = dir / "game";
  jwtest::LinkGameData(game);
  fs::create_directories(kShots);
  const fs::path before = fs::current_path();
  ASSERT_EQ(chdir(game.c_str()), 0);
  ASSERT_TRUE(plat::Init({.headless = true}));
  plat::script::OnEnd([] {});
  ASSERT_EQ(StartDisplay(), 1);
  present.cursor_visible = false;
  EXPECT_EQ(LoadGameFonts(), kGameFontCount);
  characters.LoadRoster();
  LoadTalkHeads();
  LoadKeywords();
  LoadStageCharacters(0, {});
  FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, 0x2108);
  // Scene 0: the bandits' chief on the right, A-Heng's two lines on the left, the left side
  // cleared, Cheng Yunzhou on the left, the chief again. Each entry is typed whole within two
  // seconds and clicked away.
  const fs::path shot = kShots / "talk_prologue.png";
  const std::string script = (kShots / "talk_prologue.txt").string();
  jwtest::WriteFile(script, "wait 2000\nclick 500 300\nwait 2000\nshot " + shot.string() +
                                "\nclick 500 300\nwait 2000\nclick 500 300\nwait 2000\n"
                                "click 500 300\nwait 100\n");
  std::string error;
  ASSERT_TRUE(plat::script::Load(script, error)) << error;
  const uint32_t start = Elapsed();
  PlayTalkScene(0, 0);
  const uint32_t took = Elapsed() - start;
  EXPECT_TRUE(plat::TakeBoxes().empty());
  FreeGameFonts();
  StopDisplay();
  plat::Shutdown();
  ASSERT_EQ(chdir(before.c_str()), 0);
  // The release of the fourth click ends the last entry.
  EXPECT_GE(took, 3 * 2060u + 2030u);
  EXPECT_LE(took, 3 * 2060u + 2030u + 30u);
  jwtest::Picture picture;
  ASSERT_TRUE(jwtest::ReadPng(shot, picture));
  // A-Heng's two lines on the left, the chief's one line still on the right.
  EXPECT_GT(Count(picture, {32, 615, 420, 615 + kTalkLineStep}), 100);
  EXPECT_GT(Count(picture, {32, 615 + kTalkLineStep, 420, 615 + 2 * kTalkLineStep}), 50);
  EXPECT_GT(Count(picture, {650, 615, 1024, 615 + kTalkLineStep}), 100);
  EXPECT_EQ(Count(picture, {650, 615 + kTalkLineStep, 1024, 615 + 2 * kTalkLineStep}), 0);
}

}  // namespace
