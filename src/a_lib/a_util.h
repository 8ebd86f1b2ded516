// The tracked heap, the log file, the spin lock and small text helpers.
#pragma once

#include <atomic>
#include <cstdint>

// Tracked heap: every block has an 8-byte header (marker 0xAAAA while live, the size asked for).
void* a_alloc(int size, const char* file, int line);
int a_free1(void* ptr, const char* file, int line);
#define A_ALLOC(size) a_alloc((size), __FILE__, __LINE__)
#define A_FREE(ptr) a_free1((ptr), __FILE__, __LINE__)

// Appends the expanded format and a line feed to "log.txt" in the current folder.
void a_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A spin lock with a short label; never gives up.
class a_lock {
 public:
  explicit a_lock(const char* label) : label_(label) {}
  void Lock();
  void Unlock();
  const char* label() const { return label_; }

 private:
  std::atomic<int32_t> state_{0};
  std::atomic<int32_t> waiters_{0};
  const char* label_;
};

// Letters a..z to A..Z in place; a byte with its top bit set and the byte after it are kept.
void UpperAscii(char* text);
// The table reader's test whether a cell holds a number.
bool IsNumberText(const char* text);
