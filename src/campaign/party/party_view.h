// The party screen: its frame loop over the model (party_model.h), the drawing of its pages,
// the data card the stores draw too, and the item icons of the bag panels.
#pragma once

#include <vector>

#include "campaign/party/party_model.h"
#include "newlib/graph.h"

// The mode the screen opens in: map mode outside a battle, end-of-battle mode in a battle that
// is over, battle mode otherwise.
PartyMode PartyModeNow(bool battleOver);

// Runs the screen until it is closed. `character`: -1 from the world map, 0 at the end of a
// battle, the acting unit's character in battle. End-of-battle mode takes the joined list, the
// battle's rewards and the stage fought.
void RunPartyScreen(int character, PartyMode mode, const std::vector<int>& joined = {},
                    const std::vector<ItemReward>& rewards = {}, int stage = -1);

// The pictures the screen, its card and its icons draw from.
struct PartyPictures {
  PicSet main, item, kf, man, page, cards, heads, skillIcons;
  PicSet iconsSmall[kItemRecipe + 1], iconsBig[kItemRecipe + 1];
  PicSet equip[8];  // 2s big and 2s + 1 small: the piece (s = 0) and its layers s = 1..3
  void Load();
  void Free();
};

// The data card of character c (its unit u in battle, else -1) with its top-left corner at
// (x, y).
void DrawCard(const PartyPictures& pics, int c, int x, int y, int unit = -1);
// An item's icon at (x, y): medicines, materials and books by their number, equipment by its
// record (its picture and layers), small (34) or big (51).
void DrawItemIcon(const PartyPictures& pics, int kind, int id, const EquipRecord* piece, int x,
                  int y, bool big);
// The six values of the two hexagon charts of character c, each within 0..57.
void HexagonValues(int c, int chart, int values[6]);
