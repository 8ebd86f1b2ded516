/*
 * Loads and releases the picture sets that the battle screen draws from, all held in the one
 * global battleInterface. The interface sets are read together, with folders and file names picked
 * by the edition, while a figure's set is read when it is first asked for. Loading releases the
 * previous sets first, and releasing covers the figure sets too.
 */
#include "battle/screen/battle_interface.h"

#include <cstdio>
#include <string>

#include "newlib/edition.h"

BattleInterface battleInterface;

std::string FightInterPath(const char* name) {
  return std::string(Edition().gb ? "gbfightinter\\" : "fightinter\\") + name;
}

namespace {

// A set named with "plus_" in the plus edition.
std::string PlusPath(const char* name) {
  // In the plus edition "hatewindow" becomes "plus_hatewindow", and the folder is put in front
  // after that.
  return FightInterPath(((Edition().plus ? "plus_" : "") + std::string(name)).c_str());
}

void Load(PicSet* set, const std::string& name) {
  LoadPic(set, name.c_str(), -1, -1);
}

}  // namespace

void LoadBattleInterface() {
  FreeBattleInterface();
  BattleInterface& b = battleInterface;
  Load(&b.grid, "map\\grid");
  Load(&b.gridFlash, FightInterPath("gridflash"));
  Load(&b.manFlash, FightInterPath("manflash"));
  Load(&b.restChoose, FightInterPath("restchoose"));
  Load(&b.main, PlusPath("fightmain"));
  Load(&b.upper, PlusPath("fightupper"));
  Load(&b.small, FightInterPath("fightnumber"));
  Load(&b.hate, PlusPath("hatewindow"));
  Load(&b.blood, PlusPath("bloodnumber"));
  Load(&b.common, FightInterPath("fightcommon"));
  Load(&b.status, PlusPath("statusicon"));
  Load(&b.result, FightInterPath("fightresult"));
  Load(&b.turnBanner, FightInterPath("turnbanner"));
  Load(&b.skillIcons, Edition().plus ? "interface\\plus_kficon" : "interface\\kficon");
  Load(&b.skillIconsGrey, Edition().plus ? "interface\\plus_kficongray" : "interface\\kficongray");
  // DrawUnit tests the same edition flag before it uses these two sets.
  if (Edition().plus) {
    Load(&b.bodyShield, "effect\\bodyshield");
    Load(&b.shield, "effect\\shield");
  }
  b.loaded = true;
}

void FreeBattleInterface() {
  BattleInterface& b = battleInterface;
  for (PicSet* s : {&b.grid, &b.gridFlash, &b.manFlash, &b.restChoose, &b.main, &b.upper, &b.small,
                    &b.hate, &b.blood, &b.common, &b.status, &b.result, &b.turnBanner,
                    &b.bodyShield, &b.shield, &b.skillIcons, &b.skillIconsGrey})
    FreePic(s);
  FreePicArray(b.figures, kFigures);
  b.loaded = false;
}

const PicSet* FigureSet(int figure) {
  if (figure < 0 || figure >= kFigures) return nullptr;
  PicSet* set = &battleInterface.figures[figure];
  if (!set->loaded) {
    char name[32];
    // The number is padded to three digits: figure 7 reads man\man007.
    std::snprintf(name, sizeof name, "man\\man%.3d", figure);
    LoadPic(set, name, -1, -1);
    set->loaded = true;  // a missing set shows its box once
  }
  return set;
}
