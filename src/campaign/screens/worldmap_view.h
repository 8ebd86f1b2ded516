// The world-map screen.
#pragma once

// Runs the world map until a battle is chosen (its stage; its node is flow.selected_point) or
// the campaign is to end (-1 with flow.leave_campaign set: the campaign was saved first).
int run_world_map();

#include <memory>

class WorldMapScreen;

// The map's drawing without its loop, for the benchmark and the shot tests: the pictures are
// loaded while the object lives; each call draws one whole frame into the screen.
class WorldMapDrawing {
 public:
  WorldMapDrawing();
  ~WorldMapDrawing();
  void Map();
  void Overview();  // the overview window over the map

 private:
  std::unique_ptr<WorldMapScreen> screen_;
};
