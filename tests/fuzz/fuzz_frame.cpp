// Frame files from arbitrary bytes: loaded as a picture set and through the frame cache, and
// every frame drawn onto 16- and 32-bit surfaces. The cache's size index BASE.ch1 is the one
// the cache wrote for the frames of an earlier input, which it must see through; where that
// index gives a frame too few bytes, asking for the frame ends the program by design, and the
// target does not.
//
// Input: a 16-bit little-endian length L, then L bytes of BASE.idx1, then BASE.pic1.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "a_lib/a_pic.h"
#include "common/cache_index.h"
#include "common/fuzz_files.h"
#include "newlib/graph.h"
#include "platform/platform.h"

namespace {

const std::string& Base() {
  static const std::string base = fuzz::Folder() + "/f";
  return base;
}

void DrawAll(const a_frame* f, a_surface* s16, a_surface* s32) {
  for (int at : {-7, 0, 5}) {
    DrawFrame(f, s16, at, at);
    DrawFrame(f, s32, at, -at);
    DrawFrameHalf(f, s16, at, 3);
    DrawFrameFade(f, s16, 3, at, 128);
    DrawFrameTint(f, s16, at, 1, 0x1234);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t idx = data[0] | data[1] << 8;
  if (idx > size - 2) return 0;
  const std::string& base = Base();
  fuzz::WriteBytes(base + ".idx1", data + 2, idx);
  fuzz::WriteBytes(base + ".pic1", data + 2 + idx, size - 2 - idx);

  static a_surface s16, s32;
  if (!s16.pixels) {
    CreateSurface16(&s16, 24, 16);
    CreateSurface(&s32, 24, 16, 32);
  }

  PicSet set;
  LoadPic(&set, base.c_str(), -1, 0);
  for (int i = 0; i < set.count; ++i) {
    DrawAll(&set.frames[i], &s16, &s32);
    DrawFrameClip(&s16, &set, i, 2, 2);
    DrawBar(&s16, &set, i, 1, 1, 3, 7);
    DrawBarSlide(&s16, &set, i, 1, 1, 3, 7);
    DrawBarRight(&s16, &set, i, 1, 1, 3, 7);
  }
  DrawNumber(&s16, &set, -1234, 0, 0, 0, 3, 1);
  DrawNumberRight(&s16, &set, 5678, 20, 0, 0, -3, 1);
  SetClip(&s16, nullptr);
  FreePic(&set);

  // Enough slots that no frame this input can describe is too big for the cache, which would
  // end the program.
  std::string ch1;
  if (FILE* in = std::fopen((base + ".ch1").c_str(), "rb")) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) ch1.append(chunk, n);
    std::fclose(in);
  }
  a_pic cache;
  int slots = static_cast<int>(size * 1040 / 4096 + 2);
  if (cache.Open(base.c_str(), slots, 4096)) {
    for (int i = 0; i < cache.frame_count() && i < 64; ++i) {
      if (fuzz::IndexUnderstates(ch1, base.c_str(), cache.frame_count(), i)) continue;
      if (a_frame* f = cache.Get(i)) DrawAll(f, &s16, &s32);
    }
    cache.Close();
  }
  plat::TakeBoxes();
  return 0;
}
