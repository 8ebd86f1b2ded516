// jwtool check over the range table: a good table gives no line about it, and each damage
// gives exactly its problem lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using jwtest::Rows;

// The checker's lines about the range table of a folder holding only these bytes as it.
std::vector<std::string> RangeLines(const std::string* bytes) {
  jwtest::TempDir dir;
  if (bytes) {
    fs::create_directories(dir / "plusdata");
    jwtest::WriteFile(dir / "plusdata" / "range.txt", *bytes);
  }
  jwtest::RunResult run =
      jwtest::Run(jwtest::Quote(JW_TOOL) + " check " + jwtest::Quote(dir.str()));
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("plusdata\\range.txt", 0) == 0) lines.push_back(line);
  return lines;
}

Rows Good() {
  Rows rows(31, std::vector<std::string>(31, "-1"));
  for (int r = 10; r <= 20; ++r)
    for (int c = 10; c <= 20; ++c) rows[r][c] = std::to_string(std::abs(r - 15) + std::abs(c - 15));
  return rows;
}

using jwtest::Table;

TEST(CheckRange, AGoodTablePasses) {
  const std::string bytes = Table(Good());
  EXPECT_TRUE(RangeLines(&bytes).empty());
}

TEST(CheckRange, EachDamageGivesItsLines) {
  struct Case {
    const char* what;
    void (*damage)(Rows&);
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a row missing",
       [](Rows& r) { r.pop_back(); },
       {"plusdata\\range.txt: has 30 rows; the game reads 31"}},
      {"a title row",
       [](Rows& r) { r.insert(r.begin(), {"range"}); },
       {"plusdata\\range.txt: has 32 rows; the game reads 31",
        "plusdata\\range.txt:0:0: has 1 cells; the game reads 31",
        "plusdata\\range.txt:0:0: \"range\" is not a whole number; the game reads 0 there"}},
      {"a short row",
       [](Rows& r) { r[4].pop_back(); },
       {"plusdata\\range.txt:4:0: has 30 cells; the game reads 31"}},
      {"a level no skill reaches",
       [](Rows& r) { r[15][16] = "16"; },
       {"plusdata\\range.txt:15:16: the reach level 16 is above 15, which no skill reaches"}},
      {"a fraction",
       [](Rows& r) { r[3][2] = "1.5"; },
       {"plusdata\\range.txt:3:2: \"1.5\" is not a whole number; the game reads 1 there"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows = Good();
    c.damage(rows);
    const std::string bytes = Table(rows);
    EXPECT_EQ(RangeLines(&bytes), c.lines);
  }
  EXPECT_EQ(RangeLines(nullptr).size(), 1u);  // a missing table is a line of its own
}

}  // namespace
