// The stores: the three stock rolls with a fixed seed, buying and its refund, selling the held
// item and whole bag entries.
#include "campaign/stores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "campaign/world.h"
#include "newlib/tools.h"
#include "rules/character.h"
#include "rules/skills.h"
#include "support/game_folder_test.h"

namespace {

// The generator's own formula, stepped beside it to tell which draws a roll made.
struct RandOracle {
  uint32_t state;
  int Next(int n) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF) % n;
  }
};

// 400 equipment types, all of type 2, needLevel 1 and weight 0 until a test gives them values.
std::string EquipTable() {
  std::string text = "title\r\ntitle\r\n";
  for (int t = 0; t < 400; ++t) {
    for (int c = 0; c < 68; ++c) {
      std::string cell = "0";
      if (c == 0) cell = std::to_string(t);
      if (c == 1) cell = std::to_string(t + 1);
      if (c == 3) cell = "2";
      if (c == 4) cell = "1";
      if (c == 55 || c == 61 || c == 67) cell = "-1";
      text += (c ? "\t" : "") + cell;
    }
    text += "\r\n";
  }
  return text;
}

class StoresTest : public jwtest::InGameFolder {
 protected:
  void SetUp() override {
    InGameFolder::SetUp();
    std::filesystem::create_directories(dir_ / "plusdata");
    Write("plusdata/equipdata.txt", EquipTable());
    LoadEquipment();
    ASSERT_EQ(EquipmentTypeCount(), 400);
    for (int t = 0; t < 400; ++t) equipTypes[t].needLevel = 0;  // none takes part yet
    for (MedicRecord& m : medicines) m = MedicRecord{};
    for (int i = 0; i < kMedicines; ++i) medicines[i].category = 5;  // never drawn
    for (KfBookRecord& b : skillBooks) b = KfBookRecord{-1, 0, 0, 0, 1, 0, -1, -1};
    for (auto& city : gameState.city_members)
      for (int32_t& member : city) member = -1;
    std::fill(std::begin(gameState.city_open), std::end(gameState.city_open), 0);
    ClearInstances(gameState.items);
    ClearEquipBag(gameState.items);
    ClearBags(gameState.items);
    SetMoney(1000);
    SetStoreAchievementCheck(Count);
    triggers.clear();
  }
  void TearDown() override {
    SetStoreAchievementCheck(nullptr);
    InGameFolder::TearDown();
  }

  static void Type(int t, int type, int weight, int needLevel = 1, int price = 100) {
    equipTypes[t].type = type;
    equipTypes[t].value14 = weight;
    equipTypes[t].needLevel = needLevel;
    equipTypes[t].price = price;
  }
  static void Book(int k, int tier, int weight, int price = 50) {
    skillBooks[k].picture = k;
    skillBooks[k].stockWeight = weight;
    skillBooks[k].price = price;
    skillTable[k].tier = tier;
  }

  static void Count(int trigger) { triggers.push_back(trigger); }
  static std::vector<int> triggers;
};

std::vector<int> StoresTest::triggers;

TEST_F(StoresTest, EquipmentStockDrawsCategoryThenEntry) {
  // One type in each list: 10 (list 0), 20 (1), 30 (2), 40 (3, never drawn), 50, 60, 70.
  for (int c = 0; c < kEquipTypeKinds; ++c) Type(10 * (c + 1), c, 5);
  Type(11, 0, 9, 2);  // needLevel 2: never offered
  Type(350, 1, 9);    // beyond the first 345 types
  tools.SeedRand(4711);
  roll_equipment_stock();
  // Each row: r = Rand(110) picks the list by its bound, then x = Rand(5) picks its one entry.
  RandOracle oracle{4711};
  const int bounds[] = {20, 39, 59, 59, 76, 93, 110};
  std::vector<int> expected;
  while (expected.size() < 24) {
    const int r = oracle.Next(110);
    int c = 0;
    while (bounds[c] <= r) ++c;
    oracle.Next(5);
    expected.push_back(10 * (c + 1));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(std::vector<int>(gameState.store_equipment, gameState.store_equipment + 24), expected);
  EXPECT_EQ(tools.Rand(30000), oracle.Next(30000));  // no draw more, none less
  for (int id : gameState.store_equipment) EXPECT_NE(id, 40);
}

TEST_F(StoresTest, EquipmentEntriesByTheirRunningWeights) {
  // List 2 alone: weights 1 and 3 (types 5 and 6). Draws of other lists place nothing.
  Type(5, 2, 1);
  Type(6, 2, 3);
  tools.SeedRand(99);
  roll_equipment_stock();
  RandOracle oracle{99};
  std::map<int, int> counts, expected;
  for (int id : gameState.store_equipment) ++counts[id];
  for (int placed = 0; placed < 24;) {
    const int r = oracle.Next(110);
    if (r < 39 || r >= 59) continue;  // an empty list: no entry draw
    expected[oracle.Next(4) < 1 ? 5 : 6]++;
    ++placed;
  }
  EXPECT_EQ(counts, expected);
  EXPECT_TRUE(std::is_sorted(gameState.store_equipment, gameState.store_equipment + 24));
}

TEST_F(StoresTest, AStockThatCannotFillStops) {
  // Only list 3, which is never drawn, has weight: nothing can be placed.
  Type(7, 3, 10);
  roll_equipment_stock();
  for (int id : gameState.store_equipment) EXPECT_EQ(id, -1);
  // No medicine of a drawn category, no eligible book.
  roll_medicine_stock();
  for (int id : gameState.store_medicine) EXPECT_EQ(id, -1);
  Book(3, 3, 100);  // tier 3 is not sold
  Book(4, 2, 1);    // weight 1 / 2 = 0
  roll_book_stock();
  for (int id : gameState.store_books) EXPECT_EQ(id, -1);
  // Three books that can be drawn: they are placed once each and the rest stays empty.
  Book(8, 1, 10);
  Book(9, 2, 30);
  Book(12, 1, 1);
  roll_book_stock();
  const int32_t expected[kStoreBooks] = {8, 9, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  for (int i = 0; i < kStoreBooks; ++i) EXPECT_EQ(gameState.store_books[i], expected[i]) << i;
}

TEST_F(StoresTest, BooksAreNeverTwiceInTheStock) {
  for (int k = 0; k < 40; ++k) Book(k, 1 + k % 2, 10 + k);
  for (uint32_t seed : {1u, 2u, 3u}) {
    tools.SeedRand(seed);
    roll_book_stock();
    const std::set<int> ids(gameState.store_books, gameState.store_books + kStoreBooks);
    EXPECT_EQ(ids.size(), 12u) << seed;
    EXPECT_EQ(ids.count(-1), 0u) << seed;
    EXPECT_TRUE(std::is_sorted(gameState.store_books, gameState.store_books + kStoreBooks));
  }
}

TEST_F(StoresTest, BooksBeyondTheGeneratorsRangeAreNeverWaitedFor) {
  // The first book weighs 40000: Rand gives at most 32767, so the rest can never be drawn.
  Book(0, 1, 40000);
  for (int k = 1; k < 20; ++k) Book(k, 1, 10);
  roll_book_stock();
  EXPECT_EQ(gameState.store_books[0], 0);
  EXPECT_EQ(gameState.store_books[1], -1);
}

TEST_F(StoresTest, MedicineWeightsFollowThePartysLevel) {
  const struct {
    int stockA, stockB, a, draw, weight;
  } cases[] = {
      {50, 100, 100, 0, 90},  {50, 100, 100, 99, 90},  // d = 0: always +40
      {50, 0, 100, 0, 50},    {50, 0, 100, 99, 50},    // d = 100: never changed
      {50, 220, 100, 0, 0},   {90, 220, 100, 99, 5},   // d = 120: always -85, at least 0
      {50, 150, 100, 49, 40}, {50, 150, 100, 50, 50},  // d = 50: below 50 the -10 applies
      {50, 73, 100, 60, 70},                           // d = 27: +20 below 73
  };
  for (const auto& c : cases) {
    MedicRecord m{};
    m.stockA = c.stockA;
    m.stockB = c.stockB;
    EXPECT_EQ(MedicineStockWeight(m, c.a, c.draw), c.weight) << c.stockB << " " << c.draw;
  }
}

TEST_F(StoresTest, ThePartyLevelOfTheMedicineRoll) {
  EXPECT_EQ(StockPartyLevel(), 0);
  gameState.city_open[2] = 1;
  gameState.city_members[2][0] = 70;
  gameState.city_members[2][1] = 71;
  gameState.city_members[3][0] = 72;  // a closed city: not in the party
  ManRecord::Set(roster[70].level, 0);
  ManRecord::Set(roster[71].level, 1);
  ManRecord::Set(roster[72].level, 30);
  EXPECT_EQ(StockPartyLevel(), 15);  // 10 x (1 + 2) / 2
}

TEST_F(StoresTest, MedicineStockDrawsEveryWeightFirst) {
  // Categories 0..3 one medicine each (0, 1, 2, 3), the rest of category 5.
  for (int i = 0; i < 4; ++i) {
    medicines[i].category = i;
    medicines[i].stockA = 10;
    medicines[i].stockB = 1000;  // far from level 0: always -85, weight 0 ...
  }
  medicines[2].stockB = 0;  // ... except medicine 2: d = 0, weight 50
  tools.SeedRand(7);
  roll_medicine_stock();
  RandOracle oracle{7};
  // One weight draw per listed medicine: 0..3, then the first 24 of category 5 (4..27).
  for (int i = 0; i < 4 + 24; ++i) oracle.Next(100);
  for (int placed = 0; placed < 24;) {
    const int r = oracle.Next(100);
    if (r < 45 || r >= 60) continue;  // lists without weight take no entry draw
    oracle.Next(50);
    ++placed;
  }
  for (int id : gameState.store_medicine) EXPECT_EQ(id, 2);
  EXPECT_EQ(tools.Rand(30000), oracle.Next(30000));
}

TEST_F(StoresTest, RollsWithTheSameSeedAgree) {
  for (int t = 0; t < 345; ++t) Type(t, t % 7, 1 + t % 5);
  for (int i = 0; i < kMedicines; ++i) {
    medicines[i].category = i % 6;
    medicines[i].stockA = 20 + i;
    medicines[i].stockB = i * 5;
  }
  for (int k = 0; k < 60; ++k) Book(k, 1 + k % 3, 5 + k);
  auto stock = [] {
    std::vector<int> all(gameState.store_equipment, gameState.store_equipment + 24);
    all.insert(all.end(), gameState.store_medicine, gameState.store_medicine + 24);
    all.insert(all.end(), gameState.store_books, gameState.store_books + 12);
    return all;
  };
  tools.SeedRand(2024);
  RollStores();
  const std::vector<int> first = stock();
  EXPECT_EQ(std::count(first.begin(), first.end(), -1), 0);
  for (int id : gameState.store_equipment) EXPECT_NE(equipTypes[id].type, 3);
  for (int id : gameState.store_medicine) EXPECT_LT(medicines[id].category, 4);
  for (int id : gameState.store_books) EXPECT_NE(skillTable[id].tier, 3);
  tools.SeedRand(2024);
  RollStores();
  EXPECT_EQ(stock(), first);
  // The prologue's end restocks nothing; any other battle's does.
  std::fill(std::begin(gameState.store_books), std::end(gameState.store_books), 5);
  RollStoresAfterBattle(0);
  EXPECT_EQ(gameState.store_books[0], 5);
  RollStoresAfterBattle(1);
  EXPECT_NE(gameState.store_books[0], 5);
}

TEST_F(StoresTest, BuyingAndTheRefund) {
  Type(12, 4, 1, 1, 300);
  medicines[3].price = 40;
  Book(6, 1, 1, 700);
  gameState.store_equipment[2] = 12;
  gameState.store_medicine[0] = 3;
  gameState.store_books[11] = 6;
  gameState.store_books[10] = -1;
  HeldItem held;

  EXPECT_EQ(BuyFromStock(kEquipmentStore, 2, &held), 1);
  EXPECT_EQ(Money(), 700);
  EXPECT_EQ(gameState.store_equipment[2], -1);  // sold out until the next roll
  EXPECT_EQ(held.kind, kItemEquipment);
  EXPECT_EQ(held.id, 12);
  EXPECT_EQ(held.count, 1);
  EXPECT_EQ(held.origin, kHeldNew);
  EXPECT_EQ(held.originPosition, 2);
  EXPECT_EQ(held.equipment.typeNumber, 12);
  EXPECT_EQ(BuyFromStock(kMedicineStore, 0, &held), 0);  // something is held already
  EXPECT_EQ(CancelPurchase(kMedicineStore, &held), 0);   // not this store's purchase
  EXPECT_EQ(CancelPurchase(kEquipmentStore, &held), 1);
  EXPECT_EQ(Money(), 1000);
  EXPECT_EQ(gameState.store_equipment[2], 12);
  EXPECT_TRUE(held.empty());

  EXPECT_EQ(BuyFromStock(kBookStore, 11, &held), 1);
  EXPECT_EQ(held.kind, kItemSkillBook);
  EXPECT_EQ(Money(), 300);
  EXPECT_EQ(CancelPurchase(kBookStore, &held), 1);
  SetMoney(699);
  EXPECT_EQ(BuyFromStock(kBookStore, 11, &held), 0);  // too little money
  EXPECT_EQ(BuyFromStock(kBookStore, 10, &held), 0);  // a sold-out row
  EXPECT_EQ(BuyFromStock(kBookStore, 12, &held), 0);  // past the rows
  EXPECT_EQ(BuyFromStock(kCraftShop, 0, &held), 0);
  EXPECT_EQ(Money(), 699);
  EXPECT_TRUE(held.empty());

  EXPECT_EQ(BuyFromStock(kMedicineStore, 0, &held), 1);
  EXPECT_EQ(held.kind, kItemMedicine);
  EXPECT_EQ(Money(), 659);
  // Once stored in a bag the purchase is final.
  held.origin = kHeldFromBag;
  EXPECT_EQ(CancelPurchase(kMedicineStore, &held), 0);
}

TEST_F(StoresTest, SellingTheHeldItem) {
  medicines[4].price = 31;
  HeldItem held;
  held.kind = kItemMedicine;
  held.id = 4;
  held.count = 3;
  held.origin = kHeldFromBag;
  EXPECT_EQ(HeldSalePrice(held), 46);  // 31 x 3 / 2
  EXPECT_EQ(SellHeld(&held), 1);
  EXPECT_EQ(Money(), 1046);
  EXPECT_TRUE(held.empty());
  EXPECT_EQ(triggers, std::vector<int>{5});

  // Equipment sells for half the piece's price and its instance is freed.
  const int piece = NewInstance(gameState.items, 20);
  ASSERT_GE(piece, 0);
  gameState.items.equipment_instances[piece].price = 901;
  held.kind = kItemEquipment;
  held.id = piece;
  held.count = 1;
  held.origin = kHeldFromBag;
  SetMoney(9999900);
  EXPECT_EQ(SellHeld(&held), 1);
  EXPECT_EQ(Money(), 9999999);  // kept within its range
  EXPECT_EQ(UsedInstance(gameState.items, piece), nullptr);

  // Only what came from a bag is sold.
  held.kind = kItemMedicine;
  held.id = 4;
  held.count = 1;
  held.origin = kHeldFromSlot;
  EXPECT_EQ(SellHeld(&held), 0);
  EXPECT_FALSE(held.empty());
  held.Clear();
  EXPECT_EQ(SellHeld(&held), 0);
  EXPECT_EQ(triggers, (std::vector<int>{5, 5}));
}

TEST_F(StoresTest, SellingAWholeBagEntry) {
  medicines[1].price = 10;
  materials[2].price = 7;
  recipes[9].price = 41;
  skillBooks[33].price = 100;
  ItemHoldings& items = gameState.items;
  ASSERT_EQ(BagAddItems(items, kItemMedicine, 1, 5), 0);
  ASSERT_EQ(BagAddItems(items, kItemMaterial, 2, 9), 0);
  ASSERT_EQ(BagAddItems(items, kItemRecipe, 9, 1), 0);
  ASSERT_EQ(BagAddItems(items, kItemSkillBook, 33, 2), 0);
  const int piece = NewInstance(items, 21);
  items.equipment_instances[piece].price = 80;
  items.equipment_bag[3] = piece;
  const struct {
    int kind, position, sold, price;
  } cases[] = {
      {kItemMedicine, 0, 1, 25},    // the whole stack of 5
      {kItemMedicine, 0, 0, 0},     // now empty
      {kItemMaterial, 0, 1, 31},    // 7 x 9 / 2
      {kItemRecipe, 0, 1, 20},      // the book bag: the recipe first
      {kItemSkillBook, 1, 1, 100},  // then the two skill books
      {kItemEquipment, 3, 1, 40},
      {kItemEquipment, 3, 0, 0},
      {kItemMedicine, kBagEntries, 0, 0},
      {7, 0, 0, 0},
  };
  int money = Money(), sales = 0;
  for (const auto& c : cases) {
    int price = -1;
    EXPECT_EQ(SellBagEntry(c.kind, c.position, &price), c.sold) << c.kind << " " << c.position;
    EXPECT_EQ(price, c.price) << c.kind << " " << c.position;
    money += price;
    sales += c.sold;
  }
  EXPECT_EQ(Money(), money);
  EXPECT_EQ(UsedInstance(items, piece), nullptr);
  EXPECT_EQ(items.equipment_bag[3], -1);
  EXPECT_EQ(items.book_bag[1].number, -1);
  EXPECT_EQ(static_cast<int>(triggers.size()), sales);
}

TEST_F(StoresTest, TheStoreOpensOnTheFirstOpenCityWithACharacter) {
  EXPECT_EQ(StoreOpeningCity(), -1);
  gameState.city_open[3] = 1;
  gameState.city_members[1][0] = 5;  // closed
  EXPECT_EQ(StoreOpeningCity(), -1);
  gameState.city_members[6][0] = 8;
  gameState.city_open[6] = 1;
  EXPECT_EQ(StoreOpeningCity(), 6);
}

}  // namespace
