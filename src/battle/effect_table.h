// Skill effects: the effect table "effect\progressdata.txt" and the choice of the three effects
// of a skill used in battle: the start effect on the user, the progress effect that carries the
// skill to its target (plain, directional or layered, with its speed and place), and the end
// effects on the units that received a buffer or a cure. Drawing them is the battle screen's.
#pragma once

#include <cstdint>
#include <string>

#include "battle/battle_map.h"
#include "battle/combat.h"

class CExecl;

constexpr int kEffectRows = 196;            // progress effects 0..195
constexpr int kDefaultProgressEffect = 21;  // a skill's progress effect -1
constexpr int kCureEndEffect = 5;           // the end effect of a removal that took effect
constexpr int kStartEffectFrameMs = 10;
constexpr int kEndEffectFrameMs = 25;
constexpr int kDirectionalSplitX = 550;  // a user drawn left of this takes the "L" pictures

// A row of the effect table.
struct EffectRow {
  int32_t mode = 0;        // 0: drawn at the target's cell; else at screen (0, 0), full screen
  int32_t speed = 0;       // the frame delay is speed x 8 / 10 ms
  int32_t dx = 0, dy = 0;  // offset from the target's projected cell
};

struct EffectTable {
  EffectRow rows[kEffectRows];
  int count = 0;  // effects the file defines (a number given twice counts once)
};

extern EffectTable effectTable;

// Reads "effect\progressdata.txt" into effectTable (the battle does so at its start, and the
// game data loading once). A missing file leaves every row 0.
void LoadEffectTable();
// The rows of an opened table: one title row, then rows of number, mode, speed, x and y offset
// until a number of -1 or outside 0..195. Rows not read stay 0.
void ReadEffectTable(CExecl& table, EffectTable* out);
// Row n; a row of zeros for n outside 0..195.
const EffectRow& EffectRowOf(const EffectTable& table, int n);

// Whether an effect file exists on disk or in its folder's package.
bool EffectFileExists(const char* path);
using EffectFileTest = bool (*)(const char* path);

// The start effect of a skill: its number (the skill record's), pictures and sound.
struct StartEffectChoice {
  int number = 0;
  std::string pictures;  // "effect\start%.3d"
  std::string sound;     // "effect\snd\start%.3d.wav"
  int frameMs = kStartEffectFrameMs;
};
StartEffectChoice ChooseStartEffect(int skill);

enum ProgressVariant { kProgressPlain, kProgressDirectional, kProgressLayered };

// The progress effect of a skill used by a unit on a target cell.
struct ProgressEffectChoice {
  int number = kDefaultProgressEffect;
  ProgressVariant variant = kProgressPlain;
  std::string pictures;  // "effect\progress%.3d", or its "L" or "R" set
  std::string overlay;   // the layered variant's "g" set drawn over it, else ""
  std::string sound;     // "effect\snd\progress%.3d.wav"
  int frameMs = 0;       // speed x 8 / 10
  bool fullScreen = false;
  int targetCell = -1;  // where a mode 0 effect is drawn, moved by (dx, dy)
  int dx = 0, dy = 0;
};
// n is the skill's progress effect (21 for -1): directional when "progress%.3dl.pic1" exists
// (the "L" set for a user drawn left of x 550 on screen, else "R"), else layered when
// "progress%.3dg.pic1" exists, else plain.
ProgressEffectChoice ChooseProgressEffect(const EffectTable& table, const BattleMap& map,
                                          int userCell, int targetCell, int skill,
                                          EffectFileTest exists = EffectFileExists);

// The end effects of the resolved action.
struct EndEffectChoice {
  int target[kActionTargets];        // per target entry: the end effect number, -1 none
  int user = -1;                     // the user's, from what the skill gave to the user itself
  int distinct[kActionTargets + 1];  // each number once, in the order first met
  int distinctCount = 0;
  EndEffectChoice();
};
// Per entry: 5 when a removal took effect on it, else the end effect of the buffer it received
// (the status table's third number), else none; a number below 0 shows nothing.
EndEffectChoice ChooseEndEffects(const CombatAction& action);
// "effect\end%.3d" and "effect\snd\end%.3d.wav".
std::string EndEffectPictures(int n);
std::string EndEffectSound(int n);
