// Encoding pictures into frames and writing frame files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_pic.h"
#include "a_lib/a_picwrite.h"
#include "support/pic_files.h"

namespace {

using jwtest::GameDir;

// A pixel layout to encode into. The same depth can appear with two kinds, which differ in how
// colour and alpha are kept.
struct Format {
  int bits, kind;
};

// A 5 x 4 picture: alpha 0 in column 1, a grey ramp of alphas elsewhere, varied colours.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      // Outside column 1 alpha runs from 40 to 194, so it is never 0, which would drop the pixel,
      // nor 255, which a format without alpha gives back.
      uint8_t a = x == 1 ? 0 : static_cast<uint8_t>(40 + 50 * y + x);
      // Red is at least 3, so no drawn pixel becomes the transparent value 0 in the 8-bit format,
      // and no colour equals the green key.
      rgba.insert(rgba.end(), {static_cast<uint8_t>(17 * x + 3), static_cast<uint8_t>(60 * y + 9),
                               static_cast<uint8_t>(200 - 30 * x), a});
    }
  return rgba;
}

// Encodes the picture, decodes it again and compares each pixel with what its format can hold.
TEST(FrameWriter, RgbaComesBackForEveryFormat) {
  const std::vector<uint8_t> in = Picture();
  for (Format fmt :
       {Format{16, 0}, Format{24, 1}, Format{24, 0}, Format{32, 1}, Format{32, 0}, Format{8, 0}}) {
    SCOPED_TRACE(testing::Message() << fmt.bits << " bits kind " << fmt.kind);
    a_framecode code;
    std::string error;
    ASSERT_TRUE(EncodeFrameRgba(&code, in.data(), 5, 4, fmt.bits, fmt.kind, &error)) << error;
    EXPECT_EQ(code.spans, 8);  // column 1 splits every row
    // The frame is put together by hand and borrows code.data, so code must outlive it and
    // FreeFrame is not called.
    a_frame f;
    f.width = code.width;
    f.height = code.height;
    f.bits = code.bits;
    f.kind = code.kind;
    f.spans = code.spans;
    f.size = static_cast<uint32_t>(code.data.size());
    f.data = code.data.data();
    std::vector<uint8_t> out;
    ASSERT_TRUE(DecodeFrameRgba(f, &out));
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); i += 4) {
      SCOPED_TRACE(i / 4);
      bool drawn = in[i + 3] != 0;
      // An 8-bit pixel carries just the red channel, and its decoded alpha is 255 even where
      // nothing was drawn.
      if (fmt.bits == 8) {
        EXPECT_EQ(out[i], drawn ? in[i] : 0);
        EXPECT_EQ(out[i + 3], 255);
        continue;
      }
      if (!drawn) {
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + i, out.begin() + i + 4),
                  std::vector<uint8_t>(4, 0));
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        // These formats keep five bits a channel, so the low three bits are left out: 71 and 64
        // both compare as 8.
        if (fmt.bits == 16 || (fmt.bits == 24 && fmt.kind == 1))
          EXPECT_EQ(out[i + c] >> 3, in[i + c] >> 3);
        else
          EXPECT_EQ(out[i + c], in[i + c]);
      }
      // Formats that store no alpha decode drawn pixels as opaque.
      bool keeps_alpha = fmt.kind == 1 || fmt.bits == 32;
      EXPECT_EQ(out[i + 3], keeps_alpha ? in[i + 3] : 255);
    }
  }
}

TEST(FrameWriter, TransparentPixelsByFormat) {
  // One row: colour key green, alpha 0, coverage 0, and an ordinary pixel.
  const std::vector<uint8_t> row = {0, 255, 0, 255, 90, 90, 90, 0, 0, 7, 7, 255, 80, 80, 80, 255};
  struct Case {
    Format fmt;
    int spans;
  };
  // At 16 bits the first two pixels drop out and the last two form one span. With kind 1 green is
  // drawn, so alpha 0 splits the row in two. At 8 bits red alone counts, which leaves the last
  // pixel.
  for (const Case& c : {Case{{16, 0}, 1}, Case{{24, 1}, 2}, Case{{32, 1}, 2}, Case{{8, 0}, 1}}) {
    a_framecode code;
    ASSERT_TRUE(EncodeFrameRgba(&code, row.data(), 4, 1, c.fmt.bits, c.fmt.kind, nullptr));
    EXPECT_EQ(code.spans, c.spans) << c.fmt.bits;
  }
}

TEST(FrameWriter, KeepTableAndShapeFrames) {
  const uint8_t pixels[4] = {1, 2, 3, 4};
  const uint8_t keep[4] = {1, 1, 0, 1};
  a_framecode code;
  ASSERT_TRUE(EncodeFrame(&code, pixels, 4, 4, 1, 8, -1, keep, nullptr));
  EXPECT_EQ(code.spans, 2);
  // Two spans of three 16-bit values, with no pixel bytes for kind -1. The second span's step of 1
  // counts from x 2, where the first ended, and so starts at x 3.
  EXPECT_EQ(code.data, (std::vector<uint8_t>{0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 1, 0}));
}

TEST(FrameWriter, RefusesWhatTheFormatCannotHold) {
  a_framecode code;
  std::string error;
  std::vector<uint8_t> pixels(32767 * 6, 0);
  // Half of the 196602 pixels, 98301, become spans of one pixel, well over the limit of 65535.
  for (size_t i = 0; i < pixels.size(); i += 2) pixels[i] = 1;  // every other pixel covered
  EXPECT_FALSE(EncodeFrame(&code, pixels.data(), 32767, 32767, 6, 8, 0, nullptr, &error));
  EXPECT_EQ(error, "more than 65535 spans in a frame");
  // 32768 is one more than a signed 16-bit width can hold. The two calls after it ask for kind 1
  // at depths that do not have it.
  EXPECT_FALSE(EncodeFrame(&code, pixels.data(), 32768, 32768, 1, 8, 0, nullptr, &error));
  EXPECT_FALSE(EncodeFrame(&code, pixels.data(), 2, 1, 1, 16, 1, nullptr, &error));
  EXPECT_FALSE(EncodeFrame(&code, pixels.data(), 1, 1, 1, 8, 1, nullptr, &error));

  GameDir dir;
  a_framecode far = jwtest::Row8(1);
  // An offset of 40000 does not fit a signed 16-bit field, so the write is refused.
  far.x_offset = 40000;
  EXPECT_FALSE(WritePicFile("far", {far}, &error));
  EXPECT_FALSE(WritePicFile("no/such/folder/x", {jwtest::Row8(1)}, &error));
}

// Rewriting a set must also remove its old size index, which would describe frames that no longer
// exist.
TEST(FrameWriter, WritesTheIndexAndDropsAnOldSizeIndex) {
  GameDir dir;
  jwtest::WriteFile(dir / "set.ch1", "stale");
  jwtest::WriteFrames("set", {jwtest::Missing(), jwtest::Row8(2), jwtest::Row8(3)});
  EXPECT_FALSE(std::filesystem::exists(dir / "set.ch1"));
  std::string idx = jwtest::ReadFile(dir / "set.idx1");
  ASSERT_EQ(idx.size(), 16u);
  // A missing frame is stored as -1 and takes no room in the picture file, so the next frame
  // starts at offset 0.
  EXPECT_EQ(idx.substr(0, 8), jwtest::RawIndex(3, {-1}));
  EXPECT_EQ(idx.substr(8, 4), std::string(4, '\0'));
  a_frame f;
  ASSERT_EQ(LoadFrame(&f, "set", 2), 1);
  EXPECT_EQ(f.size, 9u);
  FreeFrame(&f);
}

}  // namespace
