// jwtool table dump and jwtool table big5, run as a user runs them.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

using jwtest::Quote;

// Only the tool's own path is quoted here, so callers must pass every file path in args through
// Quote themselves.
std::string Tool(const std::string& args) {
  return Quote(JW_TOOL) + " table " + args;
}

TEST(TableTool, DumpShowsTheTableAsTheGameReadsIt) {
  jwtest::TempDir dir;
  std::string path = (dir / "t.txt").string();
  // The cells are chosen for their edges. A pair of quotes is stripped from "a,b", while the lone
  // quote before x stays. The final text has no carriage return after it, so it is no row and the
  // dump reports 3 rows.
  jwtest::WriteFile(path,
                    "5\t\tabc\r\n"
                    "\"a,b\"\t\"x\t-1\t12a\r\n"
                    "\xA4\x40\xA4\x47\t\x80\x41\t\xA0\x40\t\x01\\\r\n"
                    "dropped");
  auto result = jwtest::Run(Tool("dump " + Quote(path)));
  ASSERT_EQ(result.status, 0) << result.out;
  // After the header, each line holds row, column, text, kind and value. A cell with no digits
  // such as abc counts as number 0, but the empty cell and 12a count as text. Byte pairs that
  // don't decode appear as \x escapes, and a backslash is doubled so it can't be taken for one.
  EXPECT_EQ(result.out,
            "rows 3\twidest 4\n"
            "0\t0\t5\tnumber\t5\n"
            "0\t1\t\ttext\t0\n"
            "0\t2\tabc\tnumber\t0\n"
            "1\t0\ta,b\tnumber\t0\n"
            "1\t1\t\"x\tnumber\t0\n"
            "1\t2\t-1\tnumber\t-1\n"
            "1\t3\t12a\ttext\t0\n"
            "2\t0\t\xE4\xB8\x80\xE4\xBA\x8C\tnumber\t0\n"
            "2\t1\t\\x80\\x41\tnumber\t0\n"
            "2\t2\t\\xA0\\x40\tnumber\t0\n"
            "2\t3\t\\x01\\\\\tnumber\t0\n");
}

TEST(TableTool, DumpOfAMissingFileFails) {
  jwtest::TempDir dir;
  auto result = jwtest::Run(Tool("dump " + Quote((dir / "none.txt").string())));
  EXPECT_NE(result.status, 0);
  // A non-zero status could also mean the tool never started, so the output must name the file
  // too.
  EXPECT_NE(result.out.find("none.txt"), std::string::npos);
}

TEST(TableTool, Big5ConvertsLineEndsAndText) {
  jwtest::TempDir dir;
  std::string in = (dir / "in.txt").string(), out = (dir / "out.txt").string();
  // LF and CR LF lines, a byte-order mark, and a last line without a line end.
  jwtest::WriteFile(in,
                    "\xEF\xBB\xBF"
                    "0\t\xE4\xB8\x80\n1\t\xE4\xBA\x8C\r\n2\tend");
  auto result = jwtest::Run(Tool("big5 " + Quote(in) + " " + Quote(out)));
  ASSERT_EQ(result.status, 0) << result.out;
  // The byte-order mark is gone, the existing CR LF is not doubled, and the last line gains an
  // ending.
  EXPECT_EQ(jwtest::ReadFile(out), "0\t\xA4\x40\r\n1\t\xA4\x47\r\n2\tend\r\n");
}

TEST(TableTool, Big5RefusesWhatItCannotEncode) {
  struct Case {
    const char* name;
    std::string text;
    // This is what follows the input path: line and column, both counted from 1. Columns count
    // characters, not bytes: in the first case the digit, the tab and one three-byte character
    // precede the refused one, which gives column 4.
    std::string message;
  } cases[] = {
      {"no Big5 code", "ok\r\n0\t\xE4\xB8\x80\xF0\x9F\x98\x80\n", ":2:4: U+1F600 has no Big5 code"},
      {"not UTF-8", "a\xFF\n", ":1:2: bytes that are not UTF-8"},
      {"carriage return inside a line", "a\rb\n", ":1:2: a carriage return inside a line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps an output file of an earlier case from upsetting the check
    // that none exists.
    jwtest::TempDir dir;
    std::string in = (dir / "in.txt").string(), out = (dir / "out.txt").string();
    jwtest::WriteFile(in, c.text);
    auto result = jwtest::Run(Tool("big5 " + Quote(in) + " " + Quote(out)));
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.out.find(in + c.message), std::string::npos) << result.out;
    // A refusal must leave no output at all, even when an earlier line, such as ok in the first
    // case, could be converted.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
