// Surface life and state, and the primitives: rectangle fills, lines and filled polygons.
#include "a_lib/a_graph.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "a_lib/a_graph_impl.h"

using namespace a_graph;

namespace {

// Writes the low bits / 8 bytes of a colour value.
inline void PutPixel(uint8_t* p, int bytes, uint32_t colour) {
  // Lowest byte first: 0x112233 in 24 bits is stored as 33, 22, 11.
  for (int b = 0; b < bytes; ++b) p[b] = static_cast<uint8_t>(colour >> (8 * b));
}

// Fills columns left..right - 1 of rows top..bottom - 1 (already inside the surface).
void Fill(a_surface* s, int left, int top, int right, int bottom, uint32_t colour) {
  // Empty or inverted rectangles end here, so callers may pass the result of clipping without
  // testing it.
  if (left >= right || top >= bottom) return;
  const int bytes = s->bits / 8;
  const size_t row_bytes = static_cast<size_t>(right - left) * bytes;
  uint8_t* first = s->rows[top] + static_cast<size_t>(left) * bytes;
  if (bytes == 1) {
    std::memset(first, static_cast<uint8_t>(colour), row_bytes);
  } else if (bytes == 2) {
    for (int x = 0; x < right - left; ++x) Store16(first + 2 * x, static_cast<uint16_t>(colour));
  } else {
    for (int x = 0; x < right - left; ++x) PutPixel(first + x * bytes, bytes, colour);
  }
  // Only the top row is built pixel by pixel; the others are copies of it.
  for (int y = top + 1; y < bottom; ++y)
    std::memcpy(s->rows[y] + static_cast<size_t>(left) * bytes, first, row_bytes);
}

// The Bresenham line from (x0, y0) to (x1, y1), both ends included, stepping along the longer
// axis; calls plot(x, y, sx, sy) for each pixel in order until it returns false (sx and sy
// are the directions of travel, so a caller can stop once the line has left its area).
template <typename Plot>
void WalkLine(int x0, int y0, int x1, int y1, Plot plot) {
  // 64-bit differences, since two int coordinates can lie further apart than an int can hold.
  const long long dx = std::llabs(static_cast<long long>(x1) - x0);
  const long long dy = std::llabs(static_cast<long long>(y1) - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long long x = x0, y = y0;
  if (dx >= dy) {
    // The sign of e decides when the shorter axis steps. From (0, 0) to (4, 2) it starts at 0 and
    // the pixels are (0,0), (1,0), (2,1), (3,1), (4,2): y steps after each plot that finds e at 4.
    long long e = 2 * dy - dx;
    for (long long i = 0; i <= dx; ++i, x += sx) {
      if (!plot(x, y, sx, sy)) return;
      if (e > 0) {
        y += sy;
        e -= 2 * dx;
      }
      e += 2 * dy;
    }
  } else {
    long long e = 2 * dx - dy;
    for (long long i = 0; i <= dy; ++i, y += sy) {
      if (!plot(x, y, sx, sy)) return;
      if (e > 0) {
        x += sx;
        e -= 2 * dy;
      }
      e += 2 * dx;
    }
  }
}

}  // namespace

int Create(a_surface* s, int width, int height, int bits, void* pixels) {
  // The old contents are released first, so s must be a default or previously created surface,
  // never uninitialised memory. A refused size or depth therefore leaves it empty.
  Free(s);
  if (width <= 0 || height <= 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) return 0;
  // Keeps the pitch calculation, including its rounding, within an int.
  if (width > (INT_MAX - 3) / (bits / 8)) return 0;
  s->width = width;
  s->height = height;
  s->bits = bits;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and get a pitch of
  // 16.
  s->pitch = (width * (bits / 8) + 3) & ~3;
  s->colorkey = -1;
  s->clip = a_rect{0, 0, width, height};
  size_t bytes = static_cast<size_t>(s->pitch) * height;
  if (pixels) {
    // The caller keeps ownership and must supply pitch x height bytes, top row first, that outlive
    // the surface. They are not cleared, whereas memory allocated here starts as zeros.
    s->pixels = static_cast<uint8_t*>(pixels);
    s->owns = false;
  } else {
    s->pixels = static_cast<uint8_t*>(std::calloc(bytes, 1));
    s->owns = true;
    if (!s->pixels) {
      *s = a_surface{};
      return 0;
    }
  }
  s->rows = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * height));
  if (!s->rows) {
    Free(s);
    return 0;
  }
  for (int y = 0; y < height; ++y) s->rows[y] = s->pixels + static_cast<size_t>(y) * s->pitch;
  return 1;
}

void Free(a_surface* s) {
  // Pixels supplied by the caller are left alone; the row table always belongs to the surface. The
  // reset afterwards drops both pointers, so freeing again does no harm.
  if (s->owns) std::free(s->pixels);
  std::free(s->rows);
  *s = a_surface{};
}

void Clear(a_surface* s) {
  if (s->pixels) std::memset(s->pixels, 0, static_cast<size_t>(s->pitch) * s->height);
}

void SetClip(a_surface* s, const a_rect* r) {
  if (!r) {
    s->clip = a_rect{0, 0, s->width, s->height};
    return;
  }
  // Limited to the surface but not put in order: 700 to 800 on a width of 640 gives left 700 and
  // right 640, an empty clip.
  s->clip = a_rect{std::max(r->left, 0), std::max(r->top, 0), std::min(r->right, s->width),
                   std::min(r->bottom, s->height)};
}

void SetColorKey(a_surface* s, int32_t key) {
  s->colorkey = key;
}

void Line(a_surface* s, int x0, int y0, int x1, int y1, uint32_t colour) {
  if (!Usable(s)) return;
  const a_rect c = ClipOf(s);
  // Rejects lines whose bounding box misses the clip. The others are walked from their real start,
  // even from far outside, so clipping never changes which pixels the line passes through.
  if (std::max(x0, x1) < c.left || std::min(x0, x1) >= c.right || std::max(y0, y1) < c.top ||
      std::min(y0, y1) >= c.bottom)
    return;
  const int bytes = s->bits / 8;
  WalkLine(x0, y0, x1, y1, [&](long long x, long long y, int sx, int sy) {
    if ((sx > 0 ? x >= c.right : x < c.left) || (sy > 0 ? y >= c.bottom : y < c.top))
      return false;  // both coordinates only move on: nothing further is inside
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom)
      PutPixel(s->rows[y] + x * bytes, bytes, colour);
    return true;
  });
}

void FillRect(a_surface* s, int x, int y, int width, int height, uint32_t colour) {
  if (!Usable(s)) return;
  const a_rect c = ClipOf(s);
  // Summed in 64 bits so that a large width can't wrap. With x = -5 and width 8 the right edge is
  // 3, and columns 0 to 2 are filled.
  const long long right = std::min<long long>(static_cast<long long>(x) + width, c.right);
  const long long bottom = std::min<long long>(static_cast<long long>(y) + height, c.bottom);
  Fill(s, std::max(x, c.left), std::max(y, c.top), static_cast<int>(std::max<long long>(right, 0)),
       static_cast<int>(std::max<long long>(bottom, 0)), colour);
}

// Walks every edge to find the outermost columns of each row, then fills one span per row. That
// suits convex outlines; in a concave one the gap between two arms is filled too. Points after the
// first 1000 are ignored.
void FillPolygon(a_surface* s, const a_point* points, int count, uint32_t colour) {
  if (!Usable(s) || !points || count <= 0) return;
  count = std::min(count, 1000);
  int low = INT_MAX, high = INT_MIN;
  for (int i = 0; i < count; ++i) {
    low = std::min(low, points[i].y);
    high = std::max(high, points[i].y);
  }
  low = std::max(low, 0);
  high = std::min(high, s->height - 1);
  if (low > high) return;
  // The leftmost and rightmost x the edges reach in each row, limited to the surface.
  std::vector<int> left(high - low + 1, INT_MAX), right(high - low + 1, INT_MIN);
  for (int i = 0; i < count; ++i) {
    const a_point& a = points[i];
    // Each point is joined to the one before it and the first to the last, which closes the
    // outline.
    const a_point& b = points[i == 0 ? count - 1 : i - 1];
    if (std::max(a.y, b.y) < low || std::min(a.y, b.y) > high) continue;
    WalkLine(a.x, a.y, b.x, b.y, [&](long long x, long long y, int, int sy) {
      if (sy > 0 ? y > high : y < low) return false;
      if (y >= low && y <= high) {
        // Columns beyond the surface are moved to its border instead of dropped, so a row keeps
        // both ends of its span: on a width of 640, -20 counts as 0 and 700 as 639.
        const int cx = static_cast<int>(std::clamp<long long>(x, 0, s->width - 1));
        left[y - low] = std::min(left[y - low], cx);
        right[y - low] = std::max(right[y - low], cx);
      }
      return true;
    });
  }
  const a_rect c = ClipOf(s);
  // The clip is applied only now, after the spans are known; clipping the edges earlier would lose
  // span ends that lie outside it.
  for (int y = std::max(low, c.top); y <= std::min(high, c.bottom - 1); ++y) {
    const int l = left[y - low], r = right[y - low];
    // r is the last column inside while Fill takes an exclusive right edge, hence r + 1. A row no
    // edge reached still has l above r and is skipped.
    if (l <= r) Fill(s, std::max(l, c.left), y, std::min(r + 1, c.right), y + 1, colour);
  }
}
