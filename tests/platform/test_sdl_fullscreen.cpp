// The SDL backend in full screen on an X server without a window manager (Xvfb): the picture
// fills the screen, scaled and letterboxed, and a click at a point of the screen reaches the
// game at the picture's point under it. Skipped, with the reason, where Xvfb or the X test
// extension's library is missing or no server starts.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

// A screen of another aspect than the picture's: 1024x768 scaled by 1080 / 768 is 1440 wide,
// with bars of 240 pixels left and right.
constexpr int kScreenW = 1920, kScreenH = 1080;
constexpr double kScale = 1080.0 / 768.0;
constexpr int kBar = (kScreenW - 1440) / 2;

// Xlib and the X test extension, taken at run time so that the test needs neither at build.
struct X {
  void* xlib = nullptr;
  void* xtst = nullptr;
  void* (*open)(const char*) = nullptr;
  int (*close)(void*) = nullptr;
  int (*flush)(void*) = nullptr;
  int (*motion)(void*, int, int, int, unsigned long) = nullptr;
  int (*button)(void*, unsigned, int, unsigned long) = nullptr;

  bool Load() {
    xlib = dlopen("libX11.so.6", RTLD_NOW);
    xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!xlib || !xtst) return false;
    open = reinterpret_cast<void* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
    close = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XCloseDisplay"));
    flush = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XFlush"));
    motion = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(
        dlsym(xtst, "XTestFakeMotionEvent"));
    button = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(
        dlsym(xtst, "XTestFakeButtonEvent"));
    return open && close && flush && motion && button;
  }
};

// Xvfb on a display it picks itself; the display's number, or -1 when it did not start (the
// caller ends a server that was started all the same).
int StartXvfb(pid_t& pid) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // A server that neither starts nor fails within ten seconds counts as not started.
  char text[16] = {};
  pollfd ready{fds[0], POLLIN, 0};
  ssize_t n = pid > 0 && poll(&ready, 1, 10000) == 1 ? read(fds[0], text, sizeof text - 1) : -1;
  close(fds[0]);
  return n > 0 ? std::atoi(text) : -1;
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "";
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const std::string file = all.substr(start, end - start) + "/" + program;
    if (access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// In a child process (SDL and Xlib keep what they allocated until the process ends): opens
// the full-screen game window on the display, clicks at the screen point under the picture's
// (x, y) and exits 0 when the game got the press there, else with a code that says what failed.
[[noreturn]] void ClickInFullScreen(int display, int x, int y) {
  X xl;
  if (!xl.Load()) _exit(10);
  const std::string name = ":" + std::to_string(display);
  setenv("DISPLAY", name.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  if (!plat::Init({})) _exit(11);
  if (!plat::OpenWindow("jadeway", 1024, 768)) _exit(12);
  if (!plat::SetFullscreen(true)) _exit(13);
  plat::Msg m;
  for (int i = 0; i < 50; ++i) {  // let the window take its place and size
    while (plat::PeekMsg(m, true)) {
    }
    plat::Sleep(10);
  }
  void* x11 = xl.open(name.c_str());
  if (!x11) _exit(14);
  xl.motion(x11, 0, kBar + static_cast<int>(x * kScale + 0.5), static_cast<int>(y * kScale + 0.5),
            0);
  xl.button(x11, 1, 1, 0);
  xl.flush(x11);
  for (int i = 0; i < 300; ++i) {
    while (plat::PeekMsg(m, true)) {
      if (m.message != plat::WM_LBUTTONDOWN) continue;
      const int gx = static_cast<int16_t>(m.lParam & 0xFFFF),
                gy = static_cast<int16_t>((m.lParam >> 16) & 0xFFFF);
      int cx, cy;
      plat::CursorPos(cx, cy);
      std::fprintf(stderr, "pressed at (%d, %d), cursor at (%d, %d)\n", gx, gy, cx, cy);
      const bool right = std::abs(gx - x) <= 1 && std::abs(gy - y) <= 1 && cx == gx && cy == gy;
      xl.button(x11, 1, 0, 0);  // the next click starts with the button up
      xl.flush(x11);
      _exit(right ? 0 : 20);
    }
    plat::Sleep(10);
  }
  _exit(15);
}

TEST(SdlFullScreen, ClickWithoutAWindowManagerReachesThePictureUnderIt) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
  if (!X().Load()) GTEST_SKIP() << "libX11.so.6 or libXtst.so.6 cannot be loaded";
  pid_t server = -1;
  const int display = StartXvfb(server);
  if (display < 0) {
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
    GTEST_SKIP() << "Xvfb did not start";
  }
  // The start menu's first button spans (430, 440) to (594, 470); a point inside, and the
  // picture's corners.
  for (auto [x, y] : {std::pair{500, 455}, std::pair{2, 2}, std::pair{1020, 764}}) {
    EXPECT_EXIT(ClickInFullScreen(display, x, y), ::testing::ExitedWithCode(0), "")
        << "at " << x << ", " << y;
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

}  // namespace
