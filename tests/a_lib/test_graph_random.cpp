// The row loops that work on several pixels at once (50% blend, keyed 16-bit copy, 24-bit
// alpha) against plain per-pixel references of their rules, on random rows of every length and
// alignment.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "a_lib/a_graph.h"
#include "test_graph_support.h"

using graphtest::Frame;
using graphtest::Span;
using graphtest::Surface;

namespace {

// Masks that pick out red, green and blue where they lie in a 5-5-5 pixel. The references compute
// on the masked values without shifting them down, and bit 15 belongs to none of the three.
constexpr int kChannels[] = {0x7C00, 0x03E0, 0x001F};

uint16_t RefAverage(uint16_t d, uint16_t s) {
  int out = 0;
  // The division comes before the last mask, which drops the half step that falls below the
  // channel. Green 1 and 2 are 0x20 and 0x40: the sum 0x60 halves to 0x30 and masks to 0x20, so
  // the average rounds down to 1. Bit 15 of both inputs is lost.
  for (int m : kChannels) out |= ((d & m) + (s & m)) / 2 & m;
  return static_cast<uint16_t>(out);
}

uint16_t RefBlend(uint16_t d, uint16_t s, int w) {
  int out = d & 0x8000;
  // The difference may be negative, and the division then rounds towards 0. Blue 10 towards 0 with
  // w = 129 gives -1290 / 256 = -5, so 5 remains, where an arithmetic right shift by 8 would give
  // -6 and leave 4.
  for (int m : kChannels) out |= ((d & m) + ((s & m) - (d & m)) * w / 256) & m;
  return static_cast<uint16_t>(out);
}

// Up to 15 the destination stays and at 255 the colour is copied with its own bit 15. Between them
// the weight is a + 1, so 16 weighs 17 and 254 weighs 255, and bit 15 comes from d.
uint16_t RefAlpha(uint16_t d, uint16_t colour, int a) {
  if (a <= 15) return d;
  if (a == 255) return colour;
  return RefBlend(d, colour, a + 1);
}

// A 16-bit surface of one row over memory of our own, whose row starts on a 32-bit word or
// half-way into one.
struct Row {
  // Owns the pixels that s points into. The 8 spare bytes leave room for the 2-byte shift of the
  // row start.
  std::vector<uint8_t> mem;
  a_surface s;
  Row(int width, bool half_word) : mem(2 * width + 8) {
    Create(&s, width, 1, 16, mem.data() + (half_word ? 2 : 0));
  }
  // The destructor body runs before the members are destroyed, so mem still exists while s is
  // released.
  ~Row() { Free(&s); }
  uint16_t Get(int x) const {
    uint16_t v;
    std::memcpy(&v, s.rows[0] + 2 * x, 2);
    return v;
  }
  void Set(int x, uint16_t v) { std::memcpy(s.rows[0] + 2 * x, &v, 2); }
};

class RandomRows : public testing::Test {
 protected:
  // The fixed seed starts every test from the same sequence, as each test gets a new fixture. A
  // failing round therefore comes back on the next run, but adding or moving a Pick call changes
  // all the values drawn after it.
  std::mt19937 rng{20240611};
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  // Pixel values that often repeat, so keys are hit, and that carry bit 15 now and then.
  uint16_t Pixel(uint16_t key) {
    switch (Pick(0, 3)) {
      case 0:
        return key;
      case 1:
        return static_cast<uint16_t>(Pick(0, 0xFFFF));
      default:
        return static_cast<uint16_t>(Pick(0, 0x7FFF));
    }
  }
};

TEST_F(RandomRows, HalfBlendMatchesThePerPixelAverage) {
  for (int round = 0; round < 3000; ++round) {
    const int w = Pick(1, 41), sx = Pick(0, 3), x = Pick(0, 3);
    const bool keyed = Pick(0, 1), half_word = Pick(0, 1);
    const uint16_t key = static_cast<uint16_t>(Pick(0, 0x7FFF));
    // The destination has x pixels before the blended range and two after it, so a loop that
    // writes too far on either side is caught.
    Row src(sx + w, Pick(0, 1)), dst(x + w + 2, half_word);
    for (int i = 0; i < sx + w; ++i) src.Set(i, Pixel(key));
    std::vector<uint16_t> before;
    for (int i = 0; i < x + w + 2; ++i) {
      dst.Set(i, Pixel(key));
      before.push_back(dst.Get(i));
    }
    SetColorKey(&src.s, keyed ? key : -1);
    BlitHalf(&dst.s, x, 0, &src.s, sx, 0, w, 1);
    for (int i = 0; i < x + w + 2; ++i) {
      uint16_t want = before[i];
      if (i >= x && i < x + w) {
        const uint16_t s = src.Get(sx + i - x);
        // The key is compared over all 16 bits, so a source pixel equal to it but for bit 15 is
        // still blended.
        if (!keyed || s != key) want = RefAverage(before[i], s);
      }
      ASSERT_EQ(dst.Get(i), want) << "round " << round << " pixel " << i;
    }
  }
}

TEST_F(RandomRows, HalfFrameSpansMatchThePerPixelAverage) {
  for (int round = 0; round < 1000; ++round) {
    const int w = Pick(1, 41), x = Pick(0, 3);
    std::vector<uint32_t> pixels;
    for (int i = 0; i < w; ++i) pixels.push_back(Pixel(0));
    Frame f(16, 0, 0, 0, x + w, 1, {Span{x, 0, pixels}});
    Surface dst(x + w + 1, 1, 16);
    std::vector<uint16_t> before;
    for (int i = 0; i < x + w + 1; ++i) {
      dst.Set(i, 0, Pixel(0));
      before.push_back(static_cast<uint16_t>(dst.Get(i, 0)));
    }
    DrawFrameHalf(f.get(), dst.get(), 0, 0);
    for (int i = 0; i < x + w + 1; ++i) {
      const uint16_t want = i >= x && i < x + w
                                ? RefAverage(before[i], static_cast<uint16_t>(pixels[i - x]))
                                : before[i];
      ASSERT_EQ(dst.Get(i, 0), want) << "round " << round << " pixel " << i;
    }
  }
}

TEST_F(RandomRows, KeyedCopyMatchesThePerPixelRule) {
  for (int round = 0; round < 2000; ++round) {
    const int w = Pick(1, 41), sx = Pick(0, 3), x = Pick(0, 3);
    const uint16_t key = 0x03E0;
    Row src(sx + w, Pick(0, 1)), dst(x + w + 1, Pick(0, 1));
    for (int i = 0; i < sx + w; ++i) src.Set(i, Pixel(key));
    std::vector<uint16_t> before;
    for (int i = 0; i < x + w + 1; ++i) {
      dst.Set(i, Pixel(key));
      before.push_back(dst.Get(i));
    }
    SetColorKey(&src.s, key);
    Blit(&dst.s, x, 0, &src.s, sx, 0, w, 1);
    for (int i = 0; i < x + w + 1; ++i) {
      uint16_t want = before[i];
      if (i >= x && i < x + w && src.Get(sx + i - x) != key) want = src.Get(sx + i - x);
      ASSERT_EQ(dst.Get(i), want) << "round " << round << " pixel " << i;
    }
  }
}

TEST_F(RandomRows, AlphaMatchesThePerPixelRule) {
  // Alphas come in runs of one kind (clear, faint, threshold, blended, nearly and fully
  // opaque), as the pixels of pictures do, so whole groups of eight take every path.
  auto alpha_run = [&](std::vector<int>& alphas, int n) {
    const int kind = Pick(0, 5);
    for (int i = 0; i < n; ++i) {
      switch (kind) {
        case 0:
          alphas.push_back(0);
          break;
        case 1:
          alphas.push_back(Pick(0, 15));
          break;
        case 2:
          // Straddles the threshold, so neighbouring pixels switch between being left alone (14,
          // 15) and blended (16, 17).
          alphas.push_back(Pick(14, 17));
          break;
        case 3:
          alphas.push_back(Pick(0, 255));
          break;
        case 4:
          alphas.push_back(Pick(250, 255));
          break;
        default:
          alphas.push_back(255);
          break;
      }
    }
  };
  for (int round = 0; round < 2000; ++round) {
    const int w = Pick(1, 60), x = Pick(0, 3);
    std::vector<int> alphas;
    while (static_cast<int>(alphas.size()) < w) alpha_run(alphas, Pick(1, 20));
    Surface src(w, 1, 24), dst(x + w + 1, 1, 16);
    // The last run is not cut to the row, so alphas may hold more than w entries; the extra ones
    // are ignored.
    for (int i = 0; i < w; ++i) src.SetCA(i, 0, Pixel(0), static_cast<uint8_t>(alphas[i]));
    std::vector<uint16_t> before;
    for (int i = 0; i < x + w + 1; ++i) {
      dst.Set(i, 0, Pixel(0));
      before.push_back(static_cast<uint16_t>(dst.Get(i, 0)));
    }
    // Drawn both as a copy and as the span of a frame.
    std::vector<uint32_t> pixels;
    for (int i = 0; i < w; ++i) pixels.push_back(src.Get(i, 0));
    Frame f(24, 1, 0, 0, x + w, 1, {Span{x, 0, pixels}});
    Surface dst2(x + w + 1, 1, 16);
    // Both destinations start from the same pixels, so one expected value serves the copy and the
    // frame.
    for (int i = 0; i < x + w + 1; ++i) dst2.Set(i, 0, before[i]);
    BlitAlpha(dst.get(), x, 0, src.get(), 0, 0, w, 1);
    DrawFrame(f.get(), dst2.get(), 0, 0);
    for (int i = 0; i < x + w + 1; ++i) {
      uint16_t want = before[i];
      if (i >= x && i < x + w)
        want = RefAlpha(before[i], static_cast<uint16_t>(pixels[i - x]), alphas[i - x]);
      ASSERT_EQ(dst.Get(i, 0), want) << "round " << round << " pixel " << i;
      ASSERT_EQ(dst2.Get(i, 0), want) << "round " << round << " pixel " << i;
    }
  }
}

}  // namespace
