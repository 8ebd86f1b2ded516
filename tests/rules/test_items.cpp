// Items: the table loaders, instances, wearing, worn sums, bags, prices and medicine tests.
#include "rules/items.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules/character.h"
#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace {

// One table row of `width` cells, "0" unless given.
using jwtest::Row;

// Runs a test inside a fresh game folder.
class ItemsTest : public jwtest::InGameFolder {
 protected:
  // Detaches the collection array and callback that a test may have installed with SetCollection.
  // Without this, pieces made by later tests would go on adding to them.
  void TearDown() override {
    SetCollection(nullptr, nullptr);
    InGameFolder::TearDown();
  }
};

// Columns run from 0 to 67. The last one, 67, is the owner.
constexpr int kEquipColumns = 68;

// An equipment row of type `type` with its needs; the buffer codes -1.
std::string EquipRow(int number, int type, std::map<int, std::string> cells = {}) {
  // emplace leaves a cell alone when the caller has already given it, so entries in `cells` win
  // over these defaults, and a cell 3 in the map wins over `type`. Because `cells` is a copy, the
  // caller's map does not change.
  cells.emplace(0, std::to_string(number));
  cells.emplace(1, std::to_string(number + 10));
  cells.emplace(2, "piece" + std::to_string(number));
  cells.emplace(3, std::to_string(type));
  cells.emplace(4, "1");
  // Columns 55 and 61 are the codes of the two buffer groups and 67 is the owner. All three need
  // -1 for "none", since the "0" that Row puts in an unset cell would be read as a real code or
  // character.
  cells.emplace(55, "-1");
  cells.emplace(61, "-1");
  cells.emplace(67, "-1");
  return Row(kEquipColumns, cells);
}

// Row i gets picture i + 10 and type i % 7, so each loaded row can be told by its picture and
// every type from 0 to 6 occurs once there are seven rows.
std::string EquipTable(int rows) {
  std::string text = "title\r\ntitle\r\n";
  for (int i = 0; i < rows; ++i) text += EquipRow(i, i % 7);
  return text;
}

// Each cell holds 100 plus its column number, so an expected value names its source column: 105 is
// column 5. Two columns that were swapped in the loader would fail here by name. Picture and
// needLevel come from the defaults of EquipRow instead.
TEST_F(ItemsTest, EquipmentColumnsGoToTheirFields) {
  std::map<int, std::string> cells;
  // The range includes columns 55 and 61, so both buffer codes get numbers here in place of the -1
  // that EquipRow would give.
  for (int c = 5; c <= 66; ++c) cells[c] = std::to_string(100 + c);
  cells[2] = std::string(40, 'n');  // longer than the field
  cells[3] = "5";
  cells[67] = "7";
  Write("plusdata/equipdata.txt", "t\r\nt\r\n" + EquipRow(0, 5, cells) + EquipRow(1, 9));
  LoadEquipment();
  ASSERT_EQ(EquipmentTypeCount(), 2);
  const EquipRecord& t = equipTypes[0];
  EXPECT_EQ(t.picture, 10);
  // The 40 letters are cut to 31.
  EXPECT_EQ(std::string(t.name), std::string(31, 'n'));
  EXPECT_EQ(t.type, 5);
  EXPECT_EQ(t.needLevel, 1);
  EXPECT_EQ(t.layers, 105);
  EXPECT_EQ(t.value14, 106);
  EXPECT_EQ(t.value13, 108);
  EXPECT_EQ(t.price, 109);
  EXPECT_EQ(t.needStr, 110);
  EXPECT_EQ(t.needWis, 113);
  EXPECT_EQ(t.reachBonus, 114);
  EXPECT_EQ(t.hpMaxPlus, 115);
  EXPECT_EQ(t.mpRegenPct, 126);
  EXPECT_EQ(t.physAtkPlus, 127);
  // The order of ice and fire is not the same throughout: the flat attack columns have ice first
  // (28, 29), the percent columns fire first (31, 32), and the flat defence columns ice first
  // again (36, 37).
  EXPECT_EQ(t.iceAtkPlus, 128);
  EXPECT_EQ(t.fireAtkPlus, 129);
  EXPECT_EQ(t.fireAtkPct, 131);
  EXPECT_EQ(t.iceAtkPct, 132);
  EXPECT_EQ(t.iceDefPlus, 136);
  EXPECT_EQ(t.fireDefPlus, 137);
  // The bonuses read here span columns 38 to 53, and the first buffer group follows directly at
  // 54.
  EXPECT_EQ(t.bonus[kBonusExp], 138);
  EXPECT_EQ(t.bonus[kBonusMpDrain], 153);
  // Groups: target bits, code, chance, duration, percent flag, amount.
  EXPECT_EQ(t.buffers[0].targets, 154);
  EXPECT_EQ(t.buffers[0].code, 155);
  EXPECT_EQ(t.buffers[0].chance, 156);
  EXPECT_EQ(t.buffers[0].duration, 157);
  EXPECT_EQ(t.buffers[0].percent, 158);
  EXPECT_EQ(t.buffers[0].amount, 159);
  // A group has no cell for the source, so it is 0 after loading.
  EXPECT_EQ(t.buffers[0].source, 0);
  // The second group begins six columns after the first, at 60, which puts its amount in column
  // 65.
  EXPECT_EQ(t.buffers[1].amount, 165);
  EXPECT_EQ(t.exclusive, 166);
  EXPECT_EQ(t.owner, 7);
  // The craft fields have no columns in the table. A freshly loaded type has no crafts, zero craft
  // bonuses and craft buffers with code -1.
  EXPECT_EQ(t.crafts, 0);
  EXPECT_EQ(t.craft[kBonusExp], 0);
  EXPECT_EQ(t.craftBuffers[0].code, -1);
  EXPECT_EQ(t.craftBuffers[1].code, -1);
  EXPECT_EQ(t.typeNumber, 0);
  // Type 9 has no slot: the row is left empty and cannot be made.
  EXPECT_EQ(equipTypes[1].picture, -1);
  // The logged row number counts from 0 and includes the two title lines: EquipRow(0) is row 2 and
  // the refused EquipRow(1) is row 3. The refused row still counts as a type, hence the count of 2
  // above.
  EXPECT_NE(Log().find("row 3"), std::string::npos);
}

// The first load has more rows than types, so the last ten of 1390 are dropped. The second load
// reads the other edition's path, where the 20 rows run out first.
TEST_F(ItemsTest, EquipmentRowsStopAtTheTypeCountOrTheTableEnd) {
  Write("plusdata/equipdata.txt", EquipTable(1390));
  Write("data/equipdata.txt", EquipTable(20));
  LoadEquipment();
  EXPECT_EQ(EquipmentTypeCount(), 1380);
  EXPECT_EQ(equipTypes[1379].typeNumber, 1379);
  EXPECT_EQ(equipTypes[1379].picture, 1389);
  SetEdition(false, false);
  LoadEquipment();
  EXPECT_EQ(EquipmentTypeCount(), 20);
  // The first load had put picture 30 here. A shorter table must clear what an earlier load left
  // behind, or the old types would still look usable.
  EXPECT_EQ(equipTypes[20].picture, -1);
}

// Cells hold 200 plus their column number. A removal takes three columns (value, mask, strength),
// so the two start at 26 and 29, and the two buffer groups of six start at 32 and 38.
TEST_F(ItemsTest, MedicineColumnsGoToTheirFields) {
  std::map<int, std::string> cells;
  for (int c = 2; c <= 43; ++c) cells[c] = std::to_string(200 + c);
  cells[1] = "pill";
  // Column 0 stays "0" in both rows, yet "second" is expected in medicines[1]: the position of the
  // row chooses the record, not a number in the row.
  Write("plusdata/medicdata.txt", "t\r\nt\r\n" + Row(44, cells) + Row(44, {{1, "second"}}));
  LoadMedicines();
  const MedicRecord& m = medicines[0];
  EXPECT_STREQ(m.name, "pill");
  EXPECT_EQ(m.category, 202);
  EXPECT_EQ(m.stockA, 203);
  EXPECT_EQ(m.stockB, 204);
  EXPECT_EQ(m.battleOnly, 205);
  EXPECT_EQ(m.price, 206);
  EXPECT_EQ(m.cooldownGroup, 207);
  EXPECT_EQ(m.cooldown, 208);
  EXPECT_EQ(m.hpHeal, 209);
  EXPECT_EQ(m.mpHealPct, 214);
  EXPECT_EQ(m.hpMaxUp, 215);
  EXPECT_EQ(m.physAtkUp, 218);
  // Attack has fire before ice (19, 20), while defence has ice before fire (24, 25).
  EXPECT_EQ(m.fireAtkUp, 219);
  EXPECT_EQ(m.iceAtkUp, 220);
  EXPECT_EQ(m.iceDefUp, 224);
  EXPECT_EQ(m.fireDefUp, 225);
  EXPECT_EQ(m.removals[0].value, 226);
  EXPECT_EQ(m.removals[0].mask, 227);
  // No column supplies this value; 226, 227 and 228 come from neighbouring columns and `full` is
  // set to 100 by the loader.
  EXPECT_EQ(m.removals[0].full, 100);
  EXPECT_EQ(m.removals[0].strength, 228);
  EXPECT_EQ(m.removals[1].strength, 231);
  EXPECT_EQ(m.buffers[0].targets, 232);
  EXPECT_EQ(m.buffers[1].amount, 243);
  EXPECT_STREQ(medicines[1].name, "second");
  EXPECT_EQ(medicines[2].cooldownGroup, -1);  // not in the table
  EXPECT_EQ(medicines[2].buffers[0].code, -1);
}

// Unlike medicines, materials go to the slot their first cell names. Number 20 has no slot, so it
// is logged and skipped and the row after it is still read. Number 2 after 3 ends the table, which
// is why materials[2] keeps an empty name.
TEST_F(ItemsTest, MaterialsByNumberUntilASmallerNumber) {
  Write("plusdata/materialdata.txt",
        "t\r\nt\r\n"
        "1\tx\tiron\t4\t5\t30\ta hard metal\r\n"
        "20\tx\tbeyond\t0\t0\t1\tno slot\r\n"
        "3\tx\tjade\t6\t7\t90\tgreen stone\r\n"
        "2\tx\tafter\t0\t0\t1\tnot read\r\n");
  LoadMaterials();
  EXPECT_STREQ(materials[1].name, "iron");
  EXPECT_EQ(materials[1].value4, 4);
  EXPECT_EQ(materials[1].value5, 5);
  EXPECT_EQ(materials[1].price, 30);
  EXPECT_STREQ(materials[1].description, "a hard metal");
  EXPECT_STREQ(materials[3].name, "jade");
  EXPECT_STREQ(materials[2].name, "");
  EXPECT_NE(Log().find("material 20"), std::string::npos);
}

// The result is the highest recipe number plus one, not the number of rows: rows 0, 1 and 4 give
// 5, with the gaps and the refused recipe 1 included. This table has one title line where the
// others have two.
TEST_F(ItemsTest, RecipesCountToTheLastNumber) {
  std::map<int, std::string> cells;
  for (int c = 1; c <= 45; ++c) cells[c] = std::to_string(c);
  cells[2] = "blade art";
  // The five ingredient columns are 36, 38, 40, 42 and 44, each followed by its amount. They get 0
  // to 4 because an ingredient must be an existing material; the column number itself would make
  // the recipe invalid.
  for (int k = 0; k < 5; ++k) cells[36 + 2 * k] = std::to_string(k);
  std::string text = "title\r\n";
  cells[0] = "0";
  text += Row(46, cells);
  cells[0] = "1";
  // The same map builds all three rows, so this change stays until column 40 is set again. Here it
  // makes the third ingredient of recipe 1 invalid; -1 in recipe 4 is accepted as no ingredient.
  cells[40] = "15";  // no such material
  text += Row(46, cells);
  cells[0] = "4";
  cells[40] = "-1";
  text += Row(46, cells);
  text += "\r\n";
  Write("plusdata/makebookdata.txt", text);
  EXPECT_EQ(LoadRecipes(), 5);
  const MakeBookRecord& r = recipes[0];
  EXPECT_EQ(r.picture, 1);
  EXPECT_STREQ(r.name, "blade art");
  EXPECT_EQ(r.forType, 3);
  // The two names run against the column order: value6 is column 4 and value5 is column 5.
  EXPECT_EQ(r.value6, 4);
  EXPECT_EQ(r.value5, 5);
  EXPECT_EQ(r.price, 6);
  EXPECT_EQ(r.bonuses[0], 7);
  EXPECT_EQ(r.bonuses[15], 22);
  EXPECT_EQ(r.buffers[0].targets, 23);
  EXPECT_EQ(r.buffers[1].amount, 34);
  EXPECT_EQ(r.fee, 35);
  EXPECT_EQ(r.ingredient[0], 0);
  EXPECT_EQ(r.amount[0], 37);
  EXPECT_EQ(r.ingredient[4], 4);
  EXPECT_EQ(r.amount[4], 45);
  EXPECT_EQ(recipes[1].forType, -1);  // refused
  // One bad ingredient refuses the entire recipe. The first ingredient was valid by itself, but it
  // is not kept either.
  EXPECT_EQ(recipes[1].ingredient[0], -1);
  EXPECT_EQ(recipes[4].ingredient[2], -1);
  EXPECT_NE(Log().find("recipe 1"), std::string::npos);
}

// There is no title line, so the first line already holds message 0. Number 30 is logged and
// skipped. The second line numbered 1 ends the table, and message 1 therefore keeps "rage %s". A
// number without a text, or outside the range, gives an empty string.
TEST_F(ItemsTest, MedicineMessagesFromRowZero) {
  Write("plusmsg/eatmedic.msg", "0\tHP %s\r\n1\trage %s\r\n30\tno slot\r\n3\tmax\r\n1\tend\r\n");
  LoadMedicineMessages();
  EXPECT_STREQ(MedicineMessage(0), "HP %s");
  EXPECT_STREQ(MedicineMessage(1), "rage %s");
  EXPECT_STREQ(MedicineMessage(3), "max");
  EXPECT_STREQ(MedicineMessage(17), "");
  EXPECT_STREQ(MedicineMessage(-1), "");
  EXPECT_NE(Log().find("message 30"), std::string::npos);
}

// The holdings and a few types: type t has picture t + 10 and type t % 7.
class HoldingsTest : public ItemsTest {
 protected:
  // The holdings start out zeroed, and 0 is a valid instance and item number. The three clear
  // calls and the loop over equip put the empty markers in place, so each test starts with nothing
  // held or worn.
  void SetUp() override {
    ItemsTest::SetUp();
    Write("plusdata/equipdata.txt", EquipTable(1300));
    LoadEquipment();
    ClearInstances(*items_);
    ClearEquipBag(*items_);
    ClearBags(*items_);
    for (int& e : man_.equip) e = -1;
  }
  std::unique_ptr<ItemHoldings> items_ = std::make_unique<ItemHoldings>();
  ManRecord man_{};
};

// Namespace scope lets the callback below, a lambda without captures, change `checks`, and it
// keeps the array alive until TearDown detaches it.
int32_t collected[kBaseEquipment];
int checks = 0;

// Types 3 and 1034 are base types: each raises its own count and calls the callback once. Type
// 1200 gets an instance but lies past the base types, so neither happens.
TEST_F(HoldingsTest, NewInstanceTakesTheFirstFreeSlotAndCountsBaseTypes) {
  std::fill(std::begin(collected), std::end(collected), 0);
  checks = 0;
  SetCollection(collected, [](int trigger) { checks += trigger == 7; });
  EXPECT_EQ(NewInstance(*items_, 3), 0);
  EXPECT_EQ(NewInstance(*items_, 1034), 1);
  EXPECT_EQ(NewInstance(*items_, 1200), 2);
  EXPECT_EQ(collected[3], 1);
  EXPECT_EQ(collected[1034], 1);
  EXPECT_EQ(checks, 2);  // type 1200 touched nothing
  EXPECT_EQ(items_->equipment_instances[2].typeNumber, 1200);
  FreeInstance(*items_, 1);
  EXPECT_EQ(NewInstance(*items_, 5), 1);
  EXPECT_EQ(NewInstance(*items_, -1), -1);
  EXPECT_EQ(NewInstance(*items_, 1300), -1);  // not loaded
  // Slots 0, 1 and 2 are in use, so this loop fills the rest. The next request finds no slot, and
  // it must fail before the collection is touched.
  for (int i = 3; i < kInstances; ++i) ASSERT_GE(NewInstance(*items_, 0), 0);
  checks = 0;
  collected[7] = 0;
  EXPECT_EQ(NewInstance(*items_, 7), -1);
  EXPECT_EQ(collected[7], 0);  // a piece that found no slot is not counted
  EXPECT_EQ(checks, 0);
}

// Refreshing copies the type's row over the instance again, but leaves crafts, craft bonuses,
// craft buffers and owner alone. The price of 1 is a marker: it must return to the table's 0,
// which shows that the copy took place.
TEST_F(HoldingsTest, RefreshKeepsTheInstancesOwnValues) {
  const int i = NewInstance(*items_, 4);
  EquipRecord& piece = items_->equipment_instances[i];
  piece.crafts = 2;
  piece.craft[kBonusCritical] = 5;
  piece.craftBuffers[1].code = 12;
  piece.owner = 3;
  piece.price = 1;
  RefreshInstance(piece);
  EXPECT_EQ(piece.price, 0);
  EXPECT_EQ(piece.picture, 14);
  EXPECT_EQ(piece.crafts, 2);
  EXPECT_EQ(piece.craft[kBonusCritical], 5);
  EXPECT_EQ(piece.craftBuffers[1].code, 12);
  EXPECT_EQ(piece.owner, 3);
}

// Types 4, 5 and 6 share slot 0, and a type outside 0 to 6 has no slot. WeaponPose is checked
// inside that group, where types 4 and 6 give 0 and 2; type 3 is outside it and gives -1.
TEST(ItemSlots, TypesToSlotsAndPoses) {
  const int slots[] = {2, 1, 4, 3, 0, 0, 0};
  for (int t = 0; t < 7; ++t) EXPECT_EQ(SlotOfType(t), slots[t]) << t;
  EXPECT_EQ(SlotOfType(7), -1);
  EXPECT_EQ(SlotOfType(-1), -1);
  EXPECT_EQ(WeaponPose(4), 0);
  EXPECT_EQ(WeaponPose(6), 2);
  EXPECT_EQ(WeaponPose(3), -1);
}

// The piece needs level 5 and attributes 10, 11, 12 and 13. The first case meets each need
// exactly, and the next five each lower one value by 1, so every need is shown to refuse by
// itself.
TEST(ItemWear, Requirements) {
  EquipRecord piece{};
  piece.picture = 1;
  piece.type = 4;
  piece.needLevel = 5;
  piece.needStr = 10;
  piece.needCon = 11;
  piece.needDex = 12;
  piece.needWis = 13;
  piece.owner = -1;
  struct Case {
    WearerStats stats;
    int expected;
  } cases[] = {
      {{4, 10, 11, 12, 13}, 1},  // level field 4 is level 5
      {{3, 10, 11, 12, 13}, 0}, {{4, 9, 11, 12, 13}, 0},  {{4, 10, 10, 12, 13}, 0},
      {{4, 10, 11, 11, 13}, 0}, {{4, 10, 11, 12, 12}, 0}, {{9, 99, 99, 99, 99}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CanWear(0, c.stats, piece), c.expected) << c.stats.level;
  // High stats do not help a type without a slot, nor, further down, a piece whose picture of -1
  // marks it as empty.
  piece.type = 7;
  EXPECT_EQ(CanWear(0, {9, 99, 99, 99, 99}, piece), 0);
  piece.type = 4;
  piece.picture = -1;
  EXPECT_EQ(CanWear(0, {9, 99, 99, 99, 99}, piece), 0);
}

// Asking with CanWear binds nothing, so both characters may wear the piece at first. Wear writes
// the owner, and from then on only character 7 passes. An instance number past the end and a freed
// instance are both refused.
TEST_F(HoldingsTest, AnExclusivePieceBindsToItsFirstWearer) {
  const int i = NewInstance(*items_, 2);  // type 2: slot 4
  EquipRecord& piece = items_->equipment_instances[i];
  piece.exclusive = 1;
  const WearerStats any{0, 0, 0, 0, 0};
  EXPECT_EQ(CanWear(3, any, piece), 1);
  EXPECT_EQ(CanWear(7, any, piece), 1);
  EXPECT_EQ(Wear(man_, 7, *items_, i), 1);
  EXPECT_EQ(man_.equip[4], i);
  EXPECT_EQ(piece.owner, 7);
  EXPECT_EQ(CanWear(3, any, piece), 0);
  EXPECT_EQ(CanWear(7, any, piece), 1);
  EXPECT_EQ(TakeOff(man_, 4), i);
  EXPECT_EQ(man_.equip[4], -1);
  EXPECT_EQ(TakeOff(man_, 4), -1);
  EXPECT_EQ(Wear(man_, 7, *items_, kInstances), 0);
  FreeInstance(*items_, i);
  EXPECT_EQ(Wear(man_, 7, *items_, i), 0);
}

// The equip slots are written directly, without Wear, so that they can hold a freed instance and
// an impossible number. Both must add nothing to the sums.
TEST_F(HoldingsTest, WornSumsAddTypeValuesAndCraftBonuses) {
  const int sword = NewInstance(*items_, 5);
  const int coat = NewInstance(*items_, 0);
  const int lost = NewInstance(*items_, 1);
  EquipRecord* pieces = items_->equipment_instances;
  pieces[sword].hpMaxPlus = 30;
  pieces[coat].hpMaxPlus = 12;
  pieces[lost].hpMaxPlus = 1000;
  pieces[sword].bonus[kBonusCritical] = 4;
  pieces[sword].craft[kBonusCritical] = 3;
  pieces[coat].bonus[kBonusResist1] = 6;
  pieces[coat].craft[kBonusElement2] = 9;
  pieces[coat].reachBonus = 2;
  pieces[sword].reachBonus = 0;
  man_.equip[0] = sword;
  man_.equip[2] = coat;
  man_.equip[1] = lost;
  man_.equip[3] = 5000;  // out of range counts nothing
  FreeInstance(*items_, lost);
  // 30 from the sword plus 12 from the coat. The freed piece is still in slot 1, but its 1000 is
  // left out.
  EXPECT_EQ(WornSum(man_, *items_, &EquipRecord::hpMaxPlus), 42);
  // The type's own 4 plus the craft bonus of 3.
  EXPECT_EQ(WornBonus(man_, *items_, kBonusCritical), 7);
  EXPECT_EQ(WornResist(man_, *items_, 1), 6);
  EXPECT_EQ(WornResist(man_, *items_, 3), 0);
  EXPECT_EQ(WornElementBonus(man_, *items_, 2), 9);
  EXPECT_EQ(WornElementBonus(man_, *items_, -1), 0);
  // The sword adds no reach, so the coat's 2 is used. Once the sword has 3 the answer is 3 and not
  // 5: reaches of several pieces are not added up.
  EXPECT_EQ(WeaponReach(man_, *items_, 1), 2);
  EXPECT_EQ(WeaponReach(man_, *items_, 0), 0);
  pieces[sword].reachBonus = 3;
  EXPECT_EQ(WeaponReach(man_, *items_, 1), 3);
}

// BagAddItems returns how many items found no room, while BagAddItem returns 1 for success and 0
// for refusal. Twelve items split into stacks of 9 and 3.
TEST_F(HoldingsTest, StacksHoldNine) {
  EXPECT_EQ(BagAddItems(*items_, kItemMedicine, 3, 12), 0);
  BagEntry* bag = items_->medicine_bag;
  EXPECT_EQ(bag[0].number, 3);
  EXPECT_EQ(BagCount(bag[0]), 9);
  EXPECT_EQ(bag[1].number, 3);
  EXPECT_EQ(BagCount(bag[1]), 3);
  EXPECT_EQ(bag[1].count, CTools::Mask(3));  // stored masked
  // Taking 4 from a stack of 3 stops at 0, and a stack at 0 gives up its number, so the entry is
  // free again.
  BagAddCount(bag[1], -4);
  EXPECT_EQ(bag[1].number, -1);
  EXPECT_EQ(BagCount(bag[1]), 0);
  // Two refusals by range and kind: 46 is no medicine, and equipment does not go into the stacking
  // bags.
  EXPECT_EQ(BagAddItem(*items_, kItemMedicine, 46), 0);
  EXPECT_EQ(BagAddItem(*items_, kItemEquipment, 0), 0);
  EXPECT_EQ(BagAddItems(*items_, kItemMedicine, 3, 9 * 256), 9);  // one stack was there
}

// A stored count is brought into 0 to 9 before the addition, not only after it: -5 plus 1 gives 1,
// where adding first would give -4 and then 0. Reaching 0 also resets the number to -1.
TEST(ItemBags, CountsAreClamped) {
  struct Case {
    int stored, add, set, count_after_add, count_after_set;
  } cases[] = {
      {3, 2, 4, 5, 4},
      {12, 0, 20, 9, 9},
      {-5, 1, -1, 1, 0},
      {9, 5, 0, 9, 0},
  };
  for (const Case& c : cases) {
    BagEntry e{1, CTools::Mask(c.stored), 0};
    BagAddCount(e, c.add);
    EXPECT_EQ(BagCount(e), c.count_after_add) << c.stored;
    BagSetCount(e, c.set);
    EXPECT_EQ(BagCount(e), c.count_after_set) << c.stored;
    EXPECT_EQ(e.number, c.count_after_set ? 1 : -1);
  }
  BagEntry big{1, CTools::Mask(40), 0};
  EXPECT_EQ(BagCount(big), 9);
  EXPECT_EQ(big.count, CTools::Mask(9));  // stored back clamped
}

// Skill book 5 and recipe 5 share a bag and a number, so the kind must be part of the match.
// FindBagSlot returns the stack with room, or else the first empty entry, which is 2 for recipe 6.
TEST_F(HoldingsTest, TheBookBagTellsItsKindsApart) {
  EXPECT_EQ(BagAddItem(*items_, kItemSkillBook, 5), 1);
  EXPECT_EQ(BagAddItem(*items_, kItemRecipe, 5), 1);
  EXPECT_EQ(BagAddItem(*items_, kItemRecipe, 5), 1);
  EXPECT_EQ(items_->book_bag[0].kind, kItemSkillBook);
  EXPECT_EQ(BagCount(items_->book_bag[0]), 1);
  EXPECT_EQ(items_->book_bag[1].kind, kItemRecipe);
  EXPECT_EQ(BagCount(items_->book_bag[1]), 2);
  EXPECT_EQ(FindBagSlot(*items_, kItemRecipe, 5), 1);
  EXPECT_EQ(FindBagSlot(*items_, kItemRecipe, 6), 2);
  EXPECT_EQ(BagAddItem(*items_, kItemRecipe, 144), 0);
}

// BagFillEntry works on one given entry and returns what did not fit: 7 held plus 5 offered makes
// 9, with 3 returned. An entry with another item, or an index past the bag such as 256, returns
// the whole amount.
TEST_F(HoldingsTest, FillingAnEntry) {
  BagAddItems(*items_, kItemMaterial, 2, 7);
  EXPECT_EQ(BagFillEntry(*items_, kItemMaterial, 0, 2, 5), 3);
  EXPECT_EQ(BagCount(items_->material_bag[0]), 9);
  EXPECT_EQ(BagFillEntry(*items_, kItemMaterial, 0, 4, 2), 2);  // another item: nothing added
  const int slot = FindBagSlot(*items_, kItemMaterial, 4);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(BagFillEntry(*items_, kItemMaterial, slot, 4, 2), 0);
  EXPECT_EQ(items_->material_bag[1].number, 4);
  EXPECT_EQ(BagCount(items_->material_bag[1]), 2);
  EXPECT_EQ(BagFillEntry(*items_, kItemMaterial, 256, 4, 2), 2);
  BagAddItems(*items_, kItemMaterial, 4, 3);
  int totals[kMaterials];
  MaterialTotals(*items_, totals);
  EXPECT_EQ(totals[2], 9);
  EXPECT_EQ(totals[4], 5);
  EXPECT_EQ(totals[0], 0);
  RemoveMaterial(*items_, 4);
  MaterialTotals(*items_, totals);
  EXPECT_EQ(totals[4], 4);
  EXPECT_EQ(BagCount(items_->material_bag[1]), 4);  // the first stack of 4 lost one
}

// Every entry holds a full stack, so a medicine already in the bag cannot be added either, and
// FindBagSlot has nothing to return.
TEST_F(HoldingsTest, FullBags) {
  for (int k = 0; k < kBagEntries; ++k) {
    items_->medicine_bag[k] = BagEntry{k % kMedicines, CTools::Mask(9), 0};
    items_->equipment_bag[k] = k;
  }
  EXPECT_EQ(BagAddItem(*items_, kItemMedicine, 0), 0);
  EXPECT_EQ(BagAddItems(*items_, kItemMedicine, 0, 4), 4);
  EXPECT_EQ(FindBagSlot(*items_, kItemMedicine, 0), -1);
  EXPECT_EQ(FreeEquipSlot(*items_), -1);
  items_->equipment_bag[200] = -1;
  EXPECT_EQ(FreeEquipSlot(*items_), 200);
}

// The price is multiplied by the count first and halved afterwards, rounding down: 25 x 3 = 75
// gives 37, where halving first would give 36. Equipment ignores the count. An unknown medicine or
// an unused instance is worth 0.
TEST_F(HoldingsTest, SellPrices) {
  medicines[3].price = 25;
  materials[2].price = 11;
  recipes[7].price = 301;
  const int i = NewInstance(*items_, 6);
  items_->equipment_instances[i].price = 75;
  // Stands in for the lookup of skill book prices, which SellPrice receives from its caller.
  auto books = [](int k) { return k == 9 ? 40 : 0; };
  struct Case {
    int kind, number, count, money;
  } cases[] = {
      {kItemMedicine, 3, 3, 37},     {kItemEquipment, i, 5, 37}, {kItemMaterial, 2, 3, 16},
      {kItemSkillBook, 9, 1, 20},    {kItemRecipe, 7, 1, 150},   {kItemMedicine, 46, 1, 0},
      {kItemEquipment, i + 1, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SellPrice(*items_, c.kind, c.number, c.count, books), c.money) << c.kind;
}

// A null unit means use outside battle, where a battle-only medicine is refused. In battle the
// unit must exist, carry none of the blocking codes, not be in action state 1 or 3, and have no
// cooldown left.
TEST(ItemMedicine, WhenAMedicineMayBeUsed) {
  medicines[1].battleOnly = 0;
  medicines[2].battleOnly = 1;
  EXPECT_EQ(CanUseMedicine(1, nullptr), 1);
  EXPECT_EQ(CanUseMedicine(2, nullptr), 0);
  EXPECT_EQ(CanUseMedicine(46, nullptr), 0);
  int blocked = -1;
  // The callback captures `blocked` by reference, so each later assignment changes which buffer
  // the unit seems to carry without building it again.
  MedicineUnit unit{true, 0, [&](int code) { return code == blocked; }, 0};
  EXPECT_EQ(CanUseMedicine(2, &unit), 1);
  for (int code : {67, 68, 71, 89}) {
    blocked = code;
    EXPECT_EQ(CanUseMedicine(2, &unit), 0) << code;
  }
  blocked = 70;
  EXPECT_EQ(CanUseMedicine(2, &unit), 1);
  for (int state : {1, 3}) {
    unit.actionState = state;
    EXPECT_EQ(CanUseMedicine(2, &unit), 0) << state;
  }
  // The loop ended on state 3, which refuses by itself, so the state is moved off it before the
  // cooldown is tried.
  unit.actionState = 2;
  unit.cooldown = 1;
  EXPECT_EQ(CanUseMedicine(2, &unit), 0);
  unit.cooldown = 0;
  unit.hasUnit = false;
  EXPECT_EQ(CanUseMedicine(2, &unit), 0);
}

// In battle in the plus edition both modifiers come off 100 percent: 300 x (100 - 20 - 10) / 100 =
// 210. A total above 100 gives 0, and a negative one lengthens the cooldown to 450. Outside battle
// or in the base edition the 300 stays.
TEST(ItemMedicine, CooldownsWithTheFormation) {
  medicines[4].cooldown = 300;
  struct Case {
    bool plus, inBattle;
    int p, f, turns;
  } cases[] = {
      {true, true, 20, 10, 210},  {true, true, 80, 40, 0},   {true, false, 20, 10, 300},
      {false, true, 20, 10, 300}, {true, true, -50, 0, 450},
  };
  for (const Case& c : cases) {
    SetEdition(false, c.plus);
    EXPECT_EQ(MedicineCooldown(4, c.inBattle, c.p, c.f), c.turns) << c.p << " " << c.f;
  }
  // The edition is global and this test has no fixture, so the plus edition is set again for the
  // tests that follow.
  SetEdition(false, true);
}

}  // namespace
