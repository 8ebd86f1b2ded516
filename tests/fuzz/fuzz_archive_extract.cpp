// Archive extraction over arbitrary bytes: every entry lands inside the folder it is
// extracted to, whatever its name, and nothing else in the game folder changes. The entry
// reader is asked for the entries of a save and of the unlock flags, at their sizes and at
// others.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "a_lib/a_file.h"
#include "campaign/savegame.h"
#include "common/fuzz_files.h"

namespace {

// Everything in the game folder outside "out", as relative paths.
std::set<std::string> Outside() {
  std::set<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(fuzz::Folder(), ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string name = std::filesystem::relative(it->path(), fuzz::Folder()).string();
    if (name == "out") {
      it.disable_recursion_pending();
      continue;
    }
    names.insert(name);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] { return chdir(fuzz::Folder().c_str()) == 0; }();
  fuzz::Check(ready);
  fuzz::WriteBytes(fuzz::Folder() + "/in.zip", data, size);
  std::remove("log.txt");
  const std::set<std::string> before = Outside();
  ExtractArchiveTo("in.zip", "out\\");
  std::remove("log.txt");
  fuzz::Check(Outside() == before);
  std::error_code ec;
  std::filesystem::remove_all(fuzz::Folder() + "/out", ec);

  std::vector<uint8_t> buffer(sizeof(SaveImage));
  for (int bytes : {0, 1, 64, static_cast<int>(sizeof(SaveImage))}) {
    ReadArchiveEntry("in.zip", "jadewayXX.000", buffer.data(), bytes);
    ReadArchiveEntry("in.zip", "parlo.000", buffer.data(), bytes);
  }
  std::remove("log.txt");
  return 0;
}
