// One file object for files on disk and entries of resource packages (".apkg").
//
// Paths are the game's own: relative to the game folder, with backslashes between folders.
// A read-only open looks on disk first, then for the entry named after the last part of the
// path inside the package named after its folder ("a\b\c.txt" is entry c.txt of a\b.apkg).
#pragma once

#include <string>
#include <vector>

struct a_pkgentry;

class a_file {
 public:
  a_file() = default;
  ~a_file();
  a_file(const a_file&) = delete;
  a_file& operator=(const a_file&) = delete;

  // The opens return 1 or 0; they refuse (0) on an object that is already open.
  int New(const char* path);     // create or truncate for writing and reading
  int Open(const char* path);    // existing file for reading and writing, else OpenRO
  int OpenRO(const char* path);  // read only: disk, then the folder's package
  int Close();
  int Size();
  // Moves to an absolute position. In a package entry a position past the end fails and
  // leaves the file at the end, so the next read gives 0 bytes.
  int Seek(int pos);
  int Read(void* buf, int n);
  int Write(const void* buf, int n);
  // One line without its line end, cut at max - 1 characters; 1 for a line, 0 at the end.
  int ReadLine(char* buf, int max);
  bool IsOpen() const { return handle_ != nullptr; }
  bool InPackage() const { return in_package_; }

 private:
  int OpenStream(const char* path, const char* mode);
  int OpenEntry(const char* path);
  int ReadByte();  // the next byte, or -1 at the end

  void* handle_ = nullptr;  // a C stream, or the package entry
  bool in_package_ = false;
  bool read_only_ = false;  // a stream opened "rb"
  int last_op_ = 0;         // the stream's last operation: none, read or write
};

// Open files of the process (a package entry counts its package file too).
int a_open_files();

// The host path of a game path: backslashes become slashes (never the second byte of a
// two-byte character), and where the exact spelling is not on disk each part is looked up
// without regard to the case of a..z. Absolute host paths and slashes are accepted as well.
std::string HostPath(const char* path);

// Where the player's own files go. A game folder that cannot be written (an installed copy)
// still plays: with folders set here, HostPath maps the saves ("save\"), the unlock flags
// ("effect\snd\parlo.*") and the log ("log.txt") into `data` and the frame-size caches
// (".ch1") into `cache`, keeping their game paths below them. Empty folders (the default) keep
// every file in the game folder.
void SetPlayerFolders(const std::string& data, const std::string& cache);

bool FileExists(const char* path);
// Creates every folder named along the path (each prefix that ends before a separator);
// returns 1 when they all exist afterwards.
int MakeDirs(const char* path);
// The names in the folder `path` (without "." and ".."); empty when it cannot be read.
std::vector<std::string> FolderNames(const char* path);

// Zip archives with the traditional PKWARE encryption under the save password.
//
// The save password: SetSavePassword (the --save-password option) wins; without it the
// environment variable JADEWAY_SAVE_PASSWORD; else "47065318".
void SetSavePassword(const char* password);
// Packs the file `source` as the one deflated entry `entry` of a new archive that replaces
// `archive` only once it is complete. Returns 1, or 0 with the old archive untouched.
int WriteArchive(const char* archive, const char* entry, const char* source);
// The same with the entry's `size` bytes taken from memory, so that they never lie on disk
// unencrypted.
int WriteArchiveData(const char* archive, const char* entry, const void* content, int size);
// Extracts every entry into "save\" (ExtractArchiveTo with that folder).
int ExtractArchive(const char* archive);
// Extracts every entry into `folder`: both separators alike, absolute names, drive names and
// ".." parts dropped, so nothing lands outside it; an entry that fails its CRC or password
// leaves no file. Returns 1 when every entry was extracted, 0 otherwise.
int ExtractArchiveTo(const char* archive, const char* folder);
// Reads the entry `entry` of `archive` into buf when it holds exactly `size` bytes and passes
// its checks; returns 1, or 0 with buf untouched.
int ReadArchiveEntry(const char* archive, const char* entry, void* buf, int size);
// Why the last archive operation failed (file and reason; never the password).
const char* ArchiveError();
