// A copy of the built data set for a benchmark to play in, so that what it writes (saves, the
// log) stays out of the build's folder.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace jwbench {

// Copies build/gamedata into a fresh temporary folder named after `tag` and works inside it;
// false when that cannot be done. `folder` receives the copy's path (to remove at the end).
inline bool EnterDataSetCopy(const std::string& tag, std::filesystem::path* folder) {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / ("jw-bench-" + tag + "-XXXXXX")).string();
  if (!mkdtemp(dir.data())) return false;
  *folder = dir;
  std::error_code ec;
  fs::copy(fs::path(JW_BINARY_DIR) / "gamedata", *folder, fs::copy_options::recursive, ec);
  return !ec && chdir(folder->c_str()) == 0;
}

}  // namespace jwbench
