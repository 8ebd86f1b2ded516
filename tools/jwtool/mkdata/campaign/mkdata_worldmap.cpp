// The world map's pictures, drawn from "world.txt" so that the land shows the roads and the
// nodes that the tables give.
//
//   map\outmap                0 the land (3600 x 2400): paper ground, ink mountains, rivers, the
//                             roads between the nodes, city sites and node marks
//   interface\plus_globalmap  0 the overview window (the land at quarter scale in a frame with a
//                             close button); 1 a closed city, 2 an open city, 3 a node mark;
//                             4 the view's frame (256 x 192); battle icons 5 main, 7 branch,
//                             9 random won before, 11 random not won, each blinking + 1; 13 the
//                             close button pressed
//   interface\plus_sysupper   0 the top bar; system buttons 0..3 idle 1, 3, 5, 7 and pressed 2, 4,
//                             6, 8; store buttons 0..3 idle 9, 11, 13, 15 and pressed 10, 12, 14,
//                             16; battle icons 17 main, 19 branch, 21 random won before, 33
//                             random not won, each blinking + 1, centred on the node's foot;
//                             23..32 the digits 0..9
//   interface\mandisk         0..6 the open city discs of 1..7 places, 7..13 the closed ones, 14
//   the
//                             mark of a reachable city
//   interface\plus_cityname   0..27 the city names
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "campaign/world.h"
#include "jwtool/mkdata/campaign/mkdata_look.h"
#include "jwtool/mkdata/campaign/world_source.h"

namespace jwtool {
namespace {

constexpr Colour kRiver{120, 150, 160}, kRoad{150, 112, 70}, kOchre{196, 160, 96},
    kGold{226, 190, 90}, kCrimson{186, 44, 36}, kMoss{112, 140, 96};

// A repeatable pseudo-random value in 0..1 for (a, b).
float Hash(int a, int b) {
  uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.f;
}

// The nearest distance from p to a node or to a road.
float Clearance(const World& world, Point p) {
  float best = 1e9f;
  for (int a = 0; a < kMapNodes; ++a) {
    const Point pa{static_cast<float>(world.nodes[a].x), static_cast<float>(world.nodes[a].y)};
    best = std::min(best, std::hypot(p.x - pa.x, p.y - pa.y));
    for (int b = a + 1; b < kMapNodes; ++b)
      if (world.distance[a][b] > 0) {
        const Point pb{static_cast<float>(world.nodes[b].x), static_cast<float>(world.nodes[b].y)};
        best = std::min(best, Stroke(pa, pb, 0).Distance(p));
      }
  }
  return best;
}

// The ground, the rivers and the mountains: what the overview shows at quarter scale.
void Land(const World& world, Picture* p) {
  const int w = p->width(), h = p->height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float tone = 0.5f + 0.25f * std::sin(x * 0.0031f + std::sin(y * 0.0023f) * 2) +
                         0.25f * std::sin(y * 0.0041f + x * 0.0012f);
      const Colour c{static_cast<uint8_t>(kPaper.r - 22 * tone),
                     static_cast<uint8_t>(kPaper.g - 20 * tone),
                     static_cast<uint8_t>(kPaper.b - 26 * tone)};
      p->Blend(x, y, c, 1);
    }
  // Three rivers, each a chain of short strokes that meanders from one edge to another.
  for (int r = 0; r < 3; ++r) {
    Point at{static_cast<float>(w) * (0.2f + 0.3f * r), 0};
    float width = 7;
    while (at.y < static_cast<float>(h)) {
      const Point next{
          at.x + 60 * std::sin(at.y * 0.004f + r * 2.1f) + 25 * (Hash(r, int(at.y)) - .5f),
          at.y + 40};
      p->Paint(Stroke(at, next, width), kRiver, 0.7f);
      at = next;
      width = std::min(26.f, width + 0.12f);
    }
  }
  // Mountains where the land is clear of the nodes and the roads: ink peaks with a wash.
  for (int i = 0; i < 900; ++i) {
    const Point foot{Hash(i, 1) * static_cast<float>(w), Hash(i, 2) * static_cast<float>(h)};
    if (Clearance(world, foot) < 110) continue;
    const float size = 40 + 70 * Hash(i, 3);
    const Point top{foot.x + size * (Hash(i, 4) - 0.5f) * 0.4f, foot.y - size};
    p->Paint(Polygon({{foot.x - size * 0.9f, foot.y}, top, {foot.x + size * 0.9f, foot.y}}),
             i % 3 ? kWash : kMoss, 0.8f);
    p->Paint(Stroke({foot.x - size * 0.9f, foot.y}, top, 3), kInk, 0.8f);
    p->Paint(Stroke(top, {foot.x + size * 0.5f, foot.y - size * 0.3f}, 2), kInk, 0.6f);
  }
}

// The quarter-scale picture: each pixel the mean of 4 x 4.
Picture Quarter(const Picture& full) {
  Picture q(full.width() / 4, full.height() / 4);
  const std::vector<uint8_t>& src = full.rgba();
  for (int y = 0; y < q.height(); ++y)
    for (int x = 0; x < q.width(); ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) {
          const size_t at = (static_cast<size_t>(y * 4 + dy) * full.width() + x * 4 + dx) * 4;
          for (int k = 0; k < 3; ++k) sum[k] += src[at + k];
        }
      q.Blend(x, y, {uint8_t(sum[0] / 16), uint8_t(sum[1] / 16), uint8_t(sum[2] / 16)}, 1);
    }
  return q;
}

void RoadsAndNodes(const World& world, Picture* p) {
  for (int a = 0; a < kMapNodes; ++a)
    for (int b = a + 1; b < kMapNodes; ++b)
      if (world.distance[a][b] > 0) {
        const Point pa{float(world.nodes[a].x), float(world.nodes[a].y)};
        const Point pb{float(world.nodes[b].x), float(world.nodes[b].y)};
        // A dashed road: short strokes along the way.
        const float length = std::hypot(pb.x - pa.x, pb.y - pa.y);
        for (float t = 0; t < length; t += 28) {
          const float u = t / length, v = std::min(1.f, (t + 18) / length);
          p->Paint(Stroke({pa.x + (pb.x - pa.x) * u, pa.y + (pb.y - pa.y) * u},
                          {pa.x + (pb.x - pa.x) * v, pa.y + (pb.y - pa.y) * v}, 6),
                   kRoad, 0.85f);
        }
      }
  for (int n = 0; n < kMapNodes; ++n) {
    const Point at{float(world.nodes[n].x), float(world.nodes[n].y)};
    if (n < kCities) {
      p->Paint(Circle(at, 70), kOchre, 0.35f);
      p->Paint(Box(at.x - 40, at.y - 30, at.x + 40, at.y + 10), kInk, 0.25f);
    } else {
      p->Paint(Circle(at, 11), kInk);
      p->Paint(Circle(at, 7), kVermilion);
    }
  }
}

// An ellipse as a polygon.
Shape Ellipse(Point c, float rx, float ry) {
  std::vector<Point> points;
  for (int k = 0; k < 72; ++k) {
    const float a = k * 6.2832f / 72;
    points.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
  return Polygon(points);
}

// The place offsets of the world map: where a character of a city of n places stands.
constexpr int kPlaceOffsets[7][7][2] = {
    {{126, 55}},
    {{78, 55}, {176, 55}},
    {{86, 43}, {170, 43}, {128, 82}},
    {{86, 33}, {167, 33}, {86, 77}, {167, 77}},
    {{126, 22}, {73, 46}, {180, 46}, {90, 81}, {162, 81}},
    {{95, 25}, {158, 25}, {63, 55}, {191, 55}, {95, 85}, {158, 85}},
    {{95, 25}, {158, 25}, {63, 55}, {126, 55}, {191, 55}, {95, 85}, {158, 85}}};

constexpr int kDiscW = 250, kDiscH = 110;

Picture Disc(int places, bool open) {
  Picture p(kDiscW, kDiscH);
  const Point c{125, 55};
  p.Paint(Ellipse(c, 122, 52), kInk, 0.8f);
  p.Paint(Ellipse(c, 117, 48), open ? kJadePale : kWash, 0.9f);
  p.Paint(Ellipse(c, 100, 38), open ? kJade : kGrey, 0.25f);
  for (int k = 0; k < places; ++k) {
    const Point at{float(kPlaceOffsets[places - 1][k][0]), float(kPlaceOffsets[places - 1][k][1])};
    p.Paint(Ellipse({at.x, at.y + 8}, 16, 6), open ? kJadeDark : kInk, 0.5f);
  }
  if (!open)
    for (int k = 0; k < 2; ++k)
      p.Paint(Stroke({90.f, 30.f + 50 * k}, {160.f, 80.f - 50 * k}, 5), kVermilion, 0.8f);
  return p;
}

Picture ReachableMark() {
  Picture p(278, 140);
  p.Paint(Ellipse({139, 70}, 136, 66), kGold, 0.35f);
  for (float a = 0; a < 6.2832f; a += 0.04f)
    p.Paint(Stroke({139 + 132 * std::cos(a), 70 + 62 * std::sin(a)},
                   {139 + 132 * std::cos(a + 0.04f), 70 + 62 * std::sin(a + 0.04f)}, 4),
            kGold);
  return p;
}

// A battle flag: a pole whose foot is the node, and a banner in the kind's colour; `lit` is the
// bright half of the blink.
Picture Flag(Colour banner, bool lit, float scale) {
  const int w = static_cast<int>(40 * scale), h = static_cast<int>(48 * scale);
  Picture p(w, h);
  const float s = scale;
  p.Paint(Stroke({6 * s, 46 * s}, {6 * s, 3 * s}, 3 * s), kInk);
  p.Paint(Polygon({{7 * s, 4 * s}, {37 * s, 12 * s}, {7 * s, 24 * s}}), banner, lit ? 1 : 0.75f);
  if (lit) p.Paint(Polygon({{7 * s, 4 * s}, {37 * s, 12 * s}, {7 * s, 24 * s}}), kGold, 0.35f);
  p.Paint(Circle({6 * s, 45 * s}, 3 * s), lit ? kGold : kInk);
  return p;
}

bool PutFlag(Set* set, size_t i, Colour banner, float scale, std::string* error) {
  for (int lit = 0; lit < 2; ++lit) {
    if (!set->Put(i + lit, Flag(banner, lit, scale), false, error)) return false;
    set->frames[i + lit].x_offset = -static_cast<int>(6 * scale);
    set->frames[i + lit].y_offset = -static_cast<int>(46 * scale);
  }
  return true;
}

constexpr int kBarH = 36;
constexpr int kStoreW = 110, kStoreH = 38, kSystemW = 42, kSystemH = 40;
constexpr const char* kStoreLabels[4] = {"兵器鋪", "藥鋪", "書坊", "工坊"};
constexpr const char* kSystemLabels[4] = {"隊", "功", "圖", "系"};
constexpr int kDigitW = 9, kDigitH = 16;

bool TopBar(Labels* labels, Set* set, std::string* error) {
  Picture bar(1024, kBarH);
  bar.Rect(0, 0, 1024, kBarH, kInk);
  bar.Rect(0, 2, 1024, kBarH - 3, kJadeDark);
  bar.Rect(0, kBarH - 3, 1024, kBarH, kGold);
  bar.Paint(Rounded(20, 5, 326, kBarH - 7, 5), kPaper, 0.9f);
  if (!set->Put(0, bar, false, error)) return false;
  for (int b = 0; b < 4; ++b)
    for (Face face : {kIdle, kPressed}) {
      const bool pressed = face == kPressed;
      if (!set->Put(9 + 2 * b + pressed,
                    ButtonPicture(labels, kStoreLabels[b], kStoreW, kStoreH - 4,
                                  pressed ? kPressed : kHovered),
                    false, error) ||
          !set->Put(1 + 2 * b + pressed,
                    ButtonPicture(labels, kSystemLabels[b], kSystemW - 2, kSystemH - 4,
                                  pressed ? kPressed : kHovered),
                    false, error))
        return false;
      // Both sit a few pixels above the bar: their tops are cut by the screen.
      set->frames[9 + 2 * b + pressed].y_offset = 4;
      set->frames[1 + 2 * b + pressed].y_offset = 5;
    }
  if (!PutFlag(set, 17, kCrimson, 1, error) || !PutFlag(set, 19, kJade, 1, error) ||
      !PutFlag(set, 21, kOchre, 1, error) || !PutFlag(set, 33, kVermilion, 1, error))
    return false;
  for (int d = 0; d < 10; ++d) {
    Picture digit(kDigitW, kDigitH);
    labels->Draw(&digit, std::to_string(d), kDigitH, kDigitW / 2.f, kDigitH / 2.f, kInk);
    if (!set->Put(23 + d, digit, false, error)) return false;
  }
  return true;
}

constexpr int kOverviewW = 900, kOverviewH = 600, kOverviewBorder = 12;

bool Overview(const Picture& quarter, Labels* labels, Set* set, std::string* error) {
  Picture window(kOverviewW + 2 * kOverviewBorder, kOverviewH + 2 * kOverviewBorder + 30);
  window.Paint(Rounded(0, 0, float(window.width()), float(window.height()), 10), kInk);
  window.Paint(Rounded(4, 4, float(window.width() - 4), float(window.height() - 4), 8), kJadeDark);
  const std::vector<uint8_t>& q = quarter.rgba();
  for (int y = 0; y < kOverviewH; ++y)
    for (int x = 0; x < kOverviewW; ++x) {
      const size_t at = (static_cast<size_t>(y) * kOverviewW + x) * 4;
      window.Blend(kOverviewBorder + x, kOverviewBorder + 30 + y, {q[at], q[at + 1], q[at + 2]}, 1);
    }
  labels->Draw(&window, "天下輿圖", kHeadingCell, window.width() / 2.f, 22, kPaper);
  DrawFace(&window, labels, "關", float(window.width() - 52), 6, 40, 26, kIdle);
  if (!set->Put(0, window, false, error)) return false;
  for (int open = 0; open < 2; ++open) {
    Picture city(44, 44);
    city.Paint(Circle({22, 22}, 20), kInk);
    city.Paint(Circle({22, 22}, 17), open ? kJade : kGrey);
    city.Paint(Circle({22, 22}, 9), kPaper, 0.6f);
    if (!set->Put(1 + open, city, false, error)) return false;
  }
  Picture mark(16, 16);
  mark.Paint(Circle({8, 8}, 6), kInk);
  mark.Paint(Circle({8, 8}, 4), kVermilion);
  if (!set->Put(3, mark, false, error)) return false;
  Picture view(256, 192);
  for (const Shape& edge :
       {Stroke({1.5f, 1.5f}, {254.5f, 1.5f}, 3), Stroke({254.5f, 1.5f}, {254.5f, 190.5f}, 3),
        Stroke({254.5f, 190.5f}, {1.5f, 190.5f}, 3), Stroke({1.5f, 190.5f}, {1.5f, 1.5f}, 3)})
    view.Paint(edge, kGold);
  if (!set->Put(4, view, false, error)) return false;
  const Colour banners[4] = {kCrimson, kJade, kOchre, kVermilion};
  for (int k = 0; k < 4; ++k)
    for (int lit = 0; lit < 2; ++lit)
      if (!set->Put(5 + 2 * k + lit, Flag(banners[k], lit, 0.55f), false, error)) return false;
  return set->Put(13, ButtonPicture(labels, "關", 40, 26, kPressed), false, error);
}

bool CityNames(const World& world, Labels* labels, Set* set, std::string* error) {
  for (int c = 0; c < kCities; ++c) {
    Picture name(120, 28);
    name.Paint(Rounded(2, 2, 118, 26, 6), kPaper, 0.85f);
    labels->Draw(&name, world.nodes[c].name, kButtonCell, 60, 14, kInk);
    if (!set->Put(static_cast<size_t>(c), name, false, error)) return false;
  }
  return true;
}

}  // namespace

bool MakeWorldMapPictures(MkData& data, std::string* error) {
  World world;
  if (!ReadWorld(data.source / "world.txt", &world, error)) return false;
  std::string ttf;
  int face = 0;
  if (!LabelFont(data, &ttf, &face, error)) return false;
  const LabelScratch scratch(data, "worldlabels");
  Labels labels(scratch.path(), ttf, face);
  bool ok = labels.Add("天下輿圖", kHeadingCell, error) && labels.Add("關", kButtonCell, error);
  for (const char* text : kStoreLabels) ok = ok && labels.Add(text, kButtonCell, error);
  for (const char* text : kSystemLabels) ok = ok && labels.Add(text, kButtonCell, error);
  for (int d = 0; d < 10; ++d) ok = ok && labels.Add(std::to_string(d), kDigitH, error);
  for (int c = 0; c < kCities; ++c) ok = ok && labels.Add(world.nodes[c].name, kButtonCell, error);
  if (!ok || !labels.Build(error)) return false;

  Picture land(kMapWidth, kMapHeight);
  Land(world, &land);
  const Picture quarter = Quarter(land);
  RoadsAndNodes(world, &land);
  Set outmap, overview, bar, discs, names;
  ok = outmap.Put(0, land, true, error) && Overview(quarter, &labels, &overview, error) &&
       TopBar(&labels, &bar, error) && CityNames(world, &labels, &names, error);
  for (int places = 1; ok && places <= kCityPlaces; ++places)
    ok = discs.Put(places - 1, Disc(places, true), false, error) &&
         discs.Put(places - 1 + kCityPlaces, Disc(places, false), false, error);
  ok = ok && discs.Put(14, ReachableMark(), false, error);
  return ok && WritePictureSet(GameFile(data.stage, "map\\outmap"), outmap.frames, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_globalmap"), overview.frames,
                         error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_sysupper"), bar.frames, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\mandisk"), discs.frames, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_cityname"), names.frames, error);
}

}  // namespace jwtool
