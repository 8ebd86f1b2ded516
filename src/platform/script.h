// Scripted input: a text file of commands, one a line, played into the platform layer's
// input as if a player did it. Lines that are empty or start with '#' are skipped.
//
//   wait MS           let MS milliseconds pass (virtual time in headless mode)
//   move X Y          move the mouse
//   down left|right   press a mouse button;  up left|right  releases it
//   down KEY, up KEY  press or release a key (names as for "key"); a down of a key that is
//                     down already is an auto-repeat
//   click X Y         move, press the left button, wait 30, release, wait 30
//   key NAME          press and release a key (Esc, Enter, Space, Tab, Backspace, Up, Down,
//                     Left, Right, PageUp, PageDown, Home, End, Delete, F1..F12, A..Z, 0..9),
//                     held for 30 ms and followed by 30 ms
//   wheel N           one wheel message of N (120 is one step up)
//   close             the window's close request, as its close button sends it
//   shot FILE.png     write the back buffer as a PNG
//   quit              end the program at once with status 0
//
// When the commands run out the program ends the same way in headless mode; with a window
// the player takes over.
#pragma once

#include <string>

namespace plat::script {

// Reads a script; paths in it are taken relative to the current folder at this call.
bool Load(const std::string& path, std::string& error);
// Runs the commands that are due; the platform layer calls it whenever input is read.
void Step();
bool Active();
// Replaces what "quit" and the end of the commands do in headless mode (by default the
// program ends at once with status 0); for tests.
void OnEnd(void (*handler)());
// Number of a key name of the script format, or 0.
int KeyNumber(const std::string& name);
// Name of a key number in the script format, or "" for a key the format cannot name.
std::string KeyName(int vk);

}  // namespace plat::script
