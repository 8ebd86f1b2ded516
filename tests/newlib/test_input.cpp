// The input model: button edges, the messages a frame takes, rectangles and the press latch.
#include <gtest/gtest.h>

#include <vector>

#include "newlib/input.h"
#include "platform/platform.h"

namespace {

// Message numbers in the order the window procedure received them. It lives at file scope because
// Record is installed as a plain function and has no fixture to write to, so SetUp has to empty it
// for each test.
std::vector<uint32_t> dispatched;

int64_t Record(uint32_t message, uint64_t, int64_t) {
  dispatched.push_back(message);
  return 0;
}

class Input : public ::testing::Test {
 protected:
  // The order matters: Shutdown ends whatever an earlier test left running, Record goes in before
  // the flush, and the list is emptied last, so a message dispatched by the flush is not counted
  // by the test.
  void SetUp() override {
    plat::Shutdown();
    ASSERT_TRUE(plat::Init({.headless = true}));
    plat::SetWndProc(Record);
    input = InputState{};
    FlushInput();
    dispatched.clear();
  }
  void TearDown() override {
    // The release comes before the read, so that neither a held button nor a press not yet read is
    // carried into the next test.
    for (int vk : {plat::VK_LBUTTON, plat::VK_RBUTTON}) {
      plat::InputKey(vk, false);
      plat::AsyncKeyState(vk);
    }
    plat::SetWndProc(nullptr);
    plat::Shutdown();
  }
  // One frame of a screen: the poll, then a short sleep.
  void Frame() {
    PollInput();
    plat::Sleep(10);
  }
  // Moves the mouse without leaving its message in the queue.
  void MoveTo(int x, int y) {
    // The flush also forgets presses and drops the latch, so a test has to move the mouse this way
    // before it presses a button. A move made during a press uses plat::InputMove directly.
    plat::InputMove(x, y);
    FlushInput();
  }
};

// Both events come before the first poll, when the button is already up again. The press must
// still show as one held frame, followed by one released frame, or a quick click would be lost.
TEST_F(Input, PressAndReleaseWithinOneFrame) {
  MoveTo(50, 60);
  plat::InputKey(plat::VK_LBUTTON, true);
  plat::InputKey(plat::VK_LBUTTON, false);
  Frame();
  EXPECT_EQ(input.left, kButtonHeld);
  EXPECT_EQ(input.mouse_x, 50);
  EXPECT_EQ(input.mouse_y, 60);
  Frame();
  EXPECT_EQ(input.left, kButtonReleased);
  Frame();
  EXPECT_EQ(input.left, kButtonUp);
}

// The rows build on each other: a button keeps its state until a later row changes it. A released
// state lasts one frame, so the left button reads released in the fourth row and up in the fifth,
// where the right one is released.
TEST_F(Input, ButtonEdges) {
  struct Step {
    int vk;
    bool press, release;
    int left, right;
  } steps[] = {
      {plat::VK_LBUTTON, true, false, kButtonHeld, kButtonUp},
      {0, false, false, kButtonHeld, kButtonUp},
      {plat::VK_RBUTTON, true, false, kButtonHeld, kButtonHeld},
      {plat::VK_LBUTTON, false, true, kButtonReleased, kButtonHeld},
      {plat::VK_RBUTTON, false, true, kButtonUp, kButtonReleased},
      {0, false, false, kButtonUp, kButtonUp},
  };
  for (const Step& s : steps) {
    if (s.press) plat::InputKey(s.vk, true);
    if (s.release) plat::InputKey(s.vk, false);
    Frame();
    EXPECT_EQ(input.left, s.left);
    EXPECT_EQ(input.right, s.right);
  }
}

TEST_F(Input, NoMessageWhileTheLeftButtonIsHeld) {
  MoveTo(5, 5);
  // Gives the polls something to take: the three held frames must leave these four messages
  // queued. The final count of five is more than the four posted here, so button input has to
  // queue messages too.
  for (int i = 0; i < 4; ++i) plat::PostMsg(plat::WM_PAINT, 0, 0);
  plat::InputKey(plat::VK_LBUTTON, true);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(dispatched.empty());
  plat::InputKey(plat::VK_LBUTTON, false);
  Frame();  // the release takes one message
  EXPECT_EQ(dispatched.size(), 1u);
  Frame();  // and every frame with the button up takes one
  EXPECT_EQ(dispatched.size(), 2u);
  plat::InputKey(plat::VK_RBUTTON, true);
  plat::InputKey(plat::VK_RBUTTON, false);
  Frame();  // the right button held: step 4 takes one
  EXPECT_EQ(dispatched.size(), 3u);
  Frame();  // the right release takes one, step 4 another
  EXPECT_EQ(dispatched.size(), 5u);
}

TEST_F(Input, WheelAndQuit) {
  plat::InputWheel(-120);
  Frame();
  EXPECT_EQ(input.wheel, -120);
  Frame();
  EXPECT_EQ(input.wheel, 0);
  // The quit goes in ahead of the wheel message. The poll that takes it stops there, so the wheel
  // value arrives one frame later, and Record never sees the quit.
  plat::PostQuit(0);
  plat::InputWheel(240);
  Frame();  // the quit message is taken and ignored
  EXPECT_EQ(input.wheel, 0);
  Frame();
  EXPECT_EQ(input.wheel, 240);
  EXPECT_EQ(dispatched, (std::vector<uint32_t>{plat::WM_MOUSEWHEEL, plat::WM_MOUSEWHEEL}));
}

// A wheel value lasts for one poll, so it has to arrive in exactly the second one. If each of the
// 300 moves used up a frame, the wheel would come far too late.
TEST_F(Input, WheelIsNotHeldUpByEarlierMoves) {
  for (int i = 0; i < 300; ++i) plat::InputMove(i % 100, i % 50);
  plat::InputWheel(-120);
  Frame();
  Frame();
  EXPECT_EQ(input.wheel, -120);
}

TEST_F(Input, QuitEndsThePollBeforeTheRelease) {
  plat::InputKey(plat::VK_LBUTTON, true);
  Frame();
  plat::InputKey(plat::VK_LBUTTON, false);
  plat::Msg msg;
  // Empties the queue without dispatching, so that the quit message is the first thing the next
  // poll finds. That poll ends before it looks at the button, which therefore still reads as held
  // although it is up.
  while (plat::PeekMsg(msg, true)) {
  }
  plat::PostQuit(0);
  Frame();
  EXPECT_EQ(input.left, kButtonHeld);
  Frame();
  EXPECT_EQ(input.left, kButtonReleased);
}

TEST_F(Input, FlushDropsInputMessagesAndEarlierPresses) {
  input.left = kButtonHeld;
  input.right = kButtonReleased;
  // The rectangle is large enough to hold the mouse wherever it is, which gives the flush a latch
  // to clear.
  ASSERT_EQ(PressRect(0, 0, 2000, 2000, true), 1);
  // Of the eleven messages before the quit, the flush passes on the paint, the wheel and the
  // system command and drops the other eight. The last paint stands behind the quit and has to
  // stay queued.
  uint32_t queued[] = {plat::WM_PAINT,         plat::WM_KEYDOWN,     plat::WM_CHAR,
                       plat::WM_NCHITTEST,     plat::WM_NCMOUSEMOVE, plat::WM_MOUSEMOVE,
                       plat::WM_MBUTTONDBLCLK, plat::WM_MOUSEWHEEL,  plat::WM_SYSKEYUP,
                       plat::WM_MOUSEACTIVATE, plat::WM_SYSCOMMAND,  plat::WM_QUIT,
                       plat::WM_PAINT};
  for (uint32_t m : queued) plat::PostMsg(m, 0, 0);
  FlushInput();
  EXPECT_EQ(input.left, kButtonUp);
  EXPECT_EQ(input.right, kButtonUp);
  EXPECT_EQ(input.latch_x, -1);
  EXPECT_FALSE(input.pressed);
  EXPECT_EQ(dispatched,
            (std::vector<uint32_t>{plat::WM_PAINT, plat::WM_MOUSEWHEEL, plat::WM_SYSCOMMAND}));
  plat::Msg msg;
  ASSERT_TRUE(plat::PeekMsg(msg, false));  // the quit message ended the flush
  EXPECT_EQ(msg.message, plat::WM_PAINT);

  plat::InputKey(plat::VK_LBUTTON, true);
  plat::InputKey(plat::VK_LBUTTON, false);
  FlushInput();
  // Three from the first flush plus the paint that was left behind it. The messages of the click
  // just made are dropped, not dispatched.
  EXPECT_EQ(dispatched.size(), 4u);
  Frame();
  EXPECT_EQ(input.left, kButtonUp);  // the press made before the flush is forgotten
}

TEST(InputRect, EdgesCountAsInside) {
  struct Case {
    int x, y;
    int inside;
  } cases[] = {{10, 20, 1}, {30, 40, 1}, {10, 40, 1}, {30, 20, 1}, {20, 30, 1},
               {9, 20, 0},  {31, 40, 0}, {10, 41, 0}, {20, 19, 0}};
  // These tests run without the fixture and write straight into the shared input, setting just the
  // two fields InRect needs here.
  for (const Case& c : cases) {
    input.mouse_x = c.x;
    input.mouse_y = c.y;
    EXPECT_EQ(InRect(10, 20, 30, 40), c.inside) << c.x << "," << c.y;
  }
}

// InFrame adds the frame's offsets, PressFrame does not. With the origin at 100,100, InFrame
// covers x 102 to 107 and y 103 to 107, PressFrame x 100 to 105 and y 100 to 104, and InSurface x
// 100 to 108 and y 100 to 106, edges included.
TEST(InputRect, FramesAndSurfaces) {
  a_frame frames[1];
  frames[0].x_offset = 2;
  frames[0].y_offset = 3;
  frames[0].width = 5;
  frames[0].height = 4;
  PicSet set{frames, 1, true};
  a_surface s;
  s.width = 8;
  s.height = 6;
  struct Case {
    int x, y;
    int frame, frame_size, surface;
  } cases[] = {
      {102, 103, 1, 1, 1}, {107, 107, 1, 0, 0}, {101, 103, 0, 1, 1}, {108, 105, 0, 0, 1},
      {100, 100, 0, 1, 1}, {105, 104, 1, 1, 1}, {106, 104, 1, 0, 1}, {108, 106, 0, 0, 1},
      {109, 106, 0, 0, 0}, {99, 100, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Drops the latch a previous PressFrame took; otherwise the next case would be refused
    // whatever its place.
    input = InputState{};
    input.mouse_x = c.x;
    input.mouse_y = c.y;
    EXPECT_EQ(InFrame(&set, 0, 100, 100), c.frame) << c.x << "," << c.y;
    EXPECT_EQ(InSurface(&s, 100, 100), c.surface) << c.x << "," << c.y;
    EXPECT_EQ(PressFrame(&set, 0, 100, 100, true), c.frame_size) << c.x << "," << c.y;
  }
  // This point lies inside frame 0 and the surface, so the zeros below come from the bad index or
  // the null pointer alone.
  input.mouse_x = 103;
  input.mouse_y = 104;
  EXPECT_EQ(InFrame(&set, 1, 100, 100), 0);
  EXPECT_EQ(InFrame(&set, -1, 100, 100), 0);
  EXPECT_EQ(InFrame(nullptr, 0, 100, 100), 0);
  EXPECT_EQ(InSurface(nullptr, 100, 100), 0);
  input = InputState{};
}

TEST_F(Input, LatchHoldsOneWidget) {
  MoveTo(15, 15);
  plat::InputKey(plat::VK_LBUTTON, true);
  Frame();
  EXPECT_EQ(PressRect(20, 20, 40, 40, true), 0);   // not under the mouse
  EXPECT_EQ(PressRect(10, 10, 30, 30, false), 0);  // disabled
  EXPECT_EQ(PressRect(10, 10, 30, 30, true), 1);
  EXPECT_EQ(input.latch_x, 10);
  EXPECT_EQ(input.latch_y, 10);
  EXPECT_EQ(input.hover_x, 10);
  EXPECT_EQ(input.latch_time, Elapsed());
  // A second widget under the mouse cannot latch while the first holds the latch.
  EXPECT_EQ(PressRect(0, 0, 100, 100, true), 0);
  EXPECT_EQ(input.latch_x, 10);
  plat::InputKey(plat::VK_LBUTTON, false);
  Frame();
  ASSERT_EQ(input.left, kButtonReleased);
  EXPECT_EQ(HeldRect(10, 10, 30, 30), 1);
  // The latch is known by the corner of its rectangle. This one contains both the mouse and the
  // point 10,10, but its own corner is 0,0, so it does not own the latch.
  EXPECT_EQ(HeldRect(0, 0, 100, 100), 0);
  // Moves the clock on, so the check of latch_time below shows that ReleaseLatch writes a new
  // time.
  plat::Sleep(5);
  ReleaseLatch();
  EXPECT_EQ(input.latch_x, -1);
  EXPECT_EQ(input.hover_x, -1);
  EXPECT_EQ(input.latch_time, Elapsed());
  EXPECT_EQ(HeldRect(10, 10, 30, 30), 0);
  EXPECT_EQ(PressRect(0, 0, 100, 100, true), 1);
}

TEST_F(Input, PressOnOneReleaseOnAnotherClicksNeither) {
  a_frame frames[1];
  frames[0].width = 20;
  frames[0].height = 10;
  PicSet set{frames, 1, true};
  Button a, b;
  InitButton(&a, 100, 100, 0, 1, 0, 0);
  InitButton(&b, 200, 100, 0, 1, 0, 0);
  MoveTo(105, 105);
  plat::InputKey(plat::VK_LBUTTON, true);
  Frame();
  EXPECT_EQ(PressButton(&set, &b, true), 0);
  EXPECT_EQ(PressButton(&set, &a, true), 1);
  plat::InputMove(205, 105);
  Frame();
  EXPECT_EQ(PressButton(&set, &b, true), 0);
  plat::InputKey(plat::VK_LBUTTON, false);
  Frame();
  ASSERT_EQ(input.left, kButtonReleased);
  // A click needs both the latch and the mouse on the same button: a has the latch but the mouse
  // has left it, and b has the mouse but not the latch.
  EXPECT_EQ(ReleasedOnButton(&set, &a), 0);
  EXPECT_EQ(ReleasedOnButton(&set, &b), 0);
  ReleaseLatch();

  // Pressed and released within one frame on the same button: a click in the next frame.
  plat::InputKey(plat::VK_LBUTTON, true);
  plat::InputKey(plat::VK_LBUTTON, false);
  Frame();
  EXPECT_EQ(PressButton(&set, &b, true), 1);
  Frame();
  ASSERT_EQ(input.left, kButtonReleased);
  EXPECT_EQ(ReleasedOnButton(&set, &b), 1);
}

TEST_F(Input, ElapsedCountsMilliseconds) {
  uint32_t before = Elapsed();
  plat::Sleep(25);
  // The exact figure relies on the headless clock moving by just the time slept. Unsigned
  // subtraction keeps the difference right even if the counter wraps between the two reads.
  EXPECT_EQ(Elapsed() - before, 25u);
}

}  // namespace
