// The uninstaller: asks the user, then removes the two games of the registration list one
// after the other, each with its folder, programs-menu folder, desktop shortcut and
// registration.
//
// It deletes folders on the word of the registration, so it refuses what could turn it
// against the user's own files: an installation path that is relative, has "." or ".." parts,
// is missing, a link or a mount; the root and the folders directly under it; the home folder,
// the data and configuration folders, the desktop, the programs menu and the registry, and
// every folder holding one of them, however they are reached (links, bind mounts). The folder
// deleted is the very folder that was checked. Display names and company names that are not
// single path components are kept out of paths.
#pragma once

#include <string>

#include "platform/file_ops.h"
#include "uninstall/texts.h"

namespace uninst {

inline constexpr int kKeyNameBytes = 40;
inline constexpr int kValueBytes = 260;
inline constexpr const char* kFirstGame = "PARLO_VESKAR";
inline constexpr const char* kSecondGame = "PARLO_ONDRA";

// The key name from the first bytes of a key file: up to the first zero byte, or all 40.
std::string KeyName(const char* bytes, int count);
// Reads the key name of a key file, opened read-only from disk or its folder's package.
bool ReadKeyFile(const char* path, std::string& key_name);

// The registry key of a game's registration.
std::string RegistrationKey(const std::string& key_name);

struct Registration {
  std::string display_name, company, path;
};
// Reads "DisplayName", "company" and "path"; false when any of them cannot be read.
bool ReadRegistration(const std::string& key_name, Registration& registration);

// The installation folder a registered path names, in canonical form, after one trailing
// separator is taken off; empty, with the reason in `why`, when it must not be deleted.
// `id`, when given, receives which folder was checked.
std::string InstallFolder(const std::string& registered, std::string& why,
                          plat::fs::FolderId* id = nullptr);

// Removes one game; false, with nothing deleted, when its registration is missing or its
// path is refused (a box then says why). Its windows are captioned with its display name.
bool RemoveGame(const std::string& key_name, const Texts& texts);

// The caption of a game's windows: its display name, or kCaption when it has none.
std::string Caption(const std::string& display_name);

// What `uninstall --help` prints: the command line, the key file, and where the registrations
// lie (the registry root as the environment gives it now).
std::string Usage();

// The whole run, on an initialised platform layer. `argument` is the command line after the
// program's name: the key file's path. Returns the exit code, 0 (a usage error is main's).
int Run(const std::string& argument);

}  // namespace uninst
