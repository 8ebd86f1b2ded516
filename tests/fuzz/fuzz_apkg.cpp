// Package directories and entry reads: any bytes as a package, its entries opened and read
// whole, by position and by line, directly and as a package nested inside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "common/fuzz_files.h"

namespace {

using fuzz::Check;
using fuzz::Folder;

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
  fuzz::WriteBytes(package, data, size);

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
