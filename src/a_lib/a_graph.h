// Pixel surfaces and the drawing onto them: clipped copies with colour keys and depth
// conversion, alpha, 50% and constant-alpha blends, fills, lines, polygons, and frames.
//
// 16-bit pixels are 5-5-5 (red bits 10-14, green 5-9, blue 0-4; bit 15 carries no colour).
// 24-bit pixels are blue, green, red bytes, or, for alpha sprites and glyph work surfaces,
// a 16-bit colour followed by an alpha byte. 32-bit pixels are blue, green, red, alpha.
#pragma once

#include <cstdint>

struct a_rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

struct a_point {
  int x = 0, y = 0;
};

struct a_surface {
  int width = 0, height = 0;
  int pitch = 0;          // bytes per row: width x bits / 8 rounded up to a multiple of 4
  int bits = 0;           // 8, 16, 24 or 32
  int32_t colorkey = -1;  // the pixel value keyed copies skip, or -1
  a_rect clip;            // drawing never touches pixels outside it
  uint8_t* pixels = nullptr;
  uint8_t** rows = nullptr;  // `height` pointers into pixels
  bool owns = false;         // whether Free releases the pixels
};

// A decoded picture frame: the header of its frame file entry and its unpacked spans.
// Spans: int16 dx, int16 dy, int16 n, then n pixels of bits / 8 bytes (none when kind is -1).
struct a_frame {
  int x_offset = 0, y_offset = 0;  // of the top-left corner from the drawing position
  int width = 0, height = 0;
  int bits = 0;             // 8, 16, 24 or 32
  int spans = 0;            // number of spans
  int kind = 0;             // 0 opaque, 1 per-pixel alpha, -1 spans without pixel bytes
  uint32_t size = 0;        // bytes of unpacked span data
  uint8_t* data = nullptr;  // the unpacked spans, `size` bytes
  bool owns = false;        // whether the frame owns `data` (not when it lies in a cache slot)
};

// Surface life and state. Create returns 1, or 0 for a bad size or depth or no memory.
int Create(a_surface* s, int width, int height, int bits, void* pixels);
void Free(a_surface* s);
void Clear(a_surface* s);
void SetClip(a_surface* s, const a_rect* r);  // null: the whole surface
void SetColorKey(a_surface* s, int32_t key);  // -1: none

// Primitives; colours are pixel values of the surface's depth (its low bits / 8 bytes).
// Line: Bresenham, both ends included. FillPolygon: at most 1000 points; each row is filled
// between the leftmost and rightmost pixel its edges reach (x limited to the surface).
void Line(a_surface* s, int x0, int y0, int x1, int y1, uint32_t colour);
void FillRect(a_surface* s, int x, int y, int width, int height, uint32_t colour);
void FillPolygon(a_surface* s, const a_point* points, int count, uint32_t colour);

// Copies of the source rectangle (sx, sy, w, h) of src to (x, y) of dst, clipped to dst's
// clip rectangle and src's size; the colour key is src's. Depths drawn (others draw nothing):
// Blit: equal depths, 24 and 32 to 16 (converted). BlitAlpha: 24 (colour + alpha) to 16,
// 32 to 16, 32 to 32. BlitHalf (50%) and BlitFade: 16 to 16; BlitFade's level runs 0..255
// with the weight level + 1 (outside values count as the nearer end).
void Blit(a_surface* dst, int x, int y, const a_surface* src, int sx, int sy, int w, int h);
void BlitAlpha(a_surface* dst, int x, int y, const a_surface* src, int sx, int sy, int w, int h);
void BlitHalf(a_surface* dst, int x, int y, const a_surface* src, int sx, int sy, int w, int h);
// BlitAlpha of a 24-bit layer of one 5-5-5 colour whose alphas are the bytes of an 8-bit
// surface: the same pixels, without building the layer. 8 over 16 only.
void BlitColourAlpha(a_surface* dst, int x, int y, const a_surface* alpha, int sx, int sy, int w,
                     int h, uint16_t colour);
void BlitFade(a_surface* dst, int x, int y, const a_surface* src, int sx, int sy, int w, int h,
              int level);

// Frames drawn at (x, y) of dst (the frame's offsets are added), clipped to dst's clip
// rectangle. DrawFrame: kind 0 at equal depths, kind 0 24 and 32 to 16, kind 1 24 and 32 to
// 16 and 32 to 32. DrawFrameHalf, DrawFrameFade: 16 to 16 and 24 (colour + alpha, kind 1) to
// 16; the fade's level runs 0..256 and is the weight itself. DrawFrameTint: kind 0 16 and
// kind 1 24 and 32 to 16.
void DrawFrame(const a_frame* f, a_surface* dst, int x, int y);
void DrawFrameHalf(const a_frame* f, a_surface* dst, int x, int y);
void DrawFrameFade(const a_frame* f, a_surface* dst, int x, int y, int level);
void DrawFrameTint(const a_frame* f, a_surface* dst, int x, int y, uint16_t colour);
