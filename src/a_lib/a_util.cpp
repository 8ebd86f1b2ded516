/*
 * Hands out heap blocks with a size header in front, counts what goes out and what comes back, and
 * compares the totals at process exit. a_alloc writes the header, raises the atomic counters and
 * enters the address in a set; a_free1 releases a block only if its address is in that set. The
 * first successful allocation registers the exit report, which waits for the counted worker
 * threads to end. Heap failures go to a message box, standard output and the log. A polling lock
 * and Big5-aware text routines complete the code.
 */
#include "a_lib/a_util.h"

#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

#include "a_lib/a_file.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kLiveMarker = 0xAAAA;
constexpr int kHeader = 8;

struct BlockHeader {
  int32_t marker;
  int32_t size;
};
static_assert(sizeof(BlockHeader) == kHeader);

// Atomic because allocation and release run under different locks and a_heap_state takes none.
std::atomic<int32_t> live_blocks{0};
std::atomic<int32_t> alloc_count{0};
std::atomic<int32_t> free_count{0};
std::atomic<int32_t> alloc_size{0};
std::atomic<int32_t> free_size{0};
std::atomic<int32_t> running_threads{0};
std::atomic<int32_t> fail_next{0};

a_lock alloc_lock(".m1.");
a_lock free_lock(".m2.");

// The addresses of the live blocks. A release checks the pointer here before it reads any
// header, so a foreign or already released pointer is never dereferenced. Allocation and
// release hold different locks, so the set has its own. Never destroyed: blocks may still be
// released by destructors that run after the exit report.
struct LiveSet {
  std::mutex mutex;
  std::unordered_set<const void*> blocks;
};
LiveSet& Live() {
  static LiveSet* live = new LiveSet;
  return *live;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Output longer than 511 bytes is cut to fit the buffer.
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string PointerText(const void* ptr) {
  return Format("%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(ptr)));
}

const char* Place(const char* file) {
  return file ? file : "?";
}

// Polls every 10 ms until the worker count drops to 0, then compares. A leaked block of 100 bytes
// leaves alloc_count 1 ahead and alloc_size 108 ahead, since the header is counted too.
void LeakReport() {
  while (running_threads.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (alloc_count.load() != free_count.load())
    plat::MessageBox(Format("alloc_count=%d\nfree_count=%d", alloc_count.load(), free_count.load()),
                     "alloc_sum != free_sum");
  if (alloc_size.load() != free_size.load())
    plat::MessageBox(Format("alloc_size=%d\nfree_size=%d", alloc_size.load(), free_size.load()),
                     "alloc_size != free_size");
}

void ArmLeakReport() {
  static std::once_flag armed;
  std::call_once(armed, [] {
    // The platform's state must outlive the report, so it is made before the report is
    // registered.
    plat::Headless();
    std::atexit(LeakReport);
  });
}

// The size recorded in a block's header; a pointer that is not a live block gets a box and 0.
// The header is read under the set's lock, so another thread cannot release the block meanwhile.
int32_t BlockSize(void* ptr) {
  {
    LiveSet& live = Live();
    std::lock_guard<std::mutex> guard(live.mutex);
    if (live.blocks.count(ptr) != 0) {
      const auto* header = reinterpret_cast<const BlockHeader*>(static_cast<char*>(ptr) - kHeader);
      if (header->marker == kLiveMarker) return header->size;
    }
  }
  plat::MessageBox("ptr:" + PointerText(ptr), "unknown memory block");
  return 0;
}

}  // namespace

void* a_alloc(int size, const char* file, int line) {
  alloc_lock.Lock();
  BlockHeader* header = nullptr;
  // The upper limit leaves room for the header: 2147483639 passes, one more would overflow the int
  // sum. Size 0 is valid and gets a header with no bytes behind it.
  if (size >= 0 && size <= INT_MAX - kHeader) {
    // Test and decrement are two steps; alloc_lock keeps a second allocation from coming between
    // them.
    if (fail_next.load() > 0)
      fail_next.fetch_sub(1);
    else
      header = static_cast<BlockHeader*>(std::malloc(static_cast<size_t>(size) + kHeader));
  }
  if (!header) {
    plat::MessageBox(Format("size=%d an=%d as=%d", size, live_blocks.load(), alloc_count.load()),
                     "alloc failure");
    alloc_lock.Unlock();
    std::printf("alloc fail in %s %d\n", Place(file), line);
    a_log("error!! a_alloc(%d,%s,%d)", size, Place(file), line);
    return nullptr;
  }
  live_blocks.fetch_add(1);
  alloc_count.fetch_add(1);
  // The header is filled in before the address enters the set, so whoever finds the address finds
  // a finished header.
  header->marker = kLiveMarker;
  header->size = size;
  alloc_size.fetch_add(size + kHeader);
  void* block = reinterpret_cast<char*>(header) + kHeader;
  {
    LiveSet& live = Live();
    std::lock_guard<std::mutex> guard(live.mutex);
    live.blocks.insert(block);
  }
  ArmLeakReport();
  alloc_lock.Unlock();
  return block;
}

int a_free1(void* ptr, const char* file, int line) {
  if (!ptr) return 0;
  free_lock.Lock();
  bool released = false;
  {
    LiveSet& live = Live();
    // Held across both erase and free: BlockSize can rely on the header while it holds the mutex,
    // and if the system hands the same address out again, that insert waits until the old entry is
    // gone.
    std::lock_guard<std::mutex> guard(live.mutex);
    auto found = live.blocks.find(ptr);
    if (found != live.blocks.end()) {
      auto* header = reinterpret_cast<BlockHeader*>(static_cast<char*>(ptr) - kHeader);
      if (header->marker == kLiveMarker) {
        live.blocks.erase(found);
        free_size.fetch_add(header->size + kHeader);
        free_count.fetch_add(1);
        live_blocks.fetch_sub(1);
        header->marker = 0;
        std::free(header);
        released = true;
      }
    }
  }
  if (released) {
    free_lock.Unlock();
    return 1;
  }
  plat::MessageBox("ptr:" + PointerText(ptr), "free unknown memory");
  free_lock.Unlock();
  // BlockSize takes the set's mutex itself, so it must be called after the scope above has ended.
  std::printf("free fail in %s %d size:%d\n", Place(file), line, BlockSize(ptr));
  a_log("error!! a_free1(%s,%s,%d) size:%d", PointerText(ptr).c_str(), Place(file), line,
        BlockSize(ptr));
  return 0;
}

a_heap_counters a_heap_state() {
  return a_heap_counters{live_blocks.load(), alloc_count.load(), free_count.load(),
                         alloc_size.load(),  free_size.load(),   running_threads.load()};
}

// Replaces the number still pending instead of adding to it; 0 or less disarms.
void a_alloc_fail_next(int count) {
  fail_next.store(count > 0 ? count : 0);
}

// Needs a matching a_thread_ended, or LeakReport would wait for ever.
void a_thread_started() {
  running_threads.fetch_add(1);
}
void a_thread_ended() {
  running_threads.fetch_sub(1);
}

void a_log(const char* format, ...) {
  // Opening and closing on each call means the line has left the stdio buffer on return. If the
  // file cannot be opened, the message is dropped.
  FILE* log = std::fopen(HostPath("log.txt").c_str(), "a");
  if (!log) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(log, format, args);
  va_end(args);
  std::fputc('\n', log);
  std::fclose(log);
}

// The wait grows with the crowd: up to 9 waiters sleep 1 ms a round, 25 sleep 3 ms. Not
// re-entrant: a thread that locks twice waits for itself.
void a_lock::Lock() {
  waiters_.fetch_add(1);
  for (;;) {
    while (state_.load() != 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(waiters_.load() / 10 + 1));
    // Several threads may see 0 at once. The one that raises the state from 0 to 1 owns the lock;
    // the others get 2 or more, take their increment back and wait again.
    if (state_.fetch_add(1) + 1 == 1) break;
    state_.fetch_sub(1);
  }
  waiters_.fetch_sub(1);
}

void a_lock::Unlock() {
  // Subtracts instead of storing 0, because a losing thread may still have its increment in the
  // state and will take it back itself.
  state_.fetch_sub(1);
}

void UpperAscii(char* text) {
  for (char* p = text; *p;) {
    // The second byte of a pair can lie in a..z, such as 0x61, and must not be changed.
    if (IsLeadByte(*p)) {
      if (!p[1]) break;  // a lead byte at the very end: nothing follows it
      p += 2;
      continue;
    }
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    ++p;
  }
}

bool EqualNoCase(const char* a, const char* b) {
  for (;;) {
    char ca = *a, cb = *b;
    if (IsLeadByte(ca)) {
      if (ca != cb) return false;
      // If either text ends right after its lead byte, they are equal only if both end there;
      // stepping on by two would pass the terminator.
      if (!ca || !a[1] || !b[1]) return a[1] == b[1];
      if (a[1] != b[1]) return false;
      a += 2;
      b += 2;
      continue;
    }
    if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 'a' + 'A');
    if (ca != cb) return false;
    if (!ca) return true;
    ++a;
    ++b;
  }
}

bool IsNumberText(const char* text) {
  if (!text || !*text) return false;
  bool started = false, ended = false;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    bool digit = c >= '0' && c <= '9';
    if (!started) {
      if (digit || c == '-') started = true;
    } else if (ended) {
      if (c != ' ') return false;
    } else if (c == ' ') {
      ended = true;
    } else if (!digit && c != '.') {
      return false;
    }
  }
  return true;
}
