// Package directories and entry reads: any bytes as a package, its entries opened and read
// whole, by position and by line, directly and as a package nested inside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"

namespace {

// A scratch folder for the whole run, removed at exit (never destroyed itself, so that the
// removal can still use it).
const std::string& Folder() {
  static const std::string* folder = [] {
    auto* made =
        new std::string((std::filesystem::temp_directory_path() / "fuzz_apkg.XXXXXX").string());
    if (!mkdtemp(made->data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return made;
  }();
  return *folder;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Opens a path and reads it every way; the reads must stay inside the entry.
void ReadEntry(const std::string& path, int package_size) {
  a_file file;
  if (!file.OpenRO(path.c_str())) return;
  int size = file.Size();
  Check(size >= 0 && size <= package_size);
  std::vector<char> buf(static_cast<size_t>(size) + 16);
  Check(file.Read(buf.data(), static_cast<int>(buf.size())) == size);
  Check(file.Read(buf.data(), 1) == 0);
  Check(file.Seek(size / 2) == 1);
  Check(file.Read(buf.data(), size) == size - size / 2);
  Check(file.Seek(size + 1) == 0);
  Check(file.Read(buf.data(), 1) == 0);
  file.Seek(0);
  char line[24];
  for (int lines = 0; file.ReadLine(line, sizeof line) && lines <= size; ++lines) {
  }
  Check(file.Close() == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string package = Folder() + "/pk.apkg";
  FILE* out = std::fopen(package.c_str(), "wb");
  if (!out) std::abort();
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);

  a_file file;
  std::vector<ApkgItem> items;
  if (file.OpenRO(package.c_str()) && ApkgReadDirectory(file, &items)) {
    for (const ApkgItem& item : items)
      Check(item.offset >= 0 && item.size >= 0 &&
            static_cast<int64_t>(item.offset) + item.size <= static_cast<int64_t>(size));
  }
  file.Close();
  for (size_t i = 0; i < items.size() && i < 16; ++i)
    ReadEntry(Folder() + "/pk\\" + items[i].name, static_cast<int>(size));
  ReadEntry(Folder() + "/pk\\x", static_cast<int>(size));
  ReadEntry(Folder() + "/pk\\in\\x", static_cast<int>(size));  // entry x of entry in.apkg
  Check(a_open_files() == 0);
  return 0;
}
