// What a backend of the platform layer provides; platform.cpp holds everything they share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace plat::detail {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual uint32_t Ticks() = 0;
  virtual void Sleep(uint32_t ms) = 0;
  virtual bool OpenWindow(const char* title, int width, int height) = 0;
  virtual void CloseWindow() = 0;
  virtual void SetTitle(const std::string& utf8) = 0;
  virtual bool SetFullscreen(bool on) = 0;
  // Shows the given rectangles of the window image (already cut to the window).
  virtual void Show(const uint16_t* image, int width, int height, const Rect* rects, int count) = 0;
  // Turns pending system events into input events and messages.
  virtual void Pump() = 0;
  virtual void SetSystemCursor(bool visible) = 0;
  virtual void MessageBox(const std::string& text, const std::string& caption) = 0;
};

// Starts SDL's video and events for a display that a person can see; false, with `error`
// set, when there is none (SDL's invisible drivers count only when named in SDL_VIDEODRIVER).
bool InitSdlVideo(std::string& error);

// Returns null with `error` set when no display can be opened.
std::unique_ptr<Backend> MakeSdlBackend(const Options& options, std::string& error);
std::unique_ptr<Backend> MakeHeadlessBackend();

// Asks for a repaint of the window: posts WM_PAINT unless one is waiting already.
void PostPaint();

// The input observer (the recorder of record.h): told of every read of input before the
// events of that read, of every input event after it took effect (key: vk, down; move: x, y;
// wheel: delta; a close request), and of every shot a script writes.
enum class Observed { Read, Key, Move, Wheel, Close, Shot };
using Observer = void (*)(Observed what, int a, int b, const char* path);
void SetObserver(Observer observer);
void Observe(Observed what, int a = 0, int b = 0, const char* path = nullptr);

// Big5 text as UTF-8 for the system's dialogs and the terminal; other bytes pass unchanged.
std::string Big5ToUtf8(const std::string& text);
// Text from one charset iconv knows ("BIG5", "GBK", "UTF-8") to another, both keeping ASCII as
// it is; what cannot be converted becomes '?'.
std::string Convert(const std::string& text, const char* from, const char* to);

}  // namespace plat::detail
