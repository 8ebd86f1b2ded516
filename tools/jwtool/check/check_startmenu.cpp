// The start menu, slot screen and loading screen of a game folder: the frames each screen
// draws, and the tips of the loading screen against the rule their reader follows.
#include "a_lib/a_pic.h"
#include "campaign/startmenu.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"

namespace jwtool {
namespace {

struct SetRule {
  const char* name;
  std::vector<int> frames;  // the frames the screen draws
  int full_frames;          // frames 0 .. full_frames - 1 cover the whole screen
};

const SetRule kSets[] = {
    {"interface\\plus_startmenu", {0, 1, 2, 3, 4, 5, 6}, 1},
    {"interface\\plus_loadsave", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0},
    {"interface\\plus_loading", {0, 1, 2, 3, 4, 5, 6}, 7},
};
constexpr int kScreenW = 1024, kScreenH = 768;

void CheckSet(const GameFolder& folder, const SetRule& rule, CheckReport* report) {
  const std::string host = folder.Path(rule.name);
  const int count = FrameCount(host.c_str());
  const std::string path = std::string(rule.name) + ".pic1";
  for (int i : rule.frames) {
    a_frame f;
    if (i >= count || !LoadFrame(&f, host.c_str(), i)) {
      report->Add(path, "frame " + std::to_string(i) + " is missing or cannot be loaded");
      continue;
    }
    if (i < rule.full_frames &&
        (f.x_offset != 0 || f.y_offset != 0 || f.width != kScreenW || f.height != kScreenH))
      report->Add(path, "frame " + std::to_string(i) + " is " + std::to_string(f.width) + "x" +
                            std::to_string(f.height) + ", not the whole screen");
    FreeFrame(&f);
  }
}

void CheckTips(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  const std::string path = DataPath("tips.txt");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  // No header: line i is tip i, read until a number falls below its line index.
  for (int row = 0; row < table.RowCount(); ++row) {
    if (row >= kTipCount) {
      report->Add(path, row, 0,
                  "the loading screen reads " + std::to_string(kTipCount) +
                      " tips; this line and the later ones are never shown");
      break;
    }
    int n;
    if (!NumberCell(path, table, row, 0, &n, report)) break;
    if (row > 0 && n < row) {
      report->Add(path, row, 0,
                  "number " + std::to_string(n) + " is below " + std::to_string(row) +
                      ": the loading screen stops here and shows no later tip");
      break;
    }
    TextCell(path, table, row, 1, kTipBytes - 1, texts, report);
  }
}

}  // namespace

void CheckStartScreens(const GameFolder& folder, std::vector<DrawnText>* texts,
                       CheckReport* report) {
  for (const SetRule& rule : kSets) CheckSet(folder, rule, report);
  CheckTips(folder, texts, report);
}

}  // namespace jwtool
