// Picture sets over frame files, number and gauge drawing, and the engine's surfaces.
#pragma once

#include "a_lib/a_graph.h"

struct PicSet {
  a_frame* frames = nullptr;
  int count = 0;
  bool loaded = false;  // for lazily loaded sets
};

// The frame's rectangle when drawn at (x, y).
inline a_rect FrameRect(const a_frame& f, int x, int y) {
  int left = x + f.x_offset, top = y + f.y_offset;
  return a_rect{left, top, left + f.width, top + f.height};
}

void LoadPic(PicSet* set, const char* name, int first, int count);
void AllocPic(PicSet* set, int count);
void LoadPicFrame(PicSet* set, int slot, const char* name, int index);
void FreePic(PicSet* set);
void LoadPicOnce(PicSet* sets, const char* name, int i);
void FreePicArray(PicSet* sets, int n);

void DrawFrameClip(a_surface* s, const PicSet* set, int i, int x, int y);
void DrawNumber(a_surface* s, const PicSet* set, int value, int x, int y, int first, int step,
                int sign);
void DrawNumberRight(a_surface* s, const PicSet* set, int value, int x, int y, int first,
                     int step, int sign);
int DrawBar(a_surface* s, const PicSet* set, int i, int x, int y, int value, int max);
int DrawBarSlide(a_surface* s, const PicSet* set, int i, int x, int y, int value, int max);
int DrawBarRight(a_surface* s, const PicSet* set, int i, int x, int y, int value, int max);

int CreateSurface16(a_surface* s, int w, int h);
int CreateSurface(a_surface* s, int w, int h, int bits);
int LoadTga(a_surface* s, const char* path);
void FreeSurface(a_surface* s);
