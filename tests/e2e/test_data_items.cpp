// The item tables of our data set as the game loads them: the protagonist can put on its
// four starting pieces, and every table is full.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>

#include "rules/character.h"
#include "rules/items.h"

namespace {

namespace fs = std::filesystem;

// Reads the roster and the item tables with the data folder as working directory, then goes back
// and checks their sizes and contents. The last part gives character 0 four pieces, passing each
// from NewInstance through CanWear to Wear by its instance index.
TEST(DataSetItems, TheProtagonistWearsItsStartingPieces) {
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir((fs::path(JW_BINARY_DIR) / "gamedata").c_str()), 0);
  characters.LoadRoster();
  LoadEquipment();
  LoadMedicines();
  LoadMaterials();
  const int recipe_count = LoadRecipes();
  LoadMedicineMessages();
  ASSERT_EQ(chdir(here), 0);

  EXPECT_EQ(EquipmentTypeCount(), 1380);
  EXPECT_EQ(recipe_count, 144);
  for (int t = 0; t < 1380; ++t) ASSERT_GE(equipTypes[t].picture, 0) << t;
  for (int m = 0; m < kMedicines; ++m) EXPECT_NE(medicines[m].name[0], 0) << m;
  for (int m = 0; m < kMaterials; ++m) EXPECT_NE(materials[m].name[0], 0) << m;
  for (int n = 0; n < kMedicineMessages; ++n) EXPECT_NE(MedicineMessage(n)[0], 0) << n;

  auto items = std::make_unique<ItemHoldings>();
  ClearInstances(*items);
  // Wear is handed this copy, while the stats below are read once from the roster's own record,
  // before any piece is on.
  ManRecord man = roster[0];
  const ManRecord& c = roster[0];
  const WearerStats stats{ManRecord::Get(c.level), ManRecord::Get(c.str), ManRecord::Get(c.con),
                          ManRecord::Get(c.dex), ManRecord::Get(c.wis)};
  // Equal slots collapse in the set, so a size of 4 proves that no two pieces share a slot.
  std::set<int> slots;
  for (int t : {0, 50, 100, 245}) {
    const int i = NewInstance(*items, t);
    ASSERT_GE(i, 0);
    EXPECT_EQ(CanWear(0, stats, items->equipment_instances[i]), 1) << t;
    EXPECT_EQ(Wear(man, 0, *items, i), 1);
    slots.insert(SlotOfType(items->equipment_instances[i].type));
  }
  EXPECT_EQ(slots.size(), 4u);
  // equip[0] holds an instance index, so the type has to be looked up through the instance.
  EXPECT_EQ(WeaponPose(items->equipment_instances[man.equip[0]].type), 1);  // a sword
}

}  // namespace
