/*
 * Sets the flags that end the game's loops, and saves a campaign that has a slot when it ends.
 */
#include "campaign/flow.h"

#include "a_lib/a_util.h"
#include "campaign/savegame.h"

FlowState flow;

void leave_game() {
  flow.leave_campaign = true;
  flow.quit = true;
}

int end_campaign() {
  flow.leave_campaign = true;
  if (flow.current_slot < 0) return 0;
  if (save_game(flow.current_slot)) return 1;
  a_log("the campaign could not be saved into slot %d on leaving", flow.current_slot);
  return 0;
}
