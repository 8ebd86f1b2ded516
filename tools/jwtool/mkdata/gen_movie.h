// The intro movie of our data set ("protect.apkg"): a jade disc that turns and glows on black,
// a few seconds long, MPEG-4 video in an AVI file, made with FFmpeg's libraries.
#pragma once

#include <string>

namespace jwtool {

constexpr int kMovieMs = 4000;

// Writes a movie of `ms` milliseconds (at least one frame) to `path`; false with the reason
// when FFmpeg is missing or a step fails.
bool GenerateMovie(const std::string& path, int ms, std::string& error);

}  // namespace jwtool
