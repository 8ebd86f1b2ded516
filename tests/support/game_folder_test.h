// A test that runs inside a fresh folder of its own, as the game runs inside its game folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "newlib/edition.h"
#include "support/test_support.h"

namespace jwtest {

class InGameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    back_ = here;
    ASSERT_EQ(chdir(dir_.str().c_str()), 0);
  }
  // Leaves the folder and gives the edition its start values back.
  void TearDown() override {
    SetEdition(false, true);
    ASSERT_EQ(chdir(back_.c_str()), 0);
  }

  void Write(const std::string& name, const std::string& bytes) { WriteFile(dir_ / name, bytes); }
  std::string Log() { return ReadFile(dir_ / "log.txt"); }

  TempDir dir_;
  std::string back_;
};

}  // namespace jwtest
