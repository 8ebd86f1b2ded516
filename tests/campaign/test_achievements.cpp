// The achievements: the table reader, the count of every condition type, the earning in number
// order with the class-9 rule and the announcer, the totals, and the collection of equipment
// types raising trigger 7.
#include "campaign/achievements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/figures.h"
#include "campaign/gamestate.h"
#include "rules/character.h"
#include "rules/items.h"
#include "rules/skills.h"
#include "rules/statistics.h"
#include "support/game_folder_test.h"

namespace {

// The tables the conditions read, kept aside so that each test starts from empty ones and
// leaves them as it found them.
struct SavedTables {
  // Each member needs the same element type and length as its live table, because the copies take
  // their size from the live table.
  KfRecord skills[kSkillSlots];
  MedicRecord medicine[kMedicines];
  EquipRecord equipment[kMaxEquipment];
  FigureRecord figure[kFigures];
  ManRecord men[kRosterSlots];
  GameState game;
};

// SetUp copies the live tables aside before clearing them, and TearDown copies them back. The
// achievements and their progress are not saved but simply emptied at both ends.
class AchievementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<SavedTables>();
    std::memcpy(saved_->skills, skillTable, sizeof skillTable);
    std::memcpy(saved_->medicine, medicines, sizeof medicines);
    std::memcpy(saved_->equipment, equipTypes, sizeof equipTypes);
    std::memcpy(saved_->figure, figures, sizeof figures);
    // The roster is saved but not cleared, so a case has to set every character field that its
    // condition reads.
    std::memcpy(saved_->men, roster, sizeof roster);
    std::memcpy(&saved_->game, &gameState, sizeof gameState);
    std::memset(skillTable, 0, sizeof skillTable);
    std::memset(medicines, 0, sizeof medicines);
    std::memset(equipTypes, 0, sizeof equipTypes);
    std::memset(figures, 0, sizeof figures);
    std::fill(std::begin(gameState.city_open), std::end(gameState.city_open), 0);
    // A free place in a city is -1, because 0 would be a roster number.
    for (auto& city : gameState.city_members) std::fill(std::begin(city), std::end(city), -1);
    std::memset(gameState.stage_cleared, 0, sizeof gameState.stage_cleared);
    std::memset(gameState.stage_wins, 0, sizeof gameState.stage_wins);
    std::memset(gameState.stage_losses, 0, sizeof gameState.stage_losses);
    std::memset(&achievementState, 0, sizeof achievementState);
    std::fill(std::begin(achievements), std::end(achievements), AchievementRecord());
    SetMoney(0);
    ClearLatestAction();
    SetAchievementAnnouncer(nullptr);
  }
  // Also called by hand between the cases of the condition test, so it has to leave a state from
  // which SetUp can start again.
  void TearDown() override {
    std::memcpy(skillTable, saved_->skills, sizeof skillTable);
    std::memcpy(medicines, saved_->medicine, sizeof medicines);
    std::memcpy(equipTypes, saved_->equipment, sizeof equipTypes);
    std::memcpy(figures, saved_->figure, sizeof figures);
    std::memcpy(roster, saved_->men, sizeof roster);
    std::memcpy(&gameState, &saved_->game, sizeof gameState);
    std::memset(&achievementState, 0, sizeof achievementState);
    std::fill(std::begin(achievements), std::end(achievements), AchievementRecord());
    SetAchievementAnnouncer(nullptr);
  }

  // Replaces achievement n completely, so nothing of an earlier definition remains. The parameters
  // are copied without a bounds check; the calls here pass at most three.
  static void Define(int n, int trigger, int condition, int threshold, std::vector<int> params = {},
                     int points = 10, int tab = 0) {
    AchievementRecord& a = achievements[n];
    a = AchievementRecord();
    a.exists = true;
    a.trigger = trigger;
    a.condition = condition;
    a.threshold = threshold;
    a.points = points;
    a.tab = tab;
    a.paramCount = static_cast<int>(params.size());
    for (size_t i = 0; i < params.size(); ++i) a.params[i] = params[i];
  }

  static KfRecord& Skill(int k, int sect, int targets) {
    KfRecord& r = skillTable[k];
    r.inUse = 1;
    r.sect = sect;
    r.targets = targets;
    // Code 0 would count as a buffer, so the entries are marked empty. The reference returned lets
    // a case fill one in directly.
    for (BufferEntry& b : r.buffers) b.code = -1;
    return r;
  }

  std::unique_ptr<SavedTables> saved_;
};

// Records what the announcer was asked to show.
class Recorder : public AchievementAnnouncer {
 public:
  // -1 cannot clash with an achievement number, as those start at 0, so a single list shows how
  // redraws and windows follow each other.
  void Redraw() override { calls.push_back(-1); }
  void Announce(int n) override { calls.push_back(n); }
  std::vector<int> calls;  // -1 for a redraw
};

// Each case prepares the statistics for one condition type and checks the count. The achievement
// must then be reached with a threshold equal to the count and not with one higher.
TEST_F(AchievementTest, EveryConditionTypeCountsItsStatistic) {
  struct Case {
    int type;
    std::vector<int> params;
    std::function<void()> state;
    int64_t count;
  };
  // Most states include near misses that must not count, such as the wrong sect, an unused skill
  // or an unnamed figure. The pair for type 13 shows that clearing stage 31 counts and clearing
  // stage 30 does not.
  const Case cases[] = {
      {0,
       {3, 4, 300},
       [] {
         // The parameters list figure numbers: 2 for figure 3 plus 5 for figure 4 gives 7. Figure
         // 9 is not listed, and 300 adds nothing.
         achievementState.defeatedByFigure[3] = 2;
         achievementState.defeatedByFigure[4] = 5;
         achievementState.defeatedByFigure[9] = 7;
       },
       7},
      {1, {}, [] { achievementState.itemsCrafted = 4; }, 4},
      {2,
       {1},
       [] {
         // Skills 0 and 177 count. Skill 1 is not learned, 2 has another sect, and 178 meets every
         // other requirement but lies past the end of the counted range.
         for (int k : {0, 1, 177, 178}) Skill(k, 1, 4);
         Skill(2, 2, 4);
         skillTable[3].sect = 1;  // not in use
         for (int k : {0, 2, 3, 177, 178}) achievementState.skillLearned[k] = 1;
       },
       2},
      {3, {}, [] { achievementState.flaggedTurns = 6; }, 6},
      {4,
       {},
       [] {
         // Uses are added up for skills aimed at hostiles that lay a buffer. The buffer of skill
         // 10 sits in its second entry, so looking at the first one would not be enough.
         Skill(10, 1, kTargetHostiles).buffers[1].code = 5;
         Skill(11, 1, kTargetHostiles);  // lays no buffer
         Skill(12, 1, kTargetSelf).buffers[0].code = 5;
         achievementState.skillUsed[10] = 3;
         achievementState.skillUsed[11] = 5;
         achievementState.skillUsed[12] = 7;
       },
       3},
      {5,
       {2},
       [] {
         // Uses are added up for the category in the parameter: 3 + 4 = 7, without the 9 of
         // category 1.
         medicines[0].category = 2;
         medicines[1].category = 2;
         medicines[2].category = 1;
         achievementState.medicineUsed[0] = 3;
         achievementState.medicineUsed[1] = 4;
         achievementState.medicineUsed[2] = 9;
       },
       7},
      {6,
       {3},
       [] {
         // A character needs both the sect and the recruited mark: 7 lacks the mark and 8 has
         // another sect, which leaves two.
         for (int c : {5, 6, 7}) roster[c].sect = 3;
         roster[8].sect = 4;
         for (int c : {5, 6, 8}) achievementState.recruited[c] = 1;
       },
       2},
      {7, {}, [] { SetMoney(1234); }, 1234},
      {8,
       {},
       [] {
         // The sum runs over the whole figure table; 0 and 255 test its two ends.
         achievementState.defeatedByFigure[0] = 1;
         achievementState.defeatedByFigure[255] = 2;
       },
       3},
      {9,
       {},
       [] {
         // The average level of the members in open cities, rounded down: (4 + 9) / 2 gives 6. The
         // level 50 in the closed city would raise it if it were counted.
         gameState.city_open[1] = 1;
         gameState.city_members[1][0] = 20;
         gameState.city_members[1][1] = 21;
         gameState.city_members[2][0] = 22;  // a closed city
         ManRecord::Set(roster[20].level, 4);
         ManRecord::Set(roster[21].level, 9);
         ManRecord::Set(roster[22].level, 50);
       },
       6},
      {10, {}, [] { SetLastLargestDamage(900); }, 900},
      {11, {}, [] { SetLastWalkLength(7); }, 7},
      {12, {}, [] { achievementState.turnsTotal = 40; }, 40},
      {13, {}, [] { gameState.stage_cleared[31] = 1; }, 1},
      {13, {}, [] { gameState.stage_cleared[30] = 1; }, 0},
      {14, {}, [] { achievementState.ourDefeated = 3; }, 3},
      {15,
       {5},
       [] {
         // Counts the collected types whose slot type matches the parameter: 1, 2 and 1034. Type 4
         // is collected but has another slot type; 3 and 1035 match but are not collected.
         for (int t : {1, 2, 3, 1034, 1035}) equipTypes[t].type = 5;
         equipTypes[4].type = 4;
         for (int t : {1, 2, 4, 1034}) achievementState.equipmentCollected[t] = 1;
       },
       3},
      {16,
       {},
       [] {
         // Adds up the uses whatever the category, as the medicine table is empty here.
         achievementState.medicineUsed[0] = 2;
         achievementState.medicineUsed[45] = 3;
       },
       5},
      {17,
       {},
       [] {
         // Skills aimed at oneself or at friends count, 2 + 3 = 5, and those aimed at hostiles do
         // not.
         Skill(10, 1, kTargetSelf);
         Skill(11, 1, kTargetFriends);
         Skill(12, 1, kTargetHostiles);
         achievementState.skillUsed[10] = 2;
         achievementState.skillUsed[11] = 3;
         achievementState.skillUsed[12] = 5;
         achievementState.skillUsed[13] = 7;  // not in use
       },
       5},
      {18,
       {6},
       [] {
         // Uses of the skills of sect 6 are added whatever their target: 4 + 1 = 5.
         Skill(20, 6, 4);
         Skill(21, 6, 1);
         Skill(22, 5, 4);
         achievementState.skillUsed[20] = 4;
         achievementState.skillUsed[21] = 1;
         achievementState.skillUsed[22] = 9;
       },
       5},
      {19,
       {},
       [] {
         // Learned skills count whatever their sect: 0 and 1. Skill 2 is not in use, and 200 lies
         // beyond the counted range.
         Skill(0, 1, 4);
         Skill(1, 2, 4);
         Skill(200, 2, 4);
         for (int k : {0, 1, 2, 200}) achievementState.skillLearned[k] = 1;
       },
       2},
      {20,
       {},
       [] {
         // The wins of the single stages are added up; 0 and 2047 test the two ends of the table.
         gameState.stage_wins[0] = 2;
         gameState.stage_wins[2047] = 3;
       },
       5},
      {21,
       {},
       [] {
         gameState.stage_losses[5] = 1;
         gameState.stage_losses[1500] = 1;
       },
       2},
      {22,
       {},
       [] {
         // The earned marks themselves are counted: 1 and 50 have no definition here and still
         // give 2.
         achievementState.earned[1] = 1;
         achievementState.earned[50] = 1;
       },
       2},
      {23,
       {2},
       [] {
         // Defeats are grouped by the class in the figure table: 4 for figure 3 and 1 for figure
         // 9.
         figures[3].figureClass = 2;
         figures[9].figureClass = 2;
         figures[4].figureClass = 1;
         achievementState.defeatedByFigure[3] = 4;
         achievementState.defeatedByFigure[9] = 1;
         achievementState.defeatedByFigure[4] = 8;
       },
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("condition type " + std::to_string(c.type));
    // TearDown has to come first. It puts the real tables back, which SetUp then saves again; the
    // other way round, the leftovers of the previous case would be saved as the originals.
    TearDown();
    SetUp();
    c.state();
    Define(0, kTriggerBattleEnd, c.type, 0, c.params);
    EXPECT_EQ(AchievementCount(0), c.count);
    achievements[0].threshold = static_cast<int>(c.count);
    EXPECT_TRUE(AchievementReached(0));
    achievements[0].threshold = static_cast<int>(c.count) + 1;
    EXPECT_FALSE(AchievementReached(0));
  }
}

// With a threshold of 0, a count of 0 would be enough for a known type, so these results show that
// the type and the existence are checked as well. kAchievementConditions is the first number past
// the known types.
TEST_F(AchievementTest, OtherConditionTypesAndMissingAchievementsAreNeverReached) {
  Define(0, kTriggerBattleEnd, kAchievementConditions, 0);
  Define(1, kTriggerBattleEnd, -1, 0);
  EXPECT_FALSE(AchievementReached(0));
  EXPECT_FALSE(AchievementReached(1));
  EXPECT_FALSE(AchievementReached(2));
  EXPECT_EQ(AchievementCount(2), 0);
  EXPECT_EQ(check_achievements(kTriggerBattleEnd), 0);
  EXPECT_EQ(AchievementsEarned(), 0);
}

// A check looks at the achievements of its own trigger and returns how many were earned. If there
// was at least one, and nothing outside class 9 is still open, the first open one of class 9
// follows in the same call.
TEST_F(AchievementTest, ATriggerEarnsItsClassInNumberOrderAndTheLastEarnsClassNine) {
  Recorder recorder;
  SetAchievementAnnouncer(&recorder);
  Define(0, kTriggerSale, kAchMoney, 100);
  Define(1, kTriggerBattleEnd, kAchMoney, 1000);
  Define(2, kTriggerBattleEnd, kAchMoney, 100);
  Define(4, kTriggerBattleEnd, kAchMoney, 50);  // 3 does not exist
  Define(5, kTriggerAllOthers, kAchMoney, 0);
  Define(6, kTriggerAllOthers, kAchMoney, 0);
  // An achievement already earned is neither announced nor counted again.
  achievementState.earned[4] = 1;
  SetMoney(500);

  // With 500 in hand, 2 is earned and 1 is not. Achievement 0 would also be reached, but it
  // belongs to another trigger.
  EXPECT_EQ(check_achievements(kTriggerBattleEnd), 1);
  EXPECT_EQ(recorder.calls, (std::vector<int>{-1, 2}));
  EXPECT_FALSE(AchievementEarned(1));
  EXPECT_FALSE(AchievementEarned(5));  // 0 and 1 are still open

  recorder.calls.clear();
  SetMoney(1000);
  // The money is now enough for 1 as well, but a sale does not look at it, so class 9 has to wait.
  EXPECT_EQ(check_achievements(kTriggerSale), 1);
  EXPECT_EQ(recorder.calls, (std::vector<int>{-1, 0}));
  EXPECT_FALSE(AchievementEarned(5));

  recorder.calls.clear();
  // 1 was the last one open, so 5 follows and the result is 2. That 6 is still open does not hold
  // 5 back.
  EXPECT_EQ(check_achievements(kTriggerBattleEnd), 2);
  EXPECT_EQ(recorder.calls, (std::vector<int>{-1, 1, 5}));  // one redraw, then the first of class 9
  EXPECT_TRUE(AchievementEarned(5));
  EXPECT_FALSE(AchievementEarned(6));

  recorder.calls.clear();
  EXPECT_EQ(check_achievements(kTriggerBattleEnd), 0);  // nothing earned: no class-9 step
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_FALSE(AchievementEarned(6));
}

// The definitions are deliberately out of order: 3 and 7 must be announced by number after one
// redraw.
TEST_F(AchievementTest, OneRedrawBeforeSeveralWindowsAndNoneWithoutAnAnnouncer) {
  Recorder recorder;
  SetAchievementAnnouncer(&recorder);
  Define(7, kTriggerCrafted, kAchCrafted, 1);
  Define(3, kTriggerCrafted, kAchCrafted, 2);
  Define(9, kTriggerAllOthers, kAchEarned, 0);
  Define(10, kTriggerCrafted, kAchCrafted, 3);
  achievementState.itemsCrafted = 2;
  EXPECT_EQ(check_achievements(kTriggerCrafted), 2);
  EXPECT_EQ(recorder.calls, (std::vector<int>{-1, 3, 7}));

  // Earning does not depend on the announcer: 10 is earned, and with it 9 of class 9, while the
  // recorder keeps its three old entries.
  SetAchievementAnnouncer(nullptr);
  achievementState.itemsCrafted = 3;
  EXPECT_EQ(check_achievements(kTriggerCrafted), 2);
  EXPECT_TRUE(AchievementEarned(10));
  EXPECT_TRUE(AchievementEarned(9));
  EXPECT_EQ(recorder.calls.size(), 3u);
}

// The point sums take in defined achievements alone: 10 + 20 + 30 + 40 = 100 in total, of which 20
// are earned.
TEST_F(AchievementTest, TheTotalsCountEveryDefinedAchievement) {
  Define(0, 0, 0, 0, {}, 10, 0);
  Define(1, 0, 0, 0, {}, 20, 1);
  Define(2, 0, 0, 0, {}, 30, 1);
  Define(95, 9, 0, 0, {}, 40, 2);
  achievementState.earned[1] = 1;
  achievementState.earned[50] = 1;  // not defined: no points
  EXPECT_EQ(AchievementPointsTotal(), 100);
  EXPECT_EQ(AchievementPointsEarned(), 20);
  // Sized for the whole table, since a single call can return every achievement.
  int list[kAchievements];
  ASSERT_EQ(AchievementsOnTab(1, list), 2);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[1], 2);
  // Tab 3 is not a tab of its own but lists the achievements of every tab, by number.
  ASSERT_EQ(AchievementsOnTab(3, list), 4);
  EXPECT_EQ(list[3], 95);
  EXPECT_EQ(AchievementsOnTab(2, list), 1);
}

// The reader fills the global table, so it is emptied before the base class does its own clean-up.
class AchievementFilesTest : public jwtest::InGameFolder {
 protected:
  void TearDown() override {
    std::fill(std::begin(achievements), std::end(achievements), AchievementRecord());
    InGameFolder::TearDown();
  }
};

// After a heading line, the columns are number, class, name, points, text, tab, type, threshold
// and parameters. Gaps in the numbers are allowed, so 5 may follow 1, but the 2 after it ends the
// reading, and 9 is not read although it is higher.
TEST_F(AchievementFilesTest, TheTableReaderStopsWhereTheNumbersFallBack) {
  std::string params;
  // One parameter more than a record keeps, to show that the extra one is dropped.
  for (int i = 1; i <= 17; ++i) params += "\t" + std::to_string(i);
  Write("plusdata/achidata.txt",
        "n\tclass\tname\tpoints\ttext\ttab\ttype\tthreshold\r\n"
        "0\t8\t" +
            std::string(40, 'n') +
            "\t10\tfirst\t0\t20\t1\r\n"
            "1\t5\tsecond\t20\t" +
            std::string(70, 'd') + "\t1\t0\t30" + params +
            "\r\n"
            "5\t7\tsixth\t30\tskips\t2\t15\t10\t5\r\n"
            "2\t1\tlate\t40\tfalls back\t0\t19\t3\r\n"
            "9\t1\tnever\t50\tafter the stop\t0\t19\t3\r\n");
  EXPECT_EQ(load_achievements(), 3);
  EXPECT_TRUE(achievements[0].exists);
  // Long strings are cut to fit: 40 characters become 35 in the name, and 70 become 63 in the
  // text.
  EXPECT_EQ(std::string(achievements[0].name), std::string(35, 'n'));
  EXPECT_EQ(achievements[0].trigger, 8);
  EXPECT_EQ(achievements[0].condition, 20);
  EXPECT_EQ(achievements[0].paramCount, 0);
  EXPECT_EQ(std::string(achievements[1].text), std::string(63, 'd'));
  EXPECT_EQ(achievements[1].points, 20);
  EXPECT_EQ(achievements[1].tab, 1);
  EXPECT_EQ(achievements[1].threshold, 30);
  EXPECT_EQ(achievements[1].paramCount, 16);
  EXPECT_EQ(achievements[1].params[15], 16);
  EXPECT_FALSE(achievements[2].exists);
  EXPECT_FALSE(achievements[3].exists);
  EXPECT_TRUE(achievements[5].exists);
  EXPECT_EQ(achievements[5].params[0], 5);
  EXPECT_FALSE(achievements[9].exists);
  EXPECT_EQ(AchievementPointsTotal(), 60);

  // A table that cannot be found gives 0 and still empties the records of the previous load.
  EXPECT_EQ(load_achievements("plusdata\\none.txt"), 0);
  EXPECT_FALSE(achievements[0].exists);
}

// A row of the equipment table: type t of slot type `type`, picture t + 1, level 1.
std::string EquipRow(int t, int type) {
  // Builds 68 cells separated by tabs, each 0 unless its column is set below, and ends the row
  // with CR LF as in the achievement table.
  std::string row;
  for (int c = 0; c < 68; ++c) {
    std::string cell = "0";
    if (c == 0) cell = std::to_string(t);
    if (c == 1) cell = std::to_string(t + 1);
    if (c == 2) cell = "e" + std::to_string(t);
    if (c == 3) cell = std::to_string(type);
    if (c == 4) cell = "1";
    if (c == 55 || c == 61 || c == 67) cell = "-1";
    row += (c ? "\t" : "") + cell;
  }
  return row + "\r\n";
}

// Nothing here calls check_achievements: creating an instance has to mark the type as collected
// and raise the trigger by itself.
TEST_F(AchievementFilesTest, ANewEquipmentTypeIsCollectedAndRaisesTriggerSeven) {
  Write("plusdata/equipdata.txt", "t\r\nt\r\n" + EquipRow(0, 5) + EquipRow(1, 5) + EquipRow(2, 4));
  // The tables have to be allocated before the equipment is loaded, and they are freed at the end
  // of the test.
  allocate_tables();
  LoadEquipment();
  std::fill(std::begin(achievements), std::end(achievements), AchievementRecord());
  AchievementRecord& a = achievements[0];
  a.exists = true;
  a.trigger = kTriggerEquipment;
  a.condition = kAchEquipmentType;
  // Two different types of slot type 5 are needed, and the table offers exactly two, 0 and 1.
  a.threshold = 2;
  a.params[0] = 5;
  a.paramCount = 1;
  // Type 0 is the first match, and type 2 has slot type 4. A second instance of type 0 adds
  // nothing, so it takes type 1 to reach the threshold.
  ASSERT_GE(NewInstance(gameState.items, 0), 0);
  ASSERT_GE(NewInstance(gameState.items, 2), 0);
  EXPECT_FALSE(AchievementEarned(0));
  ASSERT_GE(NewInstance(gameState.items, 0), 0);  // the same type again
  EXPECT_FALSE(AchievementEarned(0));
  ASSERT_GE(NewInstance(gameState.items, 1), 0);
  EXPECT_TRUE(AchievementEarned(0));
  EXPECT_EQ(achievementState.equipmentCollected[1], 1);
  free_tables();
}

}  // namespace
