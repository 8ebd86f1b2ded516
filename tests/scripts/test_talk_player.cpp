// The talk scene player on the headless clock: the typing and its timing, the clicks, Ctrl and
// Esc, the portraits, frames, name plates and lines where they belong, the background and the
// map behind them, and a scene played in its frame loop with scripted input and a shot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "rules/character.h"
#include "scripts/keywords.h"
#include "scripts/talk.h"
#include "scripts/talk_player.h"
#include "support/font_fixture.h"
#include "support/pic_files.h"
#include "support/test_support.h"

namespace {

constexpr uint16_t kBack = 0x0010, kMap = 0x0200;
constexpr uint16_t kLeftFace[2] = {0x7C00, 0x6000}, kRightFace = 0x03E0 | 0x001F;
constexpr uint16_t kTextFrame = 0x2108, kPlate = 0x0300, kEnemyPlate = 0x5000;
constexpr uint16_t kBackground[2] = {0x4210, 0x1CE7};

TalkEntry Line(int speaker, int expression, int side, std::vector<std::string> lines) {
  TalkEntry e;
  e.kind = kTalkLine;
  e.speaker = speaker;
  e.expression = expression;
  e.value = side;
  e.line_count = static_cast<int>(lines.size());
  for (size_t k = 0; k < lines.size(); ++k) std::strcpy(e.lines[k], lines[k].c_str());
  return e;
}

TalkEntry Row(int kind, int value) {
  TalkEntry e;
  e.kind = kind;
  e.value = value;
  return e;
}

std::unique_ptr<TalkScene> Scene(const std::vector<TalkEntry>& entries) {
  auto s = std::make_unique<TalkScene>();
  for (const TalkEntry& e : entries) s->entries[s->count++] = e;
  return s;
}

// Fills the map with one colour, knows character 6 as unit 3 of the enemy side, and records
// the pending event.
class FakeMap : public TalkView {
 public:
  void DrawMap() override { FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, kMap); }
  bool Advance(uint32_t) override {
    ++advances;
    return false;
  }
  int FindUnit(int character) const override { return character == 6 ? 3 : -1; }
  int UnitSide(int unit) const override { return unit == 3 ? 2 : 0; }
  void SetTalkRunning(bool running) override { events.push_back(running); }
  int advances = 0;
  std::vector<bool> events;
};

// Portraits, frames and backgrounds of solid colours; a font whose 'A' is a block filling the
// left half of its cell; characters 5 (head 0, "AA") and 6 (head 1, "A").
class TalkPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_EQ(StartDisplay(), 1);
    present = Presentation{};
    present.cursor_visible = false;
    std::filesystem::create_directories("plusfont");
    for (const char* name : kGameFontNames)
      ASSERT_TRUE(jwtest::WriteFont(std::string("plusfont/") + name, 16, 0, 256,
                                    {{'A', jwtest::Block(0, 0, 8, 16)}}));
    ASSERT_EQ(LoadGameFonts(), kGameFontCount);
    jwtest::WriteFrames(
        "interface/plus_talkhead_l",
        {jwtest::Solid16(100, 100, kLeftFace[0]), jwtest::Solid16(100, 100, kLeftFace[1]),
         jwtest::Solid16(100, 100, kLeftFace[1] | 0x1F)});
    jwtest::WriteFrames("interface/plus_talkhead_r",
                        {jwtest::Solid16(100, 100, kRightFace), jwtest::Solid16(100, 100, 1),
                         jwtest::Solid16(100, 100, kRightFace)});
    jwtest::WriteFrames("fightinter/talkframe",
                        {jwtest::Solid16(60, 20, kTextFrame), jwtest::Solid16(60, 20, kTextFrame),
                         jwtest::Solid16(60, 20, kPlate), jwtest::Solid16(60, 20, kEnemyPlate)});
    jwtest::WriteFrames("eventpic/plustalkbackground",
                        {jwtest::Solid16(kScreenWidth, kScreenHeight, kBackground[0]),
                         jwtest::Solid16(kScreenWidth, kScreenHeight, kBackground[1])});
    std::filesystem::create_directories("plusdata");
    // Head 0: expressions 0 and 1 (frames 0, 1); head 1: expression 0 (frame 2).
    jwtest::WriteFile(std::filesystem::absolute("plusdata/talkhead.txt"),
                      "head\r\n0\t1\t1\t0\t0\t0\t0\r\n1\t1\t0\t0\t0\t0\t0\r\n");
    LoadTalkHeads();
    for (int c : {5, 6}) saved_[c - 5] = roster[c];
    roster[5].inUse = roster[6].inUse = 1;
    std::strcpy(roster[5].name, "AA");
    roster[5].head = 0;
    std::strcpy(roster[6].name, "A");
    roster[6].head = 1;
    FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, kBack);
  }
  void TearDown() override {
    for (int c : {5, 6}) roster[c] = saved_[c - 5];
    FreeGameFonts();
    StopDisplay();
    plat::Shutdown();
    EXPECT_TRUE(plat::TakeBoxes().empty());
  }
  static uint16_t Pixel(int x, int y) { return reinterpret_cast<uint16_t*>(screen.rows[y])[x]; }
  // Inside character c of line k of a side.
  static uint16_t Text(int side, int k, int c) {
    return Pixel((side ? 650 : 32) + 8 * c + 4, 615 + kTalkLineStep * k + 8);
  }
  bool Step(TalkPlayer& p, const TalkInput& in = {}) {
    const bool more = p.Frame(t_, in);
    Present(nullptr, 0);
    t_ += 10;
    return more;
  }
  void StepTo(TalkPlayer& p, uint32_t t) {
    while (t_ <= t) ASSERT_TRUE(Step(p));
  }

  jwtest::GameDir dir_;
  ManRecord saved_[2];
  uint32_t t_ = 0;
};

TEST_F(TalkPlayerTest, TypesACharacterEvery40MsLineAfterLine) {
  auto scene = Scene({Line(5, 0, 0, {"AAAA", "AA"})});
  TalkPlayer p;
  p.Start(*scene, nullptr, 0);
  // Frames each 10 ms from 0: a step at 40, 80 (line 0 complete, line 1 starts), 120 (done).
  struct At {
    uint32_t t;
    int line, bytes;
    bool complete;
  };
  const At timeline[] = {{0, 0, 0, false},  {30, 0, 0, false}, {40, 0, 2, false},
                         {70, 0, 2, false}, {80, 1, 0, false}, {110, 1, 0, false},
                         {120, 1, 2, true}, {500, 1, 2, true}};
  for (const At& a : timeline) {
    StepTo(p, a.t);
    EXPECT_EQ(p.TypingLine(), a.line) << "at " << a.t;
    EXPECT_EQ(p.TypedBytes(), a.bytes) << "at " << a.t;
    EXPECT_EQ(p.EntryComplete(), a.complete) << "at " << a.t;
  }
  // What shows: the typed characters in white with the outline, nothing past them.
  EXPECT_EQ(Text(0, 0, 0), kTalkTextColour);
  EXPECT_EQ(Text(0, 0, 3), kTalkTextColour);
  EXPECT_EQ(Text(0, 1, 1), kTalkTextColour);
  EXPECT_EQ(Text(0, 1, 2), kBack);
  EXPECT_EQ(Pixel(31, 620), kTalkOutline);
}

TEST_F(TalkPlayerTest, StepsNeverSplitACharacter) {
  // "a" then a two-byte character: the first step shows three bytes; a lead byte at the end of
  // a line is shown alone and never takes the terminator.
  auto scene = Scene({Line(5, 0, 0,
                           {"a\xA4\x40"
                            "b",
                            "\xA4\x40"
                            "\xA5"})});
  TalkPlayer p;
  p.Start(*scene, nullptr, 0);
  // The second step completes line 0, and line 1 starts from nothing.
  const int bytes[] = {3, 0, 2, 3};
  const int lines[] = {0, 1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    StepTo(p, 40u * (i + 1));
    EXPECT_EQ(p.TypingLine(), lines[i]) << "step " << i;
    EXPECT_EQ(p.TypedBytes(), bytes[i]) << "step " << i;
  }
  EXPECT_TRUE(p.EntryComplete());
}

TEST_F(TalkPlayerTest, HoldingTheLeftButtonDelaysAndClicksEndEntries) {
  auto scene = Scene({Line(5, 0, 0, {"AAAAAAAAAA"}), Line(6, 0, 1, {"AAAA"}), Line(5, 1, 0, {"AA"}),
                      Line(6, 0, 1, {"AA"})});
  TalkPlayer p;
  p.Start(*scene, nullptr, 0);
  StepTo(p, 40);
  EXPECT_EQ(p.TypedBytes(), 2);
  // Five held frames (50..90) push the typing back 40 ms each, to 40 ms after the frame at
  // most: the next step, due at 80, comes 40 ms after the last held frame, at 130. Releasing
  // the button on an entry that types does not end it.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Step(p, {kButtonHeld, 0, false, false}));
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  StepTo(p, 120);
  EXPECT_EQ(p.TypedBytes(), 2);
  StepTo(p, 130);
  EXPECT_EQ(p.TypedBytes(), 4);
  // One held frame just before a step is due pushes it 40 ms back: due at 170, it comes at 200.
  StepTo(p, 150);
  ASSERT_TRUE(Step(p, {kButtonHeld, 0, false, false}));  // at 160
  StepTo(p, 190);
  EXPECT_EQ(p.TypedBytes(), 4);
  StepTo(p, 200);
  EXPECT_EQ(p.TypedBytes(), 6);
  EXPECT_EQ(p.Entry(), 0);
  // A right click shows the whole entry; a second one ends it.
  ASSERT_TRUE(Step(p, {0, kButtonReleased, false, false}));
  EXPECT_TRUE(p.EntryComplete());
  EXPECT_EQ(p.TypedBytes(), 10);
  EXPECT_EQ(Text(0, 0, 9), kTalkTextColour);
  ASSERT_TRUE(Step(p, {0, kButtonReleased, false, false}));
  EXPECT_EQ(p.Entry(), 1);
  EXPECT_FALSE(p.EntryComplete());
  EXPECT_EQ(p.TypedBytes(), 0);
  // The left side keeps its lines while the right one types.
  ASSERT_TRUE(Step(p));
  EXPECT_EQ(Text(0, 0, 9), kTalkTextColour);
  EXPECT_EQ(Text(1, 0, 0), kBack);  // nothing typed on the right yet
  // Ctrl held completes the lines at once; a left click on the complete entry ends it.
  ASSERT_TRUE(Step(p, {0, 0, false, true}));
  EXPECT_TRUE(p.EntryComplete());
  EXPECT_EQ(Text(1, 0, 3), kTalkTextColour);
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  EXPECT_EQ(p.Entry(), 2);
  // A left click while it types does nothing; the last entry's end ends the scene.
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  EXPECT_EQ(p.Entry(), 2);
  StepTo(p, t_ + 40);
  ASSERT_TRUE(p.EntryComplete());
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  ASSERT_TRUE(Step(p, {0, 0, false, true}));
  EXPECT_FALSE(Step(p, {0, kButtonReleased, false, false}));
  EXPECT_FALSE(p.Running());
}

TEST_F(TalkPlayerTest, DrawsPortraitsFramesPlatesAndNames) {
  auto scene =
      Scene({Line(5, 0, 0, {"AA"}), Line(6, 3, 1, {"A"}), Line(5, 1, 0, {"A"}),
             Line(5, 4, 0, {"A"}), Row(kTalkClear, 1), Row(kTalkNothing, 7), Line(6, 0, 1, {"A"})});
  FakeMap map;
  TalkPlayer p;
  p.Start(*scene, &map, 0);
  StepTo(p, 200);
  // The left side: portrait, text frame at (-6, 460), plate at (245, 583), name at (314, 587).
  EXPECT_EQ(Pixel(10, 120), kLeftFace[0]);
  EXPECT_EQ(Pixel(0, 470), kTextFrame);
  EXPECT_EQ(Pixel(53, 470), kTextFrame);
  EXPECT_EQ(Pixel(54, 470), kMap);
  EXPECT_EQ(Pixel(250, 600), kPlate);
  EXPECT_EQ(Pixel(318, 590), kTalkTextColour);
  EXPECT_EQ(Pixel(326, 590), kTalkTextColour);  // "AA"
  EXPECT_EQ(Pixel(700, 300), kMap);             // no right side yet
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  StepTo(p, t_ + 100);
  // The right side: character 6's unit is on the enemy side; expression 3 has no picture of
  // its own and shows expression 0 of head 1.
  EXPECT_EQ(Pixel(530, 120), kRightFace);
  EXPECT_EQ(Pixel(610, 470), kTextFrame);
  EXPECT_EQ(Pixel(645, 600), kEnemyPlate);
  EXPECT_EQ(Pixel(712, 590), kTalkTextColour);
  EXPECT_EQ(Text(1, 0, 0), kTalkTextColour);
  EXPECT_EQ(Pixel(10, 120), kLeftFace[0]);  // the left side stays
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  StepTo(p, t_ + 50);
  EXPECT_EQ(Pixel(10, 120), kLeftFace[1]);  // head 0, expression 1
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  StepTo(p, t_ + 50);
  EXPECT_EQ(Pixel(10, 120), kLeftFace[0]);  // expression 4 falls back to 0
  // Clearing the right side leaves the map there; the next line brings it back.
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  EXPECT_EQ(p.Entry(), 6);
  EXPECT_EQ(Pixel(530, 120), kRightFace);
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));  // still typing: no effect
  StepTo(p, t_ + 50);
  ASSERT_TRUE(p.EntryComplete());
  EXPECT_FALSE(Step(p, {kButtonReleased, 0, false, false}));
  // The pending event was set and cleared for each of the five lines, and the map moved on
  // every frame.
  EXPECT_EQ(map.events,
            std::vector<bool>({true, false, true, false, true, false, true, false, true, false}));
  EXPECT_GT(map.advances, 30);
}

TEST_F(TalkPlayerTest, ASpeakerWithoutACharacterHasNoPortraitNorName) {
  const ManRecord kept = roster[7];
  roster[7] = ManRecord{};
  std::strcpy(roster[7].name, "AA");  // what an empty slot may hold
  auto scene = Scene({Line(7, 0, 0, {"A"})});
  TalkPlayer p;
  p.Start(*scene, nullptr, 0);
  StepTo(p, 50);
  roster[7] = kept;
  EXPECT_EQ(Pixel(10, 120), kBack);
  EXPECT_EQ(Pixel(0, 470), kTextFrame);
  EXPECT_EQ(Pixel(250, 600), kPlate);
  EXPECT_EQ(Pixel(318, 590), kBack);  // no name beside the plate
  EXPECT_EQ(Text(0, 0, 0), kTalkTextColour);
}

TEST_F(TalkPlayerTest, ClearingASideShowsTheMapThere) {
  auto scene = Scene({Line(5, 0, 0, {"A"}), Line(6, 0, 1, {"A"}), Row(kTalkClear, 1),
                      Row(kTalkClear, 0), Row(kTalkNothing, 0), Line(5, 0, 1, {"A"})});
  FakeMap map;
  TalkPlayer p;
  p.Start(*scene, &map, 0);
  StepTo(p, 50);
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  StepTo(p, t_ + 50);
  EXPECT_EQ(Pixel(10, 120), kLeftFace[0]);
  EXPECT_EQ(Pixel(530, 120), kRightFace);
  // Both sides cleared, then the hero speaks on the right: the left shows the map.
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  EXPECT_EQ(p.Entry(), 5);
  EXPECT_EQ(Pixel(10, 120), kMap);
  EXPECT_EQ(Pixel(0, 470), kMap);
  EXPECT_EQ(Pixel(530, 120), kRightFace);
  EXPECT_EQ(Pixel(645, 600), kPlate);
}

TEST_F(TalkPlayerTest, BackgroundsAndMinusOneShowsTheMapAgain) {
  auto scene = Scene({Row(kTalkBackground, 1), Line(5, 0, 0, {"A"}), Row(kTalkBackground, -1),
                      Line(5, 0, 0, {"A"}), Row(kTalkBackground, 0), Line(5, 0, 0, {"A"})});
  TalkPlayer p;
  p.Start(*scene, nullptr, 0);  // the screen as it was stands for the map
  StepTo(p, 50);
  EXPECT_EQ(p.Background(), 1);
  EXPECT_EQ(Pixel(700, 300), kBackground[1]);
  EXPECT_EQ(Pixel(10, 120), kLeftFace[0]);
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  EXPECT_EQ(p.Background(), -1);
  EXPECT_EQ(Pixel(700, 300), kBack);
  ASSERT_TRUE(Step(p, {0, 0, false, true}));
  ASSERT_TRUE(Step(p, {kButtonReleased, 0, false, false}));
  EXPECT_EQ(Pixel(700, 300), kBackground[0]);
}

TEST_F(TalkPlayerTest, EscEndsTheSceneStillStartingItsMusicAndBackgrounds) {
  auto scene = Scene({Row(kTalkMusic, 102), Line(5, 0, 0, {"AAAA"}), Line(6, 0, 1, {"A"}),
                      Row(kTalkMusic, 103), Row(kTalkBackground, 1), Line(5, 0, 0, {"A"}),
                      Row(kTalkBackground, 0), Row(kTalkClear, 0)});
  FakeMap map;
  TalkPlayer p;
  p.Start(*scene, &map, 0);
  EXPECT_EQ(p.Music(), 102);
  StepTo(p, 50);
  EXPECT_FALSE(Step(p, {0, 0, true, false}));
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(p.Music(), 103);
  EXPECT_EQ(p.Background(), 0);
  EXPECT_EQ(map.events, std::vector<bool>({true, false}));
}

TEST_F(TalkPlayerTest, AnEmptySceneEndsAtOnce) {
  auto empty = Scene({});
  TalkPlayer p;
  p.Start(*empty, nullptr, 0);
  EXPECT_FALSE(p.Running());
  EXPECT_FALSE(p.Frame(0, {}));
  // Rows that are no lines run at once and end the scene too.
  auto rows = Scene({Row(kTalkMusic, 5), Row(kTalkNothing, 1), Row(kTalkClear, 1)});
  p.Start(*rows, nullptr, 0);
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(p.Music(), 5);
  const uint32_t before = Elapsed();
  PlayTalkScene(*empty);
  PlayTalkScene(0, 1);  // no script at all
  EXPECT_EQ(Elapsed(), before);
}

void EndScript() {}

TEST_F(TalkPlayerTest, PlaysAStageScriptsSceneWithClicksAndAShot) {
  static const char* const words[] = {"k0",  "k1",  "k2",  "k3",  "k4",  "k5",  "k6",
                                      "k7",  "k8",  "k9",  "k10", "k11", "k12", "k13",
                                      "k14", "k15", "k16", "k17", "k18", "k19", "k20",
                                      "k21", "k22", "k23", "k24", "k25", "k26"};
  SetKeywords(words, static_cast<int>(std::size(words)));
  std::filesystem::create_directories("stage/004");
  jwtest::WriteFile(std::filesystem::absolute("stage/004/script004.txt"),
                    "TALK_START_2{\r\nk23\t5\t0\t0\t0\tAAAAAAAA\r\nk23\t5\t0\t0\t1\tAAAA\r\n"
                    "k23\t6\t0\t1\t0\tAAAAAAAAAAAAAAAAAAAA\r\n}TALK_END_2\r\n");
  plat::script::OnEnd(EndScript);
  // Two lines of 12 bytes take 240 ms; the shot at 300 sees them whole. The first click ends
  // the entry, the right side types, a right click completes it, a second one ends the scene.
  jwtest::WriteFile(std::filesystem::absolute("s.txt"),
                    "wait 300\nshot talk.png\nclick 10 10\nwait 20\ndown right\nwait 30\n"
                    "up right\nwait 30\nshot right.png\ndown right\nwait 30\nup right\n"
                    "wait 30\n");
  std::string error;
  ASSERT_TRUE(plat::script::Load("s.txt", error)) << error;
  const uint32_t start = Elapsed();
  PlayTalkScene(4, 2);
  const uint32_t took = Elapsed() - start;
  EXPECT_GE(took, 300u + 60u + 20u + 60u);
  EXPECT_LE(took, 300u + 60u + 20u + 60u + 60u + 30u);
  jwtest::Picture shot;
  ASSERT_TRUE(jwtest::ReadPng("talk.png", shot));
  EXPECT_EQ(shot.Pixel555(10, 120), kLeftFace[0]);
  EXPECT_EQ(shot.Pixel555(32 + 8 * 7 + 4, 615 + 8), kTalkTextColour);
  EXPECT_EQ(shot.Pixel555(32 + 8 * 3 + 4, 615 + 17 + 8), kTalkTextColour);
  EXPECT_EQ(shot.Pixel555(32 + 8 * 4 + 4, 615 + 17 + 8), kBack);
  EXPECT_EQ(shot.Pixel555(530, 120), kBack);
  jwtest::Picture right;
  ASSERT_TRUE(jwtest::ReadPng("right.png", right));
  EXPECT_EQ(right.Pixel555(530, 120), kRightFace);
  EXPECT_EQ(right.Pixel555(650 + 8 * 19 + 4, 615 + 8), kTalkTextColour);
  EXPECT_EQ(right.Pixel555(10, 120), kLeftFace[0]);
}

}  // namespace
