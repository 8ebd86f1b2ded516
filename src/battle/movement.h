// Movement over the battle grid: the walking and leaping reach of a unit with their costs
// (terrain, climbing, the zones of hostile units, body sizes), the path a walk follows, the
// long path search of the enemy behaviour, and the grid side of walking and leaping (the facing
// of each step, the flight of a leap).
//
// The results are data only: per-cell stores that the battle interface draws from and the
// battle loop reads. Every store has one entry per cell of battleMap and is resized with it.
#pragma once

#include <cstdint>
#include <vector>

#include "a_lib/a_graph.h"

constexpr int kTerrainKinds = 12;
constexpr int kMaxPathCells = 128;
constexpr int kZoneHostile = 99999;  // a cell holding a present hostile unit
constexpr int kZoneNext = 1;         // an orthogonal neighbour of one

// Action points to enter a cell, by terrain kind 0..11.
constexpr int kTerrainCost[kTerrainKinds] = {100, 125, 150, 175, 200, 225,
                                             250, 275, 300, 325, 300, 325};

// The work stores of the loaded map.
struct MoveStores {
  int unit = -1;                     // the unit the walk and leap stores describe
  std::vector<int32_t> walkRest;     // action points left after walking there; -1 not reachable
  std::vector<int32_t> walkReach;    // 1 where the unit may end a walk
  std::vector<int32_t> zone;         // kZoneHostile, kZoneNext or 0
  std::vector<int32_t> leapRest;     // action points left after leaping there; -1 not reachable
  std::vector<int32_t> leapReach;    // 1 where the unit may land a leap
  std::vector<int32_t> skillReach;   // 1 on the cells the chosen skill reaches
  std::vector<int32_t> pathVisited;  // marks of the path search
};
extern MoveStores moveStores;

// A walk: cell indices, start first; position is the index of the next cell to enter.
struct Path {
  int32_t cells[kMaxPathCells];
  int32_t count = 0;
  int32_t position = 0;
};
extern Path walkPath;

// The overlay frames of the grid picture that show the stores, and a cell's mark.
enum GridMark { kMarkSkillReach = 0, kMarkLeapReach = 1, kMarkSkillArea = 2, kMarkWalkReach = 3 };
struct CellMark {
  int32_t cell;
  int32_t mark;  // GridMark
};
// The marks of the move reach: every cell of the usable area in index order, its leap reach
// first and then its walk reach.
std::vector<CellMark> MoveMarks();

// Resizes the stores to battleMap and clears them all (every entry -1 in the rest stores, 0 in
// the others); the walk and leap stores then describe no unit.
void ClearMoveStores();
// Only the skill reach store (kept in size with the map).
void ClearSkillReachStore();

// The terrain cost of a cell's kind; kinds outside 0..11 cost as the dearest kind.
int TerrainCost(int terrain);
// Climbing from height h1 to h2: 40 a level up, 20 a level down.
int ClimbCost(int h1, int h2);
// Whether unit u may stand with its centre on the cell (its body's cells walkable, and for
// large bodies inside the usable area). Units on the cells do not count.
bool FitsAt(int u, int cell);

// The walking and leaping maxima of a unit with P action points: 10 + g and 7 + g cells of
// Manhattan distance, g = max(P - 1000, 0) div 500, at most 11.
int MoveBonus(int points);

// Fills walk rest, walk reach, zone, leap rest and leap reach for unit u (all cleared first).
void ComputeWalkReach(int u);
// The path of the unit of the last ComputeWalkReach from start to destination into walkPath,
// found backwards from the destination; false (and an empty path) when there is none.
bool FindPath(int start, int destination);

// The grid search toward a distant goal for unit u: orthogonal steps over cells that u fits,
// fewest steps first and higher terrain kinds among equals, ignoring units and action points.
// The cells start first; empty when there is no path. When the search gives up after rows x
// usable columns expansions, the path leads to the cell it expanded last.
std::vector<int> LongPath(int u, int start, int goal);

// The facing of a step from a cell to the next one of a path (index order of the grid).
int StepFacing(int cell, int next);
// The projected position of a leaping unit in flight frame k (0..31) from p0 to p1: straight
// in x, a parabola 256 pixels above the straight line at its middle in y.
a_point LeapFlightPoint(a_point p0, a_point p1, int k);
constexpr int kLeapFlightFrames = 32;
