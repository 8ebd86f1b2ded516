// The world map's rules on small maps made in memory: the road distance as the depth-first
// search gives it, reachable cities with a closed city in the way, stationing and sorting,
// travel, the view, the seasons and the party; and the loading of both node tables.
#include "campaign/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battle/figures.h"
#include "rules/character.h"
#include "support/game_folder_test.h"
#include "tools/world_tables.h"

namespace {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(mapNodes, 0, sizeof mapNodes);
    for (int city = 0; city < kCities; ++city) {
      gameState.city_open[city] = 0;
      for (int32_t& member : gameState.city_members[city]) member = -1;
    }
    SetDay(0);
  }

  static void Road(int a, int b, int length) {
    mapNodes[a].distance[b] = mapNodes[b].distance[a] = length;
  }
  static void City(int node, int places, bool open) {
    mapNodes[node].places = places;
    gameState.city_open[node] = open ? 1 : 0;
  }
};

TEST_F(WorldTest, RoadDistanceIsTheDepthFirstSearchAsWritten) {
  // From 40 one road leads to 41. From 41 the search takes 42 first (lower number) and goes
  // 42-43-44-45, marking 44 on the way, so the short way 41-44-45 is never tried.
  Road(40, 41, 1);
  Road(41, 42, 1);
  Road(42, 43, 1);
  Road(43, 44, 1);
  Road(41, 44, 1);
  Road(44, 45, 1);
  // Two first roads from 50: the best over both searches counts.
  Road(50, 51, 5);
  Road(51, 52, 5);
  Road(50, 53, 1);
  Road(53, 52, 1);
  // A direct road that is longer than a way round it.
  Road(60, 61, 9);
  Road(60, 62, 1);
  Road(62, 61, 1);
  const struct {
    int from, to, distance;
  } cases[] = {
      {40, 45, 5},  // the shortest is 3
      {45, 40, 3},  // backwards the search finds 44-41-40 first
      {40, 44, 2},  // the target itself is never marked: 41-44 is tried after 41-42-43-44
      {40, 41, 1},        {50, 52, 2},
      {60, 61, 2},  // the direct road counts only as long as it is shorter
      {40, 40, 0},        {40, 50, kNoRoute},  // no road between the two parts
      {-1, 40, kNoRoute}, {40, kMapNodes, kNoRoute},
  };
  for (const auto& c : cases)
    EXPECT_EQ(road_distance(c.from, c.to), c.distance) << c.from << " -> " << c.to;
}

TEST_F(WorldTest, RoadSumsSaturate) {
  Road(30, 31, 2000000000);
  Road(31, 32, 2000000000);
  // The best starts at "no way": a longer way reads as none, and the sum never wraps below it.
  EXPECT_EQ(road_distance(30, 32), kNoRoute);
  EXPECT_EQ(road_distance(30, 31), kNoRoute);
  Road(30, 31, 600000);
  Road(31, 32, 600000);
  EXPECT_EQ(road_distance(30, 31), 600000);
  EXPECT_EQ(road_distance(30, 32), kNoRoute);
}

TEST_F(WorldTest, AClosedCityOnTheOnlyRoadBlocksTheWay) {
  // City 1 - node 30 - city 2 - node 31 - city 3; node 31 also leads to node 32 and city 5.
  City(1, 3, true);
  City(2, 3, false);
  City(3, 3, true);
  City(5, 3, true);
  Road(1, 30, 2);
  Road(30, 2, 2);
  Road(2, 31, 2);
  Road(31, 3, 2);
  Road(31, 32, 2);
  Road(32, 5, 2);
  auto flags = [](void (*search)(int, bool*), int node) {
    bool reachable[kCities];
    search(node, reachable);
    std::string marked;
    for (int city = 0; city < kCities; ++city)
      if (reachable[city]) marked += std::to_string(city) + " ";
    return marked;
  };
  EXPECT_EQ(flags(reachable_cities, 1), "1 ");  // 2 is closed; 3 and 5 lie behind it
  EXPECT_EQ(flags(reachable_cities, 3), "3 5 ");
  EXPECT_EQ(flags(reachable_from_node, 31), "3 5 ");   // a battle node between cities
  EXPECT_EQ(flags(reachable_from_node, 3), "3 5 ");    // an open city as the battle node
  EXPECT_EQ(flags(reachable_from_node, 2), "1 3 5 ");  // a closed one does not count itself
  EXPECT_EQ(flags(reachable_from_node, -1), "");
  gameState.city_open[2] = 1;
  // Open, city 2 is reached, but the search still does not pass through it.
  EXPECT_EQ(flags(reachable_cities, 1), "1 2 ");
  // The world map marks its origin even when that city is closed.
  gameState.city_open[1] = 0;
  EXPECT_EQ(flags(reachable_cities, 1), "1 2 ");
  EXPECT_EQ(flags(reachable_from_node, 1), "2 ");
}

TEST_F(WorldTest, PlacingAndRemovingCharacters) {
  City(3, 3, true);
  City(6, 9, true);  // more than seven places read as seven
  City(8, 0, true);  // a node without places is no city
  EXPECT_EQ(place_character(3, 10), 0);
  EXPECT_EQ(place_character(3, 11), 1);
  EXPECT_EQ(place_character(3, 12), 2);
  EXPECT_EQ(place_character(3, 13), -1);  // a city of 3 places with 3 refuses a fourth
  EXPECT_EQ(CityOf(13), -1);
  EXPECT_EQ(place_character(3, 11), 1);  // already there: it keeps its place
  EXPECT_EQ(place_character(8, 13), -1);
  EXPECT_EQ(place_character(3, -1), -1);
  EXPECT_EQ(place_character(3, kRosterSlots), -1);
  for (int c = 20; c < 27; ++c) EXPECT_EQ(place_character(6, c), c - 20);
  EXPECT_EQ(place_character(6, 27), -1);

  // A character placed elsewhere leaves its old place, and that city is packed.
  EXPECT_EQ(remove_character(26), 6);
  EXPECT_EQ(place_character(6, 10), 6);
  EXPECT_EQ(CityOf(10), 6);
  EXPECT_EQ(gameState.city_members[3][0], 11);
  EXPECT_EQ(gameState.city_members[3][1], 12);
  EXPECT_EQ(gameState.city_members[3][2], -1);

  EXPECT_EQ(remove_character(11), 3);
  EXPECT_EQ(gameState.city_members[3][0], 12);
  EXPECT_EQ(remove_character(11), -1);
  EXPECT_EQ(remove_character(-5), -1);
}

TEST_F(WorldTest, SortCityPacksAndPutsTheTallestFirst) {
  const int heights[] = {40, 70, 55, 70, 10};
  for (int i = 0; i < 5; ++i) {
    roster[30 + i].figure = 200 + i;
    figures[200 + i].height = heights[i];
  }
  roster[35].figure = -1;  // no figure: height 0, still before the empty places
  int32_t* members = gameState.city_members[7];
  const int32_t before[kCityPlaces] = {30, -1, 31, 35, 32, -1, 33};
  std::copy(std::begin(before), std::end(before), members);
  sort_city(7);
  // Packed: 30 (40), 31 (70), 35 (0), 32 (55), 33 (70); then each place takes every later one
  // that is taller than what it holds.
  const int32_t after[kCityPlaces] = {31, 33, 32, 30, 35, -1, -1};
  for (int p = 0; p < kCityPlaces; ++p) EXPECT_EQ(members[p], after[p]) << p;
  sort_city(-1);
  sort_city(kCities);
}

TEST_F(WorldTest, TravelCost) {
  const struct {
    int vigour, distance, after;
  } cases[] = {
      {1000, 7, 990}, {1000, 1, 999},     {1000, 0, 1000},
      {5, 7, 0},      {500, kNoRoute, 0}, {800, 2000000000, 0},
  };
  for (const auto& c : cases) {
    ManRecord::Set(roster[40].vigour, c.vigour);
    travel_cost(40, c.distance);
    EXPECT_EQ(ManRecord::Get(roster[40].vigour), c.after) << c.distance;
  }
  EXPECT_EQ(travel_vigour(7), 10);
  EXPECT_EQ(travel_vigour(2000000000), 2147483647);
}

TEST_F(WorldTest, CentreOnNodeStaysOnTheLandPicture) {
  const struct {
    int x, y, scroll_x, scroll_y;
  } cases[] = {
      {1000, 1000, 488, 616},
      {3500, 2300, 2576, 1632},
      {100, 50, 0, 0},
      {3088, 2016, 2576, 1632},
  };
  for (const auto& c : cases) {
    mapNodes[9].x = c.x;
    mapNodes[9].y = c.y;
    centre_on_node(9);
    EXPECT_EQ(gameState.mapScrollX, c.scroll_x) << c.x;
    EXPECT_EQ(gameState.mapScrollY, c.scroll_y) << c.y;
  }
}

TEST_F(WorldTest, SeasonsAndTheirMusic) {
  const struct {
    int day, season;
  } cases[] = {{0, 0}, {29, 0}, {30, 1}, {59, 1}, {119, 3}, {120, 0}, {389, 0}};
  for (const auto& c : cases) {
    SetDay(c.day);
    EXPECT_EQ(season(), c.season) << c.day;
    EXPECT_EQ(current_music(), c.season + 1) << c.day;
  }
}

TEST_F(WorldTest, ThePartyIsWhoIsStationedInOpenCities) {
  City(2, 7, true);
  City(4, 7, false);
  City(9, 7, true);
  const struct {
    int character, city, level, sect;
  } stationed[] = {{50, 2, 9, 1}, {51, 2, 20, 3}, {52, 4, 40, 1}, {53, 9, 4, 1}};
  for (const auto& s : stationed) {
    ASSERT_GE(place_character(s.city, s.character), 0);
    ManRecord::Set(roster[s.character].level, s.level);
    roster[s.character].sect = s.sect;
  }
  EXPECT_TRUE(InParty(50));
  EXPECT_FALSE(InParty(52));  // stationed in a closed city
  EXPECT_FALSE(InParty(54));
  EXPECT_EQ(PartySize(), 3);
  EXPECT_EQ(PartyLevelSum(), 33);
  EXPECT_EQ(PartyAverageLevel(), 11);
  EXPECT_EQ(PartySectCount(1), 2);
  EXPECT_EQ(PartySectCount(3), 1);
  EXPECT_EQ(CityMemberCount(2), 2);
  EXPECT_EQ(CityMemberCount(4), 0);  // closed
  EXPECT_EQ(CityMemberCount(kCities), 0);
  for (int c : {50, 51, 53}) remove_character(c);
  EXPECT_EQ(PartySize(), 0);
  EXPECT_EQ(PartyAverageLevel(), 0);
}

class WorldTablesTest : public jwtest::InGameFolder {};

TEST_F(WorldTablesTest, BothTablesLoad) {
  std::filesystem::create_directories(dir_ / "plusdata");
  jwtest::WorldRows nodes = jwtest::WorldNodeRows();
  nodes[5][1] = "a-name-longer-than-its-field";
  Write("plusdata/nodedata.txt", jwtest::WorldTable(nodes));
  Write("plusdata/nodedistance.txt", jwtest::WorldTable(jwtest::WorldDistanceRows()));
  EXPECT_EQ(load_map_nodes(), 1);
  EXPECT_STREQ(mapNodes[0].name, "n0");
  EXPECT_STREQ(mapNodes[4].name, "a-name-longer-t");  // kept to its 16 bytes
  EXPECT_EQ(mapNodes[27].places, 1);
  EXPECT_EQ(mapNodes[28].places, 0);
  EXPECT_EQ(mapNodes[93].x, 200 + 3 * 300);
  EXPECT_EQ(mapNodes[93].y, 100 + 9 * 220);
  EXPECT_EQ(mapNodes[10].distance[11], 1);
  EXPECT_EQ(road_distance(0, 93), 93);
}

TEST_F(WorldTablesTest, ShortOrMissingTablesLeaveTheRestEmpty) {
  std::filesystem::create_directories(dir_ / "plusdata");
  jwtest::WorldRows nodes = jwtest::WorldNodeRows();
  nodes.resize(51);  // nodes 0..49
  jwtest::WorldRows roads = jwtest::WorldDistanceRows();
  roads[3].resize(4);
  Write("plusdata/nodedata.txt", jwtest::WorldTable(nodes));
  Write("plusdata/nodedistance.txt", jwtest::WorldTable(roads));
  EXPECT_EQ(load_map_nodes(), 0);
  EXPECT_EQ(mapNodes[49].places, 0);
  EXPECT_STREQ(mapNodes[49].name, "n49");
  EXPECT_STREQ(mapNodes[50].name, "");
  EXPECT_EQ(mapNodes[3].distance[4], 0);  // cut off with its row
  EXPECT_EQ(mapNodes[3].distance[2], 1);
  EXPECT_NE(Log().find("nodedata.txt: node 50"), std::string::npos);

  std::filesystem::remove(dir_ / "plusdata" / "nodedistance.txt");
  EXPECT_EQ(load_map_nodes(), 0);
  EXPECT_EQ(mapNodes[3].distance[2], 0);
  EXPECT_EQ(road_distance(0, 1), kNoRoute);
}

}  // namespace
