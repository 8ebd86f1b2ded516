// Script files of --script over arbitrary bytes, read and played on the headless backend. A
// script that is refused names its file and line; one that is taken plays to its end, every
// wait passing, and leaves nothing running. Scripts that take shots are read but not played,
// so that the fuzzer writes no files where their names point.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/fuzz_files.h"
#include "platform/platform.h"
#include "platform/script.h"

namespace {

bool ended = false;

void Setup() {
  static bool done = [] {
    fuzz::Check(plat::Init({.headless = true}));
    fuzz::Check(plat::OpenWindow("fuzz", 64, 48));
    plat::script::OnEnd([] { ended = true; });
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  const std::string path = fuzz::Folder() + "/s.txt";
  fuzz::WriteBytes(path, data, size);
  std::string error;
  ended = false;
  if (!plat::script::Load(path, error)) {
    fuzz::Check(error.compare(0, path.size() + 1, path + ":") == 0);
    fuzz::Check(!plat::script::Active());
    return 0;
  }
  fuzz::Check(plat::script::Active());
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find("shot") != std::string::npos) return 0;
  // Each round lets every pending wait pass; a round plays at least one command.
  plat::Msg message;
  for (size_t round = 0; round <= size && plat::script::Active(); ++round) {
    plat::Sleep(INT32_MAX);
    while (plat::PeekMsg(message, true)) {
    }
  }
  fuzz::Check(!plat::script::Active() && ended);
  return 0;
}
