#include "newlib/CExecl.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"

namespace {

const char kSource[] = "newlib/CExecl";
char empty_text[1] = {0};

// A cell whose text begins and ends with a double quote loses both. The text ends at its first
// zero byte `end`, which is the cell's end unless the file held a zero byte inside the cell.
char* Unquote(char* cell, char* end) {
  if (end - cell >= 1 && cell[0] == '"' && end[-1] == '"') {
    end[-1] = 0;
    return cell + 1;
  }
  return cell;
}

}  // namespace

int CExecl::Open(const char* path) {
  Close();
  a_file file;
  if (!file.OpenRO(path)) {
    a_log("%s: cannot open the table", path);
    return 0;
  }
  int n = file.Size();
  if (n < 0 || n > INT_MAX - 16) {
    a_log("%s: %d bytes, too large for a table", path, n);
    file.Close();
    return 0;
  }
  text_ = static_cast<char*>(a_alloc(n + 1, kSource, __LINE__));
  if (!text_) {
    file.Close();
    return 0;
  }
  int got = 0;
  while (got < n) {
    int step = file.Read(text_ + got, n - got);
    if (step <= 0) break;
    got += step;
  }
  file.Close();
  text_[got] = 0;
  if (!Build(path, got)) {
    Close();
    return 0;
  }
  return 1;
}

bool CExecl::Build(const char* path, int n) {
  // First pass: the lines, each ended by a carriage return whose next byte is dropped, and the
  // widest of them. The scan stops after the last line the reader keeps.
  int lines = 0, widest = 0;
  for (int p = 0; p < n;) {
    const char* cr = static_cast<const char*>(std::memchr(text_ + p, '\r', n - p));
    if (!cr) break;
    if (lines == kExeclMaxLines) {
      a_log("%s: more than %d lines, read up to line %d", path, kExeclMaxLines, kExeclMaxLines);
      break;
    }
    int cells = 1 + static_cast<int>(std::count(static_cast<const char*>(text_ + p), cr, '\t'));
    if (cells > widest) widest = cells;
    ++lines;
    p = static_cast<int>(cr - text_) + 2;
  }
  if (static_cast<int64_t>(lines) * widest > kExeclMaxCells) {
    a_log("%s: %d lines of up to %d cells, too many for a table", path, lines, widest);
    return false;
  }
  if (lines > 0) {
    counts_ = static_cast<int*>(a_alloc(lines * static_cast<int>(sizeof(int)), kSource, __LINE__));
    cells_ = static_cast<char**>(
        a_alloc(lines * widest * static_cast<int>(sizeof(char*)), kSource, __LINE__));
    if (!counts_ || !cells_) return false;
  }
  rows_ = lines;
  widest_ = widest;
  column_ = 0;

  // Second pass: cut the cells of each line apart where the first pass counted them, in one
  // walk over its bytes that also notes the first zero byte of each cell.
  char* line = text_;
  for (int row = 0; row < rows_; ++row) {
    char* cr = static_cast<char*>(std::memchr(line, '\r', text_ + n - line));
    char** slots = cells_ + row * widest_;
    int column = 0;
    char* cell = line;
    char* zero = nullptr;  // the first zero byte of the cell, if any
    for (char* p = line; p < cr; ++p) {
      if (*p == '\t') {
        *p = 0;
        slots[column++] = Unquote(cell, zero ? zero : p);
        cell = p + 1;
        zero = nullptr;
      } else if (*p == 0 && !zero) {
        zero = p;
      }
    }
    cr[0] = 0;
    cr[1] = 0;  // at worst the final zero byte
    slots[column] = Unquote(cell, zero ? zero : cr);
    counts_[row] = column + 1;
    line = cr + 2;
  }
  return true;
}

void CExecl::Close() {
  if (text_) a_free1(text_, kSource, __LINE__);
  if (cells_) a_free1(cells_, kSource, __LINE__);
  if (counts_) a_free1(counts_, kSource, __LINE__);
  text_ = nullptr;
  cells_ = nullptr;
  counts_ = nullptr;
  rows_ = 0;
  widest_ = 0;
  column_ = 0;
}

int CExecl::SetRow(int row) {
  column_ = 0;
  return row >= 0 && row < rows_ ? 1 : 0;
}

int CExecl::ReadInt(int row) {
  int value = CellInt(column_, row);
  ++column_;
  return value;
}

const char* CExecl::ReadText(int row) {
  const char* text = CellText(column_, row);
  ++column_;
  return text;
}

int CExecl::TryReadInt(int row, int* value) {
  const char* cell = Cell(column_, row);
  int number;
  if (!cell || !Number(cell, &number)) return 0;
  *value = number;
  ++column_;
  return 1;
}

const char* CExecl::Cell(int column, int row) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= counts_[row]) return nullptr;
  return cells_[row * widest_ + column];
}

const char* CExecl::CellText(int column, int row) const {
  const char* cell = Cell(column, row);
  return cell ? cell : empty_text;
}

int CExecl::CellInt(int column, int row) const {
  const char* cell = Cell(column, row);
  int value = 0;
  if (cell) Number(cell, &value);
  return value;
}

int CExecl::CellCount(int row) const {
  return row >= 0 && row < rows_ ? counts_[row] : 0;
}

bool CExecl::Number(const char* text, int* value) {
  *value = 0;
  if (!IsNumberText(text)) return false;
  long number = std::strtol(text, nullptr, 10);
  if (number > INT_MAX) number = INT_MAX;
  if (number < INT_MIN) number = INT_MIN;
  *value = static_cast<int>(number);
  return true;
}

void CopyField(char* field, int size, const char* text) {
  if (size <= 0) return;
  int i = 0;
  while (text[i]) {
    int length = IsLeadByte(text[i]) && text[i + 1] ? 2 : 1;
    if (i + length > size - 1) break;
    for (int k = 0; k < length; ++k) field[i + k] = text[i + k];
    i += length;
  }
  field[i] = 0;
}
