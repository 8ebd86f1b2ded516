#include "a_lib/a_graph.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

int Create(a_surface* s, int width, int height, int bits, void* pixels) {
  Free(s);
  if (width <= 0 || height <= 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return 0;
  s->width = width;
  s->height = height;
  s->bits = bits;
  s->pitch = (width * (bits / 8) + 3) & ~3;
  s->colorkey = -1;
  s->clip = a_rect{0, 0, width, height};
  size_t bytes = static_cast<size_t>(s->pitch) * height;
  if (pixels) {
    s->pixels = static_cast<uint8_t*>(pixels);
    s->owns = false;
  } else {
    s->pixels = static_cast<uint8_t*>(std::calloc(bytes, 1));
    s->owns = true;
    if (!s->pixels) {
      *s = a_surface{};
      return 0;
    }
  }
  s->rows = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * height));
  if (!s->rows) {
    Free(s);
    return 0;
  }
  for (int y = 0; y < height; ++y) s->rows[y] = s->pixels + static_cast<size_t>(y) * s->pitch;
  return 1;
}

void Free(a_surface* s) {
  if (s->owns) std::free(s->pixels);
  std::free(s->rows);
  *s = a_surface{};
}

void Clear(a_surface* s) {
  if (s->pixels) std::memset(s->pixels, 0, static_cast<size_t>(s->pitch) * s->height);
}

void SetClip(a_surface* s, const a_rect* r) {
  if (!r) {
    s->clip = a_rect{0, 0, s->width, s->height};
    return;
  }
  s->clip = a_rect{std::max(r->left, 0), std::max(r->top, 0), std::min(r->right, s->width),
                   std::min(r->bottom, s->height)};
}

void SetColorKey(a_surface* s, int32_t key) { s->colorkey = key; }
