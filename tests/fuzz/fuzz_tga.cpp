// TGA pictures from arbitrary bytes; a loaded picture is copied onto a 16-bit surface.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/fuzz_files.h"
#include "newlib/graph.h"
#include "platform/platform.h"

namespace {

const std::string& Path() {
  static const std::string path = fuzz::Folder() + "/p.tga";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = Path();
  fuzz::WriteBytes(path, data, size);

  a_surface s;
  if (LoadTga(&s, path.c_str())) {
    // Every row the table names lies inside the pixels.
    volatile uint8_t sum = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.pitch; ++x) sum = sum + s.rows[y][x];
    static a_surface screen;
    if (!screen.pixels) CreateSurface16(&screen, 32, 32);
    Blit(&screen, -3, 2, &s, 0, 0, s.width, s.height);
    BlitAlpha(&screen, 4, -1, &s, 1, 0, s.width, s.height);
    FreeSurface(&s);
  }
  plat::TakeBoxes();
  return 0;
}
