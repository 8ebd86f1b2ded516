#include "newlib/alloc_retry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a_lib/a_util.h"
#include "platform/platform.h"

namespace {

// The boxes shown, as "[caption] text"; the heap's own box by its caption only.
std::vector<std::string> Boxes() {
  std::vector<std::string> shown;
  for (const plat::Box& box : plat::TakeBoxes())
    shown.push_back("[" + box.caption + "]" +
                    (box.caption == "alloc failure" ? "" : " " + box.text));
  return shown;
}

class AllocOrRetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Init({.headless = true});
    plat::TakeBoxes();
    testing::internal::CaptureStdout();  // the heap's "alloc fail" lines
  }
  void TearDown() override {
    testing::internal::GetCapturedStdout();
    plat::Shutdown();
  }
};

TEST_F(AllocOrRetryTest, AsksAgainAfterEveryFailure) {
  a_alloc_fail_next(2);
  void* block = AllocOrRetry(64);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"[alloc failure]", "[] malloc error",
                                               "[alloc failure]", "[] malloc error"}));
  EXPECT_EQ(A_FREE(block), 1);
}

TEST_F(AllocOrRetryTest, ImpossibleSizeGivesUpAfterOneBox) {
  EXPECT_EQ(AllocOrRetry(-5), nullptr);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"[alloc failure]", "[] malloc error"}));
}

}  // namespace
