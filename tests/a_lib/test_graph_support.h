// Small fixtures of the drawing tests: surfaces that free themselves, pixel access, and frames
// built from a list of spans.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "a_lib/a_graph.h"

namespace graphtest {

struct Surface {
  a_surface s;
  Surface(int w, int h, int bits) { Create(&s, w, h, bits, nullptr); }
  ~Surface() { Free(&s); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  a_surface* operator->() { return &s; }
  a_surface* get() { return &s; }

  uint8_t* At(int x, int y) { return s.rows[y] + x * (s.bits / 8); }
  uint32_t Get(int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, At(x, y), s.bits / 8);
    return v;
  }
  void Set(int x, int y, uint32_t v) { std::memcpy(At(x, y), &v, s.bits / 8); }
  void Fill(uint32_t v) {
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) Set(x, y, v);
  }
  // 24-bit colour + alpha pixel.
  void SetCA(int x, int y, uint16_t colour, uint8_t alpha) { Set(x, y, colour | alpha << 16); }
  // The pixels as a list, row by row, for whole-surface comparisons.
  std::vector<uint32_t> All() {
    std::vector<uint32_t> v;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) v.push_back(Get(x, y));
    return v;
  }
};

// One span: the steps before it and its pixel values (bits / 8 bytes each).
struct Span {
  int dx, dy;
  std::vector<uint32_t> pixels;
  std::optional<int> count =
      std::nullopt;  // the stored pixel count when it differs from pixels.size()
};

// A frame whose span data lies in a block of exactly `size` bytes, so that a read past it is
// caught by the address sanitizer.
struct Frame {
  a_frame f;
  std::vector<uint8_t> bytes;
  std::unique_ptr<uint8_t[]> block;

  Frame(int bits, int kind, int x_offset, int y_offset, int width, int height,
        std::initializer_list<Span> spans) {
    const int pb = kind == -1 ? 0 : bits / 8;
    for (const Span& sp : spans) {
      const int n = sp.count.value_or(static_cast<int>(sp.pixels.size()));
      for (int v : {sp.dx, sp.dy, n}) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
      }
      for (uint32_t p : sp.pixels)
        for (int b = 0; b < pb; ++b) bytes.push_back(static_cast<uint8_t>(p >> (8 * b)));
    }
    f.x_offset = x_offset;
    f.y_offset = y_offset;
    f.width = width;
    f.height = height;
    f.bits = bits;
    f.kind = kind;
    f.spans = static_cast<int>(spans.size());
    Place();
  }
  // Cuts the span data to its first `size` bytes.
  void Truncate(size_t size) {
    bytes.resize(size);
    Place();
  }
  void Place() {
    block.reset(bytes.empty() ? nullptr : new uint8_t[bytes.size()]);
    if (block) std::memcpy(block.get(), bytes.data(), bytes.size());
    f.size = static_cast<uint32_t>(bytes.size());
    f.data = block.get();
  }
  const a_frame* get() const { return &f; }
};

// 5-5-5 from channels.
constexpr uint16_t Rgb(int r, int g, int b) {
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

}  // namespace graphtest
