// File-system operations of the uninstaller, made so that they cannot wander.
//
// A place is a base folder, opened as the system finds it, and names below it, each a plain
// name (see plat::shell::IsPlainName) that is never followed when it is a link. A folder is
// deleted from the inside out through open folder handles: a link inside it is removed as a
// file, its target untouched; a mount inside it (another file system, or a bind mount of a
// folder of the same one) is neither entered nor removed, and neither is a starting folder
// that is itself a mount; nothing outside the starting folder is reached.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat::fs {

// The folder of the running program; empty when it cannot be found.
std::string ProgramFolder();
// Makes `path` the current folder.
bool ChangeFolder(const std::string& path);

// The canonical form of `path` (links resolved, no "." or ".." parts, no trailing slash) when
// it names an existing folder and its own last part is not a link; empty otherwise.
std::string RealFolder(const std::string& path);

// The canonical form of `path` with every link in it followed, when it names an existing
// folder; empty otherwise.
std::string ResolvedFolder(const std::string& path);

// Which folder a folder is, whatever path leads to it: its file system and its number there.
struct FolderId {
  uint64_t device = 0, inode = 0;
  bool operator==(const FolderId&) const = default;
};
// The identity of the folder `path` names, links followed; false when it names none.
bool IdOf(const std::string& path, FolderId& id);
// Opens the canonical absolute `folder` part by part, following no link, and tells which
// folder it reached and whether that is the root of a mount (a file system or a bind mount);
// false when a part is missing, not a folder or a link.
bool Probe(const std::string& folder, FolderId& id, bool& mount_root);
// True for the root folder and for the folders directly under it (not through a link).
bool IsRootOrTopFolder(const FolderId& id);

// Counts everything below the folder that is not a folder (files, links, other entries).
// With `expect`, only when the folder reached is that one (0 otherwise).
int CountFiles(const std::string& base, const std::vector<std::string>& below,
               const FolderId* expect = nullptr);

// Deletes the folder with everything in it. `on_file` (may be empty) is called with the name
// of each file once its deletion was tried. Files that cannot be deleted stay, and so do
// their folders. Nothing happens when the folder cannot be entered, or, with `expect`, when
// the folder reached is not that one (the path was changed since it was checked).
void DeleteFolder(const std::string& base, const std::vector<std::string>& below,
                  const std::function<void(const std::string& name)>& on_file,
                  const FolderId* expect = nullptr);

// Removes the folder only when it is empty.
bool RemoveEmptyFolder(const std::string& base, const std::vector<std::string>& below);

// Deletes a file or a link (never a folder).
bool DeleteFile(const std::string& base, const std::vector<std::string>& below);

}  // namespace plat::fs
