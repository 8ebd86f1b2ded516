// The map text and position readers over arbitrary bytes, and the geometry of the map read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "battle/battle_map.h"
#include "battle/stage.h"
#include "common/fuzz_files.h"

// Writes the input to one file and gives that file to both readers, first as map text and then, if
// that succeeds, as a positions list. The static map survives from input to input, so the cells
// and the focus are set afresh before the geometry functions use them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::Folder() + "/map.txt";
  fuzz::WriteBytes(path, data, size);
  static BattleMap map;
  if (ReadMapText(path.c_str(), &map.text)) {
    const MapText& t = map.text;
    fuzz::Check(t.columns >= 1 && t.rows >= 1 && t.pieceCount <= kMapPieces);
    fuzz::Check(t.usableColumns <= t.columns && t.usableRows <= t.rows);
    map.shift = CTools::Log2(t.columns);
    map.cells.assign(static_cast<size_t>(t.columns) * t.rows, MapCell{});
    map.focus = 0;
    // Points run from (-2000, -1000) to (3000, 1500), so some have negative coordinates; -1 is the
    // accepted answer for no cell.
    for (int sx = -2000; sx <= 3000; sx += 500) {
      const int cell = PixelToCell(map, sx, sx / 2);
      fuzz::Check(cell >= -1 && cell < static_cast<int>(map.cells.size()));
    }
    for (int d = 0; d < 4; ++d) {
      StepFocus(&map, d);
      fuzz::Check(map.focus >= 0 && map.focus < static_cast<int>(map.cells.size()));
    }
    StagePositions p;
    ReadPositions(path.c_str(), t.columns, t.rows, &p);
    for (int cell : p.spec) fuzz::Check(cell >= -1 && cell < static_cast<int>(map.cells.size()));
  }
  return 0;
}
