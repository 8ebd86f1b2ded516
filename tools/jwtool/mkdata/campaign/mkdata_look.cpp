/*
 * Turns label texts into glyphs and draws them, along with button faces, into pictures that are
 * then encoded as numbered frames. Labels works in three steps: Add gathers character codes per
 * cell size, Build renders one font per size into the folder, and Draw reads those glyphs back one
 * at a time. So each label must be added before Build, and the folder, usually a LabelScratch,
 * must outlive the last Draw.
 */
#include "jwtool/mkdata/campaign/mkdata_look.h"

#include <cmath>

#include "a_lib/a_font.h"
#include "a_lib/a_pic.h"
#include "jwtool/mkdata/font_build.h"

namespace jwtool {

// Codes go into a set per cell size, so repeated characters are rendered once; the Big5 text is
// kept by label alone and shared by its sizes.
bool Labels::Add(const std::string& utf8, int cell, std::string* error) {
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

bool Labels::Build(std::string* error) {
  for (auto& [cell, codes] : codes_) {
    FontSpec spec;
    spec.ttf = ttf_;
    spec.face = face_;
    spec.cell = cell;
    spec.codes = codes;
    FontBuildResult result;
    std::string why;
    // A font that builds but lacks a wanted character also counts as a failure.
    if (!BuildFont(spec, Base(cell), &result, &why) || !result.missing.empty()) {
      *error = "the labels at " + std::to_string(cell) +
               " pixels: " + (why.empty() ? ttf_ + " lacks " + CodeText(result.missing[0]) : why);
      return false;
    }
  }
  return true;
}

void Labels::Draw(Picture* picture, const std::string& utf8, int cell, float cx, float cy,
                  Colour ink) {
  // A label that was never added gives an empty string here, so nothing is drawn and no error is
  // raised.
  const std::string& big5 = big5_[utf8];
  // Each Big5 byte counts as half a cell, so half the text's width is bytes * cell / 4: two
  // characters at cell 20 are 4 bytes and start 20 pixels left of cx.
  int x = static_cast<int>(std::lround(cx - static_cast<float>(big5.size()) * cell / 4));
  const int y = static_cast<int>(std::lround(cy - cell / 2.f));
  const std::string base = Base(cell);
  for (size_t i = 0; i < big5.size();) {
    const auto lead = static_cast<uint8_t>(big5[i]);
    // The length check keeps a lead byte at the very end from reading past the string.
    const bool wide = lead >= 0x80 && i + 1 < big5.size();
    const int code = wide ? lead * 256 + static_cast<uint8_t>(big5[i + 1]) : lead;
    a_frame f;
    std::vector<uint8_t> grey;
    // The first channel of each RGBA pixel serves as the ink's opacity. A glyph that fails to load
    // leaves a gap, as x still advances.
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

bool LabelFont(const MkData& data, std::string* ttf, int* face, std::string* error) {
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

LabelScratch::LabelScratch(const MkData& data, const std::string& name)
    : path_(data.stage.parent_path() / (data.stage.filename().string() + "." + name)) {
  // Leftovers of an earlier run go first, so Draw cannot pick up old glyphs.
  std::error_code ec;
  fs::remove_all(path_, ec);
  fs::create_directories(path_, ec);
}

LabelScratch::~LabelScratch() {
  // With an error code, remove_all reports a file system failure without throwing out of the
  // destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void DrawFace(Picture* p, Labels* labels, const std::string& label, float x, float y, float w,
              float h, Face face) {
  const Colour fill = face == kIdle      ? kPaperDark
                      : face == kHovered ? kJade
                      : face == kPressed ? kJadeDark
                                         : kWash;
  const Colour ink = face == kIdle ? kInk : face == kDisabled ? kGrey : kPaper;
  // Only the label shifts; the face keeps its place.
  const float sink = face == kPressed ? 1 : 0;
  p->Paint(Rounded(x, y, x + w, y + h, 6), kInk);
  p->Paint(Rounded(x + 1.5f, y + 1.5f, x + w - 1.5f, y + h - 1.5f, 5), fill);
  labels->Draw(p, label, kButtonCell, x + w / 2 + sink, y + h / 2 + sink, ink);
}

Picture ButtonPicture(Labels* labels, const std::string& label, int w, int h, Face face) {
  Picture p(w, h);
  DrawFace(&p, labels, label, 0, 0, static_cast<float>(w), static_cast<float>(h), face);
  return p;
}

bool Encode(const Picture& p, int bits, int kind, a_framecode* out, std::string* error) {
  return EncodeFrameRgba(out, p.rgba().data(), p.width(), p.height(), bits, kind, error);
}

bool Set::Put(size_t i, const Picture& p, bool opaque, std::string* error) {
  // Frames may come in any order: Put(8) on an empty set makes nine, with 0 to 7 missing until
  // they are put.
  if (frames.size() <= i) {
    a_framecode none;
    none.missing = true;
    frames.resize(i + 1, none);
  }
  return Encode(p, opaque ? 16 : 24, opaque ? 0 : 1, &frames[i], error);
}

}  // namespace jwtool
