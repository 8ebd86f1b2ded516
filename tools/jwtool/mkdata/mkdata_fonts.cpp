// The font set of the data set, rendered from free TrueType fonts: the fonts that draw texts
// hold every character the tables use and the printable ASCII characters; the Latin fonts
// hold printable ASCII only. Keeping to these characters keeps the build quick.
#include "jwtool/big5.h"
#include "jwtool/mkdata/font_build.h"
#include "jwtool/mkdata/mkdata.h"
#include "newlib/fonts.h"

namespace jwtool {

bool MakeFonts(MkData& data, std::string* error) {
  const fs::path description = data.source / "fonts.txt";
  TsvRows rows;
  if (!ReadTsv(description, &rows, error)) return false;
  std::set<int> ascii;
  for (int c = 0x20; c < 0x7F; ++c) ascii.insert(c);
  std::set<int> texts = ascii;
  for (int code : data.text_codes)
    if (code >= 0x20 && code != 0x7F) texts.insert(code);

  std::set<std::string> described;
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    if (row.size() == 1 && row[0].empty()) continue;
    const std::string where = description.string() + ":" + std::to_string(r + 1) + ": ";
    FontSpec spec;
    if (row.size() < 5 || !ParseInt(row[2], 0, 1000, &spec.face) ||
        !ParseInt(row[3], 1, 1000, &spec.cell) || (row[4] != "texts" && row[4] != "ascii")) {
      *error = where + "a font is name, file, face, cell and glyphs (texts or ascii)";
      return false;
    }
    if (!GameFont(row[0].c_str())) {
      *error = where + row[0] + " is not a font of the game";
      return false;
    }
    spec.ttf = row[1];
    spec.codes = row[4] == "texts" ? texts : ascii;
    FontBuildResult result;
    std::string why;
    const std::string game_path = std::string(FontFolder()) + row[0];
    if (!BuildFont(spec, GameFile(data.stage, game_path).string(), &result, &why)) {
      *error = where + why;
      return false;
    }
    if (!result.missing.empty()) {
      *error = where + spec.ttf + " has no glyph for " + CodeText(result.missing[0]);
      if (result.missing.size() > 1)
        *error += " and " + std::to_string(result.missing.size() - 1) + " more";
      return false;
    }
    described.insert(row[0]);
  }
  for (const char* name : kGameFontNames) {
    if (!described.count(name)) {
      *error = description.string() + ": the font " + name + " is not described";
      return false;
    }
  }
  return true;
}

}  // namespace jwtool
