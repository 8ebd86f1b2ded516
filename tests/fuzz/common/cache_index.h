// What the targets of the frame cache share: a small frame set of frames of many sizes, some
// missing, and the one case where the cache is meant to end the program.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "a_lib/a_bytes.h"
#include "a_lib/a_pic.h"
#include "a_lib/a_picwrite.h"

namespace fuzz {

constexpr int kCachedFrames = 12;

// Writes the frame set `base` (a host path): frames 0..11 of 8 and 16 bits from 1 x 1 to
// 40 x 30 pixels, frames 3 and 8 missing.
inline void WriteCachedFrames(const std::string& base) {
  std::vector<a_framecode> frames(kCachedFrames);
  for (int i = 0; i < kCachedFrames; ++i) {
    if (i == 3 || i == 8) {
      frames[i].missing = true;
      continue;
    }
    const int w = 1 + i * 3, h = 1 + (i * 5) % 30, bits = i % 2 ? 16 : 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 2);
    for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<uint8_t>(k * 29 + i);
    std::string error;
    if (!EncodeFrame(&frames[i], pixels.data(), w * bits / 8, w, h, bits, 0, nullptr, &error))
      std::abort();
  }
  std::string error;
  if (!WritePicFile(base, frames, &error)) std::abort();
}

// Whether the size index `ch1` (the bytes of BASE.ch1 before the cache opened) gives frame
// `index` of the `count` frames of `base` fewer bytes than its header: the cache takes such an
// index for sound, and a Get of that frame deletes it and ends the program, as a stale index
// is meant to.
inline bool IndexUnderstates(const std::string& ch1, const char* base, int count, int index) {
  if (ch1.size() != 4ull * count || index < 0 || index >= count) return false;
  a_frame header;
  uint32_t packed;
  if (!ReadFrameHeader(base, index, &header, &packed)) return false;
  return GetLE32(reinterpret_cast<const uint8_t*>(ch1.data()) + 4 * index) < header.size;
}

}  // namespace fuzz
