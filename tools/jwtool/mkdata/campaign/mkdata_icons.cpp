// The icon sets and small common pictures that every campaign screen shares (the sets that
// load_campaign_pictures opens). Each icon is a tile in a colour of its own with one of a few ink
// signs on it, so that neighbouring numbers look different.
//
//   interface\plus_kficon      the skill icons (32 x 32), one per skill number of skills.txt
//   interface\plus_kficongray  the same, greyed: a skill that cannot be used
//   interface\plus_kfbook      the skill books' pictures (36 x 44), one per book
//   interface\makebook         the recipes' pictures (36 x 44), one per recipe
//   interface\medicicons       the medicines (32 x 32), one per medicine
//   interface\materialicon     the materials (32 x 32), one per material
//   interface\number           0..9 the digits (10 x 16)
//   interface\plus_allhint     0 the floating hint window (240 x 150)
//   interface\plus_gamecommon  0 a scroll thumb; 1 the up and 2 the down arrow; 3 a close button
//                              hovered, 4 pressed
#include <algorithm>
#include <cmath>

#include "jwtool/mkdata/campaign/mkdata_look.h"
#include "rules/items.h"
#include "rules/skills.h"

namespace jwtool {
namespace {

// A hue of the wheel as a colour, dark or light.
Colour Hue(int i, float light) {
  const float h = std::fmod(i * 0.61803f, 1.f) * 6;
  const float x = 1 - std::fabs(std::fmod(h, 2.f) - 1);
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = 1, g = x;
      break;
    case 1:
      r = x, g = 1;
      break;
    case 2:
      g = 1, b = x;
      break;
    case 3:
      g = x, b = 1;
      break;
    case 4:
      r = x, b = 1;
      break;
    default:
      r = 1, b = x;
      break;
  }
  auto channel = [light](float v) {
    return static_cast<uint8_t>(std::lround(255 * (0.25f + 0.5f * v) * light));
  };
  return {channel(r), channel(g), channel(b)};
}

Colour Grey(Colour c) {
  const auto v = static_cast<uint8_t>((c.r * 30 + c.g * 59 + c.b * 11) / 100);
  return {v, v, v};
}

// One of six signs centred in a w x h box.
void Sign(Picture* p, int which, float w, float h, Colour ink) {
  const float cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.28f;
  switch (which % 6) {
    case 0:
      p->Paint(Circle({cx, cy}, r), ink);
      break;
    case 1:
      p->Paint(Polygon({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}}), ink);
      break;
    case 2:
      p->Paint(Polygon({{cx, cy - r}, {cx + r, cy + r * 0.8f}, {cx - r, cy + r * 0.8f}}), ink);
      break;
    case 3:
      p->Paint(Stroke({cx - r, cy - r}, {cx + r, cy + r}, 3), ink);
      p->Paint(Stroke({cx + r, cy - r}, {cx - r, cy + r}, 3), ink);
      break;
    case 4:
      p->Paint(Stroke({cx - r, cy + r}, {cx + r, cy - r}, 4), ink);
      break;
    default:
      p->Paint(Circle({cx, cy}, r), ink);
      p->Paint(Circle({cx, cy}, r * 0.5f), Colour{242, 234, 211});
      break;
  }
}

Picture Tile(int i, int w, int h, bool grey) {
  Picture p(w, h);
  const Colour back = Hue(i, 0.95f), edge = Hue(i, 0.5f);
  p.Paint(Rounded(0.5f, 0.5f, w - 0.5f, h - 0.5f, 4), grey ? Grey(edge) : edge);
  p.Paint(Rounded(2.5f, 2.5f, w - 2.5f, h - 2.5f, 3), grey ? Grey(back) : back);
  Sign(&p, i / 7 + i, float(w), float(h), grey ? kGrey : kInk);
  return p;
}

// A book: a cover with a spine and a label strip.
Picture Book(int i, int w, int h) {
  Picture p(w, h);
  p.Paint(Rounded(1, 1, w - 1.f, h - 1.f, 2), kInk);
  p.Paint(Rounded(3, 2, w - 2.f, h - 2.f, 2), Hue(i, 0.8f));
  p.Rect(3, 2, 7, h - 2.f, Hue(i, 0.45f));
  p.Paint(Box(w / 2.f - 5, 7, w / 2.f + 9, h - 9.f), kPaper);
  Sign(&p, i, float(w) + 4, float(h), kInk);
  return p;
}

bool Tiles(Set* set, int count, int w, int h, bool grey, std::string* error) {
  for (int i = 0; i < count; ++i)
    if (!set->Put(static_cast<size_t>(i), Tile(i, w, h, grey), false, error)) return false;
  return true;
}

bool Books(Set* set, int count, std::string* error) {
  for (int i = 0; i < count; ++i)
    if (!set->Put(static_cast<size_t>(i), Book(i, 36, 44), false, error)) return false;
  return true;
}

// The largest skill number that skills.txt gives, + 1.
bool SkillCount(const MkData& data, int* count, std::string* error) {
  TsvRows rows;
  if (!ReadTsv(data.source / "skills.txt", &rows, error)) return false;
  *count = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    int n;
    if (!rows[r].empty() && ParseInt(rows[r][0], 0, kSkillSlots - 1, &n))
      *count = std::max(*count, n + 1);
  }
  return true;
}

bool Common(Labels* labels, Set* numbers, Set* hint, Set* common, std::string* error) {
  for (int d = 0; d < 10; ++d) {
    Picture digit(10, 16);
    labels->Draw(&digit, std::to_string(d), 16, 5, 8, kInk);
    if (!numbers->Put(static_cast<size_t>(d), digit, false, error)) return false;
  }
  Picture window(240, 150);
  window.Paint(Rounded(0, 0, 240, 150, 8), kInk, 0.9f);
  window.Paint(Rounded(2, 2, 238, 148, 7), kPaper, 0.95f);
  window.Paint(Stroke({10, 30}, {230, 30}, 1.5f), kJade);
  if (!hint->Put(0, window, false, error)) return false;
  Picture thumb(16, 40);
  thumb.Paint(Rounded(1, 1, 15, 39, 4), kJadeDark);
  Picture up(16, 16), down(16, 16);
  up.Paint(Polygon({{8, 2}, {15, 14}, {1, 14}}), kJadeDark);
  down.Paint(Polygon({{1, 2}, {15, 2}, {8, 14}}), kJadeDark);
  return common->Put(0, thumb, false, error) && common->Put(1, up, false, error) &&
         common->Put(2, down, false, error) &&
         common->Put(3, ButtonPicture(labels, "關", 40, 26, kHovered), false, error) &&
         common->Put(4, ButtonPicture(labels, "關", 40, 26, kPressed), false, error);
}

}  // namespace

bool MakeIconPictures(MkData& data, std::string* error) {
  int skills = 0;
  if (!SkillCount(data, &skills, error)) return false;
  std::string ttf;
  int face = 0;
  if (!LabelFont(data, &ttf, &face, error)) return false;
  const LabelScratch scratch(data, "iconlabels");
  Labels labels(scratch.path(), ttf, face);
  bool ok = labels.Add("關", kButtonCell, error);
  for (int d = 0; d < 10; ++d) ok = ok && labels.Add(std::to_string(d), 16, error);
  if (!ok || !labels.Build(error)) return false;
  Set kf, kfgray, kfbook, makebook, medic, material, numbers, hint, common;
  return Tiles(&kf, skills, 32, 32, false, error) && Tiles(&kfgray, skills, 32, 32, true, error) &&
         Books(&kfbook, kSkillBooks, error) && Books(&makebook, kRecipes, error) &&
         Tiles(&medic, kMedicines, 32, 32, false, error) &&
         Tiles(&material, kMaterials, 32, 32, false, error) &&
         Common(&labels, &numbers, &hint, &common, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_kficon"), kf.frames, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_kficongray"), kfgray.frames,
                         error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_kfbook"), kfbook.frames, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\makebook"), makebook.frames, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\medicicons"), medic.frames, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\materialicon"), material.frames, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\number"), numbers.frames, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_allhint"), hint.frames, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_gamecommon"), common.frames, error);
}

}  // namespace jwtool
