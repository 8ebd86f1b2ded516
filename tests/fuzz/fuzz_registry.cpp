// A value of the registry stand-in over arbitrary bytes: the first byte gives the reader's
// buffer size (1 to 256), the rest is the value file. A value is read whole or not at all: on
// success it is the file less one trailing line feed and has no zero byte; on failure the
// buffer is empty.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/fuzz_files.h"
#include "platform/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string key_folder = fuzz::Folder() + "/HKEY_LOCAL_MACHINE/SOFTWARE/GAME";
  static bool ready = [] {
    std::filesystem::create_directories(key_folder);
    return setenv("JADEWAY_REGISTRY", fuzz::Folder().c_str(), 1) == 0;
  }();
  fuzz::Check(ready);
  if (size < 1) return 0;
  const int buffer = data[0] + 1;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz::WriteBytes(key_folder + "/path", bytes.data(), bytes.size());

  char buf[257];
  std::memset(buf, 'x', sizeof buf);
  const bool read =
      plat::reg::QueryString("HKEY_LOCAL_MACHINE\\SOFTWARE\\GAME", "path", buf, buffer);
  if (!read) {
    fuzz::Check(buf[0] == 0);
    return 0;
  }
  std::string expected = bytes;
  if (!expected.empty() && expected.back() == '\n') expected.pop_back();
  fuzz::Check(expected.find('\0') == std::string::npos);
  fuzz::Check(static_cast<int>(expected.size()) < buffer);
  fuzz::Check(std::memcmp(buf, expected.data(), expected.size() + 1) == 0);
  return 0;
}
