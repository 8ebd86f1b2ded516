// jwtool font: bitmap fonts built from TrueType and OpenType fonts, and texts drawn with them
// as the game draws them.
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "a_lib/a_font.h"
#include "a_lib/a_graph.h"
#include "jwtool/command.h"
#include "jwtool/mkdata/font_build.h"
#include "platform/platform.h"

namespace jwtool {
namespace {

// The whole text has to be a number: "12x" fails because strtol stops at the x. The empty text
// needs its own test, as it leaves *end at zero just like a good number. Too large a number comes
// back from strtol as the limit of long and falls to the range test. *value is untouched on
// failure.
bool ParseNumber(const std::string& text, int* value) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < -1000000 || v > 1000000) return false;
  *value = static_cast<int>(v);
  return true;
}

// Converts UTF-8 text to a character set; false at the first character it cannot hold.
bool FromUtf8(const std::string& text, const std::string& charset, std::string* out) {
  // iconv_open answers an unknown character set with -1 cast to its handle type, not with null.
  iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Reserves four bytes per input byte and a few more, then cuts the string to what was used.
  // iconv moves the pointers and lowers the counts: for "AB" the buffer has 12 bytes, 10 are left
  // over and the result has 2.
  out->assign(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* to = out->data();
  size_t to_left = out->size();
  bool ok = iconv(cd, &in, &in_left, &to, &to_left) != static_cast<size_t>(-1) && in_left == 0;
  // Closed before returning in both cases, so a text that cannot be converted does not leak the
  // handle. After a failure *out holds the part converted so far.
  iconv_close(cd);
  out->resize(out->size() - to_left);
  return ok;
}

int Build(const Args& args) {
  FontSpec spec;
  std::vector<std::string> words;
  // Options may stand anywhere between the three plain words, so the words are gathered first and
  // counted after the loop. An unknown option counts as a word and usually ends in the usage
  // message.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--encoding" || a == "--face" || a == "--charset") {
      if (i + 1 >= args.size()) return Fail(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--charset") {
        spec.charset = v;
      } else if (!ParseNumber(v, a == "--face" ? &spec.face : &spec.encoding) ||
                 (a == "--face" && spec.face < 0)) {
        return Fail(a + " needs a number");
      }
    } else {
      words.push_back(a);
    }
  }
  if (words.size() != 3) return Fail("usage: jwtool font build TTF[:FACE] CELL OUTBASE");
  int face = 0;
  if (!ParseFontFile(words[0], &spec.ttf, &face)) return Fail("bad face index in " + words[0]);
  // A nonzero face in the file argument wins over --face: "x.ttf:2" with --face 1 builds face 2.
  // Without a suffix, or with ":0", the value of --face stays.
  if (face) spec.face = face;
  if (!ParseNumber(words[1], &spec.cell)) return Fail("CELL must be a number");
  FontBuildResult result;
  std::string error;
  if (!BuildFont(spec, words[2], &result, &error)) return Fail(error);
  std::printf(
      "%s: %d glyphs, %d frames, cells of %d pixels, drawn at %d pixels, %d cut at "
      "the cell's edges\n",
      words[2].c_str(), result.glyphs, result.frames, spec.cell, result.pixels, result.cut);
  return 0;
}

// Once the font is loaded, each way out has to free it, and the picture too once that exists.
int Render(const Args& args) {
  std::string charset;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--charset") {
      if (i + 1 >= args.size()) return Fail("--charset needs a value");
      charset = args[++i];
    } else {
      words.push_back(args[i]);
    }
  }
  if (words.size() != 3) return Fail("usage: jwtool font render FONTBASE TEXT OUT.png");
  a_font font;
  if (!LoadFont(&font, words[0].c_str())) return Fail("cannot load the font " + words[0]);
  // Without --charset the font's own encoding decides: 2 means CP932 and any other value is taken
  // as BIG5.
  if (charset.empty()) charset = font.encoding == 2 ? "CP932" : "BIG5";
  std::string text;
  if (!FromUtf8(words[1], charset, &text)) {
    FreeFont(&font);
    return Fail("the text cannot be written in " + charset);
  }

  int width = 0, code = 0;
  // Measures the text before the picture is made. FontChar gives the number of bytes of the next
  // character and 0 ends the loop; CR and LF are stepped over without adding width.
  for (const char* p = text.c_str(); int bytes = FontChar(font.encoding, p, &code); p += bytes)
    if (code != '\r' && code != '\n') width += FontAdvance(font.cell, bytes);
  const int margin = 4;
  a_surface picture;
  // The margin is added on both sides: a text 48 pixels wide in a font with cells of 24 gives a
  // picture of 56x32.
  if (!Create(&picture, width + 2 * margin, font.cell + 2 * margin, 16, nullptr)) {
    FreeFont(&font);
    return Fail("cannot make a picture for the text");
  }
  // 0x7FFF has all fifteen colour bits set, which is white in the 5-5-5 format written below; the
  // text is then drawn in colour 0, black.
  FillRect(&picture, 0, 0, picture.width, picture.height, 0x7FFF);
  DrawText(&font, &picture, margin, margin, text.c_str(), 0);
  // The result is kept and tested only after the picture and the font have been freed, so a failed
  // write leaks neither.
  bool ok = plat::WritePng555(words[2], reinterpret_cast<const uint16_t*>(picture.pixels),
                              picture.pitch, picture.width, picture.height);
  Free(&picture);
  FreeFont(&font);
  if (!ok) return Fail("cannot write " + words[2]);
  return 0;
}

// Removes the subcommand from the arguments, so Build and Render count their own words from index
// 0.
int FontCommand(const Args& args) {
  if (!args.empty() && args[0] == "build") return Build(Args(args.begin() + 1, args.end()));
  if (!args.empty() && args[0] == "render") return Render(Args(args.begin() + 1, args.end()));
  return Fail("usage: jwtool font build|render ...");
}

}  // namespace

JW_COMMAND("font",
           "font build TTF[:FACE] CELL OUTBASE [--encoding N] [--face N] [--charset NAME]\n"
           "font render FONTBASE TEXT OUT.png [--charset NAME]",
           FontCommand);

}  // namespace jwtool
