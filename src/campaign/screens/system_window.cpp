/*
 * Runs the system window as a loop of its own and returns the player's choice. SystemWindowModel
 * holds working copies of the settings: dragging a slider changes the sound and the battle speed
 * at once, while the game state is written by TakeOver when the window closes. A cancelled load
 * calls Restore instead. Open must come first, since it fills both the working values and the copy
 * that Restore applies.
 */
#include "campaign/screens/system_window.h"

#include <algorithm>

#include "a_lib/a_dsound.h"
#include "campaign/slotscreen.h"
#include "newlib/display.h"
#include "newlib/graph.h"
#include "newlib/input.h"
#include "platform/platform.h"
#include "rules/game_state.h"

namespace {

constexpr int kKnobFrame = 1, kCheckFrame = 8, kButtonBase[3] = {3, 5, 7};

// Touches the live settings but not the game state, which is why a drag can be undone by applying
// the old values.
void Apply(const int values[kSliders]) {
  sound.SetMusicVolume(values[0]);
  sound.SetEffectVolume(values[1]);
  battleSpeedStep = values[2] / kBattleSpeedDivisor;
}

}  // namespace

void SystemWindowModel::Open() {
  values[0] = gameState.musicVolume;
  values[1] = gameState.soundVolume;
  values[2] = gameState.battleSpeed;
  // The check box has no such copy: it takes effect in TakeOver, so there is nothing live to undo.
  std::copy(std::begin(values), std::end(values), std::begin(opened));
  option = gameState.battleOption != 0;
  grabbed = -1;
}

bool SystemWindowModel::Press(int x, int y) {
  // The areas start at y 303, 345 and 387 and are 38 high, so a press in the 4 pixels between two
  // of them grabs nothing. The Drag call makes the knob jump to the pointer at once.
  for (int k = 0; k < kSliders; ++k)
    if (x >= kSliderStartX && x <= kSliderAreaRight && y >= SliderY(k) &&
        y < SliderY(k) + kSliderHeight) {
      grabbed = k;
      Drag(x);
      return true;
    }
  if (x >= kCheckLeft && x <= kCheckRight && y >= kCheckTop && y <= kCheckBottom) {
    option = !option;
    return true;
  }
  return false;
}

void SystemWindowModel::Drag(int x) {
  if (grabbed < 0) return;
  // The offset is scaled to a percentage and rounded towards zero: x 574 gives 77 * 100 / 155 =
  // 49. The right edge, 663, gives 107 and is clamped to 100.
  const int value = std::clamp((x - kSliderStartX - 11) * 100 / kSliderLength, 0, 100);
  // Drag is called in each frame of a hold; without this return a resting pointer would restart
  // the sound every frame.
  if (value == values[grabbed]) return;
  values[grabbed] = value;
  Apply(values);
  if (grabbed == 1) sound.PlaySoundNumber(0);  // the sound volume is heard as it changes
}

void SystemWindowModel::TakeOver() const {
  gameState.musicVolume = values[0];
  gameState.soundVolume = values[1];
  gameState.battleSpeed = values[2];
  gameState.battleOption = option ? 1 : 0;
  Apply(values);
}

// The game state needs no repair here, because a drag never writes to it.
void SystemWindowModel::Restore() const {
  Apply(opened);
}

SystemChoice run_system_window(const std::function<void()>& draw_below, int* slot) {
  PicSet set;
  LoadPic(&set, "interface\\plus_syswindow", -1, 0);
  SystemWindowModel model;
  model.Open();
  Button buttons[3];
  for (int b = 0; b < 3; ++b)
    InitButton(&buttons[b], kSystemButtonX, kSystemButtonY[b], kButtonBase[b], 4, 0, 0);
  // Drops earlier input and an earlier Esc, so the key that may have led here does not close the
  // window.
  FlushInput();
  KeyPressed(plat::VK_ESCAPE);
  SystemChoice choice = kSystemPending;
  while (choice == kSystemPending) {
    PollInput();
    // Leaves before the frame is drawn, but the settings are still taken over below.
    if (input.close_requested) {
      choice = kSystemEnd;
      break;
    }
    if (input.left == kButtonHeld) {
      bool on_button = false;
      for (Button& b : buttons)
        if (PressButton(&set, &b, true)) {
          sound.PlaySoundNumber(0);
          on_button = true;
        }
      // A hold lasts many frames. The tests on `grabbed` and `input.pressed` let a press reach the
      // model once; otherwise the check box would flip again in each frame.
      if (!on_button && model.grabbed < 0 && !input.pressed &&
          model.Press(input.mouse_x, input.mouse_y))
        PressRect(input.mouse_x, input.mouse_y, input.mouse_x, input.mouse_y, true);
      // Runs wherever the pointer is, so a grabbed knob keeps following outside its slider's area.
      // Without a grabbed slider it does nothing.
      model.Drag(input.mouse_x);
    } else if (input.left == kButtonReleased) {
      // The button index is cast to the choice, so the order of the buttons must match
      // SystemChoice: load, return, end.
      for (int b = 0; b < 3; ++b)
        if (ReleasedOnButton(&set, &buttons[b])) choice = static_cast<SystemChoice>(b);
      model.Release();
      ReleaseLatch();
    }
    if (KeyPressed(plat::VK_ESCAPE)) choice = kSystemReturn;
    present.full_redraw = true;
    draw_below();
    PutFrame(&set, 0, kSystemX, kSystemY);
    for (int k = 0; k < kSliders; ++k) PutFrame(&set, kKnobFrame, model.KnobX(k), SliderY(k));
    if (model.option) PutFrame(&set, kCheckFrame, kCheckMarkX, kCheckMarkY);
    for (Button& b : buttons) DrawButton(&set, &b, true);
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(10);
  }
  if (choice == kSystemLoad) {
    // The slot screen opens over the frozen screen below, without this window and the cursor.
    present.full_redraw = true;
    present.snapshot_request = true;
    draw_below();
    Present(&cursor_set, present.cursor_frame);
    present.snapshot_request = false;
    *slot = run_slot_screen(1);
    // A negative slot means the load was cancelled. The sliders go back, and a changed check box
    // is forgotten because it was never stored.
    if (*slot < 0) {
      model.Restore();
      choice = kSystemReturn;
    } else {
      model.TakeOver();
    }
  } else {
    model.TakeOver();
  }
  FreePic(&set);
  FlushInput();
  present.full_redraw = true;
  return choice;
}
