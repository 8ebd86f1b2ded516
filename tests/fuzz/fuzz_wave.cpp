// The WAVE and .WBV readers on arbitrary bytes: whatever they accept lies inside the input.
#include <cstddef>
#include <cstdint>

#include "a_lib/wave.h"

namespace {

void Check(const uint8_t* data, size_t size, const WaveView& view) {
  if (view.data < data || view.size > size ||
      view.data - data > static_cast<ptrdiff_t>(size - view.size))
    __builtin_trap();
  // Every byte the sound would play is read, so that a sanitiser sees any overrun.
  volatile uint8_t sum = 0;
  for (uint32_t i = 0; i < view.size; ++i) sum = static_cast<uint8_t>(sum + view.data[i]);
  plat::PcmFormat format;
  if (DeviceFormat(view.format, format) && format.BlockAlign() <= 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WaveView view;
  if (ParseWave(data, size, view)) Check(data, size, view);
  if (ParseWbv(data, size, view)) Check(data, size, view);
  return 0;
}
