// The table reader against the plain form it was first written in (memchr for every tab, the
// length of every cell measured again): over the tables of the built data set, the fuzz
// corpus and a seeded set of odd files, both give the same cells and the same numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "newlib/CExecl.h"
#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct Table {
  Rows rows;
  int widest = 0;
};

// The reference reader over a file's bytes.
Table ReferenceTable(std::string bytes) {
  Table table;
  const int n = static_cast<int>(bytes.size());
  bytes.push_back(0);
  char* text = bytes.data();
  int lines = 0, widest = 0;
  for (int p = 0; p < n;) {
    const char* cr = static_cast<const char*>(std::memchr(text + p, '\r', n - p));
    if (!cr || lines == kExeclMaxLines) break;
    const int cells =
        1 + static_cast<int>(std::count(static_cast<const char*>(text + p), cr, '\t'));
    widest = std::max(widest, cells);
    ++lines;
    p = static_cast<int>(cr - text) + 2;
  }
  if (static_cast<int64_t>(lines) * widest > kExeclMaxCells) return table;
  auto unquote = [](char* cell) {
    char* end = cell + std::strlen(cell);
    if (end - cell >= 1 && cell[0] == '"' && end[-1] == '"') {
      end[-1] = 0;
      return cell + 1;
    }
    return cell;
  };
  char* line = text;
  for (int row = 0; row < lines; ++row) {
    char* cr = static_cast<char*>(std::memchr(line, '\r', text + n - line));
    std::vector<char*> cells;
    char* cell = line;
    for (char* tab; (tab = static_cast<char*>(std::memchr(cell, '\t', cr - cell)));) {
      *tab = 0;
      cells.push_back(unquote(cell));
      cell = tab + 1;
    }
    cr[0] = 0;
    cr[1] = 0;
    cells.push_back(unquote(cell));
    table.rows.emplace_back(cells.begin(), cells.end());
    line = cr + 2;
  }
  table.widest = widest;
  return table;
}

// Opens the file with the reader and compares every cell, its text and its number, with the
// reference over the same bytes.
void ExpectSameAsReference(const char* path, const std::string& bytes) {
  SCOPED_TRACE(path);
  const Table want = ReferenceTable(bytes);
  CExecl table;
  table.Open(path);
  ASSERT_EQ(table.RowCount(), static_cast<int>(want.rows.size()));
  if (!want.rows.empty()) {
    EXPECT_EQ(table.WidestRow(), want.widest);
  }
  for (int r = 0; r < table.RowCount(); ++r) {
    const auto& cells = want.rows[r];
    ASSERT_EQ(table.CellCount(r), static_cast<int>(cells.size())) << "row " << r;
    for (int c = 0; c < table.CellCount(r); ++c) {
      ASSERT_EQ(table.CellText(c, r), cells[c]) << "row " << r << " column " << c;
      int want_value = 0;
      const bool numeric = CExecl::Number(cells[c].c_str(), &want_value);
      EXPECT_EQ(table.CellInt(c, r), want_value) << "row " << r << " column " << c;
      int value = 0;
      table.SetRow(r);
      for (int k = 0; k < c; ++k) table.ReadText(r);
      EXPECT_EQ(table.TryReadInt(r, &value) == 1, numeric);
    }
  }
}

class ExeclReferenceTest : public jwtest::InGameFolder {
 protected:
  void Check(const std::string& bytes) {
    Write("t.txt", bytes);
    ExpectSameAsReference("t.txt", bytes);
  }
};

TEST_F(ExeclReferenceTest, TheDataSetsTablesReadAsTheReferenceReadsThem) {
  if (!std::filesystem::is_directory(std::filesystem::path(JW_BINARY_DIR) / "gamedata"))
    GTEST_SKIP() << "a build without the data set (JW_DATA=OFF)";
  jwtest::LinkGameData(dir_.path());
  int tables = 0;
  for (const char* folder : {"plusdata", "plusmsg", "man"}) {
    a_file package;
    ASSERT_TRUE(package.OpenRO((std::string(folder) + ".apkg").c_str())) << folder;
    std::vector<ApkgItem> items;
    ASSERT_TRUE(ApkgReadDirectory(package, &items));
    package.Close();
    for (const ApkgItem& item : items) {
      const std::string& name = item.name;
      const size_t dot = name.rfind('.');
      const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
      if (ext != ".txt" && ext != ".ini" && ext != ".msg") continue;
      const std::string path = std::string(folder) + "\\" + name;
      a_file file;
      ASSERT_TRUE(file.OpenRO(path.c_str())) << path;
      std::string bytes(file.Size(), 0);
      ASSERT_EQ(file.Read(bytes.data(), static_cast<int>(bytes.size())),
                static_cast<int>(bytes.size()));
      file.Close();
      ExpectSameAsReference(path.c_str(), bytes);
      ++tables;
    }
  }
  EXPECT_GT(tables, 30);
}

TEST_F(ExeclReferenceTest, TheFuzzCorpusReadsAsTheReferenceReadsIt) {
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(JW_SOURCE_DIR "/tests/fuzz/corpus/fuzz_execl")) {
    SCOPED_TRACE(entry.path().string());
    Check(jwtest::ReadFile(entry.path()));
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST_F(ExeclReferenceTest, SeededOddFilesReadAsTheReferenceReadsThem) {
  // Short files of the bytes that matter (tabs, line ends, quotes, zero bytes, digits, signs,
  // Big5 lead bytes) beside ordinary ones.
  const char alphabet[] = {'\t', '\r', '\n', '"', '\0', '1', '-', '+', ' ', 'a', '\xa4', '\x40'};
  std::mt19937 random(25);
  for (int round = 0; round < 600; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) bytes += alphabet[random() % sizeof alphabet];
    SCOPED_TRACE(round);
    Check(bytes);
  }
  std::string many;  // past the most lines read
  for (int i = 0; i < kExeclMaxLines + 50; ++i) many += std::to_string(i) + "\t\"x\"\r\n";
  Check(many);
}

}  // namespace
