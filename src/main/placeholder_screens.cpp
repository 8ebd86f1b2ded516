// Placeholder screens of the game flow, until the real ones replace them one by one. Each
// placeholder screen draws a plain frame in its own colour with its title and a line that names
// its keys (game texts 108 to 114, in the fonts of the set) and one box per choice, and is left
// with the choice's key, a click on its box, or a close request of the window.
#include <initializer_list>

#include "a_lib/a_dsound.h"
#include "campaign/flow.h"
#include "main/screens.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "newlib/text.h"
#include "platform/platform.h"
#include "rules/gametext.h"

namespace {

struct Choice {
  int key;            // virtual key that takes it
  int result;         // what the screen returns for it
  const char* label;  // the key's name, drawn in its box
};

// The game texts of a placeholder: its title and the line that names its keys.
struct Texts {
  int title, keys;
};

constexpr uint16_t kTitleColour = 0x7F90, kTextColour = 0x7FFF, kShadow = 0;

// What RunPlaceholder gives for a close request of the window.
constexpr int kClosed = -100;

constexpr int kBoxLeft = 384, kBoxTop = 240, kBoxWidth = 256, kBoxHeight = 40, kBoxStep = 52;

a_rect BoxRect(int i) {
  int top = kBoxTop + i * kBoxStep;
  return a_rect{kBoxLeft, top, kBoxLeft + kBoxWidth, top + kBoxHeight};
}

void Draw(uint16_t colour, Texts texts, std::initializer_list<Choice> choices) {
  SetClip(&screen, nullptr);
  FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, colour);
  FillRect(&screen, 64, 64, kScreenWidth - 128, kScreenHeight - 128, colour ^ 0x2108);
  ctext.SetFont(GameFont(kFontWeibai36));
  ctext.TextCenteredShadow(game_text(texts.title), kScreenWidth / 2, 100, kTitleColour, kShadow,
                           &screen);
  ctext.SetFont(GameFont(kFontFix16));
  ctext.TextCenteredShadow(game_text(texts.keys), kScreenWidth / 2, 184, kTextColour, kShadow,
                           &screen);
  int i = 0;
  for (const Choice& c : choices) {
    a_rect r = BoxRect(i++);
    FillRect(&screen, r.left, r.top, r.right - r.left, r.bottom - r.top, 0x7FFF);
    FillRect(&screen, r.left + 2, r.top + 2, r.right - r.left - 4, r.bottom - r.top - 4, colour);
    ctext.TextCenteredShadow(c.label, (r.left + r.right) / 2, (r.top + r.bottom - 16) / 2,
                             kTextColour, kShadow, &screen);
  }
}

// Runs the placeholder until a choice is taken and returns its result, or kClosed.
int RunPlaceholder(uint16_t colour, Texts texts, std::initializer_list<Choice> choices) {
  FlushInput();
  for (const Choice& c : choices) plat::AsyncKeyState(c.key);  // forget earlier presses
  present.full_redraw = true;
  ClearDirty();
  for (;;) {
    PollInput();
    if (TakeCloseRequest()) return kClosed;
    int i = 0;
    for (const Choice& c : choices) {
      a_rect r = BoxRect(i++);
      bool clicked =
          input.left == kButtonReleased && InRect(r.left, r.top, r.right - 1, r.bottom - 1);
      if (clicked || (plat::AsyncKeyState(c.key) & 1)) {
        sound.PlaySoundNumber(0);  // the pointing sound of a chosen button
        return c.result;
      }
    }
    Draw(colour, texts, choices);
    present.full_redraw = true;
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(10);
  }
}

}  // namespace

// Deployment: fight (Enter) or go back (Esc); a close request leaves the game.
int PrepareBattle(int, int) {
  int choice = RunPlaceholder(0x4000, {110, 111},
                              {{plat::VK_RETURN, 1, "Enter"}, {plat::VK_ESCAPE, 0, "Esc"}});
  if (choice != kClosed) return choice;
  leave_game();
  return 0;
}
