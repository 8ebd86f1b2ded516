#include "platform/record.h"

#include <cstdio>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/script.h"

namespace plat::record {
namespace {

struct Recorder {
  FILE* out = nullptr;
  bool timing = false;  // the time origin is set
  uint32_t last = 0;    // time of the latest line other than a wait
  long wait_at = -1;    // file offset of the trailing wait line, or -1 when there is none
  uint32_t waited = 0;  // the number the trailing wait line holds
};

Recorder& R() {
  static Recorder recorder;
  return recorder;
}

// Brings the trailing wait up to the time now. The wait is always the last line and its
// number only grows, so it is rewritten in place.
void Advance(uint32_t now) {
  Recorder& r = R();
  if (!r.timing) {
    r.timing = true;
    r.last = now;
    return;
  }
  uint32_t waited = now - r.last;
  if (waited == 0 || waited == r.waited) return;
  if (r.wait_at < 0) {
    r.wait_at = std::ftell(r.out);
  } else {
    std::fseek(r.out, r.wait_at, SEEK_SET);
  }
  std::fprintf(r.out, "wait %u\n", waited);
  std::fflush(r.out);
  r.waited = waited;
}

void Line(uint32_t now, const std::string& text) {
  Recorder& r = R();
  Advance(now);
  std::fprintf(r.out, "%s\n", text.c_str());
  std::fflush(r.out);
  r.last = now;
  r.wait_at = -1;
  r.waited = 0;
}

void Observer(detail::Observed what, int a, int b, const char* path) {
  uint32_t now = Ticks();
  switch (what) {
    case detail::Observed::Read:
      Advance(now);
      break;
    case detail::Observed::Key: {
      std::string name = a == VK_LBUTTON ? "left" : a == VK_RBUTTON ? "right" : script::KeyName(a);
      if (!name.empty()) Line(now, (b ? "down " : "up ") + name);
      break;
    }
    case detail::Observed::Move:
      Line(now, "move " + std::to_string(a) + " " + std::to_string(b));
      break;
    case detail::Observed::Wheel:
      Line(now, "wheel " + std::to_string(a));
      break;
    case detail::Observed::Close:
      Line(now, "close");
      break;
    case detail::Observed::Shot:
      if (path) Line(now, std::string("shot ") + path);
      break;
  }
}

}  // namespace

bool Start(const std::string& path, std::string& error) {
  Stop();
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out) {
    error = "cannot write the record " + path;
    return false;
  }
  Recorder& r = R();
  r = Recorder{};
  r.out = out;
  std::fprintf(out, "# input recorded by jadeway\n");
  std::fflush(out);
  detail::SetObserver(Observer);
  return true;
}

void Stop() {
  Recorder& r = R();
  if (!r.out) return;
  detail::SetObserver(nullptr);
  std::fclose(r.out);
  r = Recorder{};
}

bool Active() {
  return R().out != nullptr;
}

}  // namespace plat::record
