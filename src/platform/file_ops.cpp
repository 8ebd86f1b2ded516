#include "platform/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/shell_folders.h"

namespace plat::fs {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the folder that holds the last of `below`; -1 when there is none.
int OpenParent(const std::string& base, const std::vector<std::string>& below) {
  if (below.empty()) return -1;
  for (const std::string& name : below)
    if (!shell::IsPlainName(name)) return -1;
  int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (size_t i = 0; fd >= 0 && i + 1 < below.size(); ++i) {
    int next = openat(fd, below[i].c_str(), kFolderFlags);
    close(fd);
    fd = next;
  }
  return fd;
}

// Walks the open folder `fd` (which it closes), staying on the file system `dev`: counts the
// entries that are not folders, or deletes them and then the folders below.
void Walk(int fd, dev_t dev, bool remove, int& count,
          const std::function<void(const std::string&)>* on_file) {
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (st.st_dev != dev) continue;  // a mount point: another file system
      int sub = openat(fd, name.c_str(), kFolderFlags);
      struct stat sub_st;
      if (sub < 0) continue;
      if (fstat(sub, &sub_st) != 0 || sub_st.st_dev != dev) {
        close(sub);
        continue;
      }
      Walk(sub, dev, remove, count, on_file);
      if (remove) unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    } else if (remove) {
      unlinkat(fd, name.c_str(), 0);
      if (on_file && *on_file) (*on_file)(name);
    } else {
      ++count;
    }
  }
  closedir(dir);
}

// Opens the folder named by the last of `below` for a walk; -1 when it cannot be entered.
int OpenStart(int parent, const std::string& name, dev_t& dev) {
  int fd = openat(parent, name.c_str(), kFolderFlags);
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) != 0) {
    close(fd);
    return -1;
  }
  if (fd >= 0) dev = st.st_dev;
  return fd;
}

}  // namespace

std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : exe.substr(0, slash);
}

bool ChangeFolder(const std::string& path) {
  return chdir(path.c_str()) == 0;
}

std::string RealFolder(const std::string& path) {
  std::string own = path;
  while (own.size() > 1 && own.back() == '/') own.pop_back();
  struct stat st;
  if (own.empty() || lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  char* real = realpath(own.c_str(), nullptr);
  if (!real) return {};
  std::string canonical = real;
  std::free(real);
  return canonical;
}

int CountFiles(const std::string& base, const std::vector<std::string>& below) {
  int count = 0;
  int parent = OpenParent(base, below);
  if (parent < 0) return 0;
  dev_t dev = 0;
  int fd = OpenStart(parent, below.back(), dev);
  close(parent);
  if (fd >= 0) Walk(fd, dev, false, count, nullptr);
  return count;
}

void DeleteFolder(const std::string& base, const std::vector<std::string>& below,
                  const std::function<void(const std::string& name)>& on_file) {
  int parent = OpenParent(base, below);
  if (parent < 0) return;
  dev_t dev = 0;
  int fd = OpenStart(parent, below.back(), dev);
  if (fd >= 0) {
    int count = 0;
    Walk(fd, dev, true, count, &on_file);
    unlinkat(parent, below.back().c_str(), AT_REMOVEDIR);
  }
  close(parent);
}

bool RemoveEmptyFolder(const std::string& base, const std::vector<std::string>& below) {
  int parent = OpenParent(base, below);
  if (parent < 0) return false;
  bool removed = unlinkat(parent, below.back().c_str(), AT_REMOVEDIR) == 0;
  close(parent);
  return removed;
}

bool DeleteFile(const std::string& base, const std::vector<std::string>& below) {
  int parent = OpenParent(base, below);
  if (parent < 0) return false;
  struct stat st;
  bool removed = fstatat(parent, below.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                 !S_ISDIR(st.st_mode) && unlinkat(parent, below.back().c_str(), 0) == 0;
  close(parent);
  return removed;
}

}  // namespace plat::fs
