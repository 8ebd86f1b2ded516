// Little-endian numbers in the bytes of the game's files.
#pragma once

#include <cstdint>

// Builds each value byte by byte with shifts, so neither the host's byte order nor the pointer's
// alignment matters. The signed readers reinterpret the same bits: FF FF gives 65535 or -1.
// Callers provide two or four valid bytes.
inline uint16_t GetLE16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline int16_t GetLE16s(const uint8_t* p) {
  return static_cast<int16_t>(GetLE16(p));
}
inline uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t GetLE32s(const uint8_t* p) {
  return static_cast<int32_t>(GetLE32(p));
}
inline void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
  PutLE16(p, static_cast<uint16_t>(v));
  PutLE16(p + 2, static_cast<uint16_t>(v >> 16));
}
