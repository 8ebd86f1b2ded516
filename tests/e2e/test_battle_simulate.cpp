// jwtool battle simulate: both sides fought by the computer on the test stage 900 and on the
// prologue of our data set, the same seeds giving the same runs, and bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class BattleSimulateTest : public ::testing::Test {
 protected:
  // Every test gets its own folder with the data set linked in. Stage 900 belongs to the tests, so
  // it is copied in beside the linked stages.
  void SetUp() override {
    jwtest::LinkGameData(game_.path());
    fs::copy(fs::path(JW_SOURCE_DIR) / "tests/e2e/battle_stage/900", game_ / "stage/900");
  }
  // The arguments go to the shell unquoted, so one string can carry the stage number and several
  // options.
  jwtest::RunResult Simulate(const std::string& arguments) {
    return jwtest::Run(std::string(JW_TOOL) + " battle simulate " + jwtest::Quote(game_.str()) +
                       " " + arguments);
  }
  jwtest::TempDir game_;
};

TEST_F(BattleSimulateTest, RunsFromTheirSeedsAndAWinRate) {
  const jwtest::RunResult a = Simulate("900 --seed 3 --runs 4");
  const jwtest::RunResult b = Simulate("900 --seed 3 --runs 4");
  // Run n takes the first seed plus n - 1, so seed 4 here is the seed of run 2 in the batch that
  // starts at 3.
  const jwtest::RunResult c = Simulate("900 --seed 4 --runs 1");
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(a.out, b.out);
  EXPECT_THAT(a.out, ::testing::HasSubstr("run 1 seed 3: "));
  EXPECT_THAT(a.out, ::testing::HasSubstr("run 4 seed 6: "));
  EXPECT_THAT(a.out, ::testing::ContainsRegex("win rate [0-4]/4 \\([0-9]+%\\)\n$"));
  // The same seed gives the same run whatever run it is.
  const size_t at = a.out.find("run 2 seed 4: ");
  ASSERT_NE(at, std::string::npos);
  // Both prefixes, "run 2 seed 4: " and "run 1 seed 4: ", are 14 characters long. Cutting them off
  // leaves the result up to the line's end, without the run number that differs.
  EXPECT_EQ(a.out.substr(at + 14, a.out.find('\n', at) - at - 14),
            c.out.substr(14, c.out.find('\n') - 14));
  EXPECT_THAT(c.out, ::testing::ContainsRegex("damage( [0-9]+:[0-9]+)+\n"));
}

TEST_F(BattleSimulateTest, TheDefaultPartyWinsThePrologue) {
  // The runs use seeds 1 to 10, and one lost battle among them fails the test.
  const jwtest::RunResult r = Simulate("0 --seed 1 --runs 10");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.out, ::testing::HasSubstr("win rate 10/10 (100%)"));
}

TEST_F(BattleSimulateTest, BadInputIsReported) {
  struct Case {
    // Stage 5000 is refused as a number, while 901 passes that check and fails only for want of a
    // script.
    std::string arguments, message;
  } const cases[] = {
      {"900", "needs --seed N"},
      {"900 --seed x", "not a seed"},
      {"900 --seed 1 --runs 0", "not a number of runs"},
      {"900 --seed 1 --party 0,,3", "not a list"},
      {"900 --seed 1 --party 250", "not a list"},
      {"900 --seed 1 --fast 1", "unknown option"},
      {"5000 --seed 1", "not a stage number"},
      {"901 --seed 1", "stage 901: no script"},
  };
  for (const Case& c : cases) {
    const jwtest::RunResult r = Simulate(c.arguments);
    EXPECT_EQ(r.status, 1) << c.arguments;
    EXPECT_THAT(r.out, ::testing::HasSubstr(c.message)) << c.arguments;
  }
}

}  // namespace
