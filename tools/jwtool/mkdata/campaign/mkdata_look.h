// The data set's own look, shared by the generators of its interface pictures: the palette of
// paper, ink and jade green, labels drawn from glyphs that the font builder renders from the
// font of weibai20_5 in fonts.txt, button faces and picture sets filled frame by frame.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "a_lib/a_picwrite.h"
#include "jwtool/big5.h"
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

  // Adds a label to be drawn at the cell size; false when it is not Big5.
  bool Add(const std::string& utf8, int cell, std::string* error);
  // Renders the glyphs of every label added.
  bool Build(std::string* error);
  // Draws the label centred on (cx, cy).
  void Draw(Picture* picture, const std::string& utf8, int cell, float cx, float cy, Colour ink);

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

// The TrueType file and face that weibai20_5 is rendered from, as fonts.txt says.
bool LabelFont(const MkData& data, std::string* ttf, int* face, std::string* error);

// A scratch folder for the label glyphs beside the staging folder, removed when it goes.
class LabelScratch {
 public:
  LabelScratch(const MkData& data, const std::string& name);
  ~LabelScratch();
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

constexpr int kButtonCell = 20, kHeadingCell = 24, kTitleCell = 96;

// A button face: idle (paper with an ink line), hovered (jade), pressed (dark jade, sunk a
// pixel), disabled (grey).
enum Face { kIdle, kHovered, kPressed, kDisabled };
void DrawFace(Picture* p, Labels* labels, const std::string& label, float x, float y, float w,
              float h, Face face);
Picture ButtonPicture(Labels* labels, const std::string& label, int w, int h, Face face);

bool Encode(const Picture& p, int bits, int kind, a_framecode* out, std::string* error);

struct Set {
  std::vector<a_framecode> frames;
  // Frame i (24-bit with alpha, or 16-bit opaque for full pictures); the frames before it that
  // no call gave stay missing.
  bool Put(size_t i, const Picture& p, bool opaque, std::string* error);
};

}  // namespace jwtool
