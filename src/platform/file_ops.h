// File-system operations of the uninstaller, made so that they cannot wander.
//
// A place is a base folder, opened as the system finds it, and names below it, each a plain
// name (see plat::shell::IsPlainName) that is never followed when it is a link. A folder is
// deleted from the inside out through open folder handles: a link inside it is removed as a
// file, its target untouched; a folder on another file system is neither entered nor removed;
// nothing outside the starting folder is reached.
#pragma once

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

// Counts everything below the folder that is not a folder (files, links, other entries).
int CountFiles(const std::string& base, const std::vector<std::string>& below);

// Deletes the folder with everything in it. `on_file` (may be empty) is called with the name
// of each file once its deletion was tried. Files that cannot be deleted stay, and so do
// their folders. Nothing happens when the folder cannot be entered.
void DeleteFolder(const std::string& base, const std::vector<std::string>& below,
                  const std::function<void(const std::string& name)>& on_file);

// Removes the folder only when it is empty.
bool RemoveEmptyFolder(const std::string& base, const std::vector<std::string>& below);

// Deletes a file or a link (never a folder).
bool DeleteFile(const std::string& base, const std::vector<std::string>& below);

}  // namespace plat::fs
