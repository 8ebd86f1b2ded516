// A save image over arbitrary bytes, checked and taken in memory as a load takes it after
// reading the archive (the input is cut or padded with zeros to the size of an image). The
// seed is a real save, made at build time. Whatever the load takes leaves every index in range
// and passes the load's own check again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "campaign/savegame.h"
#include "common/fuzz_files.h"
#include "common/save_fixture.h"

namespace {

void Setup() {
  static bool done = [] {
    fuzz::Check(chdir(fuzz::Folder().c_str()) == 0);
    fuzz::LoadSaveFixture();
    return true;
  }();
  (void)done;
}

void CheckBag(const BagEntry* bag) {
  for (int k = 0; k < kBagEntries; ++k) {
    if (bag[k].number < 0) continue;
    fuzz::Check(ValidItem(bag[k].kind, bag[k].number));
    const int count = CTools::Mask(bag[k].count);
    fuzz::Check(count >= 1 && count <= kStackMax);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  static SaveImage* image = new SaveImage;
  std::memset(image, 0, sizeof(SaveImage));
  if (size) std::memcpy(image, data, std::min(size, sizeof(SaveImage)));
  if (!LoadSaveImage(*image, 3, "fuzz")) return 0;

  const ItemHoldings& items = gameState.items;
  for (const auto& city : gameState.city_members)
    for (int32_t c : city) {
      fuzz::Check(c >= -1 && c < kRosterSlots);
      if (c < 0) continue;
      for (int32_t k : roster[c].skills) fuzz::Check(k >= -1 && k < kSkillSlots);
      for (int32_t k : roster[c].battleSkills) fuzz::Check(k == -1 || characters.KnowsSkill(c, k));
      for (int slot = 0; slot < kManEquipSlots; ++slot) {
        const int i = roster[c].equip[slot];
        if (i == -1) continue;
        const EquipRecord* piece = UsedInstance(items, i);
        fuzz::Check(piece != nullptr && SlotOfType(piece->type) == slot);
      }
    }
  for (int32_t e : items.equipment_bag) fuzz::Check(e == -1 || UsedInstance(items, e) != nullptr);
  CheckBag(items.medicine_bag);
  CheckBag(items.book_bag);
  CheckBag(items.material_bag);

  // What the load took is saved as it is: the saved image must load again.
  std::memcpy(&image->game, &gameState, sizeof gameState);
  std::memcpy(image->roster, roster, sizeof roster);
  std::memcpy(&image->achievements, &achievementState, sizeof achievementState);
  fuzz::Check(CheckSaveImage(*image, EquipmentTypeCount(), nullptr) == 0);
  return 0;
}
