// The screens the game flow calls. Each screen runs its own frame loop and returns when the
// player leaves it.
#pragma once

#include "campaign/screens/worldmap_view.h"  // run_world_map

int PrepareBattle(int stage, int point);  // non-zero: fight; 0: cancelled, no battle
void RunBattle(int stage);
