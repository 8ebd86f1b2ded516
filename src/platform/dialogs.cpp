/*
 * Shows the uninstaller's dialogs: a question, a progress window and a closing message. Texts
 * arrive in a given charset and are converted to UTF-8, then put into a list of controls that
 * DialogWindow paints and tests for clicks. Opening runs in a fixed order: the controls' texts
 * first, then Prepare to start SDL and pick a font able to show them, then Show to create the
 * window. Run then blocks until an answer comes, while Pump serves a window whose owner is busy.
 * In headless mode, or when no window opens, the texts go to standard error instead.
 */
#include "platform/dialogs.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace plat::dlg {
namespace {

// Dialog units of the resources, for a font of 8 points at one and a half times the classic
// 96 dots per inch: 2.25 pixels across, 2.4375 down.
int DluX(int x) {
  // Works in whole numbers and rounds down: 157 units are 1413 / 4 = 353 pixels.
  return x * 9 / 4;
}
// 93 units are 3627 / 16 = 226 pixels.
int DluY(int y) {
  return y * 39 / 16;
}
constexpr int kFontSize = 16;

constexpr SDL_Color kFace{212, 208, 200, 255};
constexpr SDL_Color kText{0, 0, 0, 255};
constexpr SDL_Color kLight{255, 255, 255, 255};
constexpr SDL_Color kShadow{128, 128, 128, 255};
constexpr SDL_Color kDark{64, 64, 64, 255};
constexpr SDL_Color kBar{10, 36, 106, 255};

// Free fonts of Debian in the order tried for each charset, found anywhere under the system's
// font folder; the first one with a glyph for every character of the dialog wins.
struct FontFile {
  const char* name;
  int index;  // the face inside a collection
};

// The two Chinese charsets use the same collections but different faces in them, so the index
// matters as much as the name.
std::vector<FontFile> FontOrder(const std::string& charset) {
  if (charset == "BIG5")
    return {
        {"uming.ttc", 2}, {"ukai.ttc", 2}, {"DroidSansFallbackFull.ttf", 0}, {"DejaVuSans.ttf", 0}};
  if (charset == "GBK")
    return {
        {"uming.ttc", 0}, {"ukai.ttc", 0}, {"DroidSansFallbackFull.ttf", 0}, {"DejaVuSans.ttf", 0}};
  return {{"DejaVuSans.ttf", 0}, {"uming.ttc", 0}, {"DroidSansFallbackFull.ttf", 0}};
}

// Walks the font folder once, on the first call, and keeps the result for the life of the process.
// A missing folder or an error on the way ends the walk, leaving whatever was found so far.
const std::map<std::string, std::string>& SystemFonts() {
  static const std::map<std::string, std::string> fonts = [] {
    std::map<std::string, std::string> found;
    std::error_code ec;
    namespace fs = std::filesystem;
    for (fs::recursive_directory_iterator
             it("/usr/share/fonts", fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
      // emplace keeps the first path when the same file name turns up again in another folder.
      found.emplace(it->path().filename().string(), it->path().string());
    }
    return found;
  }();
  return fonts;
}

// Decodes the character at `i` and steps over it; 0 for a malformed sequence.
uint32_t NextCharacter(const std::string& utf8, size_t& i) {
  unsigned char c = static_cast<unsigned char>(utf8[i++]);
  if (c < 0x80) return c;
  int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (more < 0) return 0;
  // Keeps the payload bits of the first byte. For E4 B8 AD two bytes follow, the mask is 0x0F and
  // the code grows from 4 to 0x138 to 0x4E2D.
  uint32_t code = c & (0x3F >> more);
  for (int k = 0; k < more; ++k, ++i) {
    // A wrong byte is not stepped over, so decoding can go on from it as the start of the next
    // character.
    if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
  }
  static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  // Refuses codes written with more bytes than they need, such as C0 80, as well as surrogates and
  // values above the Unicode range.
  if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code;
}

bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();)
    if (NextCharacter(text, i) == 0) return false;
  return true;
}

bool HasGlyphs(TTF_Font* font, const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    uint32_t code = NextCharacter(utf8, i);
    // Line breaks and other control characters need no glyph. Malformed bytes decode to 0 and are
    // passed over in the same way.
    if (code >= 0x20 && !TTF_GlyphIsProvided32(font, code)) return false;
  }
  return true;
}

// The first font that opens is held back as a fallback and returned if none has every glyph, so a
// few missing characters do not prevent the dialog. Fonts not returned are closed here; the caller
// owns the result, which is null when none could be opened.
TTF_Font* OpenFont(const std::string& charset, const std::vector<std::string>& texts) {
  TTF_Font* first = nullptr;
  for (const FontFile& file : FontOrder(charset)) {
    auto at = SystemFonts().find(file.name);
    if (at == SystemFonts().end()) continue;
    TTF_Font* font = TTF_OpenFontIndex(at->second.c_str(), kFontSize, file.index);
    if (!font) continue;
    bool all = std::all_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return HasGlyphs(font, t); });
    if (all) {
      if (first) TTF_CloseFont(first);
      return font;
    }
    if (first)
      TTF_CloseFont(font);
    else
      first = font;
  }
  return first;
}

std::string ToUtf8(const std::string& text, const char* charset) {
  return detail::Convert(text, charset, "UTF-8");
}

void Line(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

enum class Kind { kCentredText, kLeftText, kButton, kBar };

// The rectangle is in window pixels. The id matters only for buttons, where Run returns it.
struct Control {
  Kind kind;
  SDL_Rect rect;
  std::string text;  // UTF-8
  int id = 0;
};

}  // namespace

// One dialog window: its controls, drawn on the window's surface.
struct DialogWindow {
  SDL_Window* window = nullptr;
  TTF_Font* font = nullptr;
  // Record which libraries this window started, so the destructor undoes just those after a
  // Prepare that failed halfway.
  bool video = false, ttf = false;
  std::vector<Control> controls;
  int bar = 0;              // position of the progress bar, 0 to 100
  int focus = -1;           // index of the button with the keyboard focus
  int pressed = -1;         // index of the button the mouse went down on
  bool pressed_in = false;  // and the mouse is still over it
  uint32_t drawn_at = 0;

  // The font has to be closed before SDL_ttf shuts down, and the window destroyed before the video
  // subsystem goes.
  ~DialogWindow() {
    if (font) TTF_CloseFont(font);
    if (window) SDL_DestroyWindow(window);
    if (ttf) TTF_Quit();
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // Readies SDL and the font for the controls' texts, then opens a window with a client area
  // of `width` x `height` pixels. The reason for a failure goes to standard error.
  bool Prepare(const std::string& caption, const std::string& charset) {
    std::string error;
    video = detail::InitSdlVideo(error);
    ttf = video && TTF_Init() == 0;
    if (ttf) {
      std::vector<std::string> texts{caption};
      // The controls must already hold their texts here, as they decide which font is chosen;
      // their rectangles may still be empty.
      for (const Control& c : controls) texts.push_back(c.text);
      font = OpenFont(charset, texts);
    }
    if (!font) {
      // Picks the reason by how far the start got: SDL_ttf ran but no font opened, video ran but
      // SDL_ttf did not, or video itself failed.
      Line(std::string("uninstall: cannot open a window: ") +
           (ttf     ? "no usable font under /usr/share/fonts"
            : video ? SDL_GetError()
                    : error));
    }
    return font != nullptr;
  }

  // Needs a successful Prepare, because the first Draw follows at once and uses the font and the
  // controls' rectangles.
  bool Show(const std::string& caption, int width, int height) {
    window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, 0);
    if (!window) {
      Line(std::string("uninstall: cannot open a window: ") + SDL_GetError());
      return false;
    }
    SDL_RaiseWindow(window);
    Draw();
    return true;
  }

  // For dialogs of a fixed size. Completion calls the two steps itself, since it needs the font to
  // work out its size.
  bool Open(const std::string& caption, int width, int height, const std::string& charset) {
    return Prepare(caption, charset) && Show(caption, width, height);
  }

  Uint32 Color(SDL_Surface* s, SDL_Color c) { return SDL_MapRGB(s->format, c.r, c.g, c.b); }

  void Fill(SDL_Surface* s, int x, int y, int w, int h, SDL_Color c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, Color(s, c));
  }

  // A 3D frame: raised (light top-left) or sunken.
  void Frame(SDL_Surface* s, const SDL_Rect& r, bool raised) {
    SDL_Color tl = raised ? kLight : kShadow, br = raised ? kDark : kLight;
    Fill(s, r.x, r.y, r.w, 1, tl);
    Fill(s, r.x, r.y, 1, r.h, tl);
    // Drawn after the light edges, so the top-right and bottom-left corners take the colour of the
    // lower and right sides.
    Fill(s, r.x, r.y + r.h - 1, r.w, 1, br);
    Fill(s, r.x + r.w - 1, r.y, 1, r.h, br);
    if (raised) {
      // A second, softer line just inside the dark edge makes the raised frame look thicker.
      Fill(s, r.x + 1, r.y + r.h - 2, r.w - 2, 1, kShadow);
      Fill(s, r.x + r.w - 2, r.y + 1, 1, r.h - 2, kShadow);
    }
  }

  // Text inside `box`, cut to it: wrapped and centred, or one line from the left.
  void Text(SDL_Surface* s, const std::string& text, const SDL_Rect& box, bool centred,
            bool middle) {
    if (text.empty()) return;
    TTF_SetFontWrappedAlign(font, centred ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Surface* t = centred ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), kText, box.w)
                             : TTF_RenderUTF8_Blended(font, text.c_str(), kText);
    if (!t) return;
    SDL_Rect at{box.x + (centred ? (box.w - t->w) / 2 : 0),
                box.y + (middle ? (box.h - t->h) / 2 : 0), t->w, t->h};
    SDL_Rect clip = box;
    // Limits the copy to the box, since a single line may be wider and wrapped text higher than
    // it. The clip is lifted again afterwards, or later fills on this surface would be cut too.
    SDL_SetClipRect(s, &clip);
    SDL_BlitSurface(t, nullptr, s, &at);
    SDL_SetClipRect(s, nullptr);
    SDL_FreeSurface(t);
  }

  void Draw() {
    // Fetched anew for each drawing, because SDL makes the old surface invalid when the window
    // changes size.
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return;
    SDL_FillRect(s, nullptr, Color(s, kFace));
    for (size_t i = 0; i < controls.size(); ++i) {
      const Control& c = controls[i];
      switch (c.kind) {
        case Kind::kCentredText:
        case Kind::kLeftText:
          Text(s, c.text, c.rect, c.kind == Kind::kCentredText, false);
          break;
        case Kind::kButton: {
          // A held button looks pressed only while the mouse is over it, which shows that letting
          // go elsewhere will not trigger it.
          bool down = pressed == static_cast<int>(i) && pressed_in;
          Fill(s, c.rect.x, c.rect.y, c.rect.w, c.rect.h, kFace);
          Frame(s, c.rect, !down);
          // The text of a pressed button moves one pixel right and down along with its sunken
          // frame.
          SDL_Rect inner{c.rect.x + (down ? 3 : 2), c.rect.y + (down ? 3 : 2), c.rect.w - 4,
                         c.rect.h - 4};
          Text(s, c.text, inner, true, true);
          if (focus == static_cast<int>(i)) {
            SDL_Rect f{c.rect.x + 4, c.rect.y + 4, c.rect.w - 8, c.rect.h - 8};
            // Every second pixel is set, which gives the dotted focus rectangle four pixels inside
            // the button.
            for (int x = f.x; x < f.x + f.w; x += 2) {
              Fill(s, x, f.y, 1, 1, kText);
              Fill(s, x, f.y + f.h - 1, 1, 1, kText);
            }
            for (int y = f.y; y < f.y + f.h; y += 2) {
              Fill(s, f.x, y, 1, 1, kText);
              Fill(s, f.x + f.w - 1, y, 1, 1, kText);
            }
          }
          break;
        }
        case Kind::kBar: {
          Frame(s, c.rect, false);
          int inside = c.rect.w - 4;
          // The frame takes two pixels on each side. A control 348 wide leaves 344 inside, so a
          // bar at 50 is 172 pixels long. The clamp keeps a percentage out of range from painting
          // over the frame.
          Fill(s, c.rect.x + 2, c.rect.y + 2, inside * std::clamp(bar, 0, 100) / 100, c.rect.h - 4,
               kBar);
          break;
        }
      }
    }
    SDL_UpdateWindowSurface(window);
    // Pump measures the age of the picture from here.
    drawn_at = SDL_GetTicks();
  }

  int ButtonAt(int x, int y) const {
    SDL_Point p{x, y};
    for (size_t i = 0; i < controls.size(); ++i)
      if (controls[i].kind == Kind::kButton && SDL_PointInRect(&p, &controls[i].rect))
        return static_cast<int>(i);
    return -1;
  }

  // Steps through all controls in a circle and stops at the next button. With text, button, button
  // and the focus on 2, a step of 1 tries 0, which is text, and settles on 1. With a single button
  // the search comes back to it, and with none the focus stays as it was.
  void MoveFocus(int step) {
    int n = static_cast<int>(controls.size());
    for (int k = 1; k <= n; ++k) {
      // Adding n * k keeps the sum from going negative when stepping backwards, as % would then
      // give a negative index.
      int i = ((focus < 0 ? 0 : focus) + step * k + n * k) % n;
      if (controls[i].kind == Kind::kButton) {
        focus = i;
        return;
      }
    }
  }

  // Runs the window until a button is pressed and returns its id; closing the window or Esc
  // gives `cancel_id`.
  int Run(int cancel_id) {
    SDL_Event e;
    // SDL_WaitEvent returns 0 on an error, which ends the loop and counts as cancelling.
    while (SDL_WaitEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          return cancel_id;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) return cancel_id;
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
              e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Draw();
          break;
        case SDL_KEYDOWN:
          switch (e.key.keysym.sym) {
            case SDLK_ESCAPE:
              return cancel_id;
            case SDLK_TAB:
              MoveFocus((e.key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
              Draw();
              break;
            case SDLK_LEFT:
            case SDLK_RIGHT:
              MoveFocus(e.key.keysym.sym == SDLK_LEFT ? -1 : 1);
              Draw();
              break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE:
              if (focus >= 0) return controls[focus].id;
              break;
            default:
              break;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) {
            // Only remembers the button; the answer is given on release. A click beside the
            // buttons sets -1, which makes later moves and releases do nothing.
            pressed = ButtonAt(e.button.x, e.button.y);
            pressed_in = pressed >= 0;
            if (pressed >= 0) focus = pressed;
            Draw();
          }
          break;
        case SDL_MOUSEMOTION:
          if (pressed >= 0) {
            bool in = ButtonAt(e.motion.x, e.motion.y) == pressed;
            // Redraws only when the mouse crosses the button's edge, not on each movement.
            if (in != pressed_in) {
              pressed_in = in;
              Draw();
            }
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && pressed >= 0) {
            int was = pressed;
            // Cleared before the redraw, so a button let go outside is painted raised again.
            pressed = -1;
            if (ButtonAt(e.button.x, e.button.y) == was) return controls[was].id;
            Draw();
          }
          break;
        default:
          break;
      }
    }
    return cancel_id;
  }

  // Keeps a window that shows progress alive: redraws when asked to or when the last frame
  // is older than a sixtieth of a second.
  void Pump(bool changed) {
    SDL_Event e;
    bool expose = false;
    // Empties the queue but acts only on exposure, so a request to close the window does not
    // interrupt the work being shown.
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) expose = true;
    }
    // A change that comes too early is not lost: it is already stored in the fields, and the next
    // drawing shows it.
    if (expose || (changed && SDL_GetTicks() - drawn_at >= 16)) Draw();
  }
};

bool Confirm(const ConfirmTexts& texts, const char* charset) {
  std::string caption = ToUtf8(texts.caption, charset);
  std::string text = ToUtf8(texts.text, charset);
  std::string ok = ToUtf8(texts.ok, charset);
  std::string cancel = ToUtf8(texts.cancel, charset);
  if (Headless()) {
    const char* answer = std::getenv("JADEWAY_CONFIRM");
    // Only the exact text "ok" agrees; an unset variable or any other value cancels.
    bool yes = answer && std::string(answer) == "ok";
    Line("[" + caption + "] " + text + " [" + ok + "] [" + cancel + "]: " + (yes ? ok : cancel));
    return yes;
  }
  // Dialog 107: 157 x 93 units.
  DialogWindow w;
  w.controls = {{Kind::kCentredText, {DluX(10), DluY(10), DluX(140), DluY(20)}, text, 1002},
                {Kind::kButton, {DluX(25), DluY(65), DluX(50), DluY(19)}, ok, 1000},
                {Kind::kButton, {DluX(90), DluY(65), DluX(50), DluY(19)}, cancel, 1001}};
  w.focus = 2;  // a stray Enter cancels
  // Without a window nobody can agree, so the answer is the same as for cancel.
  if (!w.Open(caption, DluX(157), DluY(93), charset)) {
    Line("[" + caption + "] " + text + ": " + cancel);
    return false;
  }
  // Esc and closing the window give 1001, so only the first button leads to true.
  return w.Run(1001) == 1000;
}

Progress::Progress(const std::string& caption, const std::string& heading, const char* charset)
    : charset_(charset) {
  std::string caption8 = ToUtf8(caption, charset);
  std::string heading8 = ToUtf8(heading, charset);
  if (Headless()) {
    Line("[" + caption8 + "] " + heading8);
    return;
  }
  // Dialog 108: 177 x 83 units.
  window_ = std::make_unique<DialogWindow>();
  window_->controls = {
      {Kind::kCentredText, {DluX(10), DluY(15), DluX(155), DluY(8)}, heading8, 1004},
      {Kind::kBar, {DluX(10), DluY(35), DluX(155), DluY(20)}, "", 1003},
      {Kind::kLeftText, {DluX(10), DluY(60), DluX(155), DluY(10)}, "", 1006}};
  // Dropping the window after a failure leaves a null pointer, which Step and Finish test, so the
  // work goes on without a display.
  if (!window_->Open(caption8, DluX(177), DluY(83), charset_)) window_.reset();
}

// Defined here because destroying the owned window needs the complete DialogWindow type.
Progress::~Progress() = default;

void Progress::Step(int percent, const std::string& file_text) {
  std::string text = ToUtf8(file_text, charset_.c_str());
  // There is no window in headless mode or after a failed opening; only headless mode prints the
  // steps.
  if (!window_) {
    if (Headless()) Line(std::to_string(percent) + "% " + text);
    return;
  }
  window_->bar = percent;
  // Index 2 is the file line in the constructor's list, so the order there must not change without
  // this line.
  window_->controls[2].text = text;
  window_->Pump(true);
}

void Progress::Finish() {
  if (!window_) {
    if (Headless()) Line("100%");
    return;
  }
  window_->bar = 100;
  // Draws directly instead of through Pump, whose time limit could skip the full bar.
  window_->Draw();
}

// Tells the encoding by the bytes alone: valid UTF-8 is converted to the charset, and anything
// else is taken to be in it already. Plain ASCII counts as UTF-8 and comes out the same.
std::string HostText(const std::string& text, const char* charset) {
  return IsUtf8(text) ? detail::Convert(text, "UTF-8", charset) : text;
}

void Completion(const std::string& caption, const std::string& text, const std::string& ok,
                const char* charset) {
  std::string caption8 = ToUtf8(caption, charset);
  std::string text8 = ToUtf8(text, charset);
  if (Headless()) {
    Line("[" + caption8 + "] " + text8);
    return;
  }
  // Laid out as the system's message box: the text, and the button centred below it.
  DialogWindow w;
  w.controls = {{Kind::kCentredText, {}, text8, 0}, {Kind::kButton, {}, ToUtf8(ok, charset), 1}};
  w.focus = 1;
  int text_w = 0, text_h = 0;
  // The text can be measured only with the chosen font, so Prepare runs while the rectangles are
  // still empty. If it fails, the short circuit keeps the null font away from the measuring call.
  if (!w.Prepare(caption8, charset) || TTF_SizeUTF8(w.font, text8.c_str(), &text_w, &text_h)) {
    Line("[" + caption8 + "] " + text8);
    return;
  }
  int margin = DluX(10), button_w = DluX(50), button_h = DluY(14);
  // A text 300 wide and 20 high with margins of 22 gives a width of 344, a 112 wide button at x =
  // 116 and y = 64, and a height of 64 + 34 + 22 = 120. Short texts still get at least 180 pixels
  // between the margins.
  int width = std::max({text_w, button_w, DluX(80)}) + 2 * margin;
  w.controls[0].rect = {margin, margin, width - 2 * margin, text_h};
  w.controls[1].rect = {(width - button_w) / 2, 2 * margin + text_h, button_w, button_h};
  if (!w.Show(caption8, width, w.controls[1].rect.y + button_h + margin)) {
    Line("[" + caption8 + "] " + text8);
    return;
  }
  // The result is ignored, since the button and closing the window both just end the message.
  w.Run(1);
}

}  // namespace plat::dlg
