// The platform layer: the only place that talks to SDL and the operating system.
//
// It gives the game what a Windows program expects of its system: one window that shows
// rectangles of a 16-bit 5-5-5 back buffer, a queue of window messages with virtual-key
// numbers, asynchronous key states, the cursor position, millisecond ticks, message boxes
// and a named single-instance lock. Two backends sit behind it: SDL2 for a real window,
// and a headless one (virtual clock, window image in memory, boxes on standard error)
// for tests and replays. Scripted input (see script.h) feeds either backend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Window messages, with the numbers of their Windows counterparts.
enum : uint32_t {
  WM_DESTROY = 0x0002,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_MOUSEACTIVATE = 0x0021,
  WM_NCHITTEST = 0x0084,
  WM_NCMOUSEMOVE = 0x00A0,
  WM_NCMBUTTONDBLCLK = 0x00A9,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCOMMAND = 0x0112,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A,
};

// System commands of WM_SYSCOMMAND.
enum : uint32_t { SC_SCREENSAVE = 0xF140, SC_MONITORPOWER = 0xF170 };

// Virtual-key numbers.
enum : int {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,  // Page Up
  VK_NEXT = 0x22,   // Page Down
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70,
  VK_F12 = 0x7B,
};

struct Msg {
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
};

// Packs a mouse position into a message's lParam as Windows does (x low word, y high word).
inline int64_t PointParam(int x, int y) {
  return static_cast<int64_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | (x & 0xFFFF));
}

struct Rect {
  int left, top, right, bottom;  // right and bottom exclusive
};

struct Options {
  bool headless = false;  // no window, no sound device, virtual clock
  bool window = false;    // keep a plain window; never switch to full screen
};

// Starts the backend. Returns false, with the reason in Error(), when a real display was
// asked for and none can be opened.
bool Init(const Options& options);
void Shutdown();
bool Headless();
const std::string& Error();

// Interrupt and termination signals (Ctrl+C, kill) end the program in order: the next read of
// input calls the handler with the exit status (128 + the signal's number), and the program
// ends with that status when the handler returns. Work between two reads of input (a save)
// always finishes first.
using TerminateHandler = void (*)(int status);
void SetTerminateHandler(TerminateHandler handler);

// Time: milliseconds since start (virtual in headless mode, where Sleep advances it at once).
uint32_t Ticks();
void Sleep(uint32_t ms);

// Display.
bool OpenWindow(const char* title, int width, int height);
void CloseWindow();
bool WindowOpen();
// The window's title, in Big5.
void SetWindowTitle(const std::string& title);
// Full-screen desktop with the picture scaled and letterboxed (true), or a plain window.
// Returns false when the change is refused (always in --window and headless mode).
bool SetFullscreen(bool on);
// Copies rectangles of a back buffer (16-bit 5-5-5, `pitch` bytes a row, the window's size)
// into the window image and shows them. Rectangles are cut to the window.
void ShowRects(const uint16_t* pixels, int pitch, const Rect* rects, int count);
// The persistent window image: what the window shows now, one 5-5-5 pixel each.
const std::vector<uint16_t>& WindowImage();
int WindowWidth();
int WindowHeight();
// The system cursor's show counter, as ShowCursor: the cursor shows while it is >= 0.
int ShowSystemCursor(bool show);

// Messages. The window procedure gets every dispatched message and the messages the system
// sends directly (WM_CLOSE, WM_SYSCOMMAND).
using WndProc = int64_t (*)(uint32_t message, uint64_t wParam, int64_t lParam);
void SetWndProc(WndProc proc);
bool PeekMsg(Msg& msg, bool remove);
void TranslateMsg(const Msg& msg);  // posts WM_CHAR for a key that types a character
int64_t DispatchMsg(const Msg& msg);
int64_t SendMsg(uint32_t message, uint64_t wParam, int64_t lParam);
void PostMsg(uint32_t message, uint64_t wParam, int64_t lParam);
void PostQuit(int code);
int64_t DefWindowProc(uint32_t message, uint64_t wParam, int64_t lParam);

// Key and button state as GetAsyncKeyState: bit 15 when down now, bit 0 when it was pressed
// since the previous call for that key (that bit is cleared by the call).
int16_t AsyncKeyState(int vk);
void CursorPos(int& x, int& y);

// Message boxes: OK boxes, text and caption in Big5. Headless mode writes them to standard
// error and keeps them for tests.
struct Box {
  std::string text, caption;
};
void MessageBox(const std::string& text, const std::string& caption);
std::vector<Box> TakeBoxes();

// A lock of the name and the current game folder (an advisory file lock in the user's runtime
// folder, else in the user's cache folder). Returns false when another process holds it. Held until
// the process ends or ReleaseInstanceLock.
bool AcquireInstanceLock(const char* name);
void ReleaseInstanceLock();

// Input events, shared by the backends and scripted input: they update the key states and
// the cursor and post the messages a window would get.
void InputKey(int vk, bool down);
void InputMove(int x, int y);
void InputWheel(int delta);
// The window's close request (its close button, the window manager's close, the script's
// "close"): WM_CLOSE sent to the window procedure.
void InputClose();

// The back buffer the script's "shot" command writes (the display registers `screen`).
void SetBackBuffer(const uint16_t* pixels, int pitch, int width, int height);
bool WriteBackBufferPng(const std::string& path);
// Writes 5-5-5 pixels as an 8-bit RGB PNG.
bool WritePng555(const std::string& path, const uint16_t* pixels, int pitch, int width, int height);

}  // namespace plat
