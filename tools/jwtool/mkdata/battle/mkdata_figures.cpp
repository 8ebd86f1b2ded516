// The figure sprites "man\man%.3d": a small 3-D rig (pelvis, chest, head, arms, legs; robe,
// sash, hair or hat) posed by key frames per action, holding the weapon of each weapon kind,
// turned to each of the eight facings and projected isometrically. Frames are laid out as the
// figure table counts them: action by action, weapon kind by weapon kind, facing by facing.
// The feet stand on the frame's origin, so a figure drawn at a cell's centre stands on it.
//
// Characters share a dozen looks: one per class, a large beast for the bodies of 3 x 3 and
// 5 x 5 cells, and the looks of the stage characters' own figures.
#include <algorithm>
#include <cmath>
#include <set>
#include <thread>

#include "a_lib/a_picwrite.h"
#include "battle/figures.h"
#include "jwtool/mkdata/mkdata.h"
#include "jwtool/mkdata/mkdata_draw.h"

namespace jwtool {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kClassFigures = 8;  // figures 0..7: the humanoid look of each class
constexpr int kBeastFigure = 8;   // the large bodies

constexpr const int* kFrames = kFigureFrameCounts;
constexpr int kTakeoff = kFigureTakeoffFrames;

struct Look {
  Colour robe, trim, sash, skin, hair, legs, shoes;
  bool hat;
  float build;  // shoulder width factor
};

constexpr Look kLooks[] = {
    {{66, 112, 92},
     {210, 200, 170},
     {150, 60, 44},
     {232, 196, 160},
     {30, 26, 24},
     {52, 48, 44},
     {30, 28, 26},
     false,
     1.0f},  // swordsman in jade
    {{120, 60, 48},
     {226, 190, 120},
     {40, 40, 44},
     {222, 184, 150},
     {26, 22, 20},
     {70, 50, 40},
     {36, 30, 26},
     false,
     1.15f},  // fist fighter in russet
    {{210, 206, 196},
     {90, 120, 150},
     {90, 120, 150},
     {236, 204, 170},
     {40, 34, 30},
     {120, 120, 126},
     {50, 50, 56},
     true,
     0.95f},  // scholar in white with a hat
    {{56, 70, 110},
     {200, 200, 210},
     {200, 170, 60},
     {226, 190, 156},
     {24, 22, 30},
     {40, 44, 60},
     {28, 28, 34},
     false,
     1.05f},  // staff fighter in indigo
    {{150, 120, 60},
     {80, 50, 30},
     {80, 50, 30},
     {214, 176, 140},
     {20, 18, 16},
     {96, 80, 50},
     {44, 36, 26},
     true,
     1.1f},  // monk in ochre
    {{150, 40, 60},
     {240, 220, 200},
     {240, 220, 200},
     {240, 210, 180},
     {30, 20, 20},
     {100, 40, 50},
     {60, 30, 30},
     false,
     0.9f},  // dancer in crimson
    {{60, 60, 64},
     {150, 150, 156},
     {150, 40, 40},
     {210, 170, 136},
     {200, 200, 200},
     {44, 44, 48},
     {24, 24, 26},
     false,
     1.0f},  // elder in grey, white hair
    {{90, 70, 110},
     {200, 180, 220},
     {220, 200, 90},
     {228, 196, 166},
     {36, 24, 40},
     {60, 50, 70},
     {30, 26, 34},
     true,
     1.0f},  // wanderer in violet
    {{110, 84, 54},
     {170, 140, 100},
     {60, 44, 30},
     {110, 84, 54},
     {60, 44, 30},
     {90, 70, 46},
     {40, 30, 20},
     false,
     1.0f},  // beast
    {{96, 84, 70},
     {60, 54, 48},
     {140, 40, 30},
     {200, 160, 126},
     {22, 20, 18},
     {70, 62, 54},
     {30, 28, 26},
     false,
     1.1f},  // bandit in brown
    {{40, 40, 46},
     {110, 30, 30},
     {110, 30, 30},
     {214, 180, 150},
     {16, 16, 18},
     {34, 34, 38},
     {20, 20, 22},
     true,
     1.05f},  // guard in black
    {{70, 110, 140},
     {230, 230, 230},
     {230, 230, 230},
     {236, 206, 176},
     {50, 40, 34},
     {60, 90, 110},
     {40, 40, 50},
     false,
     0.95f},  // traveller in sky blue
};
constexpr int kLookCount = static_cast<int>(std::size(kLooks));

struct V3 {
  float x, y, z;  // x and z the ground, y up
  V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

// The pose of one frame: angles in radians, forward positive.
struct Pose {
  float bob = 0, lean = 0, twist = 0;
  float hipL = 0, kneeL = 0, hipR = 0, kneeR = 0;
  float shoulderL = 0, elbowL = 0.2f, shoulderR = 0, elbowR = 0.2f;
  float raiseR = 0;         // the right arm lifted sideways
  float weaponTilt = 1.3f;  // the weapon's angle from the forearm
};

float Wave(float t) {
  return std::sin(2 * kPi * t);
}

// The key frames of each action, t the frame's place in the animation (0..1).
Pose PoseOf(int action, int weapon, int frame, int frames) {
  const float t = frames > 1 ? static_cast<float>(frame) / frames : 0;
  const float u = frames > 1 ? static_cast<float>(frame) / (frames - 1) : 0;
  Pose p;
  const float guard = weapon == 0 ? 0.9f : 0.5f;
  p.shoulderR = guard;
  p.elbowR = weapon == 0 ? 1.6f : 0.6f;
  p.shoulderL = weapon == 0 ? 0.7f : 0.1f;
  p.elbowL = weapon == 0 ? 1.7f : 0.5f;
  switch (action) {
    case kActStand:
      p.bob = 1.0f * Wave(t);
      p.kneeL = p.kneeR = 0.15f;
      p.hipL = 0.1f, p.hipR = -0.1f;
      break;
    case kActWalk:
      p.hipL = 0.55f * Wave(t);
      p.hipR = -p.hipL;
      p.kneeL = 0.5f * std::max(0.f, -Wave(t + 0.15f)) + 0.1f;
      p.kneeR = 0.5f * std::max(0.f, Wave(t + 0.15f)) + 0.1f;
      p.shoulderL += -0.4f * Wave(t);
      p.shoulderR += 0.25f * Wave(t);
      p.bob = 2.0f * std::fabs(Wave(t)) - 1;
      p.lean = 0.1f;
      break;
    case kActLeap:
      if (frame < kTakeoff) {  // crouch to spring
        p.bob = -8.f * (frame + 1) / kTakeoff;
        p.hipL = p.hipR = 0.7f;
        p.kneeL = p.kneeR = 1.3f;
        p.lean = 0.35f;
        p.shoulderL = p.shoulderR = -0.5f;
      } else if (frame < frames - 1) {  // in the air, legs tucked
        p.hipL = 1.1f, p.hipR = 0.6f;
        p.kneeL = 1.6f, p.kneeR = 1.2f;
        p.shoulderL = 2.4f, p.shoulderR = 2.2f;
        p.elbowL = p.elbowR = 0.3f;
        p.lean = -0.1f;
      } else {  // landing
        p.bob = -6;
        p.hipL = p.hipR = 0.6f;
        p.kneeL = p.kneeR = 1.1f;
        p.lean = 0.25f;
      }
      break;
    case kActAttack0: {  // a thrust
      const float s = std::sin(kPi * u);
      p.lean = 0.3f * s;
      p.hipL = 0.5f * s, p.hipR = -0.4f * s;
      p.kneeL = 0.4f * s;
      p.shoulderR = guard + (1.5f - guard) * s;
      p.elbowR = (weapon == 0 ? 1.6f : 0.6f) * (1 - s);
      p.weaponTilt = 1.57f;
      break;
    }
    case kActAttack1: {  // a blow from above
      const float a = u < 0.4f ? u / 0.4f : 1 - (u - 0.4f) / 0.6f;
      p.shoulderR = 2.8f * a + 0.6f * (1 - a);
      p.elbowR = 0.2f;
      p.lean = -0.15f * a + 0.35f * (1 - a) * (u > 0.4f);
      p.hipL = 0.35f, p.hipR = -0.2f;
      p.kneeL = 0.3f;
      p.weaponTilt = 0.4f;
      break;
    }
    default: {  // a sweep or, with the fists, a kick
      const float s = std::sin(kPi * u);
      if (weapon == 0) {
        p.hipR = 1.6f * s;
        p.kneeR = 0.8f * (1 - s);
        p.lean = -0.3f * s;
      } else {
        p.twist = -1.2f + 2.4f * u;
        p.shoulderR = 1.4f;
        p.raiseR = 0.6f * s;
        p.elbowR = 0.1f;
        p.weaponTilt = 1.4f;
        p.hipL = 0.4f, p.kneeL = 0.5f, p.kneeR = 0.3f;
      }
      break;
    }
  }
  return p;
}

// What is painted: strokes and circles and polygons with their depth, nearest last.
struct Piece {
  float depth;
  Shape shape;
  Colour colour;
};

Colour Shade(Colour c, float f) {
  auto ch = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.f, 255.f)); };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

class Rig {
 public:
  Rig(const Look& look, float height, float facingAngle, float twist, int originX, int originY)
      : look_(look), h_(height), ox_(originX), oy_(originY) {
    const float a = facingAngle + twist;
    fwd_ = {std::sin(a), 0, std::cos(a)};
    right_ = {std::cos(a), 0, -std::sin(a)};
  }
  V3 Local(float r, float u, float f) const { return right_ * r + V3{0, u, 0} + fwd_ * f; }
  Point Project(V3 p) const {
    return {ox_ + (p.x - p.z) * 0.7071f, oy_ - p.y + (p.x + p.z) * 0.3536f};
  }
  float Depth(V3 p) const { return p.x + p.z; }
  // The end of a limb of length `len` from `from`, swung forward by `pitch` and sideways by
  // `roll` (outward for +1 side).
  V3 Limb(V3 from, float len, float pitch, float roll, float side) const {
    return from + Local(side * std::sin(roll) * len, -std::cos(pitch) * std::cos(roll) * len,
                        std::sin(pitch) * std::cos(roll) * len);
  }
  void Stroke(V3 a, V3 b, float width, Colour c) {
    pieces_.push_back(
        {(Depth(a) + Depth(b)) / 2, jwtool::Stroke(Project(a), Project(b), width), c});
  }
  void Ball(V3 at, float r, Colour c, float bias = 0) {
    pieces_.push_back({Depth(at) + bias, Circle(Project(at), r), c});
  }
  void Quad(V3 a, V3 b, V3 c, V3 d, Colour col, float depth) {
    pieces_.push_back({depth, Polygon({Project(a), Project(b), Project(c), Project(d)}), col});
  }
  float H() const { return h_; }
  const Look& look() const { return look_; }
  V3 fwd() const { return fwd_; }

  void Paint(RgbaPicture* picture) {
    std::stable_sort(pieces_.begin(), pieces_.end(),
                     [](const Piece& a, const Piece& b) { return a.depth < b.depth; });
    for (const Piece& p : pieces_) picture->Paint(p.shape, p.colour, 1, 0.6f);
  }

 private:
  Look look_;
  float h_;
  int ox_, oy_;
  V3 fwd_, right_;
  std::vector<Piece> pieces_;
};

// A person: the legs, the robe over them, the torso, the arms, the head, and the weapon in the
// right hand.
void DrawPerson(Rig& rig, const Pose& p, int weapon) {
  const Look& k = rig.look();
  const float H = rig.H();
  const V3 pelvis = V3{0, 0.48f * H + p.bob, 0} + rig.fwd() * (p.lean * 0.05f * H);
  const V3 chest =
      pelvis + rig.Local(0, 0.24f * H * std::cos(p.lean), 0.24f * H * std::sin(p.lean));
  const V3 neck = chest + rig.Local(0, 0.05f * H, 0.01f * H);
  const V3 head = neck + rig.Local(0, 0.075f * H, 0.01f * H);
  const float hipW = 0.07f * H, shoulderW = 0.12f * H * k.build;
  const float thigh = 0.25f * H, shin = 0.24f * H, upper = 0.17f * H, fore = 0.16f * H;
  // The body's near side is lit, the far side shaded by where the limb lies.
  auto limbColour = [&](Colour c, V3 at) {
    return Shade(c, rig.Depth(at) >= rig.Depth(pelvis) ? 1.0f : 0.72f);
  };
  V3 foot[2], knee[2], hand[2], elbow[2];
  for (int s = 0; s < 2; ++s) {
    const float side = s ? 1.f : -1.f;  // left, right
    const V3 hip = pelvis + rig.Local(side * hipW, 0, 0);
    const float hp = s ? p.hipR : p.hipL, kn = s ? p.kneeR : p.kneeL;
    knee[s] = rig.Limb(hip, thigh, hp, 0.05f, side);
    foot[s] = rig.Limb(knee[s], shin, hp - kn, 0.02f, side);
    rig.Stroke(hip, knee[s], 0.075f * H, limbColour(k.legs, knee[s]));
    rig.Stroke(knee[s], foot[s], 0.06f * H, limbColour(k.legs, foot[s]));
    rig.Stroke(foot[s], foot[s] + rig.Local(0, 0, 0.06f * H), 0.05f * H,
               limbColour(k.shoes, foot[s]));
    const V3 shoulder = chest + rig.Local(side * shoulderW, -0.02f * H, 0);
    const float sp = s ? p.shoulderR : p.shoulderL, el = s ? p.elbowR : p.elbowL;
    const float roll = 0.12f + (s ? p.raiseR : 0);
    elbow[s] = rig.Limb(shoulder, upper, sp, roll, side);
    hand[s] = rig.Limb(elbow[s], fore, sp + el, roll * 0.5f, side);
    const Colour sleeve = limbColour(k.robe, elbow[s]);
    rig.Stroke(shoulder, elbow[s], 0.07f * H, sleeve);
    rig.Stroke(elbow[s], hand[s], 0.06f * H, Shade(sleeve, 0.92f));
    rig.Ball(hand[s], 0.032f * H, limbColour(k.skin, hand[s]), 0.01f);
  }
  // The robe: from the waist to the knees, flaring with the stride, and the torso above it.
  const float d0 = rig.Depth(pelvis);
  auto hem = [&](int s) { return knee[s] + rig.Local((s ? 1.f : -1.f) * 0.04f * H, 0, 0); };
  rig.Quad(pelvis + rig.Local(-hipW * 1.5f, 0.02f * H, 0),
           pelvis + rig.Local(hipW * 1.5f, 0.02f * H, 0), hem(1), hem(0), k.robe, d0 + 0.02f);
  rig.Stroke(pelvis, chest, 0.2f * H * k.build, k.robe);
  rig.Stroke(pelvis + rig.Local(-hipW * 1.3f, 0.03f * H, 0.02f * H),
             pelvis + rig.Local(hipW * 1.3f, 0.03f * H, 0.02f * H), 0.04f * H, k.sash);
  rig.Stroke(neck + rig.Local(-0.03f * H, -0.02f * H, 0.03f * H),
             pelvis + rig.Local(0.05f * H, 0.05f * H, 0.06f * H), 0.02f * H, k.trim);
  rig.Ball(head, 0.075f * H, k.skin, 0.03f);
  rig.Ball(head + rig.Local(0, 0.02f * H, -0.025f * H), 0.07f * H, k.hair, 0.025f);
  if (k.hat)
    rig.Stroke(head + rig.Local(-0.1f * H, 0.06f * H, 0), head + rig.Local(0.1f * H, 0.06f * H, 0),
               0.03f * H, Shade(k.trim, 0.8f));
  else
    rig.Ball(head + rig.Local(0, 0.08f * H, -0.02f * H), 0.03f * H, k.hair, 0.04f);
  // The weapon in the right hand, along the forearm tipped forward by the pose.
  if (weapon != 0) {
    const V3 e = elbow[1], h = hand[1];
    V3 d{h.x - e.x, h.y - e.y, h.z - e.z};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = d * (1 / std::max(len, 0.001f));
    const V3 f = rig.fwd(), up{0, 1, 0};
    // Tip d toward the forward-up plane by the tilt.
    const V3 n = f * std::cos(p.weaponTilt) + up * std::sin(p.weaponTilt * 0.3f);
    V3 w = d * std::cos(p.weaponTilt) + n * std::sin(p.weaponTilt);
    const float wl = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    w = w * (1 / std::max(wl, 0.001f));
    if (weapon == 1) {
      rig.Stroke(h, h + w * (0.42f * H), 0.025f * H, {214, 220, 228});
      rig.Stroke(h + w * (-0.02f * H), h + w * (0.03f * H), 0.05f * H, {150, 120, 50});
    } else {
      rig.Stroke(h + w * (-0.35f * H), h + w * (0.55f * H), 0.03f * H, {128, 92, 52});
    }
  }
}

// A large beast on four legs, for the bodies of several cells.
void DrawBeast(Rig& rig, const Pose& p) {
  const Look& k = rig.look();
  const float H = rig.H();
  const V3 body = V3{0, 0.5f * H + p.bob * 0.5f, 0};
  const float len = 0.36f * H;
  const V3 front = body + rig.Local(0, 0.04f * H, len), back = body + rig.Local(0, 0, -len);
  for (int s = 0; s < 2; ++s) {
    const float side = s ? 1.f : -1.f;
    const float fl = s ? p.hipL : p.hipR, bl = s ? p.hipR : p.hipL;
    for (const auto& [at, swing] : {std::pair{front, fl}, std::pair{back, bl}}) {
      const V3 top = at + rig.Local(side * 0.14f * H, -0.05f * H, 0);
      const V3 knee = rig.Limb(top, 0.22f * H, swing, 0, side);
      const V3 paw = rig.Limb(knee, 0.22f * H, swing * 0.3f, 0, side);
      const Colour c = Shade(k.legs, rig.Depth(top) >= rig.Depth(body) ? 1 : 0.7f);
      rig.Stroke(top, knee, 0.11f * H, c);
      rig.Stroke(knee, paw, 0.09f * H, c);
    }
  }
  rig.Stroke(back, front, 0.34f * H, k.robe);
  rig.Stroke(back + rig.Local(0, 0.05f * H, 0), front + rig.Local(0, 0.07f * H, 0), 0.16f * H,
             k.trim);
  const V3 head = front + rig.Local(0, 0.16f * H + p.lean * 0.1f * H, 0.2f * H);
  rig.Stroke(front, head, 0.16f * H, k.robe);
  rig.Ball(head, 0.13f * H, k.skin, 0.05f);
  rig.Ball(head + rig.Local(0, -0.04f * H, 0.12f * H), 0.07f * H, Shade(k.skin, 0.8f), 0.06f);
  for (float side : {-1.f, 1.f})
    rig.Ball(head + rig.Local(side * 0.09f * H, 0.12f * H, -0.02f * H), 0.045f * H, k.hair, 0.04f);
  rig.Stroke(back, back + rig.Local(0, 0.12f * H - p.bob, -0.22f * H), 0.05f * H, k.hair);
}

struct FigureJob {
  int figure, look;
  float height;
  bool beast;
};

bool DrawFigure(const FigureJob& job, std::vector<a_framecode>* frames, std::string* error) {
  const Look& look = kLooks[job.look];
  const int w = static_cast<int>(job.height * (job.beast ? 1.6f : 1.0f)) + 8;
  const int h = static_cast<int>(job.height * 1.35f) + 8;
  const int ox = w / 2, oy = h - static_cast<int>(job.height * 0.14f) - 4;
  for (int a = 0; a < kFigureActions; ++a)
    for (int weapon = 0; weapon < kWeaponKinds; ++weapon)
      for (int facing = 0; facing < kFacings; ++facing)
        for (int f = 0; f < kFrames[a]; ++f) {
          const Pose pose = PoseOf(a, job.beast ? 0 : weapon, f, kFrames[a]);
          Rig rig(look, job.height, facing * kPi / 4, pose.twist, ox, oy);
          if (job.beast)
            DrawBeast(rig, pose);
          else
            DrawPerson(rig, pose, weapon);
          RgbaPicture picture(w, h);
          rig.Paint(&picture);
          a_framecode code;
          if (!EncodeFrameRgba(&code, picture.rgba().data(), w, h, 16, 0, error)) return false;
          code.x_offset = -ox;
          code.y_offset = -oy;
          frames->push_back(std::move(code));
        }
  return true;
}

// The stage characters' figures, from the figure column of every stage's character table.
std::set<int> StageFigures(const MkData& data) {
  std::set<int> out;
  const fs::path stages = data.source / "tables" / "stage";
  std::error_code ec;
  for (const auto& dir : fs::directory_iterator(stages, ec))
    for (const auto& file : fs::directory_iterator(dir.path(), ec)) {
      const std::string name = file.path().filename().string();
      if (name.rfind("mandata", 0) != 0 || name.find("AI") != std::string::npos) continue;
      TsvRows rows;
      std::string why;
      if (!ReadTsv(file.path(), &rows, &why)) continue;
      for (size_t r = 2; r < rows.size(); ++r) {
        int figure = -1;
        if (rows[r].size() > 4 && ParseInt(rows[r][4], 0, kFigures - 1, &figure))
          out.insert(figure);
      }
    }
  return out;
}

// The height of the figure table (the tall figures stand in the same table).
float FigureHeight(int figure) {
  return static_cast<float>(96 + figure % 5 * 6);
}

}  // namespace

int CharacterFigure(int characterClass, int body) {
  if (body >= 3) return kBeastFigure;
  return std::clamp(characterClass, 0, kClassFigures - 1);
}

bool MakeFigures(MkData& data, std::string* error) {
  std::vector<FigureJob> jobs;
  for (int f = 0; f <= kBeastFigure; ++f)
    jobs.push_back({f, f, FigureHeight(f) * (f == kBeastFigure ? 1.5f : 1.f), f == kBeastFigure});
  for (int f : StageFigures(data))
    if (f > kBeastFigure)
      jobs.push_back({f, kBeastFigure + 1 + f % (kLookCount - kBeastFigure - 1),
                      static_cast<float>(FigureHeight(f)), false});
  // The figures are drawn side by side, one thread each on at most four cores.
  std::vector<std::string> errors(jobs.size());
  std::vector<char> ok(jobs.size(), 0);
  const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < workers; ++t)
    threads.emplace_back([&, t] {
      for (size_t i = t; i < jobs.size(); i += workers) {
        std::vector<a_framecode> frames;
        char name[32];
        std::snprintf(name, sizeof name, "man\\man%03d", jobs[i].figure);
        ok[i] = DrawFigure(jobs[i], &frames, &errors[i]) &&
                WritePictureSet(GameFile(data.stage, name), frames, &errors[i]);
        if (!ok[i]) errors[i] = std::string(name) + ": " + errors[i];
      }
    });
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < jobs.size(); ++i)
    if (!ok[i]) {
      *error = errors[i];
      return false;
    }
  return true;
}

}  // namespace jwtool
