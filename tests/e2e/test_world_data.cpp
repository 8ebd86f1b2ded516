// Our data set's world and stores: the map loads whole, every node is reached from the
// protagonist's city, and a new game's three stocks are full.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "campaign/gamestate.h"
#include "campaign/stores.h"
#include "campaign/world.h"
#include "newlib/edition.h"
#include "newlib/tools.h"
#include "rules/skills.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Loads the built data set with the game's own loaders and checks the map and the stocks that come
// out. The fixture enters the data folder before loading and goes back afterwards, because the
// working directory belongs to the whole process. The tables are allocated before the load and
// freed after each test.
class WorldData : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(getcwd(here_, sizeof here_));
    ASSERT_EQ(chdir((fs::path(JW_BINARY_DIR) / "gamedata").c_str()), 0);
    SetEdition(false, true);
    allocate_tables();
    load_game_data();
  }
  void TearDown() override {
    free_tables();
    ASSERT_EQ(chdir(here_), 0);
  }
  char here_[4096];
};

TEST_F(WorldData, TheMapLoadsWhole) {
  EXPECT_EQ(load_map_nodes(), 1);
  int cities = 0;
  for (int n = 0; n < kMapNodes; ++n) {
    cities += IsCity(n);
    EXPECT_LT(road_distance(kStartCity, n), kNoRoute) << n;
  }
  EXPECT_EQ(cities, kCities);
}

TEST_F(WorldData, ANewGameFillsTheThreeStocks) {
  for (uint32_t seed : {1u, 77u, 4096u}) {
    tools.SeedRand(seed);
    new_game();
    for (int id : gameState.store_equipment) {
      // An assertion that stops the test, because a negative id would index before the start of
      // equipTypes below.
      ASSERT_GE(id, 0) << seed;
      EXPECT_LT(id, kStockEquipmentTypes);
      EXPECT_EQ(equipTypes[id].needLevel, 1);
      EXPECT_NE(equipTypes[id].type, 3);
    }
    for (int id : gameState.store_medicine) {
      ASSERT_GE(id, 0) << seed;
      EXPECT_LT(medicines[id].category, 4);
    }
    // The set drops repeats, so its size equals kStoreBooks only when no book is stocked twice. A
    // single empty slot of -1 would still pass that count, which is why each id is checked as
    // well.
    const std::set<int> books(gameState.store_books, gameState.store_books + kStoreBooks);
    EXPECT_EQ(books.size(), static_cast<size_t>(kStoreBooks)) << seed;
    for (int id : books) {
      ASSERT_GE(id, 0) << seed;
      EXPECT_TRUE(skillTable[id].tier == 1 || skillTable[id].tier == 2) << id;
    }
  }
}

}  // namespace
