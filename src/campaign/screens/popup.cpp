/*
 * Shows a modal window with one or two buttons and a wrapped message, and a separate window for
 * achievements. The shared `popup` holds the state: open_popup fills it, popup_input stores the
 * chosen button in its result, popup_draw paints it, and popup_closed hands the result over once
 * and frees the pictures. A screen can call these from its own loop, or run_popup can do the whole
 * round and return the button number. Both kinds of window draw from `window_set`, which is loaded
 * on opening and freed on closing.
 */
#include "campaign/screens/popup.h"

#include "a_lib/a_dsound.h"
#include "campaign/achievements.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/text.h"
#include "platform/platform.h"

Popup popup;

namespace {

constexpr int kWindowW = 420, kWindowH = 180;
constexpr int kTwoButtonFrame = 0, kOneButtonFrame = 8;
constexpr int kFirstButton = 1, kSecondButton = 4, kOnlyButton = 6;
constexpr int kButtonY = kTalkButtonTop, kFirstX = 70, kSecondX = 250, kOnlyX = kTalkButtonLeft;
constexpr int kAchievementFrame = 9, kAchievementButton = 10;
constexpr int kAchievementX = 350, kAchievementY = 240, kAchievementTextX = 491,
              kAchievementNameY = 291, kAchievementTextY = 311, kAchievementButtonX = 428,
              kAchievementButtonY = 352;
constexpr int kPointSound = 0, kAchievementSound = 4;
constexpr uint16_t kMessageColour = 0x0000, kAchievementColour = 0x7FFF;

// Loaded while a window is open.
PicSet window_set;

void LoadPictures() {
  // A count other than 0 means the pictures are already there, so opening a second window over an
  // open one does not load them again.
  if (!window_set.count) LoadPic(&window_set, "interface\\plus_popwin", -1, 0);
}

}  // namespace

int PopupButtons(int kind) {
  switch (kind) {
    case kPopupLearn:
    case kPopupSale:
    case kPopupMedicine:
    case kPopupDiscard:
    case kPopupDismiss:
    case kPopupSkillReset:
      return 2;
    // Any kind not listed above gets a single button, which open_popup then keeps enabled.
    default:
      return 1;
  }
}

std::vector<std::string> LayoutLines(const std::string& big5, int bytes) {
  std::vector<std::string> lines;
  // A line must hold at least one two-byte character. With a width of 1 each such character would
  // push an empty line ahead of it.
  if (bytes < 2) bytes = 2;
  std::string line;
  for (size_t i = 0; i < big5.size();) {
    // A line break ends the line even when it is empty, so "a\n\nb" gives "a", "", "b". One at the
    // very end adds no further line.
    if (big5[i] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
      continue;
    }
    // A byte from 0x81 up leads a two-byte character, and both bytes stay together. As the last
    // byte of the text it has no partner and is taken alone.
    const bool wide = static_cast<unsigned char>(big5[i]) >= 0x81 && i + 1 < big5.size();
    const size_t n = wide ? 2 : 1;
    // Breaks before the character that would not fit. With 5 bytes, three two-byte characters give
    // a line of 4 bytes and one of 2, since 4 + 2 is over 5.
    if (line.size() + n > static_cast<size_t>(bytes)) {
      lines.push_back(line);
      line.clear();
    }
    line.append(big5, i, n);
    i += n;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void open_popup(int kind, const std::string& message, int item, int character, bool first_enabled) {
  LoadPictures();
  // Starts from a fresh state, so neither the result nor the place of an earlier window carries
  // over.
  popup = Popup{};
  popup.kind = kind;
  popup.buttons = PopupButtons(kind);
  popup.first_enabled = first_enabled || popup.buttons == 1;
  popup.x = (kScreenWidth - kWindowW) / 2;
  popup.y = (kScreenHeight - kWindowH) / 2;
  popup.lines = LayoutLines(message, popup.layout.box_bytes);
  popup.item = item;
  popup.character = character;
  if (popup.buttons == 2) {
    InitButton(&popup.button[0], popup.x + kFirstX, popup.y + kButtonY, kFirstButton, 0, 0, 0);
    InitButton(&popup.button[1], popup.x + kSecondX, popup.y + kButtonY, kSecondButton, 0, 0, 0);
  } else {
    InitButton(&popup.button[0], popup.x + kOnlyX, popup.y + kButtonY, kOnlyButton, 0, 0, 0);
  }
  present.full_redraw = true;
}

void popup_input() {
  // The first answer stands: until popup_closed has collected it, further input is ignored.
  if (popup.kind == kPopupNone || popup.result >= 0) return;
  const int last = popup.buttons - 1;
  for (int b = 0; b < popup.buttons; ++b) {
    const bool enabled = b > 0 || popup.first_enabled;
    if (input.left == kButtonHeld && PressButton(&window_set, &popup.button[b], enabled))
      sound.PlaySoundNumber(kPointSound);
    if (input.left == kButtonReleased && ReleasedOnButton(&window_set, &popup.button[b]))
      popup.result = b;
  }
  // Only after the loop, so that both buttons have been tested against the release before the
  // latch is dropped.
  if (input.left == kButtonReleased) ReleaseLatch();
  // Enter stands for the first button and does nothing while that one is disabled. Escape comes
  // last and picks the last button, so it wins over Enter or a click in the same pass.
  if (popup.first_enabled && KeyPressed(plat::VK_RETURN)) popup.result = 0;
  if (KeyPressed(plat::VK_ESCAPE)) popup.result = last;
}

void popup_draw() {
  if (popup.kind == kPopupNone) return;
  PutFrame(&window_set, popup.buttons == 2 ? kTwoButtonFrame : kOneButtonFrame, popup.x, popup.y);
  ctext.SetFont(GameFont(kFontLi20));
  for (size_t k = 0; k < popup.lines.size(); ++k)
    ctext.Text(popup.lines[k].c_str(), popup.x + popup.layout.text_x,
               popup.y + popup.layout.text_y + static_cast<int>(k) * popup.layout.line_height,
               kMessageColour, &screen);
  for (int b = 0; b < popup.buttons; ++b)
    DrawButton(&window_set, &popup.button[b], b > 0 || popup.first_enabled);
}

int popup_closed() {
  // Gives -1 while nothing has been chosen and also when no window is open, so a result is
  // returned only once.
  if (popup.kind == kPopupNone || popup.result < 0) return -1;
  popup.kind = kPopupNone;
  FreePic(&window_set);
  present.full_redraw = true;
  return popup.result;
}

void PlacePopup(int x, int y) {
  // The shift is taken before the position is overwritten. Buttons keep screen coordinates and
  // have to move along: from x 300 to 320, a button at 370 goes to 390. The text is placed from
  // popup.x when drawn and needs no change.
  const int dx = x - popup.x, dy = y - popup.y;
  popup.x = x;
  popup.y = y;
  for (Button& b : popup.button) {
    b.x += dx;
    b.y += dy;
  }
  present.full_redraw = true;
}

// Needs an open window: with kPopupNone popup_closed keeps returning -1 and the loop would not
// end.
int run_open_popup(const std::function<void()>& draw_below) {
  FlushInput();
  // The results are dropped on purpose, so that a key pressed before the window came up does not
  // answer it.
  KeyPressed(plat::VK_RETURN);
  KeyPressed(plat::VK_ESCAPE);
  int result = -1;
  while (result < 0) {
    PollInput();
    // A request to close the program counts as the last button, as Escape does, and popup_input
    // then returns at once.
    if (input.close_requested) popup.result = popup.buttons - 1;
    popup_input();
    present.full_redraw = true;
    draw_below();
    popup_draw();
    Present(&cursor_set, present.cursor_frame);
    // Asked after drawing, because closing frees the pictures that popup_draw uses.
    result = popup_closed();
    plat::Sleep(10);
  }
  FlushInput();
  return result;
}

int run_popup(int kind, const std::string& message, const std::function<void()>& draw_below,
              bool first_enabled) {
  open_popup(kind, message, -1, -1, first_enabled);
  return run_open_popup(draw_below);
}

// Call it with no popup open: it frees `window_set` at its end, and an open popup would lose its
// pictures.
void run_achievement_window(int n, const std::function<void()>& draw_below) {
  if (n < 0 || n >= kAchievements) return;
  LoadPictures();
  sound.PlaySoundNumber(kAchievementSound);
  Button button;
  InitButton(&button, kAchievementButtonX, kAchievementButtonY, kAchievementButton, 0, 0, 0);
  FlushInput();
  KeyPressed(plat::VK_RETURN);
  KeyPressed(plat::VK_ESCAPE);
  for (;;) {
    PollInput();
    if (input.close_requested || KeyPressed(plat::VK_RETURN) || KeyPressed(plat::VK_ESCAPE)) break;
    if (input.left == kButtonHeld && PressButton(&window_set, &button, true))
      sound.PlaySoundNumber(kPointSound);
    // Kept in a variable so that the latch is released before the loop is left.
    const bool clicked = input.left == kButtonReleased && ReleasedOnButton(&window_set, &button);
    if (input.left == kButtonReleased) ReleaseLatch();
    if (clicked) break;
    present.full_redraw = true;
    draw_below();
    PutFrame(&window_set, kAchievementFrame, kAchievementX, kAchievementY);
    ctext.SetFont(GameFont(kFontLi20));
    ctext.TextCentered(achievements[n].name, kAchievementTextX, kAchievementNameY,
                       kAchievementColour, &screen);
    ctext.SetFont(GameFont(kFontFix16));
    ctext.TextCentered(achievements[n].text, kAchievementTextX, kAchievementTextY,
                       kAchievementColour, &screen);
    DrawButton(&window_set, &button, true);
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(10);
  }
  FreePic(&window_set);
  FlushInput();
  present.full_redraw = true;
}
