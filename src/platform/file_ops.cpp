/*
 * Finds, identifies, counts and deletes folders, working through open descriptors wherever it
 * counts or deletes. CountFiles and DeleteFolder take the same route: OpenParent steps down to the
 * parent folder, OpenStart opens the last name and checks its mount and identity, and Walk goes
 * through the contents. DeleteFile and RemoveEmptyFolder need only OpenParent and then act on the
 * last name inside the folder it returned. A FolderId taken earlier from IdOf or Probe can be
 * passed as `expect`, which ties the later work to the folder that was checked. No state is kept
 * between calls.
 */
#include "platform/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/shell_folders.h"

namespace plat::fs {
namespace {

// O_NOFOLLOW guards only the last part of a path, which is why names are opened one at a time with
// these flags.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the folder that holds the last of `below`; -1 when there is none.
int OpenParent(const std::string& base, const std::vector<std::string>& below) {
  if (below.empty()) return -1;
  for (const std::string& name : below)
    if (!shell::IsPlainName(name)) return -1;
  int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Stops one name short: for {"a", "b", "c"} the result is b, and for a single name it is the
  // base itself. A failed openat leaves -1, which ends the loop.
  for (size_t i = 0; fd >= 0 && i + 1 < below.size(); ++i) {
    int next = openat(fd, below[i].c_str(), kFolderFlags);
    close(fd);
    fd = next;
  }
  return fd;
}

// Where an open folder is: its identity and the mount it belongs to. The mount's number is
// known where the system tells it (statx); elsewhere only the file system tells mounts apart.
struct Place {
  FolderId id;
  uint64_t mount = 0;
  bool has_mount = false;
};

bool PlaceOf(int fd, Place& place) {
  struct statx sx;
  // The empty path with AT_EMPTY_PATH asks about the descriptor itself. The call can succeed
  // without a mount number, so the returned mask decides has_mount.
  if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &sx) == 0) {
    place.id = {makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino};
    place.has_mount = (sx.stx_mask & STATX_MNT_ID) != 0;
    place.mount = sx.stx_mnt_id;
    return true;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  place.id = {st.st_dev, st.st_ino};
  place.has_mount = false;
  return true;
}

bool SameMount(const Place& a, const Place& b) {
  // A bind mount of the same file system has the same device number, so only the mount numbers
  // reveal it. If either is unknown, the device alone decides.
  return a.id.device == b.id.device && (!a.has_mount || !b.has_mount || a.mount == b.mount);
}

// Walks the open folder `fd` (which it closes), staying on the mount of `top`: counts the
// entries that are not folders, or deletes them and then the folders below.
void Walk(int fd, const Place& top, bool remove, int& count,
          const std::function<void(const std::string&)>* on_file) {
  // From here the stream owns `fd` and closedir closes it; only a failed fdopendir leaves it to be
  // closed by hand.
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // A link is described as itself, so a link to a folder takes the file branch and is never
    // entered.
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (st.st_dev != top.id.device) continue;  // a mount point: another file system
      int sub = openat(fd, name.c_str(), kFolderFlags);
      if (sub < 0) continue;
      Place place;
      // The name may have been replaced since fstatat, so the folder actually opened is examined
      // again.
      if (!PlaceOf(sub, place) || !SameMount(place, top)) {  // a mount, a bind mount too
        close(sub);
        continue;
      }
      Walk(sub, top, remove, count, on_file);
      // This fails while anything is left inside, so a folder with an undeletable file or a mount
      // in it stays.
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

// Opens the folder `name` of the open folder `parent` for a walk: -1 when it cannot be
// entered, when it is a mount of its own, or when it is not the folder `expect` names.
int OpenStart(int parent, const std::string& name, Place& place, const FolderId* expect) {
  int fd = openat(parent, name.c_str(), kFolderFlags);
  if (fd < 0) return -1;
  Place outside;
  // A folder whose mount differs from its parent's is a mount point. `place` later serves as the
  // `top` that Walk compares against.
  if (!PlaceOf(fd, place) || !PlaceOf(parent, outside) || !SameMount(place, outside) ||
      (expect && !(place.id == *expect))) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string ProgramFolder() {
  char path[PATH_MAX];
  // readlink does not terminate the string, so the returned length is used. "/opt/app/tool" gives
  // "/opt/app", and "/tool" gives "/".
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
  // With a trailing slash lstat would follow a final link, so slashes are dropped first; a lone
  // "/" is kept.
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

std::string ResolvedFolder(const std::string& path) {
  struct stat st;
  // stat follows links, so unlike in RealFolder a final link to a folder is accepted.
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string canonical = real;
  std::free(real);
  return canonical;
}

bool IdOf(const std::string& path, FolderId& id) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// `id` and `mount_root` are written only when the result is true.
bool Probe(const std::string& folder, FolderId& id, bool& mount_root) {
  if (folder.empty() || folder[0] != '/') return false;
  int fd = open("/", kFolderFlags);
  int parent = -1;
  for (size_t start = 1; fd >= 0 && start < folder.size();) {
    size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    std::string part = folder.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    if (parent >= 0) close(parent);
    // The last two folders stay open so that their mounts can be compared: for "/opt/app",
    // `parent` ends at opt and `fd` at app.
    parent = fd;
    fd = shell::IsPlainName(part) ? openat(parent, part.c_str(), kFolderFlags) : -1;
  }
  Place place, outside;
  bool ok = fd >= 0 && PlaceOf(fd, place);
  if (ok) {
    id = place.id;
    // The root folder has no parent here and counts as a mount root, as does a folder whose parent
    // cannot be identified.
    mount_root = parent < 0 || !PlaceOf(parent, outside) || !SameMount(place, outside);
  }
  if (fd >= 0) close(fd);
  if (parent >= 0) close(parent);
  return ok;
}

bool IsRootOrTopFolder(const FolderId& id) {
  int root = open("/", kFolderFlags);
  if (root < 0) return false;
  Place place;
  bool found = PlaceOf(root, place) && place.id == id;
  DIR* dir = fdopendir(root);
  if (!dir) {
    close(root);
    return found;
  }
  while (!found) {
    dirent* e = readdir(dir);
    if (!e) break;
    struct stat st;
    // For a top folder that is a mount point, fstatat reports the mounted folder, the same
    // identity IdOf gives.
    found = std::strcmp(e->d_name, "..") != 0 &&
            fstatat(root, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
            FolderId{st.st_dev, st.st_ino} == id;
  }
  closedir(dir);
  return found;
}

int CountFiles(const std::string& base, const std::vector<std::string>& below,
               const FolderId* expect) {
  int count = 0;
  int parent = OpenParent(base, below);
  if (parent < 0) return 0;
  Place top;
  int fd = OpenStart(parent, below.back(), top, expect);
  // The opened folder no longer depends on its parent's descriptor. DeleteFolder keeps the parent
  // open because it still has to remove the name from it.
  close(parent);
  if (fd >= 0) Walk(fd, top, false, count, nullptr);
  return count;
}

void DeleteFolder(const std::string& base, const std::vector<std::string>& below,
                  const std::function<void(const std::string& name)>& on_file,
                  const FolderId* expect) {
  int parent = OpenParent(base, below);
  if (parent < 0) return;
  Place top;
  int fd = OpenStart(parent, below.back(), top, expect);
  if (fd >= 0) {
    int count = 0;
    Walk(fd, top, true, count, &on_file);
    unlinkat(parent, below.back().c_str(), AT_REMOVEDIR);
  }
  close(parent);
}

bool RemoveEmptyFolder(const std::string& base, const std::vector<std::string>& below) {
  int parent = OpenParent(base, below);
  if (parent < 0) return false;
  // The system itself refuses a folder that is not empty, so no separate check is needed that
  // could be out of date.
  bool removed = unlinkat(parent, below.back().c_str(), AT_REMOVEDIR) == 0;
  close(parent);
  return removed;
}

bool DeleteFile(const std::string& base, const std::vector<std::string>& below) {
  int parent = OpenParent(base, below);
  if (parent < 0) return false;
  struct stat st;
  // A link to a folder is not a folder here, so the link is deleted and its target stays.
  bool removed = fstatat(parent, below.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                 !S_ISDIR(st.st_mode) && unlinkat(parent, below.back().c_str(), 0) == 0;
  close(parent);
  return removed;
}

}  // namespace plat::fs
