// jwtool mkdata refuses a skill source that breaks its rules, and says where.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using jwtest::Quote;

// The output of mkdata over a data folder holding only the character and item sources and
// this skill source.
jwtest::RunResult MakeWith(const std::string& skills) {
  jwtest::TempDir dir;
  fs::create_directories(dir / "data" / "tables");
  fs::copy_file(fs::path(JW_SOURCE_DIR) / "data" / "characters.txt",
                dir / "data" / "characters.txt");
  fs::copy(fs::path(JW_SOURCE_DIR) / "data" / "items", dir / "data" / "items",
           fs::copy_options::recursive);
  jwtest::WriteFile(dir / "data" / "skills.txt", skills);
  return jwtest::Run(Quote(JW_TOOL) + " mkdata --no-audio --source " +
                     Quote((dir / "data").string()) + " " + Quote((dir / "game").string()));
}

// Rows for player skills 0..177, strikes of tier 1.
std::string PlayerRows() {
  std::string rows = "number\tname\tsect\ttier\tkind\telement\tstory\treset\n";
  for (int k = 0; k < 178; ++k) rows += std::to_string(k) + "\tk\t1\t1\ta\t0\t0\t-1\n";
  return rows;
}

TEST(MkDataSkills, RefusesBrokenRows) {
  const struct {
    std::string source, message;
  } cases[] = {
      {PlayerRows() + "5\tk\t1\t1\ta\t0\t0\t-1\n", "skills.txt:180: skill 5 is given twice"},
      {PlayerRows() + "180\tk\t1\t1\ta\t0\t0\t-1\n",
       "skills.txt:180: player skills are 0..177, enemy skills from 200"},
      {PlayerRows() + "200\tk\t1\t1\tq\t0\t0\t-1\n", "skills.txt:180: the kind is one of"},
      {PlayerRows() + "200\tk\t1\t8\ta\t0\t0\t-1\n",
       "skills.txt:180: a number is out of its range"},
      {PlayerRows() + "200\tk\t1\t1\ta\t0\t0\n", "skills.txt:180: a row has 8 cells"},
      {PlayerRows().substr(0, PlayerRows().rfind("177\t")), "player skill 177 is missing"},
  };
  for (const auto& c : cases) {
    jwtest::RunResult run = MakeWith(c.source);
    EXPECT_NE(run.status, 0) << c.message;
    EXPECT_THAT(run.out, ::testing::HasSubstr(c.message));
  }
}

}  // namespace
