// The item tables of a game folder against what their loaders read and what the program
// hard-codes: the 1380 equipment types with the protagonist's four starting pieces and the
// store pool, the 46 medicines with a stock in every category the store draws, the 15
// materials, the 144 recipes and the 18 medicine messages.
#include <set>
#include <string>

#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/items.h"

namespace jwtool {
namespace {

// Holds the five item tables of a game folder to the row counts, cell forms and ranges the program
// expects. CheckItems runs one check per table: each opens its table, has Numbered compare the
// rows, and walks the rows that are there even when their count is wrong. The shared cell checks
// add problems to the report and drawn texts to the list. The equipment and medicine checks also
// gather what the store can offer, and the equipment check compares the starting pieces with the
// stats of character 0.
constexpr int kStartTypes[] = {0, 50, 100, 245};   // worn by character 0 at a new game
constexpr int kStorePool = 345;                    // the equipment store's types 0..344
constexpr int kStoreLists[] = {0, 1, 2, 4, 5, 6};  // the type lists the store draws
constexpr int kStatusCodes = 96;
constexpr int kCharacters = 256;

// Every row of a table numbered from 0 after its title rows, exactly `count` of them.
bool Numbered(const std::string& path, const CExecl& table, int titles, int count,
              CheckReport* report) {
  // A wrong count ends the check here with one line, before the row numbers are compared.
  if (table.RowCount() != titles + count) {
    report->Add(path, "has " + std::to_string(table.RowCount() - titles) + " rows after its " +
                          std::to_string(titles) + " title rows; the game reads " +
                          std::to_string(count));
    return false;
  }
  bool ok = true;
  for (int row = titles; row < table.RowCount(); ++row) {
    int n;
    // With 2 title rows, row 5 must hold the number 3.
    if (NumberCell(path, table, row, 0, &n, report) && n != row - titles) {
      report->Add(
          path, row, 0,
          "holds " + std::to_string(n) + ", not the row's number " + std::to_string(row - titles));
      ok = false;
    }
  }
  return ok;
}

// The buffer codes of groups of six cells from the given columns: -1 or a status code.
void BufferCodes(const std::string& path, const CExecl& table, int row,
                 std::initializer_list<int> groups, CheckReport* report) {
  int code;
  // Only the second cell of each group is a code: groups 54 and 60 check columns 55 and 61.
  for (int first : groups)
    RangeCell(path, table, row, first + 1, -1, kStatusCodes - 1, "buffer code", &code, report);
}

// Character 0's base stats (str, con, dex, wis) from the character table, when it has them.
bool ProtagonistStats(const GameFolder& folder, int stats[4]) {
  CExecl table;
  // Opened without OpenTable, so a missing character table adds no problem here; CheckCharacters
  // reports it. Three rows are needed because character 0 stands on row 2, after two title rows.
  if (table.Open(folder.Path(DataPath("mandata.txt")).c_str()) != 1 || table.RowCount() < 3)
    return false;
  for (int k = 0; k < 4; ++k) stats[k] = table.CellInt(41 + k, 2);
  return true;
}

void CheckEquipment(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  const std::string path = DataPath("equipdata.txt");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  Numbered(path, table, 2, kMaxEquipment, report);
  std::set<int> store_lists;
  for (int row = 2; row < table.RowCount(); ++row) {
    // The type number comes from the row's place, not from its first cell.
    const int t = row - 2;
    TextCell(path, table, row, 2, kEquipNameBytes - 1, texts, report);
    int type, layers, owner, level;
    RangeCell(path, table, row, 3, 0, kEquipTypeKinds - 1, "equipment type", &type, report);
    RangeCell(path, table, row, 5, 2, 4, "layers", &layers, report);
    RangeCell(path, table, row, 67, -1, kCharacters - 1, "owner", &owner, report);
    BufferCodes(path, table, row, {54, 60}, report);
    // Column 2 is the name, already taken as a text; the other 67 cells must be numbers.
    for (int c = 0; c < 68; ++c)
      if (c != 2) NumberCell(path, table, row, c, &level, report);
    // A list counts as stocked when a type below 345, so on rows 2 to 346, has level 1 and a store
    // weight above 0.
    if (t < kStorePool && table.CellInt(4, row) == 1 && table.CellInt(6, row) > 0)
      store_lists.insert(table.CellInt(3, row));
  }
  for (int list : kStoreLists)
    if (!store_lists.count(list))
      report->Add(path, "no type of 0.." + std::to_string(kStorePool - 1) + " of equipment type " +
                            std::to_string(list) +
                            " has level 1 and a store weight: the store has nothing of it");
  // The stats stay 0 when they cannot be read; a piece then passes only if it asks for no more
  // than 0 of each.
  int stats[4] = {0, 0, 0, 0};
  const bool known = ProtagonistStats(folder, stats);
  std::set<int> slots;
  for (int t : kStartTypes) {
    const int row = t + 2;
    // A piece whose row is missing adds no slot, so the slot count below comes out short and is
    // reported there.
    if (row >= table.RowCount()) continue;
    slots.insert(SlotOfType(table.CellInt(3, row)));
    bool wearable = table.CellInt(4, row) <= 1;
    // Columns 10 to 13 are the needs, compared in order with the stats from columns 41 to 44 of
    // the character table.
    for (int k = 0; k < 4; ++k) wearable = wearable && table.CellInt(10 + k, row) <= stats[k];
    if (!wearable)
      report->Add(path, row, 4,
                  "starting type " + std::to_string(t) + " cannot be worn by character 0 at " +
                      "level 1" + (known ? "" : " (no stats are needed when mandata is missing)"));
  }
  // Two pieces for one slot shrink the set below four. The test for -1 is needed as well, since a
  // single -1 would count as a fourth slot.
  if (slots.size() != std::size(kStartTypes) || slots.count(-1))
    report->Add(path, "the starting types 0, 50, 100 and 245 do not go to four different slots");
}

void CheckMedicines(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  const std::string path = DataPath("medicdata.txt");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  Numbered(path, table, 2, kMedicines, report);
  std::set<int> stocked;
  for (int row = 2; row < table.RowCount(); ++row) {
    TextCell(path, table, row, 1, kItemNameBytes - 1, texts, report);
    int category, value;
    // A category outside 0..5 is reported and not counted as stocked, whatever its store weight.
    if (RangeCell(path, table, row, 2, 0, 5, "category", &category, report) &&
        table.CellInt(3, row) > 0)
      stocked.insert(category);
    for (int c = 3; c < 44; ++c) NumberCell(path, table, row, c, &value, report);
    BufferCodes(path, table, row, {32, 38}, report);
  }
  // Categories 4 and 5 are valid in the table but may go without a store weight.
  for (int category = 0; category <= 3; ++category)
    if (!stocked.count(category))
      report->Add(path, "no medicine of category " + std::to_string(category) +
                            " has a store weight (stockA): the store's roll finds nothing");
}

void CheckMaterials(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  const std::string path = DataPath("materialdata.txt");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  Numbered(path, table, 2, kMaterials, report);
  for (int row = 2; row < table.RowCount(); ++row) {
    TextCell(path, table, row, 2, kItemNameBytes - 1, texts, report);
    TextCell(path, table, row, 6, kMaterialTextBytes - 1, texts, report);
    int value;
    for (int c : {3, 4, 5}) NumberCell(path, table, row, c, &value, report);
  }
}

void CheckRecipes(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  const std::string path = DataPath("makebookdata.txt");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  Numbered(path, table, 1, kRecipes, report);
  for (int row = 1; row < table.RowCount(); ++row) {
    TextCell(path, table, row, 2, kItemNameBytes - 1, texts, report);
    int value;
    RangeCell(path, table, row, 3, 0, kEquipTypeKinds - 1, "equipment type", &value, report);
    // Ingredients stand in every second column from 36: 36, 38 and so on, with -1 allowed. The
    // cells between them are checked only as numbers, by the loop below.
    for (int k = 0; k < kRecipeIngredients; ++k)
      RangeCell(path, table, row, 36 + 2 * k, -1, kMaterials - 1, "material", &value, report);
    for (int c = 0; c < 46; ++c)
      if (c != 2) NumberCell(path, table, row, c, &value, report);
    BufferCodes(path, table, row, {23, 29}, report);
  }
}

void CheckMedicineMessages(const GameFolder& folder, std::vector<DrawnText>* texts,
                           CheckReport* report) {
  const std::string path = MsgPath("eatmedic.msg");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  // This table has no title row, so row 0 must hold number 0.
  Numbered(path, table, 0, kMedicineMessages, report);
  for (int row = 0; row < table.RowCount(); ++row)
    TextCell(path, table, row, 1, kMedicineMessageBytes - 1, texts, report);
}

}  // namespace

void CheckItems(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  // The five checks share only the text list and the report, so their order decides nothing but
  // the order of the lines.
  CheckEquipment(folder, texts, report);
  CheckMedicines(folder, texts, report);
  CheckMaterials(folder, texts, report);
  CheckRecipes(folder, texts, report);
  CheckMedicineMessages(folder, texts, report);
}

}  // namespace jwtool
