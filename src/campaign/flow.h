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

// The start menu's leave, from wherever the game is: the campaign and the outer loop end and
// the program stops.
void leave_game();
// The system window's end on the world map: the campaign is saved into its slot and left, back
// to the start menu. Returns 1 when the save was written (0 leaves all the same).
int end_campaign();
