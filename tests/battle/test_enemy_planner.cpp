// The skill planner beside the plain search over a few hundred random scenes (skills drawn and
// skills of our data set): the same skill, standing cell, target cell and score, the same random
// numbers drawn, and the unit and the occupancy map as they were.
#include <filesystem>
#include <random>

#include "battle/enemy/behaviour.h"
#include "battle_fixture.h"
#include "enemy_reference.h"
#include "enemy_scenes.h"

namespace battle_test {
namespace {

namespace fs = std::filesystem;

// The skills of our data set, read once from the built game folder (none when it is not built).
const std::vector<KfRecord>& DataSetSkills() {
  static const std::vector<KfRecord> read = [] {
    std::vector<KfRecord> out;
    if (!fs::exists(fs::path(JW_BINARY_DIR) / "gamedata")) return out;
    const jwtest::TempDir game;
    jwtest::LinkGameData(game.path());
    const fs::path here = fs::current_path();
    fs::current_path(game.path());
    plat::Init({.headless = true});
    SetEdition(false, true);
    for (KfRecord& k : skillTable) k = KfRecord{};
    skills.LoadSkills();
    for (const KfRecord& k : skillTable)
      if (k.inUse) out.push_back(k);
    fs::current_path(here);
    return out;
  }();
  return read;
}

class PlannerTest : public BattleFixture {
 protected:
  // Draws scene `seed` and starts its battle.
  void Scene(uint32_t seed) {
    std::mt19937 g(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    const int columns = 8 + percent(g) % 17, rows = 8 + percent(g) % 13;
    const int count = 2 + percent(g) % 15;                                    // 2..16 units
    const int ours = 1 + percent(g) % std::clamp(count / 2, 1, kCityPlaces);  // one city's places
    const int enemies = std::max(1, (count - ours) * 2 / 3);
    const int allied = std::max(count - ours - enemies, 0);
    const auto field = RandomRows(g, columns, rows, ours, allied, enemies);
    const std::vector<KfRecord>& data = DataSetSkills();
    RandomSkills(g);
    // Every other skill is one of the data set's.
    for (int k = 2; k <= kSceneSkills && !data.empty(); k += 2) {
      skillTable[k] = data[(seed * 7 + k) % data.size()];
      skillTable[k].cooldownGroup = skillTable[k].resetSkill = -1;
    }
    RandomCharacters(g, field);
    Field(field);
    Begin();
    RandomBattleState(g);
  }
};

TEST_F(PlannerTest, ChoosesAndDrawsAsThePlainSearch) {
  int scenes = 0, planned = 0, chosen = 0, moved = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("scene " + std::to_string(seed));
    TearDown();
    SetUp();
    Scene(seed);
    if (HasFatalFailure()) return;
    ++scenes;
    for (int a = 0; a < kUnitSlots; ++a) {
      if (!UsedUnit(a)) continue;
      const int cell = units[a].cell;
      const std::vector<int32_t> occupancy = unitOccupancy;
      tools.SeedRand(seed * 131 + a);
      const SkillChoice fast = PlanSkill(a);
      const uint32_t fastState = tools.RandState();
      ASSERT_EQ(units[a].cell, cell) << "seed " << seed << " unit " << a;
      ASSERT_EQ(unitOccupancy, occupancy) << "seed " << seed << " unit " << a;
      tools.SeedRand(seed * 131 + a);
      const SkillChoice plain = enemy_reference::PlanSkill(a);
      ++planned;
      ASSERT_EQ(fast.skill, plain.skill) << "seed " << seed << " unit " << a;
      ASSERT_EQ(fast.cell, plain.cell) << "seed " << seed << " unit " << a;
      ASSERT_EQ(fast.target, plain.target) << "seed " << seed << " unit " << a;
      ASSERT_EQ(fast.score, plain.score) << "seed " << seed << " unit " << a;
      ASSERT_EQ(fastState, tools.RandState()) << "seed " << seed << " unit " << a;
      chosen += fast.skill >= 0;
      moved += fast.skill >= 0 && fast.cell != cell;
    }
  }
  // The scenes must put the planner to work: many units find a skill, many of them elsewhere.
  EXPECT_EQ(scenes, 300);
  EXPECT_GT(chosen, planned / 3);
  EXPECT_GT(moved, chosen / 3);
}

TEST_F(PlannerTest, ScoresOneSkillAsThePlainSearch) {
  for (uint32_t seed = 1000; seed < 1060; ++seed) {
    SCOPED_TRACE("scene " + std::to_string(seed));
    TearDown();
    SetUp();
    Scene(seed);
    if (HasFatalFailure()) return;
    for (int a = 0; a < kUnitSlots; ++a) {
      if (!UsedUnit(a)) continue;
      ComputeWalkReach(a);
      for (int k = 1; k <= kSceneSkills; ++k) {
        tools.SeedRand(seed + k);
        const CellScore fast = ScoreSkillHere(a, k);
        const uint32_t fastState = tools.RandState();
        tools.SeedRand(seed + k);
        const CellScore plain = enemy_reference::ScoreSkillHere(a, k);
        ASSERT_EQ(fast.cell, plain.cell) << "seed " << seed << " unit " << a << " skill " << k;
        ASSERT_EQ(fast.score, plain.score) << "seed " << seed << " unit " << a << " skill " << k;
        ASSERT_EQ(fastState, tools.RandState()) << "seed " << seed << " unit " << a;
      }
    }
  }
}

}  // namespace
}  // namespace battle_test
