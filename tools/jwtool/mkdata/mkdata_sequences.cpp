// The pictures of the title sequence, "eventpic\title": five full-screen ink-wash scenes drawn
// by rule, each a sheet of warm paper with layers of mountains whose ink thins into the mist at
// their feet, and a scene of its own in front:
//   0 the jade disc of the truce above the peaks     1 a night of wind and rain under the moon
//   2 the bamboo grove of the Bamboo Gate            3 the ferry on the river after the rain
//   4 the road out at sunrise
// Every picture carries the vermilion seal in its lower right corner. The pictures are 16-bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "a_lib/a_picwrite.h"
#include "jwtool/mkdata/mkdata.h"

namespace jwtool {
namespace {

constexpr int kWidth = 1024, kHeight = 768;

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Clamp01(float v) {
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

// 1 inside, 0 outside, with a soft edge of `soft` pixels around distance 0.
float Inside(float distance, float soft) {
  return Clamp01(0.5f - distance / soft);
}

// A ridge line of mountains: its height above the bottom at column x.
struct Ridge {
  float base;     // mean height of the ridge's foot line, from the top
  float amp[3];   // amplitudes of three waves
  float freq[3];  // their frequencies (radians a pixel)
  float phase[3];
  Rgb ink;
  float strength;  // ink at the ridge line
  float fade;      // pixels over which the ink thins into mist below the ridge

  float Top(int x) const {
    float y = base;
    for (int i = 0; i < 3; ++i) y -= amp[i] * std::fabs(std::sin(freq[i] * x + phase[i]));
    return y;
  }
};

struct Scene {
  Rgb paper_top, paper_bottom;
  std::vector<Ridge> ridges;  // far to near
  float mist_y, mist_width;   // a band of mist over everything behind the front
};

class Picture {
 public:
  Picture() : pixels_(kWidth * kHeight) {}
  Rgb& At(int x, int y) { return pixels_[static_cast<size_t>(y) * kWidth + x]; }

  void Landscape(const Scene& s) {
    std::vector<float> tops(s.ridges.size() * kWidth);
    for (size_t k = 0; k < s.ridges.size(); ++k)
      for (int x = 0; x < kWidth; ++x) tops[k * kWidth + x] = s.ridges[k].Top(x);
    const size_t layers = s.ridges.size();
    std::vector<float> thin(layers * kHeight);
    for (size_t k = 0; k < layers; ++k)
      for (int d = 0; d < kHeight; ++d)
        thin[k * kHeight + d] = s.ridges[k].strength * std::exp(-d / s.ridges[k].fade);
    const Rgb& low = s.paper_bottom;
    for (int y = 0; y < kHeight; ++y) {
      const Rgb paper = Mix(s.paper_top, low, static_cast<float>(y) / kHeight);
      const float mist =
          s.mist_width > 0 ? std::exp(-std::pow((y - s.mist_y) / s.mist_width, 2.f)) : 0;
      const float veil = mist * 0.55f;
      Rgb* row = &At(0, y);
      for (int x = 0; x < kWidth; ++x) {
        Rgb c = paper;
        for (size_t k = 0; k < layers; ++k) {
          const float below = y - tops[k * kWidth + x];
          if (below < -1) continue;
          // The ink at the ridge line, thinning downwards (an edge pixel takes its share).
          const float ink = below < 0 ? (below + 1) * thin[k * kHeight]
                                      : thin[k * kHeight + static_cast<int>(below)];
          const Rgb& i = s.ridges[k].ink;
          c = {c.r + (i.r - c.r) * ink, c.g + (i.g - c.g) * ink, c.b + (i.b - c.b) * ink};
          if (k + 1 < layers)
            c = {c.r + (low.r - c.r) * veil, c.g + (low.g - c.g) * veil,
                 c.b + (low.b - c.b) * veil};
        }
        row[x] = c;
      }
    }
  }

  // Paints `colour` with coverage given by cover(x, y) over the box.
  template <typename Cover>
  void Paint(int left, int top, int right, int bottom, Rgb colour, Cover cover) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kWidth);
    bottom = std::min(bottom, kHeight);
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const float a = cover(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        if (a > 0) At(x, y) = Mix(At(x, y), colour, std::min(a, 1.f));
      }
  }

  void Disc(float cx, float cy, float radius, Rgb colour, float soft, float strength = 1) {
    Paint(static_cast<int>(cx - radius - soft), static_cast<int>(cy - radius - soft),
          static_cast<int>(cx + radius + soft) + 1, static_cast<int>(cy + radius + soft) + 1,
          colour, [&](float x, float y) {
            return strength * Inside(std::hypot(x - cx, y - cy) - radius, soft);
          });
  }

  // A brush stroke from a to b, `width` wide in the middle and thinning to its ends.
  void Stroke(float ax, float ay, float bx, float by, float width, Rgb colour, float strength) {
    const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const float pad = width + 2;
    Paint(static_cast<int>(std::min(ax, bx) - pad), static_cast<int>(std::min(ay, by) - pad),
          static_cast<int>(std::max(ax, bx) + pad) + 1,
          static_cast<int>(std::max(ay, by) + pad) + 1, colour, [&](float x, float y) {
            const float t = len2 > 0 ? Clamp01(((x - ax) * dx + (y - ay) * dy) / len2) : 0;
            const float half = width * 0.5f * (0.35f + 0.65f * std::sin(3.14159f * t));
            const float d = std::hypot(x - (ax + dx * t), y - (ay + dy * t)) - half;
            return strength * Inside(d, 1.5f);
          });
  }

  // The jade disc: a ring of green jade lit from the upper left, with a fine rim.
  void JadeDisc(float cx, float cy, float outer, float hole) {
    const Rgb jade{86, 150, 118}, light{170, 214, 188}, rim{40, 84, 64};
    Paint(static_cast<int>(cx - outer - 2), static_cast<int>(cy - outer - 2),
          static_cast<int>(cx + outer + 3), static_cast<int>(cy + outer + 3), jade,
          [&](float x, float y) {
            const float d = std::hypot(x - cx, y - cy);
            return Inside(d - outer, 1.5f) * Inside(hole - d, 1.5f);
          });
    const float mid = (outer + hole) / 2, half = (outer - hole) / 2;
    Paint(static_cast<int>(cx - outer), static_cast<int>(cy - outer),
          static_cast<int>(cx + outer + 1), static_cast<int>(cy + outer + 1), light,
          [&](float x, float y) {
            const float d = std::hypot(x - cx, y - cy);
            if (d < hole || d > outer) return 0.f;
            const float across = 1 - std::fabs(d - mid) / half;  // 1 on the ring's middle
            const float lit = -((x - cx) + (y - cy)) / (d * 1.4142f + 1e-3f);  // -1..1
            return Clamp01(across * (0.25f + 0.45f * lit));
          });
    for (float r : {outer - 1.5f, hole + 1.5f})
      Paint(static_cast<int>(cx - outer - 2), static_cast<int>(cy - outer - 2),
            static_cast<int>(cx + outer + 3), static_cast<int>(cy + outer + 3), rim,
            [&](float x, float y) {
              return 0.8f * Inside(std::fabs(std::hypot(x - cx, y - cy) - r) - 0.8f, 1.2f);
            });
  }

  // The seal: a vermilion square with a lighter frame and two strokes.
  void Seal() {
    const Rgb red{176, 48, 36}, pale{226, 150, 130};
    const int left = 930, top = 676, size = 52;
    Paint(left, top, left + size, top + size, red, [](float, float) { return 0.92f; });
    Paint(left + 5, top + 5, left + size - 5, top + size - 5, pale, [&](float x, float y) {
      const float ex = std::min(x - left - 5, left + size - 5 - x);
      const float ey = std::min(y - top - 5, top + size - 5 - y);
      return std::min(ex, ey) < 2.5f ? 0.8f : 0.f;
    });
    Stroke(left + 16, top + 14, left + 16, top + 40, 5, pale, 0.8f);
    Stroke(left + 26, top + 26, left + 40, top + 26, 5, pale, 0.8f);
  }

  bool Encode(a_framecode* frame, std::string* error) const {
    std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    uint8_t* out = rgba.data();
    for (const Rgb& c : pixels_) {
      for (float v : {c.r, c.g, c.b}) *out++ = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      *out++ = 255;
    }
    return EncodeFrameRgba(frame, rgba.data(), kWidth, kHeight, 16, 0, error);
  }

 private:
  std::vector<Rgb> pixels_;
};

const Rgb kPaper{238, 231, 214}, kPaperLow{224, 216, 196}, kInk{52, 56, 60};

Ridge MakeRidge(float base, float height, float freq, float phase, Rgb ink, float strength,
                float fade) {
  return Ridge{base,
               {height, height * 0.45f, height * 0.18f},
               {freq, freq * 2.7f, freq * 7.3f},
               {phase, phase * 1.9f + 0.7f, phase * 3.1f + 1.3f},
               ink,
               strength,
               fade};
}

Scene Mountains(float mist_y) {
  return Scene{kPaper,
               kPaperLow,
               {MakeRidge(430, 170, 0.0042f, 0.4f, {110, 118, 124}, 0.45f, 120),
                MakeRidge(520, 150, 0.0061f, 1.9f, {80, 88, 92}, 0.62f, 90),
                MakeRidge(640, 120, 0.0083f, 3.3f, kInk, 0.82f, 70)},
               mist_y,
               50};
}

void TruceDisc(Picture& p) {
  p.Landscape(Mountains(470));
  p.JadeDisc(512, 230, 130, 46);
}

void NightRain(Picture& p) {
  Scene s = Mountains(520);
  s.paper_top = {118, 124, 136};
  s.paper_bottom = {168, 170, 172};
  for (Ridge& r : s.ridges) r.strength = std::min(1.f, r.strength + 0.15f);
  p.Landscape(s);
  p.Disc(780, 150, 58, {246, 242, 226}, 3);
  p.Disc(780, 150, 96, {210, 212, 214}, 40, 0.25f);
  for (int i = 0; i < 140; ++i) {  // slanting rain
    const float x = static_cast<float>((i * 173) % 1100) - 40,
                y = static_cast<float>((i * 97) % 700);
    p.Stroke(x, y, x - 22, y + 70, 1.6f, {214, 218, 224}, 0.35f);
  }
}

void BambooGrove(Picture& p) {
  Scene s = Mountains(500);
  s.ridges.pop_back();
  p.Landscape(s);
  const Rgb stalk{46, 70, 58};
  const float stalks[][3] = {
      {90, 14, 0.9f}, {170, 10, 0.7f}, {236, 12, 0.85f}, {880, 13, 0.8f}, {950, 9, 0.6f}};
  for (const auto& b : stalks) {
    const float x = b[0], w = b[1], ink = b[2];
    p.Paint(static_cast<int>(x - w), 0, static_cast<int>(x + w) + 1, kHeight, stalk,
            [&](float px, float py) {
              const float node = std::fmod(py + x, 150.f) < 4 ? 0.35f : 0;  // the joints
              return ink * (Inside(std::fabs(px - x) - w / 2, 2) - node);
            });
    for (int n = 0; n < 5; ++n) {  // leaves from the joints
      const float y = 60 + 150 * n - std::fmod(x, 150.f) + 150;
      const float side = n % 2 ? 1.f : -1.f;
      p.Stroke(x, y, x + side * 90, y + 34, 14, stalk, ink * 0.8f);
      p.Stroke(x, y + 10, x + side * 70, y + 70, 11, stalk, ink * 0.6f);
    }
  }
}

void Ferry(Picture& p) {
  Scene s = Mountains(430);
  s.ridges.back().base = 560;
  p.Landscape(s);
  const Rgb water{206, 212, 210};
  p.Paint(0, 540, kWidth, kHeight, water, [](float x, float y) {
    const float bank = 560 + 30 * std::sin(x * 0.006f);
    return Clamp01((y - bank) / 20) * 0.85f;
  });
  for (int i = 0; i < 9; ++i)  // ripples
    p.Stroke(200 + 70 * i, 640 + 12 * (i % 3), 260 + 70 * i, 640 + 12 * (i % 3), 2, {120, 130, 134},
             0.5f);
  p.Stroke(560, 610, 690, 610, 12, kInk, 0.9f);  // the ferry boat
  p.Stroke(640, 606, 640, 540, 3, kInk, 0.9f);   // its pole
  p.Disc(600, 590, 9, kInk, 2, 0.9f);            // the ferryman
}

void Sunrise(Picture& p) {
  Scene s = Mountains(490);
  s.paper_top = {244, 226, 200};
  p.Landscape(s);
  p.Disc(300, 300, 62, {206, 72, 50}, 3, 0.9f);
  p.Paint(0, 600, kWidth, kHeight, {96, 90, 80}, [](float x, float y) {  // the road
    const float centre = 520 + 300 * std::sin((y - 600) * 0.012f);
    const float half = 8 + (y - 600) * 0.6f;
    return 0.35f * Inside(std::fabs(x - centre) - half, 6);
  });
  p.JadeDisc(760, 200, 44, 16);
}

}  // namespace

bool MakeSequences(MkData& data, std::string* error) {
  void (*const scenes[])(Picture&) = {TruceDisc, NightRain, BambooGrove, Ferry, Sunrise};
  std::vector<a_framecode> frames(std::size(scenes));
  for (size_t i = 0; i < frames.size(); ++i) {
    Picture p;
    scenes[i](p);
    p.Seal();
    std::string why;
    if (!p.Encode(&frames[i], &why)) {
      *error = "eventpic\\title: " + why;
      return false;
    }
  }
  return WritePictureSet(GameFile(data.stage, "eventpic\\title"), frames, error);
}

}  // namespace jwtool
