// Bitmap fonts: loading, the walk of a text by its encoding, the advance rule and the drawing
// of glyph coverage, over fonts made in the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "a_lib/a_font.h"
#include "platform/platform.h"
#include "support/font_fixture.h"
#include "support/test_support.h"

namespace {

using jwtest::Block;
using jwtest::Dot;

uint16_t Pixel16(const a_surface& s, int x, int y) {
  return reinterpret_cast<const uint16_t*>(s.rows[y])[x];
}

// The columns of row `y` that are not 0.
std::vector<int> LitColumns(const a_surface& s, int y) {
  std::vector<int> xs;
  for (int x = 0; x < s.width; ++x)
    if (Pixel16(s, x, y)) xs.push_back(x);
  return xs;
}

int LitPixels(const a_surface& s) {
  int n = 0;
  for (int y = 0; y < s.height; ++y) n += static_cast<int>(LitColumns(s, y).size());
  return n;
}

class Font : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = a_surface{};
    ASSERT_TRUE(Create(&surface_, 120, 40, 16, nullptr));
  }
  void TearDown() override {
    FreeFont(&font_);
    Free(&surface_);
  }
  std::string Base(const std::string& name) const { return (dir_ / name).string(); }

  jwtest::TempDir dir_;
  a_font font_;
  a_surface surface_;
};

// Every glyph is one dot at the top-left corner of its cell, so the lit columns of the row
// are where the characters were put.
struct AdvanceCase {
  int cell;
  int encoding;
  const char* text;
  std::vector<int> columns;
};

class FontAdvance : public Font, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(FontAdvance, PutsEachCharacterAtItsAdvance) {
  const AdvanceCase& c = GetParam();
  std::map<int, jwtest::Glyph> glyphs;
  for (int code : {0x41, 0x42, 0x43, 0xA4, 0x8140, 0xA440}) glyphs[code] = Dot(0, 0);
  ASSERT_TRUE(jwtest::WriteFont(Base("f"), c.cell, c.encoding, 0xA500, glyphs));
  ASSERT_EQ(LoadFont(&font_, Base("f").c_str()), 1);
  DrawText(&font_, &surface_, 3, 2, c.text, 0x7FFF);
  std::vector<int> expected;
  for (int x : c.columns) expected.push_back(3 + x);
  EXPECT_EQ(LitColumns(surface_, 2), expected);
  EXPECT_EQ(LitPixels(surface_), static_cast<int>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FontAdvance,
    ::testing::Values(
        // Two letters and a two-byte character in cells of 16: 8 + 8 + 16.
        AdvanceCase{16,
                    0,
                    "AB\xA4\x40"
                    "C",
                    {0, 8, 16, 32}},
        // Odd cells round the half cell up.
        AdvanceCase{15,
                    0,
                    "AB\xA4\x40"
                    "C",
                    {0, 8, 16, 31}},
        // CR and LF draw nothing and do not move what follows.
        AdvanceCase{16, 0, "A\r\nB", {0, 8}}, AdvanceCase{16, 0, "A\n\r\n\rB\r", {0, 8}},
        // A code beyond the font's frames draws nothing but advances a full cell.
        AdvanceCase{16,
                    0,
                    "A\xF9\xFE"
                    "B",
                    {0, 24}},
        // A lead byte before the end is not a character.
        AdvanceCase{16, 0, "A\xA4", {0}},
        // Type 2: 0x81 starts a two-byte character, 0xA4 stands alone.
        AdvanceCase{16,
                    2,
                    "\x81\x40"
                    "\xA4"
                    "A",
                    {0, 16, 24}},
        // Single-byte only: 0x81 and 0x40 have no glyph, each advances half a cell.
        AdvanceCase{16,
                    4,
                    "\x81\x40"
                    "A",
                    {16}},
        AdvanceCase{16,
                    -1,
                    "\xA4\x40"
                    "A",
                    {0, 16}}));

TEST_F(Font, CoverageBlendsTheColourIntoTheTarget) {
  ASSERT_TRUE(jwtest::WriteFont(Base("f"), 16, 0, 128, {{'A', {0, 0, 4, 1, {15, 16, 128, 255}}}}));
  ASSERT_EQ(LoadFont(&font_, Base("f").c_str()), 1);
  FillRect(&surface_, 0, 0, surface_.width, surface_.height, 0x0000);
  DrawText(&font_, &surface_, 10, 5, "A", 0x7FFF);
  EXPECT_EQ(Pixel16(surface_, 10, 5), 0x0000);  // 15 or less leaves the target
  EXPECT_EQ(Pixel16(surface_, 13, 5), 0x7FFF);  // 255 is the pure colour
  uint16_t light = Pixel16(surface_, 11, 5), half = Pixel16(surface_, 12, 5);
  EXPECT_GT(light & 31, 0);
  EXPECT_LT(light & 31, half & 31);
  EXPECT_LT(half & 31, 31);
  EXPECT_EQ(LitPixels(surface_), 3);
}

TEST_F(Font, DrawsOnThirtyTwoBitSurfaces) {
  ASSERT_TRUE(jwtest::WriteFont(Base("f"), 16, 0, 128, {{'A', Block(1, 1, 2, 2)}}));
  ASSERT_EQ(LoadFont(&font_, Base("f").c_str()), 1);
  a_surface wide;
  ASSERT_TRUE(Create(&wide, 20, 20, 32, nullptr));
  DrawText(&font_, &wide, 4, 4, "A", 0x00FF8040);
  const uint8_t* p = wide.rows[5] + 5 * 4;
  EXPECT_EQ(p[0], 0x40);
  EXPECT_EQ(p[1], 0x80);
  EXPECT_EQ(p[2], 0xFF);
  EXPECT_EQ(p[3], 255);
  EXPECT_EQ(wide.rows[4][4 * 4 + 3], 0);  // outside the glyph
  Free(&wide);
}

TEST_F(Font, DrawsNothingWithoutAColourOrOnOtherDepths) {
  ASSERT_TRUE(jwtest::WriteFont(Base("f"), 16, 0, 128, {{'A', Block(0, 0, 4, 4)}}));
  ASSERT_EQ(LoadFont(&font_, Base("f").c_str()), 1);
  DrawText(&font_, &surface_, 0, 0, "AAA", -1);
  EXPECT_EQ(LitPixels(surface_), 0);
  for (int bits : {8, 24}) {
    a_surface other;
    ASSERT_TRUE(Create(&other, 40, 20, bits, nullptr));
    DrawText(&font_, &other, 0, 0, "AAA", 0x7FFF);
    bool any = false;
    for (int y = 0; y < other.height; ++y)
      for (int i = 0; i < other.pitch; ++i) any = any || other.rows[y][i];
    EXPECT_FALSE(any) << bits;
    Free(&other);
  }
}

TEST_F(Font, GlyphsStayInsideTheirCellAndTheClip) {
  // A glyph that reaches past its cell of 16 is cut at the cell's edges.
  ASSERT_TRUE(jwtest::WriteFont(Base("f"), 16, 0, 128, {{'A', Block(12, 13, 10, 10)}}));
  ASSERT_EQ(LoadFont(&font_, Base("f").c_str()), 1);
  DrawText(&font_, &surface_, 0, 0, "A", 0x7FFF);
  EXPECT_EQ(LitPixels(surface_), 4 * 3);
  EXPECT_EQ(LitColumns(surface_, 13), (std::vector<int>{12, 13, 14, 15}));
  Clear(&surface_);
  a_rect clip{0, 0, 14, 40};
  SetClip(&surface_, &clip);
  DrawText(&font_, &surface_, 0, 0, "A", 0x7FFF);
  EXPECT_EQ(LitColumns(surface_, 13), (std::vector<int>{12, 13}));
  Clear(&surface_);
  SetClip(&surface_, nullptr);
  DrawText(&font_, &surface_, -200, -3, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 0x7FFF);
  DrawText(&font_, &surface_, 104, 24, "AAAA", 0x7FFF);
  EXPECT_EQ(Pixel16(surface_, 119, 39), 0x7FFF);
}

TEST_F(Font, LoadsTheHeaderAndKeepsAFontLoadedFromTheSameName) {
  ASSERT_TRUE(jwtest::WriteFont(Base("first"), 16, 3, 128, {{'A', Dot(0, 0)}}));
  ASSERT_TRUE(jwtest::WriteFont(Base("second"), 12, 0, 128, {{'A', Dot(0, 0)}}));
  ASSERT_EQ(LoadFont(&font_, Base("first").c_str()), 1);
  EXPECT_TRUE(font_.loaded);
  EXPECT_EQ(font_.cell, 16);
  EXPECT_EQ(font_.encoding, 3);
  EXPECT_EQ(font_.cache.frame_count(), 128);

  // The same name in other letters is not read again, even when the file changed.
  ASSERT_TRUE(jwtest::WriteFont(Base("first"), 20, 0, 128, {{'A', Dot(0, 0)}}));
  std::string upper = Base("first");
  upper.replace(upper.size() - 5, 5, "FIRST");
  EXPECT_EQ(LoadFont(&font_, upper.c_str()), 1);
  EXPECT_EQ(font_.cell, 16);
  // A different name is.
  EXPECT_EQ(LoadFont(&font_, Base("second").c_str()), 1);
  EXPECT_EQ(font_.cell, 12);
  EXPECT_EQ(LoadFont(&font_, Base("first").c_str()), 1);
  EXPECT_EQ(font_.cell, 20);

  FreeFont(&font_);
  EXPECT_FALSE(font_.loaded);
  DrawText(&font_, &surface_, 0, 0, "A", 0x7FFF);
  EXPECT_EQ(LitPixels(surface_), 0);
}

TEST_F(Font, RefusesMissingAndUnsoundFiles) {
  struct Case {
    const char* why;
    std::string fts;  // empty: no .fts file
  };
  const Case cases[] = {{"no .fts", ""},
                        {"short header", std::string("\x10\0\0\0\0\0", 6)},
                        {"cell 0", jwtest::FtsHeader(0, 0)},
                        {"negative cell", jwtest::FtsHeader(-16, 0)},
                        {"huge cell", jwtest::FtsHeader(1 << 20, 0)}};
  for (const Case& c : cases) {
    const std::string base = Base(std::string("bad") + std::to_string(&c - cases));
    ASSERT_TRUE(jwtest::WriteFontFiles(base, 128, {{'A', Dot(0, 0)}}, c.fts));
    if (c.fts.empty()) std::remove((base + ".fts").c_str());
    a_font font;
    EXPECT_EQ(LoadFont(&font, base.c_str()), 0) << c.why;
    EXPECT_FALSE(font.loaded) << c.why;
  }
  // A frame file without frames, beside a sound header.
  jwtest::WriteFile(dir_ / "empty.fts", jwtest::FtsHeader(16, 0));
  jwtest::WriteFile(dir_ / "empty.idx1", std::string(4, '\0'));
  jwtest::WriteFile(dir_ / "empty.pic1", "");
  EXPECT_EQ(LoadFont(&font_, Base("empty").c_str()), 0);
  EXPECT_EQ(LoadFont(&font_, Base("nothing").c_str()), 0);
}

// A text drawn with a font made here, against the picture it made when it was checked by eye.
// With JW_UPDATE_GOLDEN set, the picture is written anew instead.
TEST_F(Font, DrawsTheGoldenPicture) {
  std::map<int, jwtest::Glyph> glyphs;
  // 'J' and 'W' in a cell of 12, and a two-byte character (0xA4A4) of soft coverage.
  glyphs['J'] = jwtest::Art(1, 2, {"  # ", "  # ", "  # ", "  # ", "  # ", "+ # ", "+.# ", " #+ "});
  glyphs['W'] = jwtest::Art(
      0, 2, {"#    #", "#    #", "# .. #", "# ++ #", "*.**.*", "+*..*+", ".#  #.", " #  # "});
  jwtest::Glyph wide{1, 1, 10, 10, {}};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      wide.coverage.push_back(static_cast<uint8_t>(y == 4 || x == 5         ? 255
                                                   : (x == y || x + y == 9) ? 100
                                                                            : 0));
  glyphs[0xA4A4] = wide;
  ASSERT_TRUE(jwtest::WriteFont(Base("golden"), 12, 0, 0xA500, glyphs));
  ASSERT_EQ(LoadFont(&font_, Base("golden").c_str()), 1);

  a_surface picture;
  ASSERT_TRUE(Create(&picture, 48, 16, 16, nullptr));
  for (int x = 0; x < picture.width; ++x)
    FillRect(&picture, x, 0, 1, picture.height,
             static_cast<uint32_t>((x * 31 / 47) << 5 | (31 - x * 31 / 47)));
  DrawText(&font_, &picture, 3, 3,
           "JW\xA4\xA4"
           "\r\nWJ",
           0x0000);
  DrawText(&font_, &picture, 2, 2,
           "JW\xA4\xA4"
           "\r\nWJ",
           0x7FE0);

  const std::string golden = std::string(JW_SOURCE_DIR) + "/tests/a_lib/golden/font_text.png";
  if (std::getenv("JW_UPDATE_GOLDEN")) {
    ASSERT_TRUE(plat::WritePng555(golden, reinterpret_cast<const uint16_t*>(picture.pixels),
                                  picture.pitch, picture.width, picture.height));
    Free(&picture);
    GTEST_SKIP() << "wrote " << golden;
  }
  jwtest::Picture expected;
  ASSERT_TRUE(jwtest::ReadPng(golden, expected)) << golden;
  ASSERT_EQ(expected.width, picture.width);
  ASSERT_EQ(expected.height, picture.height);
  int differ = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (expected.Pixel555(x, y) != Pixel16(picture, x, y)) ++differ;
  EXPECT_EQ(differ, 0);
  Free(&picture);
}

TEST(FontChar, WalksTheEncodings) {
  int code = -1;
  EXPECT_EQ(FontChar(0, "\xA4\x40", &code), 2);
  EXPECT_EQ(code, 0xA440);
  EXPECT_EQ(FontChar(0, "\xA4", &code), 0);
  EXPECT_EQ(FontChar(0, "", &code), 0);
  EXPECT_EQ(FontChar(2, "\xA4\x40", &code), 1);
  EXPECT_EQ(code, 0xA4);
  EXPECT_EQ(FontChar(2, "\xE0\x40", &code), 2);
  EXPECT_EQ(code, 0xE040);
  EXPECT_EQ(FontChar(7, "\xE0\x40", &code), 1);
  EXPECT_EQ(code, 0xE0);
}

}  // namespace
