// uninstall KEYFILE: removes the installed games after asking the user. Without an argument,
// and with --help, it prints how it is used and ends with status 2.
//
// JADEWAY_HEADLESS=1 runs without windows: JADEWAY_CONFIRM=ok answers the confirmation, and
// the dialogs are written to standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "uninstall/uninstall.h"

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    std::fputs(uninst::Usage().c_str(), argc < 2 ? stderr : stdout);
    return 2;
  }
  // The command line after the program's name, as one text.
  std::string argument;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) argument += ' ';
    argument += argv[i];
  }
  const char* headless = std::getenv("JADEWAY_HEADLESS");
  if (!plat::Init({.headless = headless && std::string(headless) == "1"})) {
    std::fprintf(stderr,
                 "uninstall: %s\n(JADEWAY_HEADLESS=1 with JADEWAY_CONFIRM=ok runs without one)\n",
                 plat::Error().c_str());
    return 0;
  }
  int code = uninst::Run(argument);
  plat::Shutdown();
  return code;
}
