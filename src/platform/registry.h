// A stand-in for the system registry, kept as plain files.
//
// A key is a folder under the registry root, each string value a file in it that holds the
// value's bytes (one trailing line feed is ignored). Keys are named the Windows way, with
// backslashes: "HKEY_LOCAL_MACHINE\SOFTWARE\...\PARLO_VESKAR" is the folder
// HKEY_LOCAL_MACHINE/SOFTWARE/.../PARLO_VESKAR under the root. The root is $JADEWAY_REGISTRY,
// else $XDG_DATA_HOME/jadeway/registry (XDG_DATA_HOME defaulting to ~/.local/share); like the
// XDG_ variables, a relative $JADEWAY_REGISTRY is ignored.
//
// Every part of a key name, and a value name, must be one plain path component; no link
// below the root is followed.
#pragma once

#include <string>

namespace plat::reg {

// The registry root as it stands in the environment now.
std::string Root();

// Reads a string value into `buf` (`size` bytes with the terminating zero). Fails, leaving
// buf empty, when the key or value does not exist, is not a plain file, holds a zero byte,
// or does not fit: a value is never cut short.
bool QueryString(const std::string& key, const std::string& value, char* buf, int size);

// Deletes a key and its values. As the system's own call, a key that still has subkeys stays.
bool DeleteKey(const std::string& key);

}  // namespace plat::reg
