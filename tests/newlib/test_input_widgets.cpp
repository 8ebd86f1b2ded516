// Picture buttons and scroll bars over the input state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "newlib/display.h"
#include "newlib/input.h"
#include "platform/platform.h"

namespace {

// Frames of 10x10 pixels whose top-left pixel is 0x100 + the frame's index, so that the
// screen tells which frame was drawn at a place.
struct Pictures {
  std::vector<std::vector<uint8_t>> spans;
  std::vector<a_frame> frames;
  PicSet set;
  explicit Pictures(int count) : spans(count), frames(count) {
    for (int i = 0; i < count; ++i) {
      uint16_t colour = static_cast<uint16_t>(0x100 + i);
      spans[i] = {
          0, 0, 0, 0, 1, 0, static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>(colour >> 8)};
      a_frame& f = frames[i];
      f.width = f.height = 10;
      f.bits = 16;
      f.spans = 1;
      f.size = static_cast<uint32_t>(spans[i].size());
      f.data = spans[i].data();
    }
    set = PicSet{frames.data(), count, true};
  }
};

class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Shutdown();
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_EQ(StartDisplay(), 1);
    present = Presentation{};
    present.cursor_visible = false;
    ClearDirty();
    input = InputState{};
  }
  void TearDown() override {
    for (int vk :
         {plat::VK_PRIOR, plat::VK_NEXT, plat::VK_HOME, plat::VK_END, plat::VK_UP, plat::VK_DOWN})
      plat::InputKey(vk, false);
    input = InputState{};
    StopDisplay();
    plat::Shutdown();
  }
  void Mouse(int x, int y, int left) {
    input.mouse_x = x;
    input.mouse_y = y;
    input.left = left;
  }
};

// The frame whose marker pixel is at (x, y), or -1.
int FrameAt(int x, int y) {
  uint16_t p = reinterpret_cast<const uint16_t*>(screen.rows[y])[x];
  return p >= 0x100 ? p - 0x100 : -1;
}

struct Drawn {
  int frame;     // drawn at the button's corner, or -1
  bool tracked;  // recorded in the next list in a full-redraw frame
  int result;
};

Drawn Draw(const PicSet* set, Button* b, bool enabled) {
  Clear(&screen);
  ClearDirty();
  int result = DrawButton(set, b, enabled);
  return Drawn{FrameAt(b->x, b->y), dirty_next.count > 0, result};
}

TEST_F(Widgets, ButtonFramesByTypeAndState) {
  enum State { kDisabled, kIdle, kHover, kPressed, kHeldOver, kLatchedElsewhere, kReleased };
  const char* names[] = {"disabled",          "idle",    "hover", "pressed", "held over",
                         "latched elsewhere", "released"};
  // Base frame 2, three animation frames; -1: nothing drawn.
  const int expected[7][7] = {
      {4, -1, 2, 3, 3, -1, -1}, {-1, -1, 2, 3, 3, -1, -1},  {-1, -1, 2, 2, 2, -1, -1},
      {-1, 2, 2, 3, 3, 2, 2},   {-1, -1, -1, 2, 2, -1, -1}, {-1, 2, 2, 5, 5, 2, 2},
      {-1, 2, 3, 6, 6, 2, 2},
  };
  Pictures pics(10);
  present.full_redraw = true;
  for (int type = 0; type <= 6; ++type) {
    for (int state = kDisabled; state <= kReleased; ++state) {
      Button b;
      InitButton(&b, 200, 100, 2, type, 3, 50);
      input = InputState{};
      bool over = state != kIdle;
      int left = state == kPressed || state == kHeldOver || state == kLatchedElsewhere ? kButtonHeld
                 : state == kReleased ? kButtonReleased
                                      : kButtonUp;
      Mouse(over ? 205 : 100, over ? 105 : 50, left);
      if (state == kPressed) {
        ASSERT_EQ(PressButton(&pics.set, &b, true), 1);
      }
      if (state == kLatchedElsewhere) {
        ASSERT_EQ(PressRect(150, 90, 250, 150, true), 1);
      }
      Drawn d = Draw(&pics.set, &b, state != kDisabled);
      SCOPED_TRACE("type " + std::to_string(type) + ", " + names[state]);
      EXPECT_EQ(d.frame, expected[type][state]);
      // Only the idle picture of the animated types is drawn untracked.
      bool untracked = state == kIdle && (type == 5 || type == 6);
      EXPECT_EQ(d.tracked, d.frame >= 0 && !untracked);
      EXPECT_EQ(d.result, state == kHover || state == kHeldOver ? 1 : 0);
    }
  }
}

TEST_F(Widgets, HoverResultOncePerArrival) {
  Pictures pics(4);
  Button a, b;
  InitButton(&a, 200, 100, 0, 1, 0, 0);
  InitButton(&b, 300, 100, 0, 1, 0, 0);
  Mouse(205, 105, kButtonUp);
  EXPECT_EQ(DrawButton(&pics.set, &a, true), 1);
  EXPECT_EQ(DrawButton(&pics.set, &b, true), 0);
  EXPECT_EQ(DrawButton(&pics.set, &a, true), 0);
  Mouse(305, 105, kButtonUp);
  EXPECT_EQ(DrawButton(&pics.set, &a, true), 0);
  EXPECT_EQ(DrawButton(&pics.set, &b, true), 1);
  Mouse(205, 105, kButtonUp);
  EXPECT_EQ(DrawButton(&pics.set, &a, true), 1);
  // Dragged onto a button with the left button held from elsewhere: one hover, not one a frame.
  Mouse(305, 105, kButtonHeld);
  EXPECT_EQ(DrawButton(&pics.set, &b, true), 1);
  EXPECT_EQ(DrawButton(&pics.set, &b, true), 0);
}

TEST_F(Widgets, AnimatedButtonSteps) {
  Pictures pics(10);
  Button b;
  InitButton(&b, 200, 100, 2, 5, 3, 50);
  Mouse(205, 105, kButtonUp);
  std::vector<int> frames;
  for (int wait : {0, 30, 30, 60, 60, 60}) {
    plat::Sleep(wait);
    frames.push_back(Draw(&pics.set, &b, true).frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 2, 3, 4, 2, 3}));

  // Leaving stops the animation and repaints the base picture once, tracked.
  Mouse(100, 50, kButtonUp);
  Drawn left = Draw(&pics.set, &b, true);
  EXPECT_EQ(left.frame, 2);
  EXPECT_TRUE(left.tracked);
  EXPECT_FALSE(b.animating);
  Drawn idle = Draw(&pics.set, &b, true);  // untracked: nothing to paint in this frame
  EXPECT_EQ(idle.frame, -1);
  EXPECT_FALSE(idle.tracked);
  Mouse(205, 105, kButtonUp);
  EXPECT_EQ(Draw(&pics.set, &b, true).frame, 2);  // the animation starts again at frame 0

  Button none;  // no animation frames: the first picture stays
  InitButton(&none, 200, 100, 2, 6, 0, 10);
  for (int i = 0; i < 3; ++i) {
    plat::Sleep(20);
    EXPECT_EQ(Draw(&pics.set, &none, true).frame, 3);
  }
}

// ---- scroll bars

ScrollBar Bar(int total, int page, int position) {
  ScrollBar b;
  b.thumb_x = 500;
  b.track_top = 100;
  b.track_bottom = 300;
  b.total = total;
  b.page = page;
  b.position = position;
  b.step = 1;
  b.repeat_delay = 300;
  b.repeat_interval = 100;
  b.track = a_rect{500, 100, 512, 320};
  b.arrows = true;
  b.arrows_x = 500;
  b.up_y = 80;
  b.down_y = 330;
  b.arrow_frame = 1;
  ThumbFromPosition(&b);
  return b;
}

TEST(ScrollArithmetic, ThumbFromPosition) {
  struct Case {
    int top, bottom, total, page, position, thumb;
  } cases[] = {
      {100, 300, 11, 1, 0, 100},
      {100, 300, 11, 1, 5, 200},
      {100, 300, 11, 1, 10, 300},
      {100, 300, 11, 1, 20, 300},  // past the end: kept on the track
      {100, 300, 5, 5, 3, 100},    // everything visible
      {100, 300, 1, 0, 0, 100},    // one item
      {100, 300, 0, 0, 0, 100},    // no items
      {100, 100, 11, 1, 5, 100},   // an empty track
      {0, 1000000, 3000, 10, 2999, 1000000},
  };
  for (const Case& c : cases) {
    ScrollBar b;
    b.track_top = c.top;
    b.track_bottom = c.bottom;
    b.total = c.total;
    b.page = c.page;
    b.position = c.position;
    ThumbFromPosition(&b);
    EXPECT_EQ(b.thumb_y, c.thumb) << c.total << " " << c.page << " " << c.position;
  }
}

TEST(ScrollArithmetic, PositionFromThumb) {
  struct Case {
    int top, bottom, total, page, thumb, position;
  } cases[] = {
      {100, 300, 10, 1, 200, 5},
      {100, 300, 10, 3, 200, 3},  // lowered to a multiple of the page
      {100, 300, 10, 1, 300, 9},  // limited to the last item
      {100, 300, 10, 1, 100, 0},
      {100, 300, 10, 1, 90, 0},
      {100, 100, 10, 1, 100, 0},  // an empty track
      {100, 300, 0, 0, 250, 0},   // no items
      {0, 1000000, 3000, 1, 999999, 2999},
  };
  for (const Case& c : cases) {
    ScrollBar b;
    b.track_top = c.top;
    b.track_bottom = c.bottom;
    b.total = c.total;
    b.page = c.page;
    b.thumb_y = c.thumb;
    PositionFromThumb(&b);
    EXPECT_EQ(b.position, c.position) << c.total << " " << c.page << " " << c.thumb;
  }
  // Thumb from position and back.
  for (int p = 0; p < 11; ++p) {
    ScrollBar b = Bar(11, 1, p);
    PositionFromThumb(&b);
    EXPECT_EQ(b.position, p);
  }
}

TEST_F(Widgets, ScrollKeys) {
  struct Case {
    int key, total, page, step, position;
    bool keys;
    int expected, result;
  } cases[] = {
      {plat::VK_NEXT, 20, 5, 1, 0, false, 5, 1},   {plat::VK_NEXT, 20, 5, 1, 17, false, 19, 1},
      {plat::VK_NEXT, 20, 5, 1, 19, false, 19, 0}, {plat::VK_NEXT, 5, 5, 1, 0, false, 0, 0},
      {plat::VK_PRIOR, 20, 5, 1, 7, false, 2, 1},  {plat::VK_PRIOR, 20, 5, 1, 3, false, 0, 1},
      {plat::VK_PRIOR, 20, 5, 1, 0, false, 0, 0},  {plat::VK_HOME, 20, 5, 1, 7, false, 0, 1},
      {plat::VK_END, 20, 5, 1, 0, false, 19, 1},   {plat::VK_END, 5, 5, 1, 0, false, 0, 0},
      {plat::VK_UP, 20, 5, 2, 1, true, 0, 1},      {plat::VK_DOWN, 20, 5, 2, 18, true, 19, 1},
      {plat::VK_DOWN, 20, 5, 2, 3, true, 5, 1},    {plat::VK_DOWN, 5, 5, 1, 0, true, 0, 0},
      {plat::VK_DOWN, 20, 5, 1, 3, false, 3, 0},   {plat::VK_NEXT, 0, 0, 1, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    ScrollBar b = Bar(c.total, c.page, c.position);
    b.step = c.step;
    b.keys_enabled = c.keys;
    bool flag = false;
    plat::InputKey(c.key, true);
    int result = ScrollKeys(&flag, &b);
    SCOPED_TRACE("key " + std::to_string(c.key) + " at " + std::to_string(c.position));
    EXPECT_EQ(b.position, c.expected);
    EXPECT_EQ(result, c.result);
    ScrollBar moved = b;
    ThumbFromPosition(&moved);
    EXPECT_EQ(b.thumb_y, moved.thumb_y);
    EXPECT_EQ(ScrollKeys(&flag, &b), 0);  // held: a page key acts once
    plat::InputKey(c.key, false);
    ScrollKeys(&flag, &b);
    EXPECT_FALSE(flag);
  }
}

TEST_F(Widgets, ScrollKeysRepeat) {
  ScrollBar b = Bar(50, 5, 0);
  b.keys_enabled = true;
  bool flag = false;
  plat::InputKey(plat::VK_DOWN, true);
  std::vector<int> positions;
  for (int wait : {0, 100, 201, 49, 52, 101}) {
    plat::Sleep(wait);
    ScrollKeys(&flag, &b);
    positions.push_back(b.position);
  }
  EXPECT_EQ(positions, (std::vector<int>{1, 1, 2, 2, 3, 4}));
  plat::InputKey(plat::VK_DOWN, false);
  EXPECT_EQ(ScrollKeys(&flag, &b), 0);
  EXPECT_FALSE(flag);
}

TEST_F(Widgets, ScrollWheel) {
  struct Case {
    int total, page, position, wheel, expected;
  } cases[] = {
      {20, 5, 5, 120, 4},    {20, 5, 5, -120, 6}, {20, 5, 5, 240, 6}, {20, 5, 0, 120, 0},
      {20, 5, 19, -120, 19}, {5, 5, 0, -120, 0},  {0, 0, 0, -120, 0}, {20, 5, 5, 0, 5},
  };
  for (const Case& c : cases) {
    ScrollBar b = Bar(c.total, c.page, c.position);
    bool dragging = false;
    Pictures pics(2);
    input = InputState{};
    input.wheel = c.wheel;
    int result = ScrollMouse(&pics.set, &dragging, 0, &b);
    EXPECT_EQ(b.position, c.expected) << c.wheel << " at " << c.position;
    EXPECT_EQ(result, c.expected != c.position ? 1 : 0);
  }
}

TEST_F(Widgets, ScrollArrows) {
  Pictures pics(2);
  ScrollBar b = Bar(20, 5, 0);
  bool dragging = false;
  // The up arrow at the top does not latch; the down arrow moves on release.
  Mouse(505, 85, kButtonHeld);
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &b), 0);
  EXPECT_FALSE(input.pressed);
  Mouse(505, 335, kButtonHeld);
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &b), 0);
  EXPECT_TRUE(b.arrow_held);
  EXPECT_EQ(input.latch_y, 330);
  input.left = kButtonReleased;
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &b), 1);
  EXPECT_EQ(b.position, 1);
  EXPECT_FALSE(b.arrow_held);
  ReleaseLatch();

  // Held on the down arrow: repeats after the delay, once per interval, only on the arrow.
  Mouse(505, 335, kButtonHeld);
  ScrollMouse(&pics.set, &dragging, 0, &b);
  std::vector<int> positions;
  for (int wait : {300, 1, 100, 1, 50}) {
    plat::Sleep(wait);
    ScrollMouse(&pics.set, &dragging, 0, &b);
    positions.push_back(b.position);
  }
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 2, 3, 3}));
  input.mouse_y = 200;  // off the arrow
  plat::Sleep(200);
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &b), 0);
  input.left = kButtonReleased;
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &b), 0);  // released elsewhere
  EXPECT_EQ(b.position, 3);
  ReleaseLatch();
}

TEST_F(Widgets, ScrollTrackAndThumb) {
  Pictures pics(2);
  ScrollBar b = Bar(11, 1, 0);
  bool dragging = false;
  // A press on the track puts the thumb there and latches at the mouse.
  Mouse(506, 200, kButtonHeld);
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &b), 1);
  EXPECT_EQ(b.thumb_y, 200);
  EXPECT_EQ(b.position, 5);
  EXPECT_EQ(input.latch_x, 506);
  input.mouse_y = 250;  // latched on the track, not dragging: nothing follows
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &b), 0);
  input.left = kButtonReleased;
  ScrollMouse(&pics.set, &dragging, 0, &b);
  ReleaseLatch();

  // A press on the thumb drags it within the track.
  Mouse(505, 205, kButtonHeld);
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &b), 1);
  EXPECT_TRUE(dragging);
  EXPECT_EQ(b.thumb_y, 205);
  input.mouse_y = 280;
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &b), 1);
  EXPECT_EQ(b.thumb_y, 280);
  EXPECT_EQ(b.position, 9);
  input.mouse_y = 310;  // below the track's bottom: the thumb stays
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &b), 0);
  EXPECT_EQ(b.thumb_y, 280);
  input.left = kButtonReleased;
  ScrollMouse(&pics.set, &dragging, 0, &b);
  EXPECT_FALSE(dragging);
  ReleaseLatch();

  // Everything visible: neither the track nor the thumb scrolls.
  ScrollBar all = Bar(5, 5, 0);
  Mouse(506, 200, kButtonHeld);
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &all), 0);
  ReleaseLatch();
  Mouse(505, 105, kButtonHeld);
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &all), 0);
  input.mouse_y = 250;
  EXPECT_EQ(ScrollMouse(&pics.set, &dragging, 0, &all), 0);
  EXPECT_EQ(all.position, 0);
  EXPECT_EQ(all.thumb_y, 100);
}

TEST(ScrollArithmetic, EnsureVisible) {
  struct Case {
    int total, page, step, position, item, expected;
  } cases[] = {
      {50, 10, 5, 0, 12, 10}, {50, 10, 5, 0, 9, 0},   {50, 10, 5, 10, 3, 0},
      {50, 10, 5, 0, 49, 45}, {50, 10, 0, 0, 12, 12}, {50, 10, 5, 0, 70, 49},
      {5, 10, 1, 0, 7, 0},    {0, 0, 1, 0, 3, 0},     {50, 10, 5, 10, -1, 0},
  };
  for (const Case& c : cases) {
    ScrollBar b = Bar(c.total, c.page, c.position);
    b.step = c.step;
    EnsureVisible(&b, c.item);
    EXPECT_EQ(b.position, c.expected) << c.item;
    ScrollBar moved = b;
    ThumbFromPosition(&moved);
    EXPECT_EQ(b.thumb_y, moved.thumb_y);
  }
}

}  // namespace
