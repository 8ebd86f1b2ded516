// The intro movie: a video file decoded with FFmpeg's libraries and shown in a rectangle of
// the window, as a video window over the game window would show it.
#pragma once

namespace plat {

// Plays the movie at `path` (a host path) scaled into (x, y, width, height) of the window and
// returns when it has ended or was skipped: by a key-down of `skip_key` (any key when it is -2)
// or a left-button-down. The system cursor is hidden meanwhile. Messages taken during the
// movie get the movie's own (default) handling, not the window procedure's. A file that
// cannot be played ends the movie at once. Returns whether the file could be played; without
// the decoder module (a build without FFmpeg) the movie is skipped and the result is false.
bool PlayMovie(const char* path, int x, int y, int width, int height, int skip_key);

// Whether this build can play movies.
bool MoviesSupported();

}  // namespace plat
