// Picture texts, the sequence player's timings and colour ramp on the headless clock, and the
// event picture, over picture sets and a font made in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a_lib/a_picwrite.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "scripts/sequences.h"
#include "support/font_fixture.h"
#include "support/pic_files.h"
#include "support/test_support.h"

namespace {

// A table file in Big5 with CR LF: rows of tab-separated cells.
void WriteTable(const std::string& path, const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& r : rows) text += r + "\r\n";
  jwtest::WriteFile(std::filesystem::absolute(path), text);
}

TEST(PictureText, ReadsThePictureSection) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int picture;
    int x, y, pages;
    std::vector<std::vector<std::string>> lines;  // per page
  };
  const std::string long_line(70, 'a');
  const Case cases[] = {
      {"a section with its position and two pages",
       {"PIC_INDEX\t0", "PIC_PUT\t40\t500", "PIC_TEXT\t0\tone", "PIC_TEXT\t0\ttwo",
        "PIC_TEXT\t1\tthree"},
       0,
       40,
       500,
       2,
       {{"one", "two"}, {"three"}}},
      {"rows before the section and other first cells are ignored",
       {"PIC_TEXT\t0\tearly", "PIC_INDEX\t1", "note\tx", "PIC_TEXT\t0\tmine"},
       1,
       0,
       0,
       1,
       {{"mine"}}},
      {"the next PIC_INDEX ends the section, out of order",
       {"PIC_INDEX\t2", "PIC_TEXT\t0\ttwo", "PIC_INDEX\t1", "PIC_PUT\t7\t8", "PIC_TEXT\t0\tone",
        "PIC_INDEX\t0", "PIC_TEXT\t0\tzero"},
       1,
       7,
       8,
       1,
       {{"one"}}},
      {"a picture without a section has no text",
       {"PIC_INDEX\t0", "PIC_TEXT\t0\tzero"},
       3,
       0,
       0,
       0,
       {}},
      {"page 1 alone: page 0 stays empty",
       {"PIC_INDEX\t0", "PIC_TEXT\t1\tlater"},
       0,
       0,
       0,
       2,
       {{}, {"later"}}},
      {"pages outside 0..3 and fifth lines are refused",
       {"PIC_INDEX\t0", "PIC_TEXT\t4\tfar", "PIC_TEXT\t-1\tneg", "PIC_TEXT\t2\ta", "PIC_TEXT\t2\tb",
        "PIC_TEXT\t2\tc", "PIC_TEXT\t2\td", "PIC_TEXT\t2\te"},
       0,
       0,
       0,
       3,
       {{}, {}, {"a", "b", "c", "d"}}},
      {"a line is cut to 63 bytes",
       {"PIC_INDEX\t0", "PIC_TEXT\t0\t" + long_line},
       0,
       0,
       0,
       1,
       {{std::string(63, 'a')}}},
  };
  jwtest::GameDir dir;
  for (const Case& c : cases) {
    WriteTable("pics.txt", c.rows);
    PictureText text;
    text.page_count = 99;
    ASSERT_EQ(ReadPictureText("pics.txt", c.picture, &text), 1) << c.what;
    EXPECT_EQ(text.x, c.x) << c.what;
    EXPECT_EQ(text.y, c.y) << c.what;
    EXPECT_EQ(text.page_count, c.pages) << c.what;
    for (int p = 0; p < kPictureTextPages; ++p) {
      const size_t want = p < static_cast<int>(c.lines.size()) ? c.lines[p].size() : 0;
      ASSERT_EQ(text.line_count[p], static_cast<int>(want)) << c.what << " page " << p;
      for (size_t l = 0; l < want; ++l) EXPECT_EQ(text.lines[p][l], c.lines[p][l]) << c.what;
    }
  }
  PictureText none;
  EXPECT_EQ(ReadPictureText("missing.txt", 0, &none), 0);
  EXPECT_EQ(none.page_count, 0);
}

constexpr uint16_t kRed = 0x7C00, kBlue = 0x001F, kBack = 0x0000;
constexpr int kTextX = 100, kTextY = 300;

// Full-screen solid pictures, a font whose 'A' is a solid block, on the headless screen.
class Sequences : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_EQ(StartDisplay(), 1);
    present = Presentation{};
    present.cursor_visible = false;
    std::filesystem::create_directories("plusfont");
    std::filesystem::create_directories("pics");
    for (const char* name : kGameFontNames)
      ASSERT_TRUE(jwtest::WriteFont(std::string("plusfont/") + name, 20, 0, 128,
                                    {{'A', jwtest::Block(0, 0, 10, 20)}}));
    ASSERT_EQ(LoadGameFonts(), kGameFontCount);
    WritePictures("pics/two", {kRed, kBlue});
  }
  void TearDown() override {
    FreeGameFonts();
    StopDisplay();
    plat::Shutdown();
  }
  static void WritePictures(const std::string& base, const std::vector<uint16_t>& colours) {
    std::vector<a_framecode> frames;
    for (uint16_t c : colours) frames.push_back(jwtest::Solid16(kScreenWidth, kScreenHeight, c));
    std::string error;
    ASSERT_TRUE(WritePicFile(base, frames, &error)) << error;
  }
  static uint16_t Pixel(int x, int y) { return reinterpret_cast<uint16_t*>(screen.rows[y])[x]; }
  // Inside the first character of line l.
  static uint16_t Line(int l) { return Pixel(kTextX + 4, kTextY + kPictureLineStep * l + 8); }
  static uint16_t Red(int weight) { return static_cast<uint16_t>((31 * weight / 256) << 10); }

  jwtest::GameDir dir_;
};

TEST_F(Sequences, FadesInRampsTheLinesAndFadesOut) {
  WriteTable("pics/text.txt",
             {"PIC_INDEX\t0", "PIC_PUT\t100\t300", "PIC_TEXT\t0\tAA", "PIC_TEXT\t0\tAA"});
  FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, kBack);
  SequencePlayer player;
  player.Start(Sequence{"pics\\two", "pics\\text.txt", 1, true, 1000, -1}, 0);
  // The fade-in's alpha after n steps is n(n+1)/2 out of 512, full at n = 32 (320 ms). Line 0
  // starts there and takes a ramp step each 60 ms of 10-ms frames (51 ms or more), is white
  // after step 7 (800), line 1 follows 800 ms later (1600) and is white at 2080; the page
  // stays 1000 ms, the picture 1000 ms more; the fade-out starts at 4080 and ends at 4310.
  struct At {
    uint32_t t;
    uint16_t background, line0, line1;
  };
  const At timeline[] = {
      {0, kBack, kBack, kBack},
      {100, Red(55 / 2), Red(55 / 2), Red(55 / 2)},
      {310, Red(496 / 2), Red(496 / 2), Red(496 / 2)},
      {320, kRed, PictureRampColour(0), kRed},
      {370, kRed, PictureRampColour(0), kRed},
      {380, kRed, PictureRampColour(1), kRed},
      {740, kRed, PictureRampColour(7), kRed},
      {790, kRed, PictureRampColour(7), kRed},
      {800, kRed, kPictureTextWhite, kRed},
      {1590, kRed, kPictureTextWhite, kRed},
      {1600, kRed, kPictureTextWhite, PictureRampColour(0)},
      {2070, kRed, kPictureTextWhite, PictureRampColour(7)},
      {2080, kRed, kPictureTextWhite, kPictureTextWhite},
      {4070, kRed, kPictureTextWhite, kPictureTextWhite},
      {4180, Red(256 - 55), 0, 0},
  };
  size_t next = 0;
  uint32_t t = 0;
  for (; player.Frame(t); t += 10) {
    if (next < std::size(timeline) && timeline[next].t == t) {
      const At& a = timeline[next++];
      EXPECT_EQ(Pixel(1000, 700), a.background) << "at " << t;
      if (a.line0 || a.line1) {
        EXPECT_EQ(Line(0), a.line0) << "at " << t;
        EXPECT_EQ(Line(1), a.line1) << "at " << t;
      }
    }
    ASSERT_LT(t, 10000u);
    Present(nullptr, 0);
  }
  EXPECT_EQ(next, std::size(timeline));
  EXPECT_EQ(t, 4310u);  // d = 256 - 276 after 23 steps
  EXPECT_EQ(Pixel(1000, 700), 0);
  EXPECT_EQ(Line(0), 0);
}

TEST_F(Sequences, DrawnAtOnceAnEmptyPageWaitsAndTheNextPictureFollows) {
  WriteTable("pics/text.txt", {"PIC_INDEX\t0", "PIC_PUT\t100\t300", "PIC_TEXT\t1\tA"});
  SequencePlayer player;
  player.Start(Sequence{"pics\\two", "pics\\text.txt", 2, false, 1000, -1}, 0);
  // Picture 0 at once; page 0 is empty for 1000 ms, page 1's line from 1000 to 1480, white,
  // 1000 ms of page and 1000 ms of picture: picture 1 at 3480, which has no text.
  struct At {
    uint32_t t;
    uint16_t background, line0;
  };
  const At timeline[] = {{0, kRed, kRed},
                         {990, kRed, kRed},
                         {1000, kRed, PictureRampColour(0)},
                         {1480, kRed, kPictureTextWhite},
                         {3470, kRed, kPictureTextWhite},
                         {3480, kBlue, kBlue},
                         {4470, kBlue, kBlue}};
  size_t next = 0;
  uint32_t t = 0;
  for (; player.Frame(t); t += 10) {
    if (next < std::size(timeline) && timeline[next].t == t) {
      const At& a = timeline[next++];
      EXPECT_EQ(Pixel(1000, 700), a.background) << "at " << t;
      EXPECT_EQ(Line(0), a.line0) << "at " << t;
    }
    ASSERT_LT(t, 10000u);
    Present(nullptr, 0);
  }
  EXPECT_EQ(next, std::size(timeline));
  EXPECT_EQ(t, 4480u + 230u);
}

TEST_F(Sequences, EveryFrameOfTheSetPlaysOnTheClock) {
  WritePictures("pics/five", {kRed, kBlue, kRed, kBlue, kRed});
  const uint32_t start = Elapsed();
  // No text file: each picture stays 1000 ms; then the fade-out.
  PlaySequence(Sequence{"pics\\five", "pics\\none.txt", -1, false, 1000, -1});
  const uint32_t took = Elapsed() - start;
  EXPECT_GE(took, 5 * 1000u + 230u);
  EXPECT_LE(took, 5 * 1000u + 230u + 20u);
  EXPECT_EQ(plat::WindowImage()[700 * kScreenWidth + 1000], 0);
}

void EndScript() {}

TEST_F(Sequences, EventPictureStaysTwoSecondsThenUntilAClick) {
  std::filesystem::create_directories("eventpic");
  WritePictures("eventpic/plus_event", {kRed, kBlue});
  plat::script::OnEnd(EndScript);
  jwtest::WriteFile(std::filesystem::absolute("s.txt"),
                    "wait 500\nclick 10 10\nwait 2000\nclick 10 10\n");
  std::string error;
  ASSERT_TRUE(plat::script::Load("s.txt", error)) << error;
  const uint32_t start = Elapsed();
  ShowEventPicture(1);
  const uint32_t took = Elapsed() - start;
  // The first click falls in the two seconds and is passed over; the second one ends it.
  EXPECT_GE(took, 500u + 60u + 2000u + 30u);
  EXPECT_LE(took, 500u + 60u + 2000u + 60u + 20u);
  EXPECT_EQ(Pixel(1000, 700), kBlue);
  EXPECT_TRUE(plat::TakeBoxes().empty());
}

}  // namespace
