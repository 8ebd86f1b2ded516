// Small helpers shared by the test programs: temporary folders and running programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace jwtest {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;  // standard output and standard error together
};

// Runs a shell command line and collects what it prints.
RunResult Run(const std::string& command);

// Quotes a text for the shell.
std::string Quote(const std::string& text);

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// A table as the game stores it: cells joined by tabs, every row ended by CR LF.
using Rows = std::vector<std::vector<std::string>>;
std::string Table(const Rows& rows);
// One row of `width` cells ended by CR LF: the given cells by column, "0" in the others.
std::string Row(int width, const std::map<int, std::string>& cells);

// Makes `to` a game folder of the built data set (build/gamedata) whose files are links to
// it, leaving out what the game writes itself (saves, the unlock flags, frame caches, the
// log), so that a run of the game writes only into `to`.
void LinkGameData(const std::filesystem::path& to);

// An 8-bit RGB or RGBA picture read from a PNG file.
struct Picture {
  int width = 0, height = 0;
  int channels = 0;           // 3 or 4
  std::vector<uint8_t> data;  // rows top first
  // The pixel at (x, y) as a 5-5-5 value (the top five bits of each channel).
  uint16_t Pixel555(int x, int y) const;
};
bool ReadPng(const std::filesystem::path& path, Picture& picture);

}  // namespace jwtest
