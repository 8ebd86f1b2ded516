// Copies between surfaces: keyed copy with depth conversion, per-pixel alpha, 50% blend and
// constant-alpha fade, each clipped the same way and then run row by row.
#include <algorithm>
#include <cstring>

#include "a_lib/a_graph.h"
#include "a_lib/a_graph_impl.h"

using namespace a_graph;

namespace {

// Clips the copy of (sx, sy, w, h) of src to (x, y) of dst and calls row(d, s, n) for each
// of its rows. A negative source position is cut off and moves the destination with it;
// then the destination is cut to its clip rectangle and the source to its size.
template <typename Row>
void ForEachRow(a_surface* dst, int x, int y, const a_surface* src, int sx, int sy, int w, int h,
                Row row) {
  long long dx = x, dy = y, ssx = sx, ssy = sy, ww = w, hh = h;
  if (ssx < 0) {
    dx -= ssx;
    ww += ssx;
    ssx = 0;
  }
  if (ssy < 0) {
    dy -= ssy;
    hh += ssy;
    ssy = 0;
  }
  const a_rect c = ClipOf(dst);
  if (dx < c.left) {
    ww -= c.left - dx;
    ssx += c.left - dx;
    dx = c.left;
  }
  if (dy < c.top) {
    hh -= c.top - dy;
    ssy += c.top - dy;
    dy = c.top;
  }
  ww = std::min({ww, c.right - dx, src->width - ssx});
  hh = std::min({hh, c.bottom - dy, src->height - ssy});
  if (ww <= 0 || hh <= 0) return;
  const int db = dst->bits / 8, sb = src->bits / 8;
  for (long long r = 0; r < hh; ++r)
    row(dst->rows[dy + r] + dx * db, src->rows[ssy + r] + ssx * sb, static_cast<int>(ww));
}

}  // namespace

void Blit(a_surface* dst, int x, int y, const a_surface* src, int sx, int sy, int w, int h) {
  if (!Usable(dst) || !Usable(src)) return;
  const bool keyed = Keyed(src);
  const uint32_t key = static_cast<uint32_t>(src->colorkey);
  if (src->bits == dst->bits) {
    const int bytes = src->bits / 8;
    if (!keyed) {
      // memmove: a surface may be copied onto itself.
      ForEachRow(dst, x, y, src, sx, sy, w, h, [&](uint8_t* d, const uint8_t* s, int n) {
        std::memmove(d, s, static_cast<size_t>(n) * bytes);
      });
      return;
    }
    ForEachRow(dst, x, y, src, sx, sy, w, h, [&](uint8_t* d, const uint8_t* s, int n) {
      switch (bytes) {
        case 1:
          CopyKeyRow8(d, s, n, static_cast<uint8_t>(key));
          break;
        case 2:
          CopyKeyRow16(d, s, n, static_cast<uint16_t>(key));
          break;
        case 3:
          CopyKeyRow24(d, s, n, key & 0xFFFFFF);
          break;
        default:
          CopyKeyRow32(d, s, n, key);
          break;
      }
    });
    return;
  }
  if (dst->bits == 16 && (src->bits == 24 || src->bits == 32)) {
    const int sb = src->bits / 8;
    ForEachRow(dst, x, y, src, sx, sy, w, h, [&](uint8_t* d, const uint8_t* s, int n) {
      ConvertRow(d, s, n, sb, keyed, src->colorkey);
    });
  }
}

void BlitAlpha(a_surface* dst, int x, int y, const a_surface* src, int sx, int sy, int w, int h) {
  if (!Usable(dst) || !Usable(src)) return;
  if (dst->bits == 16 && src->bits == 24)
    ForEachRow(dst, x, y, src, sx, sy, w, h, AlphaRow24);
  else if (dst->bits == 16 && src->bits == 32)
    ForEachRow(dst, x, y, src, sx, sy, w, h, AlphaRow32to16);
  else if (dst->bits == 32 && src->bits == 32)
    ForEachRow(dst, x, y, src, sx, sy, w, h, AlphaRow32to32);
}

void BlitColourAlpha(a_surface* dst, int x, int y, const a_surface* alpha, int sx, int sy, int w,
                     int h, uint16_t colour) {
  if (!Usable(dst) || !Usable(alpha) || dst->bits != 16 || alpha->bits != 8) return;
  ForEachRow(dst, x, y, alpha, sx, sy, w, h,
             [&](uint8_t* d, const uint8_t* s, int n) { ColourAlphaRow16(d, s, n, colour); });
}

void BlitHalf(a_surface* dst, int x, int y, const a_surface* src, int sx, int sy, int w, int h) {
  if (!Usable(dst) || !Usable(src) || dst->bits != 16 || src->bits != 16) return;
  const bool keyed = Keyed(src);
  const uint16_t key = static_cast<uint16_t>(src->colorkey);
  ForEachRow(dst, x, y, src, sx, sy, w, h,
             [&](uint8_t* d, const uint8_t* s, int n) { HalfRow(d, s, n, keyed, key); });
}

void BlitFade(a_surface* dst, int x, int y, const a_surface* src, int sx, int sy, int w, int h,
              int level) {
  if (!Usable(dst) || !Usable(src) || dst->bits != 16 || src->bits != 16) return;
  // The weight is level + 1; level 255 already copies the source, and a weight above 256
  // would give the destination a negative share, so levels beyond 0..255 count as the ends.
  const int weight = std::clamp(level, 0, 255) + 1;
  const bool keyed = Keyed(src);
  const uint16_t key = static_cast<uint16_t>(src->colorkey);
  ForEachRow(dst, x, y, src, sx, sy, w, h,
             [&](uint8_t* d, const uint8_t* s, int n) { FadeRow(d, s, n, weight, keyed, key); });
}
