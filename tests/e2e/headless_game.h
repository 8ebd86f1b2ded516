// A new game played on the real program in headless mode, in a folder of its own linked to the
// built data set, with --seed 1 (the prologue's click script wins under that seed).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace jwtest {

// From the start menu through the title and the deployment of a new game in the first slot.
constexpr const char* kToPrologue =
    "wait 100\nclick 500 455\nwait 50\nclick 500 265\nclick 435 556\nwait 50\n"
    "key Enter\nwait 50\nkey Enter\nwait 50\n";
// The world map's system window and its end, which saves.
constexpr const char* kSystemEnd = "key Esc\nwait 50\nclick 560 528\nwait 100\n";

// The prologue won by a player's clicks and keys on the battle screen, its joiner placed on
// the end-of-battle party screen.
inline std::string PrologueWin() {
  return ReadFile(std::filesystem::path(JW_SOURCE_DIR) /
                  "tests/e2e/battle_scripts/prologue_win.txt");
}
// From the start menu to the world map after the prologue, its loading screen waited out;
// Home centres the view on the protagonist's city.
inline std::string ToMap() {
  return kToPrologue + PrologueWin() + "wait 1100\nkey Home\nwait 50\n";
}

struct HeadlessGame {
  TempDir dir;
  HeadlessGame() { LinkGameData(dir / "game"); }
  RunResult Play(const std::string& script) {
    WriteFile(dir / "input.txt", script);
    return Run("cd " + Quote(dir.str()) + " && XDG_RUNTIME_DIR=" + Quote(dir.str()) + " " +
               Quote(JW_GAME) + " --headless --seed 1 --data " + Quote((dir / "game").string()) +
               " --script input.txt");
  }
  // A pixel of a shot as 5-5-5, 0xFFFF when the shot is missing.
  uint16_t Pixel(const std::string& shot, int x, int y) {
    Picture p;
    if (!ReadPng(dir / shot, p)) return 0xFFFF;
    return p.Pixel555(x, y);
  }
  // The first slot's save as jwtool dumps it.
  std::string Dump() {
    return Run(Quote(JW_TOOL) + " save dump " + Quote((dir / "game/save/jadeway00.sav").string()))
        .out;
  }
};

}  // namespace jwtest
