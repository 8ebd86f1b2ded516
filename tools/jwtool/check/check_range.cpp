// The range table of a game folder against what its loader reads: 31 rows of 31 whole numbers,
// none above the highest reach level a skill can have (such an offset could never be reached;
// the table writes a negative number for that).
#include <string>

#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/skills.h"

namespace jwtool {

void CheckRange(const GameFolder& folder, CheckReport* report) {
  constexpr int kSize = 31;
  const std::string path = DataPath("range.txt");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  if (table.RowCount() != kSize)
    report->Add(path, "has " + std::to_string(table.RowCount()) + " rows; the game reads " +
                          std::to_string(kSize));
  for (int row = 0; row < kSize && row < table.RowCount(); ++row) {
    if (table.CellCount(row) != kSize)
      report->Add(path, row, 0,
                  "has " + std::to_string(table.CellCount(row)) + " cells; the game reads " +
                      std::to_string(kSize));
    for (int column = 0; column < kSize && column < table.CellCount(row); ++column) {
      int value;
      if (!NumberCell(path, table, row, column, &value, report)) continue;
      if (value > kMaxSkillReach)
        report->Add(path, row, column,
                    "the reach level " + std::to_string(value) + " is above " +
                        std::to_string(kMaxSkillReach) + ", which no skill reaches");
    }
  }
}

}  // namespace jwtool
