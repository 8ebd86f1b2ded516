// The level tables of a game folder against what their loader reads: the experience per level
// and per enemy level, the growth rates of the 101 curves and the level constants, whose K0
// and K3 the combat formulas halve and divide by.
#include <string>

#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/attributes.h"

namespace jwtool {
namespace {

// Exactly `count` rows after the title rows.
void RowCount(const std::string& path, const CExecl& table, int titles, int count,
              CheckReport* report) {
  if (table.RowCount() != titles + count)
    report->Add(path, "has " + std::to_string(table.RowCount() - titles) + " rows after its " +
                          std::to_string(titles) + " title rows; the game reads " +
                          std::to_string(count));
}

// A number cell of at least `low`.
void AtLeast(const std::string& path, const CExecl& table, int row, int column, int low,
             const std::string& what, CheckReport* report) {
  int value;
  if (NumberCell(path, table, row, column, &value, report) && value < low)
    report->Add(path, row, column,
                what + " " + std::to_string(value) + " is below " + std::to_string(low));
}

void CheckExp(const GameFolder& folder, const char* name, int low, const std::string& what,
              CheckReport* report) {
  const std::string path = DataPath(name);
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  const int cap = Edition().level_rows;
  RowCount(path, table, 1, cap, report);
  for (int row = 1; row <= cap && row < table.RowCount(); ++row)
    AtLeast(path, table, row, 1, low, what, report);
}

void CheckGrowth(const GameFolder& folder, const std::string& path, int rows, CheckReport* report) {
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  RowCount(path, table, 2, rows, report);
  for (int row = 2; row < rows + 2 && row < table.RowCount(); ++row)
    for (int k = 0; k < kGrowthCurves; ++k)
      AtLeast(path, table, row, 2 + k, 1, "the growth rate", report);
}

void CheckConstants(const GameFolder& folder, CheckReport* report) {
  const std::string path = DataPath("kftable.txt");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  const int cap = Edition().level_rows;
  RowCount(path, table, 0, cap, report);
  for (int row = 0; row < cap && row < table.RowCount(); ++row) {
    AtLeast(path, table, row, 0, 2, "K0", report);
    AtLeast(path, table, row, 1, 0, "K1", report);
    AtLeast(path, table, row, 2, 0, "K2", report);
    AtLeast(path, table, row, 3, 2, "K3", report);
    AtLeast(path, table, row, 4, 0, "the skill points", report);
  }
}

}  // namespace

void CheckLevels(const GameFolder& folder, CheckReport* report) {
  // A threshold of 0 would make every gain of experience a new level.
  CheckExp(folder, "exptable.txt", 1, "the experience to leave the level", report);
  CheckExp(folder, "newenemyexptable.txt", 0, "the experience", report);
  CheckGrowth(folder, DataPath("manattiup.txt"), Edition().growth_rows, report);
  if (Edition().plus)
    CheckGrowth(folder, "plusdata\\manattiupplus.txt", Edition().level_rows, report);
  CheckConstants(folder, report);
}

}  // namespace jwtool
