// The loot table reader over arbitrary bytes (the first byte picks the item kind), and both
// random loot procedures over what it read: every entry names an item of its kind with a
// weight above 0, the draws end, and every gained entry holds a real item.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/treasure.h"
#include "common/fuzz_files.h"
#include "newlib/CExecl.h"
#include "newlib/tools.h"

namespace {

void CheckGained(const GainedItems& gained) {
  for (const ItemReward& e : gained.entries)
    fuzz::Check(e.kind == -1 || (RewardItemExists(e.kind, e.id) && e.count >= 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The log lines of left-out rows go to the scratch folder.
  static const bool moved = chdir(fuzz::Folder().c_str()) == 0;
  fuzz::Check(moved);
  static const bool priced = [] {
    for (int m = 0; m < kMedicines; ++m) medicines[m].price = m % 7;  // some worth nothing
    for (int m = 0; m < kMaterials; ++m) materials[m].price = 3 * m + 1;
    return true;
  }();
  (void)priced;
  if (size == 0) return 0;
  const int kind = data[0] % kLootFiles;
  const std::string path = fuzz::Folder() + "/box.txt";
  fuzz::WriteBytes(path, data + 1, size - 1);
  CExecl table;
  table.Open(path.c_str());
  lootTables = LootTables{};
  ReadLootFile(table, kind, &lootTables.files[kind]);
  std::vector<int> numbers;
  for (const LootTable& row : lootTables.files[kind]) {
    for (const LootEntry& e : row.entries)
      fuzz::Check(e.kind == kind && e.weight > 0 && RewardItemExists(e.kind, e.id));
    numbers.push_back(row.number);
  }
  tools.SeedRand(static_cast<uint32_t>(size));
  GainedItems gained;
  for (size_t i = 0; i < numbers.size() && i < 8; ++i) {
    RandomLootFromBox(gained, 200, numbers[i]);
    CheckGained(gained);
  }
  RandomLootReward(gained, 500, numbers.data(), static_cast<int>(numbers.size()));
  CheckGained(gained);
  return 0;
}
