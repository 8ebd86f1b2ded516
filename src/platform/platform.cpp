#include "platform/platform.h"

#include <fcntl.h>
#include <iconv.h>
#include <png.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/backend.h"
#include "platform/host_files.h"
#include "platform/script.h"

namespace plat {
namespace {

constexpr size_t kBoxesKept = 256;

struct KeyState {
  bool down = false;
  bool pressed = false;  // went down since the last AsyncKeyState read
};

struct State {
  std::unique_ptr<detail::Backend> backend;
  bool headless = false;
  std::string error;
  bool window_open = false;
  int width = 0, height = 0;
  std::vector<uint16_t> image;
  int cursor_count = 0;
  WndProc proc = nullptr;
  std::deque<Msg> queue;
  std::array<KeyState, 256> keys{};
  int mouse_x = 0, mouse_y = 0;
  std::vector<Box> boxes;
  std::mutex boxes_lock;
  int lock_fd = -1;
  const uint16_t* back = nullptr;
  int back_pitch = 0, back_width = 0, back_height = 0;
  detail::Observer observer = nullptr;
};

State& S() {
  static State state;
  return state;
}

// The number of an interrupt or termination signal that arrived, 0 for none; the handler only
// notes it, and the next read of input ends the program in order.
volatile std::sig_atomic_t pending_signal = 0;
TerminateHandler terminate_handler = nullptr;

extern "C" void NoteSignal(int number) {
  pending_signal = number;
}

void TakeSignal() {
  int number = pending_signal;
  if (!number) return;
  pending_signal = 0;
  int status = 128 + number;
  if (terminate_handler) terminate_handler(status);
  std::_Exit(status);
}

// The folder for the lock: the user's runtime folder, else the user's cache folder.
std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  return files::UserCacheFolder();
}

// FNV-1a of the current folder, so each game folder has a lock of its own.
std::string FolderTag() {
  char buffer[4096];
  const char* cwd = getcwd(buffer, sizeof buffer);
  uint64_t h = 1469598103934665603ull;
  for (const char* p = cwd ? cwd : ""; *p; ++p) {
    h ^= static_cast<unsigned char>(*p);
    h *= 1099511628211ull;
  }
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(h));
  return tag;
}

// Lets the backend and the script add their input before the game looks at it.
void Pump() {
  State& s = S();
  TakeSignal();
  detail::Observe(detail::Observed::Read);
  if (s.backend) s.backend->Pump();
  script::Step();
}

bool ModifierDown(int vk) {
  return S().keys[vk].down;
}

}  // namespace

bool Init(const Options& options) {
  State& s = S();
  s.headless = options.headless;
  s.error.clear();
  s.keys = {};  // a new backend starts with every key up
  if (options.headless) {
    s.backend = detail::MakeHeadlessBackend();
  } else {
    s.backend = detail::MakeSdlBackend(options, s.error);
  }
  return s.backend != nullptr;
}

void SetTerminateHandler(TerminateHandler handler) {
  terminate_handler = handler;
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void SetWindowTitle(const std::string& title) {
  if (S().backend) S().backend->SetTitle(detail::Big5ToUtf8(title));
}

void Shutdown() {
  State& s = S();
  CloseWindow();
  s.backend.reset();
  s.queue.clear();
}

bool Headless() {
  return S().headless;
}
const std::string& Error() {
  return S().error;
}

uint32_t Ticks() {
  return S().backend ? S().backend->Ticks() : 0;
}

void Sleep(uint32_t ms) {
  if (S().backend) S().backend->Sleep(ms);
}

bool OpenWindow(const char* title, int width, int height) {
  State& s = S();
  if (!s.backend || s.window_open) return false;
  if (!s.backend->OpenWindow(title, width, height)) return false;
  s.window_open = true;
  s.width = width;
  s.height = height;
  s.image.assign(static_cast<size_t>(width) * height, 0);
  return true;
}

void CloseWindow() {
  State& s = S();
  if (!s.window_open) return;
  s.backend->CloseWindow();
  s.window_open = false;
}

bool WindowOpen() {
  return S().window_open;
}

bool SetFullscreen(bool on) {
  State& s = S();
  return s.window_open && s.backend->SetFullscreen(on);
}

void ShowRects(const uint16_t* pixels, int pitch, const Rect* rects, int count) {
  State& s = S();
  if (!s.window_open || !pixels) return;
  std::vector<Rect> cut;
  cut.reserve(count);
  for (int i = 0; i < count; ++i) {
    Rect r{std::max(rects[i].left, 0), std::max(rects[i].top, 0), std::min(rects[i].right, s.width),
           std::min(rects[i].bottom, s.height)};
    if (r.left >= r.right || r.top >= r.bottom) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      const auto* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                          static_cast<size_t>(y) * pitch) +
                        r.left;
      std::copy(src, src + (r.right - r.left), &s.image[static_cast<size_t>(y) * s.width + r.left]);
    }
    cut.push_back(r);
  }
  if (!cut.empty())
    s.backend->Show(s.image.data(), s.width, s.height, cut.data(), static_cast<int>(cut.size()));
}

const std::vector<uint16_t>& WindowImage() {
  return S().image;
}
int WindowWidth() {
  return S().width;
}
int WindowHeight() {
  return S().height;
}

int ShowSystemCursor(bool show) {
  State& s = S();
  s.cursor_count += show ? 1 : -1;
  if (s.backend) s.backend->SetSystemCursor(s.cursor_count >= 0);
  return s.cursor_count;
}

void SetWndProc(WndProc proc) {
  S().proc = proc;
}

bool PeekMsg(Msg& msg, bool remove) {
  Pump();
  State& s = S();
  if (s.queue.empty()) return false;
  msg = s.queue.front();
  if (remove) s.queue.pop_front();
  return true;
}

void TranslateMsg(const Msg& msg) {
  if (msg.message != WM_KEYDOWN) return;
  int vk = static_cast<int>(msg.wParam);
  bool control = ModifierDown(VK_CONTROL);
  int ch = 0;
  if (vk >= 'A' && vk <= 'Z') {
    ch = control ? vk - 'A' + 1 : ModifierDown(VK_SHIFT) ? vk : vk - 'A' + 'a';
  } else if (vk >= '0' && vk <= '9') {
    ch = control ? 0 : vk;
  } else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_ESCAPE ||
             vk == VK_TAB) {
    ch = vk;
  }
  // The character is the next message taken, before any input still waiting.
  if (ch) S().queue.push_front(Msg{WM_CHAR, static_cast<uint64_t>(ch), msg.lParam});
}

int64_t DispatchMsg(const Msg& msg) {
  return SendMsg(msg.message, msg.wParam, msg.lParam);
}

int64_t SendMsg(uint32_t message, uint64_t wParam, int64_t lParam) {
  WndProc proc = S().proc;
  return proc ? proc(message, wParam, lParam) : DefWindowProc(message, wParam, lParam);
}

void PostMsg(uint32_t message, uint64_t wParam, int64_t lParam) {
  S().queue.push_back(Msg{message, wParam, lParam});
}

void PostQuit(int code) {
  PostMsg(WM_QUIT, static_cast<uint64_t>(code), 0);
}

int64_t DefWindowProc(uint32_t, uint64_t, int64_t) {
  return 0;
}

int16_t AsyncKeyState(int vk) {
  Pump();
  if (vk < 0 || vk > 255) return 0;
  KeyState& k = S().keys[vk];
  int16_t result = static_cast<int16_t>((k.down ? 0x8000 : 0) | (k.pressed ? 1 : 0));
  k.pressed = false;
  return result;
}

void CursorPos(int& x, int& y) {
  Pump();
  x = S().mouse_x;
  y = S().mouse_y;
}

void MessageBox(const std::string& text, const std::string& caption) {
  State& s = S();
  {
    // The music worker may report a failure too; tests read only the latest boxes.
    std::lock_guard<std::mutex> hold(s.boxes_lock);
    if (s.boxes.size() >= kBoxesKept) s.boxes.erase(s.boxes.begin());
    s.boxes.push_back(Box{text, caption});
  }
  // Nobody is there to close a box while a script plays the input: it goes to the terminal.
  if (s.backend && !script::Active()) {
    s.backend->MessageBox(text, caption);
  } else {
    std::fprintf(stderr, "[%s] %s\n", detail::Big5ToUtf8(caption).c_str(),
                 detail::Big5ToUtf8(text).c_str());
  }
}

std::vector<Box> TakeBoxes() {
  std::lock_guard<std::mutex> hold(S().boxes_lock);
  std::vector<Box> taken;
  taken.swap(S().boxes);
  return taken;
}

bool AcquireInstanceLock(const char* name) {
  State& s = S();
  if (s.lock_fd >= 0) return true;
  std::string dir = LockFolder();
  if (dir.empty()) return true;  // no place for a lock: do not keep the player out
  std::string file;
  for (const char* p = name; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    file += (std::isalnum(c) || c == '-' || c == '.') ? static_cast<char>(c) : '_';
  }
  std::string path = dir + "/" + file + "-" + FolderTag() + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  s.lock_fd = fd;
  return true;
}

void ReleaseInstanceLock() {
  State& s = S();
  if (s.lock_fd < 0) return;
  close(s.lock_fd);
  s.lock_fd = -1;
}

void InputKey(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  State& s = S();
  KeyState& k = s.keys[vk];
  // The key data of the message: a repeat count of 1, the previous state in bit 30 and the
  // transition in bit 31. A key pressed again while down is an auto-repeat; it counts as a
  // press for the "pressed since" bit too.
  int64_t data = 1 | (k.down ? 1 << 30 : 0) | (down ? 0 : int64_t{1} << 31);
  if (down) k.pressed = true;
  k.down = down;
  detail::Observe(detail::Observed::Key, vk, down);
  int64_t at = PointParam(s.mouse_x, s.mouse_y);
  switch (vk) {
    case VK_LBUTTON:
      PostMsg(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, at);
      break;
    case VK_RBUTTON:
      PostMsg(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, at);
      break;
    case VK_MBUTTON:
      PostMsg(down ? WM_MBUTTONDOWN : WM_MBUTTONUP, 0, at);
      break;
    default: {
      // F10, Alt and keys pressed while Alt (without Control) is held are system keys.
      bool system =
          vk == VK_F1 + 9 || vk == VK_MENU || (s.keys[VK_MENU].down && !s.keys[VK_CONTROL].down);
      uint32_t message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                         : down ? WM_KEYDOWN
                                : WM_KEYUP;
      PostMsg(message, static_cast<uint64_t>(vk), data);
    }
  }
}

void InputMove(int x, int y) {
  State& s = S();
  if (s.width > 0) {
    x = std::clamp(x, 0, s.width - 1);
    y = std::clamp(y, 0, s.height - 1);
  }
  if (x == s.mouse_x && y == s.mouse_y) return;
  s.mouse_x = x;
  s.mouse_y = y;
  detail::Observe(detail::Observed::Move, x, y);
  // As the system does, a move waiting at the end of the queue takes the new position
  // instead of another message, so a moving mouse never holds up the messages after it.
  if (!s.queue.empty() && s.queue.back().message == WM_MOUSEMOVE) {
    s.queue.back().lParam = PointParam(x, y);
  } else {
    PostMsg(WM_MOUSEMOVE, 0, PointParam(x, y));
  }
}

void InputWheel(int delta) {
  State& s = S();
  uint64_t w = static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
  detail::Observe(detail::Observed::Wheel, delta);
  PostMsg(WM_MOUSEWHEEL, w, PointParam(s.mouse_x, s.mouse_y));
}

void InputClose() {
  detail::Observe(detail::Observed::Close);
  SendMsg(WM_CLOSE, 0, 0);
}

void SetBackBuffer(const uint16_t* pixels, int pitch, int width, int height) {
  State& s = S();
  s.back = pixels;
  s.back_pitch = pitch;
  s.back_width = width;
  s.back_height = height;
}

bool WriteBackBufferPng(const std::string& path) {
  State& s = S();
  if (!s.back) return false;
  return WritePng555(path, s.back, s.back_pitch, s.back_width, s.back_height);
}

bool WritePng555(const std::string& path, const uint16_t* pixels, int pitch, int width,
                 int height) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  bool ok = false;
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      const auto* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                          static_cast<size_t>(y) * pitch);
      for (int x = 0; x < width; ++x) {
        auto widen = [](int c) { return static_cast<png_byte>((c << 3) | (c >> 2)); };
        row[3 * x] = widen((src[x] >> 10) & 31);
        row[3 * x + 1] = widen((src[x] >> 5) & 31);
        row[3 * x + 2] = widen(src[x] & 31);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return std::fclose(out) == 0 && ok;
}

namespace detail {

void PostPaint() {
  const std::deque<Msg>& queue = S().queue;
  if (std::none_of(queue.begin(), queue.end(), [](const Msg& m) { return m.message == WM_PAINT; }))
    PostMsg(WM_PAINT, 0, 0);
}

void SetObserver(Observer observer) {
  S().observer = observer;
}

void Observe(Observed what, int a, int b, const char* path) {
  if (Observer observer = S().observer) observer(what, a, b, path);
}

std::string Big5ToUtf8(const std::string& text) {
  return Convert(text, "BIG5", "UTF-8");
}

std::string Convert(const std::string& text, const char* from, const char* to) {
  bool plain = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
  if (plain) return text;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  std::vector<char> in(text.begin(), text.end());
  char* src = in.data();
  size_t left = in.size();
  char buffer[256];
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, dst);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += '?';  // a byte, or a character, the charsets do not share
      bool utf8 = std::string_view(from) == "UTF-8";
      do {
        ++src;
        --left;
      } while (utf8 && left > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace detail
}  // namespace plat
