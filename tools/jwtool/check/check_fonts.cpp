// The font set of a game folder, and the glyphs of every drawn text in it.
#include <cstring>

#include "a_lib/a_bytes.h"
#include "a_lib/a_file.h"
#include "a_lib/a_font.h"
#include "a_lib/a_pic.h"
#include "jwtool/big5.h"
#include "jwtool/check/check.h"
#include "newlib/fonts.h"

namespace jwtool {
namespace {

// The Latin fonts draw numbers and Latin letters; every other font of the set draws texts.
constexpr const char* kLatinFonts[] = {"arial18_5", "arial20_5"};
// What CText's numbers draw in any font.
constexpr const char kNumberCharacters[] = "0123456789+-% ";

// The whole of a file of the game folder; false when it cannot be opened.
bool ReadAll(const GameFolder& folder, const std::string& path, std::vector<unsigned char>* bytes) {
  a_file file;
  if (!file.OpenRO(folder.Path(path).c_str())) return false;
  bytes->resize(static_cast<size_t>(file.Size()));
  const int n = file.Read(bytes->data(), static_cast<int>(bytes->size()));
  file.Close();
  // Cut to what was really read. A failed read leaves the vector empty but still returns true, so
  // the caller's size tests report it as too short, not as a file that cannot be opened.
  bytes->resize(n > 0 ? static_cast<size_t>(n) : 0);
  return true;
}

bool HasGlyph(const GameFolder& folder, CheckFont* font, int code) {
  // The range tests must come before the lookup in offsets. A code past the index and an offset of
  // -1 both mean that the font has no such glyph.
  if (!font->usable || code < 0 || code >= static_cast<int>(font->offsets.size()) ||
      font->offsets[code] == -1)
    return false;
  // Each code is loaded once per font and the verdict kept, good or bad, because the same
  // characters come back in many texts.
  auto known = font->glyphs.find(code);
  if (known != font->glyphs.end()) return known->second;
  a_frame f;
  bool good = LoadFrame(&f, folder.Path(font->path).c_str(), code) && f.bits == 8 && f.kind == 0;
  FreeFrame(&f);
  font->glyphs[code] = good;
  return good;
}

}  // namespace

std::vector<CheckFont> CheckFonts(const GameFolder& folder, CheckReport* report) {
  std::vector<CheckFont> fonts;
  for (const char* name : kGameFontNames) {
    CheckFont font;
    font.name = name;
    font.path = std::string(FontFolder()) + name;
    for (const char* latin : kLatinFonts) font.latin = font.latin || font.name == latin;

    std::vector<unsigned char> bytes;
    const std::string fts = font.path + ".fts", idx = font.path + ".idx1";
    bool header = false;
    if (!ReadAll(folder, fts, &bytes)) {
      report->Add(fts, "cannot be opened, neither on disk nor in its folder's package");
    } else if (bytes.size() < kFontHeaderBytes) {
      report->Add(fts, "holds " + std::to_string(bytes.size()) + " bytes, not the " +
                           std::to_string(kFontHeaderBytes) + " of a font header");
    } else {
      // Both header fields are little-endian 32-bit numbers: the cell size at byte 0, the encoding
      // at byte 4.
      const int cell = GetLE32s(bytes.data()), encoding = GetLE32s(bytes.data() + 4);
      if (cell < 1 || cell > kFontMaxCell)
        report->Add(fts, "cell size " + std::to_string(cell) + " is not 1 to " +
                             std::to_string(kFontMaxCell));
      else if (!FontLeadByte(encoding, 0xA4) || !FontLeadByte(encoding, 0x81))
        report->Add(fts, "encoding " + std::to_string(encoding) + " does not read Big5 texts");
      else
        header = true;
    }
    if (!ReadAll(folder, idx, &bytes)) {
      report->Add(idx, "cannot be opened, neither on disk nor in its folder's package");
    } else if (bytes.size() < 4 || GetLE32s(bytes.data()) < 1) {
      report->Add(idx, "the font has no frames");
    } else {
      const size_t count = static_cast<size_t>(GetLE32s(bytes.data()));
      // The index is a four-byte count followed by four-byte offsets. A file of 24 bytes that
      // claims 10 frames holds (24 - 4) / 4 = 5, and only those 5 are read; the codes after them
      // then count as having no glyph.
      const size_t held = (bytes.size() - 4) / 4;
      if (held < count)
        report->Add(idx, "holds " + std::to_string(held) + " of its " + std::to_string(count) +
                             " frame offsets");
      for (size_t i = 0; i < count && i < held; ++i)
        font.offsets.push_back(GetLE32s(bytes.data() + 4 + 4 * i));
      // A sound index is not enough: a font whose header was refused stays unusable, and HasGlyph
      // refuses every code of it.
      font.usable = header;
    }
    if (font.usable) {
      for (const char* c = kNumberCharacters; *c; ++c)
        if (!HasGlyph(folder, &font, static_cast<unsigned char>(*c)))
          report->Add(font.path, "has no glyph for " + CodeText(*c) + ", which numbers use");
    }
    // Unusable fonts are kept in the list too, so it has one entry per name in kGameFontNames.
    fonts.push_back(std::move(font));
  }
  return fonts;
}

void CheckGlyphs(const GameFolder& folder, const std::vector<DrawnText>& texts,
                 std::vector<CheckFont>* fonts, CheckReport* report) {
  for (const DrawnText& t : texts) {
    const char* p = t.text.c_str();
    for (int bytes, code; *p; p += bytes) {
      bytes = FontChar(0, p, &code);
      // A length of 0 would leave p where it is and loop forever, so the text is given up here
      // after its report.
      if (bytes == 0) {
        report->Add(t.path, t.row, t.column,
                    "the text ends in the first byte of a two-byte character");
        break;
      }
      if (code < 0x20 || code == 0x7F) continue;
      std::string missing;
      for (CheckFont& font : *fonts) {
        // Unusable fonts were reported by CheckFonts and would otherwise be named again for every
        // character. A Latin font is passed over for two-byte characters only; it must still have
        // the single-byte ones.
        if (!font.usable || (font.latin && bytes > 1)) continue;
        if (!HasGlyph(folder, &font, code)) missing += (missing.empty() ? "" : ", ") + font.path;
      }
      if (!missing.empty())
        report->Add(t.path, t.row, t.column, CodeText(code) + " has no glyph in " + missing);
    }
  }
}

}  // namespace jwtool
