/*
 * Reads and writes packages of named, scrambled entries through a_file. For reading, ApkgOpenEntry
 * opens the package, lets ApkgReadDirectory check the directory against the file size, and returns
 * an entry placed at its first byte, its data still scrambled. For writing, the order is Open, one
 * Add per entry, Finish: data goes straight to disk while names and offsets gather in items_, and
 * the directory follows the last data byte. A failure while the package is being written closes
 * and deletes it.
 */
#include "a_lib/a_filepkg.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "a_lib/a_bytes.h"
#include "a_lib/a_util.h"

namespace {}  // namespace

bool ApkgGoodName(const std::string& name) {
  if (name.empty() || name.size() >= kApkgNameField || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    // The second byte of a two-byte character may have the value of a backslash, so the pair is
    // stepped over before the separator test.
    if (IsLeadByte(name[i]) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (name[i] == '\\' || name[i] == '/' || name[i] == 0) return false;
  }
  return true;
}

void ApkgScramble(void* data, int n) {
  auto* bytes = static_cast<uint8_t*>(data);
  for (int i = 0; i < n; ++i) bytes[i] ^= kApkgMask;
}

bool ApkgReadDirectory(a_file& package, std::vector<ApkgItem>* items, int* skipped) {
  items->clear();
  if (skipped) *skipped = 0;
  int64_t file_size = package.Size();
  uint8_t header[kApkgHeaderSize];
  if (!package.Seek(0) || package.Read(header, kApkgHeaderSize) != kApkgHeaderSize) return false;
  if (std::memcmp(header, "APKG", 4) != 0) return false;
  int64_t offset = GetLE32(header + 4);
  int64_t count = GetLE32(header + 8);
  // Dividing the remaining space avoids a product that could overflow: with 1000 bytes and a
  // directory at 900, 100 / 40 allows 2 entries and refuses 3. It also keeps the byte count below
  // within an int.
  if (offset > file_size || count > (file_size - offset) / kApkgEntrySize) return false;
  int bytes = static_cast<int>(count * kApkgEntrySize);
  std::vector<uint8_t> directory(static_cast<size_t>(bytes));
  if (bytes > 0 &&
      (!package.Seek(static_cast<int>(offset)) || package.Read(directory.data(), bytes) != bytes))
    return false;
  items->reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* entry = directory.data() + i * kApkgEntrySize;
    // The search stops at the end of the field; without a terminator there, building the name as a
    // C string would run on into the offset and length.
    const void* end = std::memchr(entry, 0, kApkgNameField);
    int64_t start = GetLE32(entry + kApkgNameField);
    int64_t size = GetLE32(entry + kApkgNameField + 4);
    if (!end || start + size > file_size) {
      if (skipped) ++*skipped;
      continue;
    }
    items->push_back(ApkgItem{reinterpret_cast<const char*>(entry), static_cast<int>(start),
                              static_cast<int>(size)});
  }
  return true;
}

a_pkgentry* ApkgOpenEntry(const char* package_path, const char* name) {
  if (!name || !*name || std::strlen(name) >= kApkgNameField) return nullptr;
  auto* entry = new a_pkgentry;
  std::vector<ApkgItem> items;
  if (entry->package.OpenRO(package_path) && ApkgReadDirectory(entry->package, &items)) {
    for (const ApkgItem& item : items) {
      if (!EqualNoCase(item.name.c_str(), name)) continue;
      // The stream must stand where position says it does, so the seek comes before the entry is
      // handed out.
      if (!entry->package.Seek(item.offset)) break;
      entry->start = entry->position = item.offset;
      entry->size = item.size;
      return entry;
    }
  }
  delete entry;  // closes the package file
  return nullptr;
}

bool ApkgWriter::Fail(const std::string& message) {
  // The first message stays, so a later call that merely finds the file closed can't hide the real
  // cause. With no file open nothing is deleted, which spares a package that is already finished.
  if (error_.empty()) error_ = path_ + ": " + message;
  if (file_.IsOpen()) {
    file_.Close();
    std::remove(HostPath(path_.c_str()).c_str());
  }
  return false;
}

bool ApkgWriter::Open(const char* path) {
  if (file_.IsOpen()) {
    // The package being written stays as it is; nothing is done to the other path.
    error_ = std::string(path ? path : "") + ": " + path_ + " is still being written";
    return false;
  }
  path_ = path ? path : "";
  items_.clear();
  error_.clear();
  if (!file_.New(path_.c_str())) return Fail("cannot create the package");
  // Offset and count stay zero until Finish fills them in; up to then the header describes a
  // package without entries.
  uint8_t header[kApkgHeaderSize] = {'A', 'P', 'K', 'G'};
  if (file_.Write(header, kApkgHeaderSize) != kApkgHeaderSize) return Fail("write failed");
  end_ = kApkgHeaderSize;
  return true;
}

bool ApkgWriter::Add(const std::string& name, const void* data, int size) {
  if (!file_.IsOpen()) return Fail("the package is not open");
  if (!ApkgGoodName(name))
    return Fail("entry name \"" + name + "\" must be 1 to 31 bytes without folders");
  // ApkgOpenEntry ignores case and takes the first match, so a second such entry could never be
  // opened.
  for (const ApkgItem& item : items_)
    if (EqualNoCase(item.name.c_str(), name.c_str()))
      return Fail("entry names \"" + item.name + "\" and \"" + name + "\" differ only in case");
  // Counts the directory including the new entry, as offsets are kept in int: the first entry
  // after the 12-byte header may hold at most INT_MAX - 52 bytes.
  if (size < 0 || end_ + size + static_cast<int64_t>(items_.size() + 1) * kApkgEntrySize > INT_MAX)
    return Fail("the package would be too large");
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint8_t chunk[65536];
  for (int done = 0; done < size;) {
    int n =
        size - done < static_cast<int>(sizeof chunk) ? size - done : static_cast<int>(sizeof chunk);
    // Scrambling works in place, so it is done on a copy and the caller's data stays unchanged.
    std::memcpy(chunk, bytes + done, static_cast<size_t>(n));
    ApkgScramble(chunk, n);
    if (file_.Write(chunk, n) != n) return Fail("write failed");
    done += n;
  }
  // Recorded only once all its bytes are written; end_ still holds the entry's own offset here.
  items_.push_back(ApkgItem{name, static_cast<int>(end_), size});
  end_ += size;
  return true;
}

bool ApkgWriter::Finish() {
  if (!file_.IsOpen()) return Fail("the package is not open");
  for (const ApkgItem& item : items_) {
    uint8_t entry[kApkgEntrySize] = {};
    std::memcpy(entry, item.name.data(), item.name.size());
    PutLE32(entry + kApkgNameField, static_cast<uint32_t>(item.offset));
    PutLE32(entry + kApkgNameField + 4, static_cast<uint32_t>(item.size));
    if (file_.Write(entry, kApkgEntrySize) != kApkgEntrySize) return Fail("write failed");
  }
  uint8_t header[kApkgHeaderSize] = {'A', 'P', 'K', 'G'};
  // Finish doesn't advance end_ while writing entries, so it still marks where the directory
  // begins.
  PutLE32(header + 4, static_cast<uint32_t>(end_));
  PutLE32(header + 8, static_cast<uint32_t>(items_.size()));
  if (!file_.Seek(0) || file_.Write(header, kApkgHeaderSize) != kApkgHeaderSize)
    return Fail("write failed");
  if (!file_.Close()) {
    // Fail deletes only while the file is open, so after a failed close the removal has to happen
    // here.
    std::remove(HostPath(path_.c_str()).c_str());
    return Fail("write failed");
  }
  return true;
}
