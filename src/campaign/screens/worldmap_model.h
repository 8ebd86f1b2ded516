// The world-map screen as a model driven by calls: the dragged character and the cities it
// may go to, the view's scrolling with its key repeat, the blink of the battle icons and the
// battle chosen. The view (worldmap_view.cpp) maps the mouse and the keys to these calls; the
// persistent side (cities, scroll, day, battles) is the game state's.
#pragma once

#include <cstdint>

#include "rules/game_state.h"

// Where the world map's pictures put things.
constexpr int kDiscLeft = 125, kDiscTop = 55;     // a city's disc, from the node
constexpr int kMarkLeft = 139, kMarkTop = 70;     // the reachable mark, from the node
constexpr int kFigureLeft = 48, kFigureTop = 24;  // a character, from its place
constexpr int kDragLeft = 48, kDragTop = 24;      // a dragged character, from the pointer
constexpr int kTopBarHeight = 36;                 // the pointer acts on the map below it
constexpr int kTiredVigour = 299;                 // at or below: tinted, cannot be picked up
constexpr int kScrollStep = 15;
constexpr uint32_t kBlinkMs = 300;

// The offset of place k of a city with n places from the city's disc.
void PlaceOffset(int places, int k, int* x, int* y);
// The screen position where character place k of the city stands (its foot).
void PlacePosition(int city, int k, int* x, int* y);

// The top-bar picture of a battle at a node: 17 main, 19 branch, 21 a random battle won
// before, 33 one not won; the blink (0 or 1) is added.
int BattleIconFrame(int stage, int blink);
// The same for the overview: 5, 7, 9 or 11, plus the blink.
int OverviewIconFrame(int stage, int blink);

enum ScrollDirection { kScrollLeft, kScrollRight, kScrollUp, kScrollDown };

struct WorldMapModel {
  int drag_origin = -1;  // the city the dragged character came from
  int dragged = -1;      // the dragged character, -1 none
  bool reachable[kCities] = {};
  int chosen_node = -1;  // the node of the battle chosen, -1 none
  int blink = 0;
  uint32_t blink_time = 0;
  uint32_t key_time = 0;   // the previous scroll attempt
  uint32_t key_wait = 20;  // the current key-repeat wait

  // Entering: no battle chosen, nothing dragged, the blink and key timing start at `now`.
  void Enter(uint32_t now);
  // The blink changes every 300 ms.
  void AdvanceBlink(uint32_t now);
  // A frame with an arrow key held: one attempt, with the key repeat. Returns true when the
  // view moved 15 pixels (within the land's limits).
  bool ScrollKey(ScrollDirection d, uint32_t now);
  // Picks the character up from its city: it must be stationed and have more than 299 vigour.
  bool BeginDrag(int character);
  // Releases the dragged character over a city. 1: it travelled there (the vigour of the road
  // paid, the city sorted); 0: the drag goes on (not reachable, the origin, full or no drag).
  int Drop(int city);
  // The right button: the character goes back to its city.
  void ReturnDrag();
  // A click on a node's battle icon: the stage is chosen when the node has one.
  bool ChooseBattle(int node);
  // The vigour a drop on the city would cost the dragged character, -1 when it cannot go.
  int DropCost(int city) const;
};
