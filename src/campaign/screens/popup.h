// The popup windows that open over the world map, the stores, the party screen or a battle:
// one shared state (the kind, one or two buttons, the result, the window's picture set and
// position, the message laid out in its box), the button input, and the drawing, called from
// whichever loop hosts the window. A Big5 character is never split between two lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "newlib/graph.h"
#include "newlib/input.h"

// The window kinds that carry a message and one or two buttons.
enum PopupKind {
  kPopupNone = -1,
  kPopupLearn = 0,
  kPopupSale = 3,
  kPopupConditions = 4,
  kPopupLevelUp = 5,
  kPopupRewards = 6,
  kPopupCityOpens = 7,
  kPopupJoins = 8,
  kPopupMedicine = 9,
  kPopupMedicineEffect = 10,
  kPopupDiscard = 11,
  kPopupDismiss = 12,
  kPopupPartyMessage = 15,
  kPopupPartyMessage2 = 16,
  kPopupLearnsSkill = 17,
  kPopupSkillReset = 18,
};

// Whether the kind asks a question (two buttons) or only tells (one).
int PopupButtons(int kind);

struct PopupLayout {
  int text_x = 40, text_y = 30;  // from the window's corner
  int line_height = 24;
  int box_bytes = 28;  // bytes of a line: 14 Big5 characters
};

struct Popup {
  int kind = kPopupNone;
  int buttons = 1;
  int result = -1;  // -1 pending, 0 the first button, 1 the second
  bool first_enabled = true;
  int x = 0, y = 0;
  std::vector<std::string> lines;  // the message, laid out
  PopupLayout layout;
  int item = -1, character = -1;  // what the window concerns
  Button button[2];
};
extern Popup popup;

// The lines of a Big5 text of at most `bytes` bytes each; a two-byte character goes whole to
// the next line, and a line feed starts one.
std::vector<std::string> LayoutLines(const std::string& big5, int bytes);

// Sets up the window of the kind over the screen's middle with the message, and asks for a
// full redraw. `first_enabled` false draws the first button disabled (a price that cannot be
// paid).
void open_popup(int kind, const std::string& message, int item = -1, int character = -1,
                bool first_enabled = true);
// The buttons: a left press on one shows it pressed with the pointing sound; a release on it
// sets the result and the window closes. Enter is the first button, Esc the last.
void popup_input();
// Draws the window, its message and its buttons.
void popup_draw();
// The result once the window is closed, and the kind cleared; -1 while it is open.
int popup_closed();

// Moves the open window's corner to (x, y), its buttons with it.
void PlacePopup(int x, int y);
// Where the one-button window's button lies in the window.
constexpr int kTalkButtonLeft = 160, kTalkButtonTop = 134;

// Runs the open window's own frame loop over what `draw_below` draws until a button is
// clicked; returns the result.
int run_open_popup(const std::function<void()>& draw_below);

// A one-button or two-button window that runs its own frame loop over what `draw_below` draws
// until a button is clicked; returns the result (0 the first button). A close request of the
// window answers the last button.
int run_popup(int kind, const std::string& message, const std::function<void()>& draw_below,
              bool first_enabled = true);

// The achievement window of achievement n over what `draw_below` draws, with its sound; it
// closes on its button (or Enter, or Esc).
void run_achievement_window(int n, const std::function<void()>& draw_below);
