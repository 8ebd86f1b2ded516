// The quest rules: the reader, every condition keyword true and false, the placing of the three
// kinds, the ageing of random battles, the random draws and the missing files.
#include "campaign/quests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "campaign/world.h"
#include "newlib/tools.h"
#include "platform/platform.h"
#include "rules/character.h"
#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace {

// The keyword table of the tests: "k0" to "k32".
void SetTestKeywords() {
  // The pointers in texts point into the strings of words, so words must be filled first: a later
  // push_back could move the strings and leave the pointers dangling.
  std::vector<std::string> words;
  for (int k = 0; k < kQuestKeywords; ++k) words.push_back("k" + std::to_string(k));
  std::vector<const char*> texts;
  for (const std::string& w : words) texts.push_back(w.c_str());
  SetQuestKeywords(texts.data(), static_cast<int>(texts.size()));
}

// The campaign state the fixtures start from: no city open, nobody stationed, no battle on
// the map, no stage fought, nothing earned, money 0 on day 0.
void ClearCampaign() {
  std::fill(std::begin(gameState.city_open), std::end(gameState.city_open), 0);
  // Free places hold -1 rather than 0, because 0 is a valid character number.
  for (auto& city : gameState.city_members) std::fill(std::begin(city), std::end(city), -1);
  // Stage -1 marks a node without a battle; plain zeroing would put stage 0, a main quest stage,
  // on every node.
  for (NodeBattle& b : gameState.node_battles) b = {-1, 0, 0};
  std::memset(gameState.stage_cleared, 0, sizeof gameState.stage_cleared);
  std::memset(gameState.stage_wins, 0, sizeof gameState.stage_wins);
  std::memset(gameState.stage_losses, 0, sizeof gameState.stage_losses);
  std::memset(&achievementState, 0, sizeof achievementState);
  SetMoney(0);
  SetDay(0);
}

// Stations character c at the city's next free place with the level (from 0) and sect.
void Station(int city, int c, int level, int sect) {
  // The first negative entry is the free place. In a full city nobody is stationed, yet the level
  // and sect below are still set, so a test has to leave room.
  for (int& place : gameState.city_members[city])
    if (place < 0) {
      place = c;
      break;
    }
  ManRecord::Set(roster[c].level, level);
  roster[c].sect = sect;
}

std::vector<QuestBlock> Parse(const std::string& text) {
  return ParseQuestRules(text.data(), text.size());
}

// Pass no more than kQuestArguments values: argCount takes the full size of args, while the copy
// stops at the end of the array. The tests here pass at most three.
QuestCondition Condition(int keyword, std::vector<int> args) {
  QuestCondition c;
  c.keyword = keyword;
  c.argCount = static_cast<int>(args.size());
  for (size_t i = 0; i < args.size() && i < kQuestArguments; ++i) c.args[i] = args[i];
  return c;
}

// Setting found is what makes File({}) a file that is present but has no blocks. A default
// QuestFile() stands for a missing file, which run_quest_rules reports with a message box.
QuestFile File(std::vector<QuestBlock> blocks) {
  QuestFile file;
  file.found = true;
  file.blocks = std::move(blocks);
  return file;
}

// An empty condition list makes a block that holds at every run, which the placing tests use to
// see the order of the kinds alone.
QuestBlock Block(int stage, int node, int days, std::vector<QuestCondition> conditions) {
  QuestBlock b;
  b.stage = stage;
  b.node = node;
  b.days = days;
  b.conditions = std::move(conditions);
  return b;
}

// The keyword table, the loaded quests, the campaign state and the message boxes are global and
// outlive a test, so SetUp puts each into a known state before every test.
class QuestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestKeywords();
    ClearCampaign();
    // All three kinds start as present but empty files, so a test sets only the kinds it needs and
    // gets no missing-file box for the others.
    for (int kind = 0; kind < kQuestKinds; ++kind) SetLoadedQuests(kind, File({}));
    // Taking the boxes empties the list, so boxes left by an earlier test are not counted in this
    // one.
    plat::TakeBoxes();
  }
  void TearDown() override {
    for (int kind = 0; kind < kQuestKinds; ++kind) SetLoadedQuests(kind, QuestFile());
  }
};

TEST_F(QuestTest, TheReaderTakesBlocksAsWritten) {
  // The text mixes what the reader must tolerate: words outside a block and before a bracket,
  // blank lines, spaces inside a condition, both line endings and a closing brace without an open
  // block. Only brackets inside a block count.
  const std::vector<QuestBlock> blocks = Parse(
      "text outside a block\r\n"
      "{\r\n"
      "stage[3] node[40] days[2]\r\n"
      "first [k5(7)]\r\n"
      "\r\n"
      "  [ k7 ( 1 , -2 ,3 ) ]  \r\n"
      "[k13]\r\n"
      "[k0(1,2,3,4,5,6)]\r\n"
      "[unknown(1)]\r\n"
      "}\r\n"
      "}\n"
      " {\n"
      "[4][41][0]\n"
      "}\n");
  ASSERT_EQ(blocks.size(), 2u);
  const QuestBlock& b = blocks[0];
  EXPECT_EQ(b.stage, 3);
  EXPECT_EQ(b.node, 40);
  EXPECT_EQ(b.days, 2);
  EXPECT_EQ(b.line, 2);
  ASSERT_EQ(b.conditions.size(), 5u);
  EXPECT_EQ(b.conditions[0].keyword, 5);
  EXPECT_EQ(b.conditions[0].argCount, 1);
  EXPECT_EQ(b.conditions[0].args[0], 7);
  EXPECT_EQ(b.conditions[1].keyword, 7);
  EXPECT_EQ(b.conditions[1].argCount, 3);
  EXPECT_EQ(b.conditions[1].args[1], -2);
  EXPECT_EQ(b.conditions[1].args[2], 3);
  EXPECT_EQ(b.conditions[2].keyword, 13);
  EXPECT_EQ(b.conditions[2].argCount, 0);
  EXPECT_EQ(b.conditions[3].argCount, 4);  // arguments beyond four are dropped
  EXPECT_EQ(b.conditions[3].args[3], 4);
  // An unknown word stays in the block as keyword -1 instead of being dropped. Such a condition
  // never holds, so a misspelt rule blocks its quest rather than making it easier to get.
  EXPECT_EQ(b.conditions[4].keyword, -1);
  EXPECT_EQ(b.conditions[4].word, "unknown");
  EXPECT_EQ(blocks[1].stage, 4);
  EXPECT_EQ(blocks[1].line, 12);
  EXPECT_TRUE(blocks[1].conditions.empty());
}

TEST_F(QuestTest, HeadersTheGameCannotUseDropTheirBlock) {
  // In order: a stage above 2047, a node above 93, a negative node, a negative stage, two brackets
  // instead of three, a word in place of a number, and numbers without brackets.
  const char* const headers[] = {"[2048][1][0]", "[0][94][0]", "[0][-1][0]",           "[-1][3][0]",
                                 "[1][2]",       "[a][2][3]",  "stage 1 node 2 days 3"};
  for (const char* header : headers) {
    SCOPED_TRACE(header);
    std::vector<QuestIssue> issues;
    const std::string text = std::string("{\n") + header + "\n[k5(0)]\n}\n{\n[7][8][9]\n}\n";
    const std::vector<QuestBlock> blocks = ParseQuestRules(text.data(), text.size(), &issues);
    ASSERT_EQ(blocks.size(), 1u);  // the next block is read again
    EXPECT_EQ(blocks[0].stage, 7);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].line, 2);
  }
  std::vector<QuestIssue> issues;
  // Header and condition are valid here, but without the closing brace the block is dropped as a
  // whole and one issue is recorded.
  const std::string open = "{\n[1][2][3]\n[k5(0)]\n";
  EXPECT_TRUE(ParseQuestRules(open.data(), open.size(), &issues).empty());
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].what, "the block is not closed at the end of the file");
}

TEST_F(QuestTest, BracketsAreFoundAtCharacterBoundaries) {
  // 0xA5 0x5D and 0xB0 0x5B are two-byte characters whose trail bytes are "]" and "[".
  const std::string word =
      "\xA5\x5D"
      "x";
  const char* texts[] = {word.c_str()};
  // This replaces the table from SetUp, so the two-byte word becomes keyword 0.
  SetQuestKeywords(texts, 1);
  // A search byte by byte would take the 0x5B of the first character for the opening bracket, and
  // would end the condition at the 0x5D inside the keyword, before "x(4)". Read by characters, the
  // header gives 5, 6 and 7 and the condition gives keyword 0 with argument 4.
  const std::vector<QuestBlock> blocks =
      Parse("{\n\xB0\x5B[5] \xB0\x5B[6] [7]\n\xB0\x5B[" + word + "(4)]\n}\n");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].stage, 5);
  EXPECT_EQ(blocks[0].node, 6);
  EXPECT_EQ(blocks[0].days, 7);
  ASSERT_EQ(blocks[0].conditions.size(), 1u);
  EXPECT_EQ(blocks[0].conditions[0].keyword, 0);
  EXPECT_EQ(blocks[0].conditions[0].args[0], 4);
}

TEST_F(QuestTest, ALongLineLosesItsRestInsteadOfBecomingALine) {
  // The condition starts at byte 126: the line is cut inside it, and the rest ("k5(1)]") is
  // not read as a condition of its own.
  std::vector<QuestIssue> issues;
  const std::string text = "{\n[1][2][3]\n" + std::string(126, 'x') + "[k5(1)]\n[k6(1)]\n}\n";
  const std::vector<QuestBlock> blocks = ParseQuestRules(text.data(), text.size(), &issues);
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].conditions.size(), 2u);
  // The kept part ends in an opening bracket with nothing after it. It counts as an unknown
  // condition, so the block cannot hold with one of its rules silently lost.
  EXPECT_EQ(blocks[0].conditions[0].keyword, -1);
  EXPECT_EQ(blocks[0].conditions[1].keyword, 6);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].line, 3);
}

TEST_F(QuestTest, EveryKeywordHoldsOnlyInItsState) {
  // The state function runs on a cleared campaign just before the condition is tested, so a case
  // depends on nothing but its own state.
  struct Case {
    int keyword;
    std::vector<int> args;
    std::function<void()> state;
    bool holds;
  };
  auto none = [] {};
  // The party is made of those stationed in open cities: characters 10, 11 and 12 with levels 4, 6
  // and 9. Their average 19 / 3 is cut to 6, so the range 6 to 6 holds.
  auto party = [] {
    gameState.city_open[2] = 1;
    gameState.city_open[3] = 1;
    Station(2, 10, 4, 1);
    Station(2, 11, 6, 1);
    Station(3, 12, 9, 2);
    Station(5, 13, 50, 1);  // city 5 is closed: not in the party
  };
  // Stage 7 is cleared with two wins, stage 8 has three losses and is not cleared, and stage 9 is
  // untouched. The stage keywords are told apart by these three.
  auto stages = [] {
    gameState.stage_cleared[7] = 1;
    gameState.stage_wins[7] = 2;
    gameState.stage_losses[8] = 3;
  };
  // Limits are inclusive: level 6 lies in 5 to 6, and two wins satisfy "at least 2" (19) but not
  // "fewer than 2" (21). A number out of range makes a condition false even for a negated keyword:
  // 10 asks for a stage not cleared, yet -1 does not hold.
  const Case cases[] = {
      {0, {6, 6}, party, true},  // (4 + 6 + 9) / 3
      {0, {7, 9}, party, false},
      {0, {0, 0}, none, true},  // an empty party has the average 0
      {1, {}, none, false},
      {2, {}, none, false},
      {3, {}, none, false},
      {4, {}, none, false},
      {5, {12}, party, true},
      {5, {13}, party, false},
      {5, {300}, party, false},
      {6, {13}, party, true},
      {6, {10}, party, false},
      {7, {11, 5, 6}, party, true},
      {7, {11, 7, 9}, party, false},
      {7, {13, 0, 99}, party, false},
      {8, {500}, [] { SetMoney(500); }, true},
      {8, {501}, [] { SetMoney(500); }, false},
      {9, {7}, stages, true},
      {9, {8}, stages, false},
      {9, {2048}, stages, false},
      {10, {8}, stages, true},
      {10, {7}, stages, false},
      {10, {-1}, stages, false},
      {11, {2}, party, true},
      {11, {5}, party, false},
      {11, {28}, party, false},
      {12, {5}, party, true},
      {12, {2}, party, false},
      {13, {3}, [] { SetDay(12); }, true},
      {13, {5}, [] { SetDay(12); }, false},
      {13, {0}, [] { SetDay(12); }, false},  // a day divisible by 0 does not exist
      {14, {10, 12}, [] { SetDay(12); }, true},
      {14, {13, 20}, [] { SetDay(12); }, false},
      {15, {8}, stages, true},
      {15, {9}, stages, false},
      {16, {9}, stages, true},
      {16, {7}, stages, false},
      {18, {}, none, false},
      {19, {7, 2}, stages, true},
      {19, {7, 3}, stages, false},
      {20, {8, 3}, stages, true},
      {20, {8, 4}, stages, false},
      {21, {7, 3}, stages, true},
      {21, {7, 2}, stages, false},
      {22, {8, 4}, stages, true},
      {22, {8, 3}, stages, false},
      {23, {1, 2}, party, true},
      {23, {1, 3}, party, false},  // character 13 of sect 1 is in a closed city
      {24, {5, 13}, party, true},  // stationed, even in a closed city
      {24, {2, 12}, party, false},
      {25, {2, 2}, party, true},
      {25, {5, 1}, party, false},  // a closed city counts nobody
      {26, {}, none, false},
      {27, {4}, [] { achievementState.earned[4] = 1; }, true},
      {27, {5}, [] { achievementState.earned[4] = 1; }, false},
      {28, {5}, [] { achievementState.earned[4] = 1; }, true},
      {28, {4}, [] { achievementState.earned[4] = 1; }, false},
      {28, {96}, none, false},
      {29, {}, none, false},
      {30, {}, none, false},
      {31,
       {1005},
       [] {
         // Keyword 31 asks whether a battle of the stage is on the map, whichever node holds it;
         // here node 60 holds stage 1005.
         gameState.node_battles[60] = {1005, 2, kQuestRandom};
       },
       true},
      {31,
       {1006},
       [] {
         gameState.node_battles[60] = {1005, 2, kQuestRandom};
       },
       false},
      {32,
       {1006},
       [] {
         // Keyword 32 is the opposite of 31: stage 1006 is on no node, so the condition holds.
         gameState.node_battles[60] = {1005, 2, kQuestRandom};
       },
       true},
      {32,
       {1005},
       [] {
         gameState.node_battles[60] = {1005, 2, kQuestRandom};
       },
       false},
      {-1, {}, none, false},  // a keyword the table does not have
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("keyword " + std::to_string(c.keyword) + " " + std::to_string(c.args.size()) +
                 " arguments, first " + std::to_string(c.args.empty() ? 0 : c.args[0]));
    // The state functions only add to the campaign, so without this a case would still see the
    // party or stages of the one before.
    ClearCampaign();
    c.state();
    EXPECT_EQ(QuestConditionHolds(Condition(c.keyword, c.args)), c.holds);
  }
}

TEST_F(QuestTest, TheChanceKeywordDrawsOneInA) {
  tools.SeedRand(5);
  int held = 0;
  for (int i = 0; i < 3000; ++i) held += QuestConditionHolds(Condition(17, {3}));
  // A third of 3000 draws is 1000. The standard deviation is about 26, so the margin of 100 leaves
  // room for another seed but not for a chance of one in two or four.
  EXPECT_NEAR(held, 1000, 100);
  EXPECT_TRUE(QuestConditionHolds(Condition(17, {1})));
}

TEST_F(QuestTest, PlacingFollowsTheKinds) {
  gameState.node_battles[40] = {1001, 5, kQuestRandom};  // the main block replaces it
  gameState.node_battles[41] = {1002, 5, kQuestRandom};  // the branch block replaces it
  gameState.node_battles[42] = {1003, 5, kQuestRandom};  // the random block leaves it
  // Node 43 is wanted by a main and a branch block and node 44 by two branch blocks and a random
  // one, so the expected table shows which kind wins.
  SetLoadedQuests(kQuestMain, File({Block(1, 40, 0, {}), Block(2, 43, 0, {})}));
  SetLoadedQuests(kQuestBranch, File({Block(100, 41, 0, {}), Block(101, 43, 0, {}),
                                      Block(102, 44, 0, {}), Block(103, 44, 0, {})}));
  SetLoadedQuests(kQuestRandom, File({Block(1004, 42, 3, {}), Block(1005, 44, 3, {}),
                                      Block(1006, 45, 3, {}), Block(1007, 45, 4, {})}));
  // The argument false means that no day has ended, so the random battle on node 42 must keep its
  // 5 days.
  run_quest_rules(false);
  struct Expected {
    int node, stage, days, kind;
  };
  // Node 42 still has stage 1003 with 5 days, not the 3 days of block 1004. On node 44 the later
  // branch block 103 wins over 102, and random block 1005 finds the node taken.
  const Expected expected[] = {
      {40, 1, 0, kQuestMain},      {41, 100, 0, kQuestBranch}, {42, 1003, 5, kQuestRandom},
      {43, 2, 0, kQuestMain},      {44, 103, 0, kQuestBranch},  // a branch over a branch
      {45, 1006, 3, kQuestRandom},  // the first random block fills the node
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE("node " + std::to_string(e.node));
    const NodeBattle& b = gameState.node_battles[e.node];
    EXPECT_EQ(b.stage, e.stage);
    EXPECT_EQ(b.daysLeft, e.days);
    EXPECT_EQ(b.questKind, e.kind);
  }
  EXPECT_TRUE(plat::TakeBoxes().empty());
}

TEST_F(QuestTest, MainAndBranchBattlesLastOnlyWhileTheirBlocksHold) {
  // Keyword 10 with stage 0 holds until that stage is cleared. The three kinds share this
  // condition, so one change makes all their blocks false together.
  SetLoadedQuests(kQuestMain, File({Block(0, 28, 0, {Condition(10, {0})})}));
  SetLoadedQuests(kQuestBranch, File({Block(100, 30, 0, {Condition(10, {0})})}));
  SetLoadedQuests(kQuestRandom, File({Block(1000, 31, 3, {Condition(10, {0})})}));
  run_quest_rules(false);
  EXPECT_EQ(gameState.node_battles[28].stage, 0);
  EXPECT_EQ(gameState.node_battles[30].stage, 100);
  EXPECT_EQ(gameState.node_battles[31].stage, 1000);
  gameState.stage_cleared[0] = 1;
  run_quest_rules(false);
  EXPECT_EQ(gameState.node_battles[28].stage, -1);
  EXPECT_EQ(gameState.node_battles[30].stage, -1);
  EXPECT_EQ(gameState.node_battles[31].stage, 1000);  // a random battle stays for its days
}

TEST_F(QuestTest, RandomBattlesAgeAtEachDayEnd) {
  for (int days : {1, 2, 3}) {
    SCOPED_TRACE(days);
    ClearCampaign();
    // Offered once (during the day), then never again.
    SetLoadedQuests(kQuestRandom, File({Block(1000, 50, days, {Condition(16, {1000})})}));
    run_quest_rules(false);
    ASSERT_EQ(gameState.node_battles[50].stage, 1000);
    // The win makes keyword 16 false, as it holds only for a stage not yet fought. Otherwise the
    // block would fill the node again once the battle had expired, and the loop would not see it
    // go.
    gameState.stage_wins[1000] = 1;
    int ends = 0;
    // The limit of 10 ends the loop if the battle never leaves, so the test fails at the count
    // instead of hanging.
    while (gameState.node_battles[50].stage == 1000 && ends < 10) {
      run_quest_rules(true);
      ++ends;
    }
    EXPECT_EQ(ends, days);  // 1 day: gone at the next day end; 2 days: survives one
  }
}

TEST_F(QuestTest, EveryConditionIsTestedSoDrawsFollowAFalseOne) {
  // Keyword 9 is false, as stage 0 is not cleared. The chance keyword after it must still take its
  // draw, or the random numbers that follow would shift.
  SetLoadedQuests(kQuestRandom,
                  File({Block(1000, 50, 3, {Condition(9, {0}), Condition(17, {3})})}));
  tools.SeedRand(77);
  run_quest_rules(false);
  // This is the draw that follows the run. Below, the same seed with a single Rand(3) before it
  // must give the same number, which shows that the run drew exactly once.
  const int after_run = tools.Rand(32768);
  tools.SeedRand(77);
  tools.Rand(3);
  EXPECT_EQ(after_run, tools.Rand(32768));
  EXPECT_EQ(gameState.node_battles[50].stage, -1);
}

TEST_F(QuestTest, ARandomBlockOfChanceThreeFillsAboutAThirdOfTheRuns) {
  SetLoadedQuests(kQuestRandom, File({Block(1000, 50, 1, {Condition(17, {3})})}));
  tools.SeedRand(11);
  int placed = 0;
  for (int run = 0; run < 900; ++run) {
    // The node is freed before each run, because a random battle already there stays and would be
    // counted again without a new draw.
    gameState.node_battles[50].stage = -1;
    run_quest_rules(false);
    placed += gameState.node_battles[50].stage == 1000;
  }
  // A third of 900 runs is 300, with a standard deviation of about 14.
  EXPECT_NEAR(placed, 300, 60);
  // Once placed it stays although later runs fail.
  SetLoadedQuests(kQuestRandom, File({Block(1000, 50, 5, {Condition(17, {3})})}));
  gameState.node_battles[50] = {1000, 5, kQuestRandom};
  for (int run = 0; run < 20; ++run) run_quest_rules(false);
  EXPECT_EQ(gameState.node_battles[50].stage, 1000);
}

TEST_F(QuestTest, AMissingFileIsReportedAndSkipped) {
  SetLoadedQuests(kQuestBranch, QuestFile());
  SetLoadedQuests(kQuestRandom, File({Block(1000, 50, 1, {})}));
  run_quest_rules(false);
  const std::vector<plat::Box> boxes = plat::TakeBoxes();
  // Only the missing file gives a box, and the random file, which is handled as well, still places
  // its battle.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "plusdata\\quest_branch.txt not found!");
  EXPECT_EQ(boxes[0].caption, "error");
  EXPECT_EQ(gameState.node_battles[50].stage, 1000);
}

// The limits are tested on both sides: 0 to 99 is main, 100 to 999 branch and 1000 to 2047 random,
// while -1, a node without a battle, has no kind.
TEST(QuestKinds, StageNumbersSplitIntoTheKinds) {
  EXPECT_EQ(QuestKindOfStage(-1), -1);
  EXPECT_EQ(QuestKindOfStage(0), kQuestMain);
  EXPECT_EQ(QuestKindOfStage(99), kQuestMain);
  EXPECT_EQ(QuestKindOfStage(100), kQuestBranch);
  EXPECT_EQ(QuestKindOfStage(999), kQuestBranch);
  EXPECT_EQ(QuestKindOfStage(1000), kQuestRandom);
  EXPECT_EQ(QuestKindOfStage(2047), kQuestRandom);
}

class QuestFilesTest : public jwtest::InGameFolder {};

TEST_F(QuestFilesTest, TheGameDataLoadsTheKeywordsAndTheFiles) {
  // The first row is a heading. The number column does not place a word: the row numbered 5 comes
  // third and becomes keyword 2.
  Write("plusdata/questkeyword.txt",
        "n\tword\r\n0\tlevel\r\n1\tnever\r\n5\t" + std::string(25, 'w') + "\r\n");
  Write("plusdata/quest_main.txt", "{\r\n[0][28][0]\r\n[level(0, 10)]\r\n}\r\n");
  Write("plusdata/quest_random.txt", "");
  load_quests();
  EXPECT_STREQ(QuestKeywordText(0), "level");
  EXPECT_STREQ(QuestKeywordText(1), "never");
  EXPECT_EQ(std::string(QuestKeywordText(2)), std::string(20, 'w'));  // cut to 20 bytes
  EXPECT_STREQ(QuestKeywordText(3), "");
  EXPECT_EQ(MatchQuestKeyword(""), -1);
  ASSERT_TRUE(LoadedQuests(kQuestMain).found);
  ASSERT_EQ(LoadedQuests(kQuestMain).blocks.size(), 1u);
  // The reader looks a word up while it parses, so index 0 for "level" shows that the keyword
  // table was loaded before the quest files.
  EXPECT_EQ(LoadedQuests(kQuestMain).blocks[0].conditions[0].keyword, 0);
  // quest_branch.txt was never written, which sets it apart from the random file, found but
  // without blocks.
  EXPECT_FALSE(LoadedQuests(kQuestBranch).found);
  EXPECT_TRUE(LoadedQuests(kQuestRandom).found);
  EXPECT_TRUE(LoadedQuests(kQuestRandom).blocks.empty());
  // The loaded quests are global and this fixture has no TearDown of its own for them, so the test
  // clears them itself.
  for (int kind = 0; kind < kQuestKinds; ++kind) SetLoadedQuests(kind, QuestFile());
}

}  // namespace
