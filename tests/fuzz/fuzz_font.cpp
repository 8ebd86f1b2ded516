// Font loading and text drawing over arbitrary bytes. The input is
//   1 byte   n: the .fts file is the next n % 17 bytes (a sound header is 8); with bit 7 set
//            the small font's frame files follow it
//   n bytes  the .fts file of a small font of single-byte glyphs
//   (bit 7)  1 byte L, L bytes of the small font's .idx1, 1 byte M, M bytes of its .pic1; at
//            most 255 bytes of frames unpack to less than the font's cache always holds
//            (5120 slots of at least 64 bytes), so the cache never ends the program
//   4 bytes  x and y (signed bytes), the surface depth (even 16, odd 32) and the encoding
//            type given to a loaded font with two-byte glyphs, the colour
//   rest     the text, drawn with DrawText in both fonts and walked by the text drawer and
//            the string tool.
// Some glyphs of the fixed frame files reach out of their cells.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_font.h"
#include "a_lib/a_picwrite.h"
#include "newlib/strtool.h"
#include "newlib/text.h"

namespace {

std::vector<a_framecode> Frames(int count) {
  std::vector<a_framecode> frames(static_cast<size_t>(count));
  for (auto& f : frames) f.missing = true;
  return frames;
}

void Glyph(std::vector<a_framecode>* frames, int code, int x, int y, int w, int h) {
  std::vector<uint8_t> cover(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < cover.size(); ++i) cover[i] = static_cast<uint8_t>(i * 37);
  std::string error;
  if (!EncodeFrame(&(*frames)[code], cover.data(), w, w, h, 8, 0, nullptr, &error)) std::abort();
  (*frames)[code].x_offset = x;
  (*frames)[code].y_offset = y;
}

std::string Bytes(const std::string& path) {
  std::string bytes;
  if (FILE* in = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
    std::fclose(in);
  }
  return bytes;
}

void Put(const std::string& path, const uint8_t* data, size_t size) {
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
}

struct Fixture {
  std::string dir, small;
  std::string small_idx, small_pic;  // the small font's own frame files
  a_font wide;                       // loaded once: its frame file is large
  Fixture() {
    char tmpl[] = "/tmp/fuzz_font.XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = tmpl;
    small = dir + "/small";
    std::string error;
    std::vector<a_framecode> frames = Frames(256);
    Glyph(&frames, 'A', 0, 0, 6, 9);
    Glyph(&frames, 'B', -3, -2, 40, 3);
    Glyph(&frames, 0xA4, 10, 10, 30, 30);
    if (!WritePicFile(small, frames, &error)) std::abort();
    small_idx = Bytes(small + ".idx1");
    small_pic = Bytes(small + ".pic1");
    frames = Frames(0xA441);
    Glyph(&frames, 'A', 0, 0, 6, 9);
    Glyph(&frames, 0x8140, 1, 1, 14, 14);
    Glyph(&frames, 0xA440, 30, 2, 5, 5);
    const std::string wide_base = dir + "/wide";
    if (!WritePicFile(wide_base, frames, &error)) std::abort();
    if (FILE* out = std::fopen((wide_base + ".fts").c_str(), "wb")) {
      const uint8_t header[8] = {16, 0, 0, 0, 0, 0, 0, 0};
      std::fwrite(header, 1, sizeof header, out);
      std::fclose(out);
    }
    if (!LoadFont(&wide, wide_base.c_str())) std::abort();
  }
  ~Fixture() {
    FreeFont(&wide);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  size_t at = 0;
  const bool own_frames = size > 0 && data[0] & 0x80;
  const size_t fts = size > 0 ? data[at++] % 17 : 0;
  if (at + fts > size) return 0;
  Put(fixture.small + ".fts", data + at, fts);
  at += fts;
  if (own_frames) {
    for (const char* ext : {".idx1", ".pic1"}) {
      const size_t n = at < size ? data[at++] : 0;
      if (at + n > size) return 0;
      Put(fixture.small + ext, data + at, n);
      at += n;
    }
  } else {
    Put(fixture.small + ".idx1", reinterpret_cast<const uint8_t*>(fixture.small_idx.data()),
        fixture.small_idx.size());
    Put(fixture.small + ".pic1", reinterpret_cast<const uint8_t*>(fixture.small_pic.data()),
        fixture.small_pic.size());
  }
  // The size index of the frames of an earlier input would be stale, which ends the program
  // by design; the index has its own target.
  std::remove((fixture.small + ".ch1").c_str());
  uint8_t extra[4] = {};
  for (int i = 0; i < 4 && at < size; ++i) extra[i] = data[at++];
  const std::string text =
      at < size ? std::string(reinterpret_cast<const char*>(data + at), size - at) : "";
  const int x = static_cast<int8_t>(extra[0]), y = static_cast<int8_t>(extra[1]);
  const int32_t colour = extra[3] == 0xFF ? -1 : extra[3] * 0x010101;

  a_surface s;
  if (!Create(&s, 64, 40, extra[2] % 2 ? 32 : 16, nullptr)) return 0;
  a_font small;
  if (LoadFont(&small, fixture.small.c_str())) DrawText(&small, &s, x, y, text.c_str(), colour);
  FreeFont(&small);

  fixture.wide.encoding = extra[2] / 2 % 6 - 1;
  DrawText(&fixture.wide, &s, x, y, text.c_str(), colour);
  ctext.SetFont(&fixture.wide);
  ctext.TextVertical(text.c_str(), x, y, extra[3] % 40 - 8, colour, 0, &s);
  ctext.Wrapped(text.c_str(), x, y, extra[2] % 9 - 1, 12, colour, &s);
  ComposedText record;
  ctext.Compose(&record, text.c_str(), text.c_str() + text.size() / 2, "\xA4\x40%s");
  ctext.SetFont(nullptr);
  Free(&s);

  int values[8];
  char word[16];
  strtool.BracketInts(text.c_str(), '[', values, -1, extra[0] % 8);
  strtool.BracketText(word, text.c_str(), '(', extra[1] % 8);
  strtool.BracketInt(text.c_str(), '[', 0);
  std::string copy = text.c_str();
  strtool.Cut(copy.data(), extra[0] % 16, extra[1] % 16);
  return 0;
}
