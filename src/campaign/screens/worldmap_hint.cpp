/*
 * Draws two read-only panels over the world map from the battles in gameState.node_battles, where
 * a negative stage marks a node without one. Titles and descriptions are read from the stage's
 * script header on each draw. QuestLogNodes builds the list that both QuestLogNodeAt and
 * DrawQuestLog take, so a click and the drawn rows agree only when the caller passes the same list
 * to both.
 */
#include "campaign/screens/worldmap_hint.h"

#include <cstdio>
#include <cstring>

#include "battle/stage.h"
#include "campaign/gamestate.h"
#include "campaign/screens/worldmap_model.h"
#include "campaign/world.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "newlib/text.h"
#include "rules/gametext.h"
#include "scripts/stage_script.h"

namespace {

constexpr int kHintW = 240, kHintH = 150, kHintGap = 16;
constexpr int kRightEdge = 218, kCharWidth = 9, kRequiredText = 69;
constexpr uint16_t kInk = 0x0000, kTitle = 0x4000;

// The text ends at x + 218, counting 9 pixels per byte: "LV 12" has five bytes and starts at x +
// 173.
void RightAligned(const char* text, int x, int y) {
  ctext.Text(text, x + kRightEdge - kCharWidth * static_cast<int>(std::strlen(text)), y, kInk,
             &screen);
}

}  // namespace

void DrawBattleHint(int node, int px, int py) {
  const int stage = gameState.node_battles[node].stage;
  StageHeader header;
  if (stage < 0 || !ReadScriptHeader(stage, &header)) return;
  int x = px + kHintGap, y = py + kHintGap;
  // A window that would cross the right or bottom edge flips to the other side of the pointer,
  // each axis on its own: flipped at px 900, it starts at 900 - 16 - 240 = 644.
  if (x + kHintW > kScreenWidth) x = px - kHintGap - kHintW;
  if (y + kHintH > kScreenHeight) y = py - kHintGap - kHintH;
  PutFrame(&campaignPictures.sets[kPicAllHint], 0, x, y);
  ctext.SetFont(GameFont(kFontFix16));
  ctext.TextCentered(header.title.c_str(), x + kHintW / 2, y + 8, kTitle, &screen);
  char text[64];
  std::snprintf(text, sizeof text, "LV %d", AverageEnemyLevel(stage));
  RightAligned(text, x, y + 43);
  std::snprintf(text, sizeof text, "%d%s", header.required, game_text(kRequiredText));
  RightAligned(text, x, y + 66);
  ctext.SetFont(GameFont(kFontMing12));
  ctext.Wrapped(header.description.c_str(), x + 12, y + 90, 36, 14, kInk, &screen);
}

std::vector<int> QuestLogNodes() {
  std::vector<int> nodes;
  // Nodes after the twentieth battle are left out, which bounds the panel's height.
  for (int n = 0; n < kMapNodes && static_cast<int>(nodes.size()) < kQuestLogRows; ++n)
    if (gameState.node_battles[n].stage >= 0) nodes.push_back(n);
  return nodes;
}

int QuestLogNodeAt(const std::vector<int>& nodes, int x, int y) {
  // Points above the list are refused before the division, since integer division rounds towards
  // zero and would turn -5 / 28 into row 0.
  if (x < kQuestLogX || x >= kQuestLogX + kQuestLogW || y < kQuestLogY) return -1;
  const size_t row = static_cast<size_t>((y - kQuestLogY) / kQuestLogRowH);
  return row < nodes.size() ? nodes[row] : -1;
}

void DrawQuestLog(const std::vector<int>& nodes, const PicSet* overview, int blink) {
  const int rows = static_cast<int>(nodes.size());
  FillRect(&screen, kQuestLogX - 2, kQuestLogY - 2, kQuestLogW + 4, rows * kQuestLogRowH + 4,
           0x0421);
  FillRect(&screen, kQuestLogX, kQuestLogY, kQuestLogW, rows * kQuestLogRowH, 0x7BBA);
  ctext.SetFont(GameFont(kFontFix16));
  for (size_t k = 0; k < nodes.size(); ++k) {
    const int n = nodes[k];
    const NodeBattle& b = gameState.node_battles[n];
    const int y = kQuestLogY + kQuestLogRowH * static_cast<int>(k);
    if (input.mouse_x >= kQuestLogX && input.mouse_x < kQuestLogX + kQuestLogW &&
        input.mouse_y >= y && input.mouse_y < y + kQuestLogRowH)
      FillRect(&screen, kQuestLogX, y, kQuestLogW, kQuestLogRowH, 0x6F5A);
    PutFrame(overview, OverviewIconFrame(b.stage, blink), kQuestLogX + 8, y + 1);
    StageHeader header;
    if (ReadScriptHeader(b.stage, &header))
      ctext.Text(header.title.c_str(), kQuestLogX + 40, y + 6, kInk, &screen);
    ctext.Text(mapNodes[n].name, kQuestLogX + 300, y + 6, kInk, &screen);
    if (b.stage >= 1000) ctext.Number(b.daysLeft, kQuestLogX + 450, y + 6, kTitle, &screen);
  }
}
