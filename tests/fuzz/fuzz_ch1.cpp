// The frame cache's size index (BASE.ch1) over arbitrary bytes, beside a fixed frame set. The
// first byte chooses the cache's slots and slot size; the rest is the index. Every frame the
// cache gives is the frame as it loads without the cache, whatever the index says, except
// where the index gives a frame too few bytes: that ends the program by design, and the
// target does not ask for that frame.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "a_lib/a_pic.h"
#include "common/cache_index.h"
#include "common/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base = [] {
    const std::string made = fuzz::Folder() + "/cached";
    fuzz::WriteCachedFrames(made);
    return made;
  }();
  if (size < 1) return 0;
  constexpr int kSlots[] = {64, 100, 5120};
  constexpr int kSlotSizes[] = {0, 64, 256, 4096};
  const int slots = kSlots[data[0] % 3], slot_size = kSlotSizes[data[0] / 3 % 4];
  const std::string ch1(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz::WriteBytes(base + ".ch1", ch1.data(), ch1.size());

  a_pic cache;
  if (!cache.Open(base.c_str(), slots, slot_size)) return 0;
  fuzz::Check(cache.frame_count() == fuzz::kCachedFrames);
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < fuzz::kCachedFrames; ++i) {
      if (fuzz::IndexUnderstates(ch1, base.c_str(), fuzz::kCachedFrames, i)) continue;
      const a_frame* cached = cache.Get(i);
      fuzz::Check(cached != nullptr);
      a_frame own;
      const int loaded = LoadFrame(&own, base.c_str(), i);
      fuzz::Check(loaded == 1 || cached->data == nullptr);
      if (loaded) {
        fuzz::Check(cached->size == own.size && cached->width == own.width &&
                    cached->height == own.height);
        fuzz::Check(own.size == 0 || std::memcmp(cached->data, own.data, own.size) == 0);
      }
      FreeFrame(&own);
      const int slot = cache.slot_of(i);
      fuzz::Check(slot >= 0 && slot < cache.slot_count());
    }
  cache.Close();
  return 0;
}
