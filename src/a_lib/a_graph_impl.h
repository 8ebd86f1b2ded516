// Internal to a_graph: the pixel rules of the drawing operations, the row loops that the
// copies and the frame drawing share, and the surface checks. A row loop takes the first
// destination and source pixel of a run of n pixels that the caller has already clipped.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "a_lib/a_graph.h"

namespace a_graph {

// Pixels are little-endian words in memory, as the picture files store them.
static_assert(std::endian::native == std::endian::little);

// A surface that can be drawn on or read: a known depth and its pixel rows.
inline bool Usable(const a_surface* s) {
  return s && s->pixels && s->rows && s->width > 0 && s->height > 0 &&
         (s->bits == 8 || s->bits == 16 || s->bits == 24 || s->bits == 32);
}

// The clip rectangle, never reaching outside the surface whatever was stored in it.
inline a_rect ClipOf(const a_surface* s) {
  return a_rect{std::max(s->clip.left, 0), std::max(s->clip.top, 0),
                std::min(s->clip.right, s->width), std::min(s->clip.bottom, s->height)};
}

// Whether a colour key is set (-1 is none).
inline bool Keyed(const a_surface* s) {
  return s->colorkey != -1;
}

// Channels of a 5-5-5 pixel, in their bit positions.
constexpr int kRed = 0x7C00, kGreen = 0x03E0, kBlue = 0x001F;

inline uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(uint8_t* p, uint16_t v) {
  std::memcpy(p, &v, 2);
}
inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(uint8_t* p, uint32_t v) {
  std::memcpy(p, &v, 4);
}
inline uint32_t Load24(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16;
}

// Blue, green, red bytes to 5-5-5: the top five bits of each channel.
inline uint16_t Convert(const uint8_t* bgr) {
  return static_cast<uint16_t>((bgr[2] >> 3) << 10 | (bgr[1] >> 3) << 5 | bgr[0] >> 3);
}

// One channel moved from d towards s by w / 256, the division discarding the remainder.
inline int Toward(int d, int s, int w) {
  return d + (s - d) * w / 256;
}

// Blend with weight w: each channel in its bit position; bit 15 of d is kept.
inline uint16_t Blend(uint16_t d, uint16_t s, int w) {
  return static_cast<uint16_t>((d & 0x8000) | (Toward(d & kRed, s & kRed, w) & kRed) |
                               (Toward(d & kGreen, s & kGreen, w) & kGreen) |
                               (Toward(d & kBlue, s & kBlue, w) & kBlue));
}

// Blend in 8-bit precision: d's channels widened to 8 bits, blended with the source bytes
// (blue, green, red), the top five bits kept; bit 15 of d is kept.
inline uint16_t Blend8(uint16_t d, const uint8_t* bgr, int w) {
  int r = Toward((d >> 10 & 31) * 8, bgr[2], w) >> 3;
  int g = Toward((d >> 5 & 31) * 8, bgr[1], w) >> 3;
  int b = Toward((d & 31) * 8, bgr[0], w) >> 3;
  return static_cast<uint16_t>((d & 0x8000) | r << 10 | g << 5 | b);
}

// The per-channel average (c_d + c_s) / 2 of two pixels in each half of a 32-bit word (or
// of a single pixel); bit 15 becomes 0. Halving each channel alone loses its low bit, which
// the last term adds back when both had it.
template <typename T>
inline T Average2(T d, T s) {
  return ((d & 0x7BDE7BDEu) >> 1) + ((s & 0x7BDE7BDEu) >> 1) + (d & s & 0x04210421u);
}
inline uint16_t Average(uint16_t d, uint16_t s) {
  return static_cast<uint16_t>(Average2<uint32_t>(d, s));
}

// Fade with weight w (0..256): c_d x (256 - w) / 256 + c_s x w / 256, each product divided
// on its own; bit 15 becomes 0.
inline uint16_t Fade(uint16_t d, uint16_t s, int w) {
  auto channel = [&](int mask) {
    return ((d & mask) * (256 - w) / 256 + (s & mask) * w / 256) & mask;
  };
  return static_cast<uint16_t>(channel(kRed) | channel(kGreen) | channel(kBlue));
}

// Row loops. d and s point at the first pixel of the run; n > 0.
void CopyKeyRow8(uint8_t* d, const uint8_t* s, int n, uint8_t key);
void CopyKeyRow16(uint8_t* d, const uint8_t* s, int n, uint16_t key);
void CopyKeyRow24(uint8_t* d, const uint8_t* s, int n, uint32_t key);
void CopyKeyRow32(uint8_t* d, const uint8_t* s, int n, uint32_t key);
// 24-bit (blue, green, red) or 32-bit pixels to 5-5-5; when keyed, pixels whose blue, green
// and red bytes read as B + G x 256 + R x 65536 = key are skipped.
void ConvertRow(uint8_t* d, const uint8_t* s, int n, int src_bytes, bool keyed, int32_t key);
// Per-pixel alpha: 24-bit colour + alpha over 5-5-5; 32-bit over 5-5-5; 32-bit over 32-bit.
void AlphaRow24(uint8_t* d, const uint8_t* s, int n);
void AlphaRow32to16(uint8_t* d, const uint8_t* s, int n);
void AlphaRow32to32(uint8_t* d, const uint8_t* s, int n);
// The 24-bit alpha rule for pixels of one 5-5-5 colour, given their alphas alone.
void ColourAlphaRow16(uint8_t* d, const uint8_t* alpha, int n, uint16_t colour);
// 50% blend of 5-5-5 pixels, two per 32-bit word; when keyed, source pixels equal to the key
// are skipped.
void HalfRow(uint8_t* d, const uint8_t* s, int n, bool keyed, uint16_t key);
// 50% blend of a 24-bit colour + alpha source: alpha below 32 leaves d, else weight a / 2 + 1.
void HalfAlphaRow24(uint8_t* d, const uint8_t* s, int n);
// Fade of 5-5-5 pixels with weight w (0..256); when keyed, source pixels equal to the key
// are skipped.
void FadeRow(uint8_t* d, const uint8_t* s, int n, int w, bool keyed, uint16_t key);
// Fade of a 24-bit colour + alpha source at level (0..256): the effective alpha a x level / 256.
void FadeAlphaRow24(uint8_t* d, const uint8_t* s, int n, int level);
// Tints: the average of each source colour and `tint`, written (16-bit source) or used as the
// colour of the per-pixel alpha rule (24-bit colour + alpha, 32-bit).
void TintRow16(uint8_t* d, const uint8_t* s, int n, uint16_t tint);
void TintAlphaRow24(uint8_t* d, const uint8_t* s, int n, uint16_t tint);
void TintAlphaRow32(uint8_t* d, const uint8_t* s, int n, uint16_t tint);

}  // namespace a_graph
