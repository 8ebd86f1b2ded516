// Font loading and text drawing over arbitrary bytes. The input is
//   1 byte   n: the .fts file is the next n % 17 bytes (a sound header is 8)
//   n bytes  the .fts file
//   4 bytes  x and y (signed bytes), the surface depth (even 16, odd 32), the colour
//   rest     the text, drawn with DrawText and walked by the text drawer and the string tool
// over a fixed frame file of a few glyphs, some of them reaching out of their cells.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "a_lib/a_font.h"
#include "a_lib/a_picwrite.h"
#include "newlib/strtool.h"
#include "newlib/text.h"

namespace {

struct Fixture {
  std::string dir, base;
  Fixture() {
    char tmpl[] = "/tmp/fuzz_font.XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = tmpl;
    base = dir + "/font";
    std::vector<a_framecode> frames(0xA441);
    for (auto& f : frames) f.missing = true;
    auto glyph = [&](int code, int x, int y, int w, int h) {
      std::vector<uint8_t> cover(static_cast<size_t>(w) * h);
      for (size_t i = 0; i < cover.size(); ++i) cover[i] = static_cast<uint8_t>(i * 37);
      std::string error;
      if (!EncodeFrame(&frames[code], cover.data(), w, w, h, 8, 0, nullptr, &error)) std::abort();
      frames[code].x_offset = x;
      frames[code].y_offset = y;
    };
    glyph('A', 0, 0, 6, 9);
    glyph('B', -3, -2, 40, 3);
    glyph(0xA4, 10, 10, 30, 30);
    glyph(0x8140, 1, 1, 14, 14);
    glyph(0xA440, 30, 2, 5, 5);
    std::string error;
    if (!WritePicFile(base, frames, &error)) std::abort();
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  size_t at = 0;
  const size_t fts = size > 0 ? data[at++] % 17 : 0;
  if (at + fts > size) return 0;
  if (FILE* out = std::fopen((fixture.base + ".fts").c_str(), "wb")) {
    std::fwrite(data + at, 1, fts, out);
    std::fclose(out);
  }
  at += fts;
  uint8_t extra[4] = {};
  for (int i = 0; i < 4 && at < size; ++i) extra[i] = data[at++];
  const std::string text(reinterpret_cast<const char*>(data + at), size - at);

  a_font font;
  if (LoadFont(&font, fixture.base.c_str())) {
    a_surface s;
    if (Create(&s, 64, 40, extra[2] % 2 ? 32 : 16, nullptr)) {
      const int x = static_cast<int8_t>(extra[0]), y = static_cast<int8_t>(extra[1]);
      const int32_t colour = extra[3] == 0xFF ? -1 : extra[3] * 0x010101;
      DrawText(&font, &s, x, y, text.c_str(), colour);
      ctext.SetFont(&font);
      ctext.TextVertical(text.c_str(), x, y, extra[3] % 40 - 8, colour, 0, &s);
      ctext.Wrapped(text.c_str(), x, y, extra[2] % 9 - 1, 12, colour, &s);
      ComposedText record;
      ctext.Compose(&record, text.c_str(), text.c_str() + text.size() / 2, "\xA4\x40%s");
      ctext.SetFont(nullptr);
      Free(&s);
    }
    FreeFont(&font);
  }

  int values[8];
  char word[16];
  strtool.BracketInts(text.c_str(), '[', values, -1, extra[0] % 8);
  strtool.BracketText(word, text.c_str(), '(', extra[1] % 8);
  strtool.BracketInt(text.c_str(), '[', 0);
  std::string copy = text.c_str();
  strtool.Cut(copy.data(), extra[0] % 16, extra[1] % 16);
  return 0;
}
