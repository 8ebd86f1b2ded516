// The item tables and their loaders.
#include "rules/items.h"

#include <cstring>
#include <string>

#include "a_lib/a_util.h"
#include "newlib/CExecl.h"

// Tab-separated or not, the rows of the data files end up in these fixed tables, which the rest of
// the rules index by item number. Each loader first resets its table to an empty state, then reads
// row by row, so entries without a row stay recognisably empty. CExecl hands out the cells of a
// row in sequence, which makes the order of the read calls part of the file format. Rows with
// unusable numbers are logged, and loading goes on with the next row.
EquipRecord equipTypes[kMaxEquipment];
MedicRecord medicines[kMedicines];
MaterialRecord materials[kMaterials];
MakeBookRecord recipes[kRecipes];

namespace {

int equip_type_count = 0;
char medicine_messages[kMedicineMessages][kMedicineMessageBytes];

constexpr int kOwnerLimit = 256;  // owners are character numbers

// An equipment type that nothing can be made of.
void EmptyType(EquipRecord& t, int number) {
  // Zero is a real picture, equipment type and character number, so these fields need -1 to mean
  // none after the clearing.
  std::memset(&t, 0, sizeof(t));
  t.picture = -1;
  t.type = -1;
  t.buffers[0] = t.buffers[1] = kNoBuffer;
  t.craftBuffers[0] = t.craftBuffers[1] = kNoBuffer;
  t.owner = -1;
  t.typeNumber = number;
}

// Every column has to be read, even the unused ones, because each read moves on to the next cell.
// Dropping a call would shift all later fields by one column.
void ReadEquipRow(CExecl& table, int row, EquipRecord& t) {
  table.ReadInt(row);  // the number
  t.picture = table.ReadInt(row);
  CopyField(t.name, sizeof(t.name), table.ReadText(row));
  t.type = table.ReadInt(row);
  t.needLevel = table.ReadInt(row);
  t.layers = table.ReadInt(row);
  t.value14 = table.ReadInt(row);
  table.ReadInt(row);  // column 7
  t.value13 = table.ReadInt(row);
  t.price = table.ReadInt(row);
  for (int32_t* need : {&t.needStr, &t.needCon, &t.needDex, &t.needWis}) *need = table.ReadInt(row);
  t.reachBonus = table.ReadInt(row);
  // This list follows the columns, not the record: flat ice attack comes before fire, the percent
  // values have fire first, and ice defence precedes fire defence. Sorting it by the record's
  // layout would swap values.
  for (int32_t EquipRecord::*field :
       {&EquipRecord::hpMaxPlus,   &EquipRecord::rageMaxPlus,   &EquipRecord::mpMaxPlus,
        &EquipRecord::hpMaxPct,    &EquipRecord::rageMaxPct,    &EquipRecord::mpMaxPct,
        &EquipRecord::hpRegenPlus, &EquipRecord::rageRegenPlus, &EquipRecord::mpRegenPlus,
        &EquipRecord::hpRegenPct,  &EquipRecord::rageRegenPct,  &EquipRecord::mpRegenPct,
        &EquipRecord::physAtkPlus, &EquipRecord::iceAtkPlus,    &EquipRecord::fireAtkPlus,
        &EquipRecord::physAtkPct,  &EquipRecord::fireAtkPct,    &EquipRecord::iceAtkPct,
        &EquipRecord::insightPlus, &EquipRecord::speedPlus,     &EquipRecord::physDefPlus,
        &EquipRecord::iceDefPlus,  &EquipRecord::fireDefPlus})
    t.*field = table.ReadInt(row);
  for (int32_t& bonus : t.bonus) bonus = table.ReadInt(row);
  ReadBufferGroup(table, row, &t.buffers[0]);
  ReadBufferGroup(table, row, &t.buffers[1]);
  t.exclusive = table.ReadInt(row);
  t.owner = table.ReadInt(row);
}

// A cooldown group of 0 would be a real group, so an empty medicine gets -1.
void EmptyMedicine(MedicRecord& m) {
  std::memset(&m, 0, sizeof(m));
  m.cooldownGroup = -1;
  for (MedicRemoval& r : m.removals) r.full = 100;
  m.buffers[0] = m.buffers[1] = kNoBuffer;
}

void ReadRemoval(CExecl& table, int row, MedicRemoval& r) {
  r.value = table.ReadInt(row);
  r.mask = table.ReadInt(row);
  r.full = 100;
  r.strength = table.ReadInt(row);
}

// Ingredient 0 and equipment type 0 both exist, so unused entries must hold -1 instead of the
// cleared 0.
void EmptyRecipe(MakeBookRecord& r) {
  std::memset(&r, 0, sizeof(r));
  r.forType = -1;
  for (int32_t& m : r.ingredient) m = -1;
  r.buffers[0] = r.buffers[1] = kNoBuffer;
}

}  // namespace

void LoadEquipment() {
  const int count = Edition().equipment;
  for (int i = 0; i < kMaxEquipment; ++i) EmptyType(equipTypes[i], i);
  equip_type_count = 0;
  const std::string path = DataPath("equipdata.txt");
  CExecl table;
  table.Open(path.c_str());
  for (int i = 0; i < count && i < kMaxEquipment; ++i) {
    // Type 0 stands on row 2, so type 10 is read from row 12.
    const int row = i + 2;
    if (i > 0 && !table.SetRow(row)) break;
    EquipRecord& t = equipTypes[i];
    ReadEquipRow(table, row, t);
    // The number in the file is ignored: a type is known by its position, and RefreshInstance
    // later uses this value to find it again.
    t.typeNumber = i;
    // SlotOfType accepts types 0 to 6. An owner may be -1 for none or 0 to 255.
    if (SlotOfType(t.type) < 0 || t.owner < -1 || t.owner >= kOwnerLimit) {
      a_log("%s: row %d: type %d or owner %d out of range; the type is left empty", path.c_str(),
            row, t.type, t.owner);
      EmptyType(t, i);
    }
    // A rejected row still counts, which keeps later types reachable under their own numbers. The
    // count is therefore an upper bound for type numbers, and NewInstance tests the picture as
    // well.
    equip_type_count = i + 1;
  }
  table.Close();
}

int EquipmentTypeCount() {
  return equip_type_count;
}

void LoadMedicines() {
  for (MedicRecord& m : medicines) EmptyMedicine(m);
  const std::string path = DataPath("medicdata.txt");
  CExecl table;
  table.Open(path.c_str());
  for (int i = 0; i < kMedicines; ++i) {
    const int row = i + 2;
    // Medicines after the last row keep the empty state set above.
    if (i > 0 && !table.SetRow(row)) break;
    MedicRecord& m = medicines[i];
    table.ReadInt(row);  // the number
    CopyField(m.name, sizeof(m.name), table.ReadText(row));
    m.category = table.ReadInt(row);
    m.stockA = table.ReadInt(row);
    m.stockB = table.ReadInt(row);
    m.battleOnly = table.ReadInt(row);
    m.price = table.ReadInt(row);
    m.cooldownGroup = table.ReadInt(row);
    m.cooldown = table.ReadInt(row);
    for (int32_t MedicRecord::*field :
         {&MedicRecord::hpHeal, &MedicRecord::rageHeal, &MedicRecord::mpHeal,
          &MedicRecord::hpHealPct, &MedicRecord::rageHealPct, &MedicRecord::mpHealPct,
          &MedicRecord::hpMaxUp, &MedicRecord::rageMaxUp, &MedicRecord::mpMaxUp,
          &MedicRecord::physAtkUp, &MedicRecord::fireAtkUp, &MedicRecord::iceAtkUp,
          &MedicRecord::insightUp, &MedicRecord::speedUp, &MedicRecord::physDefUp,
          &MedicRecord::iceDefUp, &MedicRecord::fireDefUp})
      m.*field = table.ReadInt(row);
    ReadRemoval(table, row, m.removals[0]);
    ReadRemoval(table, row, m.removals[1]);
    ReadBufferGroup(table, row, &m.buffers[0]);
    ReadBufferGroup(table, row, &m.buffers[1]);
  }
  table.Close();
}

void LoadMaterials() {
  std::memset(materials, 0, sizeof(materials));
  const std::string path = DataPath("materialdata.txt");
  CExecl table;
  table.Open(path.c_str());
  for (int row = 2;; ++row) {
    const int n = table.ReadInt(row);
    // A number may run ahead of its row but not fall behind it. Row 4 accepts 2 or more; a cell
    // that reads as 0 there ends the table.
    if (n < row - 2) break;
    // An oversized number skips only its own row, as the step to the next row below still runs.
    if (n >= kMaterials) {
      a_log("%s: row %d: material %d has no slot (0 to %d)", path.c_str(), row, n, kMaterials - 1);
    } else {
      MaterialRecord& m = materials[n];
      table.ReadInt(row);  // column 1
      CopyField(m.name, sizeof(m.name), table.ReadText(row));
      m.value4 = table.ReadInt(row);
      m.value5 = table.ReadInt(row);
      m.price = table.ReadInt(row);
      CopyField(m.description, sizeof(m.description), table.ReadText(row));
    }
    if (!table.SetRow(row + 1)) break;
  }
  table.Close();
}

int LoadRecipes() {
  for (MakeBookRecord& r : recipes) EmptyRecipe(r);
  const std::string path = DataPath("makebookdata.txt");
  CExecl table;
  table.Open(path.c_str());
  int count = 0;
  for (int row = 1;; ++row) {
    const int n = table.ReadInt(row);
    // Recipes start on row 1, so the smallest number accepted on row 5 is 4.
    if (n < row - 1) break;
    if (n >= kRecipes) {
      a_log("%s: row %d: recipe %d has no slot (0 to %d)", path.c_str(), row, n, kRecipes - 1);
    } else {
      MakeBookRecord& r = recipes[n];
      r.picture = table.ReadInt(row);
      CopyField(r.name, sizeof(r.name), table.ReadText(row));
      r.forType = table.ReadInt(row);
      r.value6 = table.ReadInt(row);
      r.value5 = table.ReadInt(row);
      r.price = table.ReadInt(row);
      for (int32_t& bonus : r.bonuses) bonus = table.ReadInt(row);
      ReadBufferGroup(table, row, &r.buffers[0]);
      ReadBufferGroup(table, row, &r.buffers[1]);
      r.fee = table.ReadInt(row);
      // Checked while reading, but acted on only after all five pairs, so one bad ingredient
      // discards the whole recipe.
      bool valid = true;
      for (int k = 0; k < kRecipeIngredients; ++k) {
        r.ingredient[k] = table.ReadInt(row);
        r.amount[k] = table.ReadInt(row);
        if (r.ingredient[k] < -1 || r.ingredient[k] >= kMaterials) valid = false;
      }
      if (!valid) {
        a_log("%s: row %d: recipe %d names a material that does not exist; it is left empty",
              path.c_str(), row, n);
        EmptyRecipe(r);
      }
      // The result is the last stored number plus one, not a tally of rows: numbers 0, 1 and 5
      // give 6. A recipe emptied for a bad ingredient still counts, while one without a slot does
      // not.
      count = n + 1;
    }
    if (!table.SetRow(row + 1)) break;
  }
  table.Close();
  return count;
}

void LoadMedicineMessages() {
  std::memset(medicine_messages, 0, sizeof(medicine_messages));
  const std::string path = MsgPath("eatmedic.msg");
  CExecl table;
  // Without the file all messages stay empty, because the buffer was cleared first.
  if (!table.Open(path.c_str())) return;
  for (int row = 0; table.SetRow(row); ++row) {
    const int n = table.ReadInt(row);
    if (n < row) break;
    if (n >= kMedicineMessages) {
      a_log("%s: row %d: message %d has no slot (0 to %d)", path.c_str(), row, n,
            kMedicineMessages - 1);
      // The loop header selects the next row, so skipping here cannot repeat this one.
      continue;
    }
    CopyField(medicine_messages[n], kMedicineMessageBytes, table.ReadText(row));
  }
  table.Close();
}

const char* MedicineMessage(int n) {
  return n >= 0 && n < kMedicineMessages ? medicine_messages[n] : "";
}
