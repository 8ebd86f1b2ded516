// The loot tables "box_0.txt" to "box_4.txt" against the item tables, and the effect table
// "effect\progressdata.txt" against the progress effects the skill tables name.
#include <map>
#include <set>
#include <string>

#include "battle/effect_table.h"
#include "battle/treasure.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/items.h"
#include "rules/skills.h"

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

void CheckLootFile(const GameFolder& folder, int kind, CheckReport* report) {
  const std::string path = DataPath(("box_" + std::to_string(kind) + ".txt").c_str());
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  const std::map<int, int> prices = Prices(folder, kItemTables[kind]);
  std::set<int> numbers;
  for (int row = 1; row < table.RowCount(); ++row) {
    int t;
    if (!NumberCell(path, table, row, 0, &t, report)) continue;
    if (t < 0 || t / kLootKindStep != kind)
      report->Add(path, row, 0,
                  "loot table " + std::to_string(t) + " is looked up in box_" +
                      std::to_string(t < 0 ? -1 : t / kLootKindStep) + ".txt, not in this file");
    if (!numbers.insert(t).second)
      report->Add(path, row, 0, "loot table " + std::to_string(t) + " again; the first row wins");
    long sum = 0;
    int column = 1, entries = 0;
    for (; column < table.CellCount(row); column += 2) {
      int id, weight;
      if (!NumberCell(path, table, row, column, &id, report) || id == -1) break;
      if (!NumberCell(path, table, row, column + 1, &weight, report)) break;
      ++entries;
      auto it = prices.find(id);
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

}  // namespace

void CheckLoot(const GameFolder& folder, CheckReport* report) {
  for (int kind = 0; kind < kLootFiles; ++kind) CheckLootFile(folder, kind, report);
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
