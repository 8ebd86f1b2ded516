// One file object for files on disk and entries of resource packages (".apkg").
//
// Paths are the game's own: relative to the game folder, with backslashes between folders.
// A read-only open looks on disk first, then for the entry named after the last part of the
// path inside the package named after its folder ("a\b\c.txt" is entry c.txt of a\b.apkg).
#pragma once

class a_file {
 public:
  a_file() = default;
  ~a_file();
  a_file(const a_file&) = delete;
  a_file& operator=(const a_file&) = delete;

  int New(const char* path);     // create or truncate for writing and reading
  int Open(const char* path);    // existing file for reading and writing, else OpenRO
  int OpenRO(const char* path);  // read only: disk, then the folder's package
  int Close();
  int Size();
  int Seek(int pos);
  int Read(void* buf, int n);
  int Write(const void* buf, int n);
  int ReadLine(char* buf, int max);
  bool IsOpen() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;  // a C stream, or the package entry
  bool in_package_ = false;
};

bool FileExists(const char* path);
int MakeDirs(const char* path);

// Zip archives with the traditional PKWARE encryption under the save password.
int WriteArchive(const char* archive, const char* entry, const char* source);
int ExtractArchive(const char* archive);
