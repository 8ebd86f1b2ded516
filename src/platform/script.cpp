/*
 * Turns a text script into a flat list of commands and plays them into the platform's input
 * functions as time passes. Load parses the text into the one shared player, expanding shorthand
 * verbs into simpler commands with waits between them. Each Step call then resumes at the saved
 * position and runs commands until an unfinished wait stops it. KeyNumber and KeyName translate
 * between key codes and names through one table, so names written by the recorder can be read back
 * here.
 */
#include "platform/script.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/backend.h"
#include "platform/host_files.h"
#include "platform/platform.h"

namespace plat::script {
namespace {

enum class Op { Wait, Move, Button, Key, Wheel, Close, Shot, Quit };

struct Command {
  Op op;
  int a = 0, b = 0;  // wait: ms; move: x, y; button/key: vk, down; wheel: delta
  std::string path;
  int line = 0;
};

// Playback state kept between Step calls. While waiting is set, commands[next] is a wait that
// began at wait_start.
struct Player {
  std::vector<Command> commands;
  size_t next = 0;
  bool active = false;
  bool waiting = false;
  uint32_t wait_start = 0;
  bool running = false;  // guards against Step re-entering itself
  void (*on_end)() = nullptr;
};

Player& P() {
  static Player player;
  return player;
}

// Without this wait between press and release, Step would send both within one call.
constexpr int kHoldMs = 30;

Command Make(Op op, int a = 0, int b = 0) {
  Command c{op, 0, 0, {}, 0};
  c.a = a;
  c.b = b;
  return c;
}

// Control comes back to Step only when a handler is set.
void EndRun() {
  if (P().on_end) {
    P().on_end();
    return;
  }
  // _Exit skips exit handlers, static destructors and stdio flushing, so buffered messages have to
  // be written out first.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

const struct {
  const char* name;
  int vk;
} kNames[] = {{"Esc", VK_ESCAPE},   {"Enter", VK_RETURN},   {"Space", VK_SPACE},
              {"Tab", VK_TAB},      {"Backspace", VK_BACK}, {"Up", VK_UP},
              {"Down", VK_DOWN},    {"Left", VK_LEFT},      {"Right", VK_RIGHT},
              {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT},  {"Home", VK_HOME},
              {"End", VK_END},      {"Delete", VK_DELETE},  {"Shift", VK_SHIFT},
              {"Ctrl", VK_CONTROL}, {"Alt", VK_MENU}};

}  // namespace

// Table names match by exact case, while a single letter may be in either case. Returns 0 for an
// unknown or empty name.
int KeyNumber(const std::string& name) {
  for (const auto& k : kNames)
    if (name == k.name) return k.vk;
  if (name.size() == 1) {
    char c = name[0];
    // Key codes of letters are the capitals' character codes.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  if (name.size() >= 2 && name[0] == 'F') {
    int n = std::atoi(name.c_str() + 1);
    // Comparing with the number's own text rejects what atoi lets through: "F5" gives VK_F1 + 4,
    // but "F05" and "F5x" are refused.
    if (n >= 1 && n <= 12 && name.substr(1) == std::to_string(n)) return VK_F1 + n - 1;
  }
  return 0;
}

std::string KeyName(int vk) {
  for (const auto& k : kNames)
    if (vk == k.vk) return k.name;
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
    return std::string(1, static_cast<char>(vk));
  if (vk >= VK_F1 && vk <= VK_F12) return "F" + std::to_string(vk - VK_F1 + 1);
  return {};
}

bool Load(const std::string& path, std::string& error) {
  // Read whole through the file layer, which refuses a FIFO or a device at once instead of
  // waiting on it.
  std::string bytes;
  if (!files::ReadRegular(path, &bytes)) {
    error = "cannot read the script " + path +
            (files::Named(path) && !files::IsRegular(path) ? ": not a regular file" : "");
    return false;
  }
  std::istringstream in(bytes);
  // The old script is dropped only once the new file has been read. The end handler is carried
  // over, so OnEnd may be called before Load.
  Player& p = P();
  auto on_end = p.on_end;
  p = Player{};
  p.on_end = on_end;
  std::string text;
  int line_no = 0;
  auto fail = [&](const std::string& why) {
    error = path + ":" + std::to_string(line_no) + ": " + why;
    return false;
  };
  while (std::getline(in, text)) {
    ++line_no;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::istringstream words(text);
    std::string verb;
    if (!(words >> verb) || verb[0] == '#') continue;
    Command c = Make(Op::Wait);
    c.line = line_no;
    // Case tells buttons from arrow keys here: "left" is the mouse button, "Left" the key. Keys
    // may go out as Op::Button because Step handles both alike.
    auto button = [&](bool down) {
      std::string which;
      words >> which;
      int vk = which == "left" ? VK_LBUTTON : which == "right" ? VK_RBUTTON : KeyNumber(which);
      if (!vk) return false;
      p.commands.push_back(Make(Op::Button, vk, down));
      return true;
    };
    if (verb == "wait") {
      // Step compares the wait as unsigned, where -1 would become about 49 days.
      if (!(words >> c.a) || c.a < 0) return fail("wait needs a number of milliseconds");
      p.commands.push_back(c);
    } else if (verb == "move" || verb == "click") {
      if (!(words >> c.a >> c.b)) return fail(verb + " needs X and Y");
      c.op = Op::Move;
      p.commands.push_back(c);
      if (verb == "click") {
        p.commands.push_back(Make(Op::Button, VK_LBUTTON, 1));
        p.commands.push_back(Make(Op::Wait, kHoldMs));
        p.commands.push_back(Make(Op::Button, VK_LBUTTON, 0));
        p.commands.push_back(Make(Op::Wait, kHoldMs));
      }
    } else if (verb == "down" || verb == "up") {
      if (!button(verb == "down")) return fail(verb + " needs left or right, or a key name");
    } else if (verb == "key") {
      std::string name;
      words >> name;
      int vk = KeyNumber(name);
      if (!vk) return fail("unknown key \"" + name + "\"");
      p.commands.push_back(Make(Op::Key, vk, 1));
      p.commands.push_back(Make(Op::Wait, kHoldMs));
      p.commands.push_back(Make(Op::Key, vk, 0));
      p.commands.push_back(Make(Op::Wait, kHoldMs));
    } else if (verb == "wheel") {
      if (!(words >> c.a)) return fail("wheel needs a number");
      c.op = Op::Wheel;
      p.commands.push_back(c);
    } else if (verb == "close") {
      c.op = Op::Close;
      p.commands.push_back(c);
    } else if (verb == "shot") {
      std::string file;
      if (!(words >> file)) return fail("shot needs a file name");
      c.op = Op::Shot;
      // Made absolute now, so a later change of the current folder does not move the shot.
      c.path = std::filesystem::absolute(file).string();
      p.commands.push_back(c);
    } else if (verb == "quit") {
      c.op = Op::Quit;
      p.commands.push_back(c);
    } else {
      return fail("unknown command \"" + verb + "\"");
    }
  }
  // Set only after the whole text has parsed; a script that fails midway leaves the player
  // inactive, whatever commands it had gathered.
  p.active = true;
  return true;
}

bool Active() {
  return P().active;
}

void OnEnd(void (*handler)()) {
  P().on_end = handler;
}

void Step() {
  Player& p = P();
  if (!p.active || p.running) return;
  p.running = true;
  bool quit = false;
  while (p.next < p.commands.size()) {
    const Command& c = p.commands[p.next];
    if (c.op == Op::Wait) {
      uint32_t now = Ticks();
      if (!p.waiting) {
        p.waiting = true;
        // A wait counts from the moment Step reaches it, so late calls push back everything after
        // it.
        p.wait_start = now;
      }
      // For "wait 30" begun at 1000, a call at 1029 stops here and one at 1030 goes on. Unsigned
      // subtraction stays right when the tick counter wraps.
      if (now - p.wait_start < static_cast<uint32_t>(c.a)) break;
      p.waiting = false;
      ++p.next;
      continue;
    }
    ++p.next;
    switch (c.op) {
      case Op::Move:
        InputMove(c.a, c.b);
        break;
      case Op::Button:
      case Op::Key:
        InputKey(c.a, c.b != 0);
        break;
      case Op::Wheel:
        InputWheel(c.a);
        break;
      case Op::Close:
        InputClose();
        break;
      case Op::Shot:
        if (!WriteBackBufferPng(c.path))
          std::fprintf(stderr, "script: cannot write the shot %s\n", c.path.c_str());
        // Reported even when writing failed, so a recording keeps the command.
        detail::Observe(detail::Observed::Shot, 0, 0, c.path.c_str());
        break;
      case Op::Quit:
        quit = true;
        p.next = p.commands.size();
        break;
      case Op::Wait:
        break;
    }
  }
  p.running = false;
  if (p.next >= p.commands.size()) {
    // Cleared before EndRun, so a handler already sees the script as finished. Without "quit", a
    // windowed run simply goes on with live input.
    p.active = false;
    if (quit || Headless()) EndRun();
  }
}

}  // namespace plat::script
