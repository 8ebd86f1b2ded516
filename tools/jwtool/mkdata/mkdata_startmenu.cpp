// The pictures of the start menu, the slot screen and the loading screen, drawn in the data
// set's own look: paper, ink and jade green. Button faces and headings carry their labels,
// drawn from glyphs that the font builder renders from the font of weibai20_5 in fonts.txt.
//
//   interface\plus_startmenu  0 the background with the idle faces of the three buttons;
//                             1, 3, 5 the buttons hovered, 2, 4, 6 pressed
//   interface\plus_loadsave   0 the new-game panel, 1 the load panel (idle faces of both
//                             buttons in them); 2 confirm hovered, 3 pressed, 4 disabled;
//                             5 cancel hovered, 6 pressed, 7 disabled; 8 and 9 the selection frames
//                             of the two modes; 10 the confirmation window; 11, 13, 15 its yes, no
//                             and close buttons, each pressed + 1
//   interface\plus_loading    0..6 full-screen landscapes with a band for the tip
#include <cmath>

#include "jwtool/mkdata/campaign/mkdata_look.h"

namespace jwtool {
namespace {

// Hills of ink wash along the bottom, in layers, from the seed's shapes.
void Hills(Picture* p, int seed, float base) {
  const float w = static_cast<float>(p->width());
  for (int layer = 0; layer < 3; ++layer) {
    // The outline starts at the bottom left corner and ends at the bottom right one, so each layer
    // is filled from its ridge down to the picture's lower edge.
    std::vector<Point> points{{0, static_cast<float>(p->height())}};
    // Each later layer sits 60 pixels lower and is painted over the one before, so the layers must
    // run from the farthest ridge to the nearest.
    const float level = base + layer * 60;
    for (int k = 0; k <= 8; ++k) {
      const float x = w * k / 8;
      // The sine's absolute value keeps the rise between 40 and 90, so with base 700 the first
      // ridge lies between 610 and 660. The layer changes the sine's step, so the ridges do not
      // run parallel.
      const float rise = 40 + 50 * std::fabs(std::sin(seed * 1.7f + k * (1.3f + layer * 0.4f)));
      points.push_back({x, level - rise});
    }
    points.push_back({w, static_cast<float>(p->height())});
    const Colour c = layer == 0 ? kWash : layer == 1 ? kJadePale : kGrey;
    p->Paint(Polygon(points), c, 0.55f + 0.15f * layer);
  }
}

// Bamboo: a few jointed stalks with leaves.
void Bamboo(Picture* p, float x, float top, float bottom, Colour c) {
  // A joint takes 58 pixels: 52 of stalk and a gap of 6 that holds the ink ring. The test looks at
  // the joint's foot, so the last joint can pass top: from 760 with top 120, it starts at 122 and
  // ends at 70.
  for (float y = bottom; y > top; y -= 58) {
    p->Paint(Stroke({x, y}, {x, y - 52}, 9), c);
    p->Paint(Stroke({x - 6, y - 54}, {x + 6, y - 54}, 3), kInk);
    p->Paint(Stroke({x, y - 30}, {x + 34, y - 44}, 4), c, 0.8f);
    p->Paint(Stroke({x, y - 20}, {x - 30, y - 36}, 4), c, 0.8f);
  }
}

void Frame(Picture* p) {
  const float w = static_cast<float>(p->width()), h = static_cast<float>(p->height());
  for (const Shape& edge :
       {Stroke({20, 20}, {w - 20, 20}, 3), Stroke({w - 20, 20}, {w - 20, h - 20}, 3),
        Stroke({w - 20, h - 20}, {20, h - 20}, 3), Stroke({20, h - 20}, {20, 20}, 3)})
    p->Paint(edge, kInk);
}

constexpr const char* kMenuLabels[] = {"踏上旅程", "讀取進度", "離開遊戲"};
// Buttons 30 high at a step of 34 leave 4 pixels between them: their tops are 440, 474 and 508.
constexpr int kMenuButtonX = 430, kMenuButtonY = 440, kMenuButtonStep = 34, kMenuButtonW = 164,
              kMenuButtonH = 30;

bool StartMenu(Labels* labels, Set* set, std::string* error) {
  Picture bg(1024, 768);
  bg.Fill(kPaper);
  Hills(&bg, 3, 700);
  Bamboo(&bg, 110, 120, 760, kJadeDark);
  Bamboo(&bg, 160, 260, 760, kJade);
  Bamboo(&bg, 900, 180, 760, kJade);
  Frame(&bg);
  // The order makes the ring: a disc, a paper hole in it, then a weaker dark disc of the full
  // radius that tints both.
  bg.Paint(Circle({512, 170}, 70), kJade);
  bg.Paint(Circle({512, 170}, 26), kPaper);
  bg.Paint(Circle({512, 170}, 70), kJadeDark, 0.35f);
  labels->Draw(&bg, "青玉行", kTitleCell, 512, 320, kInk);
  for (int k = 0; k < 3; ++k)
    DrawFace(&bg, labels, kMenuLabels[k], kMenuButtonX, kMenuButtonY + k * kMenuButtonStep,
             kMenuButtonW, kMenuButtonH, kIdle);
  if (!set->Put(0, bg, true, error)) return false;
  // Button k takes two numbers from 1 + 2 * k, so button 1 has 3 hovered and 4 pressed. The sizes
  // are those of the idle faces drawn into the background.
  for (int k = 0; k < 3; ++k)
    for (Face face : {kHovered, kPressed})
      if (!set->Put(1 + 2 * k + (face == kPressed),
                    ButtonPicture(labels, kMenuLabels[k], kMenuButtonW, kMenuButtonH, face), false,
                    error))
        return false;
  return true;
}

// The eighth row of the load panel ends at 41 + 7 * 36 + 32 = 325, 8 above the buttons at 333. A
// change of row step or height must keep that room.
constexpr int kPanelW = 568, kPanelH = 408, kRowLeft = 63, kRowRight = 532, kRowTop = 41,
              kRowStep = 36, kRowH = 32, kSlotButtonW = 104, kSlotButtonH = 30, kConfirmX = 157,
              kCancelX = 307, kButtonsY = 333, kNewGameOffset = 28;
constexpr int kWindowW = 400, kWindowH = 170, kWindowButtonY = 388 - 268;

bool LoadSave(Labels* labels, Set* set, std::string* error) {
  for (int mode = 0; mode < 2; ++mode) {
    // The offset moves rows and buttons together while the heading stays. In the new-game panel
    // the buttons then end at 333 + 28 + 30 = 391, still inside the height of 408.
    const int offset = mode == 0 ? kNewGameOffset : 0;
    Picture panel(kPanelW, kPanelH);
    panel.Paint(Rounded(0, 0, kPanelW, kPanelH, 12), kInk);
    panel.Paint(Rounded(3, 3, kPanelW - 3, kPanelH - 3, 10), kPaper);
    panel.Paint(Rounded(8, 8, kPanelW - 8, 36, 6), mode == 0 ? kJade : kVermilion);
    labels->Draw(&panel, mode == 0 ? "選擇進度位置" : "讀取進度", kHeadingCell, kPanelW / 2.f, 22,
                 kPaper);
    for (int row = 0; row < 8; ++row) {
      const float top = static_cast<float>(kRowTop + offset + row * kRowStep);
      panel.Paint(Rounded(kRowLeft, top, kRowRight, top + kRowH, 4), kInk, 0.72f);
      labels->Draw(&panel, std::to_string(row + 1), kButtonCell, 40, top + kRowH / 2.f, kInk);
    }
    for (auto [x, label] : {std::pair{kConfirmX, "確定"}, std::pair{kCancelX, "返回"}})
      DrawFace(&panel, labels, label, static_cast<float>(x), static_cast<float>(kButtonsY + offset),
               kSlotButtonW, kSlotButtonH, kIdle);
    if (!set->Put(mode, panel, false, error)) return false;
  }
  // One set of confirm and cancel pictures serves both panels, since label and size are the same
  // in each.
  const std::pair<int, Face> faces[] = {{2, kHovered}, {3, kPressed}, {4, kDisabled}};
  for (auto [i, face] : faces)
    if (!set->Put(i, ButtonPicture(labels, "確定", kSlotButtonW, kSlotButtonH, face), false, error))
      return false;
  for (auto [i, face] : {std::pair{5, kHovered}, std::pair{6, kPressed}, std::pair{7, kDisabled}})
    if (!set->Put(i, ButtonPicture(labels, "返回", kSlotButtonW, kSlotButtonH, face), false, error))
      return false;
  for (int mode = 0; mode < 2; ++mode) {
    // The frame is 4 pixels larger than a row bar both ways, 473 by 36. Its height equals the row
    // step, so a taller frame would reach into the neighbouring rows.
    const float w = kRowRight - kRowLeft + 4, h = kRowH + 4;
    Picture frame(static_cast<int>(w), static_cast<int>(h));
    // The same colours as the heading bars of the two panels, so mode and colour must be kept in
    // step.
    const Colour c = mode == 0 ? kJade : kVermilion;
    for (const Shape& edge : {Stroke({1.5f, 1.5f}, {w - 1.5f, 1.5f}, 3),
                              Stroke({w - 1.5f, 1.5f}, {w - 1.5f, h - 1.5f}, 3),
                              Stroke({w - 1.5f, h - 1.5f}, {1.5f, h - 1.5f}, 3),
                              Stroke({1.5f, h - 1.5f}, {1.5f, 1.5f}, 3)})
      frame.Paint(edge, c);
    if (!set->Put(8 + mode, frame, false, error)) return false;
  }
  Picture window(kWindowW, kWindowH);
  window.Paint(Rounded(0, 0, kWindowW, kWindowH, 10), kInk);
  window.Paint(Rounded(3, 3, kWindowW - 3, kWindowH - 3, 8), kJadeDark);
  // The darker field ends at 112, which leaves the strip from 120 down for the buttons; they are
  // pictures of their own and not drawn here.
  window.Paint(Rounded(8, 8, kWindowW - 8, kWindowButtonY - 8, 6), kInk, 0.5f);
  if (!set->Put(10, window, false, error)) return false;
  // The unpressed picture is drawn with the hovered face, and kIdle here only selects the first
  // number of the pair: button 1 has 13 unpressed and 14 pressed.
  const char* window_labels[] = {"是", "否", "確定"};
  for (int b = 0; b < 3; ++b)
    for (Face face : {kIdle, kPressed})
      if (!set->Put(11 + 2 * b + (face == kPressed),
                    ButtonPicture(labels, window_labels[b], kSlotButtonW, kSlotButtonH,
                                  face == kIdle ? kHovered : kPressed),
                    false, error))
        return false;
  return true;
}

bool Loading(Set* set, std::string* error) {
  for (int i = 0; i < 7; ++i) {
    Picture p(1024, 768);
    p.Fill(kPaper);
    // The sun or the moon, then the hills and a stand of bamboo where the seed puts it.
    p.Paint(Circle({180.f + 110 * i, 150.f + 20 * (i % 3)}, 46), i % 2 ? kVermilion : kWash, 0.8f);
    Hills(&p, i + 5, 430 + 25 * (i % 3));
    // Odd pictures have the bamboo on the right, moving left from 840, and even ones on the left,
    // moving right from 120.
    const float x = i % 2 ? 860.f - 20 * i : 120.f + 25 * i;
    Bamboo(&p, x, 140, 500, kJadeDark);
    Bamboo(&p, x + 48, 230, 500, kJade);
    // The band is painted after the bamboo, whose stalks end at 500, so it covers their feet.
    p.Rect(0, 496, 1024, 552, kInk, 0.85f);
    Frame(&p);
    if (!set->Put(static_cast<size_t>(i), p, true, error)) return false;
  }
  return true;
}

}  // namespace

bool MakeMenuPictures(MkData& data, std::string* error) {
  std::string ttf;
  int face = 0;
  if (!LabelFont(data, &ttf, &face, error)) return false;
  // Declared before the labels that use its path, so it is destroyed after them.
  const LabelScratch scratch(data, "labels");
  Labels labels(scratch.path(), ttf, face);
  // Once a step fails, the && chain skips the rest, so the error text of that step is kept.
  bool ok = labels.Add("青玉行", kTitleCell, error);
  for (const char* text : {"選擇進度位置", "讀取進度"})
    ok = ok && labels.Add(text, kHeadingCell, error);
  // The load label is added twice, as a heading and at button size, because each use has its own
  // cell size. A text changed in the drawing code must be changed here too.
  for (const char* text : {"踏上旅程", "讀取進度", "離開遊戲", "確定", "返回", "是", "否"})
    ok = ok && labels.Add(text, kButtonCell, error);
  for (int row = 1; row <= 8; ++row) ok = ok && labels.Add(std::to_string(row), kButtonCell, error);
  ok = ok && labels.Build(error);
  Set menu, loadsave, loading;
  // All three sets are drawn before the first is written, so a drawing failure leaves no picture
  // set half replaced; a failed write can still follow a finished one.
  ok = ok && StartMenu(&labels, &menu, error) && LoadSave(&labels, &loadsave, error) &&
       Loading(&loading, error) &&
       WritePictureSet(GameFile(data.stage, "interface\\plus_startmenu"), menu.frames, error) &&
       WritePictureSet(GameFile(data.stage, "interface\\plus_loadsave"), loadsave.frames, error) &&
       WritePictureSet(GameFile(data.stage, "interface\\plus_loading"), loading.frames, error);
  return ok;
}

}  // namespace jwtool
