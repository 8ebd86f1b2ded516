#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat::files {

std::FILE* OpenRegular(const std::string& host, const char* mode) {
  if (host.empty() || !mode) return nullptr;
  int flags = 0;
  if (!std::strcmp(mode, "rb"))
    flags = O_RDONLY;
  else if (!std::strcmp(mode, "r+b"))
    flags = O_RDWR;
  else if (!std::strcmp(mode, "w+b"))
    flags = O_RDWR | O_CREAT;
  else
    return nullptr;
  // O_NONBLOCK keeps the open of a FIFO without a writer (or of a device that would wait)
  // from blocking; whatever was opened is then checked to be a regular file before use.
  // Truncation waits for that check, so that nothing else is ever truncated.
  int fd;
  do {
    fd = open(host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return nullptr;
  }
  // None of the status flags F_SETFL sets was asked for: setting none clears O_NONBLOCK alone.
  if (fcntl(fd, F_SETFL, 0) != 0 || ((flags & O_CREAT) && ftruncate(fd, 0) != 0)) {
    close(fd);
    return nullptr;
  }
  std::FILE* stream = fdopen(fd, mode);
  if (!stream) close(fd);
  return stream;
}

bool ReadRegular(const std::string& host, std::string* bytes) {
  std::FILE* in = OpenRegular(host, "rb");
  if (!in) return false;
  bytes->clear();
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes->append(chunk, n);
  const bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

bool Exists(const std::string& host) {
  struct stat st;
  return !host.empty() && lstat(host.c_str(), &st) == 0;
}

bool Named(const std::string& host) {
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0;
}

bool IsFolder(const std::string& host) {
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegular(const std::string& host) {
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    names.emplace_back(e->d_name);
  }
  closedir(d);
  return names;
}

bool MakeFolder(const std::string& host) {
  if (mkdir(host.c_str(), 0777) == 0) return true;
  return errno == EEXIST && IsFolder(host);
}

bool RemoveFile(const std::string& host) {
  return unlink(host.c_str()) == 0;
}

bool CanWriteFolder(const std::string& host) {
  return IsFolder(host) && access(host.c_str(), W_OK) == 0;
}

namespace {

// "jadeway" in the folder the variable names, else in HOME's `fallback`.
std::string UserFolder(const char* variable, const char* fallback) {
  const char* set = std::getenv(variable);
  std::string base;
  if (set && *set) {
    base = set;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    base = std::string(home) + "/" + fallback;
  }
  const std::string folder = base + "/jadeway";
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    if (!MakeFolder(folder.substr(0, i))) return "";
  }
  return folder;
}

}  // namespace

std::string UserDataFolder() {
  return UserFolder("XDG_DATA_HOME", ".local/share");
}

std::string UserCacheFolder() {
  return UserFolder("XDG_CACHE_HOME", ".cache");
}

}  // namespace plat::files
