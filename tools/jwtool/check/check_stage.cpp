// The stage files and figure tables of a game folder against what the battle loaders read:
// the figure tables of all 256 figures, and for the prologue (stage 0) its grid "grid000" with
// its map, the start positions on the board, and the stage characters with their setup.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "battle/battle_map.h"
#include "battle/figures.h"
#include "battle/stage.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"

namespace jwtool {
namespace {

// Follows the files of the prologue in the order they depend on each other and reports what does
// not fit. Readable opens and closes a file first, so that a missing one is reported by name and
// the later opens need no check of their own. The grid gives the map number, the map text gives
// the board size, and only then can the cells be parsed and the positions and characters be tested
// against them. A file that cannot be used ends the stage check, because what follows needs its
// data.
bool Readable(const GameFolder& folder, const std::string& path, CheckReport* report) {
  a_file file;
  if (!file.OpenRO(folder.Path(path).c_str())) {
    report->Add(path, "cannot be opened, neither on disk nor in its folder's package");
    return false;
  }
  file.Close();
  return true;
}

void CheckFigureTables(const GameFolder& folder, CheckReport* report) {
  const std::string pic = "man\\picdata.txt", height = "plusdata\\manheight.txt";
  if (Readable(folder, pic, report)) {
    CExecl t;
    t.Open(folder.Path(pic).c_str());
    // Row 0 is a heading, so figure 0 stands in row 1 and figure 255 in row 256. Rows after that
    // are ignored.
    if (t.RowCount() < 1 + kFigures)
      report->Add(pic, "has " + std::to_string(t.RowCount() - 1) + " figure rows, not 256");
    for (int row = 1; row < t.RowCount() && row <= kFigures; ++row) {
      if (t.CellCount(row) < 4 + 7 * kFigureActions)
        report->Add(pic, row, 0, "a figure row needs 46 cells");
      // Every action takes seven cells from column 4 on and begins with its number of directions,
      // so these stand in columns 4, 11, 18 and so on.
      for (int a = 0; a < kFigureActions; ++a) {
        const int dirs = t.CellInt(4 + 7 * a, row);
        if (dirs != 4 && dirs != 8) report->Add(pic, row, 4 + 7 * a, "directions must be 4 or 8");
      }
    }
  }
  if (Readable(folder, height, report)) {
    CExecl t;
    t.Open(folder.Path(height).c_str());
    if (t.RowCount() < 2 + kFigures) report->Add(height, "needs rows 2..257 for figures 0..255");
  }
}

void CheckStage0(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  const std::string grid = "stage\\grid000.grid";
  if (!Readable(folder, grid, report)) return;
  std::vector<uint8_t> bytes;
  {
    a_file f;
    f.OpenRO(folder.Path(grid).c_str());
    bytes.resize(static_cast<size_t>(std::max(f.Size(), 0)));
    // Cuts the buffer to the bytes really read; a negative result becomes 0, so the parsers see an
    // empty buffer instead of zero filling.
    bytes.resize(
        static_cast<size_t>(std::max(f.Read(bytes.data(), static_cast<int>(bytes.size())), 0)));
  }
  int m = -1;
  // Only the number is read here, as the board size is not known yet. Map 7 leads to
  // map\007\map007.txt, whose columns and rows ParseGrid needs below.
  if (!ParseGridNumber(bytes.data(), bytes.size(), &m)) {
    report->Add(grid, "does not begin with a map number 0..39");
    return;
  }
  char mapText[64], mapPic[64];
  std::snprintf(mapText, sizeof mapText, "map\\%.3d\\map%.3d.txt", m, m);
  std::snprintf(mapPic, sizeof mapPic, "map\\%.3d\\map%.3d.pic1", m, m);
  if (!Readable(folder, mapText, report) || !Readable(folder, mapPic, report)) return;
  MapText text;
  if (!ReadMapText(folder.Path(mapText).c_str(), &text)) {
    report->Add(mapText, "has no usable grid size");
    return;
  }
  std::vector<MapCell> cells(static_cast<size_t>(text.columns) * text.rows);
  if (!ParseGrid(bytes.data(), bytes.size(), text.columns, text.rows, &m, cells.data())) {
    report->Add(grid, "is shorter than the map's grid");
    return;
  }
  if (text.usableColumns < 1 || text.usableRows < 1) report->Add(mapText, "has no usable board");
  for (const MapCell& c : cells)
    if (c.terrain < -1 || c.terrain > 11) {
      // One report stands for the whole grid, so a damaged file does not flood the report.
      report->Add(grid, "a cell has a terrain kind outside -1..11");
      break;
    }

  StagePositions pos;
  const std::string posPath = StageFile(0, "stage", ".pos");
  if (!Readable(folder, posPath, report)) return;
  ReadPositions(folder.Path(posPath).c_str(), text.columns, text.rows, &pos);
  // A negative cell means no position and counts as not walkable, which also keeps it from being
  // used as an index.
  auto walkable = [&](int cell) { return cell >= 0 && cells[static_cast<size_t>(cell)].walkable; };
  if (!walkable(pos.our[0])) report->Add(posPath, "OurPos00 must be a walkable cell");

  const std::string ai = StageFile(0, "mandataAI", ".txt");
  const std::string man = StageFile(0, "mandata", ".txt");
  if (!Readable(folder, ai, report) || !Readable(folder, man, report)) return;
  CExecl t;
  t.Open(folder.Path(man).c_str());
  // The list ends at the first row with a number below kFirstStageCharacter; rows after it are not
  // checked. The setup table below ends the same way but starts at row 1.
  for (int row = 2; t.CellInt(0, row) >= kFirstStageCharacter; ++row) {
    if (t.CellInt(0, row) > 255) report->Add(man, row, 0, "a stage character is 200..255");
    if (t.CellInt(4, row) < 0 || t.CellInt(4, row) >= kFigures)
      report->Add(man, row, 4, "the figure is 0..255");
    texts->push_back({man, row, 3, t.CellText(3, row)});
  }
  CExecl a;
  a.Open(folder.Path(ai).c_str());
  for (int row = 1; a.CellInt(0, row) >= kFirstStageCharacter; ++row) {
    const int side = a.CellInt(2, row), start = a.CellInt(3, row);
    if (side < 0 || side > 2) report->Add(ai, row, 2, "the side is 0, 1 or 2");
    // A start of -1 is accepted. The bounds come first, so pos.enemy is indexed only with a valid
    // position number.
    if (start < -1 || start >= kEnemyPositions || (start >= 0 && !walkable(pos.enemy[start])))
      report->Add(ai, row, 3, "the start position names no walkable EnemyPos cell");
    // Route steps follow from column 9. A step of -1 is accepted; others must name a position that
    // has a cell, though it need not be walkable.
    for (int i = 0; i < kRouteLength; ++i) {
      const int r = a.CellInt(9 + i, row);
      if (r < -1 || r >= kSpecPositions || (r >= 0 && pos.spec[r] < 0))
        report->Add(ai, row, 9 + i, "the route names no SpecPos cell");
    }
  }
}

}  // namespace

void CheckStages(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  CheckFigureTables(folder, report);
  CheckStage0(folder, texts, report);
}

}  // namespace jwtool
