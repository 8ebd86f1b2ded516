// jwtool mkdata refuses a quest keyword source or an achievement source that breaks its rules,
// and says where.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using jwtest::Quote;

// The output of mkdata over a copy of the data set with one source replaced.
jwtest::RunResult MakeWith(const std::string& source, const std::string& text) {
  jwtest::TempDir dir;
  fs::copy(fs::path(JW_SOURCE_DIR) / "data", dir / "data", fs::copy_options::recursive);
  // The copy comes first: fs::copy without an overwrite option fails on a file that is already
  // there, so the replacement is written over the copied source.
  jwtest::WriteFile(dir / "data" / source, text);
  return jwtest::Run(Quote(JW_TOOL) + " mkdata --no-audio --source " +
                     Quote((dir / "data").string()) + " " + Quote((dir / "game").string()));
}

// `count` is the number of rows below the title. They are numbered from 0, so Keywords(33) ends
// with keyword 32 and Keywords(32) is one row short.
std::string Keywords(int count) {
  std::string rows = "n\tkeyword\tmeaning\n";
  for (int k = 0; k < count; ++k) rows += std::to_string(k) + "\tk" + std::to_string(k) + "\tx\n";
  return rows;
}

TEST(MkDataQuests, RefusesBrokenSources) {
  std::string seventeen;
  // Gives "0 1 ... 16": seventeen whole numbers, one more than the parameters cell may hold.
  for (int i = 0; i < 17; ++i) seventeen += (i ? " " : "") + std::to_string(i);
  // Rows are counted from 1 after the title, so keyword 5 stands in row 6. The newline in the
  // search for "\n5\t" keeps it from matching 15 or 25. The first achievement row has seven cells;
  // the other two have all eight and fail in the parameters.
  const struct {
    std::string source, text, message;
  } cases[] = {
      {"quests/keywords.txt", Keywords(32),
       "keywords.txt: 33 keyword rows after the title row expected, found 32"},
      {"quests/keywords.txt", Keywords(33).replace(Keywords(33).find("\n5\t"), 3, "\n6\t"),
       "keywords.txt: row 6: keyword 5 and its text expected"},
      {"achievements.txt", "h\n0\t8\tname\t10\ttext\t0\t20\n",
       "achievements.txt: row 1: eight cells and the parameters expected"},
      {"achievements.txt", "h\n0\t8\tname\t10\ttext\t0\t0\t1\t" + seventeen + "\n",
       "achievements.txt: row 1: the parameters are up to 16 whole numbers"},
      {"achievements.txt", "h\n0\t8\tname\t10\ttext\t0\t0\t1\t3 x\n",
       "achievements.txt: row 1: the parameters are up to 16 whole numbers"},
      {"quests/quest_random.txt", "\xff\xfe\n", "plusdata\\quest_random.txt:"},
  };
  for (const auto& c : cases) {
    jwtest::RunResult run = MakeWith(c.source, c.text);
    EXPECT_NE(run.status, 0) << c.message;
    EXPECT_THAT(run.out, ::testing::HasSubstr(c.message));
  }
}

}  // namespace
