#include "a_lib/a_font.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "a_lib/a_bytes.h"
#include "a_lib/a_file.h"
#include "a_lib/a_util.h"

namespace {

// ".f2." guards the work surfaces for a whole text, ".f1." the drawing of its glyphs.
a_lock text_lock(".f2.");
a_lock glyph_lock(".f1.");

// The two work surfaces of DrawText: the glyph's coverage (a cell and eight bytes wide), and
// for a 32-bit target the colour layer blended onto it (blue, green, red, alpha); a 16-bit
// target takes the coverage itself.
a_surface work_mask;
a_surface work_layer;

// Draws glyph `code` with its cell's top-left corner at (x, y). The mask is all zeros
// before and after.
void DrawGlyph(a_font* font, a_surface* target, int x, int y, int code, uint32_t colour) {
  const int cell = font->cell;
  a_frame* f = font->cache.Get(code);
  if (!f || !f->data) return;
  // Only the glyph's rectangle inside the cell is ever blended, so drawing, filling and
  // blending that rectangle does the work of the whole cell.
  a_rect r{std::max(f->x_offset, 0), std::max(f->y_offset, 0),
           std::min(f->x_offset + f->width, cell), std::min(f->y_offset + f->height, cell)};
  if (r.left >= r.right || r.top >= r.bottom) return;
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetClip(&work_mask, &r);
  DrawFrame(f, &work_mask, 0, 0);
  if (target->bits == 16) {
    // The mask reaches a vector of eight past the cell, so the rectangle widened to whole
    // vectors reads zeros beyond the glyph, which leave the target as it is.
    BlitColourAlpha(target, x + r.left, y + r.top, &work_mask, r.left, r.top, (w + 7) & ~7, h,
                    static_cast<uint16_t>(colour & 0xFFFF));
  } else {
    // A 32-bit target takes a layer of blue, green, red and the coverage.
    const uint8_t c0 = colour & 0xFF, c1 = (colour >> 8) & 0xFF, c2 = (colour >> 16) & 0xFF;
    for (int row = r.top; row < r.bottom; ++row) {
      const uint8_t* m = work_mask.rows[row] + r.left;
      uint8_t* p = work_layer.rows[row] + r.left * 4;
      for (int col = 0; col < w; ++col) {
        *p++ = c0;
        *p++ = c1;
        *p++ = c2;
        *p++ = m[col];
      }
    }
    BlitAlpha(target, x + r.left, y + r.top, &work_layer, r.left, r.top, w, h);
  }
  // Back to zeros: whole words over the rectangle widened as for the blend.
  const int words = (w + 7) / 8;
  for (int row = r.top; row < r.bottom; ++row)
    for (int k = 0; k < words; ++k) std::memset(work_mask.rows[row] + r.left + 8 * k, 0, 8);
}

}  // namespace

bool FontLeadByte(int encoding, uint8_t byte) {
  switch (encoding) {
    case 0:
    case 1:
    case 3:
      return byte >= 0x80;
    case 2:
      return (byte >= 0x80 && byte <= 0x9F) || byte >= 0xE0;
    default:
      return false;
  }
}

int FontChar(int encoding, const char* text, int* code) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  if (!p || !p[0]) return 0;
  if (!FontLeadByte(encoding, p[0])) {
    *code = p[0];
    return 1;
  }
  if (!p[1]) return 0;
  *code = p[0] * 256 + p[1];
  return 2;
}

int LoadFont(a_font* font, const char* name) {
  if (!font || !name || std::strlen(name) >= sizeof font->name) return 0;
  char upper[sizeof font->name];
  std::strcpy(upper, name);
  UpperAscii(upper);
  if (font->loaded && !std::strcmp(font->name, upper)) return 1;
  if (FrameCount(name) <= 0) return 0;
  a_file fts;
  if (!fts.OpenRO((std::string(name) + ".fts").c_str())) return 0;
  FreeFont(font);
  uint8_t header[kFontHeaderBytes];
  int got = fts.Read(header, sizeof header);
  fts.Close();
  if (got != kFontHeaderBytes) {
    a_log("font %s: the .fts header is short", name);
    return 0;
  }
  int cell = GetLE32s(header);
  if (cell <= 0 || cell > kFontMaxCell) {
    a_log("font %s: cell size %d is out of range", name, cell);
    return 0;
  }
  if (!font->cache.Open(name, kFontSlots, 0)) return 0;
  font->cell = cell;
  font->encoding = GetLE32s(header + 4);
  font->loaded = true;
  std::strcpy(font->name, upper);
  return 1;
}

void FreeFont(a_font* font) {
  if (!font) return;
  font->loaded = false;
  font->cache.Close();
}

void DrawText(a_font* font, a_surface* surface, int x, int y, const char* text, int32_t colour) {
  if (!font || !font->loaded || !surface || !surface->pixels || !text) return;
  if (surface->bits != 16 && surface->bits != 32) return;
  if (surface->bits == 16 && colour == -1) return;
  const int cell = font->cell;
  text_lock.Lock();
  if (Create(&work_mask, cell + 8, cell, 8, nullptr) &&
      (surface->bits == 16 || Create(&work_layer, cell, cell, 32, nullptr))) {
    for (int row = 0; row < cell; ++row) std::memset(work_mask.rows[row], 0, cell + 8);
    glyph_lock.Lock();
    const int frames = font->cache.frame_count();
    const char* p = text;
    int code = 0;
    // Nothing is drawn at or right of the clip's right edge, and x only grows.
    while (x < surface->clip.right) {
      int bytes = FontChar(font->encoding, p, &code);
      if (bytes == 0) break;
      p += bytes;
      if (code == '\r' || code == '\n') continue;
      if (code < frames) DrawGlyph(font, surface, x, y, code, static_cast<uint32_t>(colour));
      x += FontAdvance(cell, bytes);
    }
    glyph_lock.Unlock();
  }
  Free(&work_layer);
  Free(&work_mask);
  text_lock.Unlock();
}
