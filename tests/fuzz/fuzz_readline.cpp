// ReadLine over any bytes, from a file on disk and from the same bytes in a package: both give
// the same lines, each within the limit and without line ends, and together every byte that is
// not a line end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "common/fuzz_files.h"

namespace {

using fuzz::Check;
using fuzz::Folder;

std::vector<std::string> Lines(const std::string& path, int max) {
  std::vector<std::string> lines;
  a_file file;
  Check(file.OpenRO(path.c_str()) == 1);
  std::vector<char> buf(static_cast<size_t>(max) + 1, '#');
  while (file.ReadLine(buf.data(), max)) {
    size_t n = std::strlen(buf.data());
    Check(n + 1 <= static_cast<size_t>(max) && buf[static_cast<size_t>(max)] == '#');
    lines.emplace_back(buf.data(), n);
  }
  file.Close();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int max = 2 + data[0] % 40;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (text.find('\0') != std::string::npos) return 0;  // a zero byte would end a line early

  std::string disk = Folder() + "/t.txt";
  fuzz::WriteBytes(disk, text.data(), text.size());
  ApkgWriter writer;
  Check(writer.Open((Folder() + "/p.apkg").c_str()) &&
        writer.Add("t.txt", text.data(), static_cast<int>(text.size())) && writer.Finish());

  std::vector<std::string> from_disk = Lines(disk, max);
  Check(from_disk == Lines(Folder() + "/p\\T.TXT", max));
  size_t stored = 0, expected = 0;
  for (const std::string& line : from_disk) {
    Check(line.find_first_of("\r\n") == std::string::npos);
    stored += line.size();
  }
  for (char c : text) expected += c != '\r' && c != '\n';
  Check(stored == expected);
  Check(a_open_files() == 0);
  return 0;
}
