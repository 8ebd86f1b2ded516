// The pictures of the small windows that open over the screens: the system window, the message
// and confirmation windows, the achievement window, and the battle's condition, level-up and
// reward windows. Each window carries the idle faces of its buttons; the button frames are the
// hovered face, then the pressed one (then the disabled one where a button can be disabled).
//
//   interface\plus_syswindow              0 the window (336 x 300, at (344, 274)); 1 the slider
//                                         knob; 2, 4, 6 load, return and end hovered, 3, 5, 7
//                                         pressed; 8 the check mark
//   interface\plus_popwin                 0 the two-button window (420 x 180); 1, 2, 3 its first
//                                         button hovered, pressed, disabled; 4, 5 the second
//                                         hovered, pressed; 6, 7 the one-button window's button
//                                         hovered, pressed; 8 the one-button window; 9 the
//                                         achievement window (282 x 150); 10, 11 its button
//   fightinter\plus_popwin_condition      0 the window (312 x 220); 1, 2 its button
//   fightinter\plus_manlevelup            0 the window (280 x 270) with the twelve gain labels;
//                                         1, 2 its button
//   fightinter\plus_popwin_getstuff       0 the one-reward window (260 x 130); 1, 2 its button;
//                                         3 the list window (360 x 450); 4, 5 its button; 6 the
//                                         list's scroll thumb
#include "jwtool/mkdata/campaign/mkdata_look.h"

namespace jwtool {
namespace {

// A window: an ink edge, a paper field and a jade heading band when there is a title.
Picture Window(Labels* labels, int w, int h, const std::string& title) {
  Picture p(w, h);
  p.Paint(Rounded(0, 0, float(w), float(h), 10), kInk);
  p.Paint(Rounded(3, 3, float(w - 3), float(h - 3), 8), kPaper);
  if (!title.empty()) {
    p.Paint(Rounded(8, 6, float(w - 8), 28, 5), kJade);
    labels->Draw(&p, title, kButtonCell, w / 2.f, 17, kPaper);
  }
  return p;
}

struct ButtonSpot {
  const char* label;
  int x, y, w, h;
};

// Draws the idle face of each button into the window and puts the hovered and pressed faces
// (and the disabled one when asked) from frame `first` on.
bool Buttons(Labels* labels, Picture* window, std::initializer_list<ButtonSpot> spots, Set* set,
             size_t first, bool disabled, std::string* error) {
  for (const ButtonSpot& b : spots) {
    DrawFace(window, labels, b.label, float(b.x), float(b.y), float(b.w), float(b.h), kIdle);
    if (!set->Put(first, ButtonPicture(labels, b.label, b.w, b.h, kHovered), false, error) ||
        !set->Put(first + 1, ButtonPicture(labels, b.label, b.w, b.h, kPressed), false, error))
      return false;
    first += 2;
    if (disabled &&
        !set->Put(first++, ButtonPicture(labels, b.label, b.w, b.h, kDisabled), false, error))
      return false;
  }
  return true;
}

constexpr const char* kSliderLabels[3] = {"音樂", "音效", "戰速"};
constexpr const char* kSystemButtons[3] = {"讀取進度", "返回遊戲", "結束遊戲"};
constexpr const char* kCheckLabel = "顯示仇恨";
constexpr int kSysW = 336, kSysH = 300, kSliderX = 142, kSliderLength = 155, kSysButtonW = 150,
              kSysButtonH = 26;

bool SystemWindow(Labels* labels, Set* set, std::string* error) {
  Picture window = Window(labels, kSysW, kSysH, "系統");
  for (int k = 0; k < 3; ++k) {
    const float y = 29.f + 42 * k + 19;
    labels->Draw(&window, kSliderLabels[k], kButtonCell, 80, y, kInk);
    window.Paint(Rounded(kSliderX, y - 3, kSliderX + kSliderLength + 22, y + 3, 2), kInk, 0.7f);
  }
  window.Paint(Box(193, 157, 211, 175), kInk);
  window.Paint(Box(195, 159, 209, 173), kPaper);
  labels->Draw(&window, kCheckLabel, kButtonCell, 262, 166, kInk);
  if (!set->Put(
          1,
          [] {
            Picture knob(22, 38);
            knob.Paint(Rounded(2, 6, 20, 32, 4), kInk);
            knob.Paint(Rounded(4, 8, 18, 30, 3), kJade);
            return knob;
          }(),
          false, error))
    return false;
  for (int k = 0; k < 3; ++k)
    if (!Buttons(labels, &window,
                 {{kSystemButtons[k], kSliderX, 182 + 29 * k, kSysButtonW, kSysButtonH}}, set,
                 2 + 2 * k, false, error))
      return false;
  Picture check(18, 18);
  check.Paint(Stroke({4, 9}, {8, 14}, 3), kJadeDark);
  check.Paint(Stroke({8, 14}, {15, 3}, 3), kJadeDark);
  return set->Put(8, check, false, error) && set->Put(0, window, false, error);
}

constexpr int kPopW = 420, kPopH = 180, kPopButtonW = 100, kPopButtonH = 30, kPopButtonY = 134;

bool PopWin(Labels* labels, Set* set, std::string* error) {
  Picture two = Window(labels, kPopW, kPopH, "");
  Picture one = Window(labels, kPopW, kPopH, "");
  // The achievement window writes its texts in white: a dark field.
  Picture achievement = Window(labels, 282, 150, "成就");
  achievement.Paint(Rounded(8, 34, 274, 104, 6), kJadeDark);
  return Buttons(labels, &two, {{"確定", 70, kPopButtonY, kPopButtonW, kPopButtonH}}, set, 1, true,
                 error) &&
         Buttons(labels, &two, {{"取消", 250, kPopButtonY, kPopButtonW, kPopButtonH}}, set, 4,
                 false, error) &&
         Buttons(labels, &one, {{"確定", 160, kPopButtonY, kPopButtonW, kPopButtonH}}, set, 6,
                 false, error) &&
         Buttons(labels, &achievement, {{"確定", 78, 112, 126, 28}}, set, 10, false, error) &&
         set->Put(0, two, false, error) && set->Put(8, one, false, error) &&
         set->Put(9, achievement, false, error);
}

bool Condition(Labels* labels, Set* set, std::string* error) {
  Picture window = Window(labels, 312, 220, "");
  labels->Draw(&window, "勝利條件", kButtonCell, 60, 20, kJadeDark);
  labels->Draw(&window, "失敗條件", kButtonCell, 60, 105, kVermilion);
  window.Paint(Stroke({14, 95}, {298, 95}, 1.5f), kInk, 0.5f);
  return Buttons(labels, &window, {{"確定", 51, 177, 100, 30}}, set, 1, false, error) &&
         set->Put(0, window, false, error);
}

constexpr const char* kGainLabels[12] = {"生命", "內力", "怒氣", "悟性", "身法", "技點",
                                         "外功", "寒功", "炎功", "外防", "寒防", "炎防"};

bool LevelUp(Labels* labels, Set* set, std::string* error) {
  Picture window = Window(labels, 280, 270, "");
  window.Paint(Rounded(18, 16, 116, 92, 6), kWash);
  labels->Draw(&window, "升級", kHeadingCell, 210, 18, kVermilion);
  labels->Draw(&window, "等級", kButtonCell, 140 + 0, 70, kInk);
  for (int k = 0; k < 12; ++k)
    labels->Draw(&window, kGainLabels[k], kButtonCell, k < 6 ? 50.f : 150.f,
                 102.f + 20 * (k % 6) + 8, kInk);
  return Buttons(labels, &window, {{"確定", 90, 229, 100, 30}}, set, 1, false, error) &&
         set->Put(0, window, false, error);
}

bool GetStuff(Labels* labels, Set* set, std::string* error) {
  Picture one = Window(labels, 260, 130, "");
  Picture list = Window(labels, 360, 450, "獲得物品");
  for (int row = 0; row < 8; ++row)
    list.Paint(Rounded(14, 40.f + 50 * row, 326, 86.f + 50 * row, 5), kWash, 0.6f);
  list.Paint(Rounded(332, 40, 348, 436, 4), kInk, 0.4f);
  Picture thumb(16, 40);
  thumb.Paint(Rounded(1, 1, 15, 39, 4), kJadeDark);
  return Buttons(labels, &one, {{"確定", 73, 92, 110, 30}}, set, 1, false, error) &&
         Buttons(labels, &list, {{"全部收下", 115, 413, 130, 30}}, set, 4, false, error) &&
         set->Put(0, one, false, error) && set->Put(3, list, false, error) &&
         set->Put(6, thumb, false, error);
}

}  // namespace

bool MakePopupPictures(MkData& data, std::string* error) {
  std::string ttf;
  int face = 0;
  if (!LabelFont(data, &ttf, &face, error)) return false;
  const LabelScratch scratch(data, "popuplabels");
  Labels labels(scratch.path(), ttf, face);
  bool ok = labels.Add("升級", kHeadingCell, error);
  for (const char* text : kSliderLabels) ok = ok && labels.Add(text, kButtonCell, error);
  for (const char* text : kSystemButtons) ok = ok && labels.Add(text, kButtonCell, error);
  for (const char* text : kGainLabels) ok = ok && labels.Add(text, kButtonCell, error);
  for (const char* text : {kCheckLabel, "系統", "確定", "取消", "成就", "勝利條件", "失敗條件",
                           "等級", "獲得物品", "全部收下"})
    ok = ok && labels.Add(text, kButtonCell, error);
  if (!ok || !labels.Build(error)) return false;
  Set sys, pop, condition, levelup, getstuff;
  return SystemWindow(&labels, &sys, error) && PopWin(&labels, &pop, error) &&
         Condition(&labels, &condition, error) && LevelUp(&labels, &levelup, error) &&
         GetStuff(&labels, &getstuff, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_syswindow"), sys.frames, error) &&
         WritePictureSet(GameFile(data.stage, "interface\\plus_popwin"), pop.frames, error) &&
         WritePictureSet(GameFile(data.stage, "fightinter\\plus_popwin_condition"),
                         condition.frames, error) &&
         WritePictureSet(GameFile(data.stage, "fightinter\\plus_manlevelup"), levelup.frames,
                         error) &&
         WritePictureSet(GameFile(data.stage, "fightinter\\plus_popwin_getstuff"), getstuff.frames,
                         error);
}

}  // namespace jwtool
