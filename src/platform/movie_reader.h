// The video stream of a movie file, frame after frame in presentation order. The decoder lives
// in a module of its own, loaded when the first movie plays, so that the program does not load
// the video libraries at every start.
#pragma once

#include <cstdint>

namespace plat {

constexpr int kMaxMovieSide = 4096;  // the largest picture side a movie may have

class MovieReader {
 public:
  virtual ~MovieReader() = default;
  // Opens the file and prepares frames scaled to width x height; false when it cannot be played.
  virtual bool Open(const char* path, int width, int height) = 0;
  virtual int64_t DurationMs() const = 0;  // -1 when the file does not say
  virtual int64_t IntervalMs() const = 0;
  // Decodes the next frame; false at the end of the video or on a decoder failure.
  virtual bool Next(int64_t& pts_ms) = 0;
  // The current frame scaled to the movie's rectangle, 5-5-5.
  virtual const uint16_t* Scale(int& pitch) = 0;
};

}  // namespace plat

// The module's one entry point: a new reader, owned by the caller.
extern "C" plat::MovieReader* jw_new_movie_reader();
constexpr const char* kMovieReaderEntry = "jw_new_movie_reader";
