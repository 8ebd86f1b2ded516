// The SDL2 backend: one window with a streaming texture that holds the window image.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

#if defined(JW_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define JW_X11 1
#endif

#include "platform/backend.h"

namespace plat::detail {
namespace {

int VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  switch (key) {
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    default:
      return 0;
  }
}

int ButtonKey(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return VK_LBUTTON;
    case SDL_BUTTON_RIGHT:
      return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
      return VK_MBUTTON;
    default:
      return 0;
  }
}

#ifdef JW_X11
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// The window a window's _NET_SUPPORTING_WM_CHECK names, or None.
Window CheckWindow(Display* display, Window of, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = None;
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == XA_WINDOW && format == 32 && count == 1)
    found = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return found;
}
#endif

// Whether a window manager runs that carries out a full-screen request: on X, one that
// announces itself by the freedesktop conventions (the root window and the manager's own window
// name each other); other video systems always have one.
bool WindowManaged(SDL_Window* window) {
#ifdef JW_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  // A manager that ended leaves its window's number behind: asking that window is an error,
  // which must not end the game.
  XSync(display, False);
  auto previous = XSetErrorHandler(IgnoreXError);
  const Window manager = CheckWindow(display, DefaultRootWindow(display), check);
  const bool running = manager != None && CheckWindow(display, manager, check) == manager;
  XSync(display, False);
  XSetErrorHandler(previous);
  return running;
#else
  (void)window;
  return true;
#endif
}

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const Options& options) : plain_window_(options.window) {}
  ~SdlBackend() override {
    CloseWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  uint32_t Ticks() override { return SDL_GetTicks(); }
  void Sleep(uint32_t ms) override { SDL_Delay(ms); }

  bool OpenWindow(const char* title, int width, int height) override {
    // A plain window can be resized; the picture is scaled into it with its aspect kept.
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               plain_window_ ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      CloseWindow();
      return false;
    }
    SDL_RenderSetLogicalSize(renderer_, width, height);
    logical_width_ = width;
    logical_height_ = height;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB555, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (!texture_) {
      CloseWindow();
      return false;
    }
    SDL_DisableScreenSaver();
    // Keys come as key events only: with text input on, an input method could take them.
    SDL_StopTextInput();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
  }

  void CloseWindow() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    fullscreen_ = covering_ = false;
    SDL_EnableScreenSaver();
  }

  void SetTitle(const std::string& utf8) override {
    if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
  }

  bool SetFullscreen(bool on) override {
    if (!window_ || (on && plain_window_)) return false;
    return Fullscreen(on);
  }

  void Show(const uint16_t* image, int width, int, const Rect* rects, int count) override {
    if (!texture_) return;
    for (int i = 0; i < count; ++i) {
      const Rect& r = rects[i];
      SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
      SDL_UpdateTexture(texture_, &area, image + static_cast<size_t>(r.top) * width + r.left,
                        width * 2);
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void Pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          InputClose();
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
              e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            PostPaint();
          break;
        case SDL_KEYDOWN:
          // Alt+Enter switches between the window and full screen at any time; the game never
          // sees it.
          if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) && !e.key.repeat) {
            Fullscreen(!fullscreen_);
            break;
          }
          [[fallthrough]];
        case SDL_KEYUP:
          // An auto-repeat is one more key-down of a key that is down, as the system sends it.
          InputKey(VirtualKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
          break;
        case SDL_MOUSEMOTION:
          InputMove(e.motion.x, e.motion.y);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          InputMove(e.button.x, e.button.y);
          InputKey(ButtonKey(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
          break;
        case SDL_MOUSEWHEEL: {
          // One message of 120 for each notch: the game takes only exactly 120 as a step up.
          int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
          for (int i = 0; i < std::abs(notches); ++i) InputWheel(notches > 0 ? 120 : -120);
          break;
        }
        default:
          break;
      }
    }
  }

  void SetSystemCursor(bool visible) override {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  void MessageBox(const std::string& text, const std::string& caption) override {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, Big5ToUtf8(caption).c_str(),
                             Big5ToUtf8(text).c_str(), window_);
  }

 private:
  // Full screen fills the display with the scaled picture; the renderer's logical size maps
  // the pointer through the same scale. A window manager carries out the request for the
  // desktop's full screen; without one nobody would, so the window itself takes the display's
  // place and size.
  bool Fullscreen(bool on) {
    if (!window_) return false;
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect bounds;
    if (on && !WindowManaged(window_)) {
      if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
      SDL_RaiseWindow(window_);
      covering_ = true;
    } else if (on) {
      if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    } else {
      SDL_SetWindowFullscreen(window_, 0);
      if (covering_) SDL_SetWindowBordered(window_, plain_window_ ? SDL_TRUE : SDL_FALSE);
      covering_ = false;
      SDL_SetWindowSize(window_, logical_width_, logical_height_);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    fullscreen_ = on;
    PostPaint();
    return true;
  }

  bool plain_window_;
  bool fullscreen_ = false;
  bool covering_ = false;  // full screen as a window of the display's size
  int logical_width_ = 0, logical_height_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

}  // namespace

bool InitSdlVideo(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    return false;
  }
  // SDL falls back to drivers that show nothing; take them only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool invisible = driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
  if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    error = "cannot open a display";
    return false;
  }
  return true;
}

std::unique_ptr<Backend> MakeSdlBackend(const Options& options, std::string& error) {
  if (!InitSdlVideo(error)) return nullptr;
  return std::make_unique<SdlBackend>(options);
}

}  // namespace plat::detail
