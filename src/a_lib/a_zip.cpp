// Zip archives over libzip: one deflated entry under the traditional PKWARE encryption.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "platform/host_files.h"

namespace {

constexpr const char* kDefaultPassword = "47065318";

std::string& GivenPassword() {
  static std::string password;
  return password;
}
bool password_given = false;

// Set by Fail and not cleared on success, so it is meaningful only after a call has returned 0.
std::string last_error;

// A password given by the program wins over the environment, which wins over the built-in one. The
// pointer may refer to the stored string, so it must not be kept across a call of SetSavePassword.
const char* SavePassword() {
  if (password_given) return GivenPassword().c_str();
  const char* env = std::getenv("JADEWAY_SAVE_PASSWORD");
  return env ? env : kDefaultPassword;
}

// Returns 0 so that a caller can record the reason and fail in one statement, whether its result
// is int or bool.
int Fail(const std::string& what) {
  last_error = what;
  return 0;
}

// Returns a copy, because the text belongs to the error object and would be gone after
// zip_error_fini.
std::string ZipError(zip_error_t* error) {
  return zip_error_strerror(error);
}

// "a/b.zip" gives "a", "/b.zip" gives "/" and a bare "b.zip" gives ".".
std::string FolderOf(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped. A call
// interrupted by a signal is repeated; a return of 0 counts as failure, which keeps the loop from
// spinning.
bool WriteAll(int fd, const void* data, size_t n) {
  const char* bytes = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t done = write(fd, bytes, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

// A temporary file beside `host`, to be renamed over it once complete.
struct TempFile {
  // While this is not empty, the destructor unlinks the file it names.
  std::string path;
  int fd = -1;

  bool Create(const std::string& host) {
    // Placed in the folder of the target, so that the rename stays within one file system and
    // replaces the old file in one step.
    path = host + ".XXXXXX";
    fd = mkstemp(path.data());
    if (fd < 0) return false;
    // mkstemp creates the file readable by its owner alone; this gives it ordinary file
    // permissions.
    fchmod(fd, 0644);
    return true;
  }
  // Flushes, closes and renames over `host`.
  bool Commit(const std::string& host, bool sync) {
    // The data are flushed before the rename; otherwise a crash could leave the new name on a file
    // whose contents never reached the disk.
    bool ok = !sync || fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is closed even when fsync failed.
    ok = close(fd) == 0 && ok;
    fd = -1;
    if (ok && rename(path.c_str(), host.c_str()) == 0) {
      // The temporary name no longer exists after the rename, so the destructor must have nothing
      // to remove.
      path.clear();
      return true;
    }
    return false;
  }
  ~TempFile() {
    if (fd >= 0) close(fd);
    if (!path.empty()) unlink(path.c_str());
  }
};

// A rename is a change to the folder, so the folder needs its own fsync to make it durable.
// Failure is ignored: the new file is already in place.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The parts of an entry name that may be used under the extraction folder: both separators
// split it (never the second byte of a two-byte character); empty parts, "." and "..", and a
// leading drive name are dropped. `folder` tells whether the name ends with a separator.
std::vector<std::string> SafeParts(const char* name, bool* folder) {
  std::vector<std::string> parts;
  std::string part;
  *folder = false;
  // Ends the part collected so far. The drive name goes first, so that "C:.." is reduced to ".."
  // and then dropped. Parts with ".." are left out, not resolved: "a/../b" gives "a" and "b".
  auto finish = [&] {
    if (parts.empty() && part.size() >= 2 && part[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(part[0])))
      part.erase(0, 2);
    if (!part.empty() && part != "." && part != "..") parts.push_back(part);
    part.clear();
  };
  for (const char* p = name; *p; ++p) {
    // The second byte of a pair may have the value of a backslash, so both bytes are taken
    // together. Testing p[1] keeps the loop from stepping over the terminator.
    if (IsLeadByte(*p) && p[1]) {
      part += p[0];
      part += p[1];
      ++p;
      *folder = false;
      continue;
    }
    if (*p == '/' || *p == '\\') {
      finish();
      *folder = true;
    } else {
      part += *p;
      *folder = false;
    }
  }
  // The last part has no separator after it to finish it.
  finish();
  return parts;
}

// Opens an archive on disk for reading with the save password.
zip_t* OpenArchive(const char* archive) {
  // The file is opened by the file layer, which refuses at once what is not a regular file (a
  // FIFO would block an open for ever); libzip then reads the open stream.
  const std::string host = HostPath(archive);
  FILE* stream = plat::files::OpenRegular(host, "rb");
  if (!stream) {
    const bool there = plat::files::Named(host);
    Fail(std::string(archive) + ": " +
         (!there                         ? "no such file"
          : plat::files::IsRegular(host) ? std::strerror(errno)
                                         : "not a regular file"));
    return nullptr;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(stream, 0, -1, &error);
  if (!source) {
    // Without a source the stream still belongs to this function; once the source exists, it
    // closes the stream.
    std::fclose(stream);
    Fail(std::string(archive) + ": " + ZipError(&error));
    zip_error_fini(&error);
    return nullptr;
  }
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!zip) {
    zip_source_free(source);  // closes the stream
    Fail(std::string(archive) + ": " + ZipError(&error));
    zip_error_fini(&error);
    return nullptr;
  }
  zip_error_fini(&error);
  // libzip uses this password for encrypted entries opened without one of their own, as
  // OpenEntryStream does.
  zip_set_default_password(zip, SavePassword());
  return zip;
}

// Opens entry `index` for reading; null with `why` set when it cannot be. An entry whose
// encryption or compression method cannot be undone here is refused before libzip opens it:
// libzip 1.7 keeps the layers it made for such an entry until the process ends.
zip_file_t* OpenEntryStream(zip_t* zip, zip_uint64_t index, std::string* why) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip, index, 0, &st) == 0) {
    // A field of the record counts only if its bit in `valid` is set; otherwise the decision is
    // left to zip_fopen_index.
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE &&
        !zip_encryption_method_supported(st.encryption_method, 0)) {
      *why = "encryption method not supported";
      return nullptr;
    }
    if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) {
      *why = "compression method not supported";
      return nullptr;
    }
  }
  zip_file_t* in = zip_fopen_index(zip, index, 0);
  if (!in) *why = zip_strerror(zip);
  return in;
}

// Extracts entry `index` to the host path `host` through a temporary file.
bool ExtractEntry(zip_t* zip, zip_uint64_t index, const std::string& host, const char* name) {
  std::string why;
  zip_file_t* in = OpenEntryStream(zip, index, &why);
  if (!in) return Fail(std::string(name) + ": " + why);
  TempFile temp;
  if (!temp.Create(host)) {
    zip_fclose(in);
    return Fail(host + ": " + std::strerror(errno));
  }
  // The entry is copied in pieces of 64 KB, so memory use does not depend on its size.
  std::vector<char> chunk(65536);
  bool ok = true;
  for (;;) {
    zip_int64_t n = zip_fread(in, chunk.data(), chunk.size());
    if (n == 0) break;
    if (n < 0) {
      ok = Fail(std::string(name) + ": " + zip_file_strerror(in));
      break;
    }
    if (!WriteAll(temp.fd, chunk.data(), static_cast<size_t>(n))) {
      ok = Fail(host + ": " + std::strerror(errno));
      break;
    }
  }
  // Closing can report an error too. The test of `ok` comes second, so the stream is closed in
  // every case and an earlier message is kept.
  if (zip_fclose(in) != 0 && ok) ok = Fail(std::string(name) + ": bad data");
  // The target is replaced only after the whole entry has been read and written. On failure the
  // destructor of `temp` removes the partial file and an existing target stays as it was.
  if (ok && !temp.Commit(host, false)) ok = Fail(host + ": " + std::strerror(errno));
  return ok;
}

}  // namespace

// Null goes back to the environment or the built-in password, which is why the flag is kept apart
// from the string.
void SetSavePassword(const char* password) {
  GivenPassword() = password ? password : "";
  password_given = password != nullptr;
}

const char* ArchiveError() {
  return last_error.c_str();
}

int WriteArchive(const char* archive, const char* entry, const char* source) {
  if (!archive || !*archive || !entry || !*entry || !source) return Fail("no archive named");
  a_file in;
  if (!in.OpenRO(source)) return Fail(std::string(source) + ": cannot open");
  int size = in.Size();
  std::vector<char> content(static_cast<size_t>(size));
  if (in.Read(content.data(), size) != size) return Fail(std::string(source) + ": read failed");
  in.Close();
  return WriteArchiveData(archive, entry, content.data(), size);
}

int WriteArchiveData(const char* archive, const char* entry, const void* content, int size) {
  if (!archive || !*archive || !entry || !*entry || !content || size < 0)
    return Fail("no archive named");
  // The archive is made in memory, then written beside the old one and renamed over it.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* image = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!image) return Fail(std::string(archive) + ": " + ZipError(&error));
  // The archive takes over one reference and gives it up when it is closed or discarded. This
  // second one keeps the finished image readable afterwards.
  zip_source_keep(image);
  zip_t* zip = zip_open_from_source(image, ZIP_TRUNCATE, &error);
  if (!zip) {
    zip_source_free(image);
    return Fail(std::string(archive) + ": " + ZipError(&error));
  }
  const char* password = SavePassword();
  // The source refers to `content` without copying it, and libzip reads it only in zip_close, so
  // the caller's buffer must stay unchanged until then.
  zip_source_t* data =
      zip_source_buffer_create(content, static_cast<zip_uint64_t>(size), 0, &error);
  zip_int64_t index = data ? zip_file_add(zip, entry, data, ZIP_FL_ENC_GUESS) : -1;
  // zip_file_add takes over the source when it succeeds; after a failure it must be freed here.
  if (index < 0 && data) zip_source_free(data);
  bool ok =
      index >= 0 &&
      zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) == 0 &&
      zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index),
                              *password ? ZIP_EM_TRAD_PKWARE : ZIP_EM_NONE,
                              *password ? password : nullptr) == 0;
  if (!ok) {
    // The message belongs to `zip`, so it is copied before the discard.
    std::string why = zip_strerror(zip);
    zip_discard(zip);
    zip_source_free(image);
    return Fail(std::string(archive) + ": " + why);
  }
  // Compression and encryption happen here. If closing fails the archive is still open and has to
  // be discarded.
  if (zip_close(zip) != 0) {
    std::string why = zip_strerror(zip);
    zip_discard(zip);
    zip_source_free(image);
    return Fail(std::string(archive) + ": " + why);
  }

  std::vector<char> bytes;
  zip_stat_t st;
  ok =
      zip_source_stat(image, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(image) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(st.size));
    ok = zip_source_read(image, bytes.data(), bytes.size()) ==
         static_cast<zip_int64_t>(bytes.size());
    zip_source_close(image);
  }
  zip_source_free(image);
  if (!ok) return Fail(std::string(archive) + ": cannot make the archive");

  std::string host = HostPath(archive);
  TempFile temp;
  if (!temp.Create(host)) return Fail(std::string(archive) + ": " + std::strerror(errno));
  if (!WriteAll(temp.fd, bytes.data(), bytes.size()) || !temp.Commit(host, true))
    return Fail(std::string(archive) + ": " + std::strerror(errno));
  // Comes after the rename in Commit, since it is the changed folder entry that has to reach the
  // disk.
  SyncFolder(FolderOf(host));
  return 1;
}

int ExtractArchive(const char* archive) {
  return ExtractArchiveTo(archive, "save\\");
}

// A failing entry does not stop the others: the result becomes 0, extraction goes on, and
// ArchiveError tells of the last failure.
int ExtractArchiveTo(const char* archive, const char* folder) {
  if (!archive || !folder) return Fail("no archive named");
  zip_t* zip = OpenArchive(archive);
  if (!zip) return 0;
  std::string base = folder;
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  int ok = 1;
  zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // The raw name keeps the bytes as stored; a conversion by libzip could change the two-byte
    // characters SafeParts has to recognise.
    const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) {
      ok = Fail(std::string(archive) + ": " + zip_strerror(zip));
      continue;
    }
    bool is_folder = false;
    std::vector<std::string> parts = SafeParts(name, &is_folder);
    std::string target = base;
    // With the base "save\", the entry "a/../b.txt" becomes "save\a\b.txt".
    for (size_t k = 0; k < parts.size(); ++k) target += (k ? "\\" : "") + parts[k];
    if (is_folder) {
      if (!MakeDirs((target + "\\").c_str())) ok = Fail(target + ": cannot create the folder");
      continue;
    }
    // Nothing usable was left of the name, as with "..", so the entry is skipped without counting
    // as a failure.
    if (parts.empty()) continue;
    if (!MakeDirs(target.c_str())) {
      ok = Fail(target + ": cannot create its folder");
      continue;
    }
    if (!ExtractEntry(zip, static_cast<zip_uint64_t>(i), HostPath(target.c_str()), name)) ok = 0;
  }
  zip_discard(zip);
  return ok;
}

// `size` must equal the entry's unpacked size exactly, and `buf` is written only after the whole
// entry has been read without error.
int ReadArchiveEntry(const char* archive, const char* entry, void* buf, int size) {
  if (!archive || !entry || !buf || size < 0) return Fail("no archive named");
  zip_t* zip = OpenArchive(archive);
  if (!zip) return 0;
  std::string where = std::string(archive) + ": " + entry;
  zip_int64_t index = zip_name_locate(zip, entry, ZIP_FL_ENC_RAW);
  zip_stat_t st;
  if (index < 0 || zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
    zip_discard(zip);
    return Fail(where + ": not found");
  }
  if (!(st.valid & ZIP_STAT_SIZE) || st.size != static_cast<zip_uint64_t>(size)) {
    zip_discard(zip);
    return Fail(where + ": wrong size");
  }
  std::string why;
  zip_file_t* in = OpenEntryStream(zip, static_cast<zip_uint64_t>(index), &why);
  if (!in) {
    Fail(where + ": " + why);
    zip_discard(zip);
    return 0;
  }
  // One byte more than expected, so that the end is reached and the CRC checked.
  std::vector<char> bytes(static_cast<size_t>(size) + 1);
  zip_int64_t got = 0;
  // For a size of 100 the buffer holds 101 bytes. After 100 bytes one more read is made: 0 marks
  // the proper end, an error sets `got` to -1, and a further byte makes it 101; the last two fail
  // the comparison below.
  while (got <= size) {
    zip_int64_t n = zip_fread(in, bytes.data() + got, bytes.size() - static_cast<size_t>(got));
    if (n <= 0) {
      if (n < 0) got = -1;
      break;
    }
    got += n;
  }
  bool ok = zip_fclose(in) == 0 && got == size;
  zip_discard(zip);
  if (!ok) return Fail(where + ": bad data");
  std::memcpy(buf, bytes.data(), static_cast<size_t>(size));
  return 1;
}
