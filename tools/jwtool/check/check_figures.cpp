// The battle screen's pictures: the interface sets with every frame it draws, and the figure
// set of every figure that a character of the character table or a stage character of a stage
// uses, with as many frames as the figure table gives that figure.
#include <cstdio>
#include <set>
#include <string>

#include "a_lib/a_file.h"
#include "a_lib/a_pic.h"
#include "battle/figures.h"
#include "battle/stage.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/game_state.h"

namespace jwtool {
namespace {

const FrameRange kBattleSets[] = {
    {"map\\grid", 0, 6},
    {"fightinter\\gridflash", 0, 8},
    {"fightinter\\manflash", 0, 8},
    {"fightinter\\restchoose", 64, 64},
    {"fightinter\\plus_fightmain", 0, 7},    // the bars, panels and buttons
    {"fightinter\\plus_fightmain", 10, 8},   // the gauges, their labels and the side marks
    {"fightinter\\plus_fightmain", 37, 3},   // the missing cost marks
    {"fightinter\\plus_fightmain", 42, 13},  // the choice frame and the cooldown clock
    {"fightinter\\plus_fightupper", 0, 16},
    {"fightinter\\fightnumber", 0, 13},
    {"fightinter\\plus_hatewindow", 0, 1},
    {"fightinter\\plus_hatewindow", 3, 4},
    {"fightinter\\plus_bloodnumber", 0, 50},
    {"fightinter\\fightcommon", 0, 1},
    {"fightinter\\plus_statusicon", 0, 96},
    {"fightinter\\fightresult", 0, 2},
    {"fightinter\\turnbanner", 0, 6},
    {"effect\\bodyshield", 0, 24},
    {"effect\\shield", 0, 24},
};

constexpr int kFirstCharacterRow = 2;  // after the two title rows

bool Exists(const GameFolder& folder, const std::string& path) {
  a_file file;
  if (!file.OpenRO(folder.Path(path).c_str())) return false;
  file.Close();
  return true;
}

// The figures of the character table (column 2) and of every stage's characters (column 4).
std::set<int> UsedFigures(const GameFolder& folder) {
  std::set<int> used;
  CExecl men;
  const std::string table = DataPath("mandata.txt");
  if (Exists(folder, table)) {
    men.Open(folder.Path(table).c_str());
    for (int c = 0; c < Edition().characters; ++c) {
      const int row = kFirstCharacterRow + c, f = men.CellInt(2, row);
      if (*men.CellText(0, row) && f >= 0 && f < kFigures) used.insert(f);
    }
  }
  for (int stage = 0; stage < kStages; ++stage) {
    const std::string path = StageFile(stage, "mandata", ".txt");
    if (!Exists(folder, path)) continue;
    CExecl t;
    t.Open(folder.Path(path).c_str());
    for (int row = 2; row < t.RowCount(); ++row) {
      const int f = t.CellInt(4, row);
      if (*t.CellText(0, row) && f >= 0 && f < kFigures) used.insert(f);
    }
  }
  return used;
}

}  // namespace

void CheckBattlePictures(const GameFolder& folder, CheckReport* report) {
  for (const FrameRange& rule : kBattleSets) CheckFrameRange(folder, rule, report);
  const std::string table = "man\\picdata.txt";
  if (!Exists(folder, table)) return;  // the figure tables' own check reports it
  ReadFigurePictures(folder.Path(table).c_str());
  for (int f : UsedFigures(folder)) {
    char name[32];
    std::snprintf(name, sizeof name, "man\\man%.3d", f);
    const int count = FrameCount(folder.Path(name).c_str());
    const int wanted = FigureFrameTotal(figures[f]);
    if (count != wanted)
      report->Add(std::string(name) + ".pic1", count <= 0 ? "the figure set is missing"
                                                          : "has " + std::to_string(count) +
                                                                " frames, the figure table " +
                                                                std::to_string(wanted));
  }
}

}  // namespace jwtool
