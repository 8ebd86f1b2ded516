// The skill tables of a game folder (kfdata, exkfdata and their enemy pairs) and the skill-book
// table, against the rows and cells their loaders read and the skills the game names itself.
#include <iterator>
#include <string>
#include <vector>

#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/skills.h"

namespace jwtool {
namespace {

// Walks five skill tables the way their loaders do and reports what those would skip, stop at or
// misread. ForRows picks the rows and hands each accepted one to a callback, which tests its cells
// through NumberCells and CheckGroups. Both main tables fill one Skills record, and the extension
// and book checks look skill numbers up in it. CheckSkills therefore has to run both CheckMain
// calls first; otherwise existing skills would be reported as absent.
constexpr int kMainCells = 47;  // columns 0..46 come before the buffer groups
constexpr int kExtCells = 24;   // columns 0..23 come before the enhanced buffer groups
constexpr int kNameColumn = 7;
constexpr int kGroupCells = 6;
// Splits the skill numbers: a row numbered below this in the enemy main table is reported and left
// out, so lower skills can come from kfdata.txt alone.
constexpr int kFirstEnemySkill = 200;
constexpr int kEffectNumbers = 196;  // progress effects 0..195
constexpr int kSects = 9;            // game texts 19..27 name them
constexpr int kStoreBooks = 12;      // the rows of the book store
// Skills the game itself names: the starting skills of a new game and the story skills.
constexpr int kNamedSkills[] = {23,  142, 125, 126, 127, 128, 129, 161, 162, 163, 164, 165,
                                166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176};

// Both bounds are inclusive. A column with no entry in a range table only has to hold a whole
// number.
struct Range {
  int column, low, high;
  const char* what;
};
constexpr Range kMainRanges[] = {
    {1, 0, 9999, "icon frame"},
    {2, 0, 2, "attack animation"},
    {3, 0, 9999, "start effect"},
    {4, -1, kEffectNumbers - 1, "progress effect"},
    {6, 1, 7, "tier"},
    {8, 0, kSects - 1, "sect"},
    {9, 1, 7, "target bits"},
    {10, -1, 1 << 30, "cooldown group"},
    {11, 0, 1 << 30, "cooldown"},
    {13, 0, kMaxSkillReach, "reach"},
    {14, 0, kMaxSkillReach, "area"},
    {16, 0, 1 << 30, "HP cost"},
    {17, 0, 1 << 30, "rage cost"},
    {18, 0, 1 << 30, "inner-energy cost"},
    {37, 0, kMaxSkillReach, "push"},
};
constexpr Range kExtRanges[] = {
    {4, 0, 3, "enhanced-mode unit"},
    {10, -1, kSkillSlots - 1, "skill to reset"},
};
constexpr Range kBookRanges[] = {
    {1, 1, kMaxLevelRows, "level needed"}, {2, 0, 1 << 30, "point cost"},
    {3, -1, 1 << 30, "picture"},           {5, 0, 1 << 30, "price"},
    {6, 0, 1 << 30, "stock weight"},
};

// How a table's numbers must grow for its loader to read on.
enum class Numbering { kRowMinus2, kRow, kAny };

// What the skill tables give.
struct Skills {
  // Indexed by skill number. A skill found in neither main table keeps tier 0, so it cannot pass
  // for a tier 1 or 2 book.
  std::vector<bool> used = std::vector<bool>(kSkillSlots, false);
  std::vector<int> tier = std::vector<int>(kSkillSlots, 0);
};

// The number cells of a row from `first` to `end`, each within its range where one is given.
// Returns false when a cell is not a whole number.
bool NumberCells(const std::string& path, const CExecl& table, int row, int first, int end,
                 const Range* ranges, int range_count, std::vector<int>* values,
                 CheckReport* report) {
  // Tells whether the cells are numbers, not whether they are in range: a value outside its range
  // is reported here, yet the result stays true, so callers still have to expect such values.
  bool ok = true;
  // Sized to `end` so that values are indexed by table column, not by distance from `first`.
  // Columns before `first` and skipped columns stay 0.
  values->assign(end, 0);
  for (int column = first; column < end; ++column) {
    // `end` tells the tables apart. Column 7 is the name in a main table, but in the book table,
    // read with end 9, it is a prerequisite and must be a number.
    if (column == kNameColumn && end == kMainCells) continue;
    if (column >= 1 && column <= 3 && end == kExtCells) continue;  // read and dropped
    if (!NumberCell(path, table, row, column, &(*values)[column], report)) {
      ok = false;
      continue;
    }
    for (int i = 0; i < range_count; ++i) {
      const Range& r = ranges[i];
      const int v = (*values)[column];
      if (r.column == column && (v < r.low || v > r.high))
        report->Add(path, row, column,
                    "the " + std::string(r.what) + " " + std::to_string(v) + " is not within " +
                        std::to_string(r.low) + " to " + std::to_string(r.high));
    }
  }
  return ok;
}

// Up to four buffer groups from `first`: six whole numbers each, a code of the status table and
// a percent flag of 0 or 1; nothing after the fourth.
void CheckGroups(const std::string& path, const CExecl& table, int row, int first,
                 CheckReport* report) {
  const int cells = table.CellCount(row);
  const int codes = Edition().status_rows;
  int column = first;
  // One cell is enough to begin a group, and then all six are asked for. In a main table the
  // groups begin at columns 47, 53 and so on, in an extension at 24, 30 and so on.
  for (int g = 0; g < kSkillBuffers && column < cells; ++g, column += kGroupCells) {
    int v[kGroupCells];
    bool ok = true;
    for (int i = 0; i < kGroupCells; ++i)
      ok = NumberCell(path, table, row, column + i, &v[i], report) && ok;
    // The tests below need all six numbers, and a broken group leaves the position of later ones
    // in doubt, so the row's remaining groups are not looked at.
    if (!ok) return;
    if (v[1] < 0 || v[1] >= codes)
      report->Add(path, row, column + 1,
                  "buffer code " + std::to_string(v[1]) + " is not a status code (0 to " +
                      std::to_string(codes - 1) + ")");
    if (v[4] != 0 && v[4] != 1)
      report->Add(path, row, column + 4, "the percent flag of a buffer is 0 or 1");
  }
  if (column < cells)
    report->Add(path, row, column, "cells after four buffer groups are never read");
}

// Calls `check` for every row the loader reads, with its number within low..high; reports the
// rows it never reads.
template <typename Check>
void ForRows(const std::string& path, const CExecl& table, Numbering numbering, int max_rows,
             int low, int high, CheckReport* report, Check check) {
  // Numbers already met in this table; a repeat is reported but still checked, so in a main table
  // the later row's tier replaces the earlier one.
  std::vector<bool> seen(kSkillSlots, false);
  for (int row = 2; row < table.RowCount(); ++row) {
    // Rows 0 and 1 are not data, so with a limit of 150 the last row read is 151. The first row
    // past the limit is reported once for all that follow.
    if (row >= 2 + max_rows) {
      report->Add(path, row, 0,
                  "the game reads " + std::to_string(max_rows) + " rows; this one is never read");
      return;
    }
    int k;
    if (!NumberCell(path, table, row, 0, &k, report)) return;
    // The smallest number allowed in this row. Under kRowMinus2, row 5 needs at least 3: a 2 ends
    // the walk, while a 9 is accepted, so gaps are allowed but falling behind is not. Under kAny
    // the limit is the number itself, so the walk never ends here.
    const int least = numbering == Numbering::kRowMinus2 ? row - 2
                      : numbering == Numbering::kRow     ? row
                                                         : k;
    if (k < least) {
      report->Add(path, row, 0,
                  "number " + std::to_string(k) + " is below " + std::to_string(least) +
                      ": the loader stops here and reads no later row");
      return;
    }
    // Unlike the test above, this drops one row and goes on. It must come before `seen[k]`,
    // because under kAny a negative number gets this far and would index outside the vector.
    if (k < low || k > high) {
      report->Add(path, row, 0,
                  "number " + std::to_string(k) + " is not within " + std::to_string(low) + " to " +
                      std::to_string(high) + "; the row is left out");
      continue;
    }
    if (seen[k]) report->Add(path, row, 0, "number " + std::to_string(k) + " is given again");
    seen[k] = true;
    check(row, k);
  }
}

void CheckMain(const GameFolder& folder, const char* name, bool enemy, Skills* skills,
               std::vector<DrawnText>* texts, CheckReport* report) {
  const std::string path = DataPath(name);
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  const int low = enemy ? kFirstEnemySkill : 0;
  const int high = enemy ? kSkillSlots - 1 : Edition().martial_skills - 1;
  // The player table is limited by the edition both in rows and in highest number, the enemy table
  // by the table reader's line limit and the skill slots.
  ForRows(path, table, enemy ? Numbering::kRow : Numbering::kRowMinus2,
          enemy ? kExeclMaxLines : Edition().martial_skills, low, high, report,
          [&](int row, int k) {
            std::vector<int> v;
            NumberCells(path, table, row, 1, kMainCells, kMainRanges, std::size(kMainRanges), &v,
                        report);
            if (!*table.CellText(kNameColumn, row))
              report->Add(path, row, kNameColumn, "the skill has no name");
            TextCell(path, table, row, kNameColumn, kSkillNameBytes - 1, texts, report);
            CheckGroups(path, table, row, kMainCells, report);
            // Set even when cells of the row were reported, so one bad cell does not also bring
            // reports that the skill is missing from the other tables.
            skills->used[k] = true;
            skills->tier[k] = v[6];
          });
}

void CheckExtension(const GameFolder& folder, const char* name, bool enemy, const Skills& skills,
                    CheckReport* report) {
  const std::string path = DataPath(name);
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  // Both extension tables accept numbers from 0 up, so a row of the enemy extension may also
  // extend a skill of the player table.
  ForRows(path, table, enemy ? Numbering::kAny : Numbering::kRowMinus2, kExeclMaxLines, 0,
          kSkillSlots - 1, report, [&](int row, int k) {
            if (!skills.used[k])
              report->Add(path, row, 0, "skill " + std::to_string(k) + " is not in its main table");
            std::vector<int> v;
            // The reset skill is looked up only when all cells are numbers; -1 in column 10 names
            // no skill and passes.
            if (NumberCells(path, table, row, 4, kExtCells, kExtRanges, std::size(kExtRanges), &v,
                            report) &&
                v[10] >= 0 && !skills.used[v[10]])
              report->Add(path, row, 10, "skill " + std::to_string(v[10]) + " does not exist");
            CheckGroups(path, table, row, kExtCells, report);
          });
}

void CheckBooks(const GameFolder& folder, const Skills& skills, CheckReport* report) {
  const std::string path = DataPath("kfbookdata.txt");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  int store_books = 0;
  ForRows(
      path, table, Numbering::kRowMinus2, kExeclMaxLines, 0, kSkillBooks - 1, report,
      [&](int row, int k) {
        std::vector<int> v;
        if (!NumberCells(path, table, row, 1, 9, kBookRanges, std::size(kBookRanges), &v, report))
          return;
        // A row with picture -1 counts as no book: its skill, prerequisites and stock are not
        // tested.
        if (v[3] == -1) return;
        if (!skills.used[k]) {
          report->Add(path, row, 3,
                      "a book for skill " + std::to_string(k) + ", which does not exist");
          return;
        }
        // Each book can ask for two other skills; -1 leaves a place empty. The bounds are tested
        // before the lookup, since these columns have no entry in kBookRanges.
        for (int column : {7, 8})
          if (v[column] != -1 &&
              (v[column] < 0 || v[column] >= kSkillSlots || !skills.used[v[column]]))
            report->Add(path, row, column,
                        "the prerequisite " + std::to_string(v[column]) + " does not exist");
        const int tier = skills.tier[k];
        // The weight must reach the tier: a tier 2 book with weight 2 counts for the store, with
        // weight 1 it does not.
        if ((tier == 1 || tier == 2) && v[6] >= tier) ++store_books;
      });
  if (store_books < kStoreBooks)
    report->Add(path, "only " + std::to_string(store_books) +
                          " books of tier 1 or 2 have a stock weight of at least their tier; "
                          "the book store fills " +
                          std::to_string(kStoreBooks) + " rows");
}

}  // namespace

void CheckSkills(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  Skills skills;
  CheckMain(folder, "kfdata.txt", false, &skills, texts, report);
  CheckMain(folder, "kfdata-enemy.txt", true, &skills, texts, report);
  CheckExtension(folder, "exkfdata.txt", false, skills, report);
  CheckExtension(folder, "exkfdata-enemy.txt", true, skills, report);
  CheckBooks(folder, skills, report);
  // Done last, when the record is complete. All the named skills are below 200, so kfdata.txt is
  // the right table to report.
  for (int k : kNamedSkills)
    if (!skills.used[k])
      report->Add(DataPath("kfdata.txt"),
                  "skill " + std::to_string(k) + ", which the game names itself, is missing");
}

}  // namespace jwtool
