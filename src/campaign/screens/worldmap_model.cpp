/*
 * Holds the world map's rules apart from drawing and input: where characters stand, which icon a
 * battle shows, scrolling, dragging and choosing a battle. A drag starts in BeginDrag, which takes
 * the character out of its city, and ends in a successful Drop or in ReturnDrag, which put it into
 * one again. Scroll position, cities and battles live in gameState, and the chosen stage goes to
 * flow.
 */
#include "campaign/screens/worldmap_model.h"

#include <algorithm>

#include "campaign/flow.h"
#include "campaign/world.h"
#include "rules/attributes.h"

namespace {

// Row n - 1 serves a city with n places; its remaining entries are zero and PlaceOffset never
// reads them.
constexpr int kPlaceOffsets[kCityPlaces][kCityPlaces][2] = {
    {{126, 55}},
    {{78, 55}, {176, 55}},
    {{86, 43}, {170, 43}, {128, 82}},
    {{86, 33}, {167, 33}, {86, 77}, {167, 77}},
    {{126, 22}, {73, 46}, {180, 46}, {90, 81}, {162, 81}},
    {{95, 25}, {158, 25}, {63, 55}, {191, 55}, {95, 85}, {158, 85}},
    {{95, 25}, {158, 25}, {63, 55}, {126, 55}, {191, 55}, {95, 85}, {158, 85}}};

constexpr uint32_t kRepeatRestartMs = 200, kRepeatFirstWait = 20, kRepeatFastestWait = 2;

}  // namespace

void PlaceOffset(int places, int k, int* x, int* y) {
  *x = *y = 0;
  if (places < 1 || places > kCityPlaces || k < 0 || k >= places) return;
  *x = kPlaceOffsets[places - 1][k][0];
  *y = kPlaceOffsets[places - 1][k][1];
}

// For a city with one place the offset (126, 55) less the disc's corner (125, 55) puts the foot
// one pixel right of the node.
void PlacePosition(int city, int k, int* x, int* y) {
  int ox, oy;
  PlaceOffset(CityPlaces(city), k, &ox, &oy);
  *x = mapNodes[city].x - gameState.mapScrollX - kDiscLeft + ox;
  *y = mapNodes[city].y - gameState.mapScrollY - kDiscTop + oy;
}

int BattleIconFrame(int stage, int blink) {
  if (stage < 100) return 17 + blink;
  if (stage < 1000) return 19 + blink;
  // The bound is tested first so that a stage number past the table is never used as an index.
  const bool won = stage < kStages && gameState.stage_cleared[stage];
  return (won ? 21 : 33) + blink;
}

int OverviewIconFrame(int stage, int blink) {
  if (stage < 100) return 5 + blink;
  if (stage < 1000) return 7 + blink;
  const bool won = stage < kStages && gameState.stage_cleared[stage];
  return (won ? 9 : 11) + blink;
}

void WorldMapModel::Enter(uint32_t now) {
  gameState.inBattle = 0;
  flow.selected_stage = -1;
  chosen_node = -1;
  dragged = drag_origin = -1;
  std::fill(std::begin(reachable), std::end(reachable), false);
  blink = 0;
  blink_time = key_time = now;
  key_wait = kRepeatFirstWait;
}

void WorldMapModel::AdvanceBlink(uint32_t now) {
  if (now - blink_time < kBlinkMs) return;
  blink_time = now;
  blink ^= 1;
}

bool WorldMapModel::ScrollKey(ScrollDirection d, uint32_t now) {
  const uint32_t since = now - key_time;
  key_time = now;
  if (since > kRepeatRestartMs) key_wait = kRepeatFirstWait;
  if (since > key_wait) return false;
  int& x = gameState.mapScrollX;
  int& y = gameState.mapScrollY;
  bool moved = false;
  // Left and up need at least 15 pixels of scroll, so a step from 15 lands on 0 and never below
  // it.
  switch (d) {
    case kScrollRight:
      if ((moved = x < kMapWidth - 1039)) x += kScrollStep;
      break;
    case kScrollDown:
      if ((moved = y < kMapHeight - 783)) y += kScrollStep;
      break;
    case kScrollLeft:
      if ((moved = x > 14)) x -= kScrollStep;
      break;
    case kScrollUp:
      if ((moved = y >= 15)) y -= kScrollStep;
      break;
  }
  key_wait = std::max(kRepeatFastestWait, key_wait - 1);
  return moved;
}

// Until the drag ends the character belongs to no city, only to dragged; drag_origin is the way
// back. A second drag is refused while one runs.
bool WorldMapModel::BeginDrag(int character) {
  if (dragged >= 0 || character < 0 || attributes.Vigour(character) <= kTiredVigour) return false;
  const int city = remove_character(character);
  if (city < 0) return false;
  dragged = character;
  drag_origin = city;
  reachable_cities(city, reachable);
  return true;
}

// Drop uses this as its test as well, so a city that shows a price is one that passes it.
int WorldMapModel::DropCost(int city) const {
  if (dragged < 0 || city < 0 || city >= kCities || city == drag_origin || !reachable[city] ||
      !gameState.city_open[city])
    return -1;
  return travel_vigour(road_distance(drag_origin, city));
}

int WorldMapModel::Drop(int city) {
  if (DropCost(city) < 0) return 0;
  const int distance = road_distance(drag_origin, city);
  // A failed placement returns before any vigour is paid and leaves the drag running.
  if (place_character(city, dragged) < 0) return 0;
  travel_cost(dragged, distance);
  sort_city(city);
  dragged = drag_origin = -1;
  return 1;
}

void WorldMapModel::ReturnDrag() {
  if (dragged < 0) return;
  place_character(drag_origin, dragged);
  sort_city(drag_origin);
  dragged = drag_origin = -1;
}

bool WorldMapModel::ChooseBattle(int node) {
  if (node < 0 || node >= kMapNodes || gameState.node_battles[node].stage < 0) return false;
  flow.selected_stage = gameState.node_battles[node].stage;
  flow.selected_point = node;
  chosen_node = node;
  return true;
}
