// The tools object: scaling, the random generator, the mask, timers and the process checks.
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "newlib/input.h"
#include "newlib/tools.h"
#include "platform/platform.h"

namespace {

// Checks the arithmetic helpers against tables of values, the random generator against a fixed
// sequence, and the timers by moving the virtual clock of the headless platform. The process
// checks need a second process: InChild forks one, runs the probe there and hands its answer back
// as an exit status for the parent to compare. The arithmetic helpers are static and need no
// setup, while the timer tests restart the platform and work through the shared tools object.
TEST(Tools, Scale) {
  struct Case {
    int value, range, full, expected;
  } cases[] = {
      {-1, 10, 100, 0}, {0, 10, 100, 0},    {5, 10, 100, 50},
      {9, 10, 100, 90}, {10, 10, 100, 100}, {11, 10, 100, 100},
      {5, 0, 100, 100}, {0, 0, 100, 100},   {2000000, 3000000, 2000000, 1333333},
  };
  // An empty range counts as full, even for value 0. The last row needs a product wider than int:
  // 2000000 * 2000000 / 3000000 is 1333333 after truncation.
  for (const Case& c : cases)
    EXPECT_EQ(CTools::Scale(c.value, c.range, c.full), c.expected)
        << c.value << " " << c.range << " " << c.full;
}

TEST(Tools, ScaleTo) {
  struct Case {
    int value, max, full, expected;
  } cases[] = {
      {5, 0, 100, 0},
      {0, 0, 100, 0},
      {0, 10, 100, 0},
      {3, 10, 100, 30},
      {10, 10, 100, 100},
      {12, 10, 100, 100},
      {9999999, 10000000, 1000, 999},
  };
  // Here a max of 0 gives 0, the opposite of Scale. Results are cut, not rounded: 9999999 * 1000 /
  // 10000000 is 999.9 and gives 999.
  for (const Case& c : cases)
    EXPECT_EQ(CTools::ScaleTo(c.value, c.max, c.full), c.expected)
        << c.value << " " << c.max << " " << c.full;
}

TEST(Tools, Log2) {
  struct Case {
    int value, expected;
  } cases[] = {{0, 0},    {1, 0},     {2, 1},  {3, 1},       {4, 2},
               {1023, 9}, {1024, 10}, {-8, 0}, {INT_MAX, 30}};
  // The result is rounded down, so 1023 gives 9 and 1024 gives 10; zero and negative values give
  // 0.
  for (const Case& c : cases) EXPECT_EQ(CTools::Log2(c.value), c.expected) << c.value;
}

TEST(Tools, SortAndSwap) {
  std::vector<int> values = {5, -1, 3, 3, 0, INT_MIN};
  CTools::SortAscending(values.data(), static_cast<int>(values.size()));
  EXPECT_EQ(values, (std::vector<int>{INT_MIN, -1, 0, 3, 3, 5}));
  CTools::SortAscending(values.data(), 0);
  // A null array must be left alone even when the count is not zero.
  CTools::SortAscending(nullptr, 3);
  int a = 1, b = 2;
  CTools::Swap(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

TEST(Tools, RandIsTheClassicGenerator) {
  CTools t;
  t.SeedRand(1);
  std::vector<int> drawn;
  for (int i = 0; i < 5; ++i) drawn.push_back(t.Rand(32768));
  EXPECT_EQ(drawn, (std::vector<int>{41, 18467, 6334, 26500, 19169}));

  // Rand(0) takes no draw; Rand(1) takes one and is always 0.
  t.SeedRand(1);
  EXPECT_EQ(t.Rand(0), 0);
  EXPECT_EQ(t.Rand(-5), 0);
  // Still 41, the first number after seed 1, so neither the 0 nor the -5 call moved the generator
  // on.
  EXPECT_EQ(t.Rand(32768), 41);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(t.Rand(1), 0);

  t.SeedRand(12345);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    int r = t.Rand(7);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 7);
    seen.insert(r);
  }
  // The seed is fixed, so this cannot fail by chance: the 1000 draws must hit each of 0 to 6.
  EXPECT_EQ(seen.size(), 7u);
}

TEST(Tools, RandRepeatsForTheSameSeed) {
  CTools a, b;
  a.SeedRand(987654321);
  b.SeedRand(987654321);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Rand(1000), b.Rand(1000));
}

TEST(Tools, MaskTwiceGivesTheValueBack) {
  EXPECT_NE(CTools::kMask, 0);
  // The mask stays within the low byte; being non-zero, it can change every value it is applied
  // to.
  EXPECT_EQ(CTools::kMask & ~0xFF, 0);
  std::vector<int32_t> samples = {0, 1, -1, 0x6D, 255, 256, INT_MAX, INT_MIN, 9999999, -9999999};
  // Unsigned arithmetic wraps, which spreads the samples over the whole 32-bit range, negative
  // values included after the cast.
  for (uint32_t v = 1; v != 0 && samples.size() < 2000; v = v * 2654435761u + 97)
    samples.push_back(static_cast<int32_t>(v));
  for (int32_t v : samples) {
    ASSERT_EQ(CTools::Mask(CTools::Mask(v)), v) << v;
    ASSERT_NE(CTools::Mask(v), v);
  }
}

class ToolsTimed : public ::testing::Test {
 protected:
  void SetUp() override {
    // An earlier test may have left the platform running; the timers need a fresh start.
    plat::Shutdown();
    ASSERT_TRUE(plat::Init({.headless = true}));
  }
  void TearDown() override { plat::Shutdown(); }
};

TEST_F(ToolsTimed, CycleStepsOncePerInterval) {
  CycleTimer t;
  tools.CycleStart(&t, 3, 100);
  plat::Sleep(99);
  EXPECT_EQ(tools.CycleStep(&t), 0);
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    plat::Sleep(100);
    EXPECT_EQ(tools.CycleStep(&t), 1);
    frames.push_back(t.frame);
    // The clock has not moved since the step above, so a second call in the same interval must not
    // step again.
    EXPECT_EQ(tools.CycleStep(&t), 0);
  }
  // With three frames the count wraps from 2 to 0.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));

  tools.CycleStart(&t, 0, 10);  // no frames: the frame stays 0
  plat::Sleep(10);
  EXPECT_EQ(tools.CycleStep(&t), 1);
  EXPECT_EQ(t.frame, 0);
}

TEST_F(ToolsTimed, DelayFiresAfterTheDelay) {
  DelayTrigger d;
  tools.DelayStart(&d, 200);
  EXPECT_EQ(tools.DelayStep({}, &d), 0);  // no target
  d.target = 5;
  EXPECT_EQ(tools.DelayStep({}, &d), 1);
  plat::Sleep(200);
  // At exactly 200 ms the trigger still waits (1); one millisecond more makes it fire (2).
  EXPECT_EQ(tools.DelayStep({}, &d), 1);
  plat::Sleep(1);
  EXPECT_EQ(tools.DelayStep({}, &d), 2);
  plat::Sleep(1000);
  // A callback that returns 1 keeps the trigger fired; one that returns 0 ends it and resets the
  // target to -1.
  EXPECT_EQ(tools.DelayStep([] { return 1; }, &d), 2);
  EXPECT_EQ(tools.DelayStep([] { return 0; }, &d), 0);
  EXPECT_EQ(d.target, -1);
}

// Runs `body` in a child process and returns its exit status.
template <typename Body>
int InChild(Body body) {
  pid_t pid = fork();
  // _exit leaves the child without running the exit handlers or flushing the output buffers it
  // copied from the test program.
  if (pid == 0) _exit(body());
  int status = 0;
  // An exit status lies between 0 and 255, so -1 cannot be mistaken for an answer of the body.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(Tools, SingleInstanceSeesAnotherCopy) {
  // The process number keeps test runs at the same time from meeting on one name.
  std::string name = "jadeway-test-" + std::to_string(getpid());
  ASSERT_EQ(InChild([&] { return tools.SingleInstance(name.c_str()); }), 0);
  ASSERT_EQ(tools.SingleInstance(name.c_str()), 0);
  EXPECT_EQ(InChild([&] {
              plat::ReleaseInstanceLock();  // the child's copy; the parent keeps its lock
              return tools.SingleInstance(name.c_str());
            }),
            1);
  plat::ReleaseInstanceLock();
  EXPECT_EQ(InChild([&] { return tools.SingleInstance(name.c_str()); }), 0);
}

TEST(Tools, CheatProbeSeesATracer) {
  EXPECT_EQ(InChild([] { return tools.CheatProbe(); }), 0);
  int traced = InChild([] {
    // The child asks to be traced by its parent. Status 2 marks a system that refuses this, which
    // skips the test instead of failing it.
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) return 2;
    return tools.CheatProbe();
  });
  if (traced == 2) GTEST_SKIP() << "tracing is not allowed here";
  EXPECT_EQ(traced, 1);
}

}  // namespace
