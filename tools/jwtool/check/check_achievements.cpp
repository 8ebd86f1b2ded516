// The achievement table of a game folder as the game reads it: a title row and the 96
// achievements numbered 0 to 95 one per row (the reading stops at a number that falls behind),
// trigger classes 0 to 9, names and descriptions within their fields, list tabs 0 to 2,
// condition types 0 to 23 and up to 16 parameters; exactly one achievement of class 9 is earned
// by earning all the others.
#include <string>

#include "campaign/achievements.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"

namespace jwtool {

void CheckAchievements(const GameFolder& folder, std::vector<DrawnText>* texts,
                       CheckReport* report) {
  const std::string path = DataPath("achidata.txt");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  if (table.RowCount() != kAchievements + 1)
    report->Add(path, "has " + std::to_string(table.RowCount() - 1) +
                          " rows after its title row; the game defines " +
                          std::to_string(kAchievements) + " achievements");
  int all_others = 0;
  for (int row = 1; row <= kAchievements && row < table.RowCount(); ++row) {
    int value;
    if (NumberCell(path, table, row, 0, &value, report) && value != row - 1)
      report->Add(path, row, 0,
                  "achievement " + std::to_string(value) + " where " + std::to_string(row - 1) +
                      " follows; the numbers must run from 0 without gaps");
    if (RangeCell(path, table, row, 1, 0, kAchievementTriggers - 1, "the trigger class", &value,
                  report) &&
        value == kTriggerAllOthers)
      ++all_others;
    TextCell(path, table, row, 2, kAchievementNameBytes - 1, texts, report);
    RangeCell(path, table, row, 3, 0, 9999, "the points", &value, report);
    TextCell(path, table, row, 4, kAchievementTextBytes - 1, texts, report);
    RangeCell(path, table, row, 5, 0, kAchievementTabs - 1, "the list tab", &value, report);
    RangeCell(path, table, row, 6, 0, kAchievementConditions - 1, "the condition type", &value,
              report);
    NumberCell(path, table, row, 7, &value, report);
    const int params = table.CellCount(row) - 8;
    if (params > kAchievementParams)
      report->Add(path, row, 8 + kAchievementParams,
                  std::to_string(params) + " parameters; the game reads " +
                      std::to_string(kAchievementParams));
    for (int column = 8; column < table.CellCount(row) && column < 8 + kAchievementParams; ++column)
      NumberCell(path, table, row, column, &value, report);
  }
  if (all_others != 1)
    report->Add(path, std::to_string(all_others) +
                          " achievements of trigger class 9; one is earned by all the others");
}

}  // namespace jwtool
