/*
 * Runs the opening menu and the timed loading picture, and reads the table of tips that picture
 * draws from. The menu loop polls the input, moves the focus, picks at most one action and draws,
 * until a button is taken; one last frame is then presented with a snapshot request and the
 * button's number returned. Both screens load their own picture set and free it before they
 * return, and both work through the shared input and present state.
 */
#include "campaign/startmenu.h"

#include <cstring>

#include "a_lib/a_dsound.h"
#include "campaign/flow.h"
#include "newlib/CExecl.h"
#include "newlib/display.h"
#include "newlib/edition.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "newlib/text.h"
#include "newlib/tools.h"
#include "platform/platform.h"
#include "rules/gametext.h"

namespace {

constexpr int kMenuMusic = 200;
constexpr int kPointSound = 0;  // a button pressed
constexpr int kVersionColour = 32736;
constexpr int kTipColour = 32736;
constexpr int kShadow = 0;

// Buttons 0 new game, 1 load game, 2 exit: faces 1, 3 and 5 (pressed + 1); the background
// carries their idle faces.
constexpr int kButtons = 3;
constexpr int kExit = 2;
constexpr int kButtonX = 430, kButtonY = 440, kButtonStep = 34;

constexpr int kLoadingPictures = 7;
constexpr int kTipX = 497, kTipY = 520;
constexpr uint32_t kLoadingWait = 1000;

// The keyboard's focus: Up and Down move it (wrapping round), the mouse takes it to the button
// it comes onto, and the focused button is drawn as hovered.
struct Focus {
  // -1 until the mouse or a key sets the focus; moving the mouse off the buttons does not clear
  // it.
  int button = -1;
  // No position on the screen equals -1, so the first Follow tests the buttons even if the mouse
  // has not moved.
  int mouse_x = -1, mouse_y = -1;

  // A resting mouse changes nothing; otherwise a cursor lying on a button would take the focus
  // back in the frame after Up or Down moved it.
  void Follow(const PicSet* pics, const Button* buttons) {
    if (input.mouse_x == mouse_x && input.mouse_y == mouse_y) return;
    mouse_x = input.mouse_x;
    mouse_y = input.mouse_y;
    for (int k = 0; k < kButtons; ++k)
      if (InFrame(pics, buttons[k].base, buttons[k].x, buttons[k].y)) button = k;
  }
  void Move(int step) {
    // Adding kButtons keeps the remainder from going negative: Up from button 0 gives (0 - 1 + 3)
    // % 3 = 2. Without a focus, Down starts at 0 and Up at 2.
    button = button < 0 ? (step > 0 ? 0 : kButtons - 1) : (button + step + kButtons) % kButtons;
  }
};

void DrawMenu(const PicSet* pics, Button* buttons, const Focus& focus) {
  PutFrame(pics, 0, 0, 0);
  ctext.SetFont(GameFont(kFontFix16));
  if (Edition().plus) {
    ctext.ScreenText(game_text(92), 10, 748, kVersionColour);
    ctext.ScreenText(kDataVersion, 52, 748, kVersionColour);
  } else {
    ctext.ScreenText(kDataVersion, 10, 748, kVersionColour);
  }
  for (int k = 0; k < kButtons; ++k) {
    // Goes before DrawButton, so that what DrawButton paints lies over the hovered face; it is
    // left out while the mouse button is held or released.
    if (k == focus.button && input.left == kButtonUp)
      PutFrameTracked(pics, buttons[k].base, buttons[k].x, buttons[k].y, nullptr);
    DrawButton(pics, &buttons[k], true);
  }
}

}  // namespace

void read_tips(TipList* tips) {
  *tips = TipList{};
  CExecl table;
  table.Open(DataPath("tips.txt").c_str());
  for (int line = 0; line < table.RowCount() && tips->count < kTipCount; ++line) {
    table.SetRow(line);
    const int number = table.ReadInt(line);
    if (line > 0 && number < line) break;
    CopyField(tips->text[tips->count++], kTipBytes, table.ReadText(line));
  }
}

int run_start_menu() {
  PicSet pics;
  LoadPic(&pics, "interface\\plus_startmenu", -1, 0);
  Button buttons[kButtons];
  for (int k = 0; k < kButtons; ++k)
    InitButton(&buttons[k], kButtonX, kButtonY + k * kButtonStep, 1 + 2 * k, 1, 0, 0);
  sound.PlayMusicNumber(kMenuMusic);

  // The pictures are already loaded here, so this way out frees them itself. It returns before the
  // loop and requests no snapshot.
  if (std::strcmp(game_text(91), kDataVersion) != 0) {
    FreePic(&pics);
    leave_game();
    plat::MessageBox("Data Version Error", "");
    return kExit;
  }

  FlushInput();
  // The answers are dropped on purpose: a key pressed on the screen before must not act in the
  // menu's first frame.
  for (int vk : {int{plat::VK_UP}, int{plat::VK_DOWN}, int{plat::VK_RETURN}, int{plat::VK_ESCAPE}})
    KeyPressed(vk);
  present.full_redraw = true;
  present.cursor_visible = true;
  present.cursor_frame = 0;
  ClearDirty();
  Focus focus;
  for (;;) {
    PollInput();
    focus.Follow(&pics, buttons);
    int chosen = -1;
    // One branch runs per frame. Keys and a close request are looked at only while the left button
    // is neither held nor just released, and Esc comes before Enter, Up and Down.
    if (input.left == kButtonHeld) {
      for (int k = 0; k < kButtons; ++k)
        if (PressButton(&pics, &buttons[k], true)) sound.PlaySoundNumber(kPointSound);
    } else if (input.left == kButtonReleased) {
      for (int k = 0; k < kButtons; ++k)
        if (ReleasedOnButton(&pics, &buttons[k])) chosen = k;
      ReleaseLatch();
    } else if (TakeCloseRequest() || KeyPressed(plat::VK_ESCAPE)) {
      chosen = kExit;
    } else if (KeyPressed(plat::VK_RETURN)) {
      // Without a focus the first Enter shows it on the first button.
      if (focus.button < 0) {
        focus.button = 0;
      } else {
        sound.PlaySoundNumber(kPointSound);
        chosen = focus.button;
      }
    } else if (KeyPressed(plat::VK_UP)) {
      focus.Move(-1);
    } else if (KeyPressed(plat::VK_DOWN)) {
      focus.Move(1);
    }
    if (chosen >= 0) {
      // The last frame, without the cursor, stays in the snapshot for the slot screen.
      present.full_redraw = true;
      present.snapshot_request = true;
      DrawMenu(&pics, buttons, focus);
      Present(&cursor_set, present.cursor_frame);
      // Switched off after the one Present, so that later frames do not replace the snapshot.
      present.snapshot_request = false;
      FreePic(&pics);
      return chosen;
    }
    DrawMenu(&pics, buttons, focus);
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(10);
  }
}

void show_loading_screen() {
  sound.StopMusic();
  TipList tips;
  read_tips(&tips);
  // The count is tested first, so Rand is not called with 0 when there are no tips. The pointer
  // leads into the local `tips`, which must live until the text is drawn.
  const char* tip = tips.count > 0 ? tips.text[tools.Rand(tips.count)] : "";
  PicSet pics;
  LoadPic(&pics, "interface\\plus_loading", -1, 0);
  present.full_redraw = true;
  ClearDirty();
  SetClip(&screen, nullptr);
  Clear(&screen);
  PutFrame(&pics, tools.Rand(kLoadingPictures), 0, 0);
  ctext.SetFont(GameFont(kFontFix16));
  ctext.ScreenTextCenteredShadow(tip, kTipX, kTipY, kTipColour, kShadow);
  // Nothing here can be clicked: no cursor.
  const bool cursor = present.cursor_visible;
  present.cursor_visible = false;
  Present(&cursor_set, present.cursor_frame);
  present.cursor_visible = cursor;
  // Blocks for the whole second; no input is polled meanwhile.
  plat::Sleep(kLoadingWait);
  FreePic(&pics);
  present.full_redraw = true;
}
