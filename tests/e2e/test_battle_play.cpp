// jwtool battle play: a whole battle from a command file on the test stage 900 in a linked game
// folder against its golden log, the same seed twice, the prologue of our data set, and bad
// input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kStageFiles = fs::path(JW_SOURCE_DIR) / "tests/e2e/battle_stage";

class BattlePlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jwtest::LinkGameData(game_.path());
    fs::copy(kStageFiles / "900", game_ / "stage/900");
  }
  // Plays stage N with the commands and seed; the log file's text followed by what it printed.
  jwtest::RunResult Play(int stage, const std::string& commands, int seed, std::string* log) {
    const fs::path out = work_ / ("log" + std::to_string(++runs_) + ".txt");
    jwtest::RunResult r = jwtest::Run(
        std::string(JW_TOOL) + " battle play " + jwtest::Quote(game_.str()) + " " +
        std::to_string(stage) + " --seed " + std::to_string(seed) + " --commands " +
        jwtest::Quote((kStageFiles / commands).string()) + " --log " + jwtest::Quote(out.string()));
    if (log) *log = fs::exists(out) ? jwtest::ReadFile(out) : "";
    return r;
  }

  jwtest::TempDir game_, work_;
  int runs_ = 0;
};

// The golden log follows the data set's characters and skills: after a change of those, run
// the test with JW_UPDATE_GOLDEN=1 to write it anew, and read the difference.
TEST_F(BattlePlayTest, AWholeBattleGivesItsGoldenLog) {
  std::string log;
  const jwtest::RunResult r = Play(900, "commands900.txt", 7, &log);
  ASSERT_EQ(r.status, 0) << r.out;
  const fs::path golden = kStageFiles / "golden900.log";
  if (std::getenv("JW_UPDATE_GOLDEN")) jwtest::WriteFile(golden, log + r.out);
  EXPECT_EQ(log + r.out, jwtest::ReadFile(golden));
  EXPECT_THAT(r.out, ::testing::StartsWith("result won turns "));
  EXPECT_THAT(log, ::testing::HasSubstr("opens a box"));
  EXPECT_THAT(log, ::testing::HasSubstr("banner for 1200 ms"));
}

TEST_F(BattlePlayTest, TheSameSeedGivesTheSameLogAndHash) {
  std::string first, second, other;
  const jwtest::RunResult a = Play(900, "commands900.txt", 8, &first);
  const jwtest::RunResult b = Play(900, "commands900.txt", 8, &second);
  const jwtest::RunResult c = Play(900, "commands900.txt", 9, &other);
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(first, second);
  EXPECT_EQ(a.out, b.out);
  // The draws of the battle follow the seed.
  EXPECT_NE(a.out, c.out);
}

TEST_F(BattlePlayTest, ThePrologueOfOurDataSetIsWon) {
  std::string log;
  const jwtest::RunResult r = Play(0, "prologue.txt", 5, &log);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.out, ::testing::StartsWith("result won turns "));
  EXPECT_THAT(log, ::testing::HasSubstr("character 2 joins the party"));
  EXPECT_THAT(log, ::testing::HasSubstr("character 203 comes on"));
}

TEST_F(BattlePlayTest, BadInputIsReported) {
  jwtest::WriteFile(work_ / "bad.txt", "start\nwalk 3\n");
  const std::string tool = std::string(JW_TOOL) + " battle play " + jwtest::Quote(game_.str());
  struct Case {
    std::string arguments, message;
  };
  const Case cases[] = {
      {" 900 --seed 1 --commands " + jwtest::Quote((work_ / "bad.txt").string()),
       "bad.txt:2: not a battle command: walk 3"},
      {" 900 --commands x", "needs --seed N and --commands FILE"},
      {" 900 --seed 1 --commands /nonexistent/c.txt", "cannot read the commands"},
      {" 5000 --seed 1 --commands x", "not a stage number"},
      {" 901 --seed 1 --commands " + jwtest::Quote((kStageFiles / "commands900.txt").string()),
       "stage 901: no script"},
  };
  for (const Case& c : cases) {
    const jwtest::RunResult r = jwtest::Run(tool + c.arguments);
    EXPECT_EQ(r.status, 1) << c.arguments;
    EXPECT_THAT(r.out, ::testing::HasSubstr(c.message)) << c.arguments;
  }
}

}  // namespace
