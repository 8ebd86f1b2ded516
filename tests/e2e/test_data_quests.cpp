// The quest files and the achievement table of our data set as the game loads them: every
// block is read with known keywords, the prologue is offered until it is won and stage 1
// after it, and the 96 achievements use every trigger class and condition type.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "campaign/achievements.h"
#include "campaign/quests.h"
#include "campaign/world.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Checks the loaded quest files and achievements against the rules that use them. The fixture
// enters the data folder before each test and returns to the remembered folder afterwards, since
// the loaders are called without a path. The tests share the global gameState and achievements, so
// those that change them set the values they need first and reset what they touched at the end.
// The dump test stands outside the fixture because it passes the folder to the tool as an
// argument.
class DataSetQuests : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    back_ = here;
    ASSERT_EQ(chdir((fs::path(JW_BINARY_DIR) / "gamedata").c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(back_.c_str()), 0); }
  std::string back_;
};

TEST_F(DataSetQuests, TheQuestFilesParseWithKnownKeywords) {
  load_quests();
  for (int k = 0; k < kQuestKeywords; ++k) EXPECT_NE(QuestKeywordText(k)[0], 0) << k;
  for (int kind = 0; kind < kQuestKinds; ++kind) {
    SCOPED_TRACE(QuestFilePath(kind));
    const QuestFile& file = LoadedQuests(kind);
    ASSERT_TRUE(file.found);
    EXPECT_TRUE(file.issues.empty());
    for (const QuestBlock& block : file.blocks) {
      // The stage number alone must lead back to the kind of file the block was read from.
      EXPECT_EQ(QuestKindOfStage(block.stage), kind);
      for (const QuestCondition& c : block.conditions) EXPECT_GE(c.keyword, 0) << block.line;
    }
  }
  EXPECT_FALSE(LoadedQuests(kQuestMain).blocks.empty());
}

TEST_F(DataSetQuests, TheMainBattlesLieOnRoadsOutOfTheStartingCity) {
  load_quests();
  ASSERT_EQ(load_map_nodes(), 1);
  // With every other city closed, a road found below must lead to the starting city itself.
  std::fill(std::begin(gameState.city_open), std::end(gameState.city_open), 0);
  gameState.city_open[kStartCity] = 1;
  for (const QuestBlock& block : LoadedQuests(kQuestMain).blocks) {
    SCOPED_TRACE(block.node);
    EXPECT_FALSE(IsCity(block.node));
    // Declared anew for each block, so a city reached from one node cannot count for the next.
    bool reachable[kCities] = {};
    reachable_from_node(block.node, reachable);
    EXPECT_TRUE(reachable[kStartCity]);
  }
  gameState.city_open[kStartCity] = 0;
}

TEST_F(DataSetQuests, ThePrologueIsOfferedUntilItIsWonAndStageOneAfterIt) {
  load_quests();
  // Stage 0 is the prologue, so an emptied entry needs -1; a zeroed one would make placed(0) true
  // before the rules run.
  for (NodeBattle& b : gameState.node_battles) b = {-1, 0, 0};
  std::memset(gameState.stage_cleared, 0, sizeof gameState.stage_cleared);
  auto placed = [](int stage) {
    for (const NodeBattle& b : gameState.node_battles)
      if (b.stage == stage) return true;
    return false;
  };
  run_quest_rules(false);
  EXPECT_TRUE(placed(0));
  EXPECT_FALSE(placed(1));
  run_quest_rules(true);  // a day end keeps it
  EXPECT_TRUE(placed(0));
  // Marks the prologue as won directly, without a battle; the next run must then swap stage 0 for
  // stage 1.
  gameState.stage_cleared[0] = 1;
  run_quest_rules(false);
  EXPECT_FALSE(placed(0));
  EXPECT_TRUE(placed(1));
  EXPECT_TRUE(plat::TakeBoxes().empty());
  std::memset(gameState.stage_cleared, 0, sizeof gameState.stage_cleared);
  for (NodeBattle& b : gameState.node_battles) b = {-1, 0, 0};
}

TEST_F(DataSetQuests, TheAchievementsUseEveryTriggerAndCondition) {
  ASSERT_EQ(load_achievements(), kAchievements);
  std::set<int> triggers, conditions;
  int all_others = 0;
  for (const AchievementRecord& a : achievements) {
    EXPECT_TRUE(a.exists);
    EXPECT_NE(a.name[0], 0);
    EXPECT_NE(a.text[0], 0);
    EXPECT_GT(a.points, 0);
    triggers.insert(a.trigger);
    conditions.insert(a.condition);
    all_others += a.trigger == kTriggerAllOthers;
  }
  // For trigger numbers from 0 up, the right count of distinct values together with the right
  // largest one leaves no gap: with 3 classes, only 0, 1 and 2 give size 3 and largest 2. The
  // conditions are checked in the same way.
  EXPECT_EQ(triggers.size(), static_cast<size_t>(kAchievementTriggers));
  EXPECT_EQ(*triggers.rbegin(), kAchievementTriggers - 1);
  EXPECT_EQ(conditions.size(), static_cast<size_t>(kAchievementConditions));
  EXPECT_EQ(*conditions.rbegin(), kAchievementConditions - 1);
  EXPECT_EQ(all_others, 1);
  EXPECT_GT(AchievementPointsTotal(), 0);
  std::fill(std::begin(achievements), std::end(achievements), AchievementRecord());
}

TEST(DataSetQuestDump, PrintsTheBlocksAsTheGameReadsThem) {
  const fs::path data = fs::path(JW_BINARY_DIR) / "gamedata";
  jwtest::RunResult run =
      jwtest::Run(jwtest::Quote(JW_TOOL) + " quest dump " + jwtest::Quote(data.string()));
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("plusdata\\quest_main.txt: 2 blocks"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("stage 0, node 53, days 0, 1 conditions"), std::string::npos);
  EXPECT_NE(run.out.find("plusdata\\quest_random.txt: 0 blocks"), std::string::npos);
  // A folder without quest files must give status 1 and still name the file that was not found.
  jwtest::TempDir empty;
  run = jwtest::Run(jwtest::Quote(JW_TOOL) + " quest dump " + jwtest::Quote(empty.str()));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("plusdata\\quest_branch.txt: not found"), std::string::npos);
}

}  // namespace
