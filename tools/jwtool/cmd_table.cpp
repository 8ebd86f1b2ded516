// jwtool table: shows a table as the game reads it, and turns UTF-8 tables into Big5 tables.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "jwtool/big5.h"
#include "jwtool/command.h"
#include "newlib/CExecl.h"

namespace jwtool {
namespace {

// Prints one tab-separated line per cell, with row and column counted from 0. Each row is walked
// to its own cell count, so short rows are not padded to the widest.
int Dump(const std::string& path) {
  CExecl table;
  if (!table.Open(path.c_str())) return Fail("cannot read " + path);
  std::printf("rows %d\twidest %d\n", table.RowCount(), table.WidestRow());
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int column = 0; column < table.CellCount(row); ++column) {
      const char* cell = table.CellText(column, row);
      int value;
      bool numeric = CExecl::Number(cell, &value);
      std::printf("%d\t%d\t%s\t%s\t%d\n", row, column, Big5ToUtf8(cell).c_str(),
                  numeric ? "number" : "text", value);
    }
  }
  table.Close();
  return 0;
}

int ToBig5(const std::string& in_path, const std::string& out_path) {
  std::ifstream in(in_path, std::ios::binary);
  if (!in) return Fail("cannot read " + in_path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::string out, error;
  // The whole text is converted in memory before the output is opened, so a text that cannot be
  // converted leaves an existing output file as it was.
  if (!Utf8TableToBig5(text, &out, &error)) return Fail(in_path + ":" + error);

  FILE* file = std::fopen(out_path.c_str(), "wb");
  if (!file) return Fail("cannot write " + out_path);
  bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // Buffered bytes may reach the disk only at the close, so a full disk can show up here after a
  // write that seemed complete.
  if (std::fclose(file) != 0) written = false;
  if (!written) {
    // Removes the incomplete file, so that a cut-off table is not taken for a finished one.
    std::remove(out_path.c_str());
    return Fail("cannot write " + out_path);
  }
  return 0;
}

int RunTable(const Args& args) {
  // Each form needs its exact number of words; a missing or extra one leads to the usage message.
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  if (args.size() == 3 && args[0] == "big5") return ToBig5(args[1], args[2]);
  return Fail("usage: jwtool table dump FILE | jwtool table big5 IN OUT");
}

}  // namespace

JW_COMMAND(
    "table",
    "jwtool table dump FILE     rows and cells as the game reads them (Big5 shown as UTF-8)\n"
    "jwtool table big5 IN OUT   a UTF-8 table to Big5 with CR LF line ends",
    RunTable);

}  // namespace jwtool
