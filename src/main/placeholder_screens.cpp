// Placeholder screens and loaders of the game flow, until the real ones replace them one by
// one. Each placeholder screen draws a plain frame in its own colour with one box per choice,
// and is left with the choice's key or a click on its box.
#include <initializer_list>

#include "a_lib/a_dsound.h"
#include "campaign/flow.h"
#include "campaign/gametext.h"
#include "main/screens.h"
#include "newlib/display.h"
#include "newlib/input.h"
#include "platform/platform.h"

namespace {

struct Choice {
  int key;     // virtual key that takes it
  int result;  // what the screen returns for it
};

constexpr int kBoxLeft = 384, kBoxTop = 240, kBoxWidth = 256, kBoxHeight = 40, kBoxStep = 52;

a_rect BoxRect(int i) {
  int top = kBoxTop + i * kBoxStep;
  return a_rect{kBoxLeft, top, kBoxLeft + kBoxWidth, top + kBoxHeight};
}

void Draw(uint16_t colour, int choices) {
  SetClip(&screen, nullptr);
  FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, colour);
  FillRect(&screen, 64, 64, kScreenWidth - 128, kScreenHeight - 128, colour ^ 0x2108);
  for (int i = 0; i < choices; ++i) {
    a_rect r = BoxRect(i);
    FillRect(&screen, r.left, r.top, r.right - r.left, r.bottom - r.top, 0x7FFF);
    FillRect(&screen, r.left + 2, r.top + 2, r.right - r.left - 4, r.bottom - r.top - 4, colour);
  }
}

// Runs the placeholder until a choice is taken and returns its result.
int RunPlaceholder(uint16_t colour, std::initializer_list<Choice> choices) {
  FlushInput();
  for (const Choice& c : choices) plat::AsyncKeyState(c.key);  // forget earlier presses
  present.full_redraw = true;
  ClearDirty();
  for (;;) {
    PollInput();
    int i = 0;
    for (const Choice& c : choices) {
      a_rect r = BoxRect(i++);
      bool clicked =
          input.left == kButtonReleased && InRect(r.left, r.top, r.right - 1, r.bottom - 1);
      if (clicked || (plat::AsyncKeyState(c.key) & 1)) return c.result;
    }
    Draw(colour, static_cast<int>(choices.size()));
    present.full_redraw = true;
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(10);
  }
}

}  // namespace

// Start menu: new game (N), load game (L), exit (Esc).
int run_start_menu() {
  sound.PlayMusicNumber(200);
  return RunPlaceholder(0x0010, {{'N', 0}, {'L', 1}, {plat::VK_ESCAPE, 2}});
}

// Slot screen: slots 1 to 8 by their digit, cancel with Esc.
int run_slot_screen(int mode) {
  return RunPlaceholder(mode == 0 ? 0x2000 : 0x2010, {{'1', 0},
                                                      {'2', 1},
                                                      {'3', 2},
                                                      {'4', 3},
                                                      {'5', 4},
                                                      {'6', 5},
                                                      {'7', 6},
                                                      {'8', 7},
                                                      {plat::VK_ESCAPE, -1}});
}

// Title sequence: Enter or Esc.
void play_title_sequence() {
  RunPlaceholder(0x4210, {{plat::VK_RETURN, 0}, {plat::VK_ESCAPE, 0}});
}

// World map: battle 1 (B), close the map without a battle (C), leave the campaign (Esc).
int run_world_map() {
  flow.leave_campaign = false;
  int choice = RunPlaceholder(0x0200, {{'B', 1}, {'C', -1}, {plat::VK_ESCAPE, -2}});
  if (choice == -2) {
    flow.leave_campaign = true;
    return -1;
  }
  return choice;
}

// Deployment: fight (Enter) or go back (Esc).
int PrepareBattle(int, int) {
  return RunPlaceholder(0x4000, {{plat::VK_RETURN, 1}, {plat::VK_ESCAPE, 0}});
}

// Battle: won (Enter), or the game ends (Q).
void RunBattle(int stage) {
  flow.leave_campaign = false;
  int choice = RunPlaceholder(stage == 0 ? 0x5000 : 0x6000, {{plat::VK_RETURN, 0}, {'Q', 1}});
  if (choice == 1) {
    flow.leave_campaign = true;
    flow.quit = true;
  }
}

void allocate_tables() {}
void free_tables() {}
void load_game_data() {
  load_hint_texts();
  load_status_table();
}
void new_game() {}
void load_game(int) {}
void load_campaign_pictures() {}
void free_campaign_pictures() {}
