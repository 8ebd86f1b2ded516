// The world-map screen's model driven by calls on a small map made in memory: what a drag
// costs, a full city that keeps the drag, the right button that takes it back, a closed city
// that cannot be reached, the battle icons by stage and win, the view's limits and its key
// repeat, and the battle chosen with its node.
#include "campaign/screens/worldmap_model.h"

#include <gtest/gtest.h>

#include <cstring>

#include "campaign/flow.h"
#include "campaign/world.h"
#include "rules/character.h"

namespace {

class WorldMapModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(mapNodes, 0, sizeof mapNodes);
    for (int city = 0; city < kCities; ++city) {
      gameState.city_open[city] = 0;
      for (int32_t& member : gameState.city_members[city]) member = -1;
    }
    for (NodeBattle& b : gameState.node_battles) b = {-1, 0, 0};
    // Cities 1 (2 places), 2 (1 place) and 3 (3 places, closed) around the crossing 40: 1-40 is
    // 3 long, 40-2 is 4, 40-3 is 1 and 3-5 is 1; city 5 lies only behind the closed city 3.
    City(1, 2, true);
    City(2, 1, true);
    City(3, 3, false);
    City(5, 2, true);
    Road(1, 40, 3);
    Road(40, 2, 4);
    Road(40, 3, 1);
    Road(3, 5, 1);
    for (int c : {10, 11, 12}) {
      roster[c].inUse = 1;
      ManRecord::Set(roster[c].vigour, 1000);
    }
    place_character(1, 10);
    place_character(1, 11);
    place_character(2, 12);
    model.Enter(1000);
  }
  static void Road(int a, int b, int length) {
    mapNodes[a].distance[b] = mapNodes[b].distance[a] = length;
  }
  static void City(int node, int places, bool open) {
    mapNodes[node].places = places;
    gameState.city_open[node] = open ? 1 : 0;
  }
  static int Vigour(int c) { return ManRecord::Get(roster[c].vigour); }

  WorldMapModel model;
};

TEST_F(WorldMapModelTest, ADropOnAReachableCityPaysTheRoad) {
  ASSERT_TRUE(model.BeginDrag(10));
  EXPECT_EQ(model.drag_origin, 1);
  EXPECT_EQ(gameState.city_members[1][0], 11);  // the city is packed behind it
  EXPECT_TRUE(model.reachable[1]);
  EXPECT_TRUE(model.reachable[2]);
  EXPECT_FALSE(model.reachable[3]);  // closed
  EXPECT_FALSE(model.reachable[5]);  // only behind the closed city
  EXPECT_EQ(model.DropCost(2), 10);  // 3 + 4 = 7 long: 7 x 150 / 100
  EXPECT_EQ(model.Drop(5), 0);
  EXPECT_EQ(model.Drop(1), 0);  // the origin: the drag goes on
  EXPECT_EQ(model.dragged, 10);
  // City 2 is full with its one place.
  EXPECT_EQ(model.Drop(2), 0);
  EXPECT_EQ(model.dragged, 10);
  EXPECT_EQ(Vigour(10), 1000);
  remove_character(12);
  EXPECT_EQ(model.Drop(2), 1);
  EXPECT_EQ(model.dragged, -1);
  EXPECT_EQ(gameState.city_members[2][0], 10);
  EXPECT_EQ(Vigour(10), 990);
}

TEST_F(WorldMapModelTest, TheRightButtonTakesTheDragBack) {
  ASSERT_TRUE(model.BeginDrag(11));
  EXPECT_FALSE(model.BeginDrag(10));  // one at a time
  model.ReturnDrag();
  EXPECT_EQ(model.dragged, -1);
  EXPECT_EQ(CityOf(11), 1);
  EXPECT_EQ(Vigour(11), 1000);
}

TEST_F(WorldMapModelTest, ATiredOrUnstationedCharacterCannotBePickedUp) {
  ManRecord::Set(roster[10].vigour, 299);
  EXPECT_FALSE(model.BeginDrag(10));
  EXPECT_EQ(CityOf(10), 1);
  ManRecord::Set(roster[10].vigour, 300);
  EXPECT_TRUE(model.BeginDrag(10));
  model.ReturnDrag();
  roster[13].inUse = 1;
  ManRecord::Set(roster[13].vigour, 1000);
  EXPECT_FALSE(model.BeginDrag(13));
  EXPECT_FALSE(model.BeginDrag(-1));
}

TEST_F(WorldMapModelTest, BattleIconsByStageAndWin) {
  gameState.stage_cleared[1500] = 0;
  const struct {
    int stage, blink, icon, overview;
  } cases[] = {{0, 0, 17, 5},   {99, 1, 18, 6},    {100, 0, 19, 7},
               {999, 1, 20, 8}, {1500, 0, 33, 11}, {1500, 1, 34, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(BattleIconFrame(c.stage, c.blink), c.icon) << c.stage;
    EXPECT_EQ(OverviewIconFrame(c.stage, c.blink), c.overview) << c.stage;
  }
  gameState.stage_cleared[1500] = 1;
  EXPECT_EQ(BattleIconFrame(1500, 0), 21);
  EXPECT_EQ(OverviewIconFrame(1500, 1), 10);
  gameState.stage_cleared[1500] = 0;
}

TEST_F(WorldMapModelTest, TheBlinkChangesEvery300Ms) {
  model.AdvanceBlink(1299);
  EXPECT_EQ(model.blink, 0);
  model.AdvanceBlink(1300);
  EXPECT_EQ(model.blink, 1);
  model.AdvanceBlink(1600);
  EXPECT_EQ(model.blink, 0);
}

TEST_F(WorldMapModelTest, ScrollingKeepsToTheLandAndRepeatsFaster) {
  gameState.mapScrollX = 0;
  gameState.mapScrollY = 0;
  // The first attempt after a pause only starts the timing; then every frame within the wait
  // steps, and the wait shrinks by 1 ms a step down to 2 ms.
  uint32_t now = 5000;
  EXPECT_FALSE(model.ScrollKey(kScrollRight, now));
  EXPECT_EQ(gameState.mapScrollX, 0);
  for (int k = 1; k <= 3; ++k) {
    now += 10;
    EXPECT_TRUE(model.ScrollKey(kScrollRight, now));
    EXPECT_EQ(gameState.mapScrollX, 15 * k);
  }
  EXPECT_EQ(model.key_wait, 17u);
  now += 18;  // later than the wait: no step, the timing restarts
  EXPECT_FALSE(model.ScrollKey(kScrollRight, now));
  EXPECT_EQ(gameState.mapScrollX, 45);
  for (int k = 0; k < 40; ++k) model.ScrollKey(kScrollRight, now += 2);
  EXPECT_EQ(model.key_wait, 2u);

  // The limits: left stops above 14, up at 15 and above, right and down short of the edges.
  const struct {
    ScrollDirection d;
    int x, y;
    bool moves;
  } limits[] = {{kScrollLeft, 15, 0, true},    {kScrollLeft, 14, 0, false},
                {kScrollUp, 0, 15, true},      {kScrollUp, 0, 14, false},
                {kScrollRight, 2560, 0, true}, {kScrollRight, 2561, 0, false},
                {kScrollDown, 0, 1616, true},  {kScrollDown, 0, 1617, false}};
  for (const auto& l : limits) {
    gameState.mapScrollX = l.x;
    gameState.mapScrollY = l.y;
    model.key_wait = 20;
    EXPECT_EQ(model.ScrollKey(l.d, now += 2), l.moves) << l.d << " " << l.x << " " << l.y;
  }
}

TEST_F(WorldMapModelTest, ChoosingABattleTakesItsStageAndNode) {
  EXPECT_FALSE(model.ChooseBattle(40));
  EXPECT_FALSE(model.ChooseBattle(-1));
  EXPECT_FALSE(model.ChooseBattle(kMapNodes));
  gameState.node_battles[40].stage = 1234;
  EXPECT_TRUE(model.ChooseBattle(40));
  EXPECT_EQ(flow.selected_stage, 1234);
  EXPECT_EQ(flow.selected_point, 40);
  EXPECT_EQ(model.chosen_node, 40);
  model.Enter(0);
  EXPECT_EQ(flow.selected_stage, -1);
  EXPECT_EQ(model.chosen_node, -1);
}

}  // namespace
