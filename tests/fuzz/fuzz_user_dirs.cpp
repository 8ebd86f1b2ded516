// The user-dirs file of the shell folders ($XDG_CONFIG_HOME/user-dirs.dirs) over arbitrary
// bytes: the desktop folder found is always an absolute path without a zero byte, whatever
// the file holds.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/fuzz_files.h"
#include "platform/shell_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    unsetenv("XDG_DESKTOP_DIR");
    return setenv("XDG_CONFIG_HOME", fuzz::Folder().c_str(), 1) == 0 &&
           setenv("HOME", "/home/fuzz", 1) == 0;
  }();
  fuzz::Check(ready);
  fuzz::WriteBytes(fuzz::Folder() + "/user-dirs.dirs", data, size);
  const std::string desktop = plat::shell::DesktopFolder();
  fuzz::Check(!desktop.empty() && desktop[0] == '/');
  fuzz::Check(desktop.find('\0') == std::string::npos);
  return 0;
}
