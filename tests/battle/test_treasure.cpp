// Treasure boxes and rewards: the placement of a stage's boxes, opening one, the gained-items
// list, the loot tables and the two random loot procedures, and taking rewards.
#include "battle/treasure.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "newlib/CExecl.h"
#include "newlib/tools.h"
#include "rules/skills.h"
#include "support/test_support.h"
#include "test_units_support.h"

// Found by the comparisons of std::vector through the type's own namespace.
static bool operator==(const ItemReward& a, const ItemReward& b) {
  return a.kind == b.kind && a.id == b.id && a.count == b.count;
}

namespace {

using Rewards = std::vector<ItemReward>;

using jwtest::Row;

// Equipment types 0..3 (slot 2) priced 100, 200, 300, 400.
std::string EquipTable() {
  std::string text = "t\r\nt\r\n";
  for (int t = 0; t < 4; ++t)
    text += Row(68, {{0, std::to_string(t)},
                     {1, "1"},
                     {2, "e"},
                     {3, "0"},
                     {9, std::to_string(100 * (t + 1))},
                     {55, "-1"},
                     {61, "-1"},
                     {67, "-1"}});
  return text;
}

constexpr int kBudgetBox = 7;  // special position of the boxes
constexpr int kFarBox = 8;     // a position without a cell
constexpr int kBoxCellX = 2, kBoxCellY = 3;

class TreasureTest : public unit_test::UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    saved_ = std::make_unique<Tables>();
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    back_ = here;
    ASSERT_EQ(chdir(dir_.str().c_str()), 0);
    jwtest::WriteFile(dir_ / "plusdata/equipdata.txt", EquipTable());
    LoadEquipment();
    for (int m = 0; m < kMedicines; ++m) medicines[m].price = 10 * (m + 1);  // 10, 20, 30...
    for (int m = 0; m < kMaterials; ++m) materials[m].price = 1000;
    for (KfBookRecord& b : skillBooks) b = KfBookRecord{-1, 0, 0, 0, 0, 0, -1, -1};
    skillBooks[4] = KfBookRecord{3, 70, 0, 0, 1, 1, -1, -1};
    recipes[9].price = 55;
    // Loot: medicines in 5 (medicine 0 at 10 then medicine 8 at 90) and 6 (the reverse), a
    // worthless entry in 7; one material table; a book table with an unknown book left out.
    WriteLoot(0,
              "t\r\n5\t0\t5\t8\t5\r\n6\t8\t5\t0\t5\r\n7\t45\t3\r\n"
              "9\t1\t2\t-1\t3\t3\r\n10\t1\t0\t2\t-4\t99\t1\t3\t4\t2x\t5\t6\r\n");
    WriteLoot(2, "t\r\n2001\t1\t5\r\n");
    WriteLoot(3, "t\r\n3000\t4\t7\t5\t7\r\n");
    medicines[45].price = 0;
    LoadLootTables();
    std::memset(&state_, 0, sizeof state_);
    ClearBags(state_.items);
    ClearInstances(state_.items);
    ClearEquipBag(state_.items);
    stagePositions.spec[kBudgetBox] = Cell(kBoxCellX, kBoxCellY);
    tools.SeedRand(7);
  }
  void TearDown() override {
    lootTables = LootTables{};
    saved_.reset();
    UnitsTest::TearDown();
    ASSERT_EQ(chdir(back_.c_str()), 0);
  }

  void WriteLoot(int kind, const std::string& text) {
    jwtest::WriteFile(dir_ / ("plusdata/box_" + std::to_string(kind) + ".txt"), text);
  }
  static ScriptNumbers Numbers(std::vector<int> v) {
    ScriptNumbers n;
    n.count = static_cast<int>(v.size());
    for (size_t i = 0; i < v.size(); ++i) n.value[i] = v[i];
    return n;
  }

  // The item tables as the other tests of the program know them, given back at the end.
  struct Tables {
    Tables() {
      std::memcpy(equip, equipTypes, sizeof equip);
      std::memcpy(medic, medicines, sizeof medic);
      std::memcpy(material, materials, sizeof material);
      std::memcpy(books, skillBooks, sizeof books);
      std::memcpy(recipe, recipes, sizeof recipe);
    }
    ~Tables() {
      std::memcpy(equipTypes, equip, sizeof equip);
      std::memcpy(medicines, medic, sizeof medic);
      std::memcpy(materials, material, sizeof material);
      std::memcpy(skillBooks, books, sizeof books);
      std::memcpy(recipes, recipe, sizeof recipe);
    }
    EquipRecord equip[kMaxEquipment];
    MedicRecord medic[kMedicines];
    MaterialRecord material[kMaterials];
    KfBookRecord books[kSkillBooks];
    MakeBookRecord recipe[kRecipes];
  };

  std::unique_ptr<Tables> saved_;
  jwtest::TempDir dir_;
  std::string back_;
  GameState state_;
  GainedItems gained_;
  TreasureBoxes boxes_;
};

// ---- the gained-items list

TEST_F(TreasureTest, GainingMedicineFillsStacksToNineThenTakesOneEntry) {
  GainItem(gained_, kItemMedicine, 3, 12);
  EXPECT_EQ(GainedList(gained_), (Rewards{{0, 3, 12}}));
  GainItem(gained_, kItemMedicine, 3, 5);  // the first entry holds 9 or more
  EXPECT_EQ(GainedList(gained_), (Rewards{{0, 3, 12}, {0, 3, 5}}));

  ClearGained(gained_);
  GainItem(gained_, kItemMedicine, 3, 7);
  GainItem(gained_, kItemMaterial, 3, 1);
  GainItem(gained_, kItemMedicine, 3, 5);
  EXPECT_EQ(GainedList(gained_), (Rewards{{0, 3, 9}, {2, 3, 1}, {0, 3, 3}}));
  GainItem(gained_, kItemMedicine, 3, 1);  // raises the second stack of it
  EXPECT_EQ(gained_.entries[2].count, 4);
}

TEST_F(TreasureTest, EquipmentGainsOneEntryPerPieceAndMoneyOneEntryOfItsAmount) {
  GainItem(gained_, kItemEquipment, 2, 3);
  GainItem(gained_, kItemMoney, 250, 1);
  GainItem(gained_, kItemMoney, 250, 1);
  EXPECT_EQ(GainedList(gained_),
            (Rewards{{1, 2, 1}, {1, 2, 1}, {1, 2, 1}, {6, 250, 250}, {6, 250, 250}}));
}

TEST_F(TreasureTest, NothingIsGainedForABadCountKindOrItem) {
  struct Case {
    int kind, id, count;
  } cases[] = {
      {kItemMedicine, 3, 0},
      {kItemMedicine, 3, -2},
      {5, 3, 1},
      {7, 1, 1},
      {-1, 0, 1},
      {kItemMedicine, 46, 1},
      {kItemEquipment, 4, 1},
      {kItemSkillBook, 5, 1},
      {kItemMoney, 0, 1},
      {kItemRecipe, 144, 1},
  };
  for (const Case& c : cases) {
    GainItem(gained_, c.kind, c.id, c.count);
    EXPECT_TRUE(GainedList(gained_).empty()) << c.kind << " " << c.id << " " << c.count;
  }
}

TEST_F(TreasureTest, AFullListLosesWhatFindsNoEntry) {
  for (int m = 0; m < kGainedItems; ++m) GainItem(gained_, kItemMedicine, m, 9);
  GainItem(gained_, kItemMedicine, 40, 1);
  GainItem(gained_, kItemEquipment, 1, 2);
  EXPECT_EQ(GainedList(gained_).size(), size_t{kGainedItems});
  EXPECT_EQ(gained_.entries[kGainedItems - 1].id, kGainedItems - 1);
}

TEST_F(TreasureTest, ItemValues) {
  struct Case {
    int kind, id, value;
  } cases[] = {
      {kItemMedicine, 0, 10},    {kItemMedicine, 45, 0},
      {kItemEquipment, 3, 400},  {kItemEquipment, 4, 0},
      {kItemMaterial, 14, 1000}, {kItemSkillBook, 4, 70},
      {kItemSkillBook, 5, 0},    {kItemRecipe, 9, 55},
      {kItemMoney, 77, 77},      {5, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemValue(c.kind, c.id), c.value) << c.kind << " " << c.id;
}

// ---- loot tables

TEST_F(TreasureTest, LootRowsEndAtMinusOneOrTextAndLeaveOutBadEntries) {
  struct Case {
    int table;
    std::vector<std::vector<int>> entries;  // kind, id, weight
  } cases[] = {
      {5, {{0, 0, 5}, {0, 8, 5}}},
      {9, {{0, 1, 2}}},  // -1 ends the row
      // weight 0, weight -4 and medicine 99 left out; the text cell ends the row
      {10, {{0, 3, 4}}},
      {2001, {{2, 1, 5}}},
      {3000, {{3, 4, 7}}},  // book 5 does not exist
      {11, {}},             // no such row
      {2005, {}},
      {5005, {}},  // kind 5 has no loot file
      {-5, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<int>> got;
    for (const LootEntry& e : FindLootTable(lootTables, c.table))
      got.push_back({e.kind, e.id, e.weight});
    EXPECT_EQ(got, c.entries) << c.table;
  }
}

TEST_F(TreasureTest, AMissingLootFileGivesNoRows) {
  ASSERT_EQ(unlink((dir_ / "plusdata/box_2.txt").c_str()), 0);
  LoadLootTables();
  EXPECT_TRUE(lootTables.files[2].empty());
  EXPECT_TRUE(FindLootTable(lootTables, 2001).empty());
  EXPECT_FALSE(FindLootTable(lootTables, 5).empty());
}

// ---- random loot

TEST_F(TreasureTest, ABoxDrawsFromItsFirstEntryWhileThePoolIsEmpty) {
  // The pool starts empty, so every draw picks the first entry without using the generator,
  // and the pool only grows after ten failures per entry.
  CTools fresh;
  fresh.SeedRand(7);
  EXPECT_TRUE(RandomLootFromBox(gained_, 45, 9));  // one entry: medicine 1 at 20
  EXPECT_EQ(GainedList(gained_), (Rewards{{0, 1, 2}}));
  EXPECT_EQ(tools.Rand(1000), fresh.Rand(1000));
}

TEST_F(TreasureTest, ABoxWhoseItemsCostMoreThanItsBudgetGivesNothing) {
  struct Case {
    int budget, table;
  } cases[] = {
      {9, 5},     // medicine 0 costs 10
      {80, 6},    // the first entry (90) never fits; the pool ends before the second is drawn
      {0, 5},     // budget 0
      {500, 7},   // a worthless item ends the draws
      {500, 11},  // no such table
  };
  for (const Case& c : cases) {
    ClearGained(gained_);
    EXPECT_FALSE(RandomLootFromBox(gained_, c.budget, c.table)) << c.budget << " " << c.table;
    EXPECT_TRUE(GainedList(gained_).empty());
  }
}

TEST_F(TreasureTest, ARewardDrawsOverAllListedTables) {
  // Medicine 1 (20) of table 9 and material 1 (1000) of table 2001: 30 buys one medicine.
  const int one[] = {9, 2001};
  RandomLootReward(gained_, 30, one, 2);
  EXPECT_EQ(GainedList(gained_), (Rewards{{0, 1, 1}}));
  // Medicines 0 (10) and 8 (90) of table 5 beside the material: worth at most the budget, and
  // never the material.
  ClearGained(gained_);
  const int tables[] = {5, 2001};
  RandomLootReward(gained_, 100, tables, 2);
  int value = 0;
  for (const ItemReward& e : GainedList(gained_)) {
    EXPECT_EQ(e.kind, kItemMedicine);
    value += ItemValue(e.kind, e.id) * e.count;
  }
  EXPECT_GT(value, 0);
  EXPECT_LE(value, 100);
}

TEST_F(TreasureTest, ARewardWithBudgetZeroOrNoEntriesGainsNothing) {
  const int tables[] = {5, 2001};
  RandomLootReward(gained_, 0, tables, 2);
  EXPECT_TRUE(GainedList(gained_).empty());
  const int none[] = {11, 5005};
  RandomLootReward(gained_, 1000, none, 2);
  EXPECT_TRUE(GainedList(gained_).empty());
  RandomLootReward(gained_, 1000, nullptr, 0);
  EXPECT_TRUE(GainedList(gained_).empty());
  const int worthless[] = {7};
  RandomLootReward(gained_, 1000, worthless, 1);
  EXPECT_TRUE(GainedList(gained_).empty());
}

// ---- taking rewards

TEST_F(TreasureTest, MoneyGoesToThePartyAndItemsIntoTheRewardList) {
  BattleRewards rewards;
  state_.money = CTools::Mask(kMoneyMax - 100);
  EXPECT_TRUE(RecordReward(rewards, {kItemMoney, 250, 250}, state_));
  EXPECT_EQ(CTools::Mask(state_.money), kMoneyMax);
  EXPECT_TRUE(RecordReward(rewards, {kItemMedicine, 3, 12}, state_));
  EXPECT_TRUE(RecordReward(rewards, {kItemEquipment, 2, 1}, state_));
  EXPECT_EQ(RewardList(rewards), (Rewards{{0, 3, 12}, {1, 2, 1}}));
  EXPECT_FALSE(RecordReward(rewards, kNoReward, state_));
  ClearBattleRewards(rewards);
  EXPECT_TRUE(RewardList(rewards).empty());
}

TEST_F(TreasureTest, AFullRewardListSendsTheRewardToItsBag) {
  BattleRewards rewards;
  for (int i = 0; i < kBattleRewards; ++i) ASSERT_TRUE(RecordReward(rewards, {0, i, 1}, state_));
  EXPECT_TRUE(RecordReward(rewards, {kItemMedicine, 5, 12}, state_));
  EXPECT_EQ(BagCount(state_.items.medicine_bag[0]) + BagCount(state_.items.medicine_bag[1]), 12);
  EXPECT_TRUE(RecordReward(rewards, {kItemEquipment, 3, 1}, state_));
  const int instance = state_.items.equipment_bag[0];
  ASSERT_GE(instance, 0);
  EXPECT_EQ(state_.items.equipment_instances[instance].typeNumber, 3);
  // No room in the bag either: lost.
  for (int32_t& e : state_.items.equipment_bag) e = 0;
  EXPECT_FALSE(RecordReward(rewards, {kItemEquipment, 3, 1}, state_));
  for (BagEntry& e : state_.items.material_bag) e = {1, CTools::Mask(9), kItemMaterial};
  EXPECT_FALSE(RecordReward(rewards, {kItemMaterial, 2, 1}, state_));
}

// ---- boxes

TEST_F(TreasureTest, PlacingBoxesSkipsOpenedAndBadRows) {
  StageHeader header;
  header.fixedBoxes = {
      Numbers({3, kBudgetBox, kItemMedicine, 2, 4}),
      Numbers({4, kBudgetBox, kItemMedicine, 2, 4}),  // opened
      Numbers({4096, kBudgetBox, 0, 2, 4}),           // id outside the flags
      Numbers({5, -1, 0, 2, 4}),
      Numbers({6, 32, 0, 2, 4}),
      Numbers({7, kFarBox, 0, 2, 4}),  // no cell
      Numbers({8, kBudgetBox, 0, 2}),  // too short
  };
  header.randomBoxes = {Numbers({9, kBudgetBox, 500, 5})};
  state_.box_opened[4] = 1;
  ASSERT_EQ(PlaceBoxes(boxes_, header, stagePositions, battleMap, state_), 2);
  const TreasureBox& fixed = boxes_.slots[0];
  EXPECT_EQ(fixed.boxId, 3);
  EXPECT_EQ(fixed.cell, Cell(kBoxCellX, kBoxCellY));
  EXPECT_EQ(fixed.x, kBoxCellX);
  EXPECT_EQ(fixed.y, kBoxCellY);
  EXPECT_EQ(fixed.random, 0);
  EXPECT_EQ(std::vector<int>({fixed.a, fixed.b, fixed.c}), std::vector<int>({0, 2, 4}));
  const TreasureBox& random = boxes_.slots[1];
  EXPECT_EQ(random.boxId, 9);
  EXPECT_EQ(random.random, 1);
  EXPECT_EQ(std::vector<int>({random.a, random.b}), std::vector<int>({500, 5}));
  EXPECT_EQ(boxes_.slots[2].boxId, -1);
  EXPECT_EQ(BoxAt(boxes_, Cell(kBoxCellX, kBoxCellY)), 0);
  EXPECT_EQ(BoxAt(boxes_, Cell(0, 0)), -1);
  DrawItem items[kTreasureBoxes];
  ASSERT_EQ(BoxDrawItems(boxes_, items), 2);
  EXPECT_EQ(items[1].kind, kDrawBox);
  EXPECT_EQ(items[1].index, 1);
  EXPECT_EQ(items[1].cell, Cell(kBoxCellX, kBoxCellY));
}

TEST_F(TreasureTest, AStageHoldsSixteenBoxes) {
  StageHeader header;
  for (int id = 0; id < 20; ++id) header.fixedBoxes.push_back(Numbers({id, kBudgetBox, 0, 1, 1}));
  EXPECT_EQ(PlaceBoxes(boxes_, header, stagePositions, battleMap, state_), kTreasureBoxes);
  EXPECT_EQ(boxes_.slots[kTreasureBoxes - 1].boxId, kTreasureBoxes - 1);
  // Placing again starts from empty slots.
  header.fixedBoxes.resize(1);
  EXPECT_EQ(PlaceBoxes(boxes_, header, stagePositions, battleMap, state_), 1);
  EXPECT_EQ(boxes_.slots[1].boxId, -1);
}

TEST_F(TreasureTest, OurUnitOpensAFixedBoxOnItsCell) {
  StageHeader header;
  header.fixedBoxes = {Numbers({3, kBudgetBox, kItemMedicine, 2, 4})};
  PlaceBoxes(boxes_, header, stagePositions, battleMap, state_);
  const int enemy = Put(201, kBoxCellX, kBoxCellY, kSideEnemy);
  GainItem(gained_, kItemMaterial, 1, 1);
  EXPECT_FALSE(OpenBox(boxes_, enemy, state_, gained_));
  EXPECT_FALSE(OpenBox(boxes_, -1, state_, gained_));
  RemoveUnit(enemy);
  const int away = Put(1, 0, 0);
  EXPECT_FALSE(OpenBox(boxes_, away, state_, gained_));
  MoveUnitTo(away, Cell(kBoxCellX, kBoxCellY));
  ASSERT_TRUE(OpenBox(boxes_, away, state_, gained_));
  EXPECT_EQ(GainedList(gained_), (Rewards{{0, 2, 4}}));  // emptied first
  EXPECT_EQ(state_.box_opened[3], 1);
  EXPECT_EQ(BoxAt(boxes_, Cell(kBoxCellX, kBoxCellY)), -1);
  EXPECT_FALSE(OpenBox(boxes_, away, state_, gained_));
  // Opened: the next placement leaves it out.
  EXPECT_EQ(PlaceBoxes(boxes_, header, stagePositions, battleMap, state_), 0);
}

TEST_F(TreasureTest, ARandomBoxThatGivesNothingStaysClosed) {
  StageHeader header;
  header.randomBoxes = {Numbers({3, kBudgetBox, 9, 5}), Numbers({4, kBudgetBox, 25, 5})};
  PlaceBoxes(boxes_, header, stagePositions, battleMap, state_);
  const int u = Put(1, kBoxCellX, kBoxCellY);
  EXPECT_FALSE(OpenBox(boxes_, u, state_, gained_));  // the cheapest item costs 10
  EXPECT_EQ(state_.box_opened[3], 0);
  EXPECT_EQ(BoxAt(boxes_, Cell(kBoxCellX, kBoxCellY)), 0);
  // The first box standing on the cell stays the one opened; raising its budget opens it.
  boxes_.slots[0].a = 25;
  ASSERT_TRUE(OpenBox(boxes_, u, state_, gained_));
  EXPECT_EQ(GainedList(gained_), (Rewards{{0, 0, 2}}));
  EXPECT_EQ(state_.box_opened[3], 1);
  EXPECT_EQ(BoxAt(boxes_, Cell(kBoxCellX, kBoxCellY)), 1);
}

}  // namespace
