#include "main/shell.h"

#include <cstdio>

#include "platform/platform.h"

int RunJadeway(int, char**) {
  std::fprintf(stderr, "jadeway: not built yet\n");
  return 1;
}
