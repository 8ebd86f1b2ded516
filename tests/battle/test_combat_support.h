// A small battle for the combat tests: the unit fixture with a status table of known classes
// and hate values, level constants of known size, skills made in the test, and a world whose
// formations the test sets.
#pragma once

#include <unistd.h>

#include <map>
#include <string>
#include <utility>

#include "battle/combat.h"
#include "newlib/tools.h"
#include "rules/gametext.h"
#include "rules/skills.h"
#include "support/test_support.h"
#include "test_units_support.h"

namespace combat_test {

// Codes of the fixture's status table.
constexpr int kLengthACode = 10;  // class 1
constexpr int kLengthBCode = 50;  // class 2
constexpr int kPoison = 72;       // class 0, hate value 30, worth 8
constexpr int kHarmfulHigh = 74;  // class 0, above the codes that code + 9 blocks
constexpr int kPoisonHate = 30, kPoisonWorth = 8;
constexpr int kK0 = 100, kK1 = 60, kK2 = 100, kK3 = 100;

class CombatWorld : public unit_test::RecordingWorld {
 public:
  Modifier FormationModifier(int u, int code) const override {
    auto it = percents.find({u, code});
    return it == percents.end() ? Modifier{} : Modifier{it->second, 0};
  }
  bool HasFormationEffect(int u, int code) const override { return percents.count({u, code}) != 0; }
  std::map<std::pair<int, int>, int> percents;  // (unit, code) -> percent amount
};

class CombatTest : public unit_test::UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    back_ = here;
    ASSERT_EQ(chdir(dir_.str().c_str()), 0);
    std::string file = "no\tname\tworth\thate\tend\tclass\tspare\r\n";
    for (int k = 0; k < kBufferCodes; ++k) {
      const int cls = (k >= 67 && k <= 75) ? 0 : (k >= 40 && k < 67) || k > 75 ? 2 : 1;
      const int worth = k == kPoison ? kPoisonWorth : 1;
      const int hate = k == kPoison ? kPoisonHate : 0;
      file += std::to_string(k) + "\ts" + std::to_string(k) + "\t" + std::to_string(worth) + "\t" +
              std::to_string(hate) + "\t3\t" + std::to_string(cls) + "\t0\r\n";
    }
    jwtest::WriteFile(dir_ / "plusdata/statusdata.txt", file);
    load_status_table();
    for (LevelConstants& k : levelTables.constants) k = {{kK0, kK1, kK2, kK3}};
    SetUnitWorld(&combat_world_);
    skills.SetBattle(&unitSkillBattle);
    BeginCombat();
    ClearAction();
  }
  void TearDown() override {
    skills.SetBattle(nullptr);
    UnitsTest::TearDown();
    ASSERT_EQ(chdir(back_.c_str()), 0);
  }

  // An empty skill of number k with the target bits.
  static KfRecord& MakeSkill(int k, int targets) {
    KfRecord& r = skillTable[k];
    r = KfRecord{};
    r.inUse = 1;
    r.targets = targets;
    r.cooldownGroup = -1;
    r.resetSkill = -1;
    for (BufferEntry& b : r.buffers) b = kNoBuffer;
    for (BufferEntry& b : r.enhancedBuffers) b = kNoBuffer;
    return r;
  }
  static void SetField(int c, int32_t ManRecord::*field, int value) {
    ManRecord::Set(roster[c].*field, value);
  }
  static void SetLevel(int c, int level) { SetField(c, &ManRecord::level, level); }
  // Entry i of the action's target list holds unit u.
  static TargetEntry& Target(int i, int u) {
    TargetEntry& e = combatAction.targets[i];
    e = TargetEntry{};
    e.unit = u;
    e.character = units[u].character;
    return e;
  }
  // A seed whose first draw of Rand(n) is `value`.
  static uint32_t SeedFor(int n, int value) {
    for (uint32_t seed = 1; seed < 100000; ++seed) {
      CTools t;
      t.SeedRand(seed);
      if (t.Rand(n) == value) return seed;
    }
    ADD_FAILURE() << "no seed gives " << value;
    return 1;
  }

  CombatWorld combat_world_;
  jwtest::TempDir dir_;
  std::string back_;
};

}  // namespace combat_test
