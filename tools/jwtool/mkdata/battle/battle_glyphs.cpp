#include "jwtool/mkdata/battle/battle_glyphs.h"

namespace jwtool {

void DrawGlyph(RgbaPicture* p, int g, float x, float y, float w, float h, float width, Colour c) {
  const float l = x + width / 2, r = x + w - width / 2, t = y + width / 2, b = y + h - width / 2;
  const float m = (t + b) / 2, cx = (l + r) / 2;
  auto line = [&](float x0, float y0, float x1, float y1) {
    p->Paint(Stroke({x0, y0}, {x1, y1}, width), c);
  };
  if (g >= 0 && g <= 9) {
    // Seven segments: top, upper right, lower right, bottom, lower left, upper left, middle.
    static constexpr unsigned kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                               0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const unsigned s = kSegments[g];
    if (s & 1) line(l, t, r, t);
    if (s & 2) line(r, t, r, m);
    if (s & 4) line(r, m, r, b);
    if (s & 8) line(l, b, r, b);
    if (s & 16) line(l, m, l, b);
    if (s & 32) line(l, t, l, m);
    if (s & 64) line(l, m, r, m);
    return;
  }
  switch (static_cast<Glyph>(g)) {
    case Glyph::kPlus:
      line(l, m, r, m);
      line(cx, m - (r - l) / 2, cx, m + (r - l) / 2);
      break;
    case Glyph::kMinus:
      line(l, m, r, m);
      break;
    case Glyph::kQuestion:
      line(l, t, r, t);
      line(r, t, r, m);
      line(r, m, cx, m);
      line(cx, m, cx, b - width * 1.5f);
      p->Paint(Circle({cx, b}, width * 0.6f), c);
      break;
    case Glyph::kTens:  // a cross
      line(l, m, r, m);
      line(cx, t, cx, b);
      break;
    case Glyph::kHundreds:  // a bar over a box split in two
      line(l, t, r, t);
      line(cx, t, cx - (r - l) / 6, t + (b - t) / 5);
      line(l + 1, t + (b - t) / 4, l + 1, b);
      line(r - 1, t + (b - t) / 4, r - 1, b);
      line(l + 1, t + (b - t) / 4, r - 1, t + (b - t) / 4);
      line(l + 1, (t + (b - t) / 4 + b) / 2, r - 1, (t + (b - t) / 4 + b) / 2);
      line(l + 1, b, r - 1, b);
      break;
    case Glyph::kTurn: {  // a box in a box
      line(l, t, r, t), line(r, t, r, b), line(r, b, l, b), line(l, b, l, t);
      const float i = (r - l) / 3.2f;
      line(l + i, t + i, r - i, t + i), line(r - i, t + i, r - i, b - i);
      line(r - i, b - i, l + i, b - i), line(l + i, b - i, l + i, t + i);
      break;
    }
    case Glyph::kCross:
      line(l, t, r, b);
      line(r, t, l, b);
      break;
  }
}

bool RgbaFrame(const RgbaPicture& p, int ox, int oy, a_framecode* out, std::string* error) {
  if (!EncodeFrameRgba(out, p.rgba().data(), p.width(), p.height(), 24, 1, error)) return false;
  out->x_offset = -ox;
  out->y_offset = -oy;
  return true;
}

a_framecode EmptyFrame() {
  a_framecode f;
  const uint8_t clear[4] = {0, 0, 0, 0};
  std::string why;
  EncodeFrameRgba(&f, clear, 1, 1, 24, 1, &why);
  return f;
}

}  // namespace jwtool
