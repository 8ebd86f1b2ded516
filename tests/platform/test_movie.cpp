// The intro movie on the headless backend: it plays for its length in virtual time, shows its
// frames in its rectangle, and ends at once on the skip key or the left button.
#include <gtest/gtest.h>

#include <string>

#include "platform/movie.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

constexpr int kMovieMs = 1500;  // a short one of the movies jwtool makes

class Movie : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!plat::MoviesSupported()) return;
    dir_ = new jwtest::TempDir;
    path_ = (*dir_ / "protect.apkg").string();
    auto made = jwtest::Run(std::string(JW_TOOL) + " gen movie --ms 1500 " + jwtest::Quote(path_));
    ASSERT_EQ(made.status, 0) << made.out;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override {
    if (!plat::MoviesSupported()) GTEST_SKIP() << "built without FFmpeg";
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_TRUE(plat::OpenWindow("movie", 1024, 768));
  }
  void TearDown() override { plat::Shutdown(); }

  // Plays the intro as the game does; returns the virtual milliseconds it took.
  static int Play(const std::string& path, int skip_key, bool* played = nullptr) {
    uint32_t start = plat::Ticks();
    bool ok = plat::PlayMovie(path.c_str(), 112, 84, 800, 600, skip_key);
    if (played) *played = ok;
    return static_cast<int>(plat::Ticks() - start);
  }

  static jwtest::TempDir* dir_;
  static std::string path_;
};

jwtest::TempDir* Movie::dir_ = nullptr;
std::string Movie::path_;

TEST_F(Movie, PlaysToItsEndWithTheCursorHidden) {
  int cursor = plat::ShowSystemCursor(true) - 1;
  plat::ShowSystemCursor(false);
  bool played = false;
  int ms = Play(path_, 27, &played);
  EXPECT_TRUE(played);
  EXPECT_NEAR(ms, kMovieMs, 80);
  EXPECT_EQ(plat::ShowSystemCursor(true) - 1, cursor);
  // The game window is asked to paint what the video covered.
  plat::Msg msg;
  bool paint = false;
  while (plat::PeekMsg(msg, true)) paint |= msg.message == plat::WM_PAINT;
  EXPECT_TRUE(paint);
}

TEST_F(Movie, SkipKeysAndTheLeftButtonEndItOtherInputDoesNot) {
  struct Case {
    int vk;
    int skip_key;
    bool ends;
  } cases[] = {
      {plat::VK_ESCAPE, 27, true},   {'A', 27, false}, {plat::VK_LBUTTON, 27, true},
      {plat::VK_RBUTTON, 27, false}, {'A', -2, true},  {plat::VK_SPACE, -2, true},
      {plat::VK_RBUTTON, -2, false},
  };
  for (const Case& c : cases) {
    plat::InputKey(c.vk, true);
    plat::InputKey(c.vk, false);
    int ms = Play(path_, c.skip_key);
    if (c.ends)
      EXPECT_LT(ms, 10) << c.vk << " " << c.skip_key;
    else
      EXPECT_NEAR(ms, kMovieMs, 80) << c.vk << " " << c.skip_key;
    plat::Msg msg;
    while (plat::PeekMsg(msg, true)) {
    }
  }
}

TEST_F(Movie, ShowsItsFramesInItsRectangle) {
  // The movie takes one message a millisecond: 750 mouse moves, then Esc half-way through.
  for (int i = 0; i < 750; ++i) plat::PostMsg(plat::WM_MOUSEMOVE, 0, plat::PointParam(i % 7, 0));
  plat::PostMsg(plat::WM_KEYDOWN, plat::VK_ESCAPE, 0);
  int ms = Play(path_, 27);
  EXPECT_NEAR(ms, 750, 10);
  const std::vector<uint16_t>& image = plat::WindowImage();
  auto at = [&](int x, int y) { return image[static_cast<size_t>(y) * 1024 + x]; };
  // The jade ring, a little right of the centre of the 800x600 rectangle: green above all.
  uint16_t ring = at(512 + 200, 384);
  int r = (ring >> 10) & 31, g = (ring >> 5) & 31, b = ring & 31;
  EXPECT_GT(g, 6);
  EXPECT_GT(g, r);
  EXPECT_GT(g, b);
  EXPECT_EQ(at(50, 50), 0);  // outside the rectangle nothing was drawn
  EXPECT_EQ(at(1000, 700), 0);
}

TEST_F(Movie, AFileThatCannotBePlayedEndsAtOnce) {
  int cursor = plat::ShowSystemCursor(true) - 1;
  plat::ShowSystemCursor(false);
  jwtest::TempDir dir;
  jwtest::WriteFile(dir / "bad.apkg", std::string(3000, 'z'));
  for (std::string path : {(dir / "bad.apkg").string(), (dir / "missing.apkg").string()}) {
    bool played = true;
    EXPECT_LT(Play(path, 27, &played), 3);
    EXPECT_FALSE(played);
  }
  EXPECT_EQ(plat::ShowSystemCursor(true) - 1, cursor);
}

}  // namespace
