#include "platform/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/shell_folders.h"

namespace plat::reg {
namespace {

// Splits "A\B\C" into its parts; false when one of them is not a plain name.
bool SplitKey(const std::string& key, std::vector<std::string>& parts) {
  parts.clear();
  size_t start = 0;
  while (true) {
    size_t end = key.find('\\', start);
    std::string part = key.substr(start, end == std::string::npos ? end : end - start);
    if (!shell::IsPlainName(part)) return false;
    parts.push_back(part);
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// Opens the key's folder, never through a link below the root; -1 when it does not exist.
int OpenKey(const std::string& key) {
  std::vector<std::string> parts;
  std::string root = Root();
  if (root.empty() || !SplitKey(key, parts)) return -1;
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& part : parts) {
    if (fd < 0) return -1;
    int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  return fd;
}

}  // namespace

std::string Root() {
  const char* own = std::getenv("JADEWAY_REGISTRY");
  if (own && own[0] == '/') return own;
  std::string data = shell::DataHome();
  return data.empty() ? std::string() : data + "/jadeway/registry";
}

bool QueryString(const std::string& key, const std::string& value, char* buf, int size) {
  if (!buf || size <= 0) return false;
  buf[0] = 0;
  if (!shell::IsPlainName(value)) return false;
  int dir = OpenKey(key);
  if (dir < 0) return false;
  int fd = openat(dir, value.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  close(dir);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // Room for the text, its zero, and a trailing line feed; one byte more tells a value that
  // is too long.
  std::vector<char> bytes(static_cast<size_t>(size) + 1);
  size_t got = 0;
  while (ok && got < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (!ok) return false;
  if (got > 0 && bytes[got - 1] == '\n') --got;
  if (got >= static_cast<size_t>(size) || std::memchr(bytes.data(), 0, got)) return false;
  std::memcpy(buf, bytes.data(), got);
  buf[got] = 0;
  return true;
}

bool DeleteKey(const std::string& key) {
  std::vector<std::string> parts;
  if (!SplitKey(key, parts)) return false;
  std::string parent_key = key.substr(0, key.size() - parts.back().size());
  if (!parent_key.empty()) parent_key.pop_back();  // the backslash
  int dir = OpenKey(key);
  if (dir < 0) return false;
  if (DIR* d = fdopendir(dup(dir))) {
    // Values are files; a link is removed, never followed; subkeys stay.
    while (dirent* e = readdir(d)) {
      struct stat st;
      if (fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
        unlinkat(dir, e->d_name, 0);
    }
    closedir(d);
  }
  close(dir);
  int parent = parent_key.empty() ? open(Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                  : OpenKey(parent_key);
  if (parent < 0) return false;
  bool removed = unlinkat(parent, parts.back().c_str(), AT_REMOVEDIR) == 0;
  close(parent);
  return removed;
}

}  // namespace plat::reg
