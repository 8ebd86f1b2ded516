// The dirty lists and the showing of frames, on the headless window.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "newlib/display.h"
#include "newlib/input.h"
#include "platform/platform.h"

namespace {

// Checks how drawing gets from the screen surface to the window through two lists of rectangles.
// Tracked drawing changes the screen at once and records its rectangle in dirty_next; Present
// shows what dirty_now holds and then hands the next list over, so a change can reach the window
// one frame late. The tests compare screen pixels, window pixels and both lists after each step.
// These are globals, so the fixture resets them before each of its tests, and the plain list tests
// clear them themselves.
bool Same(const a_rect& a, const a_rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A solid 16-bit opaque frame, one span per row.
struct SolidFrame {
  // The frame's data points into this vector, so a SolidFrame must outlive every draw that uses
  // it.
  std::vector<uint8_t> bytes;
  a_frame frame;
  SolidFrame(int w, int h, uint16_t colour, int xoff = 0, int yoff = 0) {
    for (int y = 0; y < h; ++y) {
      // A span head is a step in x, a step in y and a pixel count. The x step counts from the end
      // of the previous span, so with a width of 8 the first row has 0, 0, 8 and each later one
      // -8, 1, 8: back to the left edge and one row down.
      int16_t head[3] = {static_cast<int16_t>(y == 0 ? 0 : -w),
                         static_cast<int16_t>(y == 0 ? 0 : 1), static_cast<int16_t>(w)};
      const auto* p = reinterpret_cast<const uint8_t*>(head);
      bytes.insert(bytes.end(), p, p + 6);
      for (int x = 0; x < w; ++x) {
        bytes.push_back(static_cast<uint8_t>(colour & 0xFF));
        bytes.push_back(static_cast<uint8_t>(colour >> 8));
      }
    }
    frame.x_offset = xoff;
    frame.y_offset = yoff;
    frame.width = w;
    frame.height = h;
    frame.bits = 16;
    frame.spans = h;
    frame.kind = 0;
    frame.size = static_cast<uint32_t>(bytes.size());
    frame.data = bytes.data();
  }
};

uint16_t ScreenPixel(int x, int y) {
  return reinterpret_cast<const uint16_t*>(screen.rows[y])[x];
}

uint16_t WindowPixel(int x, int y) {
  return plat::WindowImage()[y * kScreenWidth + x];
}

bool WindowEqualsScreen() {
  // The window image is one unbroken run of pixels, while the screen is reached through its row
  // table, so they are compared row by row, two bytes a pixel.
  for (int y = 0; y < kScreenHeight; ++y)
    if (std::memcmp(&plat::WindowImage()[y * kScreenWidth], screen.rows[y], kScreenWidth * 2))
      return false;
  return true;
}

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_EQ(StartDisplay(), 1);
    present = Presentation{};
    present.cursor_visible = false;
    ClearDirty();
  }
  void TearDown() override {
    StopDisplay();
    plat::Shutdown();
  }
  // Filling the screen records no rectangle; the full_redraw flag is what makes Present show all
  // of it.
  void FullFrame(uint16_t colour) {
    FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, colour);
    present.full_redraw = true;
    Present(nullptr, 0);
  }
};

TEST(DirtyMerge, RuleOfTheLists) {
  struct Case {
    std::vector<a_rect> added;
    std::vector<a_rect> expected;
  };
  const Case cases[] = {
      // Touching edges merge into one rectangle.
      {{{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
      // Corners touching merge too.
      {{{0, 0, 10, 10}, {10, 10, 20, 20}}, {{0, 0, 20, 20}}},
      // Apart: both kept, in order.
      {{{0, 0, 10, 10}, {11, 0, 20, 10}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}},
      // Entirely off screen or empty: never recorded.
      {{{-20, 0, 0, 10}, {1025, 0, 1100, 10}, {0, -30, 10, 0}, {0, 769, 10, 800}, {5, 5, 5, 9}},
       {}},
      // Partly off screen: recorded as given (not clamped).
      {{{-5, -5, 3, 3}}, {{-5, -5, 3, 3}}},
      // The first overlapping entry takes the union.
      {{{0, 0, 10, 10}, {100, 0, 110, 10}, {5, 5, 105, 8}}, {{0, 0, 105, 10}, {100, 0, 110, 10}}},
  };
  // In the last case the third rectangle overlaps both entries. The first grows to 0..105 and now
  // overlaps the second, yet both stay: an addition merges once and the list isn't gone over
  // again.
  for (const Case& c : cases) {
    ClearDirty();
    for (const a_rect& r : c.added) AddDirty(r.left, r.top, r.right, r.bottom);
    ASSERT_EQ(dirty_next.count, static_cast<int>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_TRUE(Same(dirty_next.rects[i], c.expected[i])) << "entry " << i;
  }
}

TEST(DirtyMerge, HoldsAtMost63AndDropsTheRest) {
  ClearDirty();
  // Each rectangle is 10 wide and starts 12 after the last, so a gap of 2 keeps them from merging.
  for (int i = 0; i < 70; ++i) AddDirty(i * 12, 0, i * 12 + 10, 10);
  EXPECT_EQ(dirty_next.count, 63);
  // A rectangle that overlaps an entry still merges into a full list.
  AddDirty(0, 5, 10, 20);
  EXPECT_EQ(dirty_next.count, 63);
  EXPECT_EQ(dirty_next.rects[0].bottom, 20);
}

TEST_F(Display, FullFrameShowsEverything) {
  FullFrame(0x1234);
  EXPECT_TRUE(WindowEqualsScreen());
  // The whole screen stays in the now list after a full frame, and the flag is cleared, so the
  // next Present is an incremental one.
  EXPECT_EQ(dirty_now.count, 1);
  EXPECT_TRUE(Same(dirty_now.rects[0], a_rect{0, 0, kScreenWidth, kScreenHeight}));
  EXPECT_EQ(dirty_next.count, 0);
  EXPECT_FALSE(present.full_redraw);
}

TEST_F(Display, TrackedDrawingReachesTheWindowOneFrameLater) {
  FullFrame(0x0000);
  Present(nullptr, 0);  // an idle incremental frame empties the now list
  ASSERT_EQ(dirty_now.count, 0);

  SolidFrame sprite(8, 8, 0x7C00);
  PicSet set{&sprite.frame, 1};
  PutFrameDirty(&set, 0, 100, 100);
  EXPECT_EQ(ScreenPixel(100, 100), 0x7C00);
  Present(nullptr, 0);
  EXPECT_EQ(WindowPixel(100, 100), 0x0000) << "shown before its rectangle was in the now list";
  ASSERT_EQ(dirty_now.count, 1);
  EXPECT_TRUE(Same(dirty_now.rects[0], a_rect{100, 100, 108, 108}));

  // Drawn again in the next frame, it is shown in that frame.
  PutFrameDirty(&set, 0, 100, 100);
  Present(nullptr, 0);
  EXPECT_EQ(WindowPixel(100, 100), 0x7C00);
  EXPECT_TRUE(WindowEqualsScreen());
}

TEST_F(Display, UntrackedDrawingTouchesOnlyTheNowList) {
  FullFrame(0x0000);
  Present(nullptr, 0);
  // The now list is set by hand to show that PutFrame cuts the 100 by 100 block to it. Right and
  // bottom are exclusive here: pixel 49 is painted and pixel 50 isn't.
  dirty_now.count = 1;
  dirty_now.rects[0] = a_rect{0, 0, 50, 50};
  SolidFrame block(100, 100, 0x001F);
  PicSet set{&block.frame, 1};
  PutFrame(&set, 0, 0, 0);
  EXPECT_EQ(ScreenPixel(49, 49), 0x001F);
  EXPECT_EQ(ScreenPixel(50, 50), 0x0000);
  EXPECT_EQ(ScreenPixel(10, 60), 0x0000);
}

TEST_F(Display, IdleFrameLeavesWindowEqualToScreen) {
  FullFrame(0x0421);
  SolidFrame a(20, 10, 0x7FFF), b(5, 30, 0x03E0, 2, 3);
  PicSet sa{&a.frame, 1}, sb{&b.frame, 1};
  // The screen isn't cleared between frames, so the sprites leave trails, and the window must pick
  // up every rectangle to match in the end.
  for (int frame = 0; frame < 5; ++frame) {
    PutFrameDirty(&sa, 0, 10 * frame, 40);
    PutFrameTracked(&sb, 0, 300, 10 * frame, nullptr);
    Present(nullptr, 0);
  }
  Present(nullptr, 0);  // the idle frame shows what the last one recorded
  EXPECT_TRUE(WindowEqualsScreen());
}

TEST_F(Display, SnapshotHoldsTheFrameWithoutTheCursor) {
  SolidFrame arrow(6, 6, 0x7FFF);
  PicSet cursor{&arrow.frame, 1};
  // The test makes this surface itself, as large as the arrow, and frees it at the end.
  ASSERT_EQ(Create(&cursor_back, 6, 6, 16, nullptr), 1);
  SetColorKey(&cursor_back, 0x03E0);
  present.cursor_visible = true;
  // The move is polled before the frame is presented. The arrow then covers 200 to 205 both ways,
  // so pixel 202, 202 lies inside it.
  plat::InputMove(200, 200);
  PollInput();

  FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, 0x0010);
  present.full_redraw = true;
  Present(&cursor, 0);
  EXPECT_EQ(WindowPixel(202, 202), 0x7FFF) << "the cursor is drawn in a normal frame";

  // The screen is filled again so that nothing of the first frame's cursor can end up in the
  // snapshot.
  FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, 0x0010);
  present.full_redraw = true;
  present.snapshot_request = true;
  Present(&cursor, 0);
  EXPECT_TRUE(present.snapshot_request) << "the screen that asked clears the request";
  EXPECT_EQ(WindowPixel(202, 202), 0x0010) << "no cursor while a snapshot is requested";
  // The square checked reaches past the arrow on all sides, so a cursor drawn a few pixels off
  // would be found too.
  for (int y = 195; y < 210; ++y)
    for (int x = 195; x < 210; ++x)
      ASSERT_EQ(reinterpret_cast<const uint16_t*>(snapshot.rows[y])[x], 0x0010) << x << "," << y;
  Free(&cursor_back);
}

TEST_F(Display, TrackedFrameIsCutToItsArea) {
  FullFrame(0);
  SolidFrame button(40, 20, 0x7C00);
  PicSet set{&button.frame, 1};
  a_rect area{0, 0, 20, 10};
  ClearDirty();
  PutFrameTracked(&set, 0, 0, 0, &area);
  // Drawn one pixel past the area's right and bottom edges, recorded cut to the area.
  EXPECT_EQ(ScreenPixel(20, 10), 0x7C00);
  EXPECT_EQ(ScreenPixel(21, 11), 0x0000);
  ASSERT_EQ(dirty_next.count, 1);
  EXPECT_TRUE(Same(dirty_next.rects[0], a_rect{0, 0, 20, 10}));
}

TEST_F(Display, WindowProcedureKeepsTheGameRunning) {
  // Closing the window only notes the request for the screen on show to answer, once; screen
  // saver commands are swallowed.
  EXPECT_EQ(plat::SendMsg(plat::WM_CLOSE, 0, 0), 0);
  plat::Msg msg;
  // No message is waiting after the close, so the main loop isn't told to quit.
  EXPECT_FALSE(plat::PeekMsg(msg, true));
  EXPECT_TRUE(plat::WindowOpen());
  // Flushing the input must not lose the close request.
  FlushInput();
  EXPECT_TRUE(TakeCloseRequest());
  EXPECT_FALSE(TakeCloseRequest());
  // Windows uses the low four bits of a system command itself, so the command must be recognised
  // with the 2 added.
  EXPECT_EQ(plat::SendMsg(plat::WM_SYSCOMMAND, plat::SC_SCREENSAVE | 2, 0), 0);
  EXPECT_EQ(plat::SendMsg(plat::WM_SYSCOMMAND, plat::SC_MONITORPOWER, 0), 0);
}

}  // namespace
