// The uninstaller's dialogs: the confirmation with its two buttons, the progress window with
// its heading, bar and file line, and the completion box.
//
// Texts are given in the encoding named by `charset` ("BIG5", "GBK", "UTF-8") and converted
// for display. The windows are drawn with SDL2 and SDL2_ttf in a free font of the system,
// centred on the desktop. In headless mode (plat::Headless()) there are no windows: the
// confirmation is answered by $JADEWAY_CONFIRM ("ok" confirms; anything else, or nothing,
// cancels), and progress and boxes are written to standard error.
#pragma once

#include <memory>
#include <string>

namespace plat::dlg {

struct DialogWindow;

struct ConfirmTexts {
  std::string caption, text, ok, cancel;
};

// Shows the confirmation until one of its buttons is pressed; true for the confirm button.
// Closing the window or Esc cancels.
bool Confirm(const ConfirmTexts& texts, const char* charset);

// The progress window; open from construction to destruction, its bar starting at 0.
class Progress {
 public:
  Progress(const std::string& caption, const std::string& heading, const char* charset);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Moves the bar to `percent` (0 to 100) and shows `file_text` below it.
  void Step(int percent, const std::string& file_text);
  // Moves the bar to 100.
  void Finish();

 private:
  std::unique_ptr<DialogWindow> window_;
  std::string charset_;
};

// Text from the system (a file name, a value written as UTF-8) in `charset`: valid UTF-8 is
// converted, a character that `charset` lacks becoming '?'; anything else is taken to be in
// `charset` already.
std::string HostText(const std::string& text, const char* charset);

// A box with a text and one button labelled `ok`, shown until it is dismissed.
void Completion(const std::string& caption, const std::string& text, const std::string& ok,
                const char* charset);

}  // namespace plat::dlg
