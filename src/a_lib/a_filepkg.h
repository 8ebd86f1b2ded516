// Resource packages (".apkg"): a directory of named entries followed by their bytes.
//
// Layout (32-bit little-endian integers): "APKG", the directory's offset, the entry count N;
// at that offset N entries of 40 bytes: a zero-terminated name of up to 31 bytes in a 32-byte
// field, the data's offset and its length. Entry data is scrambled with kApkgMask; the header
// and the directory are not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "a_lib/a_file.h"

// The one scrambling constant of the package builder and the reader.
constexpr uint8_t kApkgMask = 0xA7;
constexpr int kApkgHeaderSize = 12;
constexpr int kApkgEntrySize = 40;
constexpr int kApkgNameField = 32;

// Combines bytes with kApkgMask in place (scrambling and unscrambling alike).
void ApkgScramble(void* data, int n);

// A name the reader can find and that names a plain file: 1 to 31 bytes, no folder
// separators (a two-byte character's second byte is not one), not "." or "..".
bool ApkgGoodName(const std::string& name);

// An open entry, owned by the a_file that opened it.
struct a_pkgentry {
  a_file package;    // the package file, read only
  int start = 0;     // offset of the entry's first byte in the package file
  int size = 0;      // the entry's length
  int position = 0;  // package-file offset of the next byte to read
};

struct ApkgItem {
  std::string name;
  int offset = 0;
  int size = 0;
};

// Reads the directory of an open package file. Entries whose name lacks its terminator or
// whose data lie outside the file are left out and counted in *skipped. Returns false for a
// wrong magic or a directory that does not fit in the file.
bool ApkgReadDirectory(a_file& package, std::vector<ApkgItem>* items, int* skipped = nullptr);

// Opens entry `name` (compared without regard to the case of a..z) of the package file at
// `package_path`; the entry is positioned at its start. Returns null when not found.
a_pkgentry* ApkgOpenEntry(const char* package_path, const char* name);

// Writes a package entry by entry, with the directory at the end.
class ApkgWriter {
 public:
  // Refused while another package is still being written with this writer.
  bool Open(const char* path);
  // Names are 1 to 31 bytes without folders; two names may not differ in case only.
  bool Add(const std::string& name, const void* data, int size);
  // Writes the directory and closes; the package is usable only after this returned true.
  bool Finish();
  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& message);

  a_file file_;
  std::string path_;
  std::vector<ApkgItem> items_;
  int64_t end_ = 0;
  std::string error_;
};
