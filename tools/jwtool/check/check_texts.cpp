// The text tables of a game folder: the game texts, the game messages, the hint texts and the
// status table, each against the rows and cells its loader reads.
#include <cstring>

#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/gametext.h"

namespace jwtool {
namespace {

// Checks four kinds of text table in a game folder and reports rows that are absent, misnumbered
// or too long. Each checker opens its table with OpenTable, gives up on that table if this fails,
// then walks the rows with NumberCell and TextCell. The constants below hold the expected numbers
// and byte limits. CheckTexts runs the checkers in turn with one report and one texts vector,
// which it returns, so a table that cannot be opened does not keep the later ones from being
// checked.
constexpr const char* kDataVersion = "1.068";

// The game texts the screens use, with what each is for.
struct Slot {
  // Both ends are included: {19, 27} stands for the nine texts 19, 20 and so on up to 27.
  int first, last;
  const char* use;
};
// Each last must stay below kGameTextSlots, because CheckGameTexts uses these numbers as indexes
// into row_of without a range test.
constexpr Slot kGameTexts[] = {
    {1, 1, "a panel label"},
    {14, 14, "the victory label"},
    {15, 15, "the defeat label"},
    {16, 16, "the separator after a condition label"},
    {17, 18, "a panel label"},
    {19, 27, "a sect name"},
    {28, 28, "the list separator"},
    {29, 36, "a buffer group name"},
    {37, 39, "a panel label"},
    {46, 47, "a panel label"},
    {52, 52, "a panel label"},
    {53, 53, "the word for none"},
    {54, 57, "a season name"},
    {58, 58, "the skill-book prefix"},
    {59, 59, "a panel label"},
    {62, 68, "a reward kind name"},
    {69, 69, "the unit word of the battle hint"},
    {70, 70, "the year label"},
    {71, 80, "a Chinese digit"},
    {81, 81, "the Chinese numeral ten"},
    {82, 82, "a panel label"},
    {88, 88, "the new name of character 2"},
    {89, 90, "a panel label"},
    {91, 91, "the data version"},
    {92, 92, "the edition label"},
    {93, 100, "a formation class name"},
};
constexpr int kNameBytes = 11;  // the name field of a character, for text 88

// These numbers index the given vector directly, so each must be below kGameMessageSize.
constexpr int kGameMessages[] = {0, 1, 3, 4, 5, 6, 7, 9, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21};

struct HintFileRule {
  const char* name;
  int bytes;  // the longest text its slots hold
};
constexpr HintFileRule kHintFiles[] = {{"kfhint_base.txt", 63},
                                       {"kfhint_key.txt", 15},
                                       {"equiphint_base.txt", 63},
                                       {"medichint_base.txt", 63}};

constexpr int kStatusNameBytes = 19;
constexpr int kStatusValues = 5;

void CheckGameTexts(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  const std::string path = MsgPath("gamestr.ini");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  std::vector<int> row_of(kGameTextSlots, -1);  // the row whose text each slot keeps
  for (int row = 1; row < table.RowCount(); ++row) {
    int slot;
    if (!NumberCell(path, table, row, 0, &slot, report)) continue;
    // Keeps the write to row_of in bounds. Number 0 is refused too, although the vector has an
    // element for it.
    if (slot < 1 || slot >= kGameTextSlots) {
      report->Add(path, row, 0,
                  "text " + std::to_string(slot) + " has no slot (they are 1 to " +
                      std::to_string(kGameTextSlots - 1) + ")");
      continue;
    }
    TextCell(path, table, row, 1, kGameTextSize - 1, texts, report);
    // A repeated number overwrites the earlier row: if rows 5 and 9 both give text 14, the checks
    // below look at row 9 alone.
    row_of[slot] = row;
  }
  for (const Slot& s : kGameTexts) {
    for (int n = s.first; n <= s.last; ++n) {
      // The row test must come first, since -1 is no row to pass to CellText. A row that is there
      // with an empty text counts as missing as well.
      if (row_of[n] < 0 || !*table.CellText(1, row_of[n]))
        report->Add(path, "text " + std::to_string(n) + " (" + s.use + ") is missing");
    }
  }
  // The comparison is exact, so even a trailing space in the cell is reported. An absent text 91
  // has already been reported by the loop above.
  if (row_of[91] >= 0 && std::strcmp(table.CellText(1, row_of[91]), kDataVersion) != 0)
    report->Add(path, row_of[91], 1,
                "text 91 reads " + Quoted(table.CellText(1, row_of[91])) + ", not \"" +
                    kDataVersion + "\": the start menu ends the game");
  // The limit counts bytes, not characters: 11 bytes pass and 12 are reported.
  if (row_of[88] >= 0 && std::strlen(table.CellText(1, row_of[88])) > kNameBytes)
    report->Add(
        path, row_of[88], 1,
        "text 88 becomes a character's name, which holds " + std::to_string(kNameBytes) + " bytes");
}

void CheckGameMessages(const GameFolder& folder, std::vector<DrawnText>* texts,
                       CheckReport* report) {
  const std::string path = MsgPath("gamemsg.ini");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  std::vector<bool> given(kGameMessageSize, false);
  // No header: every row from row 0 is a message.
  for (int row = 0; row < table.RowCount(); ++row) {
    int n;
    if (!NumberCell(path, table, row, 0, &n, report)) continue;
    TextCell(path, table, row, 1, kGameMessageSize - 1, texts, report);
    // Only a number in range with a non-empty text counts as given. A number outside the range is
    // passed over without a report, and a later empty row does not undo an earlier good one.
    if (n >= 0 && n < kGameMessageSize && *table.CellText(1, row)) given[n] = true;
  }
  for (int n : kGameMessages)
    if (!given[n]) report->Add(path, "message " + std::to_string(n) + " is missing");
}

void CheckHintFile(const GameFolder& folder, const HintFileRule& rule,
                   std::vector<DrawnText>* texts, CheckReport* report) {
  const std::string path = MsgPath(rule.name);
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  // The loader reads from row 1 and stops at a number below the row's index minus 1.
  for (int row = 1; row < table.RowCount(); ++row) {
    int n;
    // A failed number ends the walk here, whereas the game text and message checks skip just that
    // row.
    if (!NumberCell(path, table, row, 0, &n, report)) break;
    // Numbers may jump ahead but not fall behind: row 5 may hold 4 or more, while 3 ends the
    // reading. As row starts at 1, this also turns away negative numbers, so the slot test below
    // needs only an upper bound.
    if (n < row - 1) {
      report->Add(path, row, 0,
                  "number " + std::to_string(n) + " is below " + std::to_string(row - 1) +
                      ": the loader stops here and reads no later row");
      break;
    }
    if (n >= kHintSlots) {
      report->Add(path, row, 0,
                  "hint " + std::to_string(n) + " has no slot (they are 0 to " +
                      std::to_string(kHintSlots - 1) + ")");
      continue;
    }
    // The limit goes in without subtracting 1, because HintFileRule already gives the longest text
    // and not a buffer size.
    TextCell(path, table, row, 1, rule.bytes, texts, report);
  }
}

void CheckStatusTable(const GameFolder& folder, std::vector<DrawnText>* texts,
                      CheckReport* report) {
  const std::string path = DataPath("statusdata.txt");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  // Row k + 1 is status code k: its name and five values.
  for (int code = 0; code < Edition().status_rows; ++code) {
    const int row = code + 1;
    // A short table gives one report for each absent code. With ten codes expected and 8 lines in
    // the file, codes 7, 8 and 9 are reported.
    if (row >= table.RowCount()) {
      report->Add(path, row, 0, "missing: the row of status code " + std::to_string(code));
      continue;
    }
    if (!*table.CellText(1, row))
      report->Add(path, row, 1, "status code " + std::to_string(code) + " has no name");
    TextCell(path, table, row, 1, kStatusNameBytes, texts, report);
    for (int column = 2; column < 2 + kStatusValues; ++column) {
      int value;
      // The value itself is not used; the call is made for the report it writes about a bad cell.
      NumberCell(path, table, row, column, &value, report);
    }
  }
}

}  // namespace

std::vector<DrawnText> CheckTexts(const GameFolder& folder, CheckReport* report) {
  std::vector<DrawnText> texts;
  CheckGameTexts(folder, &texts, report);
  CheckGameMessages(folder, &texts, report);
  for (const HintFileRule& rule : kHintFiles) CheckHintFile(folder, rule, &texts, report);
  CheckStatusTable(folder, &texts, report);
  return texts;
}

}  // namespace jwtool
