// The tracked heap, the log file, the spin lock and small text helpers.
#pragma once

#include <atomic>
#include <cstdint>

// Tracked heap: every block has an 8-byte header (marker 0xAAAA while live, the size asked for).
// A size below 0, or one that overflows with the header, is refused like an out-of-memory
// request. Releasing a null pointer returns 0 and touches nothing.
void* a_alloc(int size, const char* file, int line);
int a_free1(void* ptr, const char* file, int line);
#define A_ALLOC(size) a_alloc((size), __FILE__, __LINE__)
#define A_FREE(ptr) a_free1((ptr), __FILE__, __LINE__)

// The heap's counters, as the leak report at exit compares them.
struct a_heap_counters {
  int32_t live_blocks;
  int32_t alloc_count;
  int32_t free_count;
  int32_t alloc_size;  // size + 8 summed over every allocation
  int32_t free_size;   // size + 8 summed over every release
  int32_t threads;     // worker threads running
};
a_heap_counters a_heap_state();

// Makes the next `count` requests to the system heap fail, as when memory runs out. For the
// tests of the failure paths.
void a_alloc_fail_next(int count);

// Worker threads started through the library count themselves here; the leak report at exit
// waits until none is running.
void a_thread_started();
void a_thread_ended();

// Appends the expanded format and a line feed to "log.txt" in the current folder (the player's
// data folder when one is set, SetPlayerFolders).
void a_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A spin lock with a short label; never gives up.
class a_lock {
 public:
  constexpr explicit a_lock(const char* label) : label_(label) {}
  void Lock();
  void Unlock();
  const char* label() const { return label_; }

 private:
  std::atomic<int32_t> state_{0};
  std::atomic<int32_t> waiters_{0};
  const char* label_;
};

// A byte with its top bit set starts a two-byte (Big5) character; the byte after it belongs to
// that character, whatever its value.
inline bool IsLeadByte(char c) {
  return (static_cast<unsigned char>(c) & 0x80) != 0;
}

// Letters a..z to A..Z in place; a byte with its top bit set and the byte after it are kept.
void UpperAscii(char* text);
// Compares two texts as UpperAscii would see them: a..z equal A..Z, two-byte characters
// compared unchanged.
bool EqualNoCase(const char* a, const char* b);
// The table reader's test whether a cell holds a number.
bool IsNumberText(const char* text);
