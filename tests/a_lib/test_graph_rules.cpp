// The pixel rules of every copy and frame operation, for every depth pair, from values worked
// out by hand. 5-5-5 values are written as Rgb(red, green, blue) or in hex; 24-bit colour +
// alpha sources as colour | alpha << 16, blue-green-red sources as 0xRRGGBB, 32-bit ones as
// 0xAARRGGBB.
//
// Worked examples the cases lean on (channels in their bit positions, divisions towards 0):
//   blend 0x7FFF -> 0x0000, weight 17: red 31744 - 31744 x 17 / 256 = 29636 -> 0x7000,
//     green 992 - 65 = 927 -> 0x0380, blue 31 - 2 = 29: 0x739D (whole 5-bit channels would
//     give 29, 29, 28 instead).
//   blend 0x0000 -> 0x7FFF, weight 17: 2108 -> 0x0800, 65 -> 0x0040, 2: 0x0842.
//   blend 0x7C00 -> 0x001F, weight 129: 31744 - 15996 = 15748 -> 0x3C00, blue 3999 / 256 = 15.
//   blend Rgb(2, 2, 2) -> black, weight 129: red 2048 - 1032 = 1016 -> 0, green
//     64 - 8256 / 256 = 64 - 32 -> 1, blue 2 - 1 = 1: 0x0021 (rounding down instead of
//     towards 0 would give 0 for green and blue).
//   8-bit blend 0x7FFF -> black, weight 17: 248 - 4216 / 256 = 232, top five bits 29: 0x77BD.
//   fade 0x0421 with 0x0421, weight 128: blue 1 x 128 / 256 + 1 x 128 / 256 = 0: 0x0420.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "a_lib/a_graph.h"
#include "test_graph_support.h"

using graphtest::Frame;
using graphtest::Rgb;
using graphtest::Span;
using graphtest::Surface;

namespace {

using CopyOp = std::function<void(a_surface* dst, int x, const a_surface* src, int w)>;

// The factories below reduce the copy functions to one signature, so that a table row can name its
// operation and Check can run any of them. Row 0, source column 0 and a height of 1 are fixed
// here; just the destination column and the width vary.
CopyOp BlitOp() {
  return [](a_surface* d, int x, const a_surface* s, int w) { Blit(d, x, 0, s, 0, 0, w, 1); };
}
CopyOp AlphaOp() {
  return [](a_surface* d, int x, const a_surface* s, int w) { BlitAlpha(d, x, 0, s, 0, 0, w, 1); };
}
CopyOp HalfOp() {
  return [](a_surface* d, int x, const a_surface* s, int w) { BlitHalf(d, x, 0, s, 0, 0, w, 1); };
}
CopyOp FadeOp(int level) {
  // The level is captured by value because the returned function outlives this call.
  return [level](a_surface* d, int x, const a_surface* s, int w) {
    BlitFade(d, x, 0, s, 0, 0, w, 1, level);
  };
}

// One row of a copy table: source pixels s are drawn over destination pixels d, and expected is
// what a covered pixel must hold afterwards. The three values are raw pixels, s in the source
// depth and the other two in the destination depth. A case whose expected equals d states that
// nothing is drawn.
struct CopyCase {
  std::string what;
  CopyOp op;
  int src_bits, dst_bits;
  int32_t key;
  uint32_t s, d, expected;
};

// Runs a case on a single pixel and on a row of 19 equal pixels, each at an even and an odd
// destination column, and checks that exactly the covered pixels changed as the rule says.
void Check(const CopyCase& c) {
  // A width of 1 leaves a loop over groups of pixels nothing but its remainder. A width of 19
  // gives it full groups and a remainder as well: 19 is two groups of eight and three pixels more.
  for (int w : {1, 19}) {
    // At 16 bits per pixel, column 1 lies 2 bytes further on than column 0, so the two starts
    // differ in their alignment to a 32-bit word.
    for (int x : {0, 1}) {
      // With two pixels more than the width, column 0 leaves two untouched pixels on the right,
      // and column 1 leaves one on each side.
      Surface src(w, 1, c.src_bits), dst(w + 2, 1, c.dst_bits);
      src.Fill(c.s);
      SetColorKey(src.get(), c.key);
      dst.Fill(c.d);
      c.op(dst.get(), x, src.get(), w);
      for (int i = 0; i < w + 2; ++i) {
        const uint32_t want = i >= x && i < x + w ? c.expected : c.d;
        // A failed assertion returns from Check but not from the test that called it, so the
        // remaining cases of the table still run. The message has to name the case, since all
        // cases share this line.
        ASSERT_EQ(dst.Get(i, 0), want) << c.what << " (width " << w << ", at " << x << ")";
      }
    }
  }
}

// A negative key turns keying off; the keys in the tables are 0 or above, so the two cannot be
// confused.
constexpr int32_t kNone = -1;
// Green at its full 31 with red and blue at 0.
constexpr int32_t kGreen = 0x03E0;

TEST(BlitRule, KeyedCopyAndConversion) {
  // Keys are compared with the source pixel before any conversion: 0x563411 and 0x563412 both
  // become 0x28C2, yet just the second is left out. A 32-bit source compares all four bytes when
  // copied to 32 bits, but ignores alpha when converted to 16. The conversion keeps the top five
  // bits of each byte: 0x56 gives 10, 0x34 gives 6 and 0x12 gives 2, which is 0x2800 + 0x00C0 +
  // 0x0002 = 0x28C2.
  const CopyCase cases[] = {
      {"16 copy", BlitOp(), 16, 16, kNone, 0x5A5A, 0x1111, 0x5A5A},
      {"16 copy keeps bit 15", BlitOp(), 16, 16, kNone, 0xDA5A, 0x1111, 0xDA5A},
      {"16 pure green is the key", BlitOp(), 16, 16, kGreen, 0x03E0, 0x1111, 0x1111},
      {"16 near green is copied", BlitOp(), 16, 16, kGreen, 0x03E1, 0x1111, 0x03E1},
      {"16 key compared over both bytes", BlitOp(), 16, 16, kGreen, 0x83E0, 0x1111, 0x83E0},
      {"8 copy", BlitOp(), 8, 8, kNone, 0x07, 0x55, 0x07},
      {"8 keyed", BlitOp(), 8, 8, 7, 0x07, 0x55, 0x55},
      {"8 not the key", BlitOp(), 8, 8, 7, 0x08, 0x55, 0x08},
      {"24 copy", BlitOp(), 24, 24, kNone, 0x563412, 0x111111, 0x563412},
      {"24 keyed", BlitOp(), 24, 24, 0x563412, 0x563412, 0x111111, 0x111111},
      {"24 not the key", BlitOp(), 24, 24, 0x563412, 0x563413, 0x111111, 0x563413},
      {"32 copy", BlitOp(), 32, 32, kNone, 0x80563412, 0x11111111, 0x80563412},
      {"32 keyed", BlitOp(), 32, 32, 0x563412, 0x00563412, 0x11111111, 0x11111111},
      {"32 key includes alpha", BlitOp(), 32, 32, 0x563412, 0x80563412, 0x11111111, 0x80563412},
      {"24 to 16 converts", BlitOp(), 24, 16, kNone, 0x563412, 0x1111, 0x28C2},
      {"24 to 16 top five bits", BlitOp(), 24, 16, kNone, 0xFFF807, 0x1111, Rgb(31, 31, 0)},
      {"24 to 16 keyed", BlitOp(), 24, 16, 0x563412, 0x563412, 0x1111, 0x1111},
      {"24 to 16 not the key", BlitOp(), 24, 16, 0x563412, 0x563411, 0x1111, 0x28C2},
      {"32 to 16 ignores alpha", BlitOp(), 32, 16, kNone, 0x00563412, 0x1111, 0x28C2},
      {"32 to 16 key ignores alpha", BlitOp(), 32, 16, 0x563412, 0xFF563412, 0x1111, 0x1111},
      {"16 to 24 is not drawn", BlitOp(), 16, 24, kNone, 0x5A5A, 0x111111, 0x111111},
      {"16 to 32 is not drawn", BlitOp(), 16, 32, kNone, 0x5A5A, 0x11111111, 0x11111111},
      {"24 to 32 is not drawn", BlitOp(), 24, 32, kNone, 0x563412, 0x11111111, 0x11111111},
      {"8 to 16 is not drawn", BlitOp(), 8, 16, kNone, 0x12, 0x1111, 0x1111},
  };
  for (const CopyCase& c : cases) Check(c);
}

// 24-bit colour + alpha source pixel.
constexpr uint32_t CA(uint16_t colour, int alpha) {
  // The shift binds tighter than the bitwise or, so the alpha lands in bits 16 to 23 above the
  // 16-bit colour. It must lie in 0 to 255 to fit the 24-bit pixel.
  return colour | alpha << 16;
}
// 32-bit source pixel.
constexpr uint32_t Argb(int a, int r, int g, int b) {
  // Each part must lie in 0 to 255, as a larger one would spill into the channel above it.
  return a << 24 | r << 16 | g << 8 | b;
}

TEST(BlitAlphaRule, Alpha24To16) {
  // Bit 15 has two sources: a blend keeps the one of d, while alpha 255 copies the whole colour
  // word. Alpha 254 still blends, with weight 255: red 31744 x 255 / 256 = 31620 masks to 0x7800,
  // green 988 to 0x03C0 and blue is 30, together 0x7BDE, one step short of white in every channel.
  const CopyCase cases[] = {
      {"alpha 0 leaves d", AlphaOp(), 24, 16, kNone, CA(0x7FFF, 0), 0x1234, 0x1234},
      {"alpha 15 leaves d", AlphaOp(), 24, 16, kNone, CA(0x7FFF, 15), 0x1234, 0x1234},
      {"alpha 16 blends with weight 17", AlphaOp(), 24, 16, kNone, CA(0, 16), 0x7FFF, 0x739D},
      {"weight 17 upwards", AlphaOp(), 24, 16, kNone, CA(0x7FFF, 16), 0, 0x0842},
      {"weight 17 red in position", AlphaOp(), 24, 16, kNone, CA(0, 16), 0x7C00, 0x7000},
      {"blend keeps bit 15 of d", AlphaOp(), 24, 16, kNone, CA(0, 16), 0xFFFF, 0xF39D},
      {"alpha 128", AlphaOp(), 24, 16, kNone, CA(0x001F, 128), 0x7C00, 0x3C0F},
      {"alpha 128 towards black", AlphaOp(), 24, 16, kNone, CA(0, 128), 0x0842, 0x0021},
      {"alpha 254", AlphaOp(), 24, 16, kNone, CA(0x7FFF, 254), 0, 0x7BDE},
      {"alpha 255 copies exactly", AlphaOp(), 24, 16, kNone, CA(0x5A5A, 255), 0x1234, 0x5A5A},
      {"the key plays no part", AlphaOp(), 24, 16, CA(0x7FFF, 255), CA(0x7FFF, 255), 0x1234,
       0x7FFF},
  };
  for (const CopyCase& c : cases) Check(c);
}

TEST(BlitAlphaRule, Alpha32To16InEightBitPrecision) {
  // The 5-bit channels of d are widened to eight bits before the blend, and the top five bits of
  // the result are kept. Alpha 128 over black: red 255 x 129 / 256 = 128 gives 16, green 128 x 129
  // / 256 = 64 gives 8 and blue 7 x 129 / 256 = 3 gives 0, so 0x4000 + 0x0100 = 0x4100. Alpha 255
  // replaces d altogether, which also clears its bit 15.
  const CopyCase cases[] = {
      {"alpha 15 leaves d", AlphaOp(), 32, 16, kNone, Argb(15, 255, 255, 255), 0x1234, 0x1234},
      {"alpha 16", AlphaOp(), 32, 16, kNone, Argb(16, 0, 0, 0), 0x7FFF, 0x77BD},
      {"alpha 128", AlphaOp(), 32, 16, kNone, Argb(128, 255, 128, 7), 0, 0x4100},
      {"blend keeps bit 15", AlphaOp(), 32, 16, kNone, Argb(128, 255, 128, 7), 0x8000, 0xC100},
      {"alpha 255 converts", AlphaOp(), 32, 16, kNone, Argb(255, 255, 128, 7), 0x8000, 0x7E00},
  };
  for (const CopyCase& c : cases) Check(c);
}

TEST(BlitAlphaRule, Alpha32To32) {
  // Red, green and blue differ, so swapped channels show up, and the alpha of 50 lies between
  // those of the sources, so both outcomes for the resulting alpha occur.
  const uint32_t d = Argb(50, 0, 100, 200);
  // Unlike the 16-bit destinations there is no threshold at 15: alpha 1 already blends, with
  // weight 2. The result takes the larger of the two alphas, so 128 over 50 gives 128, while 1
  // over 50 keeps 50.
  const CopyCase cases[] = {
      {"alpha 0 leaves d", AlphaOp(), 32, 32, kNone, Argb(0, 1, 2, 3), d, d},
      // Weight 2: green 100 + 155 x 2 / 256 = 101, red 255 x 2 / 256 = 1, blue stays 200.
      {"alpha 1 blends", AlphaOp(), 32, 32, kNone, Argb(1, 255, 255, 255), d,
       Argb(50, 1, 101, 200)},
      // Blue 200 - 200 x 129 / 256 = 100, green 100 + 155 x 129 / 256 = 178, red 50.
      {"alpha 128", AlphaOp(), 32, 32, kNone, Argb(128, 100, 255, 0), d, Argb(128, 50, 178, 100)},
      {"alpha 255 copies", AlphaOp(), 32, 32, kNone, Argb(255, 16, 32, 48), d,
       Argb(255, 16, 32, 48)},
      // Each channel 200 x 101 / 256 = 78; the larger alpha stays.
      {"alpha below d's", AlphaOp(), 32, 32, kNone, Argb(100, 200, 200, 200), Argb(200, 0, 0, 0),
       Argb(200, 78, 78, 78)},
  };
  for (const CopyCase& c : cases) Check(c);
}

TEST(BlitAlphaRule, OtherDepthsAreNotDrawn) {
  // Alpha copies exist for 24 to 16, 32 to 16 and 32 to 32 bits. For the pairs here the call must
  // leave the destination as it was, even with a fully opaque source.
  const CopyCase cases[] = {
      {"16 to 16", AlphaOp(), 16, 16, kNone, 0x7FFF, 0x1234, 0x1234},
      {"24 to 24", AlphaOp(), 24, 24, kNone, CA(0x7FFF, 255), 0x111111, 0x111111},
      {"24 to 32", AlphaOp(), 24, 32, kNone, CA(0x7FFF, 255), 0x11111111, 0x11111111},
      {"8 to 16", AlphaOp(), 8, 16, kNone, 0xFF, 0x1234, 0x1234},
  };
  for (const CopyCase& c : cases) Check(c);
}

TEST(BlitHalfRule, AverageOfEachChannel) {
  // Channels are added before halving, so nothing carries into a neighbour. For 0x03FF over
  // 0x7C00, red 31744 / 2 = 15872 masks to 0x3C00, green 992 / 2 = 496 masks to 0x01E0 and blue 31
  // / 2 is 15, together 0x3DEF. An odd sum loses its half: 0 and 1 average to 0.
  const CopyCase cases[] = {
      {"halves", HalfOp(), 16, 16, kNone, 0x03FF, 0x7C00, 0x3DEF},
      {"bit 15 becomes 0", HalfOp(), 16, 16, kNone, 0x83FF, 0xFC00, 0x3DEF},
      {"low bits carry", HalfOp(), 16, 16, kNone, Rgb(3, 3, 3), Rgb(1, 1, 1), Rgb(2, 2, 2)},
      {"equal pixels", HalfOp(), 16, 16, kNone, Rgb(1, 1, 1), Rgb(1, 1, 1), Rgb(1, 1, 1)},
      {"odd sums round down", HalfOp(), 16, 16, kNone, Rgb(0, 1, 0), Rgb(1, 0, 1), 0},
      {"top channels", HalfOp(), 16, 16, kNone, 0x7FFF, 0x7FFF, 0x7FFF},
      {"keyed source left out", HalfOp(), 16, 16, kGreen, 0x03E0, 0x7C00, 0x7C00},
      {"keyed, other pixels", HalfOp(), 16, 16, kGreen, 0x03FF, 0x7C00, 0x3DEF},
      {"24 to 16 is not drawn", HalfOp(), 24, 16, kNone, 0x7FFF, 0x1234, 0x1234},
      {"16 to 32 is not drawn", HalfOp(), 16, 32, kNone, 0x7FFF, 0x1234, 0x1234},
  };
  for (const CopyCase& c : cases) Check(c);
}

TEST(BlitFadeRule, WeightLevelPlusOne) {
  // The level is clamped to 0 to 255 and the source weighs level + 1, so level 0 still darkens
  // white to 0x7BDE under a black source. Source and destination products are divided separately
  // before they are added. Fading 0x0421 with itself at weight 128 therefore costs blue its single
  // step, while red survives because 512 + 512 makes 1024 again. Bit 15 is cleared at every level.
  const CopyCase cases[] = {
      {"level 127 weighs 128", FadeOp(127), 16, 16, kNone, 0, 0x7FFF, 0x3DEF},
      {"products divided one by one", FadeOp(127), 16, 16, kNone, 0x0421, 0x0421, 0x0420},
      // 31744 x 65 / 256 = 8060 -> 0x1C00, 992 x 65 / 256 = 251 -> 0x00E0, 2015 / 256 = 7.
      {"level 64 weighs 65", FadeOp(64), 16, 16, kNone, 0x7FFF, 0, 0x1CE7},
      {"level 255 copies", FadeOp(255), 16, 16, kNone, 0x5A5A, 0x1234, 0x5A5A},
      {"level 255 clears bit 15", FadeOp(255), 16, 16, kNone, 0xDA5A, 0x1234, 0x5A5A},
      {"level 0 weighs 1", FadeOp(0), 16, 16, kNone, 0, 0xFFFF, 0x7BDE},
      {"level 256 counts as 255", FadeOp(256), 16, 16, kNone, 0, 0x7FFF, 0},
      {"levels below 0 count as 0", FadeOp(-9), 16, 16, kNone, 0, 0x7FFF, 0x7BDE},
      {"keyed source left out", FadeOp(255), 16, 16, kGreen, 0x03E0, 0x1234, 0x1234},
      {"keyed, other pixels", FadeOp(127), 16, 16, kGreen, 0, 0x7FFF, 0x3DEF},
      {"24 to 16 is not drawn", FadeOp(255), 24, 16, kNone, 0x7FFF, 0x1234, 0x1234},
  };
  for (const CopyCase& c : cases) Check(c);
}

// Frames.

using FrameOp = std::function<void(const a_frame* f, a_surface* dst)>;

// These factories do for frames what the ones above do for copies: the position is fixed at (0,
// 0), so the column at which pixels land is set by the span in Check.
FrameOp Draw() {
  return [](const a_frame* f, a_surface* d) { DrawFrame(f, d, 0, 0); };
}
FrameOp Half() {
  return [](const a_frame* f, a_surface* d) { DrawFrameHalf(f, d, 0, 0); };
}
FrameOp Fade(int level) {
  return [level](const a_frame* f, a_surface* d) { DrawFrameFade(f, d, 0, 0, level); };
}
FrameOp Tint(uint16_t colour) {
  return [colour](const a_frame* f, a_surface* d) { DrawFrameTint(f, d, 0, 0, colour); };
}

// One row of a frame table. The depth and kind together decide how s is read: 24-bit pixels are
// blue-green-red bytes in kind 0 and colour with alpha in kind 1. As with copies, expected equal
// to d means that the pixel is left alone.
struct FrameCase {
  std::string what;
  FrameOp op;
  int bits, kind, dst_bits;
  uint32_t s, d, expected;
};

// Runs a case as a frame of one span of 1 and of 19 equal pixels, starting at an even and at
// an odd column.
void Check(const FrameCase& c) {
  for (int w : {1, 19}) {
    for (int x : {0, 1}) {
      // The span begins x columns from the left edge of the frame, so the frame must be w + x wide
      // for its rectangle to cover the whole span.
      Frame f(c.bits, c.kind, 0, 0, w + x, 1, {Span{x, 0, std::vector<uint32_t>(w, c.s)}});
      Surface dst(w + 2, 1, c.dst_bits);
      dst.Fill(c.d);
      c.op(f.get(), dst.get());
      for (int i = 0; i < w + 2; ++i) {
        const uint32_t want = i >= x && i < x + w ? c.expected : c.d;
        ASSERT_EQ(dst.Get(i, 0), want) << c.what << " (width " << w << ", at " << x << ")";
      }
    }
  }
}

TEST(DrawFrameRule, CopyConvertAndAlpha) {
  const uint32_t d32 = Argb(50, 0, 100, 200);
  // The kind selects the rule for the same depth: 24-bit data in kind 0 is converted, and in kind
  // 1 it is blended by its alpha. Kind 1 follows the thresholds and weights of the alpha copies,
  // including the 32 to 32 case in which the larger alpha, 128 over 50, is stored. Pixels of 16
  // bits carry no alpha, so kind 1 draws nothing for them.
  const FrameCase cases[] = {
      {"kind 0 16 copy", Draw(), 16, 0, 16, 0xDA5A, 0x1234, 0xDA5A},
      {"kind 0 8 copy", Draw(), 8, 0, 8, 0x7F, 0x11, 0x7F},
      {"kind 0 24 copy", Draw(), 24, 0, 24, 0x563412, 0x111111, 0x563412},
      {"kind 0 32 copy", Draw(), 32, 0, 32, 0x80563412, 0x11111111, 0x80563412},
      {"kind 0 24 to 16", Draw(), 24, 0, 16, 0x563412, 0x1234, 0x28C2},
      {"kind 0 32 to 16", Draw(), 32, 0, 16, 0xFF563412, 0x1234, 0x28C2},
      {"kind 1 24 alpha 15", Draw(), 24, 1, 16, CA(0x7FFF, 15), 0x1234, 0x1234},
      {"kind 1 24 alpha 16", Draw(), 24, 1, 16, CA(0, 16), 0x7FFF, 0x739D},
      {"kind 1 24 alpha 128", Draw(), 24, 1, 16, CA(0x001F, 128), 0x7C00, 0x3C0F},
      {"kind 1 24 towards black", Draw(), 24, 1, 16, CA(0, 128), 0x0842, 0x0021},
      {"kind 1 24 alpha 255", Draw(), 24, 1, 16, CA(0x5A5A, 255), 0x1234, 0x5A5A},
      {"kind 1 32 alpha 15", Draw(), 32, 1, 16, Argb(15, 255, 0, 0), 0x1234, 0x1234},
      {"kind 1 32 alpha 16", Draw(), 32, 1, 16, Argb(16, 0, 0, 0), 0x7FFF, 0x77BD},
      {"kind 1 32 alpha 255", Draw(), 32, 1, 16, Argb(255, 255, 128, 7), 0x1234, 0x7E00},
      {"kind 1 32 to 32", Draw(), 32, 1, 32, Argb(128, 100, 255, 0), d32, Argb(128, 50, 178, 100)},
      {"kind 1 32 to 32 alpha 0", Draw(), 32, 1, 32, Argb(0, 100, 255, 0), d32, d32},
      {"kind 1 16 is not drawn", Draw(), 16, 1, 16, 0x7FFF, 0x1234, 0x1234},
      {"kind 0 16 to 24 is not drawn", Draw(), 16, 0, 24, 0x7FFF, 0x111111, 0x111111},
      {"kind 0 24 to 32 is not drawn", Draw(), 24, 0, 32, 0x563412, 0x111111, 0x111111},
      {"kind 1 24 to 24 is not drawn", Draw(), 24, 1, 24, CA(0x7FFF, 255), 0x111111, 0x111111},
      {"kind 0 8 to 16 is not drawn", Draw(), 8, 0, 16, 0xFF, 0x1234, 0x1234},
  };
  for (const FrameCase& c : cases) Check(c);
}

TEST(DrawFrameRule, Half) {
  // With 24-bit sources the alpha is halved first and then treated as in a normal draw. Alpha 31
  // becomes 15 and leaves d, 32 becomes 16 and weighs 17, and 255 becomes 127 and weighs 128,
  // which turns black under white into 0x3DEF. That path blends and so keeps bit 15 of d, while
  // the 16-bit average clears it.
  const FrameCase cases[] = {
      {"16 average", Half(), 16, 0, 16, 0x03FF, 0x7C00, 0x3DEF},
      {"16 bit 15 becomes 0", Half(), 16, 0, 16, 0x83FF, 0xFC00, 0x3DEF},
      {"24 alpha 31 leaves d", Half(), 24, 1, 16, CA(0x7FFF, 31), 0x1234, 0x1234},
      {"24 alpha 32 weighs 17", Half(), 24, 1, 16, CA(0, 32), 0x7FFF, 0x739D},
      {"24 alpha 255 weighs 128", Half(), 24, 1, 16, CA(0x7FFF, 255), 0, 0x3DEF},
      {"24 keeps bit 15", Half(), 24, 1, 16, CA(0x7FFF, 255), 0x8000, 0xBDEF},
      {"24 kind 0 is not drawn", Half(), 24, 0, 16, 0xFFFFFF, 0x1234, 0x1234},
      {"32 is not drawn", Half(), 32, 1, 16, Argb(255, 255, 255, 255), 0x1234, 0x1234},
      {"16 to 32 is not drawn", Half(), 16, 0, 32, 0x7FFF, 0x1234, 0x1234},
  };
  for (const FrameCase& c : cases) Check(c);
}

TEST(DrawFrameRule, FadeWeighsTheLevelItself) {
  // For 16-bit frames the weight is the level, limited to 256, without the extra 1 that the fading
  // copy adds; level 0 thus keeps the colour of d and just clears bit 15. For 24-bit frames alpha
  // x level / 256 acts as the alpha. 255 x 16 = 4080 gives 15 and leaves d, 255 x 17 = 4335 gives
  // 16 and weighs 17, and 255 x 256 gives 255, which copies.
  const FrameCase cases[] = {
      {"16 level 256 copies", Fade(256), 16, 0, 16, 0xDA5A, 0x1234, 0x5A5A},
      {"16 level 0 keeps d's colour", Fade(0), 16, 0, 16, 0x5A5A, 0xFFFF, 0x7FFF},
      {"16 level 128", Fade(128), 16, 0, 16, 0, 0x7FFF, 0x3DEF},
      {"16 products divided one by one", Fade(128), 16, 0, 16, 0x0421, 0x0421, 0x0420},
      {"16 levels above 256 count as 256", Fade(999), 16, 0, 16, 0x5A5A, 0x1234, 0x5A5A},
      {"24 a 255 level 256 copies", Fade(256), 24, 1, 16, CA(0x5A5A, 255), 0x1234, 0x5A5A},
      {"24 a 16 level 256 weighs 17", Fade(256), 24, 1, 16, CA(0, 16), 0x7FFF, 0x739D},
      {"24 a 15 level 256 leaves d", Fade(256), 24, 1, 16, CA(0, 15), 0x7FFF, 0x7FFF},
      {"24 product 4080 leaves d", Fade(16), 24, 1, 16, CA(0, 255), 0x7FFF, 0x7FFF},
      {"24 product 4335 weighs 17", Fade(17), 24, 1, 16, CA(0, 255), 0x7FFF, 0x739D},
      {"24 a 128 level 128 weighs 65", Fade(128), 24, 1, 16, CA(0x7FFF, 128), 0, 0x1CE7},
      {"24 a 255 level 255 weighs 255", Fade(255), 24, 1, 16, CA(0x7FFF, 255), 0, 0x7BDE},
      {"24 level below 0 leaves d", Fade(-1), 24, 1, 16, CA(0, 255), 0x7FFF, 0x7FFF},
      {"24 kind 0 is not drawn", Fade(256), 24, 0, 16, 0x563412, 0x1234, 0x1234},
      {"32 is not drawn", Fade(256), 32, 1, 16, Argb(255, 0, 0, 0), 0x1234, 0x1234},
  };
  for (const FrameCase& c : cases) Check(c);
}

TEST(DrawFrameRule, TintAveragesWithTheColour) {
  // The source is averaged with the colour first, and the alpha then blends that average over d.
  // White with tint 0 averages to 0x3DEF, and alpha 255 writes it as it is. A 32-bit source is
  // reduced to 5-5-5 before the average, so at alpha 16 it ends at the same 0x77BE as the 24-bit
  // one. A 16-bit frame has no alpha, and its average replaces d whatever d held.
  const FrameCase cases[] = {
      {"16 writes the average", Tint(0x03FF), 16, 0, 16, 0x7C00, 0x1234, 0x3DEF},
      {"24 alpha 255 writes the average", Tint(0), 24, 1, 16, CA(0x7FFF, 255), 0x1234, 0x3DEF},
      // t = 0x3DEF over white with weight 17: 29, 29 and 31 - 16 x 17 / 256 = 30.
      {"24 alpha 16 blends the average", Tint(0), 24, 1, 16, CA(0x7FFF, 16), 0x7FFF, 0x77BE},
      {"24 alpha 15 leaves d", Tint(0), 24, 1, 16, CA(0x7FFF, 15), 0x1234, 0x1234},
      {"32 alpha 255 converts first", Tint(0), 32, 1, 16, Argb(255, 255, 255, 255), 0x1234, 0x3DEF},
      {"32 alpha 16", Tint(0), 32, 1, 16, Argb(16, 255, 255, 255), 0x7FFF, 0x77BE},
      {"32 alpha 15 leaves d", Tint(0), 32, 1, 16, Argb(15, 255, 255, 255), 0x7FFF, 0x7FFF},
      {"16 kind 1 is not drawn", Tint(0), 16, 1, 16, 0x7C00, 0x1234, 0x1234},
      {"24 kind 0 is not drawn", Tint(0), 24, 0, 16, 0x563412, 0x1234, 0x1234},
      {"32 kind 0 is not drawn", Tint(0), 32, 0, 16, 0xFF563412, 0x1234, 0x1234},
  };
  for (const FrameCase& c : cases) Check(c);
}

}  // namespace
