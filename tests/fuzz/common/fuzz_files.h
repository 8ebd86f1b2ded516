// What the fuzz targets of the file layer share: a scratch folder for the run, a way to put
// the input there as a file, and a check that stops the fuzzer.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "a_lib/a_file.h"

namespace fuzz {

// A scratch folder for the whole run, removed at exit (never destroyed itself, so that the
// removal can still use it).
inline const std::string& Folder() {
  static const std::string* folder = [] {
    auto* made =
        new std::string((std::filesystem::temp_directory_path() / "jw_fuzz.XXXXXX").string());
    if (!mkdtemp(made->data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return made;
  }();
  return *folder;
}

// Writes `size` bytes to the host path `path`, replacing the file.
inline void WriteBytes(const std::string& path, const void* data, size_t size) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  if (size && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
}

// Writes `size` bytes to the game path `path`, making its folders first.
inline void WriteGameFile(const char* path, const void* data, size_t size) {
  if (MakeDirs(path) != 1) std::abort();
  WriteBytes(HostPath(path), data, size);
}

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace fuzz
