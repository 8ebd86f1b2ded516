#include "newlib/graph.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_pic.h"
#include "a_lib/a_util.h"
#include "newlib/alloc_retry.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kSurfaceKey = 0x03E0;

std::string PicPath(const char* name) {
  return std::string(name) + ".pic1";
}

void PathBox(const char* format, const std::string& path) {
  char text[600];
  std::snprintf(text, sizeof text, format, path.c_str());
  plat::MessageBox(text, "error");
}

// Makes `count` cleared frames.
a_frame* NewFrames(int count) {
  if (count <= 0 || count > INT_MAX / static_cast<int>(sizeof(a_frame))) return nullptr;
  a_frame* frames = static_cast<a_frame*>(AllocOrRetry(count * static_cast<int>(sizeof(a_frame))));
  for (int i = 0; i < count; ++i) new (frames + i) a_frame{};
  return frames;
}

void LoadInto(a_frame* frame, const char* name, int index) {
  if (!LoadFrame(frame, name, index)) plat::MessageBox("load error", "");
}

// Digit frame of `value`'s sign or of one decimal digit, drawn at x.
void DrawDigit(a_surface* s, const PicSet* set, int frame, int x, int y) {
  if (const a_frame* f = FrameOf(set, frame)) DrawFrame(f, s, x, y);
}

int CountDigits(int64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// The drawn part of a full bar frame for value of max, or 0 when nothing is drawn.
int BarPart(const a_frame* f, int value, int max) {
  if (!f || value <= 0 || max <= 0) return 0;
  if (value >= max) return f->width;
  return static_cast<int>(static_cast<int64_t>(f->width) * value / max);
}

// Draws f at (fx, fy) clipped to r, then gives the surface its clip back.
void DrawClipped(a_surface* s, const a_frame* f, const a_rect& r, int fx, int fy) {
  a_rect old = s->clip;
  SetClip(s, &r);
  DrawFrame(f, s, fx, fy);
  s->clip = old;
}

}  // namespace

void LoadPic(PicSet* set, const char* name, int first, int count) {
  *set = PicSet{};
  std::string path = PicPath(name);
  a_file probe;
  if (probe.OpenRO(path.c_str())) {
    probe.Close();
  } else if (!FileExists(path.c_str())) {
    PathBox("File not found!! %s", path);
    return;
  }
  int n = FrameCount(name);
  if (first < 0) {
    first = 0;
    count = n;
  }
  if (first > n - 1) {
    PathBox("Out of index!! %s", path);
    return;
  }
  if (count > n - first) count = n - first;
  set->frames = NewFrames(count);
  if (!set->frames) return;
  set->count = count;
  for (int i = 0; i < count; ++i) LoadInto(&set->frames[i], name, first + i);
}

void AllocPic(PicSet* set, int count) {
  *set = PicSet{};
  set->frames = NewFrames(count);
  if (set->frames) set->count = count;
}

void LoadPicFrame(PicSet* set, int slot, const char* name, int index) {
  std::string path = PicPath(name);
  if (!FileExists(path.c_str())) {
    PathBox("File not found!! %s", path);
  } else if (slot < 0 || slot >= set->count || !set->frames) {
    plat::MessageBox("add clp overflow error", "");
  } else if (index < 0 || index > FrameCount(name) - 1) {
    PathBox("Out of index!! %s", path);
  } else {
    FreeFrame(&set->frames[slot]);
    set->frames[slot] = a_frame{};
    LoadInto(&set->frames[slot], name, index);
  }
}

void FreePic(PicSet* set) {
  if (set->frames) {
    for (int i = 0; i < set->count; ++i) FreeFrame(&set->frames[i]);
    A_FREE(set->frames);
  }
  set->frames = nullptr;
  set->count = 0;
}

void LoadPicOnce(PicSet* sets, const char* name, int i) {
  if (i < 0 || sets[i].loaded) return;
  LoadPic(&sets[i], name, i, 1);
  sets[i].loaded = true;
}

void FreePicArray(PicSet* sets, int n) {
  for (int i = 0; i < n; ++i) {
    if (!sets[i].loaded) continue;
    FreePic(&sets[i]);
    sets[i].loaded = false;
  }
}

void DrawFrameClip(a_surface* s, const PicSet* set, int i, int x, int y) {
  const a_frame* f = FrameOf(set, i);
  if (!f) return;
  a_rect r = FrameRect(*f, x, y);
  SetClip(s, &r);
  DrawFrame(f, s, x, y);
}

void DrawNumber(a_surface* s, const PicSet* set, int value, int x, int y, int first, int step,
                int sign) {
  ForEachNumberFrame(value, x, first, step, sign,
                     [&](int frame, int at) { DrawDigit(s, set, frame, at, y); });
}

void DrawNumberRight(a_surface* s, const PicSet* set, int value, int x, int y, int first, int step,
                     int sign) {
  int64_t v = value < 0 ? -static_cast<int64_t>(value) : value;
  int digits = CountDigits(v);
  for (int n = 0; n < digits; ++n, v /= 10)
    DrawDigit(s, set, first + static_cast<int>(v % 10), x + step * n, y);
  if (sign) DrawDigit(s, set, first + (value >= 0 ? 10 : 11), x + step * digits, y);
}

int DrawBar(a_surface* s, const PicSet* set, int i, int x, int y, int value, int max) {
  const a_frame* f = FrameOf(set, i);
  int part = BarPart(f, value, max);
  if (part > 0) DrawClipped(s, f, a_rect{x, y, x + part, y + f->height}, x, y);
  return part;
}

int DrawBarSlide(a_surface* s, const PicSet* set, int i, int x, int y, int value, int max) {
  const a_frame* f = FrameOf(set, i);
  int part = BarPart(f, value, max);
  if (part > 0) DrawClipped(s, f, a_rect{x, y, x + part, y + f->height}, x + part - f->width, y);
  return part;
}

int DrawBarRight(a_surface* s, const PicSet* set, int i, int x, int y, int value, int max) {
  const a_frame* f = FrameOf(set, i);
  int part = BarPart(f, value, max);
  if (part > 0)
    DrawClipped(s, f, a_rect{x + f->width - part, y, x + f->width, y + f->height}, x, y);
  return part;
}

int CreateSurface16(a_surface* s, int w, int h) {
  return CreateSurface(s, w, h, 16);
}

int CreateSurface(a_surface* s, int w, int h, int bits) {
  if (!Create(s, w, h, bits, nullptr)) return 0;
  SetColorKey(s, kSurfaceKey);
  return 1;
}

void FreeSurface(a_surface* s) {
  Free(s);
}

// ---- TGA pictures

namespace {

// The pixel bytes of a TGA file unpacked to width x height pixels of `bpp` bytes, in file order.
bool UnpackTga(const uint8_t* data, size_t n, bool rle, int bpp, size_t pixels,
               std::vector<uint8_t>* out) {
  const size_t bytes = pixels * bpp;
  if (!rle) {
    if (n < bytes) return false;
    out->assign(data, data + bytes);
    return true;
  }
  // A packet of at most 1 + bpp bytes gives at most 128 pixels.
  if (pixels / 128 > n) return false;
  out->clear();
  out->reserve(bytes);
  size_t p = 0;
  while (out->size() < bytes) {
    if (p >= n) return false;
    uint8_t head = data[p++];
    size_t count = (head & 0x7F) + 1u;
    size_t take = std::min(count, (bytes - out->size()) / bpp);
    if (head & 0x80) {
      if (n - p < static_cast<size_t>(bpp)) return false;
      for (size_t i = 0; i < take; ++i) out->insert(out->end(), data + p, data + p + bpp);
      p += bpp;
    } else {
      if ((n - p) / bpp < count) return false;
      out->insert(out->end(), data + p, data + p + take * bpp);
      p += count * bpp;
    }
  }
  return true;
}

}  // namespace

int LoadTga(a_surface* s, const char* path) {
  a_file file;
  if (!file.OpenRO(path)) {
    PathBox("File not found!! %s", path);
    return 0;
  }
  int length = file.Size();
  std::vector<uint8_t> bytes(length > 0 ? length : 0);
  bool read = file.Read(bytes.data(), length) == length;
  file.Close();
  const uint8_t* b = bytes.data();
  const size_t n = bytes.size();
  if (!read || n < 18) {
    PathBox("File not found!! %s", path);
    return 0;
  }
  const int type = b[2];
  const int width = b[12] | b[13] << 8;
  const int height = b[14] | b[15] << 8;
  // 15-bit pixels are stored as 16-bit 5-5-5 words, the surfaces' own format.
  const int bits = b[16] == 15 ? 16 : b[16];
  const int descriptor = b[17];
  const bool rle = type >= 9;
  // The image id and the colour map, as the header gives their lengths.
  size_t start = 18 + static_cast<size_t>(b[0]);
  if (b[1] == 1) start += static_cast<size_t>(b[5] | b[6] << 8) * ((b[7] + 7) / 8);
  const bool known = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  std::vector<uint8_t> pixels;
  if (!known || (bits != 8 && bits != 16 && bits != 24 && bits != 32) || width == 0 ||
      height == 0 || start > n ||
      !UnpackTga(b + start, n - start, rle, bits / 8, static_cast<size_t>(width) * height,
                 &pixels) ||
      !Create(s, width, height, bits, nullptr)) {
    PathBox("File not found!! %s", path);
    return 0;
  }
  const size_t row = static_cast<size_t>(width) * (bits / 8);
  const bool bottom_up = !(descriptor & 0x20);
  for (int y = 0; y < height; ++y)
    std::memcpy(s->rows[bottom_up ? height - 1 - y : y], pixels.data() + y * row, row);
  return 1;
}
