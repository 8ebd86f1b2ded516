// The portraits of the talk scenes, drawn from the portrait list "portraits.txt": one row per
// head with its number, a name (for the reader), a look, the sect whose colours the robe takes
// and six flags, one per expression (0 calm, 1 glad, 2 angry, 3 sad, 4 startled, 5 resolute).
//
// Each portrait is an ink-style bust, 400x460 with alpha, on a faint round wash: brush-outlined
// robe with a crossed collar in the sect's colours, face, hair by the look, and the expression
// made by the brows, the eyes and the mouth. The left set "interface\plus_talkhead_l" faces one
// way and the right set "interface\plus_talkhead_r" is its mirror; both number their frames as
// the portrait table "plusdata\talkhead.txt" (written here too) says: in row order, and within a
// row the expressions whose flag is set.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "a_lib/a_picwrite.h"
#include "jwtool/mkdata/mkdata.h"
#include "jwtool/mkdata/mkdata_draw.h"

namespace jwtool {
namespace {

// Turns the rows of the portrait list into a table of flags and two picture sets that belong
// together. MakePortraits has ReadList check the rows, walks the head numbers upwards and calls
// Draw for each flag that is set. Draw paints the parts over one another on one canvas, where x
// 200 is the middle of the head and y grows downwards, so the parts share fixed coordinates and
// depend on their order. Mirror makes the second picture from the first, and both are encoded
// before anything is written. A failure comes back as false with the reason in the error string.
constexpr int kWidth = 400, kHeight = 460;
constexpr int kExpressions = 6;
// Bounds the sect number in ReadList as well as the rows of kRobe, so a new sect needs a new
// colour row too.
constexpr int kSects = 9;
constexpr float kPi = 3.14159265f;

// The values index Row::flags and so follow the order of the flag characters in the list and of
// the columns in the table's title row. Reordering them would put pictures under the wrong column.
enum Expression { kCalm, kGlad, kAngry, kSad, kStartled, kResolute };

enum Look { kYouth, kElder, kGirl, kMaiden, kScholar, kBrute, kWoman, kWarrior, kBandit };
// The keys are the exact spellings allowed in the look column; ReadList refuses a row with any
// other word.
const std::map<std::string, Look> kLooks = {
    {"youth", kYouth},   {"elder", kElder},     {"girl", kGirl},
    {"maiden", kMaiden}, {"scholar", kScholar}, {"brute", kBrute},
    {"woman", kWoman},   {"warrior", kWarrior}, {"bandit", kBandit}};

constexpr Colour kInk{34, 30, 28}, kPaper{238, 230, 210}, kSkin{236, 206, 172},
    kSkinShade{214, 176, 140}, kHair{30, 28, 30}, kGreyHair{196, 194, 188}, kLip{170, 66, 60},
    kBlush{226, 132, 120}, kWhite{246, 242, 232}, kJade{88, 168, 132};

// The robe's colour and its collar's, by sect: none, Green Bamboo, Heavenly Balance, Red Dawn,
// Cold River, Iron Coat, Hundred Herbs, Flowing Cloud, Dark Shadow.
constexpr Colour kRobe[kSects][2] = {
    {{150, 122, 92}, {96, 72, 52}},   {{92, 148, 96}, {46, 92, 58}},
    {{98, 136, 184}, {52, 82, 128}},  {{184, 72, 62}, {116, 36, 34}},
    {{120, 140, 156}, {62, 80, 96}},  {{128, 128, 132}, {70, 70, 76}},
    {{164, 170, 86}, {104, 110, 44}}, {{208, 150, 70}, {140, 92, 36}},
    {{104, 80, 136}, {60, 40, 84}},
};

// Groups the looks that share narrower shoulders, a slimmer face, the parted hairline, blushed
// cheeks and finer brows.
bool Female(Look look) {
  return look == kGirl || look == kMaiden || look == kWoman;
}

Point Lerp(Point a, Point b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Walks the angle once round and turns each point by `tilt` radians, which is clockwise on the
// screen for a positive tilt because y grows downwards. The first point is not repeated at the
// end.
std::vector<Point> Ellipse(Point c, float rx, float ry, float tilt = 0, int n = 40) {
  std::vector<Point> points;
  const float cs = std::cos(tilt), sn = std::sin(tilt);
  for (int i = 0; i < n; ++i) {
    const float t = 2 * kPi * i / n;
    const float x = rx * std::cos(t), y = ry * std::sin(t);
    points.push_back({c.x + x * cs - y * sn, c.y + x * sn + y * cs});
  }
  return points;
}

// A brush line along the quadratic curve a-c-b: thin at its ends, `width` in the middle.
void Brush(RgbaPicture& p, Point a, Point c, Point b, float width, Colour colour, float alpha = 1,
           int pieces = 12) {
  for (int i = 0; i < pieces; ++i) {
    // Blending the two blends gives the quadratic curve. It starts at a and ends at b but goes
    // only halfway towards c: the glad mouth, with ends at y 235 and c at y 256, is lowest at
    // 245.5.
    auto at = [&](float t) { return Lerp(Lerp(a, c, t), Lerp(c, b, t), t); };
    const float t0 = static_cast<float>(i) / pieces, t1 = static_cast<float>(i + 1) / pieces;
    // The width is taken at the middle of each piece and never falls below 0.35 of the full one.
    // With 12 pieces and a width of 16 the first piece is about 7 wide and the middle ones about
    // 15.9.
    const float w = width * (0.35f + 0.65f * std::sin(kPi * (t0 + t1) / 2));
    p.Paint(Stroke(at(t0), at(t1), w), colour, alpha);
  }
}

// A shape with an ink outline of `line` pixels.
void Inked(RgbaPicture& p, const Shape& shape, Colour fill, float line = 2.2f) {
  // The ink has to go down first: the fill then covers the inside, and ink stays only where the
  // fill does not reach.
  p.Paint(shape, kInk, 1, line);
  p.Paint(shape, fill);
}

// What stays the same over all expressions of a head. The sect indexes kRobe without a check, so
// it must be within 0..8, as ReadList makes sure.
struct Portrait {
  Look look;
  int sect;
};

// ---- the parts, back to front

void Wash(RgbaPicture& p) {
  // The discs shrink from radius 196 to 106, so all sixteen overlap in the middle while the rim
  // has a single faint layer. That gives the wash its soft edge.
  for (int i = 0; i < 16; ++i) p.Paint(Circle({200, 236}, 196.f - 6 * i), kPaper, 0.035f);
}

// Long hair that falls behind the shoulders. It must be painted before the neck, the robe and the
// face, which cover its middle; the other looks get nothing here.
void HairBehind(RgbaPicture& p, Look look) {
  if (look == kMaiden || look == kWoman || look == kGirl) {
    const float low = look == kGirl ? 300 : 352;
    Inked(p,
          Polygon({{136, 140},
                   {124, 220},
                   {112, low},
                   {150, low + 14},
                   {250, low + 14},
                   {288, low},
                   {276, 220},
                   {264, 140}}),
          kHair, 2);
  }
}

void Neck(RgbaPicture& p) {
  Inked(p, Polygon({{176, 236}, {224, 236}, {228, 304}, {172, 304}}), kSkin);
  // The shade begins at y 262, exactly where Face puts the chin (178 + 84), so it lies as a shadow
  // under it. Moving the chin means moving this band.
  p.Paint(Polygon({{176, 262}, {224, 262}, {226, 282}, {174, 282}}), kSkinShade, 0.45f);
}

void Robe(RgbaPicture& p, const Portrait& c) {
  const Colour robe = kRobe[c.sect][0], dark = kRobe[c.sect][1];
  const bool broad = c.look == kBrute || c.look == kWarrior || c.look == kBandit;
  // Pixels by which each shoulder moves outwards, negative for inwards. At 18 the robe's lower
  // corners reach x 2 and 398 of the 400 pixels, which leaves hardly any room for a broader
  // figure.
  const float s = broad ? 18 : Female(c.look) ? -14 : 0;
  // The lower edge lies at y 470, below the picture's 460 rows, so the outline along the hem is
  // cut off and the bust runs out of the frame.
  const Shape body = Polygon({{164, 292},
                              {118 - s / 2, 304},
                              {76 - s, 326},
                              {46 - s, 362},
                              {28 - s, 412},
                              {20 - s, 470},
                              {380 + s, 470},
                              {372 + s, 412},
                              {354 + s, 362},
                              {324 + s, 326},
                              {282 + s / 2, 304},
                              {236, 292}});
  Inked(p, body, robe, 2.6f);
  // Folds of the sleeves in a darker wash.
  Brush(p, {70 - s, 346}, {96 - s, 400}, {88 - s, 470}, 16, dark, 0.35f);
  Brush(p, {330 + s, 346}, {304 + s, 400}, {312 + s, 470}, 16, dark, 0.35f);
  Brush(p, {120, 330}, {140, 400}, {132, 470}, 6, kInk, 0.35f);
  Brush(p, {280, 330}, {260, 400}, {268, 470}, 6, kInk, 0.35f);
  // The inner garment and the crossed collar, the left lapel over the right.
  p.Paint(Polygon({{170, 290}, {230, 290}, {214, 356}, {200, 372}, {186, 356}}), kWhite);
  p.Paint(Stroke({232, 292}, {196, 362}, 15), dark);
  p.Paint(Stroke({232, 292}, {196, 362}, 15), kInk, 1, 1.2f);
  p.Paint(Stroke({232, 292}, {196, 362}, 13), dark);
  // Painted after the other lapel so that it covers it where they cross. The dark stroke is 2
  // pixels narrower than the inked one, which leaves an ink edge.
  p.Paint(Stroke({166, 292}, {226, 420}, 17), kInk, 1, 1.2f);
  p.Paint(Stroke({166, 292}, {226, 420}, 15), dark);
  if (c.look == kElder || c.look == kScholar)  // a sash over the shoulder
    Brush(p, {300, 312}, {250, 380}, {232, 470}, 12, kWhite, 0.7f);
  // Both looks are broad, so s is 18 and the guards sit at x 56 and 344, each 144 from the middle,
  // sloping down outwards. They take the grey of sect 5 whatever the wearer's own sect.
  if (c.look == kWarrior || c.look == kBrute)  // shoulder guards
    for (float x : {74.f - s, 326.f + s})
      Inked(p, Polygon(Ellipse({x, 338}, 44, 22, x < 200 ? -0.5f : 0.5f)), kRobe[5][0], 2);
}

void Face(RgbaPicture& p, const Portrait& c) {
  // Hair works out the same value for its cap and locks. The two must change together, or the hair
  // no longer fits the head.
  const float wide = c.look == kBrute || c.look == kBandit ? 6 : Female(c.look) ? -5 : 0;
  // The ears come before the face, whose edge at 62 + wide from the middle runs almost through
  // their centres, so only the outer halves show.
  for (float x : {137.f - wide, 263.f + wide}) Inked(p, Circle({x, 190}, 12), kSkin, 2);
  std::vector<Point> face;
  for (int i = 0; i < 48; ++i) {
    const float t = 2 * kPi * i / 48, st = std::sin(t);
    const float below = st > 0 ? st : 0;
    // Below the middle the half width shrinks with the square of the sine, which narrows the jaw.
    // At 45 degrees the factor is 0.84, so with wide 0 the edge is about 37 pixels from the middle
    // instead of 44. Above the middle it is a plain ellipse.
    const float rx = (62 + wide) * (1 - 0.32f * below * below);
    face.push_back({200 + rx * std::cos(t), 178 + (st > 0 ? 84.f : 76.f) * st});
  }
  Inked(p, Polygon(face), kSkin);
  p.Paint(Polygon(Ellipse({232 + wide, 214}, 18, 26)), kSkinShade, 0.25f);  // the shaded cheek
  if (Female(c.look))
    for (float x : {166.f, 234.f}) p.Paint(Circle({x, 214}, 13), kBlush, 0.22f);
  if (c.look == kElder) {  // lines of age
    Brush(p, {176, 132}, {200, 128}, {224, 132}, 2, kInk, 0.5f);
    Brush(p, {180, 140}, {200, 137}, {220, 140}, 1.6f, kInk, 0.4f);
  }
  if (c.look == kBandit) Brush(p, {236, 196}, {246, 210}, {242, 228}, 3, {150, 60, 54}, 0.8f);
}

void Hair(RgbaPicture& p, const Portrait& c) {
  const Colour hair = c.look == kElder ? kGreyHair : kHair;
  const float wide = c.look == kBrute || c.look == kBandit ? 6 : Female(c.look) ? -5 : 0;
  // The cap of hair over the head, down to the hairline.
  std::vector<Point> cap;
  // The arc runs from the left temple over the crown, at y 90, to the right one. The hairline
  // points below then go back from right to left, so the polygon closes without crossing itself.
  for (int i = 0; i <= 20; ++i) {
    const float t = kPi + kPi * i / 20;
    cap.push_back({200 + (68 + wide) * std::cos(t), 172 + 82 * std::sin(t)});
  }
  if (Female(c.look)) {  // a centre parting with the hair framing the brow
    for (Point q :
         {Point{266, 172}, {250, 134}, {226, 118}, {200, 112}, {174, 118}, {150, 134}, {134, 172}})
      cap.push_back({q.x + (q.x > 200 ? wide : -wide), q.y});
  } else {
    for (Point q :
         {Point{266, 160}, {248, 132}, {222, 122}, {200, 126}, {178, 122}, {152, 132}, {134, 160}})
      cap.push_back({q.x + (q.x > 200 ? wide : -wide), q.y});
  }
  Inked(p, Polygon(cap), hair, 2);
  // Locks at the temples.
  for (float side : {-1.f, 1.f}) {
    const float x = 200 + side * (64 + wide);
    // Centred 2 pixels outside the edge of the face, so each lock covers the seam between cheek
    // and ear. This relies on Hair running after Face.
    Brush(p, {x, 140}, {x + side * 4, 190}, {x - side * 2, 236}, Female(c.look) ? 14 : 9, hair);
  }
  switch (c.look) {
    case kGirl:
      for (float x : {136.f, 264.f}) {
        Inked(p, Circle({x, 104}, 25), hair, 2);
        p.Paint(Stroke({x - 18, 120}, {x + 18, 120}, 6), kRobe[c.sect][0]);
      }
      p.Paint(Stroke({250, 82}, {292, 120}, 4), kJade);
      Inked(p, Circle({292, 120}, 6), kJade, 1.5f);
      break;
    case kMaiden:
    case kWoman:
      Inked(p, Polygon(Ellipse({200, 92}, 46, 28)), hair, 2);
      p.Paint(Stroke({146, 76}, {254, 104}, 4), kJade);
      Inked(p, Circle({254, 104}, 7), c.look == kWoman ? Colour{200, 60, 70} : kJade, 1.5f);
      break;
    case kBandit:
      for (int i = 0; i < 7; ++i) {  // unkempt hair, thrown outwards
        const float x = 142 + 19.f * i, lean = (x - 200) * 0.45f;
        // The remainder gives the offsets 0, 20, 10, 0, 20, 10, 0, so neighbouring tips differ in
        // height, and the outer ones sit lower. The first, at x 142, ends at 78 + 0 + 14.5 = 92.5
        // and leans about 26 to the left.
        const float tip = 78 + 10.f * ((i * 5) % 3) + std::fabs(x - 200) * 0.25f;
        Inked(p, Polygon({{x - 13, 116}, {x + lean, tip}, {x + 13, 116}}), hair, 2);
      }
      p.Paint(Stroke({130, 136}, {270, 136}, 16), kInk, 1, 1.5f);
      p.Paint(Stroke({130, 136}, {270, 136}, 16), {150, 54, 44});
      Brush(p, {268, 140}, {296, 150}, {300, 188}, 8, {150, 54, 44});
      break;
    case kScholar:
      Inked(p, Polygon({{164, 100}, {236, 100}, {230, 62}, {170, 62}}), kInk, 1.5f);
      p.Paint(Stroke({150, 96}, {250, 96}, 5), {70, 60, 56});
      break;
    // Youth, elder, brute and warrior come here; a look added without a case of its own would get
    // the topknot as well.
    default: {  // a topknot with a band
      Inked(p, Circle({200, 84}, c.look == kElder ? 21 : 26), hair, 2);
      const Colour band = c.look == kElder ? kWhite : kRobe[c.sect][0];
      p.Paint(Stroke({176, 102}, {224, 102}, 8), band);
      if (c.look == kYouth || c.look == kWarrior) {
        Brush(p, {224, 100}, {252, 110}, {266, 148}, 7, band);
        Brush(p, {222, 104}, {240, 124}, {246, 160}, 6, band);
      }
      if (c.look == kWarrior) {
        p.Paint(Stroke({136, 134}, {264, 134}, 12), kInk, 1, 1.2f);
        p.Paint(Stroke({136, 134}, {264, 134}, 12), kRobe[c.sect][1]);
      }
      break;
    }
  }
}

// Smaller numbers are higher on the face. An inner end below the outer one (170 against 156) draws
// the brows together in anger, and the reverse (154 against 168) makes them sad.
struct Brow {
  float inner, outer, arch;  // heights (y) of the inner and outer end and of the middle
};

// The only part that depends on the expression; everything beneath is the same in all pictures of
// a head. It must run last, since the beard lies over the robe and the brows over the face.
void Features(RgbaPicture& p, const Portrait& c, int expression) {
  const bool female = Female(c.look);
  const Colour brow_colour = c.look == kElder ? kGreyHair : kInk;
  const float brow_width = c.look == kBrute || c.look == kBandit ? 8 : female ? 4 : 6;
  Brow brow{};
  switch (expression) {
    case kGlad:
      brow = {156, 160, 152};
      break;
    case kAngry:
      brow = {170, 156, 160};
      break;
    case kSad:
      brow = {154, 168, 158};
      break;
    case kStartled:
      brow = {150, 154, 144};
      break;
    case kResolute:
      brow = {166, 160, 160};
      break;
    default:
      brow = {162, 164, 158};
      break;
  }
  for (float side : {-1.f, 1.f}) {
    const Point inner{200 + side * 12, brow.inner}, outer{200 + side * 44, brow.outer};
    const Point mid{200 + side * 28, brow.arch};
    // The ink strokes go down first and stay visible as a thin edge around the grey ones.
    if (c.look == kElder) {  // long brows whose ends droop
      p.Paint(Stroke(outer, {outer.x + side * 8, outer.y + 16}, 4), kInk, 1, 1);
      p.Paint(Stroke(outer, {outer.x + side * 8, outer.y + 16}, 4), brow_colour);
      p.Paint(Stroke(inner, mid, brow_width), kInk, 1, 1);
      p.Paint(Stroke(mid, outer, brow_width), kInk, 1, 1);
    }
    // The arch is the curve's control point, so the brow passes only halfway to it: calm, with
    // 162, 164 and 158, peaks near y 160.5. Brush also thins the ends, so a width of 8 starts at
    // about 3.5.
    Brush(p, inner, mid, outer, brow_width + 2, brow_colour);
  }
  // The eyes.
  for (float side : {-1.f, 1.f}) {
    const Point e{200 + side * 26, 184};
    const float tilt_in = side * (expression == kAngry ? 0.22f : expression == kSad ? -0.2f : 0);
    const float rx = female ? 12 : 11;
    // Glad eyes are closed arcs and startled ones round with a small pupil; the other expressions
    // share the filled ellipse and differ in its height and tilt.
    switch (expression) {
      case kGlad:
        Brush(p, {e.x - rx, e.y + 2}, {e.x, e.y - 8}, {e.x + rx, e.y + 2}, 4, kInk);
        break;
      case kStartled:
        p.Paint(Circle(e, 7.5f), kWhite);
        p.Paint(Circle(e, 7.5f), kInk, 1, 1.2f);
        p.Paint(Circle(e, 7.5f), kWhite);
        p.Paint(Circle(e, 4), kInk);
        p.Paint(Circle({e.x + 1.5f, e.y - 1.5f}, 1.4f), kWhite);
        break;
      default: {
        // Anger and resolve narrow the eye to the same height for every look; only the calm and
        // the sad eye is taller for the female looks.
        const float ry = expression == kAngry || expression == kResolute ? 3.6f
                         : female                                        ? 5.2f
                                                                         : 4.6f;
        p.Paint(Polygon(Ellipse(e, rx, ry, tilt_in)), kInk);
        p.Paint(Circle({e.x + 3, e.y - 1.5f}, 1.5f), kWhite);
        if (female)
          Brush(p, {e.x - rx, e.y - 3}, {e.x, e.y - 9}, {e.x + rx + 2, e.y - 4}, 2.4f, kInk);
        break;
      }
    }
    if (expression == kSad)  // a tear line under the eye
      Brush(p, {e.x - 8, e.y + 10}, {e.x, e.y + 13}, {e.x + 8, e.y + 10}, 1.6f, kInk, 0.5f);
  }
  // The nose.
  Brush(p, {202, 190}, {198, 204}, {195, 214}, 3, kInk, 0.8f);
  Brush(p, {192, 216}, {200, 220}, {208, 216}, 2.4f, kInk, 0.7f);
  // The mouth.
  const Colour lip = female ? kLip : Colour{120, 56, 50};
  switch (expression) {
    case kGlad:
      p.Paint(Polygon({{182, 236}, {200, 242}, {218, 236}, {212, 248}, {200, 253}, {188, 248}}),
              lip);
      Brush(p, {180, 235}, {200, 256}, {220, 235}, 3, kInk);
      break;
    case kAngry:
      Brush(p, {182, 248}, {200, 234}, {218, 248}, 4, kInk);
      break;
    case kSad:
      Brush(p, {188, 248}, {200, 241}, {212, 248}, 3, kInk);
      break;
    case kStartled:
      Inked(p, Polygon(Ellipse({200, 246}, 7, 9)), lip, 2);
      break;
    case kResolute:
      Brush(p, {184, 243}, {200, 243}, {216, 239}, 3.4f, kInk);
      break;
    default:
      // The lip colour goes under the line of the mouth, so the line stays visible across it.
      if (female) p.Paint(Polygon(Ellipse({200, 242}, 8, 3)), lip);
      Brush(p, {188, 241}, {200, 244}, {212, 241}, 2.8f, kInk);
      break;
  }
  // Beards, over the mouth's ends.
  if (c.look == kElder) {
    // The upper edge dips to y 256 in the middle, just below the startled mouth (246 + 9), so the
    // beard leaves the mouth open. A mouth drawn lower would be covered.
    Inked(p,
          Polygon({{168, 238},
                   {182, 252},
                   {200, 256},
                   {218, 252},
                   {232, 238},
                   {226, 300},
                   {210, 350},
                   {200, 362},
                   {190, 350},
                   {174, 300}}),
          kGreyHair, 1.6f);
    for (float x : {186.f, 200.f, 214.f})
      Brush(p, {x, 262}, {x + 2, 310}, {x - 2, 350}, 2, kInk, 0.35f);
    Brush(p, {198, 230}, {178, 236}, {164, 256}, 5, kGreyHair);
    Brush(p, {202, 230}, {222, 236}, {236, 256}, 5, kGreyHair);
  } else if (c.look == kBandit || c.look == kBrute) {
    // Stubble along the jaw, below the mouth line, inside the face's outline.
    std::vector<Point> jaw;
    for (int i = 0; i <= 16; ++i) {
      const float t = 0.12f * kPi + 0.76f * kPi * i / 16, st = std::sin(t);
      // The outline of Face again, drawn in a little: 66 - 3 instead of 62 + 6 across and 81
      // instead of 84 down, so the stubble ends 3 pixels above the chin. Changing the face's shape
      // or its extra width for these looks means changing this too.
      const float rx = 66 * (1 - 0.32f * st * st) - 3;
      jaw.push_back({200 + rx * std::cos(t), 178 + 81 * st});
    }
    // These two points close the shape from left to right under the nose, following on from the
    // arc, which ends on the left.
    jaw.push_back({178, 230});
    jaw.push_back({222, 230});
    p.Paint(Polygon(jaw), kInk, 0.16f);
    Brush(p, {180, 232}, {200, 226}, {220, 232}, 5, kInk, 0.8f);
  } else if (c.look == kScholar) {
    Brush(p, {196, 228}, {182, 232}, {172, 244}, 2.6f, kInk);
    Brush(p, {204, 228}, {218, 232}, {228, 244}, 2.6f, kInk);
  }
}

// The calls run from back to front, and each part hides the unfinished edges of those before it:
// the robe the foot of the neck, the face the top of the neck, the cap of hair the top of the
// head. The result holds four bytes a pixel, row by row, as Mirror expects.
std::vector<uint8_t> Draw(const Portrait& c, int expression) {
  RgbaPicture p(kWidth, kHeight);
  Wash(p);
  HairBehind(p, c.look);
  Neck(p);
  Robe(p, c);
  Face(p, c);
  Hair(p, c);
  Features(p, c, expression);
  return p.rgba();
}

// Reverses each row of pixels and keeps the four bytes of a pixel in order, so column 0 takes
// column 399. The size is not checked: the input must hold all 400 x 460 x 4 bytes. It fills a new
// buffer because the caller still needs the original.
std::vector<uint8_t> Mirror(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out(rgba.size());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int k = 0; k < 4; ++k)
        out[(static_cast<size_t>(y) * kWidth + x) * 4 + k] =
            rgba[(static_cast<size_t>(y) * kWidth + (kWidth - 1 - x)) * 4 + k];
  return out;
}

struct Row {
  int head;
  Portrait portrait;
  bool flags[kExpressions];
};

// Appends the checked rows to `rows`, which should be empty at the start. On a failure it returns
// false with the file and row in the message, and rows read before the bad one stay in the vector.
bool ReadList(const fs::path& path, std::vector<Row>* rows, std::string* error) {
  TsvRows tsv;
  if (!ReadTsv(path, &tsv, error)) return false;
  // Row 0 is the title and is skipped. Messages count from 1, so the first portrait row is
  // reported as row 2.
  for (size_t r = 1; r < tsv.size(); ++r) {
    const auto& cells = tsv[r];
    if (cells.size() == 1 && cells[0].empty()) continue;
    const std::string where = path.filename().string() + ":" + std::to_string(r + 1) + ": ";
    Row row{};
    // The count of cells is tested first, so the later cells are read only when they exist. The
    // name in the second cell is not checked.
    if (cells.size() < 5 || !ParseInt(cells[0], 0, 255, &row.head) ||
        !ParseInt(cells[3], 0, kSects - 1, &row.portrait.sect)) {
      *error = where + "a row is head 0..255, name, look, sect 0..8 and six expression flags";
      return false;
    }
    const auto look = kLooks.find(cells[2]);
    if (look == kLooks.end()) {
      *error = where + "no look \"" + cells[2] + "\"";
      return false;
    }
    row.portrait.look = look->second;
    // The length is tested before the first character is read, so an empty cell is refused too.
    // For example \"110100\" stands for calm, glad and sad.
    if (cells[4].size() != kExpressions || cells[4].find_first_not_of("01") != std::string::npos ||
        cells[4][0] != '1') {
      *error = where + "the expressions are six flags 0 or 1, the first (calm) set";
      return false;
    }
    for (int e = 0; e < kExpressions; ++e) row.flags[e] = cells[4][e] == '1';
    // Equal numbers are refused as well. MakePortraits steps through the rows once and would never
    // reach a row that came out of order.
    if (!rows->empty() && row.head <= rows->back().head) {
      *error = where + "heads must come in increasing order";
      return false;
    }
    rows->push_back(row);
  }
  // MakePortraits takes the last row to know where the table ends, so an empty list must stop
  // here.
  if (rows->empty()) {
    *error = path.string() + ": no portraits";
    return false;
  }
  return true;
}

}  // namespace

bool MakePortraits(MkData& data, std::string* error) {
  std::vector<Row> rows;
  if (!ReadList(data.source / "portraits.txt", &rows, error)) return false;
  // The table has a row for every head up to the last one, without pictures where the list has
  // none, so that row h + 1 is head h.
  std::string table = "頭像\t平靜\t喜\t怒\t哀\t驚\t毅\n";
  // Both lists grow together, so one frame number means the same head and expression on either
  // side.
  std::vector<a_framecode> left, right;
  size_t next = 0;
  for (int head = 0; head <= rows.back().head; ++head) {
    table += std::to_string(head);
    // Moves on only when the head matches, which is enough because the heads increase. The pointer
    // stays valid since `rows` no longer changes.
    const Row* row = next < rows.size() && rows[next].head == head ? &rows[next++] : nullptr;
    for (int e = 0; e < kExpressions; ++e) {
      const bool drawn = row && row->flags[e];
      table += drawn ? "\t1" : "\t0";
      // An unset flag adds no frame, so a picture's number is the count of ones before it in the
      // table. With head 0 at \"110000\" and head 2 at \"100000\", head 1 gets a row of zeros,
      // frames 0 and 1 belong to head 0 and frame 2 to head 2.
      if (!drawn) continue;
      const std::vector<uint8_t> rgba = Draw(row->portrait, e);
      left.emplace_back();
      right.emplace_back();
      std::string why;
      if (!EncodeFrameRgba(&left.back(), rgba.data(), kWidth, kHeight, 24, 1, &why) ||
          !EncodeFrameRgba(&right.back(), Mirror(rgba).data(), kWidth, kHeight, 24, 1, &why)) {
        *error = "portrait of head " + std::to_string(head) + ": " + why;
        return false;
      }
    }
    table += "\n";
  }
  // Reached only when every frame is encoded. The table goes first, and a failure skips whatever
  // comes after it. Table and sets must come from the same run, because the frame numbers follow
  // from the flags.
  return WriteGameTable(data, "plusdata\\talkhead.txt", table, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_talkhead_l"), left, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_talkhead_r"), right, error);
}

}  // namespace jwtool
