// The cells of the game's tables as the checker reads them: shared by every table check.
#include <cstring>

#include "a_lib/a_file.h"
#include "jwtool/big5.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"

namespace jwtool {
namespace {

// Whether a cell is written as a whole number: an optional minus sign and digits.
bool WholeNumber(const char* text) {
  if (*text == '-') ++text;
  if (!*text) return false;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

}  // namespace

std::string Quoted(const char* big5) {
  return "\"" + Big5ToUtf8(big5) + "\"";
}

// Opens a table; a missing file is a problem of its own.
bool OpenTable(const GameFolder& folder, const std::string& path, CExecl* table,
               CheckReport* report) {
  a_file file;
  if (!file.OpenRO(folder.Path(path).c_str())) {
    report->Add(path, "cannot be opened, neither on disk nor in its folder's package");
    return false;
  }
  file.Close();
  return table->Open(folder.Path(path).c_str()) == 1;
}

// A text cell the game draws: not longer than its field.
void TextCell(const std::string& path, const CExecl& table, int row, int column, int bytes,
              std::vector<DrawnText>* texts, CheckReport* report) {
  const char* text = table.CellText(column, row);
  const int length = static_cast<int>(std::strlen(text));
  if (length > bytes)
    report->Add(path, row, column,
                "the text has " + std::to_string(length) + " bytes; it is kept to " +
                    std::to_string(bytes));
  texts->push_back(DrawnText{path, row, column, text});
}

// A number cell: reports a cell that is missing or not written as a whole number.
bool NumberCell(const std::string& path, const CExecl& table, int row, int column, int* value,
                CheckReport* report) {
  if (column >= table.CellCount(row)) {
    report->Add(path, row, column, "a number is missing");
    return false;
  }
  const char* text = table.CellText(column, row);
  const bool numeric = CExecl::Number(text, value);
  if (!WholeNumber(text)) {
    report->Add(path, row, column,
                Quoted(text) + " is not a whole number; the game reads " +
                    (numeric ? std::to_string(*value) : "no number") + " there");
    return false;
  }
  return true;
}

void InRange(const std::string& path, int row, int column, int value, int low, int high,
             const std::string& what, CheckReport* report) {
  if (value < low || value > high)
    report->Add(path, row, column,
                what + " " + std::to_string(value) + " is not " + std::to_string(low) + ".." +
                    std::to_string(high));
}

bool RangeCell(const std::string& path, const CExecl& table, int row, int column, int low, int high,
               const char* what, int* value, CheckReport* report) {
  if (!NumberCell(path, table, row, column, value, report)) return false;
  InRange(path, row, column, *value, low, high, what, report);
  return *value >= low && *value <= high;
}

}  // namespace jwtool
