// A screen of 2000 Big5 characters (500 different ones, as many as a screen full of text
// uses, so that all stay in the font's glyph cache): drawn with DrawText from the warm cache,
// beside FreeType rendering the same characters from the TrueType font at the same size and
// blending their coverage in the same places. Prints the ratio last.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "a_lib/a_font.h"
#include "bench_times.h"
#include "jwtool/mkdata/font_build.h"

namespace {

constexpr const char* kFace = "/usr/share/fonts/truetype/arphic/uming.ttc";
constexpr int kFaceIndex = 2;
constexpr int kCell = 16;
constexpr int kChars = 2000;
constexpr int kDifferent = 500;
constexpr int kPerLine = 64;
constexpr uint16_t kColour = 0x7FFF;

struct Setup {
  std::filesystem::path dir;
  std::vector<std::string> lines;     // Big5, kPerLine characters each
  std::vector<uint32_t> code_points;  // the same characters
  a_font font;
  int pixels = 0;
  a_surface screen;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool ok = false;

  Setup() {
    char tmpl[] = "/tmp/bench_font.XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, kFace, kFaceIndex, &face)) {
      face = nullptr;
      return;
    }
    // The first 500 characters of Big5's common set that the face covers.
    iconv_t cd = iconv_open("UTF-32LE", "BIG5");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    std::set<int> codes;
    std::vector<std::pair<std::string, uint32_t>> chars;
    for (int code = 0xA440; code <= 0xC67E && static_cast<int>(chars.size()) < kDifferent; ++code) {
      char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      uint8_t out[4];
      char* in_p = in;
      char* out_p = reinterpret_cast<char*>(out);
      size_t in_left = 2, out_left = 4;
      if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1)) continue;
      uint32_t cp = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
      if (!FT_Get_Char_Index(face, cp)) continue;
      codes.insert(code);
      chars.emplace_back(std::string(in, 2), cp);
    }
    std::string big5;
    for (int i = 0; i < kChars && !chars.empty(); ++i) {
      const auto& [bytes, cp] = chars[static_cast<size_t>(i * 7) % chars.size()];
      big5 += bytes;
      code_points.push_back(cp);
    }
    iconv_close(cd);
    for (size_t at = 0; at < big5.size(); at += 2 * kPerLine)
      lines.push_back(big5.substr(at, 2 * kPerLine));

    jwtool::FontSpec spec;
    spec.ttf = kFace;
    spec.face = kFaceIndex;
    spec.cell = kCell;
    spec.codes = codes;
    jwtool::FontBuildResult result;
    std::string error;
    const std::string base = (dir / "ming16").string();
    if (!jwtool::BuildFont(spec, base, &result, &error)) {
      std::fprintf(stderr, "bench_font: %s\n", error.c_str());
      return;
    }
    pixels = result.pixels;
    if (FT_Set_Pixel_Sizes(face, 0, pixels) || !LoadFont(&font, base.c_str())) return;
    ok = Create(&screen, 1024, 768, 16, nullptr) != 0;
  }
  ~Setup() {
    Free(&screen);
    FreeFont(&font);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

Setup& Fixture() {
  static Setup setup;
  return setup;
}

void DrawScreen(Setup& s) {
  for (size_t k = 0; k < s.lines.size(); ++k)
    DrawText(&s.font, &s.screen, 0, static_cast<int>(k) * kCell, s.lines[k].c_str(), kColour);
}

void BM_DrawTextWarmCache(benchmark::State& state) {
  Setup& s = Fixture();
  if (!s.ok) return state.SkipWithError("no font to draw with");
  DrawScreen(s);  // every glyph decoded into the cache once
  for (auto _ : state) {
    DrawScreen(s);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.code_points.size()));
}
BENCHMARK(BM_DrawTextWarmCache)->Unit(benchmark::kMicrosecond);

// The 5-5-5 blend of colour s over d with weight w of 256, channel by channel.
uint16_t Blend(uint16_t d, uint16_t s, int w) {
  int out = d & 0x8000;
  for (int shift : {0, 5, 10}) {
    const int cd = d >> shift & 31, cs = s >> shift & 31;
    out |= (cd + (cs - cd) * w / 256) << shift;
  }
  return static_cast<uint16_t>(out);
}

// FreeType's own glyph rendering at the same size, with the same load flags as the font
// builder, and the coverage blended onto the same surface at the same places.
void BM_FreeTypeRender(benchmark::State& state) {
  Setup& s = Fixture();
  if (!s.ok) return state.SkipWithError("no font to draw with");
  const int baseline = kCell * s.face->ascender / (s.face->ascender - s.face->descender);
  for (auto _ : state) {
    for (size_t i = 0; i < s.code_points.size(); ++i) {
      const int cx = static_cast<int>(i % kPerLine) * kCell,
                cy = static_cast<int>(i / kPerLine) * kCell;
      FT_UInt index = FT_Get_Char_Index(s.face, s.code_points[i]);
      if (FT_Load_Glyph(s.face, index, FT_LOAD_DEFAULT) ||
          FT_Render_Glyph(s.face->glyph, FT_RENDER_MODE_NORMAL))
        continue;
      const FT_Bitmap& bm = s.face->glyph->bitmap;
      const int left = cx + s.face->glyph->bitmap_left,
                top = cy + baseline - s.face->glyph->bitmap_top;
      for (unsigned row = 0; row < bm.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= s.screen.height) continue;
        uint16_t* out = reinterpret_cast<uint16_t*>(s.screen.rows[y]);
        const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
          const int x = left + static_cast<int>(col);
          int v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col / 8] >> (7 - col % 8)) & 1) * 255
                                                      : src[col];
          if (x < 0 || x >= s.screen.width || v <= 15) continue;
          out[x] = v == 255 ? kColour : Blend(out[x], kColour, v + 1);
        }
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.code_points.size()));
}
BENCHMARK(BM_FreeTypeRender)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  jwbench::Times times = jwbench::RunBenchmarks();
  auto ours = times.find("BM_DrawTextWarmCache"), peer = times.find("BM_FreeTypeRender");
  if (ours != times.end() && peer != times.end() && ours->second > 0)
    std::printf("ratio FreeType / DrawText (warm cache), %d characters: %.2f\n", kChars,
                peer->second / ours->second);
  return 0;
}
