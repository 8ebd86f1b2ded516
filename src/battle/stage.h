// The stage files: the start positions and the stage characters (ids 200 to 255 of the roster)
// with their battle setup, initial buffers and experience factors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "battle/unit_buffer.h"
#include "rules/character.h"

constexpr int kOurPositions = 16;
constexpr int kEnemyPositions = 32;
constexpr int kSpecPositions = 32;
constexpr int kRouteLength = 8;
constexpr int kInitialBuffers = 16;

// Cell indices, -1 where not given.
struct StagePositions {
  int32_t our[kOurPositions];
  int32_t enemy[kEnemyPositions];
  int32_t spec[kSpecPositions];
};

// The battle setup of a stage character, indexed by character id.
struct StageCharacterAI {
  int32_t side;                 // 0 our side, 1 allied, 2 enemy
  int32_t moveMode;             // 1..5
  int32_t group;                // wakes up with its side's group
  int32_t triggerDistance;      // a waiting unit starts to act this close
  int32_t present;              // nonzero: active from the start
  int32_t weaponKind;           // 0..2
  int32_t startPosition;        // index of the enemy positions; -1 not placed at the start
  int32_t route[kRouteLength];  // indices of the special positions, -1 none
  UnitBuffer buffers[kInitialBuffers];
};

extern StagePositions stagePositions;
extern StageCharacterAI stageCharacterAI[kRosterSlots];

// GrowLevel of the attribute rules: grows character c by growth row r (r levels in one step).
using GrowLevelFn = std::function<void(int c, int r)>;

// "stage\%.3d\stage%.3d.pos" into stagePositions, as cells of the loaded battle map.
void LoadPositions(int stage);
// A position file as cells of a grid of columns x rows; a position off the grid is -1.
void ReadPositions(const char* path, int columns, int rows, StagePositions* out);

// Resets characters 200..255 and reads mandata, mankfdata, manexp, mandataAI and manbuffer of
// the stage, in that order. `grow` raises a character built at a level (may be empty: the
// characters then keep the values of their rows).
void LoadStageCharacters(int stage, const GrowLevelFn& grow);
// The integer mean of the levels of the enemy-side characters placed at the start (0 when
// there are none); copies each row's name, figure and the five fields after it.
int AverageEnemyLevel(int stage);

// The path of a stage file, "stage\NNN\NAMENNN.txt" (ext ".txt" or ".pos").
std::string StageFile(int stage, const char* name, const char* ext);
