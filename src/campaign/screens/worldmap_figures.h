// The stationed characters' figures on the world map: the standing strip of each figure and
// weapon kind in use, loaded once and released when no stationed character uses it any more.
#pragma once

#include <cstdint>
#include <vector>

#include "newlib/graph.h"

// The weapon kind a character shows: 0 for a body without weapon poses or an empty first
// equipment slot, else the type of the item in that slot minus 4.
int MapWeaponKind(int character);

class MapFigures {
 public:
  MapFigures() = default;
  MapFigures(const MapFigures&) = delete;
  MapFigures& operator=(const MapFigures&) = delete;
  ~MapFigures();

  // Loads the strips the stationed characters need and releases the others.
  void Reload();
  // Draws the character with its feet at (x, y), tinted red when tired, in the frame of its
  // standing animation at `now`. False when the character has no figure loaded.
  bool Draw(int character, int x, int y, bool tired, uint32_t now) const;
  // Whether the pointer lies on the character's current frame drawn with its feet at (x, y).
  bool Hit(int character, int x, int y, uint32_t now) const;

 private:
  struct Strip {
    int figure, weapon;
    PicSet set;
    int delay;
  };
  const Strip* Find(int character) const;
  int FrameAt(const Strip& s, uint32_t now) const;
  std::vector<Strip> strips_;
};
