// Picture sets over frame files, number and gauge drawing, and the engine's surfaces.
#pragma once

#include "a_lib/a_graph.h"

struct PicSet {
  a_frame* frames = nullptr;
  int count = 0;
  bool loaded = false;  // for lazily loaded sets
};

// Frame i of a set, or null when the set has no such frame.
inline const a_frame* FrameOf(const PicSet* set, int i) {
  return set && set->frames && i >= 0 && i < set->count ? &set->frames[i] : nullptr;
}

// The frames of a number from digit frames (first .. first + 9 the digits, first + 10 plus,
// first + 11 minus), left to right from x by step: the sign when `sign` (plus for value >= 0),
// then the decimal digits of |value|; calls put(frame index, x) for each.
template <typename Put>
void ForEachNumberFrame(int value, int x, int first, int step, int sign, Put put) {
  if (sign) {
    put(first + (value >= 0 ? 10 : 11), x);
    x += step;
  }
  long long v = value < 0 ? -static_cast<long long>(value) : value;
  long long scale = 1;
  while (v / scale >= 10) scale *= 10;
  for (; scale > 0; scale /= 10, x += step) put(first + static_cast<int>(v / scale % 10), x);
}

// The frame's rectangle when drawn at (x, y).
inline a_rect FrameRect(const a_frame& f, int x, int y) {
  int left = x + f.x_offset, top = y + f.y_offset;
  return a_rect{left, top, left + f.width, top + f.height};
}

// Loads `count` frames of frame file `name` from `first` on (first < 0: all frames) into a
// set, which is overwritten, not released. A missing file or a first frame past the end is
// a box and an empty set; a frame that fails to load is a box and stays empty.
void LoadPic(PicSet* set, const char* name, int first, int count);
// An empty set of `count` frames, for LoadPicFrame.
void AllocPic(PicSet* set, int count);
// Loads frame `index` into `slot`, releasing what the slot held. The file must be on disk.
void LoadPicFrame(PicSet* set, int slot, const char* name, int index);
void FreePic(PicSet* set);
// Lazily loaded sets: set i holds frame i of the file once asked for (even when that failed,
// so the box shows once).
void LoadPicOnce(PicSet* sets, const char* name, int i);
void FreePicArray(PicSet* sets, int n);

// Sets the surface's clip to frame i's rectangle at (x, y), draws the frame and leaves that
// clip set.
void DrawFrameClip(a_surface* s, const PicSet* set, int i, int x, int y);
// Digits from frames first .. first + 9, plus sign first + 10, minus sign first + 11.
// DrawNumber: the sign (if asked) then the digits from the most significant, x += step each.
// DrawNumberRight: the digits from the least significant at x, x + step, ...; then the sign.
void DrawNumber(a_surface* s, const PicSet* set, int value, int x, int y, int first, int step,
                int sign);
void DrawNumberRight(a_surface* s, const PicSet* set, int value, int x, int y, int first, int step,
                     int sign);
// Gauges from a full bar frame: part = width x value / max (all of it for value >= max), the
// left part in place, the right part sliding in, or the right part in place. Each restores the
// clip and returns the part; a value or max of 0 or less draws nothing and gives 0.
int DrawBar(a_surface* s, const PicSet* set, int i, int x, int y, int value, int max);
int DrawBarSlide(a_surface* s, const PicSet* set, int i, int x, int y, int value, int max);
int DrawBarRight(a_surface* s, const PicSet* set, int i, int x, int y, int value, int max);

// Engine surfaces own their pixels and carry the colour key 0x03E0. Return 1 or 0.
int CreateSurface16(a_surface* s, int w, int h);
int CreateSurface(a_surface* s, int w, int h, int bits);
// A TGA picture (types 1, 2, 3 and run-length 9, 10, 11; 8, 15, 16, 24 or 32 bits) as a new
// surface of its depth (16 for 15) without a colour key, top row first. The image id and the
// colour map are skipped by the lengths the header gives. A file that is missing or cannot
// be read is the box "File not found!! PATH" and 0.
int LoadTga(a_surface* s, const char* path);
void FreeSurface(a_surface* s);
