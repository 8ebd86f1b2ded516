// Frame span data from a file, drawn with every frame operation onto surfaces of every depth:
// the walk must stay inside the data and the surfaces whatever the spans say.
//
// Input: x offset, y offset (signed bytes), width, height, depth (bits = 8 x (1 + b % 4)),
// kind (b % 3 - 1), span count (2 bytes), drawing x, y (signed bytes), then the span data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "a_lib/a_graph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  a_frame f;
  f.x_offset = static_cast<int8_t>(data[0]);
  f.y_offset = static_cast<int8_t>(data[1]);
  f.width = data[2];
  f.height = data[3];
  f.bits = 8 * (1 + data[4] % 4);
  f.kind = data[5] % 3 - 1;
  f.spans = data[6] | data[7] << 8;
  const int x = static_cast<int8_t>(data[8]), y = static_cast<int8_t>(data[9]);
  // The span data in a block of exactly its size, so a read past it is caught.
  f.size = static_cast<uint32_t>(size - 10);
  std::unique_ptr<uint8_t[]> block(f.size ? new uint8_t[f.size] : nullptr);
  if (f.size) std::memcpy(block.get(), data + 10, f.size);
  f.data = block.get();

  for (int bits : {8, 16, 24, 32}) {
    a_surface s;
    if (!Create(&s, 48, 40, bits, nullptr)) return 0;
    a_rect clip{3, 2, 45, 37};
    SetClip(&s, &clip);
    DrawFrame(&f, &s, x, y);
    DrawFrameHalf(&f, &s, x, y);
    DrawFrameFade(&f, &s, x, y, data[4]);
    DrawFrameTint(&f, &s, x, y, static_cast<uint16_t>(data[5] << 8 | data[6]));
    Free(&s);
  }
  return 0;
}
