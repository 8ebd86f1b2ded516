// Bitmap fonts: a frame file with one 8-bit coverage glyph per character code, and a .fts
// header beside it, read through the frame cache so that only the glyphs in use are decoded.
//
// BASE.fts (little-endian): int32 cell size in pixels (glyphs are drawn in cells of this width
// and height), int32 encoding type:
//   0, 1, 3     a byte of 0x80 or more starts a two-byte character;
//   2           bytes 0x80-0x9F and 0xE0-0xFF start a two-byte character, 0xA0-0xDF are single;
//   4 or more   single-byte characters only (and so is any other value).
// The frame of a character is its code: the byte's value, or lead x 256 + trail.
#pragma once

#include <cstdint>

#include "a_lib/a_graph.h"
#include "a_lib/a_pic.h"

constexpr int kFontSlots = 5120;   // cache slots of a font
constexpr int kFontMaxCell = 256;  // larger cells in a .fts file are refused
constexpr int kFontHeaderBytes = 8;

struct a_font {
  int cell = 0;
  int encoding = 0;
  a_pic cache;
  bool loaded = false;
  char name[256] = {};  // upper-cased base name it was loaded from
};

// Loads font `name` (a frame-file base name, such as plusfont\fix16). Returns 1 at once when
// the font is loaded from the same name (compared upper-cased); 0 when the frame file has no
// frames, or BASE.fts cannot be opened or does not hold a sound header.
int LoadFont(a_font* font, const char* name);
// Clears the loaded flag and closes the cache.
void FreeFont(a_font* font);

// Draws a text on a 16- or 32-bit surface (nothing on other depths). The colour is a pixel
// value of the surface's depth; -1 draws nothing on a 16-bit surface. A single-byte character
// advances x by (cell + 1) / 2, a two-byte one by cell; CR and LF draw nothing and do not
// move x; a code beyond the font's frames draws nothing but advances. Text never wraps.
void DrawText(a_font* font, a_surface* surface, int x, int y, const char* text, int32_t colour);

// The character at the start of `text` under an encoding type: returns its length in bytes
// (0 at the end of the text, and for a lead byte that the terminator follows), and its code.
int FontChar(int encoding, const char* text, int* code);
// Whether a byte starts a two-byte character under an encoding type.
bool FontLeadByte(int encoding, uint8_t byte);
// The advance of a character of `bytes` bytes in a cell of `cell` pixels.
inline int FontAdvance(int cell, int bytes) {
  return (cell * bytes + 1) / 2;
}
