// Drawing frames: the walk over the spans, the clip rectangle, whole-frame rejection, and
// span data that ends early or is malformed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

#include "a_lib/a_graph.h"
#include "test_graph_support.h"

using graphtest::Frame;
using graphtest::Span;
using graphtest::Surface;
using Drawn = std::map<std::pair<int, int>, uint32_t>;

namespace {

Drawn Changed(Surface& s, uint32_t background = 0) {
  Drawn d;
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x)
      if (s.Get(x, y) != background) d[{x, y}] = s.Get(x, y);
  return d;
}

// Three spans: two pixels in row 0 from column 1, one pixel in row 1 at column 0 (a step
// back), one pixel in row 2 at column 3, and a last span of no pixels.
Frame Walker(int x_offset, int y_offset) {
  return Frame(16, 0, x_offset, y_offset, 4, 3,
               {Span{1, 0, {0x11, 0x12}}, Span{-3, 1, {0x21}}, Span{2, 1, {0x31}}, Span{5, 0, {}}});
}

TEST(DrawFrameWalk, StepsThroughTheSpansFromTheOffsetCorner) {
  Surface s(10, 10, 16);
  Frame f = Walker(1, 2);
  DrawFrame(f.get(), s.get(), 2, 1);  // top-left corner at (3, 3)
  EXPECT_EQ(Changed(s), (Drawn{{{4, 3}, 0x11}, {{5, 3}, 0x12}, {{3, 4}, 0x21}, {{6, 5}, 0x31}}));
}

TEST(DrawFrameWalk, NegativeOffsetsAndPositions) {
  Surface s(10, 10, 16);
  Frame f = Walker(-4, -1);
  DrawFrame(f.get(), s.get(), 4, 1);  // corner at (0, 0)
  EXPECT_EQ(Changed(s), (Drawn{{{1, 0}, 0x11}, {{2, 0}, 0x12}, {{0, 1}, 0x21}, {{3, 2}, 0x31}}));
}

TEST(DrawFrameClip, DrawsOnlyTheVisiblePartOfAFrameHalfOutside) {
  // Row 0: four pixels from column 0; row 1: four pixels; row 2: four pixels.
  Frame f(16, 0, 0, 0, 4, 3,
          {Span{0, 0, {1, 2, 3, 4}}, Span{-4, 1, {5, 6, 7, 8}}, Span{-4, 1, {9, 10, 11, 12}}});
  struct Case {
    const char* what;
    a_rect clip;
    int x, y;
    Drawn expected;
  } cases[] = {
      {"left part cut by the clip",
       {2, 0, 8, 8},
       0,
       0,
       {{{2, 0}, 3}, {{3, 0}, 4}, {{2, 1}, 7}, {{3, 1}, 8}, {{2, 2}, 11}, {{3, 2}, 12}}},
      {"right part cut by the clip", {0, 1, 2, 2}, 0, 0, {{{0, 1}, 5}, {{1, 1}, 6}}},
      {"past the left edge of the surface",
       {0, 0, 8, 8},
       -3,
       1,
       {{{0, 1}, 4}, {{0, 2}, 8}, {{0, 3}, 12}}},
      {"past the bottom of the surface",
       {0, 0, 8, 8},
       5,
       6,
       {{{5, 6}, 1}, {{6, 6}, 2}, {{7, 6}, 3}, {{5, 7}, 5}, {{6, 7}, 6}, {{7, 7}, 7}}},
      {"above the top",
       {0, 0, 8, 8},
       0,
       -2,
       {{{0, 0}, 9}, {{1, 0}, 10}, {{2, 0}, 11}, {{3, 0}, 12}}},
      {"entirely outside on the right", {0, 0, 8, 8}, 8, 0, {}},
      {"entirely outside below", {0, 0, 8, 8}, 0, 8, {}},
      {"entirely outside on the left", {0, 0, 8, 8}, -4, 0, {}},
      {"entirely outside a small clip", {5, 5, 8, 8}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    Surface s(8, 8, 16);
    SetClip(s.get(), &c.clip);
    DrawFrame(f.get(), s.get(), c.x, c.y);
    EXPECT_EQ(Changed(s), c.expected) << c.what;
  }
}

TEST(DrawFrameClip, AFrameOutsideIsRejectedBeforeItsSpansAreRead) {
  // The frame's rectangle lies right of the clip, but its spans step back into view: a frame
  // outside draws nothing at all.
  Frame f(16, 0, 0, 0, 2, 1, {Span{-3, 0, {0x7FFF, 0x7FFF}}});
  Surface s(8, 4, 16);
  a_rect clip{0, 0, 4, 4};
  SetClip(s.get(), &clip);
  DrawFrame(f.get(), s.get(), 6, 0);
  EXPECT_TRUE(Changed(s).empty());
  // Drawn where its rectangle touches the clip, the same span lands in view.
  DrawFrame(f.get(), s.get(), 3, 0);
  EXPECT_EQ(Changed(s), (Drawn{{{0, 0}, 0x7FFF}, {{1, 0}, 0x7FFF}}));
}

TEST(DrawFrameClip, EveryVariantHonoursTheClip) {
  using Op = std::function<void(const a_frame*, a_surface*)>;
  const Op ops[] = {
      [](const a_frame* f, a_surface* s) { DrawFrame(f, s, 0, 0); },
      [](const a_frame* f, a_surface* s) { DrawFrameHalf(f, s, 0, 0); },
      [](const a_frame* f, a_surface* s) { DrawFrameFade(f, s, 0, 0, 256); },
      [](const a_frame* f, a_surface* s) { DrawFrameTint(f, s, 0, 0, 0x7FFF); },
  };
  const uint32_t white = 0xFF7FFF;  // colour 0x7FFF, alpha 255
  Frame f(24, 1, 0, 0, 6, 2, {Span{0, 0, std::vector<uint32_t>(6, white)}, Span{-6, 1, {white}}});
  for (const Op& op : ops) {
    Surface s(8, 2, 16);
    a_rect clip{2, 0, 4, 1};
    SetClip(s.get(), &clip);
    op(f.get(), s.get());
    Drawn d = Changed(s);
    EXPECT_EQ(d.size(), 2u);
    EXPECT_TRUE(d.count({2, 0}) && d.count({3, 0}));
  }
}

// Span data that ends early or is malformed ends the walk after the spans before it, and the
// walk never reads past the data (the blocks are exactly `size` bytes, for the sanitizer).
TEST(DrawFrameSpans, MalformedSpansEndTheWalk) {
  struct Case {
    const char* what;
    Frame frame;
    Drawn expected;
  };
  auto two_spans = [] {
    return Frame(16, 0, 0, 0, 4, 2, {Span{0, 0, {0x11, 0x12}}, Span{-2, 1, {0x21, 0x22}}});
  };
  Case cases[] = {
      {"complete", two_spans(), {{{0, 0}, 0x11}, {{1, 0}, 0x12}, {{0, 1}, 0x21}, {{1, 1}, 0x22}}},
      {"second span's pixels cut short", two_spans(), {{{0, 0}, 0x11}, {{1, 0}, 0x12}}},
      {"second span's header cut short", two_spans(), {{{0, 0}, 0x11}, {{1, 0}, 0x12}}},
      {"first span's pixels cut short", two_spans(), {}},
      {"negative count",
       Frame(16, 0, 0, 0, 4, 2,
             {Span{0, 0, {0x11}}, Span{0, 1, {0x21}, -1}, Span{0, 0, {0x31, 0x32, 0x33}}}),
       {{{0, 0}, 0x11}}},
      {"count larger than the data", Frame(16, 0, 0, 0, 4, 2, {Span{0, 0, {0x11}, 3}}), {}},
  };
  cases[1].frame.Truncate(10 + 6 + 2);  // one of the two pixels of span 2
  cases[2].frame.Truncate(10 + 4);
  cases[3].frame.Truncate(6 + 3);
  for (Case& c : cases) {
    Surface s(4, 2, 16);
    DrawFrame(c.frame.get(), s.get(), 0, 0);
    EXPECT_EQ(Changed(s), c.expected) << c.what;
  }
}

TEST(DrawFrameSpans, ASpanCountBeyondTheDataStopsAtItsEnd) {
  Frame f(24, 1, 0, 0, 3, 1, {Span{0, 0, {0xFF7FFF, 0xFF7FFF}}});
  f.f.spans = 1000;
  using Op = std::function<void(const a_frame*, a_surface*)>;
  const Op ops[] = {
      [](const a_frame* fr, a_surface* s) { DrawFrame(fr, s, 0, 0); },
      [](const a_frame* fr, a_surface* s) { DrawFrameHalf(fr, s, 0, 0); },
      [](const a_frame* fr, a_surface* s) { DrawFrameFade(fr, s, 0, 0, 256); },
      [](const a_frame* fr, a_surface* s) { DrawFrameTint(fr, s, 0, 0, 0); },
  };
  for (const Op& op : ops) {
    Surface s(3, 1, 16);
    op(f.get(), s.get());
    EXPECT_EQ(Changed(s).size(), 2u);
  }
}

TEST(DrawFrameSpans, FramesWithoutDataOrSpansDrawNothing) {
  Surface s(4, 4, 16);
  Frame empty(16, 0, 0, 0, 4, 4, {});
  DrawFrame(empty.get(), s.get(), 0, 0);
  Frame none(16, 0, 0, 0, 4, 4, {Span{0, 0, {0x7FFF}}});
  none.f.spans = 0;
  DrawFrame(none.get(), s.get(), 0, 0);
  Frame null_data(16, 0, 0, 0, 4, 4, {Span{0, 0, {0x7FFF}}});
  null_data.f.data = nullptr;
  DrawFrame(null_data.get(), s.get(), 0, 0);
  // Spans without pixel bytes have no rule to draw by.
  Frame bare(16, -1, 0, 0, 4, 4, {Span{0, 0, {0, 0}}});
  DrawFrame(bare.get(), s.get(), 0, 0);
  DrawFrameHalf(bare.get(), s.get(), 0, 0);
  DrawFrameFade(bare.get(), s.get(), 0, 0, 256);
  DrawFrameTint(bare.get(), s.get(), 0, 0, 0x7FFF);
  DrawFrame(nullptr, s.get(), 0, 0);
  EXPECT_TRUE(Changed(s).empty());
  a_surface no_pixels;
  DrawFrame(none.get(), &no_pixels, 0, 0);
}

}  // namespace
