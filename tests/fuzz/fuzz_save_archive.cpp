// The save archive reader over arbitrary bytes. The first byte chooses how the rest reaches
// it: as the slot's archive file itself (even), or as the entry of a real archive (odd; cut or
// padded with zeros to the size of a save), so that a load and the slot summaries go the whole
// way from the file. A seed is the archive of a real save, made at build time. Whatever the
// load takes leaves every index in range.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "a_lib/a_file.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Setup();
  const std::string archive = fuzz::Folder() + "/save/jadeway00.sav";
  if (data[0] & 1) {
    auto image = std::make_unique<SaveImage>();
    std::memset(image.get(), 0, sizeof(SaveImage));
    std::memcpy(image.get(), data + 1, std::min(size - 1, sizeof(SaveImage)));
    const std::string entry = fuzz::Folder() + "/entry.bin";
    fuzz::WriteBytes(entry, image.get(), sizeof(SaveImage));
    fuzz::Check(WriteArchive(archive.c_str(), "jadewayXX.000", entry.c_str()) == 1);
  } else {
    fuzz::WriteBytes(archive, data + 1, size - 1);
  }
  if (load_game(0)) {
    for (const auto& city : gameState.city_members)
      for (int32_t c : city) fuzz::Check(c >= -1 && c < kRosterSlots);
    for (int32_t e : gameState.items.equipment_bag)
      fuzz::Check(e == -1 || UsedInstance(gameState.items, e) != nullptr);
  }
  SaveSlotInfo infos[kSaveSlots];
  read_slot_infos(infos);
  return 0;
}
