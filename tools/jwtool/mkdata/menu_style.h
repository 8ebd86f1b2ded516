// The look of the data set's screens, shared by their picture generators: paper, ink and jade
// green, button faces with their labels drawn from glyphs that the font builder renders from the
// font of weibai20_5 in fonts.txt, ink-wash hills and bamboo, and frame sets being filled.
#pragma once

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "a_lib/a_font.h"
#include "a_lib/a_pic.h"
#include "a_lib/a_picwrite.h"
#include "jwtool/big5.h"
#include "jwtool/mkdata/font_build.h"
#include "jwtool/mkdata/mkdata.h"
#include "jwtool/mkdata/mkdata_draw.h"

namespace jwtool {

constexpr Colour kPaper{242, 234, 211}, kPaperDark{222, 210, 180}, kInk{43, 38, 34},
    kJade{58, 138, 110}, kJadeDark{30, 92, 72}, kJadePale{168, 204, 184}, kVermilion{154, 59, 46},
    kGrey{150, 146, 138}, kWash{200, 196, 182};

using Picture = RgbaPicture;

// The labels' glyphs: one font built for every character of every label, per cell size.
class Labels {
 public:
  Labels(const fs::path& folder, std::string ttf, int face)
      : folder_(folder), ttf_(std::move(ttf)), face_(face), to_big5_("BIG5", "UTF-8") {}

  bool Add(const std::string& utf8, int cell, std::string* error) {
    std::string big5;
    size_t bad = 0;
    if (!to_big5_.ok() || !to_big5_.Convert(utf8, &big5, &bad)) {
      *error = "the label \"" + utf8 + "\" is not Big5";
      return false;
    }
    AddTextCodes(big5, 0, &codes_[cell]);
    big5_[utf8] = big5;
    return true;
  }
  bool Build(std::string* error) {
    for (auto& [cell, codes] : codes_) {
      FontSpec spec;
      spec.ttf = ttf_;
      spec.face = face_;
      spec.cell = cell;
      spec.codes = codes;
      FontBuildResult result;
      std::string why;
      if (!BuildFont(spec, Base(cell), &result, &why) || !result.missing.empty()) {
        *error = "the labels at " + std::to_string(cell) +
                 " pixels: " + (why.empty() ? ttf_ + " lacks " + CodeText(result.missing[0]) : why);
        return false;
      }
    }
    return true;
  }
  // Draws the label centred on (cx, cy).
  void Draw(Picture* picture, const std::string& utf8, int cell, float cx, float cy, Colour ink) {
    const std::string& big5 = big5_[utf8];
    int x = static_cast<int>(std::lround(cx - static_cast<float>(big5.size()) * cell / 4));
    const int y = static_cast<int>(std::lround(cy - cell / 2.f));
    const std::string base = Base(cell);
    for (size_t i = 0; i < big5.size();) {
      const auto lead = static_cast<uint8_t>(big5[i]);
      const bool wide = lead >= 0x80 && i + 1 < big5.size();
      const int code = wide ? lead * 256 + static_cast<uint8_t>(big5[i + 1]) : lead;
      a_frame f;
      std::vector<uint8_t> grey;
      if (LoadFrame(&f, base.c_str(), code) && DecodeFrameRgba(f, &grey))
        for (int gy = 0; gy < f.height; ++gy)
          for (int gx = 0; gx < f.width; ++gx)
            picture->Blend(x + f.x_offset + gx, y + f.y_offset + gy, ink,
                           grey[(static_cast<size_t>(gy) * f.width + gx) * 4] / 255.f);
      FreeFrame(&f);
      x += FontAdvance(cell, wide ? 2 : 1);
      i += wide ? 2 : 1;
    }
  }

 private:
  std::string Base(int cell) const {
    return (folder_ / ("labels" + std::to_string(cell))).string();
  }
  fs::path folder_;
  std::string ttf_;
  int face_;
  Converter to_big5_;
  std::map<int, std::set<int>> codes_;
  std::map<std::string, std::string> big5_;
};

constexpr int kButtonCell = 20, kHeadingCell = 24, kTitleCell = 96;

// A button face: idle (paper with an ink line), hovered (jade), pressed (dark jade, sunk a
// pixel), disabled (grey).
enum Face { kIdle, kHovered, kPressed, kDisabled };
inline void DrawFace(Picture* p, Labels* labels, const std::string& label, float x, float y,
                     float w, float h, Face face) {
  const Colour fill = face == kIdle      ? kPaperDark
                      : face == kHovered ? kJade
                      : face == kPressed ? kJadeDark
                                         : kWash;
  const Colour ink = face == kIdle ? kInk : face == kDisabled ? kGrey : kPaper;
  const float sink = face == kPressed ? 1 : 0;
  p->Paint(Rounded(x, y, x + w, y + h, 6), kInk);
  p->Paint(Rounded(x + 1.5f, y + 1.5f, x + w - 1.5f, y + h - 1.5f, 5), fill);
  labels->Draw(p, label, kButtonCell, x + w / 2 + sink, y + h / 2 + sink, ink);
}

inline Picture ButtonPicture(Labels* labels, const std::string& label, int w, int h, Face face) {
  Picture p(w, h);
  DrawFace(&p, labels, label, 0, 0, static_cast<float>(w), static_cast<float>(h), face);
  return p;
}

// Hills of ink wash along the bottom, in layers, from the seed's shapes.
inline void Hills(Picture* p, int seed, float base) {
  const float w = static_cast<float>(p->width());
  for (int layer = 0; layer < 3; ++layer) {
    std::vector<Point> points{{0, static_cast<float>(p->height())}};
    const float level = base + layer * 60;
    for (int k = 0; k <= 8; ++k) {
      const float x = w * k / 8;
      const float rise = 40 + 50 * std::fabs(std::sin(seed * 1.7f + k * (1.3f + layer * 0.4f)));
      points.push_back({x, level - rise});
    }
    points.push_back({w, static_cast<float>(p->height())});
    const Colour c = layer == 0 ? kWash : layer == 1 ? kJadePale : kGrey;
    p->Paint(Polygon(points), c, 0.55f + 0.15f * layer);
  }
}

// Bamboo: a few jointed stalks with leaves.
inline void Bamboo(Picture* p, float x, float top, float bottom, Colour c) {
  for (float y = bottom; y > top; y -= 58) {
    p->Paint(Stroke({x, y}, {x, y - 52}, 9), c);
    p->Paint(Stroke({x - 6, y - 54}, {x + 6, y - 54}, 3), kInk);
    p->Paint(Stroke({x, y - 30}, {x + 34, y - 44}, 4), c, 0.8f);
    p->Paint(Stroke({x, y - 20}, {x - 30, y - 36}, 4), c, 0.8f);
  }
}

inline void Frame(Picture* p) {
  const float w = static_cast<float>(p->width()), h = static_cast<float>(p->height());
  for (const Shape& edge :
       {Stroke({20, 20}, {w - 20, 20}, 3), Stroke({w - 20, 20}, {w - 20, h - 20}, 3),
        Stroke({w - 20, h - 20}, {20, h - 20}, 3), Stroke({20, h - 20}, {20, 20}, 3)})
    p->Paint(edge, kInk);
}

inline bool Encode(const Picture& p, int bits, int kind, a_framecode* out, std::string* error) {
  return EncodeFrameRgba(out, p.rgba().data(), p.width(), p.height(), bits, kind, error);
}

struct Set {
  std::vector<a_framecode> frames;
  // Frame i (24-bit with alpha, or 16-bit opaque for full pictures).
  bool Put(size_t i, const Picture& p, bool opaque, std::string* error) {
    if (frames.size() <= i) {
      a_framecode none;
      none.missing = true;
      frames.resize(i + 1, none);
    }
    return Encode(p, opaque ? 16 : 24, opaque ? 0 : 1, &frames[i], error);
  }
};

// The TrueType file and face that weibai20_5 is rendered from, as fonts.txt says.
inline bool LabelFont(const MkData& data, std::string* ttf, int* face, std::string* error) {
  TsvRows rows;
  if (!ReadTsv(data.source / "fonts.txt", &rows, error)) return false;
  for (const auto& row : rows)
    if (row.size() >= 3 && row[0] == "weibai20_5" && ParseInt(row[2], 0, 1000, face)) {
      *ttf = row[1];
      return true;
    }
  *error = (data.source / "fonts.txt").string() + ": no weibai20_5 for the labels";
  return false;
}

}  // namespace jwtool
