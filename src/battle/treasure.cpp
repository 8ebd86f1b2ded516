/*
 * Turns loot tables and treasure boxes into gained items and battle rewards. Loot files are read
 * into lootTables, which both random draws search by table number; each draw spends a budget on
 * weighted entries until nothing more seems to fit. PlaceBoxes fills the box slots from the script
 * header and the stage positions, and OpenBox empties the slot under one of our units into the
 * gained list. The opened flags in the game state link the two: OpenBox sets them, and PlaceBoxes
 * leaves out boxes that have them. Loot tables and positions must be loaded before boxes are
 * placed and opened.
 */
#include "battle/treasure.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "a_lib/a_util.h"
#include "battle/units.h"
#include "newlib/CExecl.h"
#include "newlib/tools.h"
#include "rules/skills.h"

LootTables lootTables;

namespace {

// Box rows of the script header: keyword 20 has box id, position, kind, id, count; keyword 21
// box id, position, budget, table.
constexpr int kFixedBoxNumbers = 5;
constexpr int kRandomBoxNumbers = 4;
// Scales the patience of both random draws with the table: 3 entries allow 30 draws that are too
// dear before the draw winds down.
constexpr int kFailuresPerEntry = 10;

// Lookups return references, so an unknown table needs an empty list that outlives the call.
const std::vector<LootEntry> kNoLoot;

// A negative kind marks a free entry in both the gained list and the battle rewards.
bool Empty(const ItemReward& e) {
  return e.kind < 0;
}

// The first empty entry of a list, or null.
template <size_t N>
ItemReward* FirstEmpty(ItemReward (&entries)[N]) {
  for (ItemReward& e : entries)
    if (Empty(e)) return &e;
  return nullptr;
}

// The entry picked by a draw r over the entries' weights: the first whose weight exceeds what
// is left of r after the weights before it; the last of `count` entries when none does.
const LootEntry& Pick(const std::vector<LootEntry>& entries, int count, int r) {
  // With weights 5, 3, 2 and r = 6, the first entry leaves 1, and the second is picked because 3 >
  // 1. The count must be at least 1, as the last entry is the fallback.
  for (int i = 0; i < count; ++i) {
    if (entries[i].weight > r) return entries[i];
    r -= entries[i].weight;
  }
  return entries[count - 1];
}

// Gains one of the entry when its value fits the budget; the budget shrinks by the value.
// An item worth nothing ends a draw loop: it would fit every budget for ever.
enum class Draw { kGained, kTooDear, kWorthless };
Draw TryGain(GainedItems& gained, const LootEntry& entry, int64_t* budget) {
  const int value = ItemValue(entry.kind, entry.id);
  if (value <= 0) return Draw::kWorthless;
  if (value > *budget) return Draw::kTooDear;
  // The budget shrinks even when the gained list is full and the item is dropped, so the draw
  // loops still come to an end.
  GainItem(gained, entry.kind, entry.id, 1);
  *budget -= value;
  return Draw::kGained;
}

}  // namespace

// ---- loot tables

void ReadLootFile(CExecl& table, int kind, std::vector<LootTable>* rows) {
  rows->clear();
  for (int row = 1; table.SetRow(row); ++row) {
    LootTable loot;
    // A row without a number is skipped and does not end the file; the loop stops where SetRow
    // finds no more rows.
    if (!table.TryReadInt(row, &loot.number)) continue;
    int id = 0, weight = 0;
    while (table.TryReadInt(row, &id) && id != -1) {
      if (!table.TryReadInt(row, &weight)) weight = 0;
      // Only positive weights are kept, so each stored entry can be picked. A weight that cannot
      // be read counts as 0 and drops its item.
      if (!RewardItemExists(kind, id) || weight <= 0) {
        a_log("loot table %d: item %d of kind %d with weight %d left out", loot.number, id, kind,
              weight);
        continue;
      }
      loot.entries.push_back({kind, id, weight});
    }
    rows->push_back(std::move(loot));
  }
}

void LoadLootTables() {
  for (int k = 0; k < kLootFiles; ++k) {
    const std::string path = DataPath(("box_" + std::to_string(k) + ".txt").c_str());
    CExecl table;
    table.Open(path.c_str());
    ReadLootFile(table, k, &lootTables.files[k]);
  }
}

const std::vector<LootEntry>& FindLootTable(const LootTables& tables, int t) {
  // The table number selects its file by t / kLootKindStep, while the rows are matched by the full
  // number, not the remainder. The first row with the number wins.
  if (t < 0 || t / kLootKindStep >= kLootFiles) return kNoLoot;
  for (const LootTable& row : tables.files[t / kLootKindStep])
    if (row.number == t) return row.entries;
  return kNoLoot;
}

// ---- gained items

bool RewardItemExists(int kind, int id) {
  // Equipment and books also need a picture, since table slots without one count as unused. For
  // money the id is the amount, so any positive one exists.
  switch (kind) {
    case kItemEquipment:
      return id >= 0 && id < EquipmentTypeCount() && equipTypes[id].picture >= 0;
    case kItemSkillBook:
      return id >= 0 && id < kSkillBooks && skillBooks[id].picture >= 0;
    case kItemMoney:
      return id > 0;
    default:
      return ValidItem(kind, id);
  }
}

int ItemValue(int kind, int id) {
  // The existence test also guards the table accesses below against ids out of range.
  if (!RewardItemExists(kind, id)) return 0;
  switch (kind) {
    case kItemMedicine:
      return medicines[id].price;
    case kItemEquipment:
      return equipTypes[id].price;
    case kItemMaterial:
      return materials[id].price;
    case kItemSkillBook:
      return skillBooks[id].price;
    case kItemRecipe:
      return recipes[id].price;
    default:
      return id;  // money
  }
}

void ClearGained(GainedItems& gained) {
  std::fill(std::begin(gained.entries), std::end(gained.entries), kNoReward);
}

void ClearBattleRewards(BattleRewards& rewards) {
  std::fill(std::begin(rewards.entries), std::end(rewards.entries), kNoReward);
}

std::vector<ItemReward> GainedList(const GainedItems& gained) {
  std::vector<ItemReward> out;
  for (const ItemReward& e : gained.entries)
    if (!Empty(e)) out.push_back(e);
  return out;
}

std::vector<ItemReward> RewardList(const BattleRewards& rewards) {
  std::vector<ItemReward> out;
  for (const ItemReward& e : rewards.entries)
    if (!Empty(e)) out.push_back(e);
  return out;
}

void GainItem(GainedItems& gained, int kind, int id, int count) {
  if (count < 1 || !RewardItemExists(kind, id)) return;
  if (kind == kItemMoney) {
    // Money is not merged: each sum takes an entry of its own, with the amount as both id and
    // count, and the count argument is not used.
    if (ItemReward* e = FirstEmpty(gained.entries)) *e = {kItemMoney, id, id};
    return;
  }
  if (kind == kItemEquipment) {
    // Each piece becomes an instance of its own when it is taken.
    for (int n = 0; n < count; ++n) {
      ItemReward* e = FirstEmpty(gained.entries);
      if (!e) return;
      *e = {kind, id, 1};
    }
    return;
  }
  int rest = count;
  // Stacks already begun are filled first: with room for 2 more and a count of 5, 2 go there and 3
  // open a new entry. What finds no free entry is dropped without notice.
  for (ItemReward& e : gained.entries) {
    if (rest == 0) return;
    if (e.kind != kind || e.id != id || e.count >= kStackMax) continue;
    const int add = std::min(rest, kStackMax - e.count);
    e.count += add;
    rest -= add;
  }
  if (rest > 0)
    if (ItemReward* e = FirstEmpty(gained.entries)) *e = {kind, id, rest};
}

// Draws until the budget is used up in practice; false means nothing was gained, and OpenBox then
// leaves the box closed. Gains do not reset the count of failures, and a worthless item ends the
// draw at once.
bool RandomLootFromBox(GainedItems& gained, int budget, int table) {
  const std::vector<LootEntry>& entries = FindLootTable(lootTables, table);
  const int n = static_cast<int>(entries.size());
  if (n == 0) return false;
  int64_t b = budget, pool = 0;
  int admitted = 0, failures = kFailuresPerEntry * n, gains = 0;
  for (;;) {
    const int r = tools.Rand(static_cast<int>(pool));
    switch (TryGain(gained, Pick(entries, n, r), &b)) {
      case Draw::kGained:
        ++gains;
        continue;
      case Draw::kWorthless:
        return gains > 0;
      case Draw::kTooDear:
        break;
    }
    // From failure 10 * n on, each further one widens the range of the draw by the next entry's
    // weight, and the draw ends once all are admitted. With 3 entries, failures 30 and 31 widen it
    // and failure 32 returns.
    if (failures <= 1) {
      pool += entries[admitted++].weight;
      if (admitted == n) return gains > 0;
    }
    --failures;
  }
}

void RandomLootReward(GainedItems& gained, int budget, const int* tables, int count) {
  std::vector<LootEntry> entries;
  // The tables are joined into one list, so an item found in two of them has both weights. A null
  // table list yields no entries.
  for (int i = 0; tables && i < count; ++i) {
    const std::vector<LootEntry>& row = FindLootTable(lootTables, tables[i]);
    entries.insert(entries.end(), row.begin(), row.end());
  }
  const int n = static_cast<int>(entries.size());
  if (n == 0) return;
  int64_t total = 0;
  for (const LootEntry& e : entries) total += e.weight;
  // Rand draws below 32768: entries past a weight sum of 32768 are never drawn (the table
  // check refuses such tables).
  const int w = static_cast<int>(std::min<int64_t>(total, INT32_MAX));
  int64_t b = budget;
  int failures = kFailuresPerEntry * n;
  for (;;) {
    const Draw d = TryGain(gained, Pick(entries, n, tools.Rand(w)), &b);
    if (d == Draw::kWorthless) return;
    if (d == Draw::kGained) continue;
    // Only draws that are too dear count: with 3 entries the 30th ends the reward, however many
    // gains lie between.
    if (failures < 2) return;
    --failures;
  }
}

bool RecordReward(BattleRewards& rewards, const ItemReward& entry, GameState& state) {
  if (Empty(entry)) return false;
  // Money is paid into the game state at once and takes no place in the reward list.
  if (entry.kind == kItemMoney) {
    AddMoney(state, entry.id);
    return true;
  }
  if (ItemReward* e = FirstEmpty(rewards.entries)) {
    *e = entry;
    return true;
  }
  // The list is full: the reward goes where closing the party screen would put it.
  ItemHoldings& items = state.items;
  if (entry.kind == kItemEquipment) {
    // The slot is looked for first, so that no instance is created that would have no place in the
    // bag.
    const int slot = FreeEquipSlot(items);
    const int instance = slot < 0 ? -1 : NewInstance(items, entry.id);
    if (instance >= 0) {
      items.equipment_bag[slot] = instance;
      return true;
    }
  } else if (BagAddItems(items, entry.kind, entry.id, entry.count) == 0) {
    return true;
  }
  a_log("reward of kind %d, item %d, count %d lost: no room", entry.kind, entry.id, entry.count);
  return false;
}

// ---- boxes

void ClearBoxes(TreasureBoxes& boxes) {
  std::fill(std::begin(boxes.slots), std::end(boxes.slots), TreasureBox{});
}

int PlaceBoxes(TreasureBoxes& boxes, const StageHeader& header, const StagePositions& positions,
               const BattleMap& map, const GameState& state) {
  ClearBoxes(boxes);
  int placed = 0;
  auto place = [&](const ScriptNumbers& row, int random) {
    const int needed = random ? kRandomBoxNumbers : kFixedBoxNumbers;
    const int id = row.value[0], position = row.value[1];
    // The position is checked before it is used as an index, and the cell it gives must lie on the
    // map.
    if (row.count < needed || id < 0 || id >= kMapFlags || position < 0 ||
        position >= kSpecPositions || positions.spec[position] < 0 ||
        CellAt(map, positions.spec[position]) == nullptr) {
      a_log("box row (%d numbers, box %d, position %d) left out", row.count, id, position);
      return;
    }
    // Tested before the limit, so a box opened earlier takes no slot from the others.
    if (state.box_opened[id]) return;
    if (placed == kTreasureBoxes) {
      a_log("box %d left out: a stage holds %d boxes", id, kTreasureBoxes);
      return;
    }
    TreasureBox& box = boxes.slots[placed++];
    box.boxId = id;
    box.cell = positions.spec[position];
    box.x = CellX(map, box.cell);
    box.y = CellY(map, box.cell);
    box.random = random;
    // The meaning of a, b and c depends on `random`: budget and table for a random box, kind, id
    // and count for a fixed one.
    box.a = row.value[2];
    box.b = row.value[3];
    box.c = random ? 0 : row.value[4];
  };
  // Fixed boxes come first and so have the first claim on the slots.
  for (const ScriptNumbers& row : header.fixedBoxes) place(row, 0);
  for (const ScriptNumbers& row : header.randomBoxes) place(row, 1);
  return placed;
}

int BoxAt(const TreasureBoxes& boxes, int cell) {
  // When two boxes share a cell the lower slot is found first; opening it frees the slot, and the
  // next call finds the other.
  for (int i = 0; i < kTreasureBoxes; ++i)
    if (boxes.slots[i].boxId != -1 && boxes.slots[i].cell == cell) return i;
  return -1;
}

// The caller provides room for kTreasureBoxes items. Each carries its slot number, which stays the
// same when other boxes are opened.
int BoxDrawItems(const TreasureBoxes& boxes, DrawItem* out) {
  int n = 0;
  for (int i = 0; i < kTreasureBoxes; ++i)
    if (boxes.slots[i].boxId != -1) out[n++] = {kDrawBox, i, boxes.slots[i].cell};
  return n;
}

bool OpenBox(TreasureBoxes& boxes, int u, GameState& state, GainedItems& gained) {
  const BattleUnit* unit = UsedUnit(u);
  if (!unit || unit->side != kSideOurs) return false;
  const int i = BoxAt(boxes, unit->cell);
  if (i < 0) return false;
  TreasureBox& box = boxes.slots[i];
  // Cleared only once a box is found, so a call away from any box leaves the gained list as it
  // was.
  ClearGained(gained);
  if (box.random) {
    if (!RandomLootFromBox(gained, box.a, box.b)) return false;
  } else {
    GainItem(gained, box.a, box.b, box.c);
  }
  // The flag must be set before the slot is reset, because `box` refers to the slot and its id is
  // lost with it. A fixed box counts as opened even when its item could not be gained.
  state.box_opened[box.boxId] = 1;
  box = TreasureBox{};
  return true;
}
