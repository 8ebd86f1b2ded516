#include "newlib/fonts.h"

#include <string>

#include "a_lib/a_util.h"
#include "newlib/edition.h"
#include "newlib/text.h"
#include "platform/platform.h"

const char* const kGameFontNames[kGameFontCount] = {
    "fix16",      "li20_5", "ming12_1",  "weibai14_5", "weibai18_5",
    "weibai20_5", "li17_5", "arial18_5", "arial20_5",  "weibai36_5"};
a_font game_fonts[kGameFontCount];

const char* FontFolder() {
  if (Edition().plus) return "plusfont\\";
  return Edition().gb ? "gbfont\\" : "font\\";
}

int LoadGameFonts() {
  int loaded = 0;
  for (int i = 0; i < kGameFontCount; ++i) {
    const std::string name = std::string(FontFolder()) + kGameFontNames[i];
    if (LoadFont(&game_fonts[i], name.c_str()))
      ++loaded;
    else
      plat::MessageBox("File not found!! " + name, "error");
  }
  return loaded;
}

void FreeGameFonts() {
  for (int i = kGameFontCount - 1; i >= 0; --i) {
    if (ctext.Font() == &game_fonts[i]) ctext.SetFont(nullptr);
    FreeFont(&game_fonts[i]);
  }
}

a_font* GameFont(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < kGameFontCount; ++i)
    if (EqualNoCase(name, kGameFontNames[i])) return &game_fonts[i];
  return nullptr;
}

int SelectFont(const char* name) {
  a_font* font = GameFont(name);
  if (!font) return 0;
  ctext.SetFont(font);
  return 1;
}
