// The skills and books of our data set as the game's own loaders read them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "rules/skills.h"

namespace {

namespace fs = std::filesystem;

class SkillData : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof(here)));
    back_ = here;
    ASSERT_EQ(chdir((fs::path(JW_BINARY_DIR) / "gamedata").c_str()), 0);
    skills.LoadSkills();
    skills.LoadSkillBooks();
  }
  void TearDown() override { ASSERT_EQ(chdir(back_.c_str()), 0); }
  std::string back_;
};

TEST_F(SkillData, EveryPlayerSkillAndTheNamedOnesExist) {
  for (int k = 0; k < 178; ++k) {
    EXPECT_EQ(skillTable[k].inUse, 1) << k;
    EXPECT_NE(skillTable[k].name[0], 0) << k;
  }
  // The enhanced mode of the first skill of the Bamboo Gate: from behind, or on a weak target,
  // and ready again afterwards.
  EXPECT_EQ(skillTable[23].enhanceWho, 2);
  EXPECT_EQ(skillTable[23].condType1, 1);
  EXPECT_EQ(skillTable[23].resetSkill, 23);
  int enemies = 0;
  for (int k = 200; k < kSkillSlots; ++k) enemies += skillTable[k].inUse;
  EXPECT_GE(enemies, 30);
}

TEST_F(SkillData, TheBookStoreHasEnoughToStock) {
  // A book is stocked when it exists and its skill has tier 1 or 2; its weight is
  // stockWeight / tier.
  int stocked = 0;
  for (int k = 0; k < kSkillBooks; ++k) {
    const int tier = skillTable[k].tier;
    if (skillBooks[k].picture != -1 && (tier == 1 || tier == 2) &&
        skillBooks[k].stockWeight / tier > 0)
      ++stocked;
  }
  EXPECT_GE(stocked, 12);
  // Books of the higher tiers ask for skills of the tier below.
  for (int k = 0; k < kSkillBooks; ++k) {
    if (skillBooks[k].picture == -1 || skillTable[k].tier < 2) continue;
    const int p = skillBooks[k].prerequisite1;
    ASSERT_GE(p, 0) << k;
    EXPECT_EQ(skillTable[p].tier, skillTable[k].tier - 1) << k;
  }
}

}  // namespace
