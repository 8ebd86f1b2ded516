// Building bitmap fonts from TrueType and OpenType fonts with FreeType: one 8-bit coverage glyph
// frame (kind 0, placed in the cell by its offsets) for every character code the font covers,
// written as BASE.pic1, BASE.idx1 and BASE.fts.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace jwtool {

struct FontSpec {
  std::string ttf;   // the TrueType or OpenType file; collections too
  int face = 0;      // the face's index in a collection
  int cell = 16;     // cell size in pixels
  int encoding = 0;  // the .fts encoding type (0: Big5 and other lead-byte encodings)
  // The iconv name of the character set of the codes; empty: BIG5 for encoding types 0, 1
  // and 3, CP932 for 2, ISO-8859-1 for single-byte fonts.
  std::string charset;
  // Only these codes (a single byte's value, or lead x 256 + trail); unset: every printable
  // single-byte code and every two-byte code of the encoding that the font covers.
  std::optional<std::set<int>> codes;
};

struct FontBuildResult {
  int glyphs = 0;            // glyph frames written
  int frames = 0;            // frame count of the file (the highest code + 1)
  int pixels = 0;            // the size in pixels FreeType drew the face at
  int cut = 0;               // glyphs that lost visible coverage at the edges of their cell
  std::vector<int> missing;  // asked-for codes the font does not cover (with `codes` set)
};

// Builds the font; `out_base` is a host path without extension (its folder is created).
// Returns false with a reason.
bool BuildFont(const FontSpec& spec, const std::string& out_base, FontBuildResult* result,
               std::string* error);

// Adds the code of every character of a text (in the font's encoding) except CR and LF, as
// the game's text drawer walks it, to `codes`.
void AddTextCodes(const std::string& text, int encoding, std::set<int>* codes);

// Splits "FILE:INDEX" into the file and the face index (a plain FILE is face 0). False when
// the index is not a number of 0 or more.
bool ParseFontFile(const std::string& text, std::string* file, int* face);

}  // namespace jwtool
