// The world map's battle hint: a window near the pointer with the stage's title, its level,
// the number of characters it needs and its description; and the quest log, the list of the
// battles on offer.
#pragma once

#include <vector>

#include "newlib/graph.h"

// Draws the hint of the battle at the node for the pointer at (x, y); nothing when the stage's
// script has no header.
void DrawBattleHint(int node, int x, int y);

// The quest log: one row per node with a battle (its flag from the overview's set, the stage's
// title, the node's name and the days a random battle stays), in node order.
constexpr int kQuestLogX = 262, kQuestLogY = 90, kQuestLogW = 500, kQuestLogRowH = 28,
              kQuestLogRows = 20;
// The nodes the log lists.
std::vector<int> QuestLogNodes();
// The node of the log's row under the point, -1 none.
int QuestLogNodeAt(const std::vector<int>& nodes, int x, int y);
void DrawQuestLog(const std::vector<int>& nodes, const PicSet* overview, int blink);
