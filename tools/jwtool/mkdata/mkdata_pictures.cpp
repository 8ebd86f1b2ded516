// The picture sets of the data set that are drawn by code. A description pictures/FOLDER/SET.txt
// makes the set FOLDER\SET: one row per frame with its number, the shape that draws it, the
// picture's width and height and three colours (fill, line, accent) as RRGGBB. Frames are
// 24-bit colour with alpha; numbers that no row gives are missing frames.
//
// The cursor shapes keep their hot spot in the top-left corner, where the game puts the
// pointer, and stay inside frame 0's rectangle, which sizes the cursor's background.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "a_lib/a_picwrite.h"
#include "jwtool/mkdata/mkdata.h"
#include "jwtool/mkdata/mkdata_draw.h"

namespace jwtool {
namespace {

struct Colours {
  Colour fill, line, accent;
};

constexpr float kLine = 1.3f;  // outline width of the cursors

void Arrow(Canvas& c, const Colours& k) {
  c.Outlined(
      Polygon(
          {{1.5f, 1.5f}, {1.5f, 21}, {6, 16.5f}, {9.5f, 24}, {12.5f, 22.5f}, {9, 15}, {15.5f, 15}}),
      k.fill, k.line, kLine);
}

// Walking: the arrow and two footprints.
void Move(Canvas& c, const Colours& k) {
  Arrow(c, k);
  for (Point at : {Point{19, 20}, Point{26, 15}}) {
    c.Outlined(Stroke({at.x, at.y + 2}, {at.x + 1, at.y + 8}, 4.4f), k.accent, k.line, 1);
    c.Outlined(Circle({at.x - 0.4f, at.y - 1.2f}, 1.6f), k.accent, k.line, 1);
  }
}

// Attacking: a sword whose point is the hot spot.
void Attack(Canvas& c, const Colours& k) {
  c.Outlined(Polygon({{1, 1}, {6.5f, 2.5f}, {21.5f, 17.5f}, {17.5f, 21.5f}, {2.5f, 6.5f}}), k.fill,
             k.line, kLine);
  c.Outlined(Stroke({21.5f, 21.5f}, {27, 27}, 2.8f), k.accent, k.line, kLine);
  c.Outlined(Stroke({14.5f, 24.5f}, {24.5f, 14.5f}, 3), k.accent, k.line, kLine);
  c.Outlined(Circle({28.2f, 28.2f}, 2.2f), k.accent, k.line, kLine);
}

// A ring around (x, y): painted, then its middle cleared.
void Ring(Canvas& c, Point at, float outer, float inner, const Colours& k) {
  c.Outlined(Circle(at, outer), k.accent, k.line, 1);
  c.Paint(Circle(at, inner), k.line, 1);
  c.Erase(Circle(at, inner));
}

// Using a skill: the arrow and an aiming ring.
void Target(Canvas& c, const Colours& k) {
  Arrow(c, k);
  const Point at{23.5f, 23.5f};
  Ring(c, at, 6.5f, 4.2f, k);
  for (int i = 0; i < 4; ++i) {
    const float dx = i == 0 ? -1.f : i == 1 ? 1.f : 0.f, dy = i == 2 ? -1.f : i == 3 ? 1.f : 0.f;
    c.Outlined(Stroke({at.x + dx * 3, at.y + dy * 3}, {at.x + dx * 7.5f, at.y + dy * 7.5f}, 1.6f),
               k.accent, k.line, 0.8f);
  }
}

// Not allowed here: the arrow and a struck-out circle.
void Refuse(Canvas& c, const Colours& k) {
  Arrow(c, k);
  const Point at{23, 23};
  Ring(c, at, 7.5f, 5.2f, k);
  c.Outlined(Stroke({at.x - 4, at.y + 4}, {at.x + 4, at.y - 4}, 2.4f), k.accent, k.line, 0.8f);
}

// Pointing and carrying: a hand whose index finger points to the hot spot.
void Hand(Canvas& c, const Colours& k) {
  c.Outlined(Stroke({4.5f, 3}, {4.5f, 14}, 4.6f), k.fill, k.line, kLine);
  for (int i = 0; i < 3; ++i) {
    const float x = 9 + 4.2f * i;
    c.Outlined(Stroke({x, 10.5f + i}, {x, 16.5f + i}, 4.2f - 0.3f * i), k.fill, k.line, kLine);
  }
  c.Outlined(
      Polygon({{2.2f, 13}, {19.5f, 14}, {19.5f, 21}, {16, 26.5f}, {5.5f, 26.5f}, {2.2f, 21}}),
      k.fill, k.line, kLine);
  c.Paint(Stroke({4.5f, 14}, {17.5f, 15}, 2.5f), k.fill);
  c.Outlined(Stroke({2.5f, 20.5f}, {1.8f, 15.5f}, 3.4f), k.fill, k.line, kLine);
}

// Waiting: an hourglass.
void Wait(Canvas& c, const Colours& k) {
  c.Outlined(Polygon({{6, 3}, {18, 3}, {13, 13}, {18, 23}, {6, 23}, {11, 13}}), k.fill, k.line,
             kLine);
  c.Paint(Polygon({{8.5f, 6}, {15.5f, 6}, {12, 11}}), k.accent);
  c.Paint(Stroke({12, 12}, {12, 19}, 0.9f), k.accent);
  c.Paint(Polygon({{10, 19}, {14, 19}, {16.5f, 22}, {7.5f, 22}}), k.accent);
  for (float y : {2.2f, 23.8f})
    c.Outlined(Stroke({4.5f, y}, {19.5f, y}, 2.2f), k.accent, k.line, 1);
}

const std::map<std::string, std::function<void(Canvas&, const Colours&)>>& Shapes() {
  static const std::map<std::string, std::function<void(Canvas&, const Colours&)>> shapes = {
      {"arrow", Arrow},   {"move", Move}, {"attack", Attack}, {"target", Target},
      {"refuse", Refuse}, {"hand", Hand}, {"wait", Wait}};
  return shapes;
}

bool ParseColour(const std::string& text, Colour* colour) {
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  const unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
  *colour =
      Colour{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  return true;
}

bool MakeSet(const fs::path& description, const fs::path& base, std::string* error) {
  TsvRows rows;
  if (!ReadTsv(description, &rows, error)) return false;
  std::vector<a_framecode> frames;
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    if (row.size() == 1 && row[0].empty()) continue;
    const std::string where = description.string() + ":" + std::to_string(r + 1) + ": ";
    int frame, width, height;
    Colours colours;
    if (row.size() < 7 || !ParseInt(row[0], 0, 65535, &frame) ||
        !ParseInt(row[2], 1, 4096, &width) || !ParseInt(row[3], 1, 4096, &height) ||
        !ParseColour(row[4], &colours.fill) || !ParseColour(row[5], &colours.line) ||
        !ParseColour(row[6], &colours.accent)) {
      *error = where + "a frame is number, shape, width, height, fill, line and accent";
      return false;
    }
    auto shape = Shapes().find(row[1]);
    if (shape == Shapes().end()) {
      *error = where + "no shape \"" + row[1] + "\"";
      return false;
    }
    if (frames.size() <= static_cast<size_t>(frame)) {
      a_framecode none;
      none.missing = true;
      frames.resize(frame + 1, none);
    }
    if (!frames[frame].missing) {
      *error = where + "frame " + row[0] + " is given twice";
      return false;
    }
    Canvas canvas(width, height);
    shape->second(canvas, colours);
    std::string why;
    if (!EncodeFrameRgba(&frames[frame], canvas.Rgba().data(), width, height, 24, 1, &why)) {
      *error = where + why;
      return false;
    }
  }
  if (frames.empty()) {
    *error = description.string() + ": no frames";
    return false;
  }
  return WritePictureSet(base, frames, error);
}

}  // namespace

bool WritePictureSet(const fs::path& base, const std::vector<a_framecode>& frames,
                     std::string* error) {
  std::error_code ec;
  fs::create_directories(base.parent_path(), ec);
  std::string why;
  if (!WritePicFile(base.string(), frames, &why)) {
    *error = base.string() + ": " + why;
    return false;
  }
  return true;
}

bool MakePictures(MkData& data, std::string* error) {
  const fs::path root = data.source / "pictures";
  std::error_code ec;
  if (!fs::exists(root, ec)) return true;
  std::vector<fs::path> descriptions;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".txt")
      descriptions.push_back(it->path());
  if (ec) {
    *error = root.string() + ": " + ec.message();
    return false;
  }
  std::sort(descriptions.begin(), descriptions.end());
  for (const fs::path& description : descriptions) {
    const fs::path base = data.stage / fs::relative(description, root).replace_extension();
    if (!MakeSet(description, base, error)) return false;
  }
  return true;
}

}  // namespace jwtool
