// The screens the game flow calls. Each screen runs its own frame loop and returns when the
// player leaves it.
#pragma once

int run_start_menu();           // 0 new game, 1 load game, 2 exit
int run_slot_screen(int mode);  // mode 0 new game, 1 load; the slot 0..7 or -1
int run_world_map();                      // the stage chosen, or -1
int PrepareBattle(int stage, int point);  // non-zero: fight
void RunBattle(int stage);
