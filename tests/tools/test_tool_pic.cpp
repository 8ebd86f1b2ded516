// jwtool pic: PNG pictures to frame files and back.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using jwtest::Quote;
using jwtest::TempDir;

// Four bytes a pixel (red, green, blue, alpha), row by row from the top without padding. A width
// of 0 is how ReadPng reports failure.
struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// The ASSERT needs a void function and leaves just this one: after a failed write the calling test
// is marked as failed but runs on.
void WritePng(const std::filesystem::path& path, const Png& p, bool grey = false) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = p.width;
  image.height = p.height;
  image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes = p.rgba;
  if (grey) {
    bytes.clear();
    // Grey pictures hold one byte a pixel, so the red byte of each group of four is taken; Glyph
    // gives all three colours the same value.
    for (size_t i = 0; i < p.rgba.size(); i += 4) bytes.push_back(p.rgba[i]);
  }
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr));
}

// Returns an empty picture when the file is missing or broken, which the caller's check of the
// width then catches.
Png ReadPng(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Png p;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  // Set after the read has begun, because that call fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which counts the channels of the format asked for.
  image.format = PNG_FORMAT_RGBA;
  p.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) return Png{};
  p.width = image.width;
  p.height = image.height;
  return p;
}

// A picture with transparent corners; `alphas` gives the drawn pixels varied alpha, else 255.
Png Sprite(int width, int height, bool alphas, int seed) {
  Png p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Leaves out six pixels at the top left, a 2 x 2 block at the bottom right, and column 5 on
      // odd rows, so rows begin, end and break at different places.
      bool hole = (x + y < 3) || (x > width - 3 && y > height - 3) || (x == 5 && y % 2);
      // The remainder is 0..254, so adding 1 gives a drawn pixel an alpha of 1..255 and never the
      // 0 that marks a hole.
      uint8_t a = hole     ? 0
                  : alphas ? static_cast<uint8_t>(1 + (x * 37 + y * 11 + seed) % 255)
                           : 255;
      // A hole has zero colour as well as zero alpha, since the round trip compares the colour
      // bytes of holes too.
      if (hole) {
        p.rgba.insert(p.rgba.end(), {0, 0, 0, 0});
        continue;
      }
      p.rgba.insert(p.rgba.end(),
                    {static_cast<uint8_t>(x * 23 + seed), static_cast<uint8_t>(y * 41),
                     static_cast<uint8_t>((x * y + seed) * 7), a});
    }
  return p;
}

// Grey coverage pictures: the grey level of each pixel in red, green and blue.
Png Glyph(int width, int height) {
  Png p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The zeros scatter uncovered pixels over the glyph. At the sizes used here the largest
      // value is 9 * 19 + 6 * 7 = 213, so nothing wraps.
      uint8_t v = (x * 3 + y) % 4 == 0 ? 0 : static_cast<uint8_t>(x * 19 + y * 7);
      p.rgba.insert(p.rgba.end(), {v, v, v, 255});
    }
  return p;
}

// The arguments go into a command line as they are, so callers must quote paths themselves.
std::string Tool(const std::string& args) {
  return std::string(JW_TOOL) + " pic " + args;
}

TEST(ToolPic, RoundTripIsExactForEveryDepth) {
  struct Case {
    const char* options;
    bool alphas;  // kind 1 keeps alpha
    bool five_bit;
    bool grey;
  };
  for (const Case& c :
       {Case{"--bits 16", false, true, false}, Case{"--bits 24", true, true, false},
        Case{"--bits 24 --kind 0", false, false, false}, Case{"--bits 32", true, false, false},
        Case{"--bits 32 --kind 0", true, false, false}, Case{"--bits 8", false, false, true}}) {
    SCOPED_TRACE(c.options);
    TempDir dir;
    std::vector<Png> in;
    // The two pictures differ in size, 12 x 9 and 13 x 8 for sprites, so frames that were swapped
    // would fail the size checks.
    for (int i = 0; i < 2; ++i) {
      in.push_back(c.grey ? Glyph(9 + i, 7) : Sprite(12 + i, 9 - i, c.alphas, 50 * i));
      WritePng(dir / ("in" + std::to_string(i) + ".png"), in.back(), c.grey);
    }
    std::string base = (dir / "set").string();
    // The "-" between the pictures stands for a missing frame, so the second picture becomes frame
    // 2 and frame 1 gets no PNG on the way back.
    auto r = jwtest::Run(Tool("frompng " + std::string(c.options) + " --x 3 --y -2 " + Quote(base) +
                              " " + Quote((dir / "in0.png").string()) + " - " +
                              Quote((dir / "in1.png").string())));
    ASSERT_EQ(r.status, 0) << r.out;
    r = jwtest::Run(Tool("topng " + Quote(base) + " " + Quote((dir / "out").string())));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "0001.png"));
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      Png out = ReadPng(dir / "out" / (i ? "0002.png" : "0000.png"));
      // The sizes are asserted before the bytes, because the loop below uses the same index in
      // both pictures.
      ASSERT_EQ(out.width, in[i].width);
      ASSERT_EQ(out.height, in[i].height);
      for (size_t p = 0; p < out.rgba.size(); ++p) {
        int want = in[i].rgba[p];
        // Colours stored in five bits lose their low three: 23 may come back as any value in
        // 16..23, as 23 >> 3 is 2 for all of them. Alpha, each fourth byte, must match exactly.
        if (c.five_bit && p % 4 != 3)
          ASSERT_EQ(out.rgba[p] >> 3, want >> 3) << "byte " << p;
        else
          ASSERT_EQ(out.rgba[p], want) << "byte " << p;
      }
    }
    // The pictures that came back make the same frames again.
    std::string again = (dir / "again").string();
    r = jwtest::Run(Tool("frompng " + std::string(c.options) + " --x 3 --y -2 " + Quote(again) +
                         " " + Quote((dir / "out" / "0000.png").string()) + " - " +
                         Quote((dir / "out" / "0002.png").string())));
    ASSERT_EQ(r.status, 0) << r.out;
    // Compares the whole files: the colour loss of the first pass must not grow in a second one.
    EXPECT_EQ(jwtest::ReadFile(again + ".pic1"), jwtest::ReadFile(base + ".pic1"));
  }
}

TEST(ToolPic, InfoPrintsEveryFrameHeader) {
  TempDir dir;
  Png solid{2, 3, std::vector<uint8_t>(24, 255)};
  WritePng(dir / "a.png", solid);
  std::string base = (dir / "set").string();
  // No --bits or --kind is given, so the expected text below also fixes the defaults, 16 bits and
  // kind 0.
  ASSERT_EQ(jwtest::Run(Tool("frompng --x -4 --y 7 " + Quote(base) + " - " +
                             Quote((dir / "a.png").string())))
                .status,
            0);
  // The output is compared up to the word "packed"; what follows is left unchecked.
  auto r = jwtest::Run(Tool("info " + Quote(base)));
  ASSERT_EQ(r.status, 0);
  // Three spans of two 16-bit pixels: 3 x (6 + 4) bytes.
  EXPECT_EQ(r.out.substr(0, r.out.find("packed")),
            "frames 2\n0 missing\n"
            "1 x -4 y 7 width 2 height 3 bits 16 spans 3 kind 0 size 30 ");
}

TEST(ToolPic, RefusesWhatItCannotWrite) {
  TempDir dir;
  WritePng(dir / "a.png", Png{1, 1, {1, 2, 3, 255}});
  std::string base = Quote((dir / "set").string()), png = Quote((dir / "a.png").string());
  // The picture itself is good, so the options or paths are what is refused. In "--x " followed by
  // the base, a path stands where the number belongs; the last entry is "pic" with no command at
  // all.
  for (const std::string& args : std::vector<std::string>{
           "frompng --bits 16 --kind 1 " + base + " " + png,
           "frompng --bits 12 " + base + " " + png, "frompng --x 99999 " + base + " " + png,
           "frompng --x " + base + " " + png, "frompng " + base,
           "frompng " + base + " " + Quote((dir / "none.png").string()),
           "topng " + Quote((dir / "none").string()) + " " + Quote(dir.str()), "flip " + base,
           ""}) {
    auto r = jwtest::Run(Tool(args));
    EXPECT_EQ(r.status, 1) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("jwtool: pic"), std::string::npos) << r.out;
  }
  // Checked once after the loop, so it covers all the runs above: none may leave a frame file
  // behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "set.pic1"));
}

}  // namespace
