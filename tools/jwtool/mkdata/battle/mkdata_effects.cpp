// The skill effect pictures, particle drawings with alpha:
//
//   effect\start%.3d     0..9, one per skill kind: 12 frames of sparks gathering round the
//                        user's feet and rising, around the cell's centre
//   effect\progress%.3d  the effects the skills carry to their target, 14 frames around the
//                        target cell's centre: 21 the plain blow, 22 a blade of wind, 25 a
//                        healing rain; 23 the directional pair 023L / 023R (a comet flying in
//                        from the left or the right); 24 the layered pair 024 (flames) with
//                        024g (the glow drawn over them)
//   effect\end%.3d       0..5 the end effects of the buffers and of a cure: 10 frames
#include <cmath>
#include <cstdio>

#include "jwtool/mkdata/battle/battle_glyphs.h"
#include "jwtool/mkdata/mkdata.h"

namespace jwtool {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kW = 192, kH = 192;  // every effect frame; the origin at (96, 144)
constexpr int kOX = 96, kOY = 144;

using Frames = std::vector<a_framecode>;

bool Add(Frames* frames, const RgbaPicture& p, std::string* error) {
  frames->emplace_back();
  return RgbaFrame(p, kOX, kOY, &frames->back(), error);
}

Colour Mix(Colour a, Colour b, float t) {
  auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Rng that rise from a ring on the ground and fade out.
bool StartEffect(int n, Frames* f, std::string* e) {
  const Colour hues[10] = {{255, 220, 120}, {255, 140, 80}, {140, 220, 255}, {140, 255, 160},
                           {230, 150, 255}, {255, 90, 90},  {250, 250, 250}, {255, 200, 60},
                           {120, 160, 255}, {200, 255, 220}};
  const Colour c = hues[n];
  for (int i = 0; i < 12; ++i) {
    RgbaPicture p(kW, kH);
    const float t = i / 11.f;
    p.Paint(Polygon({{kOX - 44.f, kOY}, {kOX, kOY - 22.f}, {kOX + 44.f, kOY}, {kOX, kOY + 22.f}}),
            c, 0.25f * (1 - t));
    Rng s(100u + n);
    for (int k = 0; k < 28; ++k) {
      const float a = s.Fraction() * 2 * kPi, r = 20 + s.Fraction() * 26,
                  speed = 40 + s.Fraction() * 70;
      const float rise = speed * t, shrink = 1 - t * 0.7f;
      const Point at{kOX + std::cos(a) * r * shrink, kOY + std::sin(a) * r * 0.5f * shrink - rise};
      p.Paint(Circle(at, 1.5f + s.Fraction() * 2.5f), Mix(c, {255, 255, 255}, s.Fraction() * 0.5f),
              0.9f * (1 - t * t));
    }
    if (!Add(f, p, e)) return false;
  }
  return true;
}

// A burst on the target: rings and shards flying out.
void Burst(RgbaPicture* p, float t, Colour c, unsigned seed) {
  Rng s(seed);
  const Point centre{kOX, kOY - 40.f};
  p->Paint(Circle(centre, 10 + 50 * t), c, 0.35f * (1 - t));
  for (int k = 0; k < 24; ++k) {
    const float a = s.Fraction() * 2 * kPi, v = 30 + s.Fraction() * 60;
    const Point at{centre.x + std::cos(a) * v * t, centre.y + std::sin(a) * v * t * 0.7f};
    p->Paint(Stroke(at, {at.x + std::cos(a) * 8, at.y + std::sin(a) * 6}, 2.5f),
             Mix(c, {255, 255, 255}, s.Fraction() * 0.6f), 1 - t);
  }
}

bool Plain(Frames* f, Colour c, unsigned seed, std::string* e) {
  for (int i = 0; i < 14; ++i) {
    RgbaPicture p(kW, kH);
    Burst(&p, i / 13.f, c, seed);
    if (!Add(f, p, e)) return false;
  }
  return true;
}

bool Wind(Frames* f, std::string* e) {
  for (int i = 0; i < 14; ++i) {
    RgbaPicture p(kW, kH);
    const float t = i / 13.f;
    for (int k = 0; k < 5; ++k) {
      const float a = t * 4 * kPi + k * 1.2f, r = 20 + k * 9.f;
      for (int j = 0; j < 8; ++j) {
        const float b = a + j * 0.15f;
        p.Paint(Circle({kOX + std::cos(b) * r, kOY - 40 + std::sin(b) * r * 0.5f - t * 30}, 2),
                {200, 255, 230}, (1 - t) * j / 8.f);
      }
    }
    if (!Add(f, p, e)) return false;
  }
  return true;
}

bool Rain(Frames* f, std::string* e) {
  for (int i = 0; i < 14; ++i) {
    RgbaPicture p(kW, kH);
    const float t = i / 13.f;
    Rng s(77);
    for (int k = 0; k < 30; ++k) {
      const float x = kOX - 50 + s.Fraction() * 100, y0 = s.Fraction() * 120;
      const float y = kOY - 150 + std::fmod(y0 + t * 200, 150.f);
      p.Paint(Stroke({x, y}, {x, y + 8}, 2), {150, 255, 170}, 0.7f);
    }
    p.Paint(Polygon({{kOX - 40.f, kOY}, {kOX, kOY - 20.f}, {kOX + 40.f, kOY}, {kOX, kOY + 20.f}}),
            {150, 255, 170}, 0.3f * std::sin(t * kPi));
    if (!Add(f, p, e)) return false;
  }
  return true;
}

// A comet coming in from one side (dir -1 from the left, +1 from the right) and bursting.
bool Comet(Frames* f, float dir, std::string* e) {
  for (int i = 0; i < 14; ++i) {
    RgbaPicture p(kW, kH);
    const float t = i / 13.f;
    if (t < 0.6f) {
      const float u = t / 0.6f;
      const Point head{kOX + dir * 90 * (1 - u), kOY - 40 - 50 * (1 - u)};
      for (int k = 0; k < 10; ++k)
        p.Paint(Circle({head.x + dir * k * 5, head.y - k * 3}, 7 - k * 0.6f), {140, 200, 255},
                1 - k / 10.f);
    } else {
      Burst(&p, (t - 0.6f) / 0.4f, {140, 200, 255}, 23);
    }
    if (!Add(f, p, e)) return false;
  }
  return true;
}

// Flames (the lower layer) and their glow (the upper layer).
bool Flames(Frames* f, Frames* glow, std::string* e) {
  for (int i = 0; i < 14; ++i) {
    RgbaPicture p(kW, kH), g(kW, kH);
    const float t = i / 13.f, life = std::sin(t * kPi);
    Rng s(24);
    for (int k = 0; k < 26; ++k) {
      const float x = kOX - 40 + s.Fraction() * 80, h = 30 + s.Fraction() * 60, ph = s.Fraction();
      const float y = kOY - std::fmod(ph * h + t * 120, h);
      p.Paint(Circle({x, y}, 4 + 5 * (1 - (kOY - y) / h)), Mix({255, 80, 20}, {255, 220, 80}, ph),
              0.8f * life);
    }
    g.Paint(Circle({kOX, kOY - 30.f}, 40 + 10 * life), {255, 230, 150}, 0.3f * life);
    if (!Add(f, p, e) || !Add(glow, g, e)) return false;
  }
  return true;
}

// End effects: a buffer settling on the unit (rising runes, or a falling veil for a harm).
bool EndEffect(int n, Frames* f, std::string* e) {
  const Colour hues[6] = {{120, 255, 150}, {255, 220, 120}, {200, 90, 255},
                          {255, 90, 70},   {120, 180, 255}, {255, 255, 255}};
  const bool harm = n == 2 || n == 3;
  for (int i = 0; i < 10; ++i) {
    RgbaPicture p(kW, kH);
    const float t = i / 9.f;
    Rng s(200u + n);
    for (int k = 0; k < 16; ++k) {
      const float a = s.Fraction() * 2 * kPi, r = 18 + s.Fraction() * 20;
      const float y = harm ? kOY - 110 + 100 * t : kOY - 10 - 100 * t * (0.5f + s.Fraction());
      p.Paint(Circle({kOX + std::cos(a + t * 3) * r, y + std::sin(a) * 8}, 2.5f), hues[n],
              1 - t * 0.8f);
    }
    p.Paint(Circle({kOX, kOY - 50.f}, 34 * (0.6f + 0.4f * t)), hues[n], 0.18f * (1 - t));
    if (!Add(f, p, e)) return false;
  }
  return true;
}

bool Write(MkData& data, const char* format, int n, const Frames& frames, std::string* error) {
  char name[48];
  std::snprintf(name, sizeof name, format, n);
  return WritePictureSet(GameFile(data.stage, name), frames, error);
}

}  // namespace

bool MakeEffectPictures(MkData& data, std::string* error) {
  for (int n = 0; n < 10; ++n) {
    Frames f;
    if (!StartEffect(n, &f, error) || !Write(data, "effect\\start%03d", n, f, error)) return false;
  }
  Frames plain, wind, rain, left, right, flames, glow;
  if (!Plain(&plain, {255, 240, 200}, 21, error) || !Wind(&wind, error) || !Rain(&rain, error) ||
      !Comet(&left, -1, error) || !Comet(&right, 1, error) || !Flames(&flames, &glow, error))
    return false;
  if (!Write(data, "effect\\progress%03d", 21, plain, error) ||
      !Write(data, "effect\\progress%03d", 22, wind, error) ||
      !Write(data, "effect\\progress%03dL", 23, left, error) ||
      !Write(data, "effect\\progress%03dR", 23, right, error) ||
      !Write(data, "effect\\progress%03d", 24, flames, error) ||
      !Write(data, "effect\\progress%03dg", 24, glow, error) ||
      !Write(data, "effect\\progress%03d", 25, rain, error))
    return false;
  for (int n = 0; n < 6; ++n) {
    Frames f;
    if (!EndEffect(n, &f, error) || !Write(data, "effect\\end%03d", n, f, error)) return false;
  }
  return true;
}

}  // namespace jwtool
