#include "newlib/alloc_retry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_util.h"
#include "platform/platform.h"
#include "support/test_support.h"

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
  // In a scratch folder: the heap's failures append to log.txt.
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    plat::Init({.headless = true});
    plat::TakeBoxes();
    testing::internal::CaptureStdout();  // the heap's "alloc fail" lines
  }
  void TearDown() override {
    testing::internal::GetCapturedStdout();
    plat::Shutdown();
    std::filesystem::current_path(old_);
  }
  jwtest::TempDir dir_;
  std::filesystem::path old_;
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
