// TGA pictures: files written by ImageMagick, and hand-made headers the loader must refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "newlib/graph.h"
#include "platform/platform.h"
#include "support/pic_files.h"

namespace {

using jwtest::GameDir;
using jwtest::Quote;
using jwtest::WriteFile;

// The two sizes differ so that a loader which swaps width and height fails.
constexpr int kW = 7, kH = 5;

// Red, green, blue, alpha of pixel (x, y): runs of equal pixels on the left of each row, so
// run-length files hold repeat packets as well as literal ones.
std::vector<uint8_t> Pixel(int x, int y) {
  // The red value changes with y, so even the columns with equal pixels show a picture loaded
  // upside down.
  if (x < 3) return {static_cast<uint8_t>(20 * y), 200, 40, 255};
  // The values stay within a byte: red reaches at most 30 * 6 + 4 = 184, and alpha runs from 146
  // to 240.
  return {static_cast<uint8_t>(30 * x + y), static_cast<uint8_t>(11 * y),
          static_cast<uint8_t>(x * y), static_cast<uint8_t>(60 + 30 * x - y)};
}

// The pixels go out top row first, four bytes each, as convert's rgba: input reads them with the
// size and depth given on the command line.
std::string Raw() {
  std::string raw;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (uint8_t b : Pixel(x, y)) raw.push_back(static_cast<char>(b));
  return raw;
}

bool HaveConvert() {
  // The command below runs this same path, so a copy installed elsewhere doesn't count and the
  // test is skipped.
  return std::filesystem::exists("/usr/bin/convert");
}

TEST(LoadTga, PicturesWrittenByImageMagick) {
  if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  GameDir dir;
  WriteFile(dir / "pic.rgba", Raw());
  struct Case {
    int bits;
    const char* compress;
    bool top_down;
  };
  std::vector<Case> cases;
  for (int bits : {24, 32})
    for (const char* compress : {"None", "RLE"})
      for (bool top_down : {true, false}) cases.push_back({bits, compress, top_down});
  for (const Case& c : cases) {
    std::string name =
        "t" + std::to_string(c.bits) + c.compress + (c.top_down ? "top" : "bottom") + ".tga";
    SCOPED_TRACE(name);
    std::string cmd = "/usr/bin/convert -size " + std::to_string(kW) + "x" + std::to_string(kH) +
                      " -depth 8 rgba:pic.rgba " +
                      (c.bits == 24 ? "-alpha off -type TrueColor " : "-type TrueColorAlpha ") +
                      "-compress " + c.compress +
                      // ImageMagick keeps rows in the order they are stored and only tags the
                      // orientation, so a bottom-up file of the picture is written from its
                      // flipped rows.
                      (c.top_down ? " -orient TopLeft " : " -flip -orient BottomLeft ") +
                      Quote(name);
    auto r = jwtest::Run(cmd);
    ASSERT_EQ(r.status, 0) << r.out;
    std::string file = jwtest::ReadFile(dir / name);
    ASSERT_GE(file.size(), 18u);
    // The header is checked before loading, so that a case can't pass on a file of another kind
    // than it names. Byte 2 is 10 for run-length true colour and 2 for plain, byte 16 holds the
    // bits per pixel, and bit 0x20 of byte 17 marks rows stored from the top.
    ASSERT_EQ(file[2], std::string(c.compress) == "RLE" ? 10 : 2);
    ASSERT_EQ(file[16], c.bits);
    ASSERT_EQ((file[17] & 0x20) != 0, c.top_down);

    a_surface s;
    ASSERT_EQ(LoadTga(&s, name.c_str()), 1);
    EXPECT_EQ(s.width, kW);
    EXPECT_EQ(s.height, kH);
    EXPECT_EQ(s.bits, c.bits);
    EXPECT_EQ(s.colorkey, -1);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        std::vector<uint8_t> p = Pixel(x, y);
        // rows[y] counts from the top whichever way the file stores its rows, so both orientations
        // are compared with the same picture.
        const uint8_t* got = s.rows[y] + x * c.bits / 8;
        // The surface keeps the file's byte order of blue, green, red and then alpha, the reverse
        // of the colours Pixel gives.
        std::vector<uint8_t> want = {p[2], p[1], p[0]};
        if (c.bits == 32) want.push_back(p[3]);
        ASSERT_EQ(std::vector<uint8_t>(got, got + c.bits / 8), want) << x << "," << y;
      }
    FreeSurface(&s);
  }
  EXPECT_TRUE(plat::TakeBoxes().empty());
}

// A TGA header followed by `rest`.
std::string Tga(int type, int width, int height, int bits, int descriptor, const std::string& rest,
                int id_length = 0, int map_entries = 0, int map_bits = 0) {
  // Fields not set below stay 0, among them the map's first index and the picture's origin.
  // Two-byte fields are stored low byte first: 256 map entries give h[5] = 0 and h[6] = 1.
  std::string h(18, '\0');
  h[0] = static_cast<char>(id_length);
  h[1] = map_entries ? 1 : 0;
  h[2] = static_cast<char>(type);
  h[5] = static_cast<char>(map_entries);
  h[6] = static_cast<char>(map_entries >> 8);
  h[7] = static_cast<char>(map_bits);
  h[12] = static_cast<char>(width);
  h[13] = static_cast<char>(width >> 8);
  h[14] = static_cast<char>(height);
  h[15] = static_cast<char>(height >> 8);
  h[16] = static_cast<char>(bits);
  h[17] = static_cast<char>(descriptor);
  return h + rest;
}

TEST(LoadTga, IdsColourMapsAndGreyPictures) {
  GameDir dir;
  struct Case {
    const char* what;
    std::string file;
    int bits;
    std::string rows;  // top row first
  };
  // Image id and colour map are stepped over by their sizes: 4 entries of 24 bits are 12 bytes, 2
  // of 16 bits are 4. A packet byte with the top bit set repeats one pixel, its low seven bits
  // plus one times: 0x83 gives 4 pixels and fills both rows of a 2 x 2 picture, while 0xff asks
  // for 128 and is cut at the picture's end. Strings with zero bytes are built with an explicit
  // length, as a plain literal would stop at the first zero.
  for (const Case& c : std::vector<Case>{
           {"image id skipped",
            Tga(2, 2, 1, 24, 0x20,
                "hello"
                "\1\2\3\4\5\6",
                5),
            24, "\1\2\3\4\5\6"},
           {"colour map skipped, indices kept",
            Tga(1, 3, 1, 8, 0x20, std::string(12, '\x7f') + std::string("\0\1\2", 3), 0, 4, 24), 8,
            std::string("\0\1\2", 3)},
           {"grey bottom-up", Tga(3, 2, 2, 8, 0, "\1\2\3\4"), 8, "\3\4\1\2"},
           {"run-length grey across rows", Tga(11, 2, 2, 8, 0x20, "\x83\x09"), 8,
            "\x09\x09\x09\x09"},
           {"16 bits", Tga(2, 1, 1, 16, 0x20, "\x1f\x7c"), 16, "\x1f\x7c"},
           // 15-bit pixels are 5-5-5 words, the engine's own 16-bit format.
           {"15 bits", Tga(2, 2, 1, 15, 0x20, "\x1f\x7c\xe0\x03"), 16, "\x1f\x7c\xe0\x03"},
           {"run-length 15 bits", Tga(10, 3, 1, 15, 0x20, "\x82\x1f\x7c"), 16,
            "\x1f\x7c\x1f\x7c\x1f\x7c"},
           {"run-length colour-mapped, map skipped",
            Tga(9, 3, 1, 8, 0x20, std::string(6, '\x7f') + std::string("\0\x04\x81\x02", 4), 0, 2,
                24),
            8, "\x04\x02\x02"},
           {"colour map of 16-bit entries",
            Tga(1, 2, 1, 8, 0x20, std::string("abcd\x01\x00", 6), 0, 2, 16), 8,
            std::string("\x01\x00", 2)},
           {"a run longer than the picture stops at its end", Tga(10, 2, 1, 24, 0x20, "\xff\1\2\3"),
            24, "\1\2\3\1\2\3"},
       }) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "a.tga", c.file);
    a_surface s;
    ASSERT_EQ(LoadTga(&s, "a.tga"), 1);
    EXPECT_EQ(s.bits, c.bits);
    std::string rows;
    // Only the bytes of real pixels are collected, so padding at the end of a surface row doesn't
    // enter the comparison.
    for (int y = 0; y < s.height; ++y)
      rows.append(reinterpret_cast<const char*>(s.rows[y]), s.width * s.bits / 8);
    EXPECT_EQ(rows, c.rows);
    FreeSurface(&s);
  }
  EXPECT_TRUE(plat::TakeBoxes().empty());
}

TEST(LoadTga, RefusedFilesGiveTheBox) {
  GameDir dir;
  plat::TakeBoxes();
  struct Case {
    const char* what;
    std::string file;
  };
  // The short files miss their data in different places. Four 24-bit pixels need 12 bytes and get
  // 11. In the run-length file the first packet is complete, but the second promises two literal
  // pixels, 6 bytes, and has one byte. The map of 256 entries would take 768 bytes of a file that
  // has one after its header.
  for (const Case& c : std::vector<Case>{
           {"header cut short", Tga(2, 1, 1, 24, 0, "").substr(0, 17)},
           {"pixels cut short", Tga(2, 2, 2, 24, 0, std::string(11, 'x'))},
           {"run-length data cut short", Tga(10, 4, 1, 24, 0, "\x81\1\2\3\x01\4")},
           {"literal packet past the data", Tga(10, 4, 1, 24, 0, "\x03\1\2\3")},
           {"type 4", Tga(4, 1, 1, 24, 0, "abc")},
           {"type 0", Tga(0, 1, 1, 24, 0, "abc")},
           {"4 bits", Tga(3, 2, 1, 4, 0, "a")},
           {"12 bits", Tga(2, 1, 1, 12, 0, "ab")},
           {"64 bits", Tga(2, 1, 1, 64, 0, "abcdefgh")},
           {"no width", Tga(2, 0, 1, 24, 0, "")},
           {"id past the file", Tga(2, 1, 1, 8, 0, "a", 200)},
           {"colour map past the file", Tga(1, 1, 1, 8, 0, "a", 0, 256, 24)},
       }) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "bad.tga", c.file);
    a_surface s;
    EXPECT_EQ(LoadTga(&s, "bad.tga"), 0);
    // A refused file leaves no pixels behind, so the surface needs no FreeSurface.
    EXPECT_EQ(s.pixels, nullptr);
    std::vector<plat::Box> boxes = plat::TakeBoxes();
    // The list is emptied on every pass, so this means exactly one box for each refused file.
    ASSERT_EQ(boxes.size(), 1u);
    // The file exists here, yet a damaged or unsupported picture gets the same text as a missing
    // one.
    EXPECT_EQ(boxes[0].text, "File not found!! bad.tga");
    EXPECT_EQ(boxes[0].caption, "error");
  }
  a_surface s;
  EXPECT_EQ(LoadTga(&s, "map\\none.tga"), 0);
  std::vector<plat::Box> boxes = plat::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The name appears just as the caller passed it, backslash included.
  EXPECT_EQ(boxes[0].text, "File not found!! map\\none.tga");
}

}  // namespace
