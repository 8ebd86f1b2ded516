// The battle map: the grid of the current stage with its isometric geometry, the map text and
// pictures, the mask objects drawn in front of units, and the camera.
//
// A cell index is y x columns + x; -1 is no cell. The grid file is a map number followed by
// columns x rows MapCell records; the columns and rows come from the map text file of that map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "a_lib/a_graph.h"
#include "newlib/graph.h"
#include "newlib/tools.h"

constexpr int kCellWidth = 96;
constexpr int kCellHeight = 48;
constexpr int kMapPieces = 256;
constexpr int kMaskObjects = 64;
constexpr int kMapNumbers = 40;       // maps 0..39
constexpr int kMaxMapColumns = 1024;  // a power of two
constexpr int kMaxMapRows = 1024;
constexpr int kDrawListSize = 256;

// One cell of the grid file: seven little-endian 32-bit integers.
struct MapCell {
  int32_t walkable;  // nonzero: a unit may stand here
  int32_t height;    // ground level
  int32_t terrain;   // 0..11 the terrain cost row; -1: never part of a skill's area
  int32_t reserved[4];
};
static_assert(sizeof(MapCell) == 28);
static_assert(offsetof(MapCell, terrain) == 8);

// A piece of scenery drawn in front of the units behind it; 60 bytes in the mask file.
struct MaskObject {
  int32_t firstFrame;  // frame of the mask picture; -1 ends the list
  int32_t reserved0;
  int32_t anchorX, anchorY;  // cell of the anchor
  int32_t length;            // cells spanned from the anchor (0: a single point)
  int32_t direction;         // 1 along y, anything else along x
  int32_t reserved1[2];
  int32_t pixelX, pixelY;  // where the frame is drawn, in map-picture pixels
  int32_t animated;        // nonzero: the object cycles through its frames
  int32_t frameCount;
  int32_t frameDelay;    // ms per frame
  int32_t currentFrame;  // runtime
  int32_t lastChange;    // runtime tick
};
static_assert(sizeof(MaskObject) == 60);
static_assert(offsetof(MaskObject, pixelX) == 32);
static_assert(offsetof(MaskObject, lastChange) == 56);

constexpr int kGridHeaderBytes = 4;
constexpr int kMaskFileBytes = 4 + kMaskObjects * 60 + kMaskObjects * 4;  // 4100

// The contents of a mask file.
struct MaskFile {
  int drawCount = 0;  // 0..64
  MaskObject objects[kMaskObjects];
  int32_t drawEntries[kMaskObjects];
};

// The keys of a map text file.
struct MapText {
  int columns = 0, rows = 0;
  int pictureWidth = 0, pictureHeight = 0;
  int usableColumns = 0, usableRows = 0;
  int originX = 0, originY = 0;
  int scrollMinX = 0, scrollMinY = 0;
  int scrollMaxX = 0, scrollMaxY = 0;
  int alpha = 0;
  int pieceWidth = 0, pieceHeight = 0;
  a_point pieces[kMapPieces] = {};
  int pieceCount = 0;
};

// An entry of the depth-sorted draw list: kind 0 a mask object, 1 a unit, 2 a treasure box.
struct DrawItem {
  int kind = 0;
  int index = 0;
  int cell = -1;  // the cell that orders it
};

enum DrawKind { kDrawMask = 0, kDrawUnit = 1, kDrawBox = 2 };

// Directions of ScrollCamera, along the screen axes.
enum ScrollDirection { kScrollUp, kScrollRight, kScrollDown, kScrollLeft };

struct BattleMap {
  bool loaded = false;
  int mapNumber = -1;
  MapText text;
  int shift = 0;  // log2(columns)
  int cellWidth = kCellWidth, cellHeight = kCellHeight;
  a_point centre = {512, 384};
  a_rect screenRect = {0, 0, 1024, 768};
  a_rect viewRect = {0, 0, 1024, 703};
  int focus = 0;
  int extentWidth = 0, extentHeight = 0;  // the projected board in pixels
  std::vector<MapCell> cells;             // columns x rows
  std::vector<a_point> projected;         // CellToPixel of every cell

  MaskFile mask;
  int maskObjects = 0;  // registered: up to the first -1, at most 64

  // Pictures: the pieces load on first sight.
  PicSet pieces[kMapPieces];
  PicSet back, maskPic;
  a_surface front;
  bool hasBack = false, hasFront = false, hasMaskPic = false;
  std::vector<a_point> backOffset, frontOffset;  // parallax per cell

  DrawItem drawList[kDrawListSize];
  int drawCount = 0;
  bool redraw = false;

  // Keyboard scroll repeat.
  int scrollInterval = 20;
  uint32_t lastScroll = 0;
  bool scrolled = false;
};

extern BattleMap battleMap;

// Reads a map text file into `text`; false, with a log line, when the grid size is unusable
// (columns not a power of two within 1..1024, rows not within 1..1024). Usable sizes are cut
// to the grid, and MapPic lines whose index is not 0..255 are left out.
bool ReadMapText(const char* path, MapText* text);
// The cells of a grid file's bytes: the map number and columns x rows cells. False when the
// file is too short or the map number is not 0..39.
bool ParseGrid(const uint8_t* bytes, size_t size, int columns, int rows, int* mapNumber,
               MapCell* cells);
// The map number of a grid file's first bytes; false when it is short or not 0..39.
bool ParseGridNumber(const uint8_t* bytes, size_t size, int* mapNumber);
// A mask file's bytes; false when it is shorter than 4100 bytes. The draw count is cut to
// 0..64 and draw entries that name no object become -1.
bool ParseMask(const uint8_t* bytes, size_t size, MaskFile* mask);

// Loads the grid "stage\NAME.grid", its map and the mask file into battleMap. A missing or bad
// grid file is a box, nothing is loaded and the result is false: the stage is not fought.
bool LoadStageMap(const char* gridName);
void FreeStageMap();

// Geometry of a loaded map (any map; battleMap is the one the battle uses).
bool CellOnBoard(const BattleMap& map, int x, int y);  // inside the usable rectangle
int CellIndex(const BattleMap& map, int x, int y);     // -1 outside columns x rows
int CellX(const BattleMap& map, int cell);
int CellY(const BattleMap& map, int cell);
const MapCell* CellAt(const BattleMap& map, int cell);  // null outside the grid
// The projected centre of cell (x, y) in grid pixels: ((x - y) x 48, (x + y) x 24).
a_point CellToPixel(int x, int y);
a_point CellToPixel(const BattleMap& map, int cell);
// The camera: subtracted from map-picture pixels to give screen pixels.
a_point Camera(const BattleMap& map);
// The screen position of a grid pixel.
a_point GridToScreen(const BattleMap& map, a_point grid);
// The cell under a screen point, or -1 outside the grid.
int PixelToCell(const BattleMap& map, int sx, int sy);

// Parallax offsets of every cell from the background and foreground sizes; none for a size of
// the screen or smaller, and none over an empty board.
void ComputeParallax(BattleMap* map);

// One step of the focus along the screen axes (diagonal in cells, single-axis when the
// diagonal is blocked); 1 when it moved.
int StepFocus(BattleMap* map, int direction);
// A held arrow key at time `now` (ms): steps with the repeat interval; 1 when it moved.
int ScrollCamera(BattleMap* map, int direction, uint32_t now);

// The cell by which a mask object is ordered: the cell of its span nearest the viewer.
int MaskDepthCell(const BattleMap& map, int object);
// Rebuilds the draw list from the mask draw entries and `others` (units and boxes with their
// cells), in depth order: by x + y of the cell, then by x; equal items keep their order.
void RebuildDrawList(BattleMap* map, const DrawItem* others, int count);

// Animated mask objects step their frames at time `now` (ms).
void StepMaskObjects(BattleMap* map, uint32_t now);
// Drawing into `screen`: the background at minus the focus cell's parallax (moved by `shift`
// pixels while a unit walks), the map pieces (loading those in sight), a mask object, and the
// foreground.
void DrawMapBackground(BattleMap* map, a_point shift);
void DrawMapPieces(BattleMap* map);
void DrawMaskObject(const BattleMap& map, int object);
void DrawMapForeground(BattleMap* map, a_point shift);
