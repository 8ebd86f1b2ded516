// The input model every screen reads, and the small widgets built on it.
//
// A screen's frame loop calls PollInput once at the top of every frame and then reads
// `input`: the mouse position and the buttons as edges (held, released in this frame).
// The press latch remembers the one widget the left button went down on, named by its
// top-left corner; a click is a release while the latch still names the widget and the
// mouse is on it. Times are Elapsed() milliseconds.
#pragma once

#include <cstdint>

#include "a_lib/a_graph.h"
#include "newlib/graph.h"

// States of a mouse button in `input`.
enum : int { kButtonUp = 0, kButtonHeld = 1, kButtonReleased = 2 };

struct InputState {
  int mouse_x = 0, mouse_y = 0;  // screen pixels
  int left = kButtonUp;
  int right = kButtonUp;
  int wheel = 0;  // the wheel step taken in this frame (120 one step up, -120 down), else 0
  // The press latch.
  bool pressed = false;
  int latch_x = -1, latch_y = -1;  // the latched widget's corner, -1 when none
  int hover_x = -1, hover_y = -1;  // the button the mouse came onto last, -1 when none
  uint32_t latch_time = 0;
  // The window was asked to close (its close button, the window manager). Set by the window
  // procedure and kept, through screen changes too, until a screen answers it.
  bool close_requested = false;
};
extern InputState input;

// Whether the key went down (an auto-repeat counts) since the previous call for it.
bool KeyPressed(int vk);
// Takes the close request: true when there was one, and it is answered from now on.
bool TakeCloseRequest();

// Reads the buttons, the cursor and at most one or two window messages (none while the left
// button is held; a quit message is taken and ignored).
void PollInput();
// Forgets the buttons, the latch and earlier presses, and drops pending mouse and keyboard
// messages (a close request stays); called when a screen opens.
void FlushInput();
// Milliseconds since the first call.
uint32_t Elapsed();

// Whether the mouse lies inside; every edge counts as inside.
int InRect(int left, int top, int right, int bottom);
// Frame i's rectangle drawn at (x, y), offsets applied.
int InFrame(const PicSet* set, int i, int x, int y);
int InSurface(const a_surface* s, int x, int y);

// Picture buttons. The frames each type draws when idle / hovered / pressed, k being the
// animation frame and n the animation frame count ("-" draws nothing):
//   0: - / base / base + 1, and base + 2 when disabled     1: - / base / base + 1
//   2: - / base / base                3: base / base / base + 1         4: - / - / base
//   5: base / base + k / base + n     6: base / base + 1 + k / base + n + 1
// Disabled buttons of the other types draw nothing.
struct Button {
  int x = 0, y = 0;  // drawing position and the button's corner in the latch
  int base = 0;      // first frame in the screen's picture set
  int type = 0;
  bool animating = false;
  int frames = 0;  // animation frame count n
  int frame = 0;   // current animation frame k
  uint32_t step_time = 0;
  uint32_t interval = 0;  // ms between animation frames
};

// The press latch. Press...: when nothing is latched and the widget is enabled and under the
// mouse, latch it and return 1. PressFrame and HeldFrame place frame i's size at (x, y)
// without its offsets; PressButton and ReleasedOnButton use the button's base frame with
// its offsets. Held... and ReleasedOnButton: the latch names this widget and the mouse is on
// it (screens test them when the left state is kButtonReleased).
int PressFrame(const PicSet* set, int i, int x, int y, bool enabled);
int PressSurface(const a_surface* s, int x, int y, bool enabled);
int PressButton(const PicSet* set, const Button* button, bool enabled);
int PressRect(int left, int top, int right, int bottom, bool enabled);
int HeldRect(int left, int top, int right, int bottom);
int HeldFrame(const PicSet* set, int i, int x, int y);
int ReleasedOnButton(const PicSet* set, const Button* button);
void ReleaseLatch();

void InitButton(Button* button, int x, int y, int base, int type, int n, int interval);
// Draws the button for the current input state; returns 1 when the mouse has just come onto
// it (for the hover sound).
int DrawButton(const PicSet* set, Button* button, bool enabled);

// A vertical scroll bar over a list of `total` items of which `page` are visible.
struct ScrollBar {
  int thumb_x = 0;
  int track_top = 0, track_bottom = 0;  // the thumb's y range
  int thumb_y = 0;
  int total = 0;
  int page = 0;
  int position = 0;  // first visible item, 0 .. total - 1
  int step = 1;      // items one arrow press, wheel step or arrow key moves
  uint32_t repeat_delay = 0, repeat_interval = 0;  // ms before auto-repeat and between repeats
  uint32_t repeat_start = 0, last_repeat = 0;
  bool arrow_held = false;  // the left button went down on an arrow
  bool keys_enabled = false;
  a_rect track;  // a press in it (every edge inside) moves the thumb
  bool arrows = false;
  int arrows_x = 0, up_y = 0, down_y = 0;
  int arrow_frame = 0;  // frame of both arrows in the picture set
};

// The mouse on the bar: thumb drag, a press on the track, the arrows with auto-repeat, the
// wheel. `thumb` is the thumb's frame; `dragging` belongs to the screen. Returns 1 when the
// position changed.
int ScrollMouse(const PicSet* set, bool* dragging, int thumb, ScrollBar* bar);
// Page Up, Page Down, Home, End, and Up and Down with auto-repeat when keys are enabled.
// `key_down` belongs to the screen. Returns 1 when the position changed.
int ScrollKeys(bool* key_down, ScrollBar* bar);
// Scrolls so that the item is visible, to a multiple of the step.
void EnsureVisible(ScrollBar* bar, int item);
// The thumb for the position, and the position for the thumb.
void ThumbFromPosition(ScrollBar* bar);
void PositionFromThumb(ScrollBar* bar);
