// The system window: three sliders (music volume, sound volume, battle speed), the battle
// option's check box, and the load, return and end buttons. The model is driven by calls; the
// sliders sound live while they are dragged, and leaving without taking them over (a load that
// is cancelled) puts the values of the opening back.
#pragma once

#include <functional>

constexpr int kSystemX = 344, kSystemY = 274;
constexpr int kSliders = 3;
constexpr int kSliderStartX = kSystemX + 142, kSliderLength = 155, kSliderAreaRight = 663,
              kSliderHeight = 38;
constexpr int kCheckLeft = 540, kCheckTop = 431, kCheckRight = 656, kCheckBottom = 449;
constexpr int kCheckMarkX = 537, kCheckMarkY = 431;
constexpr int kSystemButtonX = 486;
constexpr int kSystemButtonY[3] = {456, 485, 514};

enum SystemChoice { kSystemPending = -1, kSystemLoad = 0, kSystemReturn = 1, kSystemEnd = 2 };

// The y of slider k.
inline int SliderY(int k) {
  return kSystemY + 29 + 42 * k;
}

struct SystemWindowModel {
  int values[kSliders] = {};  // music volume, sound volume, battle speed: 0..100
  int opened[kSliders] = {};  // the values when the window opened
  int grabbed = -1;           // the slider the left button holds, -1 none
  bool option = false;        // the battle option's check box

  // Takes the values from the game state.
  void Open();
  // A left press at (x, y): grabs the slider whose area it is in, or toggles the check box.
  // Returns true when it did either.
  bool Press(int x, int y);
  // The held button at x: the grabbed slider follows, within 0..100; applied to the players.
  void Drag(int x);
  void Release() { grabbed = -1; }
  // The knob's x of slider k.
  int KnobX(int k) const { return kSliderStartX + values[k] * kSliderLength / 100; }
  // Stores the values and the option in the game state and applies them to the players.
  void TakeOver() const;
  // Puts the players back to the values of the opening.
  void Restore() const;
};

// Runs the window over whatever `draw_below` draws, until a button is clicked (Esc is return).
// Load runs the slot screen in load mode; its slot goes to `*slot` (cancelled: return, with the
// sliders restored). After any other button the slider values are taken over.
SystemChoice run_system_window(const std::function<void()>& draw_below, int* slot);
