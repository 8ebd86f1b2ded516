// The battle interface pictures, drawn in lacquer, bronze and jade:
//
//   map\grid                    0 skill reach, 1 leaping reach, 2 skill area, 3 walking reach,
//                               4 hovered cell (command), 5 hovered cell (targeting): diamonds of
//                               one cell around the cell's centre, told apart by pattern as well
//                               as colour
//   fightinter\gridflash        8 frames of the ring under every unit
//   fightinter\manflash         8 frames of the ring under the current unit
//   fightinter\restchoose       128 frames; 64 + 8 x facing + i: the facing arrows, animated
//   fightinter\plus_fightmain   0 the lower bar's name strip (1024 x 28), 1 the skill bar
//                               (1024 x 46), 2 the hovered unit panel, 3 the buffer names panel,
//                               4 the end-phase button, 5 pressed; 6 the grey skill slot;
//                               10, 11, 12 the HP, inner energy and rage bars, 13, 14, 15 their
//                               labels, 16 and 17 the side marks, 37, 38, 39 the missing cost
//                               marks, 42 the choice frame, 43..54 the cooldown clock (54 the
//                               least left)
//   fightinter\plus_fightupper  0..9 numerals, 10 the tens sign, 11 the hundreds sign, 12 the
//                               closing word, 13 the upper bar, 14 the end-phase button, 15 the
//                               system button
//   fightinter\fightnumber      small digits 0..9, 10 plus, 11 minus, 12 the question mark
//   fightinter\plus_hatewindow  0 the window, 3..6 the bars by share of the highest hate
//   fightinter\plus_bloodnumber rising digits in four colours of twelve (digits, plus, minus):
//                               0 physical, 12 ice, 24 fire, 36 recovery; 48 the critical mark,
//                               49 the triple mark
//   fightinter\fightcommon      0 the banner
//   fightinter\plus_statusicon  96 buffer icons of 20 x 20
//   fightinter\fightresult      0 victory, 1 defeat
//   fightinter\turnbanner      0..2 our phase's banner opening, 3..5 the enemy phase's
//   effect\bodyshield, effect\shield  the shield under and over a unit: 8 frames for each of
//                               the sizes 1, 3 and 5
#include <cmath>

#include "jwtool/mkdata/battle/battle_glyphs.h"
#include "jwtool/mkdata/mkdata.h"

namespace jwtool {
namespace {

constexpr float kPi = 3.14159265f;
constexpr Colour kLacquer{52, 24, 22}, kLacquerDark{30, 14, 14}, kBronze{186, 150, 84},
    kBronzeDark{120, 92, 48}, kJade{88, 170, 136}, kPaper{238, 228, 200}, kInk{30, 26, 24},
    kRed{200, 56, 44}, kBlue{70, 120, 220}, kGold{236, 190, 70}, kWhite{250, 250, 244},
    kGrey{120, 120, 116};

constexpr int kCellW = 96, kCellH = 48;

using Frames = std::vector<a_framecode>;

// Adds the picture as the next frame.
bool Add(Frames* frames, const RgbaPicture& p, int ox, int oy, std::string* error) {
  frames->emplace_back();
  return RgbaFrame(p, ox, oy, &frames->back(), error);
}

Shape Diamond(float cx, float cy, float w, float h) {
  return Polygon({{cx, cy - h / 2}, {cx + w / 2, cy}, {cx, cy + h / 2}, {cx - w / 2, cy}});
}

// A panel: a dark lacquer face in a bronze frame.
void Panel(RgbaPicture* p, float alpha = 0.92f) {
  const float w = static_cast<float>(p->width()), h = static_cast<float>(p->height());
  p->Paint(Rounded(0, 0, w, h, 4), kBronzeDark, alpha);
  p->Paint(Rounded(2, 2, w - 2, h - 2, 3), kLacquer, alpha);
  p->Rect(3, 3, w - 3, 4, kBronze, 0.5f);
}

bool Grid(Frames* f, std::string* e) {
  // Colour and pattern of each overlay: 0 lines, 1 dots, 2 filled, 3 plain, 4 and 5 outlines.
  const Colour colours[6] = {kRed, kGold, {240, 110, 60}, kBlue, kWhite, kWhite};
  for (int i = 0; i < 6; ++i) {
    RgbaPicture p(kCellW, kCellH);
    const float cx = kCellW / 2.f, cy = kCellH / 2.f;
    if (i < 4) p.Paint(Diamond(cx, cy, kCellW - 6, kCellH - 3), colours[i], i == 2 ? 0.5f : 0.3f);
    if (i == 0)
      for (int k = -3; k <= 3; ++k)
        p.Paint(Stroke({cx + k * 10.f - 10, cy - 10 + std::abs(k) * 2.f},
                       {cx + k * 10.f + 10, cy + 10 - std::abs(k) * 2.f}, 1.5f),
                colours[i], 0.5f);
    if (i == 1)
      for (int y = -1; y <= 1; ++y)
        for (int x = -2; x <= 2; ++x)
          if (std::abs(x) * 2 + std::abs(y) * 4 < 7)
            p.Paint(Circle({cx + x * 14.f, cy + y * 10.f}, 2.5f), colours[i], 0.7f);
    const float grow = i >= 4 ? 3 : 1.5f;
    for (int s = 0; s < 4; ++s) {
      const Point c[4] = {{cx, 2}, {kCellW - 3.f, cy}, {cx, kCellH - 2.f}, {3, cy}};
      p.Paint(Stroke(c[s], c[(s + 1) % 4], grow), colours[i], i >= 4 ? 0.95f : 0.7f);
    }
    if (!Add(f, p, kCellW / 2, kCellH / 2, e)) return false;
  }
  return true;
}

// A ring on the ground, pulsing over eight frames.
bool Rings(Frames* f, Colour c, float size, std::string* e) {
  for (int i = 0; i < 8; ++i) {
    RgbaPicture p(kCellW, kCellH);
    const float s = size * (0.8f + 0.2f * std::sin(i * kPi / 4));
    const float cx = kCellW / 2.f, cy = kCellH / 2.f;
    p.Paint(Diamond(cx, cy, kCellW * s, kCellH * s), c, 0.25f);
    for (int k = 0; k < 16; ++k) {
      const float a = (k + i * 0.5f) * kPi / 8;
      p.Paint(Circle({cx + std::cos(a) * kCellW * s * 0.36f, cy + std::sin(a) * kCellH * s * 0.36f},
                     1.6f),
              c, 0.8f);
    }
    if (!Add(f, p, kCellW / 2, kCellH / 2, e)) return false;
  }
  return true;
}

bool RestChoose(Frames* f, std::string* e) {
  for (int n = 0; n < 128; ++n) {
    const int facing = n / 8 % 8, i = n % 8;
    RgbaPicture p(kCellW * 2, kCellH * 2);
    const float cx = kCellW, cy = kCellH;
    for (int d = 0; d < 8; ++d) {
      // Facing d steps +y for 0, +x for 2; on screen +x runs right and down, +y left and down.
      const float gx = std::sin(d * kPi / 4), gy = std::cos(d * kPi / 4);
      const float sx = (gx - gy) * 0.7071f, sy = (gx + gy) * 0.3536f;
      const float r = d == facing ? 56 + 4 * std::sin(i * kPi / 4) : 50;
      const Point tip{cx + sx * r, cy + sy * r}, base{cx + sx * (r - 16), cy + sy * (r - 16)};
      const Point side{-sy * 8, sx * 8};
      p.Paint(
          Polygon({tip, {base.x + side.x, base.y + side.y}, {base.x - side.x, base.y - side.y}}),
          d == facing ? kGold : kPaper, d == facing ? 1 : 0.55f);
    }
    if (!Add(f, p, kCellW, kCellH, e)) return false;
  }
  return true;
}

void Bar(RgbaPicture* p, Colour c) {
  const float w = static_cast<float>(p->width()), h = static_cast<float>(p->height());
  p->Rect(0, 0, w, h,
          {static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2),
           static_cast<uint8_t>(c.b / 2)});
  p->Rect(0, 1, w, h - 1, c);
  p->Rect(0, 1, w, 2, {255, 255, 255}, 0.35f);
}

// The cooldown clock: the share of a turn still to wait, dark over the slot.
void Clock(RgbaPicture* p, float share) {
  const float c = 13, r = 18;
  std::vector<Point> pts{{c, c}};
  const int steps = std::max(2, static_cast<int>(share * 24));
  for (int k = 0; k <= steps; ++k) {
    const float a = -kPi / 2 + share * 2 * kPi * k / steps;
    pts.push_back({c + std::cos(a) * r, c + std::sin(a) * r});
  }
  p->Paint(Polygon(pts), kInk, 0.65f);
}

bool FightMain(Frames* f, std::string* e) {
  f->assign(55, EmptyFrame());
  auto put = [&](int i, const RgbaPicture& p, int ox = 0, int oy = 0) {
    return RgbaFrame(p, ox, oy, &(*f)[i], e);
  };
  RgbaPicture strip(1024, 28), skills(1024, 46), hovered(190, 36), names(300, 124), button(72, 32),
      pressed(72, 32), grey(26, 26);
  Panel(&strip);
  Panel(&skills);
  for (int i = 0; i < 10; ++i) skills.Rect(90 + 30 * i, 10, 118 + 30 * i, 38, kLacquerDark);
  for (int j = 0; j < 8; ++j) skills.Rect(427 + 38 * j, 10, 463 + 38 * j, 38, kLacquerDark);
  Panel(&hovered);
  Panel(&names, 0.85f);
  for (RgbaPicture* b : {&button, &pressed}) {
    b->Paint(Rounded(0, 0, 72, 32, 6), kBronzeDark);
    b->Paint(Rounded(2, 2, 70, 30, 5), b == &button ? kJade : kBronze);
    // A flag on a pole: the phase handed on.
    b->Paint(Stroke({26, 6}, {26, 26}, 2), kInk);
    b->Paint(Polygon({{27, 6}, {46, 11}, {27, 16}}), kRed);
  }
  grey.Paint(Rounded(0, 0, 26, 26, 3), kGrey, 0.8f);
  grey.Paint(Stroke({6, 6}, {20, 20}, 2), kInk, 0.6f);
  if (!put(0, strip) || !put(1, skills) || !put(2, hovered) || !put(3, names) || !put(4, button) ||
      !put(5, pressed) || !put(6, grey))
    return false;
  const Colour bars[3] = {kRed, kBlue, kGold};
  for (int k = 0; k < 3; ++k) {
    RgbaPicture bar(70, 7), label(10, 10);
    Bar(&bar, bars[k]);
    label.Paint(Circle({5, 5}, 4.5f), bars[k]);
    label.Paint(Circle({5, 5}, 2), kInk, 0.6f);
    RgbaPicture mark(26, 12);
    mark.Paint(Rounded(0, 0, 26, 12, 3), bars[k], 0.85f);
    if (!put(10 + k, bar) || !put(13 + k, label) || !put(37 + k, mark)) return false;
  }
  for (int s = 0; s < 2; ++s) {
    RgbaPicture side(12, 14);
    side.Paint(Polygon({{0, 0}, {12, 0}, {12, 9}, {6, 14}, {0, 9}}), s ? kRed : kJade);
    if (!put(16 + s, side)) return false;
  }
  RgbaPicture choice(30, 30);
  for (float w : {2.5f})
    for (int s = 0; s < 4; ++s) {
      const Point c[4] = {{1, 1}, {29, 1}, {29, 29}, {1, 29}};
      choice.Paint(Stroke(c[s], c[(s + 1) % 4], w), kGold);
    }
  if (!put(42, choice, 2, 2)) return false;
  for (int i = 43; i <= 54; ++i) {
    RgbaPicture clock(26, 26);
    Clock(&clock, (55 - i) / 12.f);
    if (!put(i, clock)) return false;
  }
  return true;
}

bool FightUpper(Frames* f, std::string* e) {
  for (int g = 0; g <= 12; ++g) {
    RgbaPicture p(14, 18);
    const int glyph = g <= 9    ? g
                      : g == 10 ? static_cast<int>(Glyph::kTens)
                      : g == 11 ? static_cast<int>(Glyph::kHundreds)
                                : static_cast<int>(Glyph::kTurn);
    DrawGlyph(&p, glyph, 1, 1, 12, 16, 2.2f, kPaper);
    if (!Add(f, p, 0, 0, e)) return false;
  }
  RgbaPicture bar(1024, 40);
  Panel(&bar);
  if (!Add(f, bar, 0, 0, e)) return false;
  for (int b = 0; b < 2; ++b) {
    RgbaPicture p(40, 34);
    p.Paint(Rounded(0, 0, 40, 34, 6), kBronzeDark);
    p.Paint(Rounded(2, 2, 38, 32, 5), b ? kBronze : kJade);
    if (b == 0) {
      p.Paint(Stroke({14, 7}, {14, 27}, 2), kInk);
      p.Paint(Polygon({{15, 7}, {30, 12}, {15, 17}}), kRed);
    } else {  // a wheel: the system window
      p.Paint(Circle({20, 17}, 8), kInk);
      p.Paint(Circle({20, 17}, 4), b ? kBronze : kJade);
      for (int k = 0; k < 6; ++k)
        p.Paint(
            Stroke({20, 17}, {20 + 11 * std::cos(k * kPi / 3), 17 + 11 * std::sin(k * kPi / 3)}, 3),
            kInk);
      p.Paint(Circle({20, 17}, 3), kBronze);
    }
    if (!Add(f, p, 0, 0, e)) return false;
  }
  return true;
}

bool DigitSet(Frames* f, int w, int h, float width, Colour c, Colour shadow, std::string* e) {
  for (int g = 0; g <= 12; ++g) {
    RgbaPicture p(w + 2, h + 2);
    DrawGlyph(&p, g, 1.5f, 1.5f, static_cast<float>(w), static_cast<float>(h), width + 1.2f,
              shadow);
    DrawGlyph(&p, g, 1, 1, static_cast<float>(w), static_cast<float>(h), width, c);
    if (!Add(f, p, 0, 0, e)) return false;
  }
  return true;
}

bool BloodNumber(Frames* f, std::string* e) {
  const Colour colours[4] = {{255, 244, 200}, {120, 220, 255}, {255, 120, 60}, {110, 250, 120}};
  for (Colour c : colours) {
    Frames group;
    if (!DigitSet(&group, 14, 22, 3.2f, c, kInk, e)) return false;
    group.pop_back();  // twelve a colour: no question mark
    for (a_framecode& g : group) f->push_back(std::move(g));
  }
  RgbaPicture critical(36, 36), triple(36, 36);
  for (int k = 0; k < 8; ++k) {
    const float a = k * kPi / 4;
    critical.Paint(Stroke({18, 18}, {18 + 16 * std::cos(a), 18 + 16 * std::sin(a)}, 3), kGold);
  }
  critical.Paint(Circle({18, 18}, 7), kRed);
  for (int k = 0; k < 3; ++k) triple.Paint(Circle({8 + 10.f * k, 18}, 5), kGold);
  return Add(f, critical, 18, 18, e) && Add(f, triple, 18, 18, e);
}

bool HateWindow(Frames* f, std::string* e) {
  RgbaPicture window(240, 260);
  Panel(&window, 0.88f);
  if (!Add(f, window, 0, 0, e)) return false;
  f->push_back(EmptyFrame());
  f->push_back(EmptyFrame());
  const float lengths[4] = {100, 80, 55, 28};
  const Colour colours[4] = {kRed, {230, 130, 60}, kGold, kJade};
  for (int k = 0; k < 4; ++k) {
    RgbaPicture bar(100, 12);
    bar.Paint(Rounded(0, 1, lengths[k], 11, 2), colours[k]);
    if (!Add(f, bar, 0, 0, e)) return false;
  }
  return true;
}

bool FightCommon(Frames* f, std::string* e) {
  RgbaPicture p(480, 64);
  p.Paint(Polygon({{0, 32}, {30, 2}, {450, 2}, {480, 32}, {450, 62}, {30, 62}}), kBronzeDark,
          0.95f);
  p.Paint(Polygon({{6, 32}, {33, 6}, {447, 6}, {474, 32}, {447, 58}, {33, 58}}), kLacquer, 0.92f);
  return Add(f, p, 0, 0, e);
}

// One icon per buffer code: a coloured seal with a mark by the code.
bool StatusIcons(Frames* f, std::string* e) {
  for (int code = 0; code < 96; ++code) {
    RgbaPicture p(20, 20);
    const float hue = code * 0.6180339f;
    auto wave = [&](float o) {
      return static_cast<uint8_t>(110 + 110 * (0.5f + 0.5f * std::sin(2 * kPi * (hue + o))));
    };
    const Colour c{wave(0), wave(0.33f), wave(0.67f)};
    p.Paint(Rounded(0, 0, 20, 20, 3), kInk);
    p.Paint(Rounded(1, 1, 19, 19, 3), c);
    DrawGlyph(&p, code % 10, 5, 4, 10, 12, 2, kInk);
    if (code >= 10) p.Rect(2, 17, 2 + code / 10 * 1.6f, 18.5f, kWhite);
    if (!Add(f, p, 0, 0, e)) return false;
  }
  return true;
}

bool FightResult(Frames* f, std::string* e) {
  for (int victory = 1; victory >= 0; --victory) {
    RgbaPicture p(520, 240);
    const Colour main = victory ? kGold : Colour{110, 110, 130};
    Rng rays(victory ? 7u : 9u);
    for (int k = 0; k < 40; ++k) {
      const float a = rays.Fraction() * 2 * kPi, r = 80 + rays.Fraction() * 40;
      if (victory)
        p.Paint(Stroke({260, 120}, {260 + r * 1.8f * std::cos(a), 120 + r * std::sin(a)}, 3), main,
                0.5f);
    }
    p.Paint(Circle({260, 120}, 84), kLacquerDark, 0.9f);
    p.Paint(Circle({260, 120}, 76), victory ? kRed : Colour{60, 60, 70});
    if (victory) {
      // A seal with the mark of a win: a crossed blade and a ring.
      p.Paint(Stroke({200, 170}, {320, 70}, 10), kPaper);
      p.Paint(Stroke({200, 70}, {320, 170}, 10), kPaper);
      p.Paint(Circle({260, 120}, 26), kGold);
    } else {
      // A broken blade.
      p.Paint(Stroke({200, 160}, {250, 110}, 10), kPaper, 0.8f);
      p.Paint(Stroke({268, 100}, {318, 60}, 10), kPaper, 0.5f);
    }
    if (!Add(f, p, 260, 120, e)) return false;
  }
  return true;
}

// The turn banner: three frames opening for our phase, three for the enemy phase; a band
// with the side's seal.
bool TurnBanner(Frames* f, std::string* e) {
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 3; ++i) {
      const float open = (i + 1) / 3.f;
      RgbaPicture p(640, 120);
      const Colour band = side ? Colour{150, 40, 36} : Colour{40, 110, 86};
      const float half = 320 * open;
      p.Paint(Polygon({{320 - half, 60},
                       {350 - half, 20},
                       {290 + half, 20},
                       {320 + half, 60},
                       {290 + half, 100},
                       {350 - half, 100}}),
              band, 0.9f);
      p.Rect(320 - half + 40, 26, 280 + half, 28, kBronze, open);
      p.Rect(320 - half + 40, 92, 280 + half, 94, kBronze, open);
      p.Paint(Circle({320, 60}, 30 * open), kBronzeDark);
      p.Paint(Circle({320, 60}, 26 * open), side ? kLacquerDark : kPaper);
      if (side)
        for (float d : {-1.f, 1.f})
          p.Paint(Stroke({320 - 16 * open, 60 - 16 * open * d},
                         {320 + 16 * open, 60 + 16 * open * d}, 4),
                  kPaper, open);
      else
        p.Paint(Circle({320, 60}, 12 * open), kRed, open);
      if (!Add(f, p, 320, 60, e)) return false;
    }
  return true;
}

bool Shields(Frames* under, Frames* over, std::string* e) {
  for (int size : {1, 3, 5})
    for (int i = 0; i < 8; ++i) {
      const int w = kCellW * size, h = kCellH * size + 100 * size;
      RgbaPicture back(w, h), front(w, h);
      const float cx = w / 2.f, cy = h - kCellH * size / 2.f, rx = w * 0.42f,
                  ry = kCellH * size * 0.42f;
      const float pulse = 0.75f + 0.25f * std::sin(i * kPi / 4);
      for (int k = 0; k < 24; ++k) {
        const float a = k * kPi / 12 + i * 0.2f;
        const Point at{cx + std::cos(a) * rx, cy + std::sin(a) * ry};
        RgbaPicture& p = std::sin(a) < 0 ? back : front;
        p.Paint(Stroke(at, {at.x, at.y - 60.f * size * pulse}, 2.f), kBlue, 0.35f);
        p.Paint(Circle(at, 2.5f), {200, 230, 255}, 0.7f);
      }
      if (!Add(under, back, w / 2, static_cast<int>(cy), e) ||
          !Add(over, front, w / 2, static_cast<int>(cy), e))
        return false;
    }
  return true;
}

bool Write(MkData& data, const std::string& name, const Frames& frames, std::string* error) {
  return WritePictureSet(GameFile(data.stage, name), frames, error);
}

}  // namespace

bool MakeBattleInterface(MkData& data, std::string* error) {
  Frames grid, flash, manflash, rest, main, upper, small, hate, blood, common, icons, result, under,
      over, banner;
  const Colour small_colour{250, 240, 210};
  if (!Grid(&grid, error) || !Rings(&flash, kJade, 0.6f, error) ||
      !Rings(&manflash, kGold, 0.85f, error) || !RestChoose(&rest, error) ||
      !FightMain(&main, error) || !FightUpper(&upper, error) ||
      !DigitSet(&small, 6, 9, 1.6f, small_colour, kInk, error) || !HateWindow(&hate, error) ||
      !BloodNumber(&blood, error) || !FightCommon(&common, error) || !StatusIcons(&icons, error) ||
      !FightResult(&result, error) || !Shields(&under, &over, error) || !TurnBanner(&banner, error))
    return false;
  return Write(data, "map\\grid", grid, error) &&
         Write(data, "fightinter\\gridflash", flash, error) &&
         Write(data, "fightinter\\manflash", manflash, error) &&
         Write(data, "fightinter\\restchoose", rest, error) &&
         Write(data, "fightinter\\plus_fightmain", main, error) &&
         Write(data, "fightinter\\plus_fightupper", upper, error) &&
         Write(data, "fightinter\\fightnumber", small, error) &&
         Write(data, "fightinter\\plus_hatewindow", hate, error) &&
         Write(data, "fightinter\\plus_bloodnumber", blood, error) &&
         Write(data, "fightinter\\fightcommon", common, error) &&
         Write(data, "fightinter\\plus_statusicon", icons, error) &&
         Write(data, "fightinter\\fightresult", result, error) &&
         Write(data, "effect\\bodyshield", under, error) &&
         Write(data, "effect\\shield", over, error) &&
         Write(data, "fightinter\\turnbanner", banner, error);
}

}  // namespace jwtool
