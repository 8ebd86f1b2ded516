// The headless backend: no window and no devices; a virtual clock that every sleep advances.
#include <cstdio>

#include "platform/backend.h"

namespace plat::detail {
namespace {

class HeadlessBackend final : public Backend {
 public:
  uint32_t Ticks() override { return now_; }
  void Sleep(uint32_t ms) override { now_ += ms; }
  bool OpenWindow(const char*, int, int) override { return true; }
  void CloseWindow() override {}
  void SetTitle(const std::string&) override {}
  bool SetFullscreen(bool) override { return false; }
  void Show(const uint16_t*, int, int, const Rect*, int) override {}
  void Pump() override {}
  void SetSystemCursor(bool) override {}
  void MessageBox(const std::string& text, const std::string& caption) override {
    std::fprintf(stderr, "[%s] %s\n", Big5ToUtf8(caption).c_str(), Big5ToUtf8(text).c_str());
  }

 private:
  // Starts well above 0 so that "now minus a long time" stays positive, as a real tick does.
  uint32_t now_ = 1000000;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() {
  return std::make_unique<HeadlessBackend>();
}

}  // namespace plat::detail
