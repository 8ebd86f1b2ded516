// The pictures of the talk scenes besides the portraits, and the prologue's event pictures:
//
//   fightinter\talkframe          0 the left text frame (drawn at (-6, 460)), 1 the right one
//                                 (at (605, 460)): a panel of dark ink under the lines; 2 the
//                                 name plate, 3 the name plate of an enemy, each with a jade
//                                 knot before the name
//   eventpic\plustalkbackground   full-screen scenes behind a talk: 0 the mountain road at dusk,
//                                 1 the Bamboo Gate's courtyard, 2 a camp fire at night
//   eventpic\plus_event           full-screen event pictures: 0 the ambush on the mountain road,
//                                 1 the jade token on its red cord
// Frames 0 to 3 of the talk frames are 24-bit with alpha; the full pictures are 16-bit.
#include <cmath>
#include <iterator>
#include <vector>

#include "a_lib/a_picwrite.h"
#include "jwtool/mkdata/mkdata.h"
#include "jwtool/mkdata/mkdata_draw.h"

namespace jwtool {
namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kPi = 3.14159265f;

constexpr Colour kPaper{236, 228, 208}, kPaperLow{222, 212, 188}, kInk{34, 30, 28},
    kGold{206, 182, 120}, kJade{78, 160, 124}, kJadeDark{36, 96, 72}, kRed{168, 48, 40},
    kRedDark{104, 26, 24}, kDusk{226, 176, 140}, kNight{40, 46, 66};

// ---- the talk frames

constexpr int kFrameWidth[2] = {426, 419}, kFrameHeight = 259;
constexpr int kPanelTop = 108;  // the panel's top in the frame (screen y 568)
constexpr int kPlateWidth = 170, kPlateHeight = 28;

RgbaPicture TextFrame(int side) {
  const float w = static_cast<float>(kFrameWidth[side]), h = kFrameHeight;
  RgbaPicture p(kFrameWidth[side], kFrameHeight);
  // The panel runs off the screen's edge on its outer side.
  const float outer = side ? w + 20 : -20, inner = side ? 4 : w - 4;
  const float left = std::min(outer, inner), right = std::max(outer, inner);
  p.Paint(Rounded(left, kPanelTop, right, h - 3, 14), kInk, 0.8f);
  p.Paint(Rounded(left + 5, kPanelTop + 5, right - 5, h - 8, 10), kGold, 0.9f, 0.8f);
  p.Paint(Rounded(left + 6.5f, kPanelTop + 6.5f, right - 6.5f, h - 9.5f, 9), kInk, 0.92f);
  // A brush stroke of ink over the panel's top edge, running out towards the middle.
  for (int i = 0; i < 40; ++i) {
    const float t0 = i / 40.f, t1 = (i + 1) / 40.f;
    auto x = [&](float t) { return side ? w - 10 - t * (w - 60) : 10 + t * (w - 60); };
    p.Paint(Stroke({x(t0), kPanelTop + 2 - 3 * std::sin(kPi * t0)},
                   {x(t1), kPanelTop + 2 - 3 * std::sin(kPi * t1)}, 9 * (1 - 0.8f * t1)),
            kInk, 0.85f);
  }
  // Jade knots in the inner corners.
  const float knot = side ? inner + 16 : inner - 16;
  for (float y : {kPanelTop + 16.f, h - 20})
    p.Paint(Polygon({{knot, y - 6}, {knot + 6, y}, {knot, y + 6}, {knot - 6, y}}), kJade);
  return p;
}

RgbaPicture NamePlate(bool enemy) {
  const Colour face = enemy ? kRed : kJadeDark, rim = enemy ? Colour{226, 150, 120} : kJade;
  RgbaPicture p(kPlateWidth, kPlateHeight);
  p.Paint(Rounded(1, 1, kPlateWidth - 1, kPlateHeight - 1, 7), kInk);
  p.Paint(Rounded(2.5f, 2.5f, kPlateWidth - 2.5f, kPlateHeight - 2.5f, 6), face);
  p.Paint(Rounded(5, 5, kPlateWidth - 5, kPlateHeight - 5, 4), rim, 1, 0.6f);
  p.Paint(Rounded(6, 6, kPlateWidth - 6, kPlateHeight - 6, 3.5f), face);
  // A knot before the name: a disc with a hole and two tails.
  const Point c{36, kPlateHeight / 2.f};
  p.Paint(Circle(c, 9), kInk);
  p.Paint(Circle(c, 7.5f), enemy ? kRedDark : kJade);
  p.Paint(Circle(c, 3), kInk);
  for (float dx : {-1.f, 1.f})
    p.Paint(Stroke({c.x + dx * 9, c.y}, {c.x + dx * 22, c.y}, 2.2f), rim);
  return p;
}

// ---- landscapes

struct Ridge {
  float base, height, freq, phase;
  Colour ink;
  float alpha;
};

// A ridge of mountains over the whole width, its foot below the picture.
Shape RidgeShape(const Ridge& r) {
  std::vector<Point> points{{-4, kHeight + 4.f}};
  for (int x = -4; x <= kWidth + 4; x += 8) {
    const float y = r.base - r.height * std::fabs(std::sin(r.freq * x + r.phase)) -
                    r.height * 0.35f * std::fabs(std::sin(r.freq * 2.9f * x + r.phase * 1.7f)) -
                    r.height * 0.12f * std::sin(r.freq * 8.3f * x);
    points.push_back({static_cast<float>(x), y});
  }
  points.push_back({kWidth + 4.f, kHeight + 4.f});
  return Polygon(points);
}

// Paper shading from `top` to `bottom` colour, in bands.
void Sky(RgbaPicture& p, Colour top, Colour bottom) {
  constexpr int kBands = kHeight / 2;
  for (int i = 0; i < kBands; ++i) {
    const float t = static_cast<float>(i) / (kBands - 1);
    const Colour c{static_cast<uint8_t>(top.r + (bottom.r - top.r) * t),
                   static_cast<uint8_t>(top.g + (bottom.g - top.g) * t),
                   static_cast<uint8_t>(top.b + (bottom.b - top.b) * t)};
    p.Rect(0, kHeight * i / static_cast<float>(kBands), kWidth,
           kHeight * (i + 1) / static_cast<float>(kBands) + 1, c);
  }
}

void Mist(RgbaPicture& p, float y, float depth, Colour c) {
  for (int i = 0; i < 24; ++i) p.Rect(0, y - depth * i / 24, kWidth, y + depth * i / 24, c, 0.025f);
}

void Pine(RgbaPicture& p, float x, float y, float size) {
  p.Paint(Stroke({x, y}, {x + size * 0.1f, y - size}, size * 0.08f), kInk);
  for (int k = 0; k < 4; ++k) {
    const float ty = y - size * (0.35f + 0.18f * k), span = size * (0.5f - 0.09f * k);
    p.Paint(Polygon({{x - span, ty + size * 0.06f},
                     {x + size * 0.1f, ty - size * 0.12f},
                     {x + span * 1.1f, ty + size * 0.05f}}),
            kInk, 0.85f);
  }
}

void Bamboo(RgbaPicture& p, float x, float bottom, float top, Colour c) {
  for (float y = bottom; y > top; y -= 64) {
    p.Paint(Stroke({x, y}, {x + 2, y - 58}, 11), c);
    p.Paint(Stroke({x - 7, y - 61}, {x + 9, y - 61}, 3), kInk);
    p.Paint(Stroke({x + 2, y - 34}, {x + 40, y - 52}, 5), c, 0.8f);
    p.Paint(Stroke({x, y - 20}, {x - 36, y - 40}, 5), c, 0.8f);
  }
}

void Seal(RgbaPicture& p) {
  p.Paint(Rounded(940, 686, 982, 728, 3), kRed, 0.9f);
  p.Paint(Stroke({952, 698}, {952, 718}, 4), kPaper, 0.8f);
  p.Paint(Stroke({960, 708}, {972, 708}, 4), kPaper, 0.8f);
}

void MountainRoad(RgbaPicture& p) {
  Sky(p, {238, 214, 188}, kDusk);
  p.Paint(Circle({760, 210}, 46), {214, 96, 62}, 0.85f);
  p.Paint(RidgeShape({430, 160, 0.004f, 0.5f, {150, 136, 140}, 0}), {150, 136, 140}, 0.55f);
  Mist(p, 440, 60, kPaper);
  p.Paint(RidgeShape({540, 130, 0.006f, 2.1f, {96, 88, 92}, 0}), {96, 88, 92}, 0.7f);
  Mist(p, 560, 50, kPaperLow);
  p.Paint(RidgeShape({690, 90, 0.009f, 0.9f, kInk, 0}), kInk, 0.85f);
  // The road winding up between the near slopes.
  p.Paint(Polygon({{420, 768},
                   {620, 768},
                   {560, 690},
                   {600, 640},
                   {540, 600},
                   {520, 602},
                   {570, 642},
                   {520, 690}}),
          {196, 178, 150}, 0.9f);
  for (float x : {120.f, 190.f, 860.f, 930.f}) Pine(p, x, 700, 150);
}

void Courtyard(RgbaPicture& p) {
  Sky(p, kPaper, kPaperLow);
  p.Paint(RidgeShape({380, 120, 0.005f, 1.3f, {170, 176, 168}, 0}), {170, 176, 168}, 0.6f);
  Mist(p, 400, 60, kPaper);
  // The hall: a roof with swept eaves over a row of pillars.
  p.Paint(Polygon({{250, 330}, {774, 330}, {830, 300}, {700, 240}, {324, 240}, {194, 300}}), kInk,
          0.9f);
  p.Rect(300, 330, 724, 520, {196, 170, 136});
  for (int i = 0; i < 6; ++i) p.Rect(310 + 80.f * i, 330, 326 + 80.f * i, 520, {120, 46, 38});
  p.Rect(260, 520, 764, 540, {150, 140, 126});
  p.Rect(0, 540, kWidth, kHeight, {210, 200, 178});
  for (int i = 0; i < 9; ++i)  // flagstones
    p.Paint(Stroke({0, 560 + 24.f * i}, {kWidth, 560 + 24.f * i}, 1.5f), kInk, 0.25f);
  Bamboo(p, 90, 768, 120, kJadeDark);
  Bamboo(p, 150, 768, 260, kJade);
  Bamboo(p, 920, 768, 160, kJadeDark);
}

void CampFire(RgbaPicture& p) {
  Sky(p, {24, 28, 44}, kNight);
  for (int i = 0; i < 40; ++i)  // stars
    p.Paint(Circle({static_cast<float>((i * 263) % kWidth), static_cast<float>((i * 131) % 300)},
                   1.2f + (i % 3) * 0.4f),
            {220, 222, 230}, 0.7f);
  p.Paint(RidgeShape({470, 150, 0.005f, 0.3f, {60, 64, 84}, 0}), {60, 64, 84});
  p.Paint(RidgeShape({620, 80, 0.008f, 1.7f, {18, 18, 24}, 0}), {18, 18, 24});
  // The fire's glow, its flames and the logs.
  for (int i = 0; i < 30; ++i) p.Paint(Circle({512, 640}, 260 - 7.f * i), {220, 120, 50}, 0.018f);
  p.Paint(Stroke({450, 690}, {574, 660}, 16), {70, 44, 30});
  p.Paint(Stroke({452, 662}, {572, 692}, 16), {80, 52, 34});
  p.Paint(
      Polygon({{470, 670}, {490, 600}, {506, 630}, {516, 560}, {532, 626}, {546, 596}, {556, 670}}),
      {236, 140, 50});
  p.Paint(Polygon({{492, 670}, {508, 622}, {518, 596}, {528, 628}, {540, 670}}), {250, 214, 120});
}

void Ambush(RgbaPicture& p) {
  MountainRoad(p);
  // Dark figures on the near ridge, blades raised against the sky.
  for (int i = 0; i < 5; ++i) {
    const float x = 230 + 140.f * i, y = 640 - 20.f * std::fabs(2 - i);
    p.Paint(Polygon({{x - 22, y + 60}, {x - 16, y}, {x + 16, y}, {x + 22, y + 60}}), kInk);
    p.Paint(Circle({x, y - 14}, 15), kInk);
    const float dir = i % 2 ? 1.f : -1.f;
    p.Paint(Stroke({x + dir * 14, y + 8}, {x + dir * 40, y - 58}, 5), kInk);
    p.Paint(Stroke({x + dir * 40, y - 58}, {x + dir * 46, y - 96}, 4), {214, 214, 220});
  }
  p.Rect(0, 0, kWidth, kHeight, kRedDark, 0.12f);
}

void JadeToken(RgbaPicture& p) {
  Sky(p, {46, 40, 38}, {20, 18, 18});
  // The red cord from the top, its knot, and the token hanging from it.
  p.Paint(Stroke({512, -10}, {512, 230}, 6), kRed);
  p.Paint(Polygon({{512, 214}, {540, 240}, {512, 266}, {484, 240}}), kRed);
  for (float dx : {-1.f, 1.f}) p.Paint(Stroke({512, 262}, {512 + dx * 30, 640}, 4), kRed, 0.9f);
  p.Paint(Circle({512, 420}, 150), {30, 70, 54});
  p.Paint(Circle({512, 420}, 146), kJade);
  for (int i = 0; i < 12; ++i)
    p.Paint(Circle({470 - 2.f * i, 380 - 2.f * i}, 120 - 8.f * i), {150, 210, 180}, 0.06f);
  p.Paint(Circle({512, 420}, 46), {30, 70, 54});
  p.Paint(Circle({512, 420}, 42), {20, 18, 18});
  for (int k = 0; k < 8; ++k) {  // the carved ring of clouds
    const float a = kPi * k / 4;
    p.Paint(Circle({512 + 96 * std::cos(a), 420 + 96 * std::sin(a)}, 14), {40, 110, 84}, 0.8f);
    p.Paint(Circle({512 + 96 * std::cos(a), 420 + 96 * std::sin(a)}, 8), kJade);
  }
}

void (*const kEvents[])(RgbaPicture&) = {Ambush, JadeToken};
static_assert(std::size(kEvents) == kEventPictures);

bool Full(void (*draw)(RgbaPicture&), a_framecode* frame, std::string* error) {
  RgbaPicture p(kWidth, kHeight);
  draw(p);
  Seal(p);
  return EncodeFrameRgba(frame, p.rgba().data(), kWidth, kHeight, 16, 0, error);
}

bool FullSet(MkData& data, const char* name, std::vector<void (*)(RgbaPicture&)> scenes,
             std::string* error) {
  std::vector<a_framecode> frames(scenes.size());
  for (size_t i = 0; i < scenes.size(); ++i) {
    std::string why;
    if (!Full(scenes[i], &frames[i], &why)) {
      *error = std::string(name) + ": " + why;
      return false;
    }
  }
  return WritePictureSet(GameFile(data.stage, name), frames, error);
}

}  // namespace

bool MakeTalkPictures(MkData& data, std::string* error) {
  std::vector<a_framecode> frames(4);
  const RgbaPicture pictures[4] = {TextFrame(0), TextFrame(1), NamePlate(false), NamePlate(true)};
  for (int i = 0; i < 4; ++i) {
    std::string why;
    if (!EncodeFrameRgba(&frames[i], pictures[i].rgba().data(), pictures[i].width(),
                         pictures[i].height(), 24, 1, &why)) {
      *error = "fightinter\\talkframe: " + why;
      return false;
    }
  }
  return WritePictureSet(GameFile(data.stage, "fightinter\\talkframe"), frames, error) &&
         FullSet(data, "eventpic\\plustalkbackground", {MountainRoad, Courtyard, CampFire},
                 error) &&
         FullSet(data, "eventpic\\plus_event", {std::begin(kEvents), std::end(kEvents)}, error);
}

}  // namespace jwtool
