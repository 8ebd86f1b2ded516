// The text drawer on surfaces and on `screen`, and composed texts, over fonts made in the test
// whose glyphs are dots and blocks at the top-left corner of their cells.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "newlib/display.h"
#include "newlib/text.h"
#include "platform/platform.h"
#include "support/font_fixture.h"
#include "support/test_support.h"

namespace {

// Colours for 16-bit surfaces with five bits each for red, green and blue. None is 0, which
// LitPixels takes as not drawn.
constexpr int kWhite = 0x7FFF, kBlue = 0x001F, kRed = 0x7C00, kGreen = 0x03E0;

// Valid for 16-bit surfaces only, and x and y must lie inside, since nothing here checks them.
uint16_t Pixel(const a_surface& s, int x, int y) {
  return reinterpret_cast<const uint16_t*>(s.rows[y])[x];
}

struct Lit {
  int x, y;
  uint16_t colour;
  bool operator==(const Lit& o) const { return x == o.x && y == o.y && colour == o.colour; }
};

// Lets a failed comparison print its pixels readably. The stream goes back to decimal, or the
// coordinates of the next pixel would come out in hex.
std::ostream& operator<<(std::ostream& out, const Lit& l) {
  return out << "(" << l.x << "," << l.y << " " << std::hex << l.colour << std::dec << ")";
}

// Every pixel that is not 0, row by row.
std::vector<Lit> LitPixels(const a_surface& s) {
  // Expected lists have to follow this order, top row first and left to right within a row. A
  // pixel drawn in colour 0 cannot be seen this way.
  std::vector<Lit> lit;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (uint16_t c = Pixel(s, x, y)) lit.push_back({x, y, c});
  return lit;
}

// Glyphs: letters and digits, '+', '-' and one two-byte character are dots; 'W' is a block
// 12 wide and the full cell high.
std::map<int, jwtest::Glyph> DotGlyphs(int cell) {
  // A dot at the cell's corner makes a lit column equal to the x at which the character was
  // placed, so the tests can read advances directly: 8 pixels a byte in the 16-pixel font, 6 in
  // the 12-pixel one. The space has no glyph. 'W' is wider than its 8-pixel cell, which makes
  // clipping visible.
  std::map<int, jwtest::Glyph> glyphs;
  for (int c = 'A'; c <= 'V'; ++c) glyphs[c] = jwtest::Dot(0, 0);
  for (int c = '0'; c <= '9'; ++c) glyphs[c] = jwtest::Dot(0, 0);
  glyphs['+'] = glyphs['-'] = glyphs[0xA440] = jwtest::Dot(0, 0);
  glyphs['W'] = jwtest::Block(0, 0, 12, cell);
  glyphs['X'] = jwtest::Block(0, 0, 2, 2);
  return glyphs;
}

class Text : public ::testing::Test {
 protected:
  // The font files are written before they are loaded, and main_ must be loaded before ctext is
  // pointed at it. ctext is shared by all the tests in this program, so each test sets its font
  // anew.
  void SetUp() override {
    ASSERT_TRUE(jwtest::WriteFont(Base("main"), 16, 0, 0xA500, DotGlyphs(16)));
    ASSERT_TRUE(jwtest::WriteFont(Base("small"), 12, 0, 0xA500, DotGlyphs(12)));
    ASSERT_EQ(LoadFont(&main_, Base("main").c_str()), 1);
    ASSERT_EQ(LoadFont(&small_, Base("small").c_str()), 1);
    ctext.SetFont(&main_);
    ASSERT_TRUE(Create(&s_, 160, 100, 16, nullptr));
  }
  void TearDown() override {
    // ctext holds a pointer to main_, so it has to let go of the font before the font is freed.
    ctext.SetFont(nullptr);
    Free(&s_);
    FreeFont(&small_);
    FreeFont(&main_);
  }
  std::string Base(const std::string& name) const { return (dir_ / name).string(); }

  jwtest::TempDir dir_;
  a_font main_, small_;
  a_surface s_;
};

TEST_F(Text, ShadowsAndOutlines) {
  ctext.TextShadow("X", 10, 10, kWhite, kBlue, &s_);
  // The shadow first, one pixel down and right; the text over it.
  EXPECT_EQ(LitPixels(s_), (std::vector<Lit>{{10, 10, kWhite},
                                             {11, 10, kWhite},
                                             {10, 11, kWhite},
                                             {11, 11, kWhite},
                                             {12, 11, kBlue},
                                             {11, 12, kBlue},
                                             {12, 12, kBlue}}));
  Clear(&s_);
  // A shadow colour of -1 means no shadow: the text's dot is then the one pixel lit.
  ctext.TextShadow("A", 10, 10, kWhite, -1, &s_);
  EXPECT_EQ(LitPixels(s_), (std::vector<Lit>{{10, 10, kWhite}}));
  Clear(&s_);
  // This outline is drawn at the four direct neighbours; the corners stay dark. TextVertical also
  // draws the four corners.
  ctext.TextOutline("A", 10, 10, kWhite, kBlue, &s_);
  EXPECT_EQ(
      LitPixels(s_),
      (std::vector<Lit>{
          {10, 9, kBlue}, {9, 10, kBlue}, {10, 10, kWhite}, {11, 10, kBlue}, {10, 11, kBlue}}));
}

TEST_F(Text, CentresByHalfTheBytes) {
  // The text starts 4 pixels left of x for each byte, half of the 8 a byte takes up. Two bytes
  // start at 50 - 8 = 42. The three bytes below start at 50 - 12 = 38, and their letter follows
  // the 16-pixel pair at 54.
  ctext.TextCentered("AB", 50, 0, kWhite, &s_);
  EXPECT_EQ(LitPixels(s_), (std::vector<Lit>{{42, 0, kWhite}, {50, 0, kWhite}}));
  Clear(&s_);
  ctext.TextCenteredShadow(
      "\xA4\x40"
      "A",
      50, 0, kWhite, kBlue, &s_);  // 3 bytes: 12 left
  EXPECT_EQ(LitPixels(s_),
            (std::vector<Lit>{{38, 0, kWhite}, {54, 0, kWhite}, {39, 1, kBlue}, {55, 1, kBlue}}));
}

TEST_F(Text, VerticalTextGoesDownInPairs) {
  // A pair takes the full step of 20 and a space half of it: 10 + 20 + 10 puts "AB" at y 40. Its
  // two letters share that line, 8 pixels apart.
  ctext.TextVertical("\xA4\x40 AB", 30, 10, 20, kWhite, kBlue, &s_);
  // The pair A440 at y 10, the space moves 10, the pair "AB" at y 40.
  int white = 0, blue = 0;
  for (const Lit& l : LitPixels(s_)) (l.colour == kWhite ? white : blue) += 1;
  EXPECT_EQ(white, 3);
  // Three glyphs with eight outline dots each. The letters are far enough apart that no outline
  // dot falls on another or under a glyph.
  EXPECT_EQ(blue, 3 * 8);
  EXPECT_EQ(Pixel(s_, 30, 10), kWhite);
  EXPECT_EQ(Pixel(s_, 30, 40), kWhite);
  EXPECT_EQ(Pixel(s_, 38, 40), kWhite);
  EXPECT_EQ(Pixel(s_, 29, 9), kBlue);
  EXPECT_EQ(Pixel(s_, 39, 41), kBlue);
}

TEST_F(Text, VerticalTextAlwaysDrawsItsOutline) {
  // Unlike the other outlines, -1 is not skipped: on a 32-bit surface it is drawn as white.
  a_surface wide;
  ASSERT_TRUE(Create(&wide, 40, 40, 32, nullptr));
  // The colour is given without its top byte, yet the pixel read back has that byte filled with
  // FF.
  ctext.TextVertical("A", 10, 10, 20, 0x00FF0000, -1, &wide);
  auto pixel = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(wide.rows[y])[x]; };
  EXPECT_EQ(pixel(10, 10), 0xFFFF0000u);
  for (auto [x, y] :
       {std::pair{9, 9}, {10, 9}, {11, 9}, {9, 10}, {11, 10}, {9, 11}, {10, 11}, {11, 11}})
    EXPECT_EQ(pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
  Free(&wide);
}

// The result is the number of lines: seven bytes at three to a line make three, the last holding
// one letter. Lines are 20 apart, so they start at y 5, 25 and 45.
TEST_F(Text, WrapsEveryNBytes) {
  EXPECT_EQ(ctext.Wrapped("ABCDEFG", 5, 5, 3, 20, kWhite, &s_), 3);
  EXPECT_EQ(LitPixels(s_), (std::vector<Lit>{{5, 5, kWhite},
                                             {13, 5, kWhite},
                                             {21, 5, kWhite},
                                             {5, 25, kWhite},
                                             {13, 25, kWhite},
                                             {21, 25, kWhite},
                                             {5, 45, kWhite}}));
  // A length that divides evenly adds no empty last line. A width of 0 means no wrapping, so there
  // is one line, and an empty text has none.
  EXPECT_EQ(ctext.Wrapped("ABCDEF", 5, 5, 3, 20, kWhite, &s_), 2);
  EXPECT_EQ(ctext.Wrapped("ABCDEF", 5, 5, 0, 20, kWhite, &s_), 1);
  EXPECT_EQ(ctext.Wrapped("", 5, 5, 3, 20, kWhite, &s_), 0);
  Clear(&s_);
  EXPECT_EQ(ctext.WrappedShadow("ABCD", 5, 5, 2, 20, kWhite, kBlue, &s_), 2);
  // The shadow of 'D', which is the second letter of the second line, at 13,25.
  EXPECT_EQ(Pixel(s_, 14, 26), kBlue);
}

// The x given is where the last digit goes, and the rest grows to the left: for -45 the 5 is at
// 100, the 4 at 92 and the sign at 84. With the sign asked for, a positive number gets a plus.
// Both signs are the same dot in this font, so the test checks places and not which sign was
// drawn.
TEST_F(Text, PlacesSignedNumbersByTheirLastDigit) {
  struct Case {
    int value;
    bool sign;
    std::vector<int> columns;
  };
  const Case cases[] = {{-45, true, {84, 92, 100}},  // "-" half a cell before "45"
                        {7, true, {92, 100}},        // "+7"
                        {0, true, {92, 100}},        // "-0"
                        {-45, false, {84, 92, 100}},
                        {123, false, {84, 92, 100}}};
  for (const Case& c : cases) {
    Clear(&s_);
    ctext.NumberSigned(c.value, 100, 0, kWhite, &s_, c.sign);
    std::vector<int> columns;
    // Each character lights a single pixel in one row, so the list of x values is the list of
    // character places.
    for (const Lit& l : LitPixels(s_)) columns.push_back(l.x);
    EXPECT_EQ(columns, c.columns) << c.value;
  }
  Clear(&s_);
  ctext.NumberOutline(5, 10, 10, kWhite, kBlue, &s_);
  // One dot for the digit and four for its outline.
  EXPECT_EQ(LitPixels(s_).size(), 5u);
}

class ScreenText : public Text {
 protected:
  // The platform has to run before the display starts. Presentation and the dirty lists are reset
  // because they are shared and would otherwise carry one test's redraw mode and rectangles into
  // the next.
  void SetUp() override {
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_EQ(StartDisplay(), 1);
    present = Presentation{};
    ClearDirty();
    Text::SetUp();
  }
  void TearDown() override {
    // Undone in the opposite order to SetUp: fonts and surface first, then the display, and the
    // platform last.
    Text::TearDown();
    present = Presentation{};
    StopDisplay();
    plat::Shutdown();
  }
  // Sets up a frame in which untracked drawing reaches only the given rectangles. With an empty
  // list nothing untracked is painted. The list's capacity is not checked, so pass just a few.
  void Incremental(std::vector<a_rect> now) {
    present.full_redraw = false;
    ClearDirty();
    for (const a_rect& r : now) dirty_now.rects[dirty_now.count++] = r;
  }
  // The lit columns of row y of `screen` between x0 and x1.
  std::vector<int> Columns(int y, int x0, int x1) {
    std::vector<int> xs;
    // The end column is not included, as in Range, so the two can be compared directly.
    for (int x = x0; x < x1; ++x)
      if (Pixel(screen, x, y)) xs.push_back(x);
    return xs;
  }
  static std::vector<int> Range(int a, int b) {
    std::vector<int> v;
    for (int x = a; x < b; ++x) v.push_back(x);
    return v;
  }
};

TEST_F(ScreenText, FullFramesClipToTheTextsBox) {
  present.full_redraw = true;
  // 'W' is 12 pixels wide, its box 8 (or 10 and 13 for the tracked ones).
  ctext.ScreenText("W", 100, 100, kWhite);
  ctext.ScreenTextTracked("W", 100, 200, kWhite);
  ctext.ScreenTextShadowTracked("W", 100, 300, kWhite, kBlue);
  // The row of 12 lit pixels is cut to 8 for the plain text and to 10 for the tracked one. In the
  // shadowed one, the shadow's row ends at column 112, just inside its box, so nothing is lost.
  EXPECT_EQ(Columns(100, 90, 130), Range(100, 108));
  EXPECT_EQ(Columns(200, 90, 130), Range(100, 110));
  EXPECT_EQ(Columns(301, 90, 130), Range(100, 113));
  EXPECT_EQ(dirty_next.count, 0) << "full frames record nothing";
  // Drawing narrows the clip to the text's box and has to put it back, or later drawing would be
  // cut to that box.
  EXPECT_EQ(screen.clip.right, kScreenWidth);
}

TEST_F(ScreenText, IncrementalFramesPaintTheNowList) {
  // The first rectangle covers two columns on every row, the second covers row 100 only. Cut with
  // the text's box, columns 100 to 107, they leave 102, 103, 106 and 107 on row 100, and just the
  // first two on row 101.
  Incremental({a_rect{102, 0, 104, 768}, a_rect{106, 100, 200, 101}});
  ctext.ScreenText("W", 100, 100, kWhite);
  EXPECT_EQ(Columns(100, 90, 130), (std::vector<int>{102, 103, 106, 107}));
  EXPECT_EQ(Columns(101, 90, 130), (std::vector<int>{102, 103}));
  EXPECT_EQ(dirty_next.count, 0);

  // Tracked drawing ignores the now list, and records its box.
  ctext.ScreenTextOutlineTracked("AB", 300, 300, kWhite, kBlue);
  EXPECT_EQ(Pixel(screen, 300, 300), kWhite);
  EXPECT_EQ(Pixel(screen, 299, 300), kBlue);
  ASSERT_EQ(dirty_next.count, 1);
  const a_rect& r = dirty_next.rects[0];
  // The box starts one pixel out for the outline. Across, 16 is two letters of 8 pixels with 5
  // more added; down, 16 is the cell height with 1 more.
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
            (std::vector<int>{299, 299, 300 + 16 + 5, 300 + 16 + 1}));

  // A box partly off the screen is recorded clamped.
  ClearDirty();
  // The text starts 4 pixels left of the screen, and its 16 rows from 760 run past the bottom, so
  // both of those edges have to be clamped.
  ctext.ScreenTextTracked("A", -4, 760, kWhite);
  ASSERT_EQ(dirty_next.count, 1);
  EXPECT_EQ((std::vector<int>{dirty_next.rects[0].left, dirty_next.rects[0].bottom}),
            (std::vector<int>{0, kScreenHeight}));
}

TEST_F(ScreenText, NumbersAndWrappedTextsOnTheScreen) {
  present.full_redraw = true;
  ctext.ScreenNumberRight(123, 100, 50, kWhite, true);  // "+123", its 3 at x 100
  EXPECT_EQ(Columns(50, 60, 120), (std::vector<int>{76, 84, 92, 100}));
  // Unlike ScreenNumberRight, this x is where the text starts: the sign is at 10 and the 8 at 18.
  ctext.ScreenNumber(-8, 10, 60, kWhite);
  EXPECT_EQ(Columns(60, 0, 40), (std::vector<int>{10, 18}));
  ctext.ScreenTextCenteredShadow("AB", 200, 70, kWhite, kBlue);
  EXPECT_EQ(Columns(70, 180, 220), (std::vector<int>{192, 200}));
  EXPECT_EQ(Columns(71, 180, 220), (std::vector<int>{193, 201}));
  // Five bytes at two to a line make three lines, at y 400, 418 and 436. The last holds only the
  // 'E', with its shadow one pixel right and down.
  EXPECT_EQ(ctext.ScreenWrappedShadow("ABCDE", 10, 400, 2, 18, kWhite, kBlue), 3);
  EXPECT_EQ(Columns(436, 0, 40), (std::vector<int>{10}));
  EXPECT_EQ(Columns(437, 0, 40), (std::vector<int>{11}));
}

// The display text has a space for each byte of a word, so the words can be drawn over the gaps in
// another colour; the full text has the words themselves. A position is the word's byte offset: in
// "%s and %s" with "AB" and "C", the second word comes after 2 + 5 bytes, at 7. The result is the
// length of the display text.
TEST(Compose, BuildsTheDisplayAndFullTexts) {
  struct Case {
    const char* format;
    std::vector<const char*> words;
    std::string display, full;
    std::vector<int> positions;
  };
  // Eight pairs, 16 bytes. Fifteen would split the last pair, so 14 are kept.
  const std::string long_word = "\xA4\x40\xA4\x41\xA4\x42\xA4\x43\xA4\x44\xA4\x45\xA4\x46\xA4\x47";
  const Case cases[] = {
      {"a%sb", {"xy"}, "a  b", "axyb", {1}},
      {"%s and %s", {"AB", "C"}, "   and  ", "AB and C", {0, 7}},
      {"%s%s%s%s!",
       {"1", "22", "333", "4444"},
       std::string(10, ' ') + "!",
       "1223334444!",
       {0, 1, 3, 6}},
      {"100%s", {}, "100%s", "100%s", {}},    // no words: the format itself
      {"%s-%s", {"A"}, " -", "A-", {0}},      // a place without a word is left out
      {"x", {"A", "B"}, "x", "x", {-1, -1}},  // words without a place
      {"[%s]",
       {long_word.c_str()},
       "[" + std::string(14, ' ') + "]",
       "[" + long_word.substr(0, 14) + "]",
       {1}},  // words hold 15 bytes
      {"%d %x %s", {"%s"}, "%d %x   ", "%d %x %s", {6}},
  };
  for (const Case& c : cases) {
    ComposedText r;
    // Places not filled stay null, which Compose takes as no word given.
    const char* w[4] = {};
    for (size_t i = 0; i < c.words.size(); ++i) w[i] = c.words[i];
    EXPECT_EQ(ctext.Compose(&r, c.format, w[0], w[1], w[2], w[3]),
              static_cast<int>(c.display.size()))
        << c.format;
    EXPECT_EQ(r.display, c.display) << c.format;
    EXPECT_EQ(r.full, c.full) << c.format;
    // This has to stop the test on a mismatch, because the loop below reads as many positions as
    // are expected.
    ASSERT_EQ(r.word_count, static_cast<int>(c.positions.size())) << c.format;
    for (size_t i = 0; i < c.positions.size(); ++i) EXPECT_EQ(r.positions[i], c.positions[i]);
  }
}

TEST(Compose, CutsAtTheFieldsAndCharacterBoundaries) {
  ComposedText r;
  // The pair starts at byte 126. The display text has room for only the first of its two bytes, so
  // it ends before the pair. The full text goes on to 126 + 2 + 2 + 125 = 255 bytes.
  const std::string format = std::string(126, 'x') + "\xA4\x40" + "%s" + std::string(200, 'y');
  EXPECT_EQ(ctext.Compose(&r, format.c_str(), "AB"), 126);
  EXPECT_EQ(std::string(r.display), std::string(126, 'x'));
  EXPECT_EQ(std::string(r.full), std::string(126, 'x') +
                                     "\xA4\x40"
                                     "AB" +
                                     std::string(125, 'y'));
  // Positions count in the uncut text, so one can lie beyond the end of the display text, here 128
  // against a length of 126.
  EXPECT_EQ(r.positions[0], 128);
}

TEST_F(ScreenText, ComposedTextsHighlightTheirWords) {
  present.full_redraw = true;
  ComposedText r;
  ctext.Compose(&r, "AB%sC", "DE");
  // In order: the text's colour, its shadow, the words' colour, their shadow, then the fonts for
  // the text and for the words. A null text font becomes the one set in ctext, here main_.
  const TextStyle style = ctext.MakeStyle(kWhite, -1, kRed, kGreen, nullptr, &small_);
  EXPECT_EQ(style.font, &main_);
  ctext.DrawComposed(r, 10, 10, style);
  // The words in cells of 12 from x + 2 x 6; the display text's spaces draw nothing.
  EXPECT_EQ(Columns(10, 0, 80), (std::vector<int>{10, 18, 22, 28, 42}));
  EXPECT_EQ(Pixel(screen, 22, 10), kRed);
  // The word's own shadow colour, one pixel right and down of the 'D'. The text around the words
  // has none, since its shadow is -1.
  EXPECT_EQ(Pixel(screen, 23, 11), kGreen);
  EXPECT_EQ(Pixel(screen, 42, 10), kWhite);

  // An incremental frame paints only the now list.
  Incremental({});
  ctext.DrawComposed(r, 10, 200, style);
  EXPECT_TRUE(Columns(200, 0, 80).empty());
}

TEST_F(ScreenText, WrappedComposedTextsBreakWordsInPairs) {
  present.full_redraw = true;
  ComposedText r;
  ASSERT_EQ(ctext.Compose(&r, "ABCD%sEF", "GHIJ"), 10);
  const TextStyle style = ctext.MakeStyle(kWhite, -1, kRed, -1);
  ctext.DrawComposedWrapped(r, 100, 100, style, 6, 20);
  // Line 0 "ABCD  " with "GH" at columns 4 and 5; line 1 "  EF" with "IJ" at columns 0, 1.
  EXPECT_EQ(Columns(100, 90, 160), (std::vector<int>{100, 108, 116, 124, 132, 140}));
  // Byte 4 at 8 pixels each puts the word at 100 + 32 = 132, just after the white 'D' at 124.
  EXPECT_EQ(Pixel(screen, 132, 100), kRed);
  EXPECT_EQ(Pixel(screen, 124, 100), kWhite);
  EXPECT_EQ(Columns(120, 90, 160), (std::vector<int>{100, 108, 116, 124}));
  EXPECT_EQ(Pixel(screen, 100, 120), kRed);
  EXPECT_EQ(Pixel(screen, 116, 120), kWhite);

  // Without words: the wrapped display text; short enough: drawn as one line.
  ctext.Compose(&r, "ABCDE");
  // Two bytes to a line leave the 'E' alone on the third line, at 300 + 2 x 20, with its shadow
  // one row below.
  ctext.DrawComposedWrapped(r, 100, 300, ctext.MakeStyle(kWhite, kBlue, kRed, -1), 2, 20);
  EXPECT_EQ(Columns(340, 90, 160), (std::vector<int>{100}));
  EXPECT_EQ(Columns(341, 90, 160), (std::vector<int>{101}));
  ctext.DrawComposedWrapped(r, 100, 500, style, 5, 20);
  // Five bytes at a width of five need no wrapping, so all five dots are in the first row.
  EXPECT_EQ(Columns(500, 90, 160).size(), 5u);
}

}  // namespace
