// The state of the game flow that the shell shares with the screens.
#pragma once

struct FlowState {
  bool quit = false;             // ends the outer loop: the program stops
  bool leave_campaign = false;   // ends the inner loop: back to the start menu
  int selected_stage = -1;       // the battle chosen on the world map, -1 none
  int selected_point = 0;        // the map point the battle was chosen at
  int current_slot = -1;         // the save slot of the running campaign
  bool deployment_open = false;  // the deployment screen is showing
};

extern FlowState flow;
