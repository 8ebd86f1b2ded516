// The world of "world.txt" as the generators read it: the nodes and the roads between them.
// The world's tables and the land picture are both made from it, so that they agree.
#pragma once

#include <array>
#include <string>

#include "jwtool/mkdata/mkdata.h"
#include "rules/game_state.h"

namespace jwtool {

struct WorldNode {
  bool defined = false;
  std::string name;  // UTF-8
  int places = 0, x = 0, y = 0;
};

struct World {
  std::array<WorldNode, kMapNodes> nodes;
  std::array<std::array<int, kMapNodes>, kMapNodes> distance{};  // 0: no road
};

// Reads the world source; false with the file, the line and the reason.
bool ReadWorld(const fs::path& path, World* world, std::string* error);

}  // namespace jwtool
