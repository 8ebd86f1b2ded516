// The platform layer's message queue, key states and scripted input, on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "support/test_support.h"

namespace {

// Drives the platform layer without a display: a 64 by 48 window, input fed in by calls or by a
// script, and a virtual clock that Sleep moves on. Input becomes messages in one queue, which
// Drain empties so that a test can compare their kinds, parameters and number. Key states and the
// cursor position are read beside the queue. The later tests cover script parsing, the lock that
// keeps one instance per game folder, and the writing of 15-bit pictures as PNG.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_TRUE(plat::OpenWindow("test", 64, 48));
    // The lambda captures nothing, so the flag it sets has to be static; it outlives a test and is
    // therefore reset for each one.
    plat::script::OnEnd([] { ended = true; });
    ended = false;
  }
  static inline bool ended = false;
  void TearDown() override { plat::Shutdown(); }

  // Takes messages off the queue, in order, until none is waiting. Tests also call it first and
  // ignore the result, so that anything queued earlier does not upset their counts.
  std::vector<plat::Msg> Drain() {
    std::vector<plat::Msg> all;
    plat::Msg m;
    while (plat::PeekMsg(m, true)) all.push_back(m);
    return all;
  }
};

TEST_F(Headless, SleepAdvancesTheVirtualClock) {
  uint32_t start = plat::Ticks();
  plat::Sleep(15000);
  // The clock is virtual, so the difference is exact and no real time is spent.
  EXPECT_EQ(plat::Ticks() - start, 15000u);
}

TEST_F(Headless, AsyncKeyStateReportsDownAndPressedSinceLastRead) {
  plat::InputKey(plat::VK_ESCAPE, true);
  plat::InputKey(plat::VK_ESCAPE, false);
  // Pressed and released between two reads: only the "pressed since" bit.
  EXPECT_EQ(plat::AsyncKeyState(plat::VK_ESCAPE), 1);
  // The read above used up the "pressed since" bit.
  EXPECT_EQ(plat::AsyncKeyState(plat::VK_ESCAPE), 0);
  plat::InputKey(plat::VK_LBUTTON, true);
  EXPECT_EQ(plat::AsyncKeyState(plat::VK_LBUTTON) & 0x8000, 0x8000);
  // The read before took the low bit, so only the "down" bit is left. The cast is needed because
  // 0x8000 is negative as a 16-bit signed value.
  EXPECT_EQ(plat::AsyncKeyState(plat::VK_LBUTTON), static_cast<int16_t>(0x8000));
}

TEST_F(Headless, InputPostsWindowsMessages) {
  Drain();
  plat::InputMove(10, 20);
  plat::InputKey(plat::VK_LBUTTON, true);
  plat::InputWheel(-120);
  plat::InputKey('A', true);
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 4u);
  EXPECT_EQ(msgs[0].message, plat::WM_MOUSEMOVE);
  EXPECT_EQ(msgs[0].lParam, plat::PointParam(10, 20));
  EXPECT_EQ(msgs[1].message, plat::WM_LBUTTONDOWN);
  EXPECT_EQ(msgs[2].message, plat::WM_MOUSEWHEEL);
  // The wheel distance sits in the high word of wParam; the 16-bit cast gives it back its sign.
  EXPECT_EQ(static_cast<int16_t>(msgs[2].wParam >> 16), -120);
  EXPECT_EQ(msgs[3].message, plat::WM_KEYDOWN);
  EXPECT_EQ(msgs[3].wParam, static_cast<uint64_t>('A'));
  // Moves are kept inside the window.
  plat::InputMove(500, -3);
  int x, y;
  plat::CursorPos(x, y);
  // The window is 64 wide, so 500 is held at the last column, 63, and -3 becomes 0.
  EXPECT_EQ(x, 63);
  EXPECT_EQ(y, 0);
}

TEST_F(Headless, TranslateTypesCharacters) {
  Drain();
  plat::TranslateMsg({plat::WM_KEYDOWN, 'Q', 0});
  plat::TranslateMsg({plat::WM_KEYDOWN, plat::VK_LEFT, 0});
  // The letter key types a small q because Shift is not down; the arrow key types nothing.
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].message, plat::WM_CHAR);
  EXPECT_EQ(msgs[0].wParam, static_cast<uint64_t>('q'));
}

TEST_F(Headless, MovesWaitingAtTheEndOfTheQueueAreCombined) {
  Drain();
  for (int i = 1; i <= 200; ++i) plat::InputMove(i % 60, i % 40);
  plat::InputWheel(120);
  plat::InputMove(1, 2);
  plat::InputMove(3, 4);
  auto msgs = Drain();
  // The 200 moves shrink to the last one, at (20, 0). The wheel message stands between, so the two
  // later moves form a message of their own and the order of input is kept.
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[0].message, plat::WM_MOUSEMOVE);
  EXPECT_EQ(msgs[0].lParam, plat::PointParam(200 % 60, 200 % 40));
  EXPECT_EQ(msgs[1].message, plat::WM_MOUSEWHEEL);
  EXPECT_EQ(msgs[2].lParam, plat::PointParam(3, 4));
}

TEST_F(Headless, OneRepaintWaitsAtATime) {
  Drain();
  plat::detail::PostPaint();
  plat::InputKey(plat::VK_SPACE, true);
  plat::detail::PostPaint();
  auto msgs = Drain();
  // The second request adds nothing, even though a key message has come in after the first.
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].message, plat::WM_PAINT);
  plat::detail::PostPaint();  // the first one was taken: a new one waits
  EXPECT_EQ(Drain().size(), 1u);
  plat::InputKey(plat::VK_SPACE, false);
}

TEST_F(Headless, KeyRepeatAsTheSystemReportsIt) {
  Drain();
  plat::InputKey('A', true);
  EXPECT_EQ(plat::AsyncKeyState('A'), static_cast<int16_t>(0x8001));
  EXPECT_EQ(plat::AsyncKeyState('A'), static_cast<int16_t>(0x8000));
  plat::InputKey('A', true);  // auto-repeat: pressed again while down
  EXPECT_EQ(plat::AsyncKeyState('A'), static_cast<int16_t>(0x8001));
  plat::InputKey('A', false);
  // While Alt (VK_MENU) is down, keys arrive as WM_SYSKEY messages, and so does Alt itself. F10
  // does so without Alt.
  plat::InputKey(plat::VK_MENU, true);
  plat::InputKey('B', true);
  plat::InputKey('B', false);
  plat::InputKey(plat::VK_MENU, false);
  plat::InputKey(plat::VK_F1 + 9, true);  // F10
  auto msgs = Drain();
  // In lParam the low bit here is a repeat count of 1, bit 30 says the key was already down, and
  // bit 31 marks a release. So the first press of A is 1, its repeat 0x40000001 and its release
  // 0xC0000001.
  struct Want {
    uint32_t message;
    int64_t lParam;
  } want[] = {{plat::WM_KEYDOWN, 1},           {plat::WM_KEYDOWN, 0x40000001},
              {plat::WM_KEYUP, 0xC0000001},    {plat::WM_SYSKEYDOWN, 1},
              {plat::WM_SYSKEYDOWN, 1},        {plat::WM_SYSKEYUP, 0xC0000001},
              {plat::WM_SYSKEYUP, 0xC0000001}, {plat::WM_SYSKEYDOWN, 1}};
  // The loop below indexes want by message number, so a different count must stop the test here.
  ASSERT_EQ(msgs.size(), std::size(want));
  for (size_t i = 0; i < msgs.size(); ++i) {
    EXPECT_EQ(msgs[i].message, want[i].message) << i;
    EXPECT_EQ(msgs[i].lParam, want[i].lParam) << i;
  }
  plat::InputKey(plat::VK_F1 + 9, false);
}

TEST_F(Headless, TranslatedCharacterIsTheNextMessage) {
  Drain();
  plat::InputKey('Q', true);
  plat::InputKey('Q', false);
  plat::Msg m;
  ASSERT_TRUE(plat::PeekMsg(m, true));
  // The release of Q is already queued; the character must go in ahead of it, not at the end.
  plat::TranslateMsg(m);
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].message, plat::WM_CHAR);
  EXPECT_EQ(msgs[0].wParam, static_cast<uint64_t>('q'));
  EXPECT_EQ(msgs[1].message, plat::WM_KEYUP);
  // Control with a letter types its control character; with a digit, nothing.
  plat::InputKey(plat::VK_CONTROL, true);
  // Removes the message for Control itself; the key stays down, which is what the translation
  // depends on.
  Drain();
  plat::TranslateMsg({plat::WM_KEYDOWN, 'C', 1});
  plat::TranslateMsg({plat::WM_KEYDOWN, '5', 1});
  msgs = Drain();
  // Let go only after the drain, so that this release is not counted below.
  plat::InputKey(plat::VK_CONTROL, false);
  ASSERT_EQ(msgs.size(), 1u);
  // C is the third letter, so Control with C types character 3.
  EXPECT_EQ(msgs[0].wParam, 3u);
}

TEST_F(Headless, ShowRectsCopiesOnlyTheGivenRectangles) {
  std::vector<uint16_t> back(64 * 48, 0x1111);
  plat::Rect r{60, 40, 70, 50};  // partly outside the window
  // The row length is given in bytes: 64 pixels of 2 bytes each.
  plat::ShowRects(back.data(), 64 * 2, &r, 1);
  const auto& image = plat::WindowImage();
  EXPECT_EQ(image[40 * 64 + 60], 0x1111);
  // The rectangle is cut to the window, so (63, 47) is the last pixel copied.
  EXPECT_EQ(image[47 * 64 + 63], 0x1111);
  // One row above and one column to the left of the rectangle the image keeps its 0.
  EXPECT_EQ(image[39 * 64 + 60], 0);
  EXPECT_EQ(image[40 * 64 + 59], 0);
}

TEST_F(Headless, ScriptPlaysCommandsOnTheClock) {
  jwtest::TempDir dir;
  jwtest::WriteFile(dir / "s.txt",
                    "# comment\n\nmove 5 6\nwait 100\nclick 7 8\nkey Enter\nwheel 240\n");
  std::string error;
  ASSERT_TRUE(plat::script::Load((dir / "s.txt").string(), error)) << error;
  // Takes out the message of the first move, which comes before any wait; the list checked at the
  // end therefore starts with the click.
  Drain();
  auto first = Drain();  // nothing new: the wait has not passed
  int x, y;
  plat::CursorPos(x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  EXPECT_TRUE(first.empty());
  plat::Sleep(100);
  std::vector<uint32_t> seen;
  // The commands after the wait are spread over time, so the clock moves in steps of 30 ms; the
  // limit of 10 rounds stops a script that does not end.
  for (int i = 0; i < 10 && plat::script::Active(); ++i) {
    for (const auto& m : Drain()) seen.push_back(m.message);
    plat::Sleep(30);
  }
  for (const auto& m : Drain()) seen.push_back(m.message);
  EXPECT_TRUE(ended) << "the end of the commands ends a headless run";
  // The first move belongs to the click, which brings the cursor to (7, 8) before pressing the
  // button.
  std::vector<uint32_t> expected = {plat::WM_MOUSEMOVE, plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP,
                                    plat::WM_KEYDOWN,   plat::WM_KEYUP,       plat::WM_MOUSEWHEEL};
  EXPECT_EQ(seen, expected);
}

// The script's close is the window's close request: sent to the window procedure, never queued.
TEST_F(Headless, ScriptCloseIsSentToTheWindowProcedure) {
  // Static, because a lambda without captures can reach it; cleared since it keeps its content if
  // the test is repeated.
  static std::vector<uint32_t> sent;
  sent.clear();
  plat::SetWndProc([](uint32_t message, uint64_t, int64_t) -> int64_t {
    sent.push_back(message);
    return 0;
  });
  jwtest::TempDir dir;
  jwtest::WriteFile(dir / "s.txt", "wait 10\nclose\n");
  std::string error;
  ASSERT_TRUE(plat::script::Load((dir / "s.txt").string(), error)) << error;
  // The 10 ms have not passed yet, so nothing may be queued or sent.
  EXPECT_TRUE(Drain().empty());
  EXPECT_TRUE(sent.empty());
  plat::Sleep(10);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(sent, std::vector<uint32_t>{plat::WM_CLOSE});
  plat::SetWndProc(nullptr);
}

TEST(Script, RejectsBadLinesWithTheirNumber) {
  jwtest::TempDir dir;
  const struct {
    const char* text;
    const char* why;
  } cases[] = {{"wait\n", ":1: wait needs"},
               {"move 1\n", ":1: move needs X and Y"},
               {"\nkey Nope\n", ":2: unknown key"},
               {"down middle\n", ":1: down needs left or right"},
               {"jump 3\n", ":1: unknown command"}};
  for (const auto& c : cases) {
    jwtest::WriteFile(dir / "bad.txt", c.text);
    std::string error;
    EXPECT_FALSE(plat::script::Load((dir / "bad.txt").string(), error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST(Script, KeyNames) {
  EXPECT_EQ(plat::script::KeyNumber("Esc"), plat::VK_ESCAPE);
  EXPECT_EQ(plat::script::KeyNumber("a"), 'A');
  EXPECT_EQ(plat::script::KeyNumber("7"), '7');
  EXPECT_EQ(plat::script::KeyNumber("F12"), plat::VK_F12);
  // 0 means no such key. F13 is past the accepted range, and the trailing letter and leading zero
  // below show that the whole name must match.
  EXPECT_EQ(plat::script::KeyNumber("F13"), 0);
  EXPECT_EQ(plat::script::KeyNumber("F1x"), 0);
  EXPECT_EQ(plat::script::KeyNumber("F01"), 0);
  EXPECT_EQ(plat::script::KeyNumber("PageDown"), plat::VK_NEXT);
}

// The one lock file that a folder holds.
std::string LockFileIn(const std::filesystem::path& dir) {
  // Stays empty if there is no lock file, and the search goes into subfolders.
  std::string found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.path().extension() == ".lock") found = entry.path().string();
  return found;
}

TEST(InstanceLock, SecondHolderIsRefusedInAnotherProcess) {
  jwtest::TempDir dir;
  // Points the lock at the scratch folder, where the test can find its file.
  setenv("XDG_RUNTIME_DIR", dir.str().c_str(), 1);
  ASSERT_TRUE(plat::AcquireInstanceLock("unit lock"));
  const std::string file = LockFileIn(dir.path());
  // The space in the name becomes an underscore in the file name, and more text follows the dash.
  ASSERT_NE(file.find("unit_lock-"), std::string::npos) << file;
  // flock is per open file: another process cannot take it while we hold it.
  EXPECT_NE(jwtest::Run("flock -n " + jwtest::Quote(file) + " true").status, 0);
  plat::ReleaseInstanceLock();
  // With -n flock gives up at once instead of waiting, so status 0 shows that the lock is free
  // again.
  EXPECT_EQ(jwtest::Run("flock -n " + jwtest::Quote(file) + " true").status, 0);
}

TEST(InstanceLock, EachGameFolderHasItsOwnLockAndTheCacheFolderServesWithoutARuntimeFolder) {
  jwtest::TempDir dir;
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  const std::filesystem::path here = std::filesystem::current_path();
  unsetenv("XDG_RUNTIME_DIR");
  setenv("XDG_CACHE_HOME", dir.str().c_str(), 1);
  // The current folder at the time of the call decides which lock file is used.
  std::filesystem::current_path(dir / "a");
  ASSERT_TRUE(plat::AcquireInstanceLock("unit lock"));
  const std::string file = LockFileIn(dir / "jadeway");
  EXPECT_FALSE(file.empty());
  // Another folder's lock is another file, which a second process can take.
  std::filesystem::current_path(dir / "b");
  plat::ReleaseInstanceLock();
  ASSERT_TRUE(plat::AcquireInstanceLock("unit lock"));
  // Leaves the scratch folder before it is deleted at the end of the test.
  std::filesystem::current_path(here);
  EXPECT_EQ(jwtest::Run("flock -n " + jwtest::Quote(file) + " true").status, 0);
  plat::ReleaseInstanceLock();
  unsetenv("XDG_CACHE_HOME");
}

TEST(Png, BackBufferShotKeepsTheColours) {
  jwtest::TempDir dir;
  // Five bits each for red, green and blue: the three pure colours, white, black, and a grey with
  // 16 of 31 in each part.
  std::vector<uint16_t> pixels = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x4210};
  ASSERT_TRUE(plat::WritePng555((dir / "p.png").string(), pixels.data(), 3 * 2, 3, 2));
  jwtest::Picture p;
  ASSERT_TRUE(jwtest::ReadPng(dir / "p.png", p));
  ASSERT_EQ(p.width, 3);
  ASSERT_EQ(p.height, 2);
  // Pixel i lies in column i % 3 of row i / 3, so i = 4 is the middle of the second row.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.Pixel555(i % 3, i / 3), pixels[i]) << i;
  EXPECT_EQ(p.data[0], 255);  // full red widens to 255, not 248
}

}  // namespace
