// Recorded input: what the player does (mouse moves, buttons, keys, the wheel), and the
// shots of a script being played, written as a script (script.h) with "wait" lines for the
// time between them, so that a run played once can be played again with --script.
//
// The time starts at the first read of input after Start, where a script's first wait
// starts too; the file always ends with a wait up to the latest read of input, so a
// replay runs as long as the recorded run read input even when that run ended abruptly.
// A recorded shot names the file the script wrote, so a replay writes the same file again.
// A key auto-repeat is recorded as one more "down" of the key. The middle button and keys
// the script format cannot name are not recorded.
#pragma once

#include <string>

namespace plat::record {

// Starts recording into `path`, replacing the file. Returns false, with `error` set, when
// the file cannot be written.
bool Start(const std::string& path, std::string& error);
// Stops recording and closes the file.
void Stop();
bool Active();

}  // namespace plat::record
