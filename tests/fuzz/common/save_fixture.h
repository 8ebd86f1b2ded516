// The game folder the save targets and their seed maker share: a small data set in the
// working folder, loaded, and a game played a little way so that its save holds stationed
// characters, worn and carried equipment, full bags, stores and offered battles.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "campaign/gamestate.h"
#include "campaign/savegame.h"
#include "fuzz_files.h"

namespace fuzz {

// A table row of `width` cells, "0" where `cells` gives none.
inline std::string Row(int width, const std::map<int, std::string>& cells) {
  std::string row;
  for (int c = 0; c < width; ++c) {
    auto it = cells.find(c);
    row += (c ? "\t" : "") + (it == cells.end() ? std::string("0") : it->second);
  }
  return row + "\r\n";
}

inline void WriteText(const char* path, const std::string& text) {
  WriteGameFile(path, text.data(), text.size());
}

// Characters 0, 2, 5 and 9 with names, level 3 and base stats 10; their skills; 301
// equipment types of which 0, 50, 100 and 245 fit four different slots; ten medicines, books
// and materials.
inline void WriteSaveTables() {
  std::string man = "t\r\nt\r\n", kf = "t\r\nt\r\n";
  for (int c : {0, 2, 5, 9}) {
    std::map<int, std::string> cells = {{0, std::to_string(c)},
                                        {1, "n" + std::to_string(c)},
                                        {2, std::to_string(c + 20)},
                                        {8, "3"},
                                        {11, "100"},
                                        {28, "77"}};
    for (int k = 41; k <= 44; ++k) cells[k] = "10";
    man += Row(68, cells);
    kf += std::to_string(c) + "\t" + std::to_string(c + 1) + "\t" + std::to_string(c + 30) + "\r\n";
  }
  WriteText("plusdata\\mandata.txt", man);
  WriteText("plusdata\\mankfdata.txt", kf);
  std::string equip = "t\r\nt\r\n";
  const std::map<int, int> slots = {{0, 4}, {50, 1}, {100, 0}, {245, 3}};
  for (int t = 0; t <= 300; ++t) {
    auto it = slots.find(t);
    equip += Row(68, {{0, std::to_string(t)},
                      {1, std::to_string(t + 1)},
                      {2, "e" + std::to_string(t)},
                      {3, std::to_string(it != slots.end() ? it->second : 2)},
                      {4, "1"},
                      {55, "-1"},
                      {61, "-1"},
                      {67, "-1"}});
  }
  WriteText("plusdata\\equipdata.txt", equip);
  std::string medic = "t\r\nt\r\n", books = "t\r\nt\r\n", material = "t\r\nt\r\n";
  for (int n = 0; n < 10; ++n) {
    medic += Row(40, {{0, std::to_string(n)}, {1, "m" + std::to_string(n)}, {6, "10"}});
    books += Row(10, {{0, std::to_string(n)}, {1, "1"}, {7, "-1"}, {8, "-1"}});
    material += Row(8, {{0, std::to_string(n)}, {2, "s" + std::to_string(n)}, {6, "d"}});
  }
  WriteText("plusdata\\medicdata.txt", medic);
  WriteText("plusdata\\kfbookdata.txt", books);
  WriteText("plusdata\\materialdata.txt", material);
}

// Writes and loads the data set in the working folder and starts a new game.
inline void LoadSaveFixture() {
  WriteSaveTables();
  Check(MakeDirs("save\\x") == 1);
  allocate_tables();
  load_game_data();
  new_game();
}

// Plays the new game a little way: characters join and are stationed, equipment is bought,
// worn and carried, the bags fill, the stores stock and battles are offered.
inline void PlayALittle() {
  ItemHoldings& items = gameState.items;
  const int cities[] = {1, 4, 4, 17};
  int at = 0;
  for (int c : {2, 5, 9}) {
    roster[c].joined = 1;
    gameState.city_members[cities[at]][at] = c;
    gameState.city_open[cities[at]] = 1;
    ++at;
    const int piece = NewInstance(items, 50 + c);
    Check(piece >= 0);
    Wear(roster[c], c, items, piece);
  }
  for (int t : {1, 2, 3, 120, 300}) {
    const int piece = NewInstance(items, t);
    Check(piece >= 0);
    items.equipment_bag[FreeEquipSlot(items)] = piece;
  }
  for (int n = 0; n < 10; ++n) {
    BagAddItems(items, kItemMedicine, n, n % 3 + 1);
    BagAddItems(items, kItemMaterial, n, 2);
    BagAddItems(items, kItemSkillBook, n, 1);
  }
  BagAddItems(items, kItemRecipe, 7, 1);
  for (int k = 0; k < 6; ++k) {
    gameState.store_equipment[k] = 10 * k;
    gameState.store_medicine[k] = k;
    gameState.store_books[k] = k + 2;
  }
  gameState.node_battles[30] = {12, 1, 0};
  gameState.node_battles[31] = {400, 2, 2};
  gameState.stage_cleared[3] = gameState.stage_wins[3] = 1;
  gameState.event_seen[77] = 1;
  achievementState.turnsTotal = 123;
  SetMoney(54321);
  SetDay(777);
  gameState.dayTick = 9;
}

}  // namespace fuzz
