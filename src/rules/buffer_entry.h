// The description of a timed effect (a buffer) as the skill, equipment, medicine and recipe
// tables give it: seven integers inside their records.
#pragma once

#include <cstddef>
#include <cstdint>

class CExecl;

struct BufferEntry {
  int32_t code;     // index into the buffer table; -1 = empty entry
  int32_t chance;   // percent
  int32_t percent;  // 1: the amount is a percent; 0: a plain amount
  int32_t amount;
  int32_t duration;  // hundredths of a turn
  int32_t source;    // handed to the buffer as its source; 0 from the tables
  int32_t targets;   // target bits; 1 alone: the user receives it
};

static_assert(sizeof(BufferEntry) == 28);
static_assert(offsetof(BufferEntry, duration) == 16);
static_assert(offsetof(BufferEntry, targets) == 24);

// An entry that gives nothing: code -1, everything else 0.
constexpr BufferEntry kNoBuffer = {-1, 0, 0, 0, 0, 0, 0};

// Reads one group of six cells at the table's read column, in the order of the tables (target
// bits, code, chance, duration, percent flag, amount), into `entry`; source = 0.
void ReadBufferGroup(CExecl& table, int row, BufferEntry* entry);
