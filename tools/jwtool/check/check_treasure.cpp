// The loot tables "box_0.txt" to "box_4.txt" against the item tables, the stage scripts'
// treasure boxes against the loot tables, and the effect table "effect\progressdata.txt"
// against the progress effects the skill tables name.
#include <map>
#include <set>
#include <string>

#include "a_lib/a_file.h"
#include "battle/effect_table.h"
#include "battle/stage.h"
#include "battle/treasure.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/items.h"
#include "rules/skills.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"

namespace jwtool {
namespace {

constexpr int kRandMax = 32767;  // the weights of a table are drawn by one Rand

// An item table as the loot check needs it: the price of every item number it defines.
struct ItemPrices {
  const char* name;  // the table
  int titles;        // title rows
  bool rowNumbered;  // the row order gives the number; else column 0
  int priceColumn;
  int presentColumn;  // a cell that must not be negative for the item to exist, or -1
  int limit;          // numbers from 0 below this
};

constexpr ItemPrices kItemTables[kLootFiles] = {
    {"medicdata.txt", 2, true, 6, -1, kMedicines},
    {"equipdata.txt", 2, true, 9, 1, kMaxEquipment},
    {"materialdata.txt", 2, false, 5, -1, kMaterials},
    {"kfbookdata.txt", 2, false, 5, 3, kSkillBooks},
    {"makebookdata.txt", 1, false, 6, -1, kRecipes},
};

std::map<int, int> Prices(const GameFolder& folder, const ItemPrices& items) {
  std::map<int, int> prices;
  CExecl table;
  if (table.Open(folder.Path(DataPath(items.name)).c_str()) != 1) return prices;
  for (int row = items.titles; row < table.RowCount(); ++row) {
    const int n = items.rowNumbered ? row - items.titles : table.CellInt(0, row);
    if (n < 0 || n >= items.limit) continue;
    if (items.presentColumn >= 0 && table.CellInt(items.presentColumn, row) < 0) continue;
    prices.emplace(n, table.CellInt(items.priceColumn, row));
  }
  return prices;
}

// Checks one loot file; `first` gets the price of the first entry of every table the game
// finds in it (the entry a box draws first).
void CheckLootFile(const GameFolder& folder, int kind, const std::map<int, int>& prices,
                   std::map<int, int>* first, CheckReport* report) {
  const std::string path = DataPath(("box_" + std::to_string(kind) + ".txt").c_str());
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  std::set<int> numbers;
  for (int row = 1; row < table.RowCount(); ++row) {
    int t;
    if (!NumberCell(path, table, row, 0, &t, report)) continue;
    if (t < 0 || t / kLootKindStep != kind)
      report->Add(path, row, 0,
                  "loot table " + std::to_string(t) + " is looked up in box_" +
                      std::to_string(t < 0 ? -1 : t / kLootKindStep) + ".txt, not in this file");
    const bool found = t >= 0 && t / kLootKindStep == kind && numbers.insert(t).second;
    if (!found && numbers.count(t))
      report->Add(path, row, 0, "loot table " + std::to_string(t) + " again; the first row wins");
    long sum = 0;
    int column = 1, entries = 0;
    for (; column < table.CellCount(row); column += 2) {
      int id, weight;
      if (!NumberCell(path, table, row, column, &id, report) || id == -1) break;
      if (!NumberCell(path, table, row, column + 1, &weight, report)) break;
      auto it = prices.find(id);
      if (entries++ == 0 && found) (*first)[t] = it == prices.end() ? 0 : it->second;
      if (it == prices.end())
        report->Add(path, row, column,
                    "item " + std::to_string(id) + " of kind " + std::to_string(kind) +
                        " is not in " + kItemTables[kind].name);
      else if (it->second <= 0)
        report->Add(path, row, column,
                    "item " + std::to_string(id) + " is worth " + std::to_string(it->second) +
                        "; a loot draw needs a price above 0");
      if (weight <= 0)
        report->Add(path, row, column + 1, "weight " + std::to_string(weight) + " is not above 0");
      else
        sum += weight;
    }
    if (entries == 0) report->Add(path, row, 1, "loot table " + std::to_string(t) + " is empty");
    if (sum > kRandMax)
      report->Add(path, row, 1,
                  "the weights add up to " + std::to_string(sum) + ", more than " +
                      std::to_string(kRandMax) + " one draw reaches");
  }
}

// The progress effects the skill tables name (-1 meaning the default).
std::set<int> SkillProgressEffects(const GameFolder& folder) {
  std::set<int> used;
  for (const char* name : {"kfdata.txt", "kfdata-enemy.txt"}) {
    CExecl table;
    if (table.Open(folder.Path(DataPath(name)).c_str()) != 1) continue;
    for (int row = 2; row < table.RowCount(); ++row) {
      const int n = table.CellInt(4, row);
      used.insert(n == -1 ? kDefaultProgressEffect : n);
    }
  }
  return used;
}

// The box rows of every stage script: box ids once in the whole game, a special position with
// a cell, real contents for a fixed box, and for a random box a loot table whose first entry
// the budget buys (the pool that the draws come from starts with that entry alone).
void CheckStageBoxes(const GameFolder& folder, const std::map<int, int> (&prices)[kLootFiles],
                     const std::map<int, int>& first, CheckReport* report) {
  LoadKeywordFile(folder.Path(DataPath("fskeyword.txt")).c_str());
  std::map<int, int> owners;  // box id -> stage
  for (int stage = 0; stage < kStages; ++stage) {
    const std::string path = ScriptPath(stage);
    a_file file;
    if (!file.OpenRO(folder.Path(path).c_str())) continue;
    file.Close();
    ScriptFile script;
    if (!script.Open(folder.Path(path).c_str())) continue;
    StageHeader header;
    ReadScriptHeader(script, &header);
    StagePositions positions;
    ReadPositions(folder.Path(StageFile(stage, "stage", ".pos")).c_str(), kMaxMapColumns,
                  kMaxMapRows, &positions);
    auto check = [&](const ScriptNumbers& row, bool random) {
      const int needed = random ? 4 : 5;
      const int id = row.value[0], p = row.value[1];
      const std::string box = "box " + std::to_string(id) + ": ";
      if (row.count < needed) {
        report->Add(path, box + "has " + std::to_string(row.count) + " numbers; the row needs " +
                              std::to_string(needed));
        return;
      }
      if (id < 0 || id >= kMapFlags)
        report->Add(path, box + "the id is outside 0.." + std::to_string(kMapFlags - 1));
      else if (auto [it, fresh] = owners.emplace(id, stage); !fresh)
        report->Add(path, box + "stage " + std::to_string(it->second) +
                              " has a box of this id too; opening one removes both");
      if (p < 0 || p >= kSpecPositions || positions.spec[p] < 0)
        report->Add(path, box + "special position " + std::to_string(p) + " has no cell");
      if (random) {
        auto it = first.find(row.value[3]);
        if (it == first.end())
          report->Add(path, box + "loot table " + std::to_string(row.value[3]) + " has no entries");
        else if (it->second > row.value[2])
          report->Add(path, box + "the budget " + std::to_string(row.value[2]) +
                                " does not buy the first entry of loot table " +
                                std::to_string(row.value[3]) + " (" + std::to_string(it->second) +
                                "); the box stays closed");
        return;
      }
      const int kind = row.value[2], item = row.value[3], count = row.value[4];
      const bool money = kind == kItemMoney && item > 0;
      if (!money && (kind < 0 || kind >= kLootFiles || !prices[kind].count(item)))
        report->Add(path, box + "holds item " + std::to_string(item) + " of kind " +
                              std::to_string(kind) + ", which does not exist");
      if (count < 1) report->Add(path, box + "holds a count of " + std::to_string(count));
    };
    for (const ScriptNumbers& row : header.fixedBoxes) check(row, false);
    for (const ScriptNumbers& row : header.randomBoxes) check(row, true);
  }
}

}  // namespace

void CheckLoot(const GameFolder& folder, CheckReport* report) {
  std::map<int, int> prices[kLootFiles], first;
  for (int kind = 0; kind < kLootFiles; ++kind) {
    prices[kind] = Prices(folder, kItemTables[kind]);
    CheckLootFile(folder, kind, prices[kind], &first, report);
  }
  CheckStageBoxes(folder, prices, first, report);
}

void CheckEffects(const GameFolder& folder, CheckReport* report) {
  const std::string path = "effect\\progressdata.txt";
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  std::set<int> rows;
  for (int row = 1; row < table.RowCount(); ++row) {
    int n;
    if (!NumberCell(path, table, row, 0, &n, report)) continue;
    if (n < 0 || n >= kEffectRows) break;  // the end of the table
    if (!rows.insert(n).second)
      report->Add(path, row, 0, "effect " + std::to_string(n) + " again; the later row wins");
    int value;
    RangeCell(path, table, row, 1, 0, 1, "mode (0 at the target, 1 full screen)", &value, report);
    RangeCell(path, table, row, 2, 1, 1000, "speed", &value, report);
    RangeCell(path, table, row, 3, -1024, 1024, "x offset", &value, report);
    RangeCell(path, table, row, 4, -768, 768, "y offset", &value, report);
  }
  for (int n : SkillProgressEffects(folder))
    if (n < 0 || n >= kEffectRows)
      report->Add(path, "a skill names progress effect " + std::to_string(n) +
                            ", outside the table's 0 to " + std::to_string(kEffectRows - 1));
    else if (!rows.count(n))
      report->Add(path,
                  "has no row for progress effect " + std::to_string(n) + ", which a skill names");
}

}  // namespace jwtool
