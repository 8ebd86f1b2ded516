// The world map's battle hint: a window near the pointer with the stage's title, its level,
// the number of characters it needs and its description.
#pragma once

// Draws the hint of the battle at the node for the pointer at (x, y); nothing when the stage's
// script has no header.
void DrawBattleHint(int node, int x, int y);
