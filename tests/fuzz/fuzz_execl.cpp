// The table reader over arbitrary bytes: every cell read every way, nothing read out of bounds.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "newlib/CExecl.h"

namespace {

// The fuzzer works in a folder of its own, where the table file and any log.txt are written.
struct WorkFolder {
  char path[64] = "/tmp/fuzz_execl.XXXXXX";
  WorkFolder() {
    if (!mkdtemp(path) || chdir(path) != 0) std::abort();
  }
  ~WorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

void ReadEverything(CExecl& table) {
  char field[8];
  for (int row = -1; row <= table.RowCount(); ++row) {
    for (int column = -1; column <= table.WidestRow(); ++column) {
      const char* text = table.CellText(column, row);
      if (!text) std::abort();
      CopyField(field, sizeof(field), text);
      if (std::strlen(field) >= sizeof(field)) std::abort();
      table.CellInt(column, row);
    }
    if (table.SetRow(row) != (row >= 0 && row < table.RowCount())) std::abort();
    int value;
    int read = 0;
    while (table.TryReadInt(row, &value)) {
      if (++read > table.CellCount(row)) std::abort();
    }
    for (int column = 0; column <= table.WidestRow(); ++column) {
      table.ReadText(row);
      table.ReadInt(row);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static WorkFolder folder;
  FILE* file = std::fopen("t.txt", "wb");
  if (!file) return 0;
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
  CExecl table;
  table.Open("t.txt");
  ReadEverything(table);
  table.Close();
  return 0;
}
