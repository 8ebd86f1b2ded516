/*
 * Gives test programs scratch folders, shell runs with captured output, whole-file reads and
 * writes, PNG decoding, table text and a game folder made of links. A test typically puts a quoted
 * TempDir path into a command line, passes it to Run and then looks at the status, the output or
 * the files left behind.
 */
#include "support/test_support.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace jwtest {

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place, so the path is stored only after the call.
  std::string tmpl = (std::filesystem::temp_directory_path() / "jwtest.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

RunResult Run(const std::string& command) {
  RunResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> chunk;
  size_t n;
  while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.out.append(chunk.data(), n);
  int status = pclose(pipe);
  // A shell ended by a signal has no exit code and gives -1, as when popen fails.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting opened again.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void LinkGameData(const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  const fs::path from = fs::path(JW_BINARY_DIR) / "gamedata";
  for (auto it = fs::recursive_directory_iterator(from); it != fs::end(it); ++it) {
    const fs::path& path = it->path();
    const fs::path target = to / fs::relative(path, from);
    if (it->is_directory()) {
      if (path.filename() == "save") {
        // The folder is not made in `to`, so its files must not be visited: their links would have
        // no parent.
        it.disable_recursion_pending();
        continue;
      }
      fs::create_directories(target);
    } else if (path.filename() != "parlo.wav" && path.filename() != "log.txt" &&
               path.extension() != ".ch1") {
      fs::create_symlink(path, target);
    }
  }
}

uint16_t Picture::Pixel555(int x, int y) const {
  const uint8_t* p = &data[(static_cast<size_t>(y) * width + x) * channels];
  // For example (255, 128, 8) gives 31 << 10 | 16 << 5 | 1 = 32257.
  return static_cast<uint16_t>(((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3));
}

bool ReadPng(const std::filesystem::path& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
  // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from it.
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.channels = alpha ? 4 : 3;
  picture.data.assign(PNG_IMAGE_SIZE(image), 0);
  bool ok = png_image_finish_read(&image, nullptr, picture.data.data(), 0, nullptr);
  png_image_free(&image);
  return ok;
}

std::string Table(const Rows& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
    text += "\r\n";
  }
  return text;
}

std::string Row(int width, const std::map<int, std::string>& cells) {
  std::string row;
  // Cells at columns outside 0..width-1 are ignored.
  for (int c = 0; c < width; ++c) {
    auto it = cells.find(c);
    row += (c ? "\t" : "") + (it == cells.end() ? std::string("0") : it->second);
  }
  return row + "\r\n";
}

}  // namespace jwtest
