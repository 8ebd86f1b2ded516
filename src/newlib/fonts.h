// The game's fonts: the nine every screen uses and the battles' banner font, loaded from the
// font folder at start in a fixed order and unloaded in the reverse order. Screens select one
// of them as the text drawer's current font by name.
#pragma once

#include "a_lib/a_font.h"

// In loading order.
enum GameFontId {
  kFontFix16,
  kFontLi20,
  kFontMing12,
  kFontWeibai14,
  kFontWeibai18,
  kFontWeibai20,
  kFontLi17,
  kFontArial18,
  kFontArial20,
  kFontWeibai36,  // the large banner font of battles
  kGameFontCount
};

extern const char* const kGameFontNames[kGameFontCount];  // "fix16", ... "weibai36_5"
extern a_font game_fonts[kGameFontCount];

// The folder of the fonts: "plusfont\" in the plus edition, "gbfont\" in the simplified-script
// edition, "font\" otherwise.
const char* FontFolder();

// Loads every font of the set from that folder; a font that cannot be loaded is reported with the
// box "File not found!! <folder\name>" (caption "error") and stays unloaded. Returns the number
// loaded.
int LoadGameFonts();
// Unloads them in the reverse order.
void FreeGameFonts();

// The font of that name (without the folder, compared without regard to case), or null.
a_font* GameFont(const char* name);
inline a_font* GameFont(GameFontId id) {
  return &game_fonts[id];
}
// Makes the named font the text drawer's current font; 0 when there is no such font.
int SelectFont(const char* name);
