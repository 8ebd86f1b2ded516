// The window's back buffer: a surface whose pixels belong to the window layer, not to it.
#pragma once

#include "a_lib/a_graph.h"

// Makes `s` a top-down surface over a buffer owned by this module (pitch rounded up to a
// multiple of 4), cleared to black. Returns 1, or 0 with `s` left without pixels.
int CreateDibSurface(a_surface* s, int width, int height, int bits);
// Releases the surface's row table and the buffer under it.
void FreeDibSurface(a_surface* s);
