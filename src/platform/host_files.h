// The host file system as the file object of the foundation library needs it: opening regular
// files as C streams, asking what a path names, listing and making folders.
//
// Paths here are host paths (slashes, as the system spells them).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace plat::files {

// Opens `host` as a C stream in the mode "rb", "r+b" or "w+b" when it names a regular file
// (for "w+b" also when nothing is there yet; that creates it). A FIFO, a device, a folder or
// a socket is refused at once: the open never waits for a writer or a device, and a path that
// is not a regular file is never truncated. Null when refused or when the open fails.
std::FILE* OpenRegular(const std::string& host, const char* mode);

// The whole content of the regular file `host` into `bytes`, opened as OpenRegular opens it
// (what is not a regular file is refused at once). False when it cannot be read.
bool ReadRegular(const std::string& host, std::string* bytes);

// What a path names, links not followed (Exists) or followed (Named).
bool Exists(const std::string& host);
bool Named(const std::string& host);
bool IsFolder(const std::string& host);
bool IsRegular(const std::string& host);  // links followed

// The names in folder `dir` other than "." and ".."; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& dir);

// Makes the folder `host` (its parent must exist); true when a folder is there afterwards.
bool MakeFolder(const std::string& host);

// Removes the file or link `host`; true when it was removed.
bool RemoveFile(const std::string& host);

// Whether the process may make files in the folder (no to missing permissions and to a
// read-only file system).
bool CanWriteFolder(const std::string& host);

// The game's folders of the user, "jadeway" under $XDG_DATA_HOME (else ~/.local/share) and
// under $XDG_CACHE_HOME (else ~/.cache), made with their parents when missing. Empty when
// neither the variable nor HOME is set, or the folder cannot be made.
std::string UserDataFolder();
std::string UserCacheFolder();

}  // namespace plat::files
