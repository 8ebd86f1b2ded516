// Treasure boxes and rewards: the boxes a stage script places, opening one when a unit of our
// side arrives on its cell, the loot tables "box_0.txt" to "box_4.txt", the two random loot
// procedures, the gained-items list that the reward window shows, and the battle reward list
// that the end-of-battle party screen hands to the party.
//
// Every operation works on the lists it is given; the battle owns them. Random draws come from
// tools.Rand in the order the procedures give.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "battle/battle_host.h"
#include "battle/battle_map.h"
#include "battle/stage.h"
#include "rules/game_state.h"

class CExecl;

constexpr int kTreasureBoxes = 16;   // box slots of a stage
constexpr int kGainedItems = 32;     // entries of the gained-items list
constexpr int kBattleRewards = 24;   // entries of the battle reward list
constexpr int kLootFiles = 5;        // box_0 .. box_4, one per item kind 0..4
constexpr int kLootKindStep = 1000;  // a loot table T holds items of kind T div 1000
constexpr int kItemMoney = 6;        // the reward kind of money: the amount is id and count
constexpr int kBoxFrames = 4;        // the animated box of the battle's common picture
constexpr int kBoxFrameMs = 500;

// A treasure box slot. A slot whose box id is -1 is empty.
struct TreasureBox {
  int32_t boxId = -1;  // the box's opened flag in the game state (box_opened)
  int32_t cell = -1;
  int32_t x = 0, y = 0;
  int32_t random = 0;  // 0: fixed contents a, b, c = kind, id, count; 1: random loot
  int32_t a = 0;       // fixed: item kind; random: the budget
  int32_t b = 0;       // fixed: item id; random: the loot table number
  int32_t c = 0;       // fixed: count; random: not used
};

struct TreasureBoxes {
  TreasureBox slots[kTreasureBoxes];
};

// An entry of the gained-items and battle reward lists: kind -1 is an empty entry.
constexpr ItemReward kNoReward = {-1, -1, 0};

// The items gained since the reward window was last shown (a box, a victory block).
struct GainedItems {
  ItemReward entries[kGainedItems];
  GainedItems() { std::fill(std::begin(entries), std::end(entries), kNoReward); }
};

// The items gained during the whole battle (money goes to the party at once).
struct BattleRewards {
  ItemReward entries[kBattleRewards];
  BattleRewards() { std::fill(std::begin(entries), std::end(entries), kNoReward); }
};

// ---- loot tables

// An entry of a loot table: the item and its weight (always above 0 once loaded).
struct LootEntry {
  int32_t kind = 0, id = 0, weight = 0;
};
// A row of a loot file: its number T and its entries in order.
struct LootTable {
  int32_t number = 0;
  std::vector<LootEntry> entries;
};
// The rows of the five loot files, in file order from row 1.
struct LootTables {
  std::vector<LootTable> files[kLootFiles];
};

extern LootTables lootTables;

// Reads "box_0.txt" .. "box_4.txt" of the edition's data folder into lootTables; part of
// loading the game data, after the item tables. A missing file leaves its kind without rows.
void LoadLootTables();
// The rows of an opened loot file of item kind `kind` (0..4). Entries end at -1 or at the first
// cell that is not a number; entries naming no item of the kind or with a weight of 0 or less
// are left out (log line).
void ReadLootFile(CExecl& table, int kind, std::vector<LootTable>* rows);
// The entries of loot table T: the first row of file T div 1000 whose number is T. Empty for a
// T below 0, a kind outside 0..4 or a number that no row has.
const std::vector<LootEntry>& FindLootTable(const LootTables& tables, int t);

// ---- gained items

// The price of an item of a kind (medicine, equipment type, material, skill book, recipe);
// money is worth its amount. 0 for an item that does not exist.
int ItemValue(int kind, int id);
// Whether a reward names something: kinds 0..4 with an item of that kind (equipment by type
// number), or money.
bool RewardItemExists(int kind, int id);

// Every entry empty.
void ClearGained(GainedItems& gained);
void ClearBattleRewards(BattleRewards& rewards);
// The entries in use, in slot order (what the reward window lists).
std::vector<ItemReward> GainedList(const GainedItems& gained);
std::vector<ItemReward> RewardList(const BattleRewards& rewards);

// Adds to the gained-items list. Medicines, materials and books first fill the entries of the
// same item that hold fewer than 9, in slot order, up to 9; the rest goes into the first empty
// entry as one entry, however large. Equipment makes one entry of one per piece; money one
// entry whose id and count are the amount. With no empty entry the rest is lost. A count below
// 1 or an item that does not exist gains nothing.
void GainItem(GainedItems& gained, int kind, int id, int count);

// Random loot for a box with budget `budget` from loot table `table`: true when anything was
// gained.
bool RandomLootFromBox(GainedItems& gained, int budget, int table);
// Random loot within the budget from the entries of all listed tables (script keyword 32).
void RandomLootReward(GainedItems& gained, int budget, const int* tables, int count);

// Takes one gained entry for the party: money is added to `state`'s money; anything else goes
// into the first empty entry of the battle reward list, or, when the list is full, straight
// into its bag (equipment as a new instance). False (with a log line) when it found no room.
bool RecordReward(BattleRewards& rewards, const ItemReward& entry, GameState& state);

// ---- boxes

// Every slot empty.
void ClearBoxes(TreasureBoxes& boxes);
// Empties every slot, then places the header's box rows (keyword 20, fixed: box id, special
// position, kind, id, count; keyword 21, random: box id, special position, budget, loot table),
// fixed rows first, each in file order, into the next slot: those whose box is not opened in
// `state`. A row with an id outside 0..4095, a special position outside 0..31 or without a
// cell, too few numbers, or beyond the 16th box is left out (log line). Returns the boxes
// placed.
int PlaceBoxes(TreasureBoxes& boxes, const StageHeader& header, const StagePositions& positions,
               const BattleMap& map, const GameState& state);
// The first box standing on the cell, or -1.
int BoxAt(const TreasureBoxes& boxes, int cell);
// The boxes as draw-list items (kind kDrawBox, index the slot), in slot order; returns how many
// (at most kTreasureBoxes).
int BoxDrawItems(const TreasureBoxes& boxes, DrawItem* out);

// Unit u of our side arrived on its cell: when a box stands there, the gained-items list is
// emptied and the box's contents gained (a random box that gives nothing stays closed); the
// slot is emptied and its opened flag set in `state`. Returns true when a box was opened: the
// battle then rebuilds the draw list, forgets the undo and shows the gained items.
bool OpenBox(TreasureBoxes& boxes, int u, GameState& state, GainedItems& gained);
