// The battle map: map text, grid and mask files, geometry, camera and the map layers.
#include "battle/battle_map.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "a_lib/a_bytes.h"
#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "newlib/CExecl.h"
#include "newlib/display.h"
#include "newlib/tools.h"
#include "platform/platform.h"

// Turns a stage's grid file and the text, pictures and mask file of its map into one shared map
// state, then answers geometry queries on it, moves its camera and draws its layers. LoadStageMap
// reads the map number first, because it selects the text file that supplies the grid size needed
// to parse the cells. The focus cell drives the view: the camera derives from it, and the parallax
// tables are indexed by it. Scrolling therefore only changes the focus, and drawing works out
// positions from it. Mask objects pass through a depth-sorted list that has to be rebuilt when
// units or boxes move.
BattleMap battleMap;

namespace {

// The interval starts here and drops by 1 for each call that comes too early, down to
// kScrollFastest, so a held key speeds up.
constexpr int kScrollSlowest = 20;  // ms between repeated steps at first
constexpr int kScrollFastest = 2;
constexpr uint32_t kScrollRest = 200;  // ms without a step that slow the repeat again

bool PowerOfTwo(int n) {
  return n > 0 && (n & (n - 1)) == 0;
}

// Floor division for a positive divisor.
int FloorDiv(int a, int b) {
  // Plain division truncates toward zero, which would merge the cells just outside the grid with
  // row or column 0. With b = 96, a = -1 gives -(96 / 96) = -1, and a = -97 gives -(192 / 96) =
  // -2.
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Reads the whole file (disk, else its folder's package); false when it cannot be opened.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* bytes) {
  a_file file;
  if (!file.OpenRO(path.c_str())) return false;
  const int size = file.Size();
  // An empty file still counts as read and yields no bytes, so the parsers have to check the size
  // themselves.
  bytes->assign(size > 0 ? static_cast<size_t>(size) : 0, 0);
  const int got = size > 0 ? file.Read(bytes->data(), size) : 0;
  file.Close();
  // A short read trims the buffer to what arrived, so the size checks in the parsers see real data
  // and not the zero filling.
  bytes->resize(got > 0 ? static_cast<size_t>(got) : 0);
  return true;
}

bool Exists(const std::string& path) {
  a_file file;
  if (!file.OpenRO(path.c_str())) return false;
  file.Close();
  return true;
}

// Numbers are padded to three digits in both the folder and the file name: map 3 with "back" and
// no extension gives map\003\back003.
std::string MapFile(int m, const char* name, const char* ext) {
  char path[64];
  std::snprintf(path, sizeof path, "map\\%.3d\\%s%.3d%s", m, name, m, ext);
  return path;
}

// A frame's size, or 0 x 0 without one.
a_point FrameSize(const PicSet& set) {
  const a_frame* f = FrameOf(&set, 0);
  return f ? a_point{f->width, f->height} : a_point{};
}

// Spreads the part of the picture that exceeds the screen evenly over the board. A picture 1536
// wide on a 1024 screen has 512 to spare, so 3072 steps of an extent of 6144 shift it by 256. The
// product is formed in 64 bits before dividing. An empty board returns 0, which also avoids
// dividing by zero.
int Parallax(int64_t steps, int64_t picture, int screenSize, int extent) {
  if (extent <= 0 || picture <= screenSize) return 0;
  return static_cast<int>(steps * (picture - screenSize) / extent);
}

void Clamp(int* v, int low, int high) {
  *v = std::clamp(*v, low, high);
}

// How far the map picture's edges lie inside the screen at the focus cell (0: not at all).
int64_t EdgeInside(const BattleMap& map, int cell) {
  const a_point p = CellToPixel(map, cell);
  const int64_t left = map.centre.x - int64_t{p.x};
  const int64_t right = int64_t{p.x} + map.centre.x - map.text.pictureWidth;
  const int64_t top = map.centre.y - int64_t{p.y};
  const int64_t bottom = int64_t{p.y} + map.centre.y - map.text.pictureHeight;
  return std::max<int64_t>(left, 0) + std::max<int64_t>(right, 0) + std::max<int64_t>(top, 0) +
         std::max<int64_t>(bottom, 0);
}

bool FocusAllowed(const BattleMap& map, int x, int y, int from) {
  const MapText& t = map.text;
  if (!CellOnBoard(map, x, y)) return false;
  // The lower scroll limits are inclusive and the upper ones exclusive.
  if (x < t.scrollMinX || y < t.scrollMinY || x >= t.scrollMaxX || y >= t.scrollMaxY) return false;
  // With a background picture, the area beyond the map picture's edges may come into view, so the
  // edge test applies only without one.
  if (map.hasBack) return true;
  const int to = CellIndex(map, x, y);
  const int64_t inside = EdgeInside(map, to);
  // A focus that already shows an edge, as cell 0 can right after loading, may still move as long
  // as the overshoot does not grow. Requiring 0 outright could leave it stuck there.
  return inside == 0 || inside <= EdgeInside(map, from);
}

}  // namespace

bool ReadMapText(const char* path, MapText* text) {
  *text = MapText{};
  // Rows are applied in file order, so a later row with the same key overrides an earlier one, and
  // unknown keys are ignored.
  CExecl table;
  table.Open(path);
  for (int row = 0; table.SetRow(row); ++row) {
    const std::string key = table.ReadText(row);
    if (key == "MapPic") {
      const int i = table.ReadInt(row), x = table.ReadInt(row), y = table.ReadInt(row);
      if (i < 0 || i >= kMapPieces) {
        a_log("%s: row %d names map piece %d, outside 0..%d; it is left out", path, row, i,
              kMapPieces - 1);
        continue;
      }
      text->pieces[i] = a_point{x, y};
      // The count is one past the index of the last accepted row, so MapPic rows are expected in
      // rising order. Skipped indices keep the position (0, 0).
      text->pieceCount = i + 1;
      continue;
    }
    const int a = table.ReadInt(row), b = table.ReadInt(row);
    if (key == "MapDotSize") {
      // The picture size also serves as the grid size until a MapGridSize row replaces it, so that
      // row has to follow this one.
      text->pictureWidth = text->columns = a;
      text->pictureHeight = text->rows = b;
    } else if (key == "MapGridSize") {
      text->columns = a;
      text->rows = b;
    } else if (key == "MapUseSize") {
      text->usableColumns = a;
      text->usableRows = b;
    } else if (key == "MapStart") {
      text->originX = a;
      text->originY = b;
    } else if (key == "MapLimitMin") {
      text->scrollMinX = a;
      text->scrollMinY = b;
    } else if (key == "MapLimitMax") {
      text->scrollMaxX = a;
      text->scrollMaxY = b;
    } else if (key == "MapAlpha") {
      text->alpha = a;
    } else if (key == "MapCutSize") {
      text->pieceWidth = a;
      text->pieceHeight = b;
    }
  }
  table.Close();
  // CellX masks with columns - 1 and CellY shifts by log2(columns), which works only for a power
  // of two.
  if (!PowerOfTwo(text->columns) || text->columns > kMaxMapColumns || text->rows < 1 ||
      text->rows > kMaxMapRows) {
    a_log(
        "%s: a grid of %d x %d cells cannot be used (columns a power of two up to %d, rows 1 "
        "to %d)",
        path, text->columns, text->rows, kMaxMapColumns, kMaxMapRows);
    return false;
  }
  // Keeping the usable area within the grid ensures that a cell accepted by CellOnBoard also has a
  // valid index.
  Clamp(&text->usableColumns, 0, text->columns);
  Clamp(&text->usableRows, 0, text->rows);
  return true;
}

bool ParseGridNumber(const uint8_t* bytes, size_t size, int* mapNumber) {
  if (size < kGridHeaderBytes) return false;
  const int m = GetLE32s(bytes);
  if (m < 0 || m >= kMapNumbers) return false;
  *mapNumber = m;
  return true;
}

bool ParseGrid(const uint8_t* bytes, size_t size, int columns, int rows, int* mapNumber,
               MapCell* cells) {
  if (columns < 1 || rows < 1 || columns > kMaxMapColumns || rows > kMaxMapRows) return false;
  const size_t n = static_cast<size_t>(columns) * static_cast<size_t>(rows);
  // ParseGridNumber runs first because it guarantees at least 4 bytes; otherwise the unsigned
  // subtraction would wrap. A 2 x 2 grid needs 4 + 4 x 28 = 116 bytes, and extra bytes are
  // ignored.
  if (!ParseGridNumber(bytes, size, mapNumber) || (size - kGridHeaderBytes) / sizeof(MapCell) < n)
    return false;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = bytes + kGridHeaderBytes + i * sizeof(MapCell);
    int32_t v[7];
    for (int k = 0; k < 7; ++k) v[k] = GetLE32s(p + 4 * k);
    cells[i] = MapCell{v[0], v[1], v[2], {v[3], v[4], v[5], v[6]}};
  }
  return true;
}

bool ParseMask(const uint8_t* bytes, size_t size, MaskFile* mask) {
  if (size < static_cast<size_t>(kMaskFileBytes)) return false;
  mask->drawCount = std::clamp(GetLE32s(bytes), 0, kMaskObjects);
  for (int i = 0; i < kMaskObjects; ++i) {
    // The 15 integers are stored by position, so the field order of MaskObject is the file layout
    // and must not change.
    int32_t* fields = &mask->objects[i].firstFrame;
    for (int k = 0; k < 15; ++k) fields[k] = GetLE32s(bytes + 4 + i * 60 + 4 * k);
    // The runtime fields occupy space in the file, but its values are dropped so that each
    // animation starts from its first frame.
    mask->objects[i].currentFrame = 0;
    mask->objects[i].lastChange = 0;
  }
  for (int i = 0; i < kMaskObjects; ++i) {
    // The draw entries follow the 64 objects, starting at byte 4 + 3840 = 3844.
    const int n = GetLE32s(bytes + 4 + kMaskObjects * 60 + 4 * i);
    mask->drawEntries[i] = n >= 0 && n < kMaskObjects ? n : -1;
  }
  return true;
}

// The has-flags decide which pictures are released and are cleared afterwards, so a second call
// does not release them again. The map text, mask and focus keep their old values until the next
// load replaces them.
void FreeStageMap() {
  BattleMap& map = battleMap;
  FreePicArray(map.pieces, kMapPieces);
  if (map.hasBack) FreePic(&map.back);
  if (map.hasMaskPic) FreePic(&map.maskPic);
  if (map.hasFront) FreeSurface(&map.front);
  map.hasBack = map.hasFront = map.hasMaskPic = false;
  map.cells.clear();
  map.projected.clear();
  map.backOffset.clear();
  map.frontOffset.clear();
  map.drawCount = 0;
  map.maskObjects = 0;
  map.loaded = false;
  map.mapNumber = -1;
}

bool LoadStageMap(const char* gridName) {
  char path[300];
  std::snprintf(path, sizeof path, "stage\\%s.grid", gridName ? gridName : "");
  std::vector<uint8_t> grid;
  if (!ReadWhole(path, &grid)) {
    plat::MessageBox(path, "file not found!!");
    return false;
  }
  // The old map is released only once the new grid file has been read, so a missing file leaves
  // the current map in place. Failures after this point leave no map loaded.
  FreeStageMap();
  BattleMap& map = battleMap;

  int m = -1;
  if (!ParseGridNumber(grid.data(), grid.size(), &m)) {
    plat::MessageBox(std::string(path) + ": no map number 0..39", "error");
    return false;
  }
  const std::string text = MapFile(m, "map", ".txt");
  if (!ReadMapText(text.c_str(), &map.text)) {
    plat::MessageBox(text + ": no usable grid size", "error");
    return false;
  }
  const int columns = map.text.columns, rows = map.text.rows;
  map.cells.assign(static_cast<size_t>(columns) * rows, MapCell{});
  if (!ParseGrid(grid.data(), grid.size(), columns, rows, &map.mapNumber, map.cells.data())) {
    plat::MessageBox(std::string(path) + ": shorter than its " + std::to_string(columns) + " x " +
                         std::to_string(rows) + " cells",
                     "error");
    map.cells.clear();
    return false;
  }

  const std::string back = MapFile(m, "back", ""), maskPic = MapFile(m, "mask", "");
  const std::string front = MapFile(m, "front", ".tga");
  // Background, foreground and mask pictures are optional; without one its flag stays false and
  // its draw function returns at once.
  if (Exists(back + ".pic1")) {
    LoadPic(&map.back, back.c_str(), -1, 0);
    map.hasBack = map.back.count > 0;
  }
  if (Exists(front)) map.hasFront = LoadTga(&map.front, front.c_str()) != 0;
  if (Exists(maskPic + ".pic1")) {
    LoadPic(&map.maskPic, maskPic.c_str(), -1, 0);
    map.hasMaskPic = map.maskPic.count > 0;
  }

  map.cellWidth = kCellWidth;
  map.cellHeight = kCellHeight;
  map.centre = {512, 384};
  map.screenRect = {0, 0, 1024, 768};
  map.viewRect = {0, 0, 1024, 703};
  map.focus = 0;
  // Must be set before the projection loop below and before ComputeParallax, since both split a
  // cell index with it.
  map.shift = CTools::Log2(columns);
  map.projected.resize(map.cells.size());
  for (size_t i = 0; i < map.cells.size(); ++i)
    map.projected[i] =
        CellToPixel(static_cast<int>(i) & (columns - 1), static_cast<int>(i) >> map.shift);
  // Each step in x or y moves the projection by 48 pixels across and 24 down, so a 64 x 64 board
  // spans 128 x 48 = 6144 by 3072 pixels.
  const int board = map.text.usableColumns + map.text.usableRows;
  map.extentWidth = board * kCellHeight;
  map.extentHeight = board * kCellHeight / 2;

  map.mask = MaskFile{};
  map.maskObjects = 0;
  char maskPath[300];
  std::snprintf(maskPath, sizeof maskPath, "stage\\%s.mask", gridName);
  std::vector<uint8_t> maskBytes;
  if (ReadWhole(maskPath, &maskBytes)) {
    if (ParseMask(maskBytes.data(), maskBytes.size(), &map.mask)) {
      // Objects count up to the first -1, so a later object behind a gap is not registered.
      while (map.maskObjects < kMaskObjects && map.mask.objects[map.maskObjects].firstFrame != -1)
        ++map.maskObjects;
    } else {
      a_log("%s: shorter than %d bytes; the map has no mask objects", maskPath, kMaskFileBytes);
      map.mask = MaskFile{};
    }
  }
  // Draw entries naming an object past the registered ones have nothing to draw.
  for (int& n : map.mask.drawEntries)
    if (n >= map.maskObjects) n = -1;

  // Needs the cells, shift and extents set above.
  if (map.hasBack || map.hasFront) ComputeParallax(&map);
  // No units are known yet, so the list holds mask objects alone until a caller rebuilds it with
  // others.
  RebuildDrawList(&map, nullptr, 0);
  map.scrollInterval = kScrollSlowest;
  map.scrolled = false;
  map.loaded = true;
  return true;
}

bool CellOnBoard(const BattleMap& map, int x, int y) {
  return x >= 0 && y >= 0 && x < map.text.usableColumns && y < map.text.usableRows;
}

int CellIndex(const BattleMap& map, int x, int y) {
  // Tests against the full grid, not the usable area. The x test matters because an x past the
  // last column would otherwise name a cell in the next row.
  if (x < 0 || y < 0 || x >= map.text.columns || y >= map.text.rows) return -1;
  return y * map.text.columns + x;
}

int CellX(const BattleMap& map, int cell) {
  // With 64 columns, cell 130 gives x = 130 & 63 = 2 and y = 130 >> 6 = 2.
  return cell < 0 ? -1 : cell & (map.text.columns - 1);
}

int CellY(const BattleMap& map, int cell) {
  return cell < 0 ? -1 : cell >> map.shift;
}

const MapCell* CellAt(const BattleMap& map, int cell) {
  return cell >= 0 && static_cast<size_t>(cell) < map.cells.size() ? &map.cells[cell] : nullptr;
}

// kCellHeight doubles as half the cell width here. Cell (3, 1) lands at (2 x 48, 4 x 24) = (96,
// 96).
a_point CellToPixel(int x, int y) {
  // Offsetting the sum before halving rounds negative sums the way positive ones round.
  return a_point{(x - y) * kCellHeight, (x + y + 1000) * kCellHeight / 2 - 500 * kCellHeight};
}

a_point CellToPixel(const BattleMap& map, int cell) {
  if (cell >= 0 && static_cast<size_t>(cell) < map.projected.size()) return map.projected[cell];
  // Reached for cells without a table entry; -1 is treated as cell (-1, -1) and gives (0, -48).
  return CellToPixel(CellX(map, cell), CellY(map, cell));
}

// Places the focus cell's projection at the screen centre. The map's origin is not included, so
// grid positions add it in GridToScreen while map pieces and mask objects do without it.
a_point Camera(const BattleMap& map) {
  const a_point f = CellToPixel(map, map.focus);
  return a_point{f.x - map.centre.x, f.y - map.centre.y};
}

a_point GridToScreen(const BattleMap& map, a_point grid) {
  const a_point cam = Camera(map);
  return a_point{grid.x + map.text.originX - cam.x, grid.y + map.text.originY - cam.y};
}

// Undoes GridToScreen, then solves the projection for x and y. Grid pixel (96, 96) gives fx = 96 +
// 192 + 48 = 336 and fy = 192 - 96 + 48 = 144, which divided by 96 are cell (3, 1).
int PixelToCell(const BattleMap& map, int sx, int sy) {
  const a_point cam = Camera(map);
  const int64_t px = int64_t{sx} - map.text.originX + cam.x;
  const int64_t py = int64_t{sy} - map.text.originY + cam.y;
  // x = px / 96 + py / 48 and y = py / 48 - px / 96; the cell's diamond reaches half a cell
  // either way.
  const int64_t fx = px + 2 * py + kCellWidth / 2, fy = 2 * py - px + kCellWidth / 2;
  // Rejects values that the casts to int below would cut off and turn into a wrong cell.
  if (fx < INT32_MIN || fx > INT32_MAX || fy < INT32_MIN || fy > INT32_MAX) return -1;
  return CellIndex(map, FloorDiv(static_cast<int>(fx), kCellWidth),
                   FloorDiv(static_cast<int>(fy), kCellWidth));
}

void ComputeParallax(BattleMap* map) {
  const size_t n = map->cells.size();
  map->backOffset.assign(n, a_point{});
  map->frontOffset.assign(n, a_point{});
  const a_point back = map->hasBack ? FrameSize(map->back) : a_point{};
  const a_point front = map->hasFront ? a_point{map->front.width, map->front.height} : a_point{};
  const int rows = map->text.usableRows;
  for (size_t i = 0; i < n; ++i) {
    const int x = static_cast<int>(i) & (map->text.columns - 1);
    const int y = static_cast<int>(i) >> map->shift;
    // Horizontal distance is measured from the left corner of the board, where x is 0 and y is
    // largest. On a 64 x 64 board cell (0, 0) gets 64 x 48 = 3072, half the extent, as it lies at
    // the top middle.
    const int64_t across = int64_t{std::abs(y - rows) + x} * kCellWidth / 2;
    const int64_t down = int64_t{y + x} * kCellHeight / 2;
    map->backOffset[i] = {Parallax(across, back.x, 1024, map->extentWidth),
                          Parallax(down, back.y, 768, map->extentHeight)};
    map->frontOffset[i] = {Parallax(across, front.x, 1024, map->extentWidth),
                           Parallax(down, front.y, 768, map->extentHeight)};
  }
}

int StepFocus(BattleMap* map, int direction) {
  static constexpr int kStep[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  if (direction < 0 || direction > 3 || map->cells.empty()) return 0;
  const int x = CellX(*map, map->focus), y = CellY(*map, map->focus);
  const int dx = kStep[direction][0], dy = kStep[direction][1];
  // The diagonal is tried first, then x alone, then y alone, so the focus slides along a border
  // instead of stopping.
  for (const auto& step : {a_point{dx, dy}, a_point{dx, 0}, a_point{0, dy}}) {
    if (FocusAllowed(*map, x + step.x, y + step.y, map->focus)) {
      map->focus = CellIndex(*map, x + step.x, y + step.y);
      map->redraw = true;
      return 1;
    }
  }
  return 0;
}

int ScrollCamera(BattleMap* map, int direction, uint32_t now) {
  // Unsigned subtraction keeps the elapsed time right when the tick counter wraps around.
  if (map->scrolled && now - map->lastScroll > kScrollRest) map->scrollInterval = kScrollSlowest;
  // After a step at 1000, a call at 1005 is within 20 ms: it does not move but lowers the interval
  // to 19. The speed-up thus depends on how often this is called.
  if (map->scrolled && now - map->lastScroll < static_cast<uint32_t>(map->scrollInterval)) {
    map->scrollInterval = std::max(map->scrollInterval - 1, kScrollFastest);
    return 0;
  }
  const int moved = StepFocus(map, direction);
  // A blocked step leaves the time alone, so the next call may try again without waiting.
  if (moved) {
    map->lastScroll = now;
    map->scrolled = true;
  }
  return moved;
}

int MaskDepthCell(const BattleMap& map, int object) {
  if (object < 0 || object >= map.maskObjects) return -1;
  const MaskObject& o = map.mask.objects[object];
  const int length = std::max(o.length, 0);
  // The end with the larger x + y is lower on the screen and so nearer the viewer. Anchor (4, 6)
  // with length 3 and direction 1 gives (4, 9).
  const int x = o.direction == 1 ? o.anchorX : o.anchorX + length;
  const int y = o.direction == 1 ? o.anchorY + length : o.anchorY;
  // A span reaching past the grid is pulled back to its edge, so a registered object still gets a
  // cell to sort by.
  return CellIndex(map, std::clamp(x, 0, map.text.columns - 1),
                   std::clamp(y, 0, map.text.rows - 1));
}

// Entries beyond kDrawListSize are dropped, with mask objects taking their places first. `others`
// must not point into the map's own list, which is overwritten while it is read.
void RebuildDrawList(BattleMap* map, const DrawItem* others, int count) {
  map->drawCount = 0;
  for (int i = 0; i < map->mask.drawCount && map->drawCount < kDrawListSize; ++i) {
    const int n = map->mask.drawEntries[i];
    if (n < 0 || n >= map->maskObjects) continue;
    map->drawList[map->drawCount++] = DrawItem{kDrawMask, n, MaskDepthCell(*map, n)};
  }
  for (int i = 0; i < count && others && map->drawCount < kDrawListSize; ++i)
    map->drawList[map->drawCount++] = others[i];
  const BattleMap& m = *map;
  // Mask objects were added first and the sort is stable, so on a shared cell they stay ahead of
  // units and boxes. Items with cell -1 have the sum -2 and sort to the front.
  std::stable_sort(map->drawList, map->drawList + map->drawCount,
                   [&m](const DrawItem& a, const DrawItem& b) {
                     const int ax = CellX(m, a.cell), ay = CellY(m, a.cell);
                     const int bx = CellX(m, b.cell), by = CellY(m, b.cell);
                     if (ax + ay != bx + by) return ax + ay < bx + by;
                     return ax < bx;
                   });
  map->redraw = true;
}

void StepMaskObjects(BattleMap* map, uint32_t now) {
  for (int i = 0; i < map->maskObjects; ++i) {
    MaskObject& o = map->mask.objects[i];
    // Skipping counts of 1 or less also keeps the remainder below from dividing by zero.
    if (!o.animated || o.frameCount <= 1) continue;
    if (now - static_cast<uint32_t>(o.lastChange) <
        static_cast<uint32_t>(std::max(o.frameDelay, 0)))
      continue;
    // Advances one frame per call however late the call comes; missed frames are not caught up.
    o.currentFrame = (o.currentFrame + 1) % o.frameCount;
    o.lastChange = static_cast<int32_t>(now);
  }
}

void DrawMapBackground(BattleMap* map, a_point shift) {
  if (!map->hasBack || map->backOffset.empty()) return;
  // A focus outside the table falls back to the offset of cell 0.
  const a_point* o = map->focus >= 0 && static_cast<size_t>(map->focus) < map->backOffset.size()
                         ? &map->backOffset[map->focus]
                         : &map->backOffset[0];
  PutFrame(&map->back, 0, -o->x - shift.x, -o->y - shift.y);
}

void DrawMapPieces(BattleMap* map) {
  const a_point cam = Camera(*map);
  char name[64];
  std::snprintf(name, sizeof name, "map\\%.3d\\map%.3d", map->mapNumber, map->mapNumber);
  for (int i = 0; i < map->text.pieceCount; ++i) {
    const int x = map->text.pieces[i].x - cam.x, y = map->text.pieces[i].y - cam.y;
    if (!map->pieces[i].loaded) {
      // A piece loads once any part of it lies on the screen.
      if (x >= 1024 || y >= 768 || x + map->text.pieceWidth <= 0 || y + map->text.pieceHeight <= 0)
        continue;
      // Loaded pieces stay in memory until FreeStageMap, so scrolling back does not load them
      // again.
      LoadPicOnce(map->pieces, name, i);
    }
    PutFrame(&map->pieces[i], 0, x, y);
  }
}

void DrawMaskObject(const BattleMap& map, int object) {
  if (!map.hasMaskPic || object < 0 || object >= map.maskObjects) return;
  const MaskObject& o = map.mask.objects[object];
  const a_point cam = Camera(map);
  // An object's frames are consecutive in the mask picture: firstFrame 10 with currentFrame 2
  // draws frame 12.
  const int frame = o.firstFrame + (o.animated ? o.currentFrame : 0);
  PutFrame(&map.maskPic, frame, o.pixelX - cam.x, o.pixelY - cam.y);
}

void DrawMapForeground(BattleMap* map, a_point shift) {
  if (!map->hasFront || map->frontOffset.empty()) return;
  // The cast turns a negative focus into a huge value, so this one test catches both ends and
  // selects cell 0.
  const a_point o =
      map->frontOffset[static_cast<size_t>(map->focus) < map->frontOffset.size() ? map->focus : 0];
  PutSurfaceAlpha(&map->front, -o.x - shift.x, -o.y - shift.y);
}
