// The game tools object: the single-instance test, the anti-cheat probe, cycle timers and
// delay triggers, scaling helpers, the random generator and the masking of stored values.
#pragma once

#include <cstdint>
#include <functional>

// Steps a frame number through 0 .. count - 1, one step per interval.
struct CycleTimer {
  int frame = 0;
  int count = 0;
  uint32_t interval = 0;  // ms
  uint32_t last = 0;      // time of the last step (Elapsed)
};

// Fires once its target stayed set for longer than the delay.
struct DelayTrigger {
  int target = -1;     // -1: none
  int phase = 0;       // 0 idle, 1 waiting, 2 fired
  uint32_t start = 0;  // when the wait began (Elapsed)
  uint32_t delay = 0;  // ms
};

// The test of a delay trigger: returning 0 cancels the target.
using DelayTest = std::function<int()>;

class CTools {
 public:
  static constexpr int32_t kMask = 0x6D;  // the one-byte mask of stored values

  // Takes the named single-instance lock; returns 1 when another copy of the game holds it.
  int SingleInstance(const char* name);
  // The anti-cheat probe: returns 1 when a debugger or memory editor is attached to this
  // process. It looks only at this process and never stops the game.
  int CheatProbe();

  void CycleStart(CycleTimer* timer, int count, int interval);
  // Advances the frame (modulo the count) when at least the interval passed since the last
  // step; returns 1 when it stepped.
  int CycleStep(CycleTimer* timer);

  void DelayStart(DelayTrigger* trigger, int delay);
  // One frame of the trigger; an empty test is no test. Returns the phase.
  int DelayStep(const DelayTest& test, DelayTrigger* trigger);

  // 0 for value < 0, value x full / range for value < range, else full.
  static int Scale(int value, int range, int full);
  // 0 when max is 0, full when value >= max, else value x full / max.
  static int ScaleTo(int value, int max, int full);
  // How many times value can be halved while it is above 1.
  static int Log2(int value);
  static void SortAscending(int* values, int count);
  static void Swap(int& a, int& b);

  // The random generator: the classic 15-bit linear congruential one, seeded once at start
  // from the clock (SeedRandFromClock) or from a fixed number (SeedRand).
  void SeedRand(uint32_t seed);
  void SeedRandFromClock();
  // 0 .. n - 1; 0 without a draw when n <= 0.
  int Rand(int n);
  // The generator's state, for the hashes of replays.
  uint32_t RandState() const { return rand_state_; }

  // The value combined with the mask; applying it twice gives the value back.
  static constexpr int32_t Mask(int32_t value) { return value ^ kMask; }

 private:
  uint32_t rand_state_ = 1;
};

extern CTools tools;
