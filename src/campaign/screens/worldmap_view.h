// The world-map screen.
#pragma once

// Runs the world map until a battle is chosen (its stage; its node is flow.selected_point) or
// the campaign is to end (-1 with flow.leave_campaign set: the campaign was saved first).
int run_world_map();
