// The character tables of a game folder against the rows and cells the roster loader reads:
// every character 0 .. count - 1 in order, the number cells, the ranges the rules rely on and
// the skill numbers of the skill lists.

#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/character.h"

namespace jwtool {
namespace {

constexpr int kFirstRow = 2;
constexpr int kManColumns = 68;
constexpr int kTopCurve = 100;  // the growth columns 0..100
constexpr int kFormationClasses = 8;

struct Range {
  int column, low, high;
  const char* what;
};
constexpr Range kManRanges[] = {
    {4, 1, 9, "the body kind"},   {6, 0, 8, "the sect"},
    {7, 0, 2, "the element"},     {8, 1, kMaxLevelRows, "the level"},
    {28, 0, 100, "the accuracy"}, {29, 0, 100, "the critical chance"},
    {34, 0, 100, "a resistance"}, {35, 0, 100, "a resistance"},
    {36, 0, 100, "a resistance"}, {67, 0, 1, "the battle flag"},
};

// Each table holds characters 0 .. count - 1 on rows 2 .. count + 1: the loaders read up to
// the row of the last one and index the roster by the number. Whether character c's row is
// there and names it.
bool CharacterRow(const std::string& path, const CExecl& t, int c, CheckReport* report) {
  const int row = kFirstRow + c;
  if (row >= t.RowCount()) {
    report->Add(path, row, 0, "missing: the row of character " + std::to_string(c));
    return false;
  }
  int number;
  if (!NumberCell(path, t, row, 0, &number, report)) return false;
  if (number != c) {
    report->Add(path, row, 0,
                "character " + std::to_string(number) + " where character " + std::to_string(c) +
                    " belongs");
    return false;
  }
  return true;
}

void CheckManData(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  const std::string path = DataPath("mandata.txt");
  CExecl t;
  if (!OpenTable(folder, path, &t, report)) return;
  for (int c = 0; c < Edition().characters; ++c) {
    const int row = kFirstRow + c;
    if (!CharacterRow(path, t, c, report)) continue;
    if (!*t.CellText(1, row))
      report->Add(path, row, 1, "character " + std::to_string(c) + " has no name");
    TextCell(path, t, row, 1, kManNameBytes - 1, texts, report);
    int values[kManColumns] = {};
    bool all = true;
    for (int column = 2; column < kManColumns; ++column)
      all &= NumberCell(path, t, row, column, &values[column], report);
    if (!all) continue;
    for (const Range& r : kManRanges)
      InRange(path, row, r.column, values[r.column], r.low, r.high, r.what, report);
    for (int column = 46; column <= 64; ++column)
      if (column != 58)
        InRange(path, row, column, values[column], 0, kTopCurve, "the growth curve", report);
    for (int column : {11, 12, 13})
      InRange(path, row, column, values[column], 1, 999999, "the maximum", report);
  }
}

void CheckManSkills(const GameFolder& folder, CheckReport* report) {
  const std::string path = DataPath("mankfdata.txt");
  CExecl t;
  if (!OpenTable(folder, path, &t, report)) return;
  for (int c = 0; c < Edition().characters; ++c) {
    const int row = kFirstRow + c;
    if (!CharacterRow(path, t, c, report)) continue;
    int known = 0;
    for (int column = 1; column < t.CellCount(row); ++column) {
      int k;
      if (!NumberCell(path, t, row, column, &k, report)) break;
      if (k == -1) continue;
      InRange(path, row, column, k, 0, Edition().martial_skills - 1, "skill", report);
      ++known;
    }
    if (known > kManSkills - 1)
      report->Add(
          path, row, 0,
          std::to_string(known) + " skills; the list keeps " + std::to_string(kManSkills - 1));
  }
}

void CheckManBattleData(const GameFolder& folder, CheckReport* report) {
  if (!Edition().plus) return;
  const std::string path = "plusdata\\manbattledata.txt";
  CExecl t;
  if (!OpenTable(folder, path, &t, report)) return;
  for (int c = 0; c < Edition().characters; ++c) {
    const int row = kFirstRow + c;
    int formation;
    if (CharacterRow(path, t, c, report) && NumberCell(path, t, row, 2, &formation, report)) {
      InRange(path, row, 2, formation, 0, kFormationClasses - 1, "the formation class", report);
    }
  }
}

}  // namespace

void CheckCharacters(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  CheckManData(folder, texts, report);
  CheckManSkills(folder, report);
  CheckManBattleData(folder, report);
}

}  // namespace jwtool
