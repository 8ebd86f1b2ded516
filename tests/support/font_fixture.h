// Small bitmap fonts made in the tests: glyph frames given as coverage rows, written with the
// frame-file writer, and a .fts header beside them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "a_lib/a_picwrite.h"

namespace jwtest {

struct Glyph {
  int x = 0, y = 0;  // offsets in the cell
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  // width x height values, rows top first
};

// A glyph of one pixel of coverage `v` at (x, y) of the cell.
inline Glyph Dot(int x, int y, uint8_t v = 255) {
  return Glyph{x, y, 1, 1, {v}};
}

// A solid rectangle of coverage `v`.
inline Glyph Block(int x, int y, int w, int h, uint8_t v = 255) {
  return Glyph{x, y, w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, v)};
}

// A glyph drawn as rows of characters: ' ' 0, '.' 64, '+' 128, '*' 192, '#' 255.
inline Glyph Art(int x, int y, const std::vector<std::string>& rows) {
  Glyph g{
      x, y, rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
  for (const std::string& row : rows)
    for (int i = 0; i < g.width; ++i) {
      const char c = i < static_cast<int>(row.size()) ? row[i] : ' ';
      g.coverage.push_back(c == '#' ? 255 : c == '*' ? 192 : c == '+' ? 128 : c == '.' ? 64 : 0);
    }
  return g;
}

// Writes BASE.pic1, BASE.idx1 (frame count `frames`, glyphs at their codes, the rest missing)
// and BASE.fts with the raw header bytes given (or cell and encoding).
inline bool WriteFontFiles(const std::string& base, int frames, const std::map<int, Glyph>& glyphs,
                           const std::string& fts) {
  std::vector<a_framecode> codes(static_cast<size_t>(frames));
  for (auto& c : codes) c.missing = true;
  for (const auto& [code, g] : glyphs) {
    if (code < 0 || code >= frames) return false;
    a_framecode f;
    std::string error;
    if (!EncodeFrame(&f, g.coverage.data(), g.width, g.width, g.height, 8, 0, nullptr, &error))
      return false;
    f.x_offset = g.x;
    f.y_offset = g.y;
    codes[static_cast<size_t>(code)] = std::move(f);
  }
  std::string error;
  if (!WritePicFile(base, codes, &error)) return false;
  FILE* out = std::fopen((base + ".fts").c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(fts.data(), 1, fts.size(), out) == fts.size();
  return std::fclose(out) == 0 && ok;
}

inline std::string FtsHeader(int32_t cell, int32_t encoding) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<char>(static_cast<uint32_t>(cell) >> (8 * i));
    bytes[4 + i] = static_cast<char>(static_cast<uint32_t>(encoding) >> (8 * i));
  }
  return bytes;
}

inline bool WriteFont(const std::string& base, int cell, int encoding, int frames,
                      const std::map<int, Glyph>& glyphs) {
  return WriteFontFiles(base, frames, glyphs, FtsHeader(cell, encoding));
}

}  // namespace jwtest
