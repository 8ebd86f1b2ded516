// Skill effects: the effect table and the choice of the start, progress and end effects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "battle/effect_table.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/attributes.h"
#include "rules/gametext.h"
#include "rules/skills.h"
#include "support/test_support.h"

namespace {

// Checks which pictures, sounds and timing a skill's start, progress and end effects get, and how
// the effect table is read from its file. SetUp makes a temporary folder the working directory,
// because both tables are loaded by relative path. It then writes a status table whose end column
// names each buffer's end effect, and edits one row of the global skillTable, which TearDown puts
// back. ChooseProgressEffect takes its file test as an argument, so a case can name the existing
// files in a set instead of creating them.
constexpr int kSkill = 300;
constexpr int kBufferA = 10, kBufferB = 11, kNoEndBuffer = 12;

// Held at namespace scope because Present receives nothing but the path. Names must match exactly,
// with backslashes and a lower-case l or g, although the chosen picture name ends in an upper-case
// L or R.
std::set<std::string> present;
bool Present(const char* path) {
  return present.count(path) != 0;
}

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEdition(false, true);
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    back_ = here;
    ASSERT_EQ(chdir(dir_.str().c_str()), 0);
    // Buffer 10 ends with effect 40, buffer 11 with effect 41, buffer 12 with none (-1).
    std::string status = "no\tname\tworth\thate\tend\tclass\tspare\r\n";
    for (int k = 0; k < kBufferCodes; ++k) {
      const int end = k == kBufferA ? 40 : k == kBufferB ? 41 : k == kNoEndBuffer ? -1 : 0;
      status += std::to_string(k) + "\ts\t0\t0\t" + std::to_string(end) + "\t0\t0\r\n";
    }
    jwtest::WriteFile(dir_ / "plusdata/statusdata.txt", status);
    load_status_table();
    // The whole row is kept, not just the two fields set here, because tests change progressEffect
    // again and skillTable outlives them.
    saved_ = skillTable[kSkill];
    skillTable[kSkill].startEffect = 7;
    skillTable[kSkill].progressEffect = 30;
    // The sizes belong together: shift 3 fits 8 columns (1 << 3 is 8), and 64 cells are 8 x 8.
    map_.text.columns = map_.text.rows = 8;
    map_.shift = 3;
    map_.cells.assign(64, MapCell{1, 0, 0, {0, 0, 0, 0}});
    present.clear();
    effectTable = EffectTable{};
  }
  void TearDown() override {
    skillTable[kSkill] = saved_;
    effectTable = EffectTable{};
    load_status_table();  // the file is gone with the folder: an empty table again
    // The working directory belongs to the whole process, so later tests would otherwise start in
    // this test's folder.
    ASSERT_EQ(chdir(back_.c_str()), 0);
  }

  jwtest::TempDir dir_;
  std::string back_;
  KfRecord saved_;
  BattleMap map_;
};

// Rows hold number, mode, speed, dx and dy below a title line. Rows 0 and 21 before the -1 give a
// count of 2, and row 22 behind it stays zero. After 196 even the valid row 21 is not read, so the
// count is 1. A number given twice counts once.
TEST_F(EffectsTest, TheTableEndsAtMinusOneOrANumberPastItsRows) {
  struct Case {
    std::string rows;
    int count;
  } cases[] = {
      {"0\t1\t50\t3\t-4\r\n21\t0\t25\t0\t10\r\n-1\t9\t9\t9\t9\r\n22\t9\t9\t9\t9\r\n", 2},
      {"0\t1\t50\t3\t-4\r\n196\t9\t9\t9\t9\r\n21\t0\t25\t0\t10\r\n", 1},
      {"0\t1\t50\t3\t-4\r\n-7\t9\t9\t9\t9\r\n", 1},
      {"0\t0\t10\t0\t0\r\n0\t1\t50\t3\t-4\r\n", 1},  // the later row wins
      {"", 0},
  };
  for (const Case& c : cases) {
    jwtest::WriteFile(dir_ / "effect/progressdata.txt", "title\r\n" + c.rows);
    LoadEffectTable();
    EXPECT_EQ(effectTable.count, c.count) << c.rows;
    const EffectRow& r0 = EffectRowOf(effectTable, 0);
    if (c.count > 0) {
      EXPECT_EQ(r0.mode, 1);
      EXPECT_EQ(r0.speed, 50);
      EXPECT_EQ(r0.dx, 3);
      EXPECT_EQ(r0.dy, -4);
    }
    // The first case loaded row 21, so the 0 expected in the later cases also shows that a load
    // clears what the one before it left.
    EXPECT_EQ(EffectRowOf(effectTable, 21).speed, c.count == 2 ? 25 : 0);
    EXPECT_EQ(EffectRowOf(effectTable, 22).speed, 0);
  }
  // Numbers outside the table, on either side, yield a row of zeros, so callers need no range
  // check of their own.
  for (int n : {-1, 196, 100000}) {
    const EffectRow& r = EffectRowOf(effectTable, n);
    EXPECT_EQ(r.mode + r.speed + r.dx + r.dy, 0) << n;
  }
}

TEST_F(EffectsTest, AMissingTableLeavesEveryRowZero) {
  // A leftover value shows that the load clears the table even when there is no file to read.
  effectTable.rows[5].speed = 9;
  LoadEffectTable();
  EXPECT_EQ(effectTable.count, 0);
  EXPECT_EQ(EffectRowOf(effectTable, 5).speed, 0);
}

TEST_F(EffectsTest, StartEffect) {
  // The effect table is empty here, so the frame time of 10 does not come from one of its rows.
  const StartEffectChoice c = ChooseStartEffect(kSkill);
  EXPECT_EQ(c.number, 7);
  EXPECT_EQ(c.pictures, "effect\\start007");
  EXPECT_EQ(c.sound, "effect\\snd\\start007.wav");
  EXPECT_EQ(c.frameMs, 10);
}

// The files present decide the variant: l makes it directional, otherwise g adds an overlay,
// otherwise it is plain. For the directional one the target cell stays the same while the user
// moves from x 512 to x 656, which turns L into R.
TEST_F(EffectsTest, ProgressVariants) {
  effectTable.rows[21] = {0, 25, 6, -8};
  effectTable.rows[30] = {2, 13, 1, 1};
  const int left = CellIndex(map_, 0, 0);   // drawn at x 512
  const int right = CellIndex(map_, 3, 0);  // drawn at x 656
  struct Case {
    int number;
    std::set<std::string> files;
    int user;
    ProgressVariant variant;
    std::string pictures, overlay;
  } cases[] = {
      {30, {}, left, kProgressPlain, "effect\\progress030", ""},
      {30,
       {"effect\\progress030g.pic1"},
       left,
       kProgressLayered,
       "effect\\progress030",
       "effect\\progress030g"},
      {30, {"effect\\progress030l.pic1"}, left, kProgressDirectional, "effect\\progress030L", ""},
      {30, {"effect\\progress030l.pic1"}, right, kProgressDirectional, "effect\\progress030R", ""},
      // With both, the directional variant.
      {30,
       {"effect\\progress030l.pic1", "effect\\progress030g.pic1"},
       right,
       kProgressDirectional,
       "effect\\progress030R",
       ""},
      // -1 means effect 21.
      {-1,
       {"effect\\progress021g.pic1"},
       left,
       kProgressLayered,
       "effect\\progress021",
       "effect\\progress021g"},
  };
  for (const Case& c : cases) {
    skillTable[kSkill].progressEffect = c.number;
    present = c.files;
    const ProgressEffectChoice p =
        ChooseProgressEffect(effectTable, map_, c.user, CellIndex(map_, 5, 5), kSkill, Present);
    EXPECT_EQ(p.variant, c.variant) << c.pictures;
    EXPECT_EQ(p.pictures, c.pictures);
    EXPECT_EQ(p.overlay, c.overlay);
    EXPECT_EQ(p.targetCell, CellIndex(map_, 5, 5));
    if (c.number == -1) {
      EXPECT_EQ(p.number, 21);
      EXPECT_EQ(p.sound, "effect\\snd\\progress021.wav");
      EXPECT_EQ(p.frameMs, 20);  // 25 x 8 / 10
      EXPECT_FALSE(p.fullScreen);
      EXPECT_EQ(p.dx, 6);
      EXPECT_EQ(p.dy, -8);
    } else {
      // Integer division cuts 104 / 10 to 10. Mode 2 in row 30 makes the effect full screen; mode
      // 0 in row 21 does not.
      EXPECT_EQ(p.frameMs, 10);  // 13 x 8 / 10
      EXPECT_TRUE(p.fullScreen);
    }
  }
}

TEST_F(EffectsTest, AProgressEffectPastTheTablePlaysWithARowOfZeros) {
  // The number still names the pictures; only the values taken from the table fall back to zero,
  // so the frame time is 0 x 8 / 10 = 0.
  skillTable[kSkill].progressEffect = 400;
  const ProgressEffectChoice p = ChooseProgressEffect(effectTable, map_, 0, 1, kSkill, Present);
  EXPECT_EQ(p.number, 400);
  EXPECT_EQ(p.pictures, "effect\\progress400");
  EXPECT_EQ(p.frameMs, 0);
  EXPECT_FALSE(p.fullScreen);
}

TEST_F(EffectsTest, TheRealFileTestLooksOnDiskAndInPackages) {
  // Written with a forward slash but looked up with a backslash, so the lookup has to accept both
  // separators. The choice below passes no file test and therefore uses the default one.
  jwtest::WriteFile(dir_ / "effect/progress030l.pic1", "x");
  EXPECT_TRUE(EffectFileExists("effect\\progress030l.pic1"));
  EXPECT_FALSE(EffectFileExists("effect\\progress030g.pic1"));
  const ProgressEffectChoice p = ChooseProgressEffect(effectTable, map_, 0, 1, kSkill);
  EXPECT_EQ(p.variant, kProgressDirectional);
}

TEST_F(EffectsTest, EndEffectsPerTargetAndShared) {
  CombatAction action;
  for (int i = 0; i < 5; ++i) action.targets[i].unit = i + 1;
  action.targets[0].givenCode = kBufferA;
  action.targets[1].givenCode = kBufferA;  // shares the loaded effect 40
  action.targets[2].givenCode = kBufferB;
  action.targets[2].removalDone = 1;  // a cure wins over a buffer
  action.targets[3].givenCode = kNoEndBuffer;
  // targets[4] received nothing; an entry past the list is left out
  action.targets[6].givenCode = kBufferB;
  action.userGivenCode = kBufferB;
  const EndEffectChoice c = ChooseEndEffects(action);
  // Target 2 gets the cure's effect 5 instead of its buffer's 41. Entry 6 has a buffer but no
  // unit, so it stays -1.
  EXPECT_EQ(std::vector<int>(c.target, c.target + 7),
            (std::vector<int>{40, 40, 5, -1, -1, -1, -1}));
  EXPECT_EQ(c.user, 41);
  // Each effect is listed once, in the order first met, targets before the user: 41 comes from the
  // user alone, since target 2 was cured.
  EXPECT_EQ(std::vector<int>(c.distinct, c.distinct + c.distinctCount),
            (std::vector<int>{40, 5, 41}));
  EXPECT_EQ(EndEffectPictures(40), "effect\\end040");
  EXPECT_EQ(EndEffectSound(5), "effect\\snd\\end005.wav");

  CombatAction none;
  none.targets[0].unit = 1;
  none.userCured = 1;
  const EndEffectChoice cured = ChooseEndEffects(none);
  EXPECT_EQ(cured.target[0], -1);
  EXPECT_EQ(cured.user, 5);
  EXPECT_EQ(cured.distinctCount, 1);
  EXPECT_EQ(ChooseEndEffects(CombatAction{}).distinctCount, 0);  // the stage is skipped
}

}  // namespace
