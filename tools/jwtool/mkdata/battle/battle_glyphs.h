// Small glyphs drawn from strokes for the battle pictures: digits, signs and the three words of
// the turn numerals, each in a box of the given size.
#pragma once

#include <string>
#include <vector>

#include "a_lib/a_picwrite.h"
#include "jwtool/mkdata/mkdata_draw.h"

namespace jwtool {

enum class Glyph { kPlus = 10, kMinus, kQuestion, kTens, kHundreds, kTurn, kCross };

// Glyph g (0..9 a digit, or a Glyph) in the box (x, y, w, h) with strokes `width` wide.
void DrawGlyph(RgbaPicture* p, int g, float x, float y, float w, float h, float width, Colour c);

// The picture as a frame of 5-5-5 colour with an alpha byte, drawn with its origin at (ox, oy).
bool RgbaFrame(const RgbaPicture& p, int ox, int oy, a_framecode* out, std::string* error);
// A frame that draws nothing, for the numbers of a set that no screen draws.
a_framecode EmptyFrame();

}  // namespace jwtool
