/*
 * Small services for the game loop: process checks, timers polled against Elapsed, integer scaling
 * and a seeded random generator. The timers keep their state in structs owned by the caller, which
 * are set up by a Start method and then polled by the matching Step. Only the random generator
 * keeps state in the object itself.
 */
#include "newlib/tools.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "newlib/input.h"
#include "platform/platform.h"

CTools tools;

int CTools::SingleInstance(const char* name) {
  return plat::AcquireInstanceLock(name) ? 0 : 1;
}

// A debugger or a memory editor attaches to the process as its tracer; the system names the
// tracer of this process in its status. Nothing of any other process is read.
int CTools::CheatProbe() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The name is 10 characters long, so the number is read from right after it; atoi skips the
    // blank between.
    if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0 ? 1 : 0;
  }
  return 0;
}

void CTools::CycleStart(CycleTimer* timer, int count, int interval) {
  timer->frame = 0;
  timer->count = count;
  timer->interval = static_cast<uint32_t>(std::max(interval, 0));
  timer->last = Elapsed();
}

int CTools::CycleStep(CycleTimer* timer) {
  uint32_t now = Elapsed();
  // The unsigned difference stays right when the clock wraps past its 32-bit limit.
  if (now - timer->last < timer->interval) return 0;
  timer->frame = timer->count > 0 ? (timer->frame + 1) % timer->count : 0;
  timer->last = now;
  return 1;
}

void CTools::DelayStart(DelayTrigger* trigger, int delay) {
  trigger->target = -1;
  trigger->phase = 0;
  trigger->delay = static_cast<uint32_t>(std::max(delay, 0));
}

// Once the caller sets a target, the first call starts the wait and later ones compare. With a
// delay of 500 begun at 1000, the call at 1500 still waits and one at 1501 fires. Phase 2 lasts
// until the target is -1 again.
int CTools::DelayStep(const DelayTest& test, DelayTrigger* trigger) {
  if (test && test() == 0) trigger->target = -1;
  uint32_t now = Elapsed();
  if (trigger->target == -1) {
    trigger->phase = 0;
  } else if (trigger->phase == 0) {
    trigger->phase = 1;
    trigger->start = now;
  } else if (trigger->phase == 1 && now - trigger->start > trigger->delay) {
    trigger->phase = 2;
  }
  return trigger->phase;
}

// Multiplies in 64 bits to avoid overflow: Scale(30, 200, 50) is 1500 / 200 = 7. A range of 0
// never reaches the division.
int CTools::Scale(int value, int range, int full) {
  if (value < 0) return 0;
  if (value < range) return static_cast<int>(static_cast<int64_t>(value) * full / range);
  return full;
}

int CTools::ScaleTo(int value, int max, int full) {
  if (max == 0) return 0;
  if (value >= max) return full;
  return static_cast<int>(static_cast<int64_t>(value) * full / max);
}

int CTools::Log2(int value) {
  int halvings = 0;
  for (; value > 1; value /= 2) ++halvings;
  return halvings;
}

void CTools::SortAscending(int* values, int count) {
  if (values && count > 1) std::sort(values, values + count);
}

void CTools::Swap(int& a, int& b) {
  std::swap(a, b);
}

void CTools::SeedRand(uint32_t seed) {
  rand_state_ = seed;
}

void CTools::SeedRandFromClock() {
  SeedRand(static_cast<uint32_t>(std::time(nullptr)));
}

int CTools::Rand(int n) {
  if (n <= 0) return 0;
  rand_state_ = rand_state_ * 214013u + 2531011u;
  // Uses bits 16 to 30, so a result never exceeds 32767, however large n is.
  return static_cast<int>((rand_state_ >> 16) & 0x7FFF) % n;
}
