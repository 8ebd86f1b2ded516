/*
 * Turns raw button, cursor and message-queue reads into the shared `input` state and runs buttons
 * and scroll bars from it. A poll takes a mouse button from held to released to up, and the press
 * latch ties the release to the widget that took the press. The latch outlives the release, so a
 * screen tests its widgets first and calls ReleaseLatch afterwards; until then no new press is
 * accepted. Scroll bars derive the thumb from the position or the position from the thumb,
 * depending on which one the user moved.
 */
#include "newlib/input.h"

#include <algorithm>

#include "newlib/display.h"
#include "platform/platform.h"

InputState input;

namespace {

bool Latched() {
  return input.pressed || input.latch_x != -1 || input.latch_y != -1;
}

bool LatchIs(int x, int y) {
  return input.pressed && input.latch_x == x && input.latch_y == y;
}

void Latch(int x, int y) {
  input.pressed = true;
  input.latch_x = input.hover_x = x;
  input.latch_y = input.hover_y = y;
  input.latch_time = Elapsed();
}

// Frame i's size placed at (x, y), without its offsets.
bool InFrameSize(const PicSet* set, int i, int x, int y) {
  const a_frame* f = FrameOf(set, i);
  return f && InRect(x, y, x + f->width, y + f->height);
}

enum class Took { Nothing, Quit, Message };

// Takes one waiting message; a quit message is taken and left unprocessed.
Took TakeMessage(plat::Msg& msg) {
  if (!plat::PeekMsg(msg, true)) return Took::Nothing;
  if (msg.message == plat::WM_QUIT) return Took::Quit;
  plat::TranslateMsg(msg);
  plat::DispatchMsg(msg);
  return Took::Message;
}

// Bit 0x8000 means down now and bit 1 went down since the last read, so a click shorter than a
// frame still counts as held for one poll.
bool ButtonDown(int vk) {
  return (plat::AsyncKeyState(vk) & 0x8001) != 0;
}

// One mouse button's state. A release is confirmed by a second read and takes one message;
// returns false when that message is a quit message, which ends the poll.
bool PollButton(int vk, int& state) {
  if (ButtonDown(vk)) {
    state = kButtonHeld;
    return true;
  }
  // Only a held button can become released; one already released falls back to up here, which
  // limits a release to one poll.
  if (state != kButtonHeld) {
    state = kButtonUp;
    return true;
  }
  if (ButtonDown(vk)) return true;  // pressed again between the two reads: still held
  plat::Msg msg;
  if (TakeMessage(msg) == Took::Quit) return false;
  state = kButtonReleased;
  return true;
}

// The messages FlushInput drops.
bool IsInputMessage(uint32_t m) {
  using namespace plat;
  return m == WM_MOUSEACTIVATE || m == WM_NCHITTEST ||
         (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) || m == WM_KEYDOWN || m == WM_KEYUP ||
         m == WM_CHAR || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP ||
         (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK);
}

}  // namespace

void PollInput() {
  if (!PollButton(plat::VK_LBUTTON, input.left)) return;
  if (!PollButton(plat::VK_RBUTTON, input.right)) return;
  plat::CursorPos(input.mouse_x, input.mouse_y);
  input.wheel = 0;
  // A held left button takes no message and a release has already taken one in PollButton, so the
  // queue is read here only when the button is up.
  if (input.left != kButtonUp) return;
  plat::Msg msg;
  // The wheel step is the signed upper half of wParam: 0xFF88 there is 65416, which int16_t turns
  // into -120.
  if (TakeMessage(msg) == Took::Message && msg.message == plat::WM_MOUSEWHEEL)
    input.wheel = static_cast<int16_t>((msg.wParam >> 16) & 0xFFFF);
}

void FlushInput() {
  input.left = input.right = kButtonUp;
  ReleaseLatch();
  plat::Msg msg;
  while (plat::PeekMsg(msg, true)) {
    if (msg.message == plat::WM_QUIT) return;
    if (IsInputMessage(msg.message)) continue;
    plat::TranslateMsg(msg);
    plat::DispatchMsg(msg);
  }
  // The results are ignored on purpose: reading clears the "went down" bit, which ButtonDown would
  // otherwise report as a press on the new screen.
  plat::AsyncKeyState(plat::VK_LBUTTON);
  plat::AsyncKeyState(plat::VK_RBUTTON);
}

bool KeyPressed(int vk) {
  return (plat::AsyncKeyState(vk) & 1) != 0;
}

bool TakeCloseRequest() {
  const bool requested = input.close_requested;
  input.close_requested = false;
  return requested;
}

uint32_t Elapsed() {
  static const uint32_t first = plat::Ticks();
  return plat::Ticks() - first;
}

int InRect(int left, int top, int right, int bottom) {
  return input.mouse_x >= left && input.mouse_x <= right && input.mouse_y >= top &&
         input.mouse_y <= bottom;
}

int InFrame(const PicSet* set, int i, int x, int y) {
  const a_frame* f = FrameOf(set, i);
  if (!f) return 0;
  a_rect r = FrameRect(*f, x, y);
  return InRect(r.left, r.top, r.right, r.bottom);
}

int InSurface(const a_surface* s, int x, int y) {
  return s && InRect(x, y, x + s->width, y + s->height);
}

// ---- the press latch

int PressRect(int left, int top, int right, int bottom, bool enabled) {
  if (Latched() || !enabled || !InRect(left, top, right, bottom)) return 0;
  Latch(left, top);
  return 1;
}

int PressFrame(const PicSet* set, int i, int x, int y, bool enabled) {
  if (Latched() || !enabled || !InFrameSize(set, i, x, y)) return 0;
  Latch(x, y);
  return 1;
}

int PressSurface(const a_surface* s, int x, int y, bool enabled) {
  if (Latched() || !enabled || !InSurface(s, x, y)) return 0;
  Latch(x, y);
  return 1;
}

// The area tested includes the frame's offsets, but the latch takes the button's own x and y, the
// pair DrawButton and ReleasedOnButton compare.
int PressButton(const PicSet* set, const Button* button, bool enabled) {
  if (Latched() || !enabled || !InFrame(set, button->base, button->x, button->y)) return 0;
  Latch(button->x, button->y);
  return 1;
}

int HeldRect(int left, int top, int right, int bottom) {
  return LatchIs(left, top) && InRect(left, top, right, bottom);
}

int HeldFrame(const PicSet* set, int i, int x, int y) {
  return LatchIs(x, y) && InFrameSize(set, i, x, y);
}

int ReleasedOnButton(const PicSet* set, const Button* button) {
  return LatchIs(button->x, button->y) && InFrame(set, button->base, button->x, button->y);
}

void ReleaseLatch() {
  input.pressed = false;
  input.latch_x = input.latch_y = -1;
  input.hover_x = input.hover_y = -1;
  input.latch_time = Elapsed();
}

// ---- buttons

namespace {

bool Animated(const Button& b) {
  return b.type == 5 || b.type == 6;
}

// The pressed frame of the button's type, or -1 for a type without one.
int PressedFrame(const Button& b) {
  switch (b.type) {
    case 0:
    case 1:
    case 3:
      return b.base + 1;
    case 2:
    case 4:
      return b.base;
    // With base 10 and 4 animation frames, type 5 hovers through 10 to 13 and presses 14; type 6
    // keeps 10 for idle, hovers through 11 to 14 and presses 15.
    case 5:
      return b.base + b.frames;
    case 6:
      return b.base + b.frames + 1;
    default:
      return -1;
  }
}

// Starts the hover animation at frame 0, or steps it when its interval passed.
void Animate(Button* b) {
  uint32_t now = Elapsed();
  if (!b->animating) {
    b->animating = true;
    b->frame = 0;
    b->step_time = now;
  } else if (now - b->step_time > b->interval) {
    b->frame = b->frames > 0 ? (b->frame + 1) % b->frames : 0;
    b->step_time = now;
  }
}

// Makes the button the hovered one; returns 1 when it was not.
int Hover(const Button& b) {
  // Moving off to empty space does not clear the hover, so coming back to the same button gives 0
  // until another widget or ReleaseLatch has changed it.
  if (input.hover_x == b.x && input.hover_y == b.y) return 0;
  input.hover_x = b.x;
  input.hover_y = b.y;
  return 1;
}

}  // namespace

void InitButton(Button* button, int x, int y, int base, int type, int n, int interval) {
  button->x = x;
  button->y = y;
  button->base = base;
  button->type = type;
  button->frames = n;
  button->interval = static_cast<uint32_t>(std::max(interval, 0));
  button->animating = false;
  button->frame = 0;
  button->step_time = Elapsed();
}

int DrawButton(const PicSet* set, Button* button, bool enabled) {
  Button& b = *button;
  if (!enabled) {
    if (b.type == 0) PutFrameTracked(set, b.base + 2, b.x, b.y, nullptr);
    return 0;
  }
  bool drawn = false;
  auto draw = [&](int i) {
    if (i >= 0) PutFrameTracked(set, i, b.x, b.y, nullptr);
    drawn = true;
  };
  bool over = InFrame(set, b.base, b.x, b.y);
  int result = 0;
  if (input.left == kButtonUp) {
    if (over) {
      if (Animated(b)) {
        Animate(&b);
        draw(b.base + b.frame + (b.type == 6 ? 1 : 0));
      } else if (b.type >= 0 && b.type <= 3) {
        draw(b.base);
      }
      result = Hover(b);
    } else if (Animated(b)) {
      if (b.animating) {
        b.animating = false;
        PutFrameDirty(set, b.base, b.x, b.y);
      } else {
        PutFrame(set, b.base, b.x, b.y);
      }
      drawn = true;
    }
  } else if (input.left == kButtonHeld && (Latched() ? LatchIs(b.x, b.y) : over)) {
    // A latched button keeps its pressed frame even when the mouse is dragged off it; with no
    // latch, the mouse must be on it.
    draw(PressedFrame(b));
    result = Hover(b);
  }
  // Types 3, 5 and 6 fall back to the base frame when nothing was drawn above, as on the release
  // poll or while another widget is held.
  if (!drawn && (b.type == 3 || Animated(b))) draw(b.base);
  return result;
}

// ---- scroll bars

namespace {

bool CanScrollUp(const ScrollBar& b) {
  return b.position - b.step >= 0;
}

// The last item may become the first visible one: with total 10, page 4 and step 1 the position
// can reach 9.
bool CanScrollDown(const ScrollBar& b) {
  return b.page < b.total && b.position + b.step <= b.total - 1;
}

bool InTrack(const ScrollBar& b) {
  return InRect(b.track.left, b.track.top, b.track.right, b.track.bottom) &&
         input.mouse_y < b.track_bottom;
}

int LastItem(const ScrollBar& b) {
  return std::max(b.total - 1, 0);
}

// Puts the thumb at y, kept on the track; returns true when it moved.
bool MoveThumb(ScrollBar* b, int y) {
  y = std::max(std::min(y, b->track_bottom), b->track_top);
  if (y == b->thumb_y) return false;
  b->thumb_y = y;
  return true;
}

}  // namespace

void ThumbFromPosition(ScrollBar* bar) {
  int y = bar->track_top;
  // Positions 0 to total - 1 span the whole track: with a track of 100 to 200 and total 11,
  // position 5 gives 100 + 100 * 5 / 10 = 150.
  if (bar->page < bar->total && bar->total > 1)
    y += static_cast<int>(static_cast<int64_t>(bar->track_bottom - bar->track_top) * bar->position /
                          (bar->total - 1));
  bar->thumb_y = std::max(std::min(y, bar->track_bottom), bar->track_top);
}

// Scales by the total, then rounds down to a page start. With a track of 100 to 200, total 11 and
// page 4, a thumb at 150 gives 5, then 4; at the bottom it gives 11, then 8. Converting back can
// therefore move the thumb.
void PositionFromThumb(ScrollBar* bar) {
  int range = bar->track_bottom - bar->track_top;
  int64_t p =
      range != 0 ? static_cast<int64_t>(bar->thumb_y - bar->track_top) * bar->total / range : 0;
  if (bar->page > 0) p -= p % bar->page;
  bar->position = static_cast<int>(std::clamp<int64_t>(p, 0, LastItem(*bar)));
}

int ScrollMouse(const PicSet* set, bool* dragging, int thumb, ScrollBar* bar) {
  ScrollBar& b = *bar;
  int before = b.position;
  uint32_t now = Elapsed();
  if (input.left == kButtonHeld) {
    if (Latched()) {
      // `arrow_held` keeps a latch on the thumb or another widget from repeating. The first repeat
      // waits out both times; later ones depend on the interval.
      if (b.arrow_held && now - b.repeat_start > b.repeat_delay &&
          now - b.last_repeat > b.repeat_interval) {
        if (HeldFrame(set, b.arrow_frame, b.arrows_x, b.up_y)) {
          if (CanScrollUp(b)) b.position -= b.step;
        } else if (HeldFrame(set, b.arrow_frame, b.arrows_x, b.down_y)) {
          if (CanScrollDown(b)) b.position += b.step;
        }
        b.last_repeat = now;
      }
    } else if (PressFrame(set, thumb, b.thumb_x, b.thumb_y, true)) {
      *dragging = true;
    } else if (InTrack(b) && b.page < b.total) {
      // Latching the mouse point makes a press on the track count once. The early return leaves
      // the thumb at the mouse instead of snapping it to the rounded position.
      if (MoveThumb(&b, input.mouse_y)) {
        PositionFromThumb(&b);
        Latch(input.mouse_x, input.mouse_y);
        return 1;
      }
    } else if (b.arrows &&
               ((CanScrollUp(b) && PressFrame(set, b.arrow_frame, b.arrows_x, b.up_y, true)) ||
                (b.page < b.total && PressFrame(set, b.arrow_frame, b.arrows_x, b.down_y, true)))) {
      // The press only arms the repeat timers; the step of a short click comes on release.
      b.arrow_held = true;
      b.repeat_start = b.last_repeat = now;
    }
    // This also runs in the call that set `dragging`. The thumb's y becomes the mouse's y,
    // wherever on the thumb it was grabbed.
    if (*dragging && InTrack(b) && b.page < b.total && MoveThumb(&b, input.mouse_y)) {
      PositionFromThumb(&b);
      return 1;
    }
  } else if (input.left == kButtonReleased) {
    if (b.arrows) {
      // HeldFrame needs the latch, so ScrollMouse must run before the screen calls ReleaseLatch
      // for this release.
      if (HeldFrame(set, b.arrow_frame, b.arrows_x, b.up_y)) {
        if (CanScrollUp(b)) b.position -= b.step;
      } else if (HeldFrame(set, b.arrow_frame, b.arrows_x, b.down_y)) {
        if (CanScrollDown(b)) b.position += b.step;
      }
    }
    b.arrow_held = false;
    *dragging = false;
  } else if (input.wheel == 120) {
    if (CanScrollUp(b)) b.position -= b.step;
  } else if (input.wheel != 0) {
    if (CanScrollDown(b)) b.position += b.step;
  }
  if (b.position == before) return 0;
  ThumbFromPosition(&b);
  return 1;
}

int ScrollKeys(bool* key_down, ScrollBar* bar) {
  ScrollBar& b = *bar;
  auto held = [](int vk) { return (plat::AsyncKeyState(vk) & 0x8000) != 0; };
  int before = b.position;
  // One flag serves all the keys, so going from one key straight to another, with no call in
  // between that finds none down, is not a new press.
  bool first = !*key_down;
  if (held(plat::VK_PRIOR)) {
    if (first && b.position >= 1) b.position = std::max(0, b.position - b.page);
  } else if (held(plat::VK_NEXT)) {
    if (first && b.page < b.total && b.position < b.total - 1)
      b.position = std::min(b.total - 1, b.position + b.page);
  } else if (held(plat::VK_HOME)) {
    if (first) b.position = 0;
  } else if (held(plat::VK_END)) {
    if (first && b.page < b.total) b.position = b.total - 1;
  } else if (int dir = !b.keys_enabled ? 0 : held(plat::VK_UP) ? -1 : held(plat::VK_DOWN) ? 1 : 0) {
    uint32_t now = Elapsed();
    bool move = first;
    if (first) {
      b.repeat_start = b.last_repeat = now;
    } else if (now - b.repeat_start > b.repeat_delay && now - b.last_repeat > b.repeat_interval) {
      move = true;
      b.last_repeat = now;
    }
    if (move && b.page < b.total) b.position += dir * b.step;
  } else {
    *key_down = false;
    return 0;
  }
  *key_down = true;
  // Key steps are cut short where the mouse arrows refuse them: at position 8 of 10 with step 5,
  // Down gives 13, held to 9.
  b.position = std::clamp(b.position, 0, LastItem(b));
  if (b.position == before) return 0;
  ThumbFromPosition(&b);
  return 1;
}

void EnsureVisible(ScrollBar* bar, int item) {
  ScrollBar& b = *bar;
  if (item >= b.position && item <= b.position + b.page - 1) return;
  int p = 0;  // a page that holds every item shows them all from the first
  // The item's step group goes to the top: item 10 with step 4 gives 8. The item is in view as
  // long as the step is not larger than the page.
  if (b.page < b.total) p = b.step > 0 ? b.step * (item / b.step) : item;
  b.position = std::clamp(p, 0, LastItem(b));
  ThumbFromPosition(&b);
}
