// The table reader over small files made in the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "a_lib/a_filepkg.h"
#include "newlib/CExecl.h"
#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Runs a test inside a fresh folder, as the game runs inside its game folder.
class ExeclTest : public jwtest::InGameFolder {};

// The whole table as texts, row by row, each row with its own cells only.
Rows CellsOf(const CExecl& table) {
  Rows rows;
  for (int r = 0; r < table.RowCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < table.CellCount(r); ++c) rows.back().push_back(table.CellText(c, r));
  }
  return rows;
}

struct LayoutCase {
  const char* name;
  std::string bytes;
  Rows rows;
  int widest;
};

TEST_F(ExeclTest, SplitsLinesAndCells) {
  const LayoutCase cases[] = {
      {"last line without CR LF is dropped", "1\t2\r\n3\t4", {{"1", "2"}}, 2},
      {"final CR without LF", "a\tb\r", {{"a", "b"}}, 2},
      {"empty file", "", {}, 0},
      {"only text, no CR", "abc\tdef", {}, 0},
      {"empty cells", "5\t\tabc\r\n", {{"5", "", "abc"}}, 3},
      {"line ending in a tab", "a\t\r\n", {{"a", ""}}, 2},
      {"empty line", "\r\nx\r\n", {{""}, {"x"}}, 1},
      {"spaces stay", " a \t b\r\n", {{" a ", " b"}}, 2},
      {"lone LF does not end a line", "a\nb\r\nc\r\n", {{"a\nb"}, {"c"}}, 1},
      {"byte after CR dropped whatever it is", "a\rXb\r\n", {{"a"}, {"b"}}, 1},
      {"tab after CR dropped", "a\r\tb\r\n", {{"a"}, {"b"}}, 1},
      {"CR after CR dropped", "a\r\rb\r\n", {{"a"}, {"b"}}, 1},
      {"short rows", "1\t2\t3\r\n4\r\n5\t6\r\n", {{"1", "2", "3"}, {"4"}, {"5", "6"}}, 3},
      {"quoted cell", "\"a,b\"\tx\r\n", {{"a,b", "x"}}, 2},
      {"quote only at start or end", "\"abc\tabc\"\r\n", {{"\"abc", "abc\""}}, 2},
      {"lone quote becomes empty", "\"\t\"\"\r\n", {{"", ""}}, 2},
      {"doubled quotes inside stay", "\"a\"\"b\"\r\n", {{"a\"\"b"}}, 1},
      {"tab inside quotes still splits", "\"x\ty\"\r\n", {{"\"x", "y\""}}, 2},
      {"Big5 bytes kept", "\xA4\x40\xA4\x47\t\xB6\x5D\r\n", {{"\xA4\x40\xA4\x47", "\xB6\x5D"}}, 2},
      {"zero byte cuts a cell", std::string("ab\0cd\tef\r\n", 10), {{"ab", "ef"}}, 2},
      // The unquoting looks at the cell's text: its last byte is the one before the zero.
      {"zero byte before a closing quote", std::string("\"a\0\"\tx\r\n", 8), {{"\"a", "x"}}, 2},
      {"quoted text cut by a zero byte", std::string("\"a\"\0b\"\r\n", 8), {{"a"}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("t.txt", c.bytes);
    CExecl table;
    EXPECT_EQ(table.Open("t.txt"), 1);
    EXPECT_EQ(CellsOf(table), c.rows);
    EXPECT_EQ(table.WidestRow(), c.widest);
    // Reads beyond the rows and beyond each row's end give "" and 0.
    for (int r = 0; r <= table.RowCount(); ++r) {
      EXPECT_STREQ(table.CellText(table.CellCount(r), r), "");
      EXPECT_EQ(table.CellInt(table.CellCount(r), r), 0);
    }
    EXPECT_STREQ(table.CellText(0, -1), "");
    EXPECT_STREQ(table.CellText(-1, 0), "");
  }
}

TEST_F(ExeclTest, SequentialReadsCarryTheColumn) {
  Write("t.txt", "title\r\n5\t\tabc\r\n3\t7\t-1\t2x\tx\r\n");
  CExecl table;
  ASSERT_EQ(table.Open("t.txt"), 1);
  // The first row after Open is read without SetRow: Open starts at column 0.
  EXPECT_STREQ(table.ReadText(0), "title");
  EXPECT_STREQ(table.ReadText(0), "");

  ASSERT_EQ(table.SetRow(1), 1);
  EXPECT_EQ(table.ReadInt(1), 5);
  EXPECT_EQ(table.ReadInt(1), 0);  // the empty cell reads 0 and the column moves on
  EXPECT_STREQ(table.ReadText(1), "abc");
  EXPECT_EQ(table.ReadInt(1), 0);  // past the row's end
  EXPECT_STREQ(table.ReadText(1), "");

  ASSERT_EQ(table.SetRow(2), 1);
  int value = 99;
  std::vector<int> read;
  while (table.TryReadInt(2, &value)) read.push_back(value);
  EXPECT_EQ(read, (std::vector<int>{3, 7, -1}));
  EXPECT_EQ(value, -1);  // left as it was by the failed try
  EXPECT_EQ(table.TryReadInt(2, &value), 0);
  EXPECT_STREQ(table.ReadText(2), "2x");  // the read column stayed on the 2x
  // A cell of letters only is a number of value 0.
  EXPECT_EQ(table.TryReadInt(2, &value), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(table.TryReadInt(2, &value), 0);  // past the row's end

  EXPECT_EQ(table.SetRow(3), 0);
  EXPECT_EQ(table.SetRow(-1), 0);
  EXPECT_EQ(table.ReadInt(3), 0);
  EXPECT_EQ(table.TryReadInt(3, &value), 0);
}

TEST_F(ExeclTest, MissingFileIsAnEmptyTable) {
  CExecl table;
  EXPECT_EQ(table.Open("plusdata\\nothere.txt"), 0);
  EXPECT_EQ(table.RowCount(), 0);
  EXPECT_EQ(table.SetRow(0), 0);
  // A loader that reads its first row before testing it sees zeros and empty texts.
  EXPECT_EQ(table.ReadInt(0), 0);
  EXPECT_STREQ(table.ReadText(0), "");
  EXPECT_STREQ(table.CellText(0, 0), "");
  EXPECT_EQ(table.CellInt(0, 0), 0);
  int value = 7;
  EXPECT_EQ(table.TryReadInt(0, &value), 0);
  EXPECT_EQ(value, 7);
}

TEST_F(ExeclTest, ReopenReplacesTheTable) {
  Write("a.txt", "1\t2\t3\r\n");
  Write("b.txt", "x\r\ny\r\n");
  CExecl table;
  ASSERT_EQ(table.Open("a.txt"), 1);
  ASSERT_EQ(table.Open("b.txt"), 1);
  EXPECT_EQ(CellsOf(table), (Rows{{"x"}, {"y"}}));
  table.Close();
  EXPECT_EQ(table.RowCount(), 0);
  EXPECT_STREQ(table.CellText(0, 0), "");
  table.Close();  // a second Close has nothing to free
}

TEST_F(ExeclTest, FolderPathFindsTheFile) {
  Write("plusdata/kfdata.txt", "0\tfist\r\n");
  CExecl table;
  ASSERT_EQ(table.Open("plusdata\\kfdata.txt"), 1);
  EXPECT_STREQ(table.CellText(1, 0), "fist");
}

TEST_F(ExeclTest, TableInsideItsFolderPackage) {
  const std::string bytes = "0\tpacked\r\n1\tsecond\r\n";
  ApkgWriter writer;
  ASSERT_TRUE(writer.Open("plusdata.apkg"));
  ASSERT_TRUE(writer.Add("kfdata.txt", bytes.data(), static_cast<int>(bytes.size())));
  ASSERT_TRUE(writer.Finish()) << writer.error();
  CExecl table;
  ASSERT_EQ(table.Open("plusdata\\kfdata.txt"), 1);
  EXPECT_EQ(CellsOf(table), (Rows{{"0", "packed"}, {"1", "second"}}));
}

TEST(ExeclNumber, NumberRule) {
  struct Case {
    const char* text;
    bool numeric;
    int value;
  } cases[] = {
      {"", false, 0},
      {"12", true, 12},
      {" 12", true, 12},
      {"-5", true, -5},
      {"1.9", true, 1},
      {"12  ", true, 12},
      {"  ", true, 0},
      {"x5", true, 0},
      {"abc", true, 0},
      {"12a", false, 0},
      {"1 2", false, 0},
      {"--5", false, 0},
      {"\xA4\x40"
       "3",
       true, 0},
      {"99999999999", true, 2147483647},
      {"-99999999999", true, -2147483647 - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int value = 42;
    EXPECT_EQ(CExecl::Number(c.text, &value), c.numeric);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(ExeclTest, CellIntFollowsTheNumberRule) {
  Write("t.txt", " 12\t12a\tabc\t\r\n");
  CExecl table;
  ASSERT_EQ(table.Open("t.txt"), 1);
  EXPECT_EQ(table.CellInt(0, 0), 12);
  EXPECT_EQ(table.CellInt(1, 0), 0);
  int value;
  table.SetRow(0);
  EXPECT_EQ(table.TryReadInt(0, &value), 1);
  EXPECT_EQ(table.TryReadInt(0, &value), 0);  // 12a is not a number
  EXPECT_STREQ(table.ReadText(0), "12a");
  EXPECT_EQ(table.TryReadInt(0, &value), 1);  // letters only: a number of value 0
  EXPECT_EQ(value, 0);
  EXPECT_EQ(table.TryReadInt(0, &value), 0);  // the empty last cell is not
}

TEST_F(ExeclTest, LongFilesStopAtTheLineLimit) {
  std::string lines;
  for (int i = 0; i < kExeclMaxLines; ++i) lines += std::to_string(i) + "\r\n";
  Write("full.txt", lines);
  Write("over.txt", lines + "extra\twide\tline\r\nmore\r\n");
  CExecl table;
  ASSERT_EQ(table.Open("full.txt"), 1);
  EXPECT_EQ(table.RowCount(), kExeclMaxLines);
  EXPECT_EQ(Log(), "");

  ASSERT_EQ(table.Open("over.txt"), 1);
  EXPECT_EQ(table.RowCount(), kExeclMaxLines);
  EXPECT_EQ(table.WidestRow(), 1);  // the lines left out do not widen the table
  EXPECT_EQ(table.CellInt(0, kExeclMaxLines - 1), kExeclMaxLines - 1);
  EXPECT_EQ(table.SetRow(kExeclMaxLines), 0);
  EXPECT_NE(Log().find("over.txt"), std::string::npos);
  EXPECT_NE(Log().find("10240"), std::string::npos);
}

TEST_F(ExeclTest, TooManyCellsIsRefused) {
  // 10240 lines by 1001 cells would take 80 MB of cell pointers for a 21 kB file.
  std::string lines(1000, '\t');
  for (int i = 0; i < kExeclMaxLines; ++i) lines += "\r\n";
  Write("wide.txt", lines);
  CExecl table;
  EXPECT_EQ(table.Open("wide.txt"), 0);
  EXPECT_EQ(table.RowCount(), 0);
  EXPECT_EQ(table.SetRow(0), 0);
  EXPECT_NE(Log().find("wide.txt"), std::string::npos);
}

TEST(ExeclCopyField, CutsAtACharacterBoundary) {
  struct Case {
    const char* text;
    int size;
    const char* field;
  } cases[] = {
      {"abc", 8, "abc"},
      {"abcdef", 4, "abc"},
      {"a\xA4\x40\xA4\x47", 4, "a\xA4\x40"},  // the second character does not fit whole
      {"ab\xA4\x40", 4, "ab"},
      {"\xA4\x40\xA4\x47", 5, "\xA4\x40\xA4\x47"},
      {"ab\xA4", 8, "ab\xA4"},  // a lead byte before the end is one byte
      {"abc", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char field[16];
    std::fill(std::begin(field), std::end(field), 'Z');
    CopyField(field, c.size, c.text);
    EXPECT_STREQ(field, c.field);
    EXPECT_EQ(field[c.size], 'Z');  // nothing written past the field
  }
}

}  // namespace
