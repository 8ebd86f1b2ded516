// The figure tables.
#include "battle/figures.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "a_lib/a_util.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"

FigureRecord figures[kFigures];

namespace {

constexpr int kMaxDirections = 8;
constexpr int kMaxFrames = 1 << 16;  // frames of one action and weapon kind; more is a typo
constexpr int kFirstHeightRow = 2;

int Checked(const char* path, int row, const char* what, int value, int high) {
  if (value >= 0 && value <= high) return value;
  a_log("%s: row %d gives %s %d, outside 0..%d; 0 is used", path, row, what, value, high);
  return 0;
}

}  // namespace

void ReadFigurePictures(const char* path) {
  CExecl table;
  table.Open(path);
  for (int f = 0; f < kFigures && table.SetRow(f + 1); ++f) {
    const int row = f + 1;
    FigureRecord& fig = figures[f];
    std::memset(fig.firstFrame, 0, sizeof fig.firstFrame);
    table.ReadText(row);  // the name, for the editors
    for (int w = 0; w < kWeaponKinds; ++w)
      fig.takeoffFrames[w] = Checked(path, row, "take-off frames", table.ReadInt(row), kMaxFrames);
    int64_t first = 0;
    for (int a = 0; a < kFigureActions; ++a) {
      fig.directions[a] = Checked(path, row, "directions", table.ReadInt(row), kMaxDirections);
      for (int w = 0; w < kWeaponKinds; ++w) fig.frameDelay[a][w] = std::max(table.ReadInt(row), 0);
      for (int w = 0; w < kWeaponKinds; ++w)
        fig.frameCount[a][w] = Checked(path, row, "frame count", table.ReadInt(row), kMaxFrames);
      for (int w = 0; w < kWeaponKinds; ++w) {
        fig.firstFrame[a][w] = static_cast<int32_t>(std::min<int64_t>(first, INT32_MAX));
        first += int64_t{fig.frameCount[a][w]} * fig.directions[a];
      }
    }
    std::fill(std::begin(fig.loaded), std::end(fig.loaded), 0);
  }
  table.Close();
}

void ReadFigureHeights(const char* path) {
  CExecl table;
  table.Open(path);
  for (int f = 0; f < kFigures; ++f) {
    const int row = kFirstHeightRow + f;
    FigureRecord& fig = figures[f];
    fig.height = table.CellInt(1, row);
    fig.figureClass = table.CellInt(2, row);
    fig.walkSound = table.CellInt(3, row);
    fig.actionSound = table.CellInt(4, row);
  }
  table.Close();
}

void LoadFigureTables() {
  ReadFigurePictures("man\\picdata.txt");
  ReadFigureHeights(DataPath("manheight.txt").c_str());
}

int FigureFrame(const FigureRecord& f, int action, int weapon, int facing, int frame) {
  if (action < 0 || action >= kFigureActions || weapon < 0 || weapon >= kWeaponKinds ||
      facing < 0 || facing >= kFacings)
    return -1;
  const int count = f.frameCount[action][weapon];
  if (frame < 0 || frame >= count) return -1;
  // A figure drawn in fewer facings shows the strip of the nearest one at or before it: the
  // strip number is taken whole before it is scaled, so a frame never falls into the strip
  // of another facing, weapon kind or action.
  const int strip = f.directions[action] * facing / kFacings;
  const int64_t at = f.firstFrame[action][weapon] + int64_t{count} * strip + frame;
  return at <= INT32_MAX ? static_cast<int>(at) : -1;
}

int FigureFrameTotal(const FigureRecord& f) {
  int64_t total = 0;
  for (int a = 0; a < kFigureActions; ++a)
    for (int w = 0; w < kWeaponKinds; ++w) total += int64_t{f.frameCount[a][w]} * f.directions[a];
  return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}
