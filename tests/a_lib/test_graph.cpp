// Surfaces, their clip rectangle, the clipping of copies, and the primitives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "a_lib/a_graph.h"
#include "test_graph_support.h"

using graphtest::Surface;
using Pixels = std::set<std::pair<int, int>>;

namespace {

// The pixels of a surface that differ from `background`.
Pixels Touched(Surface& s, uint32_t background = 0) {
  // A pixel written with the background's own value does not show up here, so the tests draw with
  // values other than 0.
  Pixels p;
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x)
      if (s.Get(x, y) != background) p.insert({x, y});
  return p;
}

// The pitch is the row's bytes rounded up to a multiple of 4: 5 pixels of 24 bits take 15 bytes
// and get 16, while 3 pixels of 32 bits take 12 and stay at 12.
TEST(Surface, CreateSetsPitchKeyAndClip) {
  struct Case {
    int width, bits, pitch;
  } cases[] = {{1, 8, 4}, {5, 8, 8}, {3, 16, 8}, {2, 16, 4}, {3, 24, 12}, {5, 24, 16}, {3, 32, 12}};
  for (const Case& c : cases) {
    Surface s(c.width, 3, c.bits);
    EXPECT_EQ(s->pitch, c.pitch) << c.width << "x" << c.bits;
    EXPECT_EQ(s->colorkey, -1);
    EXPECT_EQ(s->clip.right, c.width);
    EXPECT_EQ(s->clip.bottom, 3);
    EXPECT_TRUE(s->owns);
    EXPECT_EQ(s->rows[2], s->pixels + 2 * c.pitch);
  }
}

TEST(Surface, CreateRefusesBadSizesAndDepths) {
  a_surface s;
  EXPECT_EQ(Create(&s, 0, 4, 16, nullptr), 0);
  EXPECT_EQ(Create(&s, 4, -1, 16, nullptr), 0);
  EXPECT_EQ(Create(&s, 4, 4, 15, nullptr), 0);
  // None of the refused calls may leave a pixel pointer behind.
  EXPECT_EQ(s.pixels, nullptr);
}

TEST(Surface, CreateOverGivenPixelsDoesNotOwnThem) {
  std::vector<uint8_t> mem(8 * 2, 0);
  a_surface s;
  ASSERT_EQ(Create(&s, 4, 2, 16, mem.data()), 1);
  EXPECT_FALSE(s.owns);
  // Four 16-bit pixels make a pitch of 8, so row 1 is bytes 8 to 15. The low byte is stored first,
  // which puts 0x34 at 8 and 0x12 at 15.
  FillRect(&s, 0, 1, 4, 1, 0x1234);
  // Free comes before the bytes are read: it must drop the pointer and leave the caller's memory
  // as it was drawn.
  Free(&s);
  EXPECT_EQ(mem[8], 0x34);
  EXPECT_EQ(mem[15], 0x12);
  EXPECT_EQ(s.pixels, nullptr);
}

TEST(Surface, ClearZeroesEveryByte) {
  Surface s(3, 2, 24);
  // The surface is filled with another value first, so the zeros found afterwards can only come
  // from Clear.
  s.Fill(0xABCDEF);
  Clear(s.get());
  EXPECT_THAT(s.All(), testing::Each(0u));
}

TEST(Surface, SetClipLimitsTheRectangleToTheSurface) {
  Surface s(1024, 768, 16);
  a_rect r{-5, -5, 2000, 2000};
  SetClip(s.get(), &r);
  EXPECT_EQ(s->clip.left, 0);
  EXPECT_EQ(s->clip.top, 0);
  EXPECT_EQ(s->clip.right, 1024);
  EXPECT_EQ(s->clip.bottom, 768);
  a_rect inner{10, 20, 30, 40};
  SetClip(s.get(), &inner);
  EXPECT_EQ(s->clip.left, 10);
  EXPECT_EQ(s->clip.bottom, 40);
  // A null rectangle sets the clip back to the whole surface.
  SetClip(s.get(), nullptr);
  EXPECT_EQ(s->clip.right, 1024);
  EXPECT_EQ(s->clip.top, 0);
}

// A source whose pixel (x, y) holds 0x100 + 16 y + x, so every copied pixel tells its origin.
void Number(Surface& src) {
  // Pixel (2, 1) holds 0x112. No value is 0, so a copied pixel always differs from an untouched
  // one, and the values stay distinct while the source is at most 16 pixels wide.
  for (int y = 0; y < src->height; ++y)
    for (int x = 0; x < src->width; ++x) src.Set(x, y, 0x100 + 16 * y + x);
}

// One call of Blit from a 6 by 6 source to an 8 by 8 target: `x`, `y` is the place in the target,
// `sx`, `sy` the place in the source. The right and bottom of `clip` are exclusive.
struct ClipCase {
  const char* what;
  a_rect clip;
  int x, y, sx, sy, w, h;
  // Destination pixels written, as (dx, dy) -> source (sx, sy).
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> copied;
};

TEST(Blit, ClipsSourceAndDestination) {
  // Cutting the left or top on one side moves the other side by the same amount. A source x of -2
  // with width 4 drops two columns, so the target x goes from 2 to 4 and two columns remain. A
  // target x of 1 under a clip starting at 3 likewise drops two, and the copy begins at source
  // column 2.
  const ClipCase cases[] = {
      {"plain", {0, 0, 8, 8}, 2, 3, 1, 1, 2, 1, {{{2, 3}, {1, 1}}, {{3, 3}, {2, 1}}}},
      {"negative source x moves the destination",
       {0, 0, 8, 8},
       2,
       0,
       -2,
       0,
       4,
       1,
       {{{4, 0}, {0, 0}}, {{5, 0}, {1, 0}}}},
      {"negative source y", {0, 0, 8, 8}, 0, 1, 0, -1, 1, 3, {{{0, 2}, {0, 0}}, {{0, 3}, {0, 1}}}},
      {"destination left of the clip",
       {3, 0, 8, 8},
       1,
       0,
       0,
       0,
       4,
       1,
       {{{3, 0}, {2, 0}}, {{4, 0}, {3, 0}}}},
      {"destination past the clip's right and bottom",
       {0, 0, 5, 2},
       4,
       1,
       0,
       0,
       3,
       3,
       {{{4, 1}, {0, 0}}}},
      {"source cut to its size",
       {0, 0, 8, 8},
       0,
       0,
       4,
       5,
       9,
       9,
       {{{0, 0}, {4, 5}}, {{1, 0}, {5, 5}}}},
      {"nothing left of the width", {0, 0, 8, 8}, 0, 0, -3, 0, 3, 1, {}},
      {"source beyond its size", {0, 0, 8, 8}, 0, 0, 6, 0, 2, 1, {}},
      {"zero height", {0, 0, 8, 8}, 0, 0, 0, 0, 2, 0, {}},
  };
  for (const ClipCase& c : cases) {
    Surface src(6, 6, 16), dst(8, 8, 16);
    Number(src);
    SetClip(dst.get(), &c.clip);
    Blit(dst.get(), c.x, c.y, src.get(), c.sx, c.sy, c.w, c.h);
    // The values show that each pixel came from the right source place; comparing the whole set
    // then shows that nothing else was written.
    Pixels expected;
    for (const auto& [to, from] : c.copied) {
      expected.insert(to);
      EXPECT_EQ(dst.Get(to.first, to.second), 0x100u + 16 * from.second + from.first) << c.what;
    }
    EXPECT_EQ(Touched(dst), expected) << c.what;
  }
}

TEST(Blit, EveryCopyClipsTheSameWay) {
  // The same cut for each operation: source (1..2, 0) to destination (4..5, 0) of a clip
  // ending at x = 6, from a call at x = 3 with source x = 0 and width 5 under clip left 4.
  using Copy = void (*)(a_surface*, const a_surface*);
  // The call at x = 3 loses one column to the clip's left, which leaves source x = 1 and width 4,
  // and the clip's right at 6 cuts the width to 2. BlitAlpha is tried apart from these because its
  // source has another layout, a 16-bit colour and a coverage byte per pixel.
  const Copy copies[] = {
      [](a_surface* d, const a_surface* s) { Blit(d, 3, 0, s, 0, 0, 5, 1); },
      [](a_surface* d, const a_surface* s) { BlitHalf(d, 3, 0, s, 0, 0, 5, 1); },
      [](a_surface* d, const a_surface* s) { BlitFade(d, 3, 0, s, 0, 0, 5, 1, 255); },
  };
  for (Copy copy : copies) {
    Surface src(6, 1, 16), dst(8, 1, 16);
    // Touched sees only results other than 0, so the colour must still show after each operation
    // has mixed it with the black target.
    src.Fill(graphtest::Rgb(10, 10, 10));
    a_rect clip{4, 0, 6, 1};
    SetClip(dst.get(), &clip);
    copy(dst.get(), src.get());
    EXPECT_EQ(Touched(dst), (Pixels{{4, 0}, {5, 0}}));
  }
  Surface src(6, 1, 24), dst(8, 1, 16);
  for (int x = 0; x < 6; ++x) src.SetCA(x, 0, 0x1234, 255);
  a_rect clip{4, 0, 6, 1};
  SetClip(dst.get(), &clip);
  BlitAlpha(dst.get(), 3, 0, src.get(), 0, 0, 5, 1);
  EXPECT_EQ(Touched(dst), (Pixels{{4, 0}, {5, 0}}));
}

TEST(Blit, CopiesASurfaceOntoItselfAsIfThroughACopy) {
  Surface s(6, 1, 16);
  Number(s);
  // Source and target overlap by one pixel. A plain copy from left to right would read pixels it
  // had just written and spread 0x100 over the whole row.
  Blit(s.get(), 1, 0, s.get(), 0, 0, 5, 1);
  EXPECT_THAT(s.All(), testing::ElementsAre(0x100, 0x100, 0x101, 0x102, 0x103, 0x104));
}

TEST(Blit, ARectangleOfManyRowsLandsInPlace) {
  Surface src(5, 4, 16), dst(7, 6, 16);
  Number(src);
  Blit(dst.get(), 1, 2, src.get(), 2, 1, 3, 3);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) {
      bool inside = x >= 1 && x < 4 && y >= 2 && y < 5;
      // Target (x, y) comes from source (x + 1, y - 1), because the call maps source (2, 1) to
      // target (1, 2). That pixel therefore holds 0x112.
      EXPECT_EQ(dst.Get(x, y), inside ? 0x100u + 16 * (y - 1) + (x + 1) : 0u) << x << "," << y;
    }
}

// Lines and polygons.

TEST(Line, FollowsBresenhamWithBothEndsIncluded) {
  // The first two cases are one line from either end and must give the same pixels. In the last,
  // the true height at x = 1 is exactly one half, and the tie stays on the row of the starting
  // point.
  struct Case {
    int x0, y0, x1, y1;
    Pixels expected;
  } cases[] = {
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {2, 2, 2, 2, {{2, 2}}},
      {1, 0, 1, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
      {4, 1, 1, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
  };
  for (const Case& c : cases) {
    Surface s(8, 8, 16);
    Line(s.get(), c.x0, c.y0, c.x1, c.y1, 0x7FFF);
    EXPECT_EQ(Touched(s), c.expected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    for (const auto& [x, y] : c.expected) EXPECT_EQ(s.Get(x, y), 0x7FFFu);
  }
}

TEST(Line, SetsOnlyPixelsInsideTheClip) {
  Surface s(8, 8, 16);
  // Columns 1 to 3 and rows 0 to 1 are open. The first line leaves three pixels of row 0, the
  // second adds (2, 1), and the third, on row 7, leaves none although its ends lie far outside the
  // surface.
  a_rect clip{1, 0, 4, 2};
  SetClip(s.get(), &clip);
  Line(s.get(), -3, 0, 6, 0, 1);
  Line(s.get(), 2, -5, 2, 20, 1);
  Line(s.get(), -100000, 7, 100000, 7, 1);
  EXPECT_EQ(Touched(s), (Pixels{{1, 0}, {2, 0}, {3, 0}, {2, 1}}));
}

TEST(Line, WritesTheLowBytesOfTheColourAtEachDepth) {
  for (int bits : {8, 16, 24, 32}) {
    Surface s(4, 1, bits);
    // All bytes of the pattern are equal, so the shift only trims it to the depth. The neighbours
    // of the drawn pixel must keep it, which shows that no write reaches past its own pixel.
    s.Fill(0xA5A5A5A5u >> (32 - bits));
    Line(s.get(), 1, 0, 1, 0, 0x12345678);
    // The expected value keeps the low bytes: 0x78 at 8 bits, 0x5678 at 16 and 0x345678 at 24.
    EXPECT_EQ(s.Get(1, 0), 0x12345678u & (0xFFFFFFFFu >> (32 - bits))) << bits;
    EXPECT_EQ(s.Get(0, 0), 0xA5A5A5A5u >> (32 - bits)) << bits;
    EXPECT_EQ(s.Get(2, 0), 0xA5A5A5A5u >> (32 - bits)) << bits;
  }
}

TEST(FillRect, FillsTheRectangleCutToTheClip) {
  Surface s(6, 5, 16);
  a_rect clip{1, 1, 5, 4};
  SetClip(s.get(), &clip);
  // The call covers columns 0 to 2 and rows 2 to 10; the clip leaves columns 1 to 2 and rows 2 to
  // 3.
  FillRect(s.get(), 0, 2, 3, 9, 0x0421);
  EXPECT_EQ(Touched(s), (Pixels{{1, 2}, {2, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(s.Get(1, 2), 0x0421u);
  // A zero width, a negative height and a start on the clip's exclusive right edge each add
  // nothing, so the count stays at four.
  FillRect(s.get(), 2, 1, 0, 3, 7);
  FillRect(s.get(), 2, 1, 3, -1, 7);
  FillRect(s.get(), 5, 1, 3, 3, 7);
  EXPECT_EQ(Touched(s).size(), 4u);
}

TEST(FillRect, WritesEveryDepth) {
  for (int bits : {8, 16, 24, 32}) {
    Surface s(5, 3, bits);
    FillRect(s.get(), 1, 1, 3, 2, 0x89ABCDEF);
    const uint32_t v = 0x89ABCDEFu & (0xFFFFFFFFu >> (32 - bits));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(s.Get(x, y), (x >= 1 && x < 4 && y >= 1) ? v : 0u) << bits;
  }
}

TEST(FillPolygon, FillsBetweenTheOutermostEdgePixelsOfEachRow) {
  Surface s(8, 8, 16);
  // The edges themselves belong to the filling: row y runs from 0 to 4 - y, which gives five
  // pixels in row 0 and one in row 4.
  a_point tri[] = {{0, 0}, {4, 0}, {0, 4}};
  FillPolygon(s.get(), tri, 3, 5);
  Pixels expected;
  for (int y = 0; y <= 4; ++y)
    for (int x = 0; x <= 4 - y; ++x) expected.insert({x, y});
  EXPECT_EQ(Touched(s), expected);
}

TEST(FillPolygon, ConcaveRowsAreFilledFromLeftmostToRightmost) {
  // A "V" whose notch is filled over: each row spans the outermost edge pixels.
  Surface s(8, 4, 16);
  // In row 1 the outer edges pass through x = 1 and x = 5, and all between them is filled,
  // although the notch reaching down to (3, 2) lies there.
  a_point v[] = {{0, 0}, {3, 3}, {6, 0}, {3, 2}};
  FillPolygon(s.get(), v, 4, 5);
  Pixels expected;
  for (int x = 0; x <= 6; ++x) expected.insert({x, 0});
  for (int x = 1; x <= 5; ++x) expected.insert({x, 1});
  for (int x = 2; x <= 4; ++x) expected.insert({x, 2});
  expected.insert({3, 3});
  EXPECT_EQ(Touched(s), expected);
}

TEST(FillPolygon, LimitsRowsAndColumnsToTheSurfaceAndFillsInsideTheClip) {
  Surface s(6, 6, 16);
  // Rows -3..8 and columns -4..9 of a rectangle: rows 0..5 limited, x limited to 0..5.
  a_point big[] = {{-4, -3}, {9, -3}, {9, 8}, {-4, 8}};
  // The clip cuts further than the surface does: of the limited columns 0 to 5 and rows 0 to 5,
  // only columns 1 to 3 and rows 2 to 3 are written.
  a_rect clip{1, 2, 4, 4};
  SetClip(s.get(), &clip);
  FillPolygon(s.get(), big, 4, 9);
  EXPECT_EQ(Touched(s), (Pixels{{1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}));
}

TEST(FillPolygon, LimitsXToTheSurfaceInsteadOfDroppingTheEdge) {
  Surface s(6, 3, 16);
  // The left side at x = -3 counts as column 0, so rows 1 and 2 are filled from 0 to 2.
  a_point left[] = {{-3, 1}, {2, 1}, {2, 2}, {-3, 2}};
  FillPolygon(s.get(), left, 4, 9);
  EXPECT_EQ(Touched(s), (Pixels{{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
}

TEST(FillPolygon, OnePointIsAPixelAndPointsPastAThousandAreIgnored) {
  Surface s(8, 8, 16);
  a_point one{3, 4};
  FillPolygon(s.get(), &one, 1, 1);
  EXPECT_EQ(Touched(s), (Pixels{{3, 4}}));

  Surface t(8, 8, 16);
  std::vector<a_point> many(1001, a_point{1, 1});
  // Index 1000 is the 1001st point. If it were used, edges from (1, 1) to (6, 6) would appear.
  many[1000] = a_point{6, 6};
  FillPolygon(t.get(), many.data(), 1001, 1);
  EXPECT_EQ(Touched(t), (Pixels{{1, 1}}));
  // A count of 0 and a null list of points draw nothing, so the picture stays as it was.
  FillPolygon(t.get(), many.data(), 0, 1);
  FillPolygon(t.get(), nullptr, 3, 1);
  EXPECT_EQ(Touched(t), (Pixels{{1, 1}}));
}

TEST(FillPolygon, EdgesRunFromEachPointToThePreviousOne) {
  // The edge from (0, 0) to the point before it, (2, 1), steps (0, 0), (1, 0), (2, 1); walked
  // the other way it would step (2, 1), (1, 1), (0, 0) and row 0 would hold only (0, 0).
  Surface s(4, 2, 16);
  // The first point's predecessor is the last one, so the edge from (2, 1) to (0, 1) closes the
  // shape and fills row 1 from 0 to 2.
  a_point tri[] = {{2, 1}, {0, 0}, {0, 1}};
  FillPolygon(s.get(), tri, 3, 1);
  EXPECT_EQ(Touched(s), (Pixels{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}}));
}

TEST(Primitives, IgnoreSurfacesWithoutPixels) {
  // A default surface has no pixels, so each call must return before it touches a row. Blit is
  // tried with such a surface as source and as target, and the real surface must stay at 0.
  a_surface none;
  Line(&none, 0, 0, 3, 3, 1);
  FillRect(&none, 0, 0, 3, 3, 1);
  a_point p[] = {{0, 0}, {2, 2}, {0, 2}};
  FillPolygon(&none, p, 3, 1);
  Surface s(4, 4, 16);
  Blit(s.get(), 0, 0, &none, 0, 0, 4, 4);
  Blit(&none, 0, 0, s.get(), 0, 0, 4, 4);
  EXPECT_TRUE(Touched(s).empty());
}

}  // namespace
