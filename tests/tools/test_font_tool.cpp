// jwtool font build and render over the free fonts the project depends on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "a_lib/a_font.h"
#include "support/test_support.h"

namespace {

using jwtest::Quote;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// A collection holds several faces in one file; the tests add ":2" to the path to choose one. Both
// fonts come from system packages, and the tests that need their glyphs are skipped where they are
// not installed.
constexpr const char* kMing = "/usr/share/fonts/truetype/arphic/uming.ttc";
constexpr const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

jwtest::RunResult Tool(const std::string& args) {
  return jwtest::Run(Quote(JW_TOOL) + " " + args);
}

// Whether a glyph frame is 8-bit coverage lying inside its cell.
void ExpectGlyphInCell(a_font& font, int code) {
  // A failed ASSERT returns from this helper only; the calling test carries on after it.
  a_frame* f = font.cache.Get(code);
  ASSERT_NE(f, nullptr) << std::hex << code;
  ASSERT_NE(f->data, nullptr) << std::hex << code;
  EXPECT_EQ(f->bits, 8);
  EXPECT_EQ(f->kind, 0);
  EXPECT_GE(f->x_offset, 0);
  EXPECT_GE(f->y_offset, 0);
  // Offset plus size may equal the cell but not pass it, so a glyph may touch the right or lower
  // edge.
  EXPECT_LE(f->x_offset + f->width, font.cell);
  EXPECT_LE(f->y_offset + f->height, font.cell);
}

TEST(FontTool, BuildsAChineseFaceOfACollectionAndRendersWithIt) {
  if (!fs::exists(kMing)) GTEST_SKIP() << kMing << " is not installed";
  jwtest::TempDir dir;
  // The base name has no extension, as the tool and LoadFont add their own. The folder plusfont
  // does not exist yet; the build has to create it.
  const std::string base = (dir / "plusfont" / "ming16").string();
  jwtest::RunResult build =
      Tool("font build " + Quote(std::string(kMing) + ":2") + " 16 " + Quote(base));
  ASSERT_EQ(build.status, 0) << build.out;
  // The length is given because the text holds zero bytes and would otherwise end after the first
  // one. The cell size 16 comes first, low byte in front.
  EXPECT_THAT(build.out, HasSubstr("cells of 16 pixels"));
  EXPECT_EQ(jwtest::ReadFile(base + ".fts"), std::string("\x10\0\0\0\0\0\0\0", 8));

  a_font font;
  ASSERT_EQ(LoadFont(&font, base.c_str()), 1);
  EXPECT_EQ(font.cell, 16);
  // Frames are looked up by character code, so the table has to reach past the highest code
  // tested. The two-byte codes are BIG5; 0xA4A4 and 0xA4E5 are the two ideographs rendered below.
  EXPECT_GT(font.cache.frame_count(), 0xF9D5);
  for (int code : {0x41, 0x67, 0xA440, 0xA4A4, 0xA4E5, 0xF9D5}) ExpectGlyphInCell(font, code);
  // A code without a character still has a frame, but one without pixel data.
  EXPECT_EQ(font.cache.Get(0xA3FE)->data, nullptr) << "a code with no character";
  FreeFont(&font);

  // "中文 AB": two cells, three half cells, and a margin of 4 all round.
  const std::string png = (dir / "text.png").string();
  jwtest::RunResult render =
      Tool("font render " + Quote(base) + " " + Quote("中文 AB") + " " + Quote(png));
  ASSERT_EQ(render.status, 0) << render.out;
  jwtest::Picture picture;
  ASSERT_TRUE(jwtest::ReadPng(png, picture));
  // Two full cells of 16, three half cells of 8 and 4 pixels of margin on each side make 64.
  EXPECT_EQ(picture.width, 16 + 16 + 8 + 8 + 8 + 8);
  EXPECT_EQ(picture.height, 16 + 8);
  int ink_first = 0, ink_space = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // 0x7FFF is white in 15-bit colour, the background; anything else counts as ink.
      if (picture.Pixel555(x, y) == 0x7FFF) continue;
      // After the left margin the first ideograph covers x 4 to 19. The space starts at 4 + 16 +
      // 16 = 36 and is 8 wide, so 36 to 43 must stay blank.
      if (x >= 4 && x < 20) ++ink_first;
      if (x >= 36 && x < 44) ++ink_space;
    }
  EXPECT_GT(ink_first, 10);
  EXPECT_EQ(ink_space, 0);

  // The text is converted to BIG5 before drawing, and an emoji has no code there.
  jwtest::RunResult bad = Tool("font render " + Quote(base) + " " + Quote("😀") + " " + Quote(png));
  EXPECT_EQ(bad.status, 1);
  EXPECT_THAT(bad.out, HasSubstr("cannot be written in BIG5"));
}

// Ideographs fill nearly the whole em square, so where the baseline lies decides whether their
// top or bottom strokes fall out of the cell.
TEST(FontTool, KeepsTheIdeographsInsideTheirCells) {
  if (!fs::exists(kMing)) GTEST_SKIP() << kMing << " is not installed";
  jwtest::TempDir dir;
  for (int cell : {18}) {
    const std::string base = (dir / ("ming" + std::to_string(cell))).string();
    jwtest::RunResult build = Tool("font build " + Quote(std::string(kMing) + ":2") + " " +
                                   std::to_string(cell) + " " + Quote(base));
    ASSERT_EQ(build.status, 0) << build.out;
    int glyphs = 0, cut = -1;
    // Parsing starts at the first ": " so that digits in the path before it do not disturb it. The
    // %*d fields are read but not stored or counted, so a full match returns 2.
    ASSERT_EQ(std::sscanf(build.out.substr(build.out.find(": ")).c_str(),
                          ": %d glyphs, %*d frames, cells of %*d pixels, drawn at %*d pixels, %d",
                          &glyphs, &cut),
              2)
        << build.out;
    EXPECT_GT(glyphs, 13000);
    // Fewer than one glyph in a hundred may lose strokes at the edge of the cell; with 13500
    // glyphs the limit is 135, so 134 passes.
    EXPECT_LT(cut, glyphs / 100) << "cells of " << cell;
  }
}

TEST(FontTool, BuildsALatinFaceIntoHalfCells) {
  if (!fs::exists(kMono)) GTEST_SKIP() << kMono << " is not installed";
  jwtest::TempDir dir;
  const std::string base = (dir / "arial18").string();
  jwtest::RunResult build =
      Tool("font build " + Quote(kMono) + " 18 " + Quote(base) + " --encoding 4");
  ASSERT_EQ(build.status, 0) << build.out;
  a_font font;
  ASSERT_EQ(LoadFont(&font, base.c_str()), 1);
  // The value given on the command line has to survive the trip through the font file.
  EXPECT_EQ(font.encoding, 4);
  // The printable ASCII characters without the space, since the check of the cell asks for pixel
  // data.
  for (int code = 0x21; code < 0x7F; ++code) {
    ExpectGlyphInCell(font, code);
    a_frame* f = font.cache.Get(code);
    // Half of 18 is 9; one pixel more is allowed for strokes that reach slightly over.
    EXPECT_LE(f->x_offset + f->width, 9 + 1) << static_cast<char>(code);  // its half cell
  }
  FreeFont(&font);
}

TEST(FontTool, ReportsBadArguments) {
  jwtest::TempDir dir;
  const std::string out = Quote((dir / "f").string());
  struct Case {
    std::string args, message;
  };
  // A path without ":N" means face 0, so a font file that is not there is reported as having no
  // face 0. Asking for face 7 takes the same way with a file that holds fewer faces.
  const Case cases[] = {
      {"font build " + Quote(kMono) + " abc " + out, "CELL must be a number"},
      {"font build " + Quote(kMono) + " 0 " + out, "cell size must be"},
      {"font build " + Quote(kMono) + ":7 16 " + out, "no face 7"},
      {"font build " + Quote((dir / "none.ttf").string()) + " 16 " + out, "no face 0"},
      {"font build " + Quote(kMono) + " 16 " + out + " --charset NOSUCH", "NOSUCH"},
      {"font build " + Quote(kMono) + " 16", "usage"},
      {"font render " + out + " A " + Quote((dir / "a.png").string()), "cannot load the font"},
      {"font", "usage"},
  };
  for (const Case& c : cases) {
    jwtest::RunResult r = Tool(c.args);
    // Usage errors of the font command end with status 1 as well, unlike those of apkg and
    // archive, which end with 2.
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_THAT(r.out, HasSubstr(c.message)) << c.args;
  }
}

}  // namespace
