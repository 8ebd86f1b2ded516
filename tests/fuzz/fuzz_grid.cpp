// The grid and mask readers over arbitrary bytes: the first byte picks the grid size, the rest
// is the file; nothing is read past the bytes or written past the cells.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/battle_map.h"
#include "common/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int columns = 1 << (data[0] & 7), rows = 1 + (data[0] >> 3);
  std::vector<MapCell> cells(static_cast<size_t>(columns) * rows);
  int m = -1;
  if (ParseGrid(data + 1, size - 1, columns, rows, &m, cells.data()))
    fuzz::Check(m >= 0 && m < kMapNumbers && size - 1 >= 4 + cells.size() * sizeof(MapCell));
  static MaskFile mask;
  if (ParseMask(data + 1, size - 1, &mask)) {
    fuzz::Check(mask.drawCount >= 0 && mask.drawCount <= kMaskObjects);
    for (int n : mask.drawEntries) fuzz::Check(n >= -1 && n < kMaskObjects);
  }
  return 0;
}
