// Frame files made inside a test: a game folder to work in, frames from pixels, and raw
// headers and indexes for files that are broken on purpose.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_picwrite.h"
#include "support/test_support.h"

namespace jwtest {

// A fresh temporary folder that is the current folder (the game folder) while it lives.
class GameDir {
 public:
  GameDir() : old_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.path()); }
  ~GameDir() { std::filesystem::current_path(old_); }
  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

 private:
  TempDir dir_;
  std::filesystem::path old_;
};

// A 16-bit frame of width x height pixels of one colour, with the key colour where `hole`
// says (x, y) is transparent.
template <typename Hole>
a_framecode Frame16(int width, int height, uint16_t colour, Hole hole) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint16_t c = hole(x, y) ? kFrameKey : colour;
      pixels[2 * (y * width + x)] = static_cast<uint8_t>(c);
      pixels[2 * (y * width + x) + 1] = static_cast<uint8_t>(c >> 8);
    }
  a_framecode f;
  std::string error;
  EXPECT_TRUE(EncodeFrame(&f, pixels.data(), width * 2, width, height, 16, 0, nullptr, &error))
      << error;
  return f;
}

inline a_framecode Solid16(int width, int height, uint16_t colour) {
  return Frame16(width, height, colour, [](int, int) { return false; });
}

// An 8-bit frame of one row of n pixels of coverage 255: 6 + n bytes unpacked.
inline a_framecode Row8(int n) {
  std::vector<uint8_t> pixels(n, 255);
  a_framecode f;
  EXPECT_TRUE(EncodeFrame(&f, pixels.data(), n, n, 1, 8, 0, nullptr, nullptr));
  return f;
}

inline a_framecode Missing() {
  a_framecode f;
  f.missing = true;
  return f;
}

// Writes BASE.pic1 and BASE.idx1 under the current folder (BASE with slashes).
inline void WriteFrames(const std::string& base, const std::vector<a_framecode>& frames) {
  std::filesystem::path dir = std::filesystem::path(base).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(WritePicFile(base, frames, &error)) << error;
}

inline void Put16(std::string* s, int v) {
  s->push_back(static_cast<char>(v));
  s->push_back(static_cast<char>(v >> 8));
}

inline void Put32(std::string* s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>(v >> (8 * i)));
}

inline std::string Pack(const std::string& bytes) {
  uLongf length = compressBound(bytes.size());
  std::string out(length, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &length,
            reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 9);
  out.resize(length);
  return out;
}

// One span record and its pixel bytes.
inline std::string Span(int dx, int dy, int n, const std::string& pixels = "") {
  std::string s;
  Put16(&s, dx);
  Put16(&s, dy);
  Put16(&s, n);
  return s + pixels;
}

struct RawHeader {
  int x = 0, y = 0, width = 4, height = 4, bits = 8, spans = 1, kind = 0;
};

// A frame record: the header with `size` and the packed length of `packed`, then `packed`.
inline std::string RawFrame(const RawHeader& h, uint32_t size, const std::string& packed) {
  std::string s;
  for (int v : {h.x, h.y, h.width, h.height, h.bits, h.spans, h.kind}) Put16(&s, v);
  Put32(&s, size);
  Put32(&s, static_cast<uint32_t>(packed.size()));
  return s + packed;
}

// A frame record whose header states the real size of `spans`.
inline std::string RawFrame(const RawHeader& h, const std::string& spans) {
  return RawFrame(h, static_cast<uint32_t>(spans.size()), Pack(spans));
}

// An index file of `count` with the given offsets.
inline std::string RawIndex(int32_t count, const std::vector<int32_t>& offsets) {
  std::string s;
  Put32(&s, static_cast<uint32_t>(count));
  for (int32_t o : offsets) Put32(&s, static_cast<uint32_t>(o));
  return s;
}

}  // namespace jwtest
