#include "campaign/slotscreen.h"

#include <algorithm>

#include "a_lib/a_dsound.h"
#include "campaign/flow.h"
#include "campaign/gamestate.h"
#include "newlib/CExecl.h"
#include "newlib/display.h"
#include "newlib/edition.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "newlib/text.h"
#include "platform/platform.h"
#include "rules/gametext.h"

namespace {

constexpr int kPointSound = 0;  // a button pressed
constexpr int kRowSound = 2;    // a row selected

// The panel and its rows, relative to the panel's corner; rows and buttons sit lower by the
// mode offset in new-game mode.
constexpr int kPanelX = 228, kPanelY = 180;
constexpr int kNewGameOffset = 28;
constexpr int kRowTop = 41, kRowStep = 36, kRowHeight = 32, kRowLeft = 63, kRowRight = 532;
constexpr int kLabelX = 84, kYearRight = 196, kSeasonX = 226, kDayX = 260;
// The money ends at kMoneyRight, so that its largest value (seven digits) stays clear of the
// day; the date starts a gap after it and is cut to the bytes that fit before the row's end.
constexpr int kMoneyRight = 428, kDateX = 444, kDateRight = kRowRight - 8;
constexpr int kConfirmX = 157, kCancelX = 307, kButtonsY = 333;
// The selection frame lies two pixels around the row.
constexpr int kFrameMargin = 2;

// Frames of the set.
constexpr int kPanelNew = 0, kPanelLoad = 1, kConfirmFace = 2, kCancelFace = 5, kFrameNew = 8,
              kFrameLoad = 9, kWindow = 10, kYesFace = 11, kNoFace = 13, kCloseFace = 15;

// The confirmation window: message text in a box of 16 characters, its buttons.
constexpr int kWindowX = 312, kWindowY = 268;
constexpr int kMessageX = kWindowX + 40, kMessageY = kWindowY + 36, kMessageBytes = 32,
              kMessageLine = 24;
constexpr int kYesX = 382, kNoX = 517, kCloseX = 453, kWindowButtonY = 388;

constexpr int kWhite = 0x7FFF, kYellow = 0x7FE0, kRed = 0x7C00, kShadow = 0;

// 存檔損壞，無法讀取 ("the save is damaged and cannot be read").
constexpr const char* kDamagedLabel =
    "\xA6\x73\xC0\xC9\xB7\x6C\xC3\x61\xA1\x41\xB5\x4C"
    "\xAA\x6B\xC5\xAA\xA8\xFA";

enum Window { kNoWindow, kOverwrite, kEditionRefused, kCheckRefused };

struct SlotScreen {
  int mode = 0;
  int offset = 0;
  PicSet pics;
  a_surface backdrop;
  SaveSlotInfo infos[kSaveSlots];
  int selected = -1;
  Window window = kNoWindow;
  std::string message;
  Button confirm, cancel, yes, no, close;

  int RowY(int row) const { return kPanelY + kRowTop + offset + row * kRowStep; }
  // A damaged slot can be chosen for loading too; its check then refuses it with a message.
  bool Selectable(int row) const { return mode == 0 || infos[row].exists || infos[row].damaged; }
  bool Occupied(int row) const { return infos[row].exists || infos[row].damaged; }

  void Draw() {
    PutSurface(&backdrop, 0, 0);
    PutFrame(&pics, mode == 0 ? kPanelNew : kPanelLoad, kPanelX, kPanelY);
    if (selected >= 0)
      PutFrame(&pics, mode == 0 ? kFrameNew : kFrameLoad, kPanelX + kRowLeft - kFrameMargin,
               RowY(selected) - kFrameMargin);
    ctext.SetFont(GameFont(kFontFix16));
    const int cell = ctext.Font() ? ctext.Font()->cell : 16;
    const int half = std::max(cell / 2, 1);  // the width of a byte
    for (int row = 0; row < kSaveSlots; ++row) {
      const int y = RowY(row) + (kRowHeight - cell) / 2;
      const int colour = row == selected ? kYellow : kWhite;
      if (infos[row].damaged)
        ctext.ScreenTextShadow(kDamagedLabel, kPanelX + kLabelX, y, kRed, kShadow);
      if (!infos[row].exists) continue;
      const SlotRowTexts t = slot_row_texts(infos[row]);
      ctext.ScreenTextShadow(t.label.c_str(), kPanelX + kLabelX, y, t.plus_label ? kRed : colour,
                             kShadow);
      const auto width = [&](const std::string& text) {
        return static_cast<int>(text.size()) * half;
      };
      ctext.ScreenTextShadow(t.year.c_str(), kPanelX + kYearRight - width(t.year), y, colour,
                             kShadow);
      ctext.ScreenTextShadow(t.season.c_str(), kPanelX + kSeasonX, y, colour, kShadow);
      ctext.ScreenTextShadow(std::to_string(t.day).c_str(), kPanelX + kDayX, y, colour, kShadow);
      const std::string money = std::to_string(t.money);
      ctext.ScreenTextShadow(money.c_str(), kPanelX + kMoneyRight - width(money), y, colour,
                             kShadow);
      char date[kSaveDateBytes];
      CopyField(date, std::min((kDateRight - kDateX) / half + 1, kSaveDateBytes), t.date.c_str());
      ctext.ScreenTextShadow(date, kPanelX + kDateX, y, colour, kShadow);
    }
    DrawButton(&pics, &confirm, selected >= 0);
    DrawButton(&pics, &cancel, true);
    if (window == kNoWindow) return;
    PutFrame(&pics, kWindow, kWindowX, kWindowY);
    ctext.SetFont(GameFont(kFontLi20));
    ctext.ScreenWrappedShadow(message.c_str(), kMessageX, kMessageY, kMessageBytes, kMessageLine,
                              kWhite, kShadow);
    if (window == kOverwrite) {
      DrawButton(&pics, &yes, true);
      DrawButton(&pics, &no, true);
    } else {
      DrawButton(&pics, &close, true);
    }
  }

  void Open(Window kind, int message_number) {
    window = kind;
    message = game_message(message_number);
    present.full_redraw = true;
  }

  void Select(int row) {
    sound.PlaySoundNumber(kRowSound);
    selected = row;
    present.full_redraw = true;
  }

  // Up and Down: the next row that can be chosen that way, not wrapping round; with no row
  // selected, the first (Down) or the last (Up).
  void Step(int step) {
    int row = selected < 0 ? (step > 0 ? -1 : kSaveSlots) : selected;
    for (row += step; row >= 0 && row < kSaveSlots; row += step) {
      if (Selectable(row)) {
        Select(row);
        return;
      }
    }
  }

  // One frame's input; the slot chosen, -1 cancelled, -2 still open.
  int Input() {
    if (TakeCloseRequest()) {
      leave_game();
      return -1;
    }
    if (window != kNoWindow) return WindowInput();
    if (input.left == kButtonHeld) {
      if (PressButton(&pics, &confirm, selected >= 0) || PressButton(&pics, &cancel, true)) {
        sound.PlaySoundNumber(kPointSound);
        return -2;
      }
      for (int row = 0; row < kSaveSlots; ++row) {
        const int top = RowY(row);
        if (PressRect(kPanelX + kRowLeft, top, kPanelX + kRowRight, top + kRowHeight - 1,
                      Selectable(row)))
          Select(row);
      }
      return -2;
    }
    if (input.left == kButtonUp) return KeyInput();
    const bool cancelled = ReleasedOnButton(&pics, &cancel);
    const bool confirmed = selected >= 0 && ReleasedOnButton(&pics, &confirm);
    ReleaseLatch();
    if (cancelled) return -1;
    return confirmed ? Confirm() : -2;
  }

  // Esc goes back, the digits 1 to 8 pick a row, Up and Down move, Enter confirms.
  int KeyInput() {
    if (KeyPressed(plat::VK_ESCAPE)) {
      sound.PlaySoundNumber(kPointSound);
      return -1;
    }
    if (KeyPressed(plat::VK_RETURN) && selected >= 0) {
      sound.PlaySoundNumber(kPointSound);
      return Confirm();
    }
    for (int row = 0; row < kSaveSlots; ++row)
      if (KeyPressed('1' + row) && Selectable(row)) Select(row);
    if (KeyPressed(plat::VK_UP)) Step(-1);
    if (KeyPressed(plat::VK_DOWN)) Step(1);
    return -2;
  }

  // The confirm button with a row selected.
  int Confirm() {
    if (mode == 0) {
      if (!Occupied(selected)) return selected;
      Open(kOverwrite, 14);
      return -2;
    }
    if (infos[selected].exists && !Edition().plus && infos[selected].edition == 1) {
      Open(kEditionRefused, 18);
      return -2;
    }
    if (!save_slot_passes(selected)) {
      Open(kCheckRefused, 20);
      return -2;
    }
    return selected;
  }

  // The open window: its first button (yes, or the only one) or Enter, its second (no) or Esc.
  int WindowInput() {
    if (input.left == kButtonHeld) {
      const bool pressed = window == kOverwrite
                               ? PressButton(&pics, &yes, true) || PressButton(&pics, &no, true)
                               : PressButton(&pics, &close, true);
      if (pressed) sound.PlaySoundNumber(kPointSound);
      return -2;
    }
    bool first = false, second = false;
    if (input.left == kButtonReleased) {
      first = ReleasedOnButton(&pics, window == kOverwrite ? &yes : &close);
      second = window == kOverwrite && ReleasedOnButton(&pics, &no);
      ReleaseLatch();
    } else {
      first = KeyPressed(plat::VK_RETURN);
      second = !first && KeyPressed(plat::VK_ESCAPE);
      if (first || second) sound.PlaySoundNumber(kPointSound);
    }
    if (window == kOverwrite && first) return selected;
    if (first || second) {
      window = kNoWindow;
      present.full_redraw = true;
    }
    return -2;
  }
};

}  // namespace

const char* damaged_slot_label() {
  return kDamagedLabel;
}

SlotRowTexts slot_row_texts(const SaveSlotInfo& info) {
  SlotRowTexts t;
  t.plus_label = info.edition == 1;
  t.label = game_text(t.plus_label ? 92 : 70);
  t.year = chinese_numeral(DayYear(info.day));
  t.season = game_text(54 + DaySeason(info.day));
  t.day = DayOfSeason(info.day);
  t.money = info.money;
  t.date = info.saveDate;
  return t;
}

int run_slot_screen(int mode) {
  SlotScreen s;
  s.mode = mode == 0 ? 0 : 1;
  s.offset = s.mode == 0 ? kNewGameOffset : 0;
  LoadPic(&s.pics, "interface\\plus_loadsave", -1, 0);
  CreateSurface16(&s.backdrop, kScreenWidth, kScreenHeight);
  SetColorKey(&s.backdrop, -1);
  Blit(&s.backdrop, 0, 0, &snapshot, 0, 0, kScreenWidth, kScreenHeight);
  read_slot_infos(s.infos);
  const int buttons_y = kPanelY + kButtonsY + s.offset;
  InitButton(&s.confirm, kPanelX + kConfirmX, buttons_y, kConfirmFace, 0, 0, 0);
  InitButton(&s.cancel, kPanelX + kCancelX, buttons_y, kCancelFace, 0, 0, 0);
  InitButton(&s.yes, kYesX, kWindowButtonY, kYesFace, 3, 0, 0);
  InitButton(&s.no, kNoX, kWindowButtonY, kNoFace, 3, 0, 0);
  InitButton(&s.close, kCloseX, kWindowButtonY, kCloseFace, 3, 0, 0);

  FlushInput();
  for (int vk : {int{plat::VK_UP}, int{plat::VK_DOWN}, int{plat::VK_RETURN}, int{plat::VK_ESCAPE}})
    KeyPressed(vk);
  for (int row = 0; row < kSaveSlots; ++row) KeyPressed('1' + row);
  present.full_redraw = true;
  present.cursor_visible = true;
  present.cursor_frame = 0;
  ClearDirty();
  int result = -2;
  while (result == -2) {
    PollInput();
    result = s.Input();
    s.Draw();
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(10);
  }
  FreeSurface(&s.backdrop);
  FreePic(&s.pics);
  present.full_redraw = true;
  return result;
}
