// The reach of martial skills: the range table, the cells a skill reaches from its user, the
// units it may affect there, the area it covers around a target cell, and the distance and
// facing rules between cells.
//
// The range table "range.txt" of the edition's data folder has 31 rows of 31 numbers and no
// title row: row r, column c is the smallest reach level that reaches the offset
// (c - 15, r - 15) from the user; a negative value is never reached.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/movement.h"
#include "battle/units.h"

constexpr int kRangeSize = 31;
constexpr int kRangeCentre = 15;

struct RangeTable {
  int32_t level[kRangeSize][kRangeSize];  // [row dy + 15][column dx + 15]
  RangeTable();                           // every offset never reached
};
extern RangeTable rangeTable;

// Reads the range table. Rows or cells the file lacks stay never reached, with a log line;
// false when the file could not be read.
bool LoadRangeTable();
// The reach level of an offset; -1 outside -15..15.
int RangeLevel(int dx, int dy);

// What a skill's reach found: the cells holding units it may affect, and those units, each
// once in the order found.
struct ReachTargets {
  std::vector<int32_t> cells;
  std::vector<int32_t> units;
  bool marked[kUnitSlots] = {};
};
extern ReachTargets reachTargets;

// Fills the skill reach store and reachTargets for unit u and skill k. With `keep` a unit of
// the allied or enemy side leaves the walk and leap stores as they are (the enemy behaviour
// plans its moves over them); otherwise every work store is cleared.
void ComputeSkillReach(int u, int k, bool keep);
// The cells of skill k's area around a centre cell: the centre alone for an area of 0, else
// the square of that radius inside the usable area without cells of terrain -1, by increasing
// x offset and within it increasing y offset.
std::vector<int> SkillArea(int k, int centre);
// The marks of targeting: every cell of the usable area in index order in the skill reach, then
// the cells of an area (SkillArea) in their order.
std::vector<CellMark> TargetingMarks(const std::vector<int>& area);
// Whether skill k of unit a may affect unit b.
bool IsValidTarget(int a, int k, int b);

int ChebyshevDistance(int cell1, int cell2);
int ManhattanDistance(int cell1, int cell2);
// The facing 0..7 from (x1, y1) toward (x2, y2) by the slope rule.
int FacingTowards(int x1, int y1, int x2, int y2);
