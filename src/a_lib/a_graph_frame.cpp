// Drawing of picture frames straight from their spans: transparent runs are steps between
// spans and cost nothing, and a frame outside the clip rectangle is rejected before any span
// is read.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "a_lib/a_graph.h"
#include "a_lib/a_graph_impl.h"

using namespace a_graph;

namespace {

inline int Int16At(const uint8_t* p) {
  return static_cast<int16_t>(p[0] | p[1] << 8);
}

// Walks the spans of f from (x, y) plus the frame's offsets and calls row(d, s, n) for the
// part of each span inside the clip rectangle of dst. The walk never reads past the frame's
// `size` bytes: a span whose header or pixels do not fit, or with a negative pixel count,
// ends it.
template <typename Row>
void WalkSpans(const a_frame* f, a_surface* dst, int x, int y, Row row) {
  if (!f->data || f->size == 0 || f->spans <= 0) return;
  const a_rect c = ClipOf(dst);
  long long cx = static_cast<long long>(x) + f->x_offset;
  long long cy = static_cast<long long>(y) + f->y_offset;
  if (cx + f->width <= c.left || cx >= c.right || cy + f->height <= c.top || cy >= c.bottom) return;
  const int sb = f->bits / 8, db = dst->bits / 8;
  const uint8_t* p = f->data;
  size_t rest = f->size;
  for (int i = 0; i < f->spans; ++i) {
    if (rest < 6) return;
    const int n = Int16At(p + 4);
    if (n < 0) return;
    const size_t bytes = static_cast<size_t>(n) * sb;
    if (bytes > rest - 6) return;
    cx += Int16At(p);
    cy += Int16At(p + 2);
    p += 6;
    rest -= 6 + bytes;
    if (cy >= c.top && cy < c.bottom) {
      const long long a = std::max<long long>(cx, c.left);
      const long long b = std::min<long long>(cx + n, c.right);
      if (a < b) row(dst->rows[cy] + a * db, p + (a - cx) * sb, static_cast<int>(b - a));
    }
    cx += n;
    p += bytes;
  }
}

// memcpy of a span; the short spans of glyphs and edges are copied in place with two
// overlapping words, without a call.
inline void CopySpan(uint8_t* d, const uint8_t* s, size_t n) {
  if (n > 16) {
    std::memcpy(d, s, n);
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

// Whether a frame carries pixels of the given depth: 16-bit 5-5-5 pixels come with kind 0 or
// 1 alike; other depths name their kind.
inline bool Is(const a_frame* f, int bits, int kind) {
  return f->bits == bits && (bits == 16 ? f->kind == 0 || f->kind == 1 : f->kind == kind);
}

}  // namespace

void DrawFrame(const a_frame* f, a_surface* dst, int x, int y) {
  if (!f || !Usable(dst)) return;
  if (f->kind == 0 && f->bits == dst->bits) {
    const int bytes = f->bits / 8;
    WalkSpans(f, dst, x, y, [&](uint8_t* d, const uint8_t* s, int n) {
      CopySpan(d, s, static_cast<size_t>(n) * bytes);
    });
  } else if (f->kind == 0 && dst->bits == 16 && (f->bits == 24 || f->bits == 32)) {
    const int sb = f->bits / 8;
    WalkSpans(f, dst, x, y,
              [&](uint8_t* d, const uint8_t* s, int n) { ConvertRow(d, s, n, sb, false, 0); });
  } else if (f->kind == 1 && f->bits == 24 && dst->bits == 16) {
    WalkSpans(f, dst, x, y, AlphaRow24);
  } else if (f->kind == 1 && f->bits == 32 && dst->bits == 16) {
    WalkSpans(f, dst, x, y, AlphaRow32to16);
  } else if (f->kind == 1 && f->bits == 32 && dst->bits == 32) {
    WalkSpans(f, dst, x, y, AlphaRow32to32);
  }
}

void DrawFrameHalf(const a_frame* f, a_surface* dst, int x, int y) {
  if (!f || !Usable(dst) || dst->bits != 16) return;
  if (Is(f, 16, 0)) {
    WalkSpans(f, dst, x, y,
              [](uint8_t* d, const uint8_t* s, int n) { HalfRow(d, s, n, false, 0); });
  } else if (Is(f, 24, 1)) {
    WalkSpans(f, dst, x, y, HalfAlphaRow24);
  }
}

void DrawFrameFade(const a_frame* f, a_surface* dst, int x, int y, int level) {
  if (!f || !Usable(dst) || dst->bits != 16) return;
  // The weight is the level itself: 0 keeps the destination, 256 is the frame's colour.
  level = std::clamp(level, 0, 256);
  if (Is(f, 16, 0)) {
    WalkSpans(f, dst, x, y,
              [&](uint8_t* d, const uint8_t* s, int n) { FadeRow(d, s, n, level, false, 0); });
  } else if (Is(f, 24, 1)) {
    WalkSpans(f, dst, x, y,
              [&](uint8_t* d, const uint8_t* s, int n) { FadeAlphaRow24(d, s, n, level); });
  }
}

void DrawFrameTint(const a_frame* f, a_surface* dst, int x, int y, uint16_t colour) {
  if (!f || !Usable(dst) || dst->bits != 16) return;
  if (f->kind == 0 && f->bits == 16) {
    WalkSpans(f, dst, x, y,
              [&](uint8_t* d, const uint8_t* s, int n) { TintRow16(d, s, n, colour); });
  } else if (f->kind == 1 && f->bits == 24) {
    WalkSpans(f, dst, x, y,
              [&](uint8_t* d, const uint8_t* s, int n) { TintAlphaRow24(d, s, n, colour); });
  } else if (f->kind == 1 && f->bits == 32) {
    WalkSpans(f, dst, x, y,
              [&](uint8_t* d, const uint8_t* s, int n) { TintAlphaRow32(d, s, n, colour); });
  }
}
