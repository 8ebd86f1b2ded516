// A test that runs inside a fresh temporary folder, as the game runs inside its game folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "platform/platform.h"
#include "support/test_support.h"

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    plat::Init({.headless = true});
    plat::TakeBoxes();
    open_before_ = a_open_files();
  }
  void TearDown() override {
    EXPECT_EQ(a_open_files(), open_before_) << "a file was left open";
    plat::Shutdown();
    std::filesystem::current_path(old_);
  }
  std::filesystem::path Here(const std::string& name) const { return dir_ / name; }

  jwtest::TempDir dir_;
  std::filesystem::path old_;
  int open_before_ = 0;
};

// The lines ReadLine gives for a whole file.
inline std::vector<std::string> ReadLines(a_file& file, int max) {
  std::vector<std::string> lines;
  std::vector<char> buf(static_cast<size_t>(max) + 8, '\x55');
  while (file.ReadLine(buf.data(), max)) {
    lines.emplace_back(buf.data());
    if (lines.size() > 1000) break;  // a reader that never ends
  }
  return lines;
}
