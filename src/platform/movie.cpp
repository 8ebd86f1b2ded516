#include "platform/movie.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/movie_reader.h"
#include "platform/platform.h"

namespace plat {
namespace {

constexpr uint32_t kRefreshMs = 1000;  // the video is shown again at least this often

bool EndsMovie(const Msg& msg, int skip_key) {
  if (msg.message == WM_LBUTTONDOWN) return true;
  return msg.message == WM_KEYDOWN && (skip_key == -2 || static_cast<int>(msg.wParam) == skip_key);
}

// The movie's window procedure: everything gets default handling.
int64_t MovieProc(const Msg& msg) {
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

using NewMovieReader = MovieReader* (*)();

#ifdef JW_MOVIE_MODULE
constexpr bool kDecoderBuilt = true;
#else
constexpr bool kDecoderBuilt = false;  // a build without FFmpeg
#endif

// The decoder module's entry point, loaded once: first beside the program, then where the
// build put it. Null when neither loads (a build without FFmpeg has no module).
NewMovieReader MovieModule() {
  static const NewMovieReader entry = []() -> NewMovieReader {
    std::vector<std::string> candidates;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
      std::string dir(self, static_cast<size_t>(n));
      dir.resize(dir.rfind('/') + 1);
      candidates.push_back(dir + "libjw_movie.so");
    }
#ifdef JW_MOVIE_MODULE
    candidates.push_back(JW_MOVIE_MODULE);
#endif
    for (const std::string& path : candidates)
      if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
        if (void* found = dlsym(module, kMovieReaderEntry))
          return reinterpret_cast<NewMovieReader>(found);
    return nullptr;
  }();
  return entry;
}

// A window-sized picture of which the movie's rectangle is shown.
class MovieScreen {
 public:
  MovieScreen(int x, int y, int width, int height)
      : w_(WindowWidth()), h_(WindowHeight()), pixels_(static_cast<size_t>(w_) * h_, 0) {
    rect_ = Rect{std::max(x, 0), std::max(y, 0), std::min(x + width, w_), std::min(y + height, h_)};
    x_ = x;
    y_ = y;
  }

  void Put(const uint16_t* frame, int pitch) {
    if (rect_.left >= rect_.right || rect_.top >= rect_.bottom) return;
    for (int row = rect_.top; row < rect_.bottom; ++row) {
      const auto* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(frame) +
                                                          static_cast<size_t>(row - y_) * pitch);
      uint16_t* dst = &pixels_[static_cast<size_t>(row) * w_];
      for (int col = rect_.left; col < rect_.right; ++col) dst[col] = src[col - x_] & 0x7FFF;
    }
    Show();
  }

  void Show() {
    if (rect_.left < rect_.right && rect_.top < rect_.bottom)
      ShowRects(pixels_.data(), w_ * 2, &rect_, 1);
  }

 private:
  int w_, h_;
  std::vector<uint16_t> pixels_;
  Rect rect_;
  int x_, y_;
};

}  // namespace

bool MoviesSupported() {
  return MovieModule() != nullptr;
}

bool PlayMovie(const char* path, int x, int y, int width, int height, int skip_key) {
  if (!kDecoderBuilt) return false;  // the movie is skipped
  bool sized = width > 0 && height > 0 && width <= kMaxMovieSide && height <= kMaxMovieSide;
  // The decoder is loaded only for a file there is to play; without it nothing plays.
  std::unique_ptr<MovieReader> reader;
  if (sized && path && access(path, R_OK) == 0)
    if (const NewMovieReader make = MovieModule()) reader.reset(make());
  bool playable = reader && reader->Open(path, width, height);
  ShowSystemCursor(false);
  MovieScreen view(x, y, width, height);
  int64_t stop = playable ? reader->DurationMs() : 0;
  int64_t pts = 0;
  bool have = playable && reader->Next(pts);
  if (playable && !have) stop = 0;
  uint32_t start = Ticks();
  uint32_t shown_at = start;
  Msg last{};
  for (;;) {
    uint32_t now = Ticks();
    int64_t current = now - start;
    if (now - shown_at >= kRefreshMs) {
      view.Show();
      shown_at = now;
    }
    Msg msg;
    if (PeekMsg(msg, true)) {
      TranslateMsg(msg);
      MovieProc(msg);
      last = msg;
    }
    // Shows the latest frame that is due; frames that came due together show only the last.
    bool due = false;
    int64_t shown_pts = 0;
    const uint16_t* frame = nullptr;
    int pitch = 0;
    while (have && pts <= current) {
      frame = reader->Scale(pitch);
      shown_pts = pts;
      due = true;
      have = reader->Next(pts);
    }
    if (frame) {
      view.Put(frame, pitch);
      shown_at = now;
    }
    // After the last frame the movie lasts one frame longer, or to its stated end if sooner.
    if (due && !have) {
      int64_t end = shown_pts + reader->IntervalMs();
      stop = stop < 0 ? end : std::min(stop, end);
    }
    if (EndsMovie(last, skip_key) || (stop >= 0 && current >= stop)) break;
    Sleep(1);
  }
  ShowSystemCursor(true);
  // The game window repaints what the video covered.
  PostMsg(WM_PAINT, 0, 0);
  return playable;
}

}  // namespace plat
