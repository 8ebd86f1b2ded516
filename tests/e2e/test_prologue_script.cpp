// The prologue's script of our data set: played through the recording host (its opening, its
// reinforcements on turn 2, its victory block), and shown by jwtool script dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/game_state.h"
#include "scripts/keywords.h"
#include "scripts/script_host.h"
#include "scripts/stage_script.h"
#include "support/test_support.h"

namespace script_test {
namespace {

// Runs the stage 0 script in order against a recording host and compares the log after each step.
// The section runs first and yields the outcomes, then the conditions are checked on two turns,
// then the victory and defeat blocks run. Each Take is expected to hold only what was logged since
// the last one. The second test looks for matching facts in the tool's printed dump.
TEST(Prologue, PlaysThroughAHost) {
  const std::string game = std::string(JW_BINARY_DIR) + "/gamedata/";
  ASSERT_TRUE(LoadKeywordFile((game + "plusdata\\fskeyword.txt").c_str()));
  CStageScript script;
  ASSERT_TRUE(script.LoadFile(0, (game + ScriptPath(0)).c_str()));
  StageHeader header;
  ReadScriptHeader(script.File(), &header);
  EXPECT_EQ(header.gridName, "grid000");
  EXPECT_FALSE(header.title.empty());

  RecordingHost host;
  // 202 and 203 are not put here, since the turn 2 block brings them on.
  host.Put(0, 3, 10, kSideOurs);
  host.Put(200, 9, 4);
  host.Put(201, 10, 6);
  SectionOutcomes outcomes;
  ASSERT_TRUE(script.RunSection(0, &outcomes, host, host));
  ASSERT_EQ(outcomes.victory.size(), 1u);
  // The condition for victory is itself of the kind defeat; the dump prints it as "victory
  // condition: defeat -1".
  EXPECT_EQ(outcomes.victory[0].kind, kOutcomeDefeat);
  ASSERT_EQ(outcomes.defeat.size(), 1u);
  EXPECT_EQ(host.Take(), "picture 0\ntalk 0 0\n");
  script.CheckConditions(host, host);
  EXPECT_EQ(host.Take(), "");
  host.turn = 2;
  script.CheckConditions(host, host);
  const std::string arrival = host.Take();
  EXPECT_NE(arrival.find("on 202 2\non 203 3\nbanner "), std::string::npos) << arrival;
  EXPECT_NE(arrival.find("talk 0 1\n"), std::string::npos) << arrival;
  // Still turn 2, so the condition holds again, but its block must not run twice or the
  // reinforcements would arrive again.
  script.CheckConditions(host, host);
  EXPECT_EQ(host.Take(), "");

  gameState = GameState{};
  script.RunVictoryBlock(0, host, host, host);
  const std::string victory = host.Take();
  // Position 0 means the log must begin with this text; what follows "announce " is left open.
  EXPECT_EQ(victory.find("talk 0 2\npicture 1\nopen 4\nannounce "), 0u) << victory;
  EXPECT_EQ(host.joined, std::vector<int>{2});
  script.RunDefeatBlock(0, host, host);
  EXPECT_EQ(host.Take(), "");
  // The three talks logged above: 0 at the opening, 1 on turn 2, 2 after the victory.
  for (int t : {0, 1, 2}) EXPECT_NE(script.File().TalkBlock(t), nullptr) << t;
}

TEST(ScriptDump, ShowsThePrologueAsTheGameReadsIt) {
  const std::string tool = jwtest::Quote(JW_TOOL) + " script dump ";
  const std::string game = jwtest::Quote(std::string(JW_BINARY_DIR) + "/gamedata");
  const jwtest::RunResult run = jwtest::Run(tool + game + " 0");
  ASSERT_EQ(run.status, 0) << run.out;
  for (const char* part :
       {"  grid: grid000\n", "section 0: rows ", "  victory condition: defeat -1\n",
        "  CONDITION_0: block 0, TURN VALUE = 2\n", "city opens 4\n", "joins 2 1\n",
        "command block 0: rows ", "MAN_ON\t202\t2\n", "talk scene 2: rows ",
        "  line: speaker 2, expression 1, right\n", "  background -1\n"})
    EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
  EXPECT_EQ(jwtest::Run(tool + game + " 12").status, 1);  // no such stage
  EXPECT_EQ(jwtest::Run(tool + game + " x").status, 1);
}

}  // namespace
}  // namespace script_test
