// Text drawing against the plain form it was first written in (each glyph's coverage put into
// a colour layer of the target's depth and blended with BlitAlpha): over the fonts of the
// built data set and over seeded fonts whose glyphs reach out of their cells, on 16- and
// 32-bit surfaces with clip rectangles, both leave the same pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "a_lib/a_font.h"
#include "support/font_fixture.h"
#include "support/test_support.h"

namespace {

// Coverage passes through two scratch surfaces one cell in size, an 8-bit mask and the colour
// layer, so anything of a glyph outside its cell is lost before the blend. The steps through the
// text come from the library's FontChar and FontAdvance, so only the pixel work is independent
// here.
void ReferenceText(a_font* font, a_surface* surface, int x, int y, const char* text,
                   int32_t colour) {
  if (!font || !font->loaded || !surface || !surface->pixels || !text) return;
  if (surface->bits != 16 && surface->bits != 32) return;
  // On 16 bits, -1 stands for no colour. On 32 bits it goes on and draws with all three colour
  // bytes at 255.
  if (surface->bits == 16 && colour == -1) return;
  const int cell = font->cell;
  a_surface mask{}, layer{};
  // The layer holds the colour bytes followed by one coverage byte: 2 + 1 for a 16-bit target, 3 +
  // 1 for a 32-bit one. Both surfaces start zeroed, so the Free calls at the end also run when a
  // Create has failed.
  if (Create(&mask, cell, cell, 8, nullptr) &&
      Create(&layer, cell, cell, surface->bits == 16 ? 24 : 32, nullptr)) {
    const int frames = font->cache.frame_count();
    const char* p = text;
    int code = 0;
    // Only the right edge ends the walk early. Characters left of the clip must still be stepped
    // over, because later ones may reach into it.
    while (x < surface->clip.right) {
      const int bytes = FontChar(font->encoding, p, &code);
      if (bytes == 0) break;
      p += bytes;
      // `p` has already moved on, so the loop still progresses, while `x` stays where it was.
      if (code == '\r' || code == '\n') continue;
      // The code is checked against the frame count before the cache is asked for it.
      a_frame* f = code < frames ? font->cache.Get(code) : nullptr;
      if (f && f->data) {
        // The part of the glyph inside the cell, with right and bottom exclusive. In a cell of 16,
        // an offset of 12 and a width of 10 give columns 12 to 15; an offset of -2 and a width of
        // 5 give 0 to 2.
        a_rect r{std::max(f->x_offset, 0), std::max(f->y_offset, 0),
                 std::min(f->x_offset + f->width, cell), std::min(f->y_offset + f->height, cell)};
        if (r.left < r.right && r.top < r.bottom) {
          const int w = r.right - r.left;
          // The mask is reused for each character, so this part is zeroed first, or coverage of an
          // earlier glyph could remain in it.
          for (int row = r.top; row < r.bottom; ++row) std::memset(mask.rows[row] + r.left, 0, w);
          DrawFrame(f, &mask, 0, 0);
          const uint32_t c = static_cast<uint32_t>(colour);
          const bool wide = layer.bits == 32;
          for (int row = r.top; row < r.bottom; ++row) {
            const uint8_t* m = mask.rows[row] + r.left;
            uint8_t* out = layer.rows[row] + r.left * (wide ? 4 : 3);
            for (int col = 0; col < w; ++col) {
              *out++ = c & 0xFF;
              *out++ = (c >> 8) & 0xFF;
              if (wide) *out++ = (c >> 16) & 0xFF;
              *out++ = m[col];
            }
          }
          BlitAlpha(surface, x + r.left, y + r.top, &layer, r.left, r.top, w, r.bottom - r.top);
        }
      }
      // The advance depends on the cell and the byte count alone, so a character without a glyph
      // still takes its space.
      x += FontAdvance(cell, bytes);
    }
  }
  Free(&layer);
  Free(&mask);
}

// The texts of a font: characters of its codes that have glyphs, with now and then a line end,
// a single byte or a code past its frames.
std::string RandomText(std::mt19937& random, const std::vector<int>& codes, int length) {
  std::string text;
  // Without codes the text stays empty, whatever length was asked for.
  for (int i = 0; i < length && !codes.empty(); ++i) {
    const int pick = static_cast<int>(random() % 40);
    if (pick == 0) {
      text += '\n';
    } else if (pick == 1) {
      text += static_cast<char>('A' + random() % 26);
    } else {
      const int code = codes[random() % codes.size()];
      // The high byte goes first, so 0xA440 becomes the bytes A4 40.
      if (code >= 256) text += static_cast<char>(code >> 8);
      text += static_cast<char>(code & 0xFF);
    }
  }
  return text;
}

// Draws seeded texts with both and compares the surfaces: random backgrounds (the top bit of
// 16-bit pixels too), colours, places reaching past every edge, and clip rectangles.
void ExpectSameDrawing(a_font* font, const std::vector<int>& codes, unsigned seed, int rounds) {
  // The whole run follows from the seed, so a reported seed and round can be repeated. One more or
  // one fewer call of `random` changes everything drawn after it.
  std::mt19937 random(seed);
  for (int round = 0; round < rounds; ++round) {
    // Rounds 2, 5, 8 and so on use 32 bits, the others 16.
    const int bits = round % 3 == 2 ? 32 : 16;
    const int width = 40 + static_cast<int>(random() % 200),
              height = 8 + static_cast<int>(random() % 60);
    a_surface ours{}, theirs{};
    ASSERT_TRUE(Create(&ours, width, height, bits, nullptr));
    ASSERT_TRUE(Create(&theirs, width, height, bits, nullptr));
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < width * bits / 8; ++i) ours.rows[y][i] = static_cast<uint8_t>(random());
    // Both surfaces must start equal, since blending depends on what is below. Only the bytes of
    // real pixels are filled and later compared, not the padding at the end of a row.
    for (int y = 0; y < height; ++y) std::memcpy(theirs.rows[y], ours.rows[y], width * bits / 8);
    // The width is at least 40, so the right edge stays right of the left one. The height can be
    // as small as 8, where a top of 9 lies below the bottom, so empty clips can occur too.
    if (random() % 2) {
      const a_rect clip{static_cast<int>(random() % 20), static_cast<int>(random() % 10),
                        width - static_cast<int>(random() % 20),
                        height - static_cast<int>(random() % 10)};
      SetClip(&ours, &clip);
      SetClip(&theirs, &clip);
    }
    const int32_t colour = random() % 16 == 0 ? -1 : static_cast<int32_t>(random());
    for (int line = 0; line < 4; ++line) {
      // Places run from -30 to 9 past the width or height, so texts start outside on every side.
      const int x = static_cast<int>(random() % (width + 40)) - 30;
      const int y = static_cast<int>(random() % (height + 40)) - 30;
      const std::string text = RandomText(random, codes, 1 + static_cast<int>(random() % 24));
      // Both get the same C string, so a zero byte from a code ends the text at the same place for
      // both.
      DrawText(font, &ours, x, y, text.c_str(), colour);
      ReferenceText(font, &theirs, x, y, text.c_str(), colour);
    }
    bool same = true;
    for (int y = 0; y < height && same; ++y)
      same = std::memcmp(ours.rows[y], theirs.rows[y], width * bits / 8) == 0;
    EXPECT_TRUE(same) << "seed " << seed << " round " << round << " depth " << bits;
    Free(&ours);
    Free(&theirs);
  }
}

// Up to 150 codes of a font's frames that hold a glyph, picked at random.
std::vector<int> GlyphCodes(a_font* font, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<int> codes;
  const int frames = font->cache.frame_count();
  // The limit on tries ends the search in fonts with few glyphs. A code may be picked more than
  // once.
  for (int tries = 0; tries < 20000 && codes.size() < 150; ++tries) {
    // The frame count must not be 0 here; the callers pass only fonts that LoadFont has accepted.
    const int code = static_cast<int>(random() % frames);
    if (a_frame* f = font->cache.Get(code); f && f->data) codes.push_back(code);
  }
  return codes;
}

TEST(FontReference, TheDataSetsFontsDrawAsTheReferenceDraws) {
  if (!std::filesystem::is_directory(std::filesystem::path(JW_BINARY_DIR) / "gamedata"))
    GTEST_SKIP() << "a build without the data set (JW_DATA=OFF)";
  jwtest::TempDir game;
  jwtest::LinkGameData(game.path());
  char here[4096];
  // The package and the fonts are opened by relative names, so the test moves into the linked data
  // and keeps the old directory for the way back.
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(game.str().c_str()), 0);
  a_file package;
  std::vector<ApkgItem> items;
  ASSERT_TRUE(package.OpenRO("plusfont.apkg"));
  ASSERT_TRUE(ApkgReadDirectory(package, &items));
  package.Close();
  int fonts = 0;
  for (const ApkgItem& item : items) {
    // Five characters at least, so that a name is left once ".fts" is cut off.
    if (item.name.size() < 5 || item.name.substr(item.name.size() - 4) != ".fts") continue;
    const std::string base = "plusfont\\" + item.name.substr(0, item.name.size() - 4);
    SCOPED_TRACE(base);
    a_font font;
    ASSERT_TRUE(LoadFont(&font, base.c_str()));
    ExpectSameDrawing(&font, GlyphCodes(&font, 25 + fonts), 25 + fonts, 16);
    FreeFont(&font);
    ++fonts;
  }
  // Without this, a package in which no name matched would pass with nothing compared.
  EXPECT_GT(fonts, 0);
  // The working directory belongs to the whole process, so later tests would start in the wrong
  // place without this.
  ASSERT_EQ(chdir(here), 0);
}

TEST(FontReference, SeededFontsDrawAsTheReferenceDraws) {
  // Glyphs of random coverage, sizes and offsets, many of them reaching out of their cells.
  jwtest::TempDir dir;
  std::mt19937 random(7);
  for (int font_number = 0; font_number < 12; ++font_number) {
    const int cell = 1 + static_cast<int>(random() % 40);
    std::map<int, jwtest::Glyph> glyphs;
    std::vector<int> codes;
    for (int k = 0; k < 30; ++k) {
      // Thirty picks out of 64 codes will usually repeat some. The later glyph then replaces the
      // earlier one, and the code stands twice in `codes`, which only makes it more frequent in
      // the texts.
      const int code = 0xA440 + static_cast<int>(random() % 64);
      jwtest::Glyph g;
      // With a cell of 10, offsets run from -4 to 13 and sizes from 1 to 16, so glyphs cross each
      // edge of the cell and some lie wholly outside it.
      g.x = static_cast<int>(random() % (cell + 8)) - 4;
      g.y = static_cast<int>(random() % (cell + 8)) - 4;
      g.width = 1 + static_cast<int>(random() % (cell + 6));
      g.height = 1 + static_cast<int>(random() % (cell + 6));
      for (int i = 0; i < g.width * g.height; ++i) {
        const int kind = static_cast<int>(random() % 4);
        // About a quarter of the pixels are forced to 0 and a quarter to 255, so the two ends of
        // the coverage range come up far more often than chance would give.
        g.coverage.push_back(kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(random()));
      }
      glyphs[code] = g;
      codes.push_back(code);
    }
    const std::string base = (dir / ("seeded" + std::to_string(font_number))).string();
    // The frame count is one more than the highest possible code, 0xA47F. Encoding 0 reads 0xA4 as
    // a lead byte, so these codes are walked as two-byte characters.
    ASSERT_TRUE(jwtest::WriteFont(base, cell, 0, 0xA440 + 64, glyphs));
    a_font font;
    ASSERT_TRUE(LoadFont(&font, base.c_str()));
    ExpectSameDrawing(&font, codes, 100 + font_number, 20);
    FreeFont(&font);
  }
}

}  // namespace
