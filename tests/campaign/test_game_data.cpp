// The loading of the game data: what it connects beside the tables it reads (worn equipment in
// skill reach) and the battle tables it reads with them (loot and effect tables).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "battle/effect_table.h"
#include "battle/treasure.h"
#include "campaign/gamestate.h"
#include "rules/game_state.h"
#include "rules/skills.h"
#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace {

using jwtest::Row;

// Writes small equipment, loot and effect tables into the test's folder, runs the normal load over
// them and checks the results through the rules and battle lookups. One test follows worn
// equipment from a character's slots through its instances to the skill's reach; the other reads
// back single loot and effect rows. The files have to exist before load_game_data runs.
constexpr int kSkill = 9;

class GameDataTest : public jwtest::InGameFolder {
 protected:
  void SetUp() override {
    InGameFolder::SetUp();
    // Type 0 a sword with reach bonus 2, type 1 a robe.
    std::string equip = "t\r\nt\r\n";
    // Column 14 carries the reach bonus: 2 for type 0 and 0 for type 1.
    for (int t = 0; t < 2; ++t)
      equip += Row(68, {{0, std::to_string(t)},
                        {1, "1"},
                        {2, "e"},
                        {3, t == 0 ? "5" : "0"},
                        {14, t == 0 ? "2" : "0"},
                        {55, "-1"},
                        {61, "-1"},
                        {67, "-1"}});
    Write("plusdata/equipdata.txt", equip);
    Write("plusdata/box_1.txt", "t\r\n1000\t0\t4\t1\t6\r\n");
    Write("effect/progressdata.txt", "t\r\n21\t0\t40\t1\t2\r\n");
    // TearDown puts this row back, because the reach test overwrites it in the global skillTable.
    saved_ = skillTable[kSkill];
    allocate_tables();
    load_game_data();
  }
  void TearDown() override {
    skillTable[kSkill] = saved_;
    lootTables = LootTables{};
    effectTable = EffectTable{};
    free_tables();
    InGameFolder::TearDown();
  }
  KfRecord saved_;
};

TEST_F(GameDataTest, SkillReachSeesTheWornEquipment) {
  KfRecord& k = skillTable[kSkill];
  k.targets = kTargetHostiles;
  k.reach = 3;
  ManRecord& man = roster[0];
  // -1 marks an empty slot; 0 would be a valid instance index.
  for (int32_t& e : man.equip) e = -1;
  EXPECT_EQ(skills.SkillReach(kSkill, &man), 3);
  const int robe = NewInstance(gameState.items, 1);
  const int sword = NewInstance(gameState.items, 0);
  ASSERT_GE(robe, 0);
  ASSERT_GE(sword, 0);
  man.equip[2] = robe;
  EXPECT_EQ(skills.SkillReach(kSkill, &man), 3);
  man.equip[0] = sword;
  // The skill's own reach of 3 plus the sword's 2; the robe adds 0.
  EXPECT_EQ(skills.SkillReach(kSkill, &man), 5);
  // The slot still holds the sword's index, so the drop from 5 to 3 comes from the freed instance
  // alone.
  FreeInstance(gameState.items, sword);  // a freed instance adds nothing
  EXPECT_EQ(skills.SkillReach(kSkill, &man), 3);
  EXPECT_EQ(InstanceReachBonus(-1), 0);
  EXPECT_EQ(InstanceReachBonus(kInstances), 0);
}

TEST_F(GameDataTest, TheLootAndEffectTablesAreRead) {
  const std::vector<LootEntry>& loot = FindLootTable(lootTables, 1000);
  ASSERT_EQ(loot.size(), 2u);
  EXPECT_EQ(loot[1].kind, kItemEquipment);
  EXPECT_EQ(loot[1].id, 1);
  EXPECT_EQ(loot[1].weight, 6);
  EXPECT_EQ(EffectRowOf(effectTable, 21).speed, 40);
  EXPECT_EQ(effectTable.count, 1);
}

}  // namespace
