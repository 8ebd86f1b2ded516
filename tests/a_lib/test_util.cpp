/*
 * Exercises the text helpers, the counted heap, the lock, the log and the reports made at process
 * exit. The heap tests compare differences between two a_heap_state() snapshots, because the
 * counters belong to the whole process and earlier tests have moved them. Message boxes pile up
 * until plat::TakeBoxes() fetches them, so a test takes its own before the next check. The exit
 * reports come too late for a test to see, so RunChild starts this program again and reads the
 * child's output.
 */
#include "a_lib/a_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <thread>
#include <vector>

#include "a_lib/files_fixture.h"
#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct NumberCase {
  const char* text;
  bool number;
};

TEST(IsNumberText, FollowsTheCellRule) {
  // What follows a digit decides most cases: "abc12" passes and "12a" does not, while spaces at
  // the end are allowed. Text without a digit passes as well, as "abc" and two blanks do, but the
  // empty text fails.
  const NumberCase cases[] = {
      {"", false},
      {"  ", true},
      {"1 2", false},
      {"123", true},
      {"-12", true},
      {" 3.25 ", true},
      {"abc12", true},
      {"abc", true},
      {"12a", false},
      {"1-2", false},
      {"--1", false},
      {"7  ", true},
      {"7  x", false},
      {"\xA4\x40"
       "5",
       true},
      {"5\xA4\x40", false},
      {"1.2.3", true},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(IsNumberText(c.text), c.number) << '"' << c.text << '"';
}

TEST(UpperAscii, KeepsTwoByteCharacters) {
  // The literal is split after \xA4 because a hex escape takes in every hex digit that follows,
  // and 'a' is one.
  char text[] =
      "ab\xA4"
      "aZz1";
  UpperAscii(text);
  EXPECT_STREQ(text,
               "AB\xA4"
               "aZZ1");  // 'a' after the lead byte is its second byte
}

TEST(UpperAscii, LeadByteBeforeTheEndStopsThere) {
  // The lead byte stands right before the terminator. Skipping two bytes there would step over the
  // zero and turn the 'b' behind it into 'B', so all four bytes are compared.
  char text[] = "a\xA4\0b";
  UpperAscii(text);
  EXPECT_EQ(std::string(text, 4), std::string("A\xA4\0b", 4));
}

TEST(EqualNoCase, ComparesLettersWithoutCaseAndTwoByteCharactersExactly) {
  EXPECT_TRUE(EqualNoCase("Cursor.PIC1", "cursor.pic1"));
  EXPECT_TRUE(
      EqualNoCase("\xA4"
                  "a.txt",
                  "\xA4"
                  "a.TXT"));
  // The letter after \xA4 is half of a two-byte character, so 'a' and 'A' there are different
  // characters.
  EXPECT_FALSE(
      EqualNoCase("\xA4"
                  "a.txt",
                  "\xA4"
                  "A.txt"));
  EXPECT_FALSE(EqualNoCase("abc", "abcd"));
  EXPECT_FALSE(EqualNoCase("ab\xA4", "ab"));
  EXPECT_TRUE(EqualNoCase("ab\xA4", "AB\xA4"));
}

class Heap : public InTempDir {};

TEST_F(Heap, BlockHasItsHeaderAndCountsBothWays) {
  a_heap_counters before = a_heap_state();
  void* block = A_ALLOC(10);
  ASSERT_NE(block, nullptr);
  int32_t header[2];
  // The header is two 32-bit values right in front of the pointer handed out: a mark, then the
  // size asked for. The size counters include these 8 bytes, so a block of 10 counts as 18.
  std::memcpy(header, static_cast<char*>(block) - 8, sizeof header);
  EXPECT_EQ(header[0], 0xAAAA);
  EXPECT_EQ(header[1], 10);
  a_heap_counters mid = a_heap_state();
  EXPECT_EQ(mid.live_blocks - before.live_blocks, 1);
  EXPECT_EQ(mid.alloc_count - before.alloc_count, 1);
  EXPECT_EQ(mid.alloc_size - before.alloc_size, 18);
  EXPECT_EQ(A_FREE(block), 1);
  a_heap_counters after = a_heap_state();
  EXPECT_EQ(after.live_blocks, before.live_blocks);
  EXPECT_EQ(after.free_count - before.free_count, 1);
  EXPECT_EQ(after.free_size - before.free_size, 18);
  EXPECT_TRUE(plat::TakeBoxes().empty());
}

TEST_F(Heap, SecondReleaseIsRefusedWithItsBoxesAndLines) {
  void* block = A_ALLOC(4);
  ASSERT_EQ(A_FREE(block), 1);
  // Taken after the valid release, so that any change seen later comes from the refused one.
  a_heap_counters before = a_heap_state();
  testing::internal::CaptureStdout();
  // The release must stay on the source line directly below this one, because its place is
  // compared with the printed text and the log.
  int line = __LINE__ + 1;
  EXPECT_EQ(A_FREE(block), 0);
  std::string out = testing::internal::GetCapturedStdout();
  a_heap_counters after = a_heap_state();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "counters changed";

  std::vector<plat::Box> boxes = plat::TakeBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "free unknown memory");
  EXPECT_THAT(boxes[0].text, ::testing::StartsWith("ptr:"));
  EXPECT_EQ(boxes[1].caption, "unknown memory block");
  EXPECT_EQ(boxes[2].caption, "unknown memory block");
  std::string place = std::string(__FILE__) + " " + std::to_string(line);
  EXPECT_EQ(out, "free fail in " + place + " size:0\n");
  EXPECT_THAT(jwtest::ReadFile(Here("log.txt")),
              HasSubstr("error!! a_free1(" + boxes[0].text.substr(4) + "," + __FILE__ + "," +
                        std::to_string(line) + ") size:0\n"));
}

TEST_F(Heap, ForeignPointerIsRefusedWithoutTouchingIt) {
  // A pointer to element 2 has 8 bytes of the same array in front of it, where a header would be,
  // and they hold 1 and 2. A null pointer also returns 0 but raises no box.
  int on_stack[4] = {1, 2, 3, 4};
  EXPECT_EQ(A_FREE(&on_stack[2]), 0);
  EXPECT_EQ(plat::TakeBoxes().size(), 3u);
  EXPECT_EQ(A_FREE(nullptr), 0);
  EXPECT_TRUE(plat::TakeBoxes().empty());
}

TEST_F(Heap, RefusedSizesFailWithTheBoxAndTheLog) {
  // INT_MAX - 7 is the smallest size that overflows once the 8 header bytes are added: 2147483640
  // + 8 is one more than INT_MAX.
  for (int size : {-1, INT_MAX - 7, INT_MAX}) {
    a_heap_counters before = a_heap_state();
    testing::internal::CaptureStdout();
    EXPECT_EQ(A_ALLOC(size), nullptr) << size;
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("alloc fail in "));
    std::vector<plat::Box> boxes = plat::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "alloc failure");
    EXPECT_EQ(boxes[0].text, "size=" + std::to_string(size) +
                                 " an=" + std::to_string(before.live_blocks) +
                                 " as=" + std::to_string(before.alloc_count));
    EXPECT_EQ(a_heap_state().alloc_count, before.alloc_count);
  }
  EXPECT_THAT(jwtest::ReadFile(Here("log.txt")), HasSubstr("error!! a_alloc(-1,"));
}

TEST_F(Heap, FailedAllocationReleasesItsLock) {
  // Makes the next allocation fail, so the error path runs with a size that would otherwise
  // succeed.
  a_alloc_fail_next(1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(A_ALLOC(16), nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(plat::TakeBoxes().size(), 1u);
  void* block = A_ALLOC(16);  // waits forever if the lock were still held
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(A_FREE(block), 1);
}

TEST(HeapThreads, CountersStayRight) {
  a_heap_counters before = a_heap_state();
  constexpr int kRounds = 3000;
  // One thread allocates and hands the blocks over; the other releases them.
  std::vector<std::atomic<void*>> handed(kRounds);
  std::thread producer([&] {
    for (int i = 0; i < kRounds; ++i) handed[i].store(A_ALLOC(i % 64));
  });
  std::thread consumer([&] {
    for (int i = 0; i < kRounds; ++i) {
      void* block;
      while (!(block = handed[i].load())) std::this_thread::yield();
      A_FREE(block);
    }
  });
  std::thread both([&] {
    for (int i = 0; i < kRounds; ++i) A_FREE(A_ALLOC(8));
  });
  producer.join();
  consumer.join();
  both.join();
  // Read only after all three joins, when nothing moves the counters any more. The producer and
  // the third thread allocate 3000 blocks each, hence 2 * kRounds.
  a_heap_counters after = a_heap_state();
  EXPECT_EQ(after.live_blocks, before.live_blocks);
  EXPECT_EQ(after.alloc_count - before.alloc_count, 2 * kRounds);
  EXPECT_EQ(after.free_count - before.free_count, 2 * kRounds);
  EXPECT_EQ(after.alloc_size - before.alloc_size, after.free_size - before.free_size);
}

TEST(Lock, ExcludesTheOtherThread) {
  a_lock lock(".t.");
  int shared = 0;
  auto work = [&] {
    for (int i = 0; i < 2000; ++i) {
      lock.Lock();
      int v = shared;
      // Giving up the processor between the read and the write invites the other thread in.
      // Without exclusion both would store the same v + 1 and the sum would fall short of 2 *
      // 2000.
      std::this_thread::yield();
      shared = v + 1;
      lock.Unlock();
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(shared, 4000);
}

TEST(Log, AppendsOneLinePerCall) {
  jwtest::TempDir dir;
  auto old = std::filesystem::current_path();
  // a_log writes log.txt into the current folder, so the test moves to an empty one and goes back
  // before it checks.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  a_log("plain text");
  a_log("n=%d s=%s", 5, "x");
  std::filesystem::current_path(old);
  EXPECT_EQ(jwtest::ReadFile(dir / "log.txt"), "plain text\nn=5 s=x\n");
}

// The reports at process exit are seen from outside: this program runs itself with
// JW_EXIT_CHILD naming a case, does that case before any test starts, and ends normally.
int RunExitCase(const std::string& c) {
  plat::Init({.headless = true});
  if (c == "balanced") {
    A_FREE(A_ALLOC(100));
    jwtest::TempDir dir;
    a_file closed;
    return closed.New((dir / "f.txt").c_str()) && closed.Close() ? 0 : 1;
  }
  if (c == "leak") return A_ALLOC(10) ? 0 : 1;
  if (c == "worker") {
    // A worker that still holds a block when the program ends releases it before the report.
    void* block = A_ALLOC(10);
    // Announced before the thread is created. If the worker did this itself, the program could end
    // before the worker was counted, and the report would not wait. The worker in turn signs off
    // only after its release.
    a_thread_started();
    std::thread([block] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      A_FREE(block);
      a_thread_ended();
    }).detach();
    return 0;
  }
  if (c == "file") {
    static a_file left_open;  // closed by its destructor only after the check
    jwtest::TempDir dir;
    return left_open.New((dir / "f.txt").c_str()) ? 0 : 1;
  }
  return 2;
}

// Runs while the globals are initialised, before main. std::exit then goes through the normal end
// of the process, with its exit handlers and static destructors. Without the variable it does
// nothing and the tests run as usual.
[[maybe_unused]] const bool exit_case = [] {
  const char* which = std::getenv("JW_EXIT_CHILD");
  if (which) std::exit(RunExitCase(which));
  return false;
}();

std::string RunChild(const char* which) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  jwtest::RunResult r =
      jwtest::Run("JW_EXIT_CHILD=" + std::string(which) + " " + jwtest::Quote(self));
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

TEST(ExitReport, SilentWhenBalanced) {
  std::string out = RunChild("balanced");
  EXPECT_THAT(out, Not(HasSubstr("alloc_sum")));
  EXPECT_THAT(out, Not(HasSubstr("alloc_size")));
  EXPECT_THAT(out, Not(HasSubstr("Some file is not close")));
}

TEST(ExitReport, LeakShowsBothBoxes) {
  std::string out = RunChild("leak");
  // The child makes just one allocation of 10 bytes, so the totals are exact: one block and 18
  // bytes with the header.
  EXPECT_THAT(out, HasSubstr("[alloc_sum != free_sum] alloc_count=1\nfree_count=0\n"));
  EXPECT_THAT(out, HasSubstr("[alloc_size != free_size] alloc_size=18\nfree_size=0\n"));
}

TEST(ExitReport, WaitsForWorkerThreads) {
  std::string out = RunChild("worker");
  EXPECT_THAT(out, Not(HasSubstr("alloc_sum")));
}

TEST(ExitReport, FileLeftOpen) {
  EXPECT_THAT(RunChild("file"), HasSubstr("[error] Some file is not close"));
}

}  // namespace
