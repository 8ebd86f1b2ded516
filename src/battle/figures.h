// The figure tables: the animation data of every figure's picture set "man\man%.3d" and its
// height, class and sounds. Loaded once at start-up and used by every battle.
#pragma once

#include <cstdint>

constexpr int kFigures = 256;
constexpr int kFigureActions = 6;  // 0 stand, 1 walk, 2 leap, 3..5 the attack animations
constexpr int kWeaponKinds = 3;    // 0 hand, 1 sword, 2 staff
constexpr int kFacings = 8;

enum FigureAction { kActStand, kActWalk, kActLeap, kActAttack0, kActAttack1, kActAttack2 };

struct FigureRecord {
  int32_t firstFrame[kFigureActions][kWeaponKinds];
  int32_t directions[kFigureActions];                // facings drawn: 8, or 4
  int32_t frameCount[kFigureActions][kWeaponKinds];  // frames per facing
  int32_t frameDelay[kFigureActions][kWeaponKinds];  // ms; the attacks play at half of it
  int32_t takeoffFrames[kWeaponKinds];  // frames of the leap before the figure leaves the ground
  int32_t loaded[kWeaponKinds];         // runtime: the weapon kind's pictures are in memory
  int32_t height;                       // pixels
  int32_t figureClass;                  // grouping number of the defeat counts
  int32_t walkSound, actionSound;
};

extern FigureRecord figures[kFigures];

// Reads "man\picdata.txt" and the edition's "manheight.txt" into `figures`.
void LoadFigureTables();
// The picture table alone, and the height table alone (LoadFigureTables calls both).
void ReadFigurePictures(const char* path);
void ReadFigureHeights(const char* path);

// The frame of the figure's picture set for an action, weapon kind, facing 0..7 and frame of
// the animation; -1 for arguments outside the table.
int FigureFrame(const FigureRecord& f, int action, int weapon, int facing, int frame);
// Frames of the whole set as the table counts them.
int FigureFrameTotal(const FigureRecord& f);
