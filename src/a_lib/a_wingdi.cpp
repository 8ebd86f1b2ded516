/*
 * Allocates a zeroed pixel buffer, wraps a surface around it and frees both together.
 */
#include "a_lib/a_wingdi.h"

#include <cstdlib>

int CreateDibSurface(a_surface* s, int width, int height, int bits) {
  FreeDibSurface(s);
  if (width <= 0 || height <= 0 || bits % 8 != 0 || bits < 8 || bits > 32) return 0;
  // Five pixels at 24 bits take 15 bytes, rounded up to 16.
  int pitch = (width * (bits / 8) + 3) & ~3;
  void* bits_memory = std::calloc(static_cast<size_t>(pitch) * height, 1);
  if (!bits_memory) return 0;
  if (!Create(s, width, height, bits, bits_memory)) {
    std::free(bits_memory);
    return 0;
  }
  return 1;
}

void FreeDibSurface(a_surface* s) {
  // Read before Free(s); null for an owning surface, which std::free ignores.
  uint8_t* bits_memory = s->owns ? nullptr : s->pixels;
  Free(s);
  std::free(bits_memory);
}
