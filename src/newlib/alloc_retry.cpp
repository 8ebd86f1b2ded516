#include "newlib/alloc_retry.h"

#include <climits>

#include "a_lib/a_util.h"
#include "platform/platform.h"

void* AllocOrRetry(int size) {
  for (;;) {
    if (void* block = A_ALLOC(size)) return block;
    plat::MessageBox("malloc error", "");
    if (size < 0 || size > INT_MAX - 8) return nullptr;
  }
}
