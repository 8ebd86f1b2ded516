// A timed effect on a battle unit (five 32-bit integers); also the initial buffers of the stage
// characters. duration is masked, and so is amount for the shield code 90.
#pragma once

#include <cstdint>

#include "rules/attributes.h"  // kBufferCodes

constexpr int kShieldCode = 90;

struct UnitBuffer {
  int32_t code;      // 0..95; -1 empty
  int32_t source;    // supplied by whoever adds it (initial buffers: the code)
  int32_t duration;  // masked; hundredths of a turn
  int32_t kind;      // 0 an absolute amount; nonzero a percentage of the attribute
  int32_t amount;    // masked for code 90
};
static_assert(sizeof(UnitBuffer) == 20);
