// The unlock flags over arbitrary bytes as their archive "effect\snd\parlo.wav". Afterwards
// the archive always reads back as the flags in memory: the archive's own flags when it could
// be read, else cleared flags, with the unreadable archive kept aside as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "campaign/savegame.h"
#include "common/fuzz_files.h"

namespace {

constexpr const char* kArchive = "effect\\snd\\parlo.wav";
constexpr const char* kAside = "effect\\snd\\parlo.bad";

std::string Bytes(const char* path) {
  std::ifstream in(HostPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] { return chdir(fuzz::Folder().c_str()) == 0; }();
  fuzz::Check(ready);
  std::remove(HostPath(kAside).c_str());
  fuzz::WriteGameFile(kArchive, data, size);
  UnlockFlags before;
  const bool readable = ReadArchiveEntry(kArchive, "parlo.000", &before, sizeof before) == 1;

  std::memset(&unlockFlags, 0x5A, sizeof unlockFlags);
  read_unlock_flags();
  const UnlockFlags cleared{};
  fuzz::Check(std::memcmp(&unlockFlags, readable ? &before : &cleared, sizeof unlockFlags) == 0);
  if (!readable)
    fuzz::Check(Bytes(kAside) == std::string(reinterpret_cast<const char*>(data), size));
  UnlockFlags stored;
  fuzz::Check(ReadArchiveEntry(kArchive, "parlo.000", &stored, sizeof stored) == 1);
  fuzz::Check(std::memcmp(&stored, &unlockFlags, sizeof stored) == 0);
  std::remove("log.txt");
  return 0;
}
