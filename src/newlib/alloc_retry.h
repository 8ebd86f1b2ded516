// An allocation for callers that cannot go on without memory.
#pragma once

// Calls a_alloc until it returns memory, with a "malloc error" box after every failure.
// A size that no allocation can satisfy (below 0, or too large for the block header) gets one
// box and null, instead of asking forever.
void* AllocOrRetry(int size);
