// The pictures of the battle screen: the interface sets, loaded when a battle is prepared and
// released when it ends, and the figure sets of the units, loaded when a unit of that figure
// first shows.
#pragma once

#include <string>

#include "battle/figures.h"
#include "newlib/graph.h"

// Frames of the interface sets that the drawing names.
namespace battle_frames {
// plus_fightmain
constexpr int kNameStrip = 0, kSkillBar = 1, kHoveredPanel = 2, kNamesPanel = 3;
constexpr int kEndPhaseButton = 4, kGreySlot = 6;
constexpr int kHpBar = 10, kHpLabel = 13, kSideMark = 16, kMissingCost = 37, kChoice = 42;
constexpr int kClockLast = 54;
// plus_fightupper
constexpr int kTens = 10, kHundreds = 11, kTurnWord = 12, kUpperBar = 13, kUpperEndPhase = 14,
              kUpperSystem = 15;
// plus_bloodnumber
constexpr int kBloodColours = 12, kCriticalMark = 48, kTripleMark = 49;
// plus_hatewindow
constexpr int kHateBars = 3;
// fightinter\turnbanner: three frames for our phase, three for the enemy phase
constexpr int kBannerFrames = 3;
// restchoose
constexpr int kFacingArrows = 64;
}  // namespace battle_frames

struct BattleInterface {
  PicSet grid, gridFlash, manFlash, restChoose, main, upper, small, hate, blood, common, status,
      result, turnBanner, bodyShield, shield;
  PicSet skillIcons, skillIconsGrey;  // the skill icon sets of the lower bar
  PicSet figures[kFigures];
  bool loaded = false;
};
extern BattleInterface battleInterface;

// "fightinter\" + name, or "gbfightinter\" + name in the simplified-script edition.
std::string FightInterPath(const char* name);

void LoadBattleInterface();
void FreeBattleInterface();
// The picture set of a figure, loaded on first use; null for a figure outside 0..255.
const PicSet* FigureSet(int figure);
