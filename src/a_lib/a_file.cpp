#include "a_lib/a_file.h"

#include <sys/stat.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "a_lib/a_filepkg.h"
#include "a_lib/a_util.h"
#include "platform/host_files.h"
#include "platform/platform.h"

namespace {

enum LastOp { kNone, kRead, kWrite };

std::atomic<int> open_files{0};

void OpenFileCheck() {
  if (open_files.load() != 0) plat::MessageBox("Some file is not close", "error");
}

void CountOpen() {
  static std::once_flag armed;
  std::call_once(armed, [] {
    plat::Headless();  // the platform's state must outlive the check
    std::atexit(OpenFileCheck);
  });
  open_files.fetch_add(1);
}

using plat::files::Exists;

// The entry of folder `dir` whose name equals `part` without regard to the case of a..z; the
// smallest such name when there are several. Empty when there is none.
std::string FindNoCase(const std::string& dir, const std::string& part) {
  std::string found;
  for (const std::string& name : plat::files::FolderNames(dir))
    if (EqualNoCase(name.c_str(), part.c_str()) && (found.empty() || found > name)) found = name;
  return found;
}

// Looks each part of a host path up without regard to case, from the first one that is not
// on disk with the exact spelling. Parts after one that cannot be found stay as they are.
std::string ResolveNoCase(const std::string& host) {
  std::string done = host[0] == '/' ? "/" : "";
  size_t i = done.size();
  while (i < host.size()) {
    size_t j = host.find('/', i);
    if (j == std::string::npos) j = host.size();
    std::string part = host.substr(i, j - i);
    if (!part.empty()) {
      std::string candidate = done + part;
      if (!Exists(candidate)) {
        std::string match = FindNoCase(done.empty() ? "." : done, part);
        if (match.empty()) return done + host.substr(i);
        candidate = done + match;
      }
      done = candidate;
      if (j < host.size()) done += '/';
    }
    i = j + 1;
  }
  return done;
}

// The position of the last backslash that is a separator (not the second byte of a two-byte
// character), or -1.
int LastBackslash(const char* path) {
  int last = -1;
  for (int i = 0; path[i]; ++i) {
    if (IsLeadByte(path[i]) && path[i + 1]) {
      ++i;
      continue;
    }
    if (path[i] == '\\') last = i;
  }
  return last;
}

struct PlayerFolders {
  std::string data, cache;
};
PlayerFolders player_folders;

bool StartsWithNoCase(const std::string& text, const char* start) {
  const size_t n = std::strlen(start);
  return text.size() >= n && EqualNoCase(text.substr(0, n).c_str(), start);
}

// The player's folder a relative host path of the game folder belongs in, or null for a path
// that stays in the game folder.
const std::string* PlayerFolder(const std::string& host) {
  if (host.empty() || host[0] == '/') return nullptr;
  if (!player_folders.data.empty() &&
      (EqualNoCase(host.c_str(), "save") || StartsWithNoCase(host, "save/") ||
       StartsWithNoCase(host, "effect/snd/parlo.") || EqualNoCase(host.c_str(), "log.txt")))
    return &player_folders.data;
  if (!player_folders.cache.empty() && host.size() > 4 &&
      EqualNoCase(host.substr(host.size() - 4).c_str(), ".ch1"))
    return &player_folders.cache;
  return nullptr;
}

}  // namespace

void SetPlayerFolders(const std::string& data, const std::string& cache) {
  player_folders = PlayerFolders{data, cache};
}

namespace {

// The host path of a game path before the parts are looked up without regard to case.
std::string SpelledPath(const char* path) {
  std::string host;
  if (!path) return host;
  for (const char* p = path; *p; ++p) {
    if (IsLeadByte(*p) && p[1]) {
      host += p[0];
      host += p[1];
      ++p;
      continue;
    }
    host += *p == '\\' ? '/' : *p;
  }
  if (const std::string* folder = PlayerFolder(host)) host = *folder + "/" + host;
  return host;
}

}  // namespace

std::string HostPath(const char* path) {
  std::string host = SpelledPath(path);
  if (host.empty() || Exists(host)) return host;
  return ResolveNoCase(host);
}

bool FileExists(const char* path) {
  return path && *path && plat::files::Named(HostPath(path));
}

int MakeDirs(const char* path) {
  if (!path) return 0;
  // The folders of the host path, so that a file kept in a player's folder gets them there.
  const std::string host = HostPath(path);
  int ok = 1;
  for (size_t i = 1; i < host.size(); ++i) {
    if (host[i] != '/' || host[i - 1] == '/') continue;
    const std::string folder = host.substr(0, i);
    if (plat::files::Named(folder)) {
      if (!plat::files::IsFolder(folder)) ok = 0;  // a file stands where the folder must be
      continue;
    }
    if (!plat::files::MakeFolder(folder)) ok = 0;
  }
  return ok;
}

std::vector<std::string> FolderNames(const char* path) {
  if (!path || !*path) return {};
  return plat::files::FolderNames(HostPath(path));
}

int a_open_files() {
  return open_files.load();
}

a_file::~a_file() {
  Close();
}

int a_file::OpenStream(const char* path, const char* mode) {
  // Only a regular file is opened, and the open never waits (a FIFO, a device).
  const bool creates = std::strcmp(mode, "w+b") == 0;
  FILE* stream = nullptr;
  if (creates) {
    stream = plat::files::OpenRegular(HostPath(path), mode);
  } else {
    // An existing file is opened by its spelling first; only a name that is not on disk as
    // spelled is looked up without regard to case (HostPath without its look-up up front).
    const std::string host = SpelledPath(path);
    stream = plat::files::OpenRegular(host, mode);
    if (!stream && !host.empty() && !Exists(host)) {
      const std::string found = ResolveNoCase(host);
      if (found != host) stream = plat::files::OpenRegular(found, mode);
    }
  }
  if (!stream) return 0;
  handle_ = stream;
  in_package_ = false;
  read_only_ = std::strcmp(mode, "rb") == 0;
  last_op_ = kNone;
  CountOpen();
  return 1;
}

int a_file::OpenEntry(const char* path) {
  int split = LastBackslash(path);
  if (split < 0) return 0;
  std::string package = std::string(path, split) + ".apkg";
  a_pkgentry* entry = ApkgOpenEntry(package.c_str(), path + split + 1);
  if (!entry) return 0;
  handle_ = entry;
  in_package_ = true;
  last_op_ = kNone;
  CountOpen();
  return 1;
}

int a_file::New(const char* path) {
  if (IsOpen() || !path || !*path) return 0;
  if (OpenStream(path, "w+b")) return 1;
  MakeDirs(path);
  return OpenStream(path, "w+b");
}

int a_file::Open(const char* path) {
  if (IsOpen() || !path || !*path) return 0;
  if (OpenStream(path, "r+b")) return 1;
  return OpenRO(path);
}

int a_file::OpenRO(const char* path) {
  if (IsOpen() || !path || !*path) return 0;
  if (OpenStream(path, "rb")) return 1;
  // Something on disk that is not a regular file (a FIFO, a device, a folder) is refused as it
  // is; only a name that is not on disk at all is looked up in its folder's package.
  if (plat::files::Exists(HostPath(path))) return 0;
  return OpenEntry(path);
}

int a_file::Close() {
  if (!handle_) return 0;
  void* handle = handle_;
  bool in_package = in_package_;
  handle_ = nullptr;
  in_package_ = false;
  open_files.fetch_sub(1);
  if (in_package) {
    delete static_cast<a_pkgentry*>(handle);
    return 1;
  }
  return std::fclose(static_cast<FILE*>(handle)) == 0 ? 1 : 0;
}

int a_file::Size() {
  if (!handle_) return 0;
  if (in_package_) return static_cast<a_pkgentry*>(handle_)->size;
  FILE* stream = static_cast<FILE*>(handle_);
  if (read_only_) {
    // Nothing of it waits in the stream's buffer: the file's own size is its end.
    struct stat st;
    if (fstat(fileno(stream), &st) != 0 || st.st_size < 0) return 0;
    return st.st_size > INT_MAX ? INT_MAX : static_cast<int>(st.st_size);
  }
  long here = std::ftell(stream);
  if (here < 0 || std::fseek(stream, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(stream);
  std::fseek(stream, here, SEEK_SET);
  last_op_ = kNone;
  if (end < 0) return 0;
  return end > INT_MAX ? INT_MAX : static_cast<int>(end);
}

int a_file::Seek(int pos) {
  if (!handle_ || pos < 0) return 0;
  if (in_package_) {
    auto* entry = static_cast<a_pkgentry*>(handle_);
    if (pos > entry->size) {
      if (entry->package.Seek(entry->start + entry->size))
        entry->position = entry->start + entry->size;
      return 0;
    }
    if (!entry->package.Seek(entry->start + pos)) return 0;
    entry->position = entry->start + pos;
    return 1;
  }
  last_op_ = kNone;
  return std::fseek(static_cast<FILE*>(handle_), pos, SEEK_SET) == 0 ? 1 : 0;
}

int a_file::Read(void* buf, int n) {
  if (!handle_ || !buf || n <= 0) return 0;
  if (in_package_) {
    auto* entry = static_cast<a_pkgentry*>(handle_);
    int left = entry->start + entry->size - entry->position;
    if (n > left) n = left;
    if (n <= 0) return 0;
    int got = entry->package.Read(buf, n);
    ApkgScramble(buf, got);
    entry->position += got;
    return got;
  }
  FILE* stream = static_cast<FILE*>(handle_);
  if (last_op_ == kWrite) std::fseek(stream, 0, SEEK_CUR);
  last_op_ = kRead;
  return static_cast<int>(std::fread(buf, 1, static_cast<size_t>(n), stream));
}

int a_file::ReadByte() {
  if (in_package_) {
    unsigned char c;
    return Read(&c, 1) == 1 ? c : -1;
  }
  FILE* stream = static_cast<FILE*>(handle_);
  if (last_op_ == kWrite) std::fseek(stream, 0, SEEK_CUR);
  last_op_ = kRead;
  int c = std::getc(stream);
  return c == EOF ? -1 : c;
}

int a_file::Write(const void* buf, int n) {
  if (!handle_ || in_package_ || !buf || n <= 0) return 0;
  FILE* stream = static_cast<FILE*>(handle_);
  if (last_op_ == kRead) std::fseek(stream, 0, SEEK_CUR);
  last_op_ = kWrite;
  const char* bytes = static_cast<const char*>(buf);
  size_t done = 0;
  for (int tries = 0; tries < 100 && done < static_cast<size_t>(n); ++tries)
    done += std::fwrite(bytes + done, 1, static_cast<size_t>(n) - done, stream);
  return static_cast<int>(done);
}

int a_file::ReadLine(char* buf, int max) {
  if (!buf || max < 1) return 0;
  buf[0] = 0;
  if (!handle_ || max < 2) return 0;
  int c = ReadByte();
  if (c < 0) return 0;
  int stored = 0;
  bool cr_skipped = false;
  for (;;) {
    if (c == '\r' || c == '\n') {
      if (stored > 0 || cr_skipped) break;
      // At the start of a line: the LF of the previous line's CR LF, or a CR skipped once.
      if (c == '\r') cr_skipped = true;
    } else {
      buf[stored++] = static_cast<char>(c);
      if (stored == max - 1) break;
    }
    c = ReadByte();
    if (c < 0) {
      if (stored == 0) return 0;  // only line ends were left
      break;
    }
  }
  buf[stored] = 0;
  return 1;
}
