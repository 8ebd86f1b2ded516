#include "campaign/screens/worldmap_hint.h"

#include <cstdio>
#include <cstring>

#include "battle/stage.h"
#include "campaign/gamestate.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/text.h"
#include "rules/gametext.h"
#include "scripts/stage_script.h"

namespace {

constexpr int kHintW = 240, kHintH = 150, kHintGap = 16;
constexpr int kRightEdge = 218, kCharWidth = 9, kRequiredText = 69;
constexpr uint16_t kInk = 0x0000, kTitle = 0x4000;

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
