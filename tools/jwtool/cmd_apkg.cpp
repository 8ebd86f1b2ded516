// jwtool apkg: packs a folder into a resource package, lists one, and unpacks one.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "jwtool/command.h"

namespace {

namespace fs = std::filesystem;

// Packs the files of a folder into a package, prints a package's entries, or writes them out as
// files. Packing opens the writer, adds the files one by one and finishes it, stopping at the
// first error. List and Extract both start with ReadPackage and carry on with the entries it could
// read, giving a failing exit status if any were damaged. Run picks the action from the first word
// and the number of arguments.
int Pack(const std::string& dir, const std::string& out) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return jwtool::Fail(dir + ": not a folder");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.is_regular_file(ec))
      files.push_back(entry.path());
    else
      std::fprintf(stderr, "jwtool: %s: not a file, left out\n", entry.path().c_str());
  }
  if (ec) return jwtool::Fail(dir + ": " + ec.message());
  // The order in which a directory is iterated is unspecified; sorting gives the same entry order
  // for the same set of files.
  std::sort(files.begin(), files.end());
  if (!jwtool::OutputFolderExists(out)) return 1;
  ApkgWriter writer;
  if (!writer.Open(out.c_str())) return jwtool::Fail(writer.error());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // A file that could not be opened has its fail bit set without the end-of-file bit, so it is
    // caught here and not packed as an empty entry.
    if (!in.good() && !in.eof()) return jwtool::Fail(file.string() + ": read failed");
    // Add takes the length as an int, so this test has to come before the cast below.
    if (bytes.size() > static_cast<size_t>(INT32_MAX))
      return jwtool::Fail(file.string() + ": too large for a package");
    if (!writer.Add(file.filename().string(), bytes.data(), static_cast<int>(bytes.size())))
      return jwtool::Fail(writer.error() + " (from " + file.string() + ")");
  }
  if (!writer.Finish()) return jwtool::Fail(writer.error());
  return 0;
}

// Opens a package and reads its directory; false after the error message.
bool ReadPackage(const std::string& path, a_file& package, std::vector<ApkgItem>& items) {
  if (!package.OpenRO(path.c_str())) {
    jwtool::Fail(path + ": cannot open");
    return false;
  }
  int skipped = 0;
  if (!ApkgReadDirectory(package, &items, &skipped)) {
    jwtool::Fail(path + ": not a package (wrong magic or damaged directory)");
    return false;
  }
  if (skipped > 0)
    std::fprintf(stderr, "jwtool: %s: %d damaged entries left out\n", path.c_str(), skipped);
  // False does not mean that items is empty: with skipped entries it still holds the rest. Callers
  // therefore test IsOpen to decide whether to go on.
  return skipped == 0;
}

int List(const std::string& path) {
  a_file package;
  std::vector<ApkgItem> items;
  bool whole = ReadPackage(path, package, items);
  if (!package.IsOpen()) return 1;
  for (const ApkgItem& item : items) std::printf("%s\t%d\n", item.name.c_str(), item.size);
  return whole ? 0 : 1;
}

int Extract(const std::string& path, const std::string& dir) {
  a_file package;
  std::vector<ApkgItem> items;
  bool whole = ReadPackage(path, package, items);
  if (!package.IsOpen()) return 1;
  if (!MakeDirs((dir + "/").c_str())) return jwtool::Fail(dir + ": cannot create the folder");
  int status = whole ? 0 : 1;
  std::vector<char> bytes;
  for (const ApkgItem& item : items) {
    // The name is appended to dir below, so it has to be a plain file name for the target to lie
    // directly in that folder.
    if (!ApkgGoodName(item.name)) {
      status = jwtool::Fail(path + ": entry \"" + item.name + "\" is not a plain file name");
      continue;
    }
    bytes.resize(static_cast<size_t>(item.size));
    if (!package.Seek(item.offset) || package.Read(bytes.data(), item.size) != item.size) {
      status = jwtool::Fail(path + ": " + item.name + ": read failed");
      continue;
    }
    // The bytes are converted in place between reading and writing. Pack makes no such call and
    // hands the writer the file's bytes as they are.
    ApkgScramble(bytes.data(), item.size);
    std::string target = dir + "/" + item.name;
    a_file out;
    // Close is part of the test, so a failure on closing counts as a failed write. The loop then
    // goes on, and status keeps the failure.
    if (!out.New(target.c_str()) || out.Write(bytes.data(), item.size) != item.size || !out.Close())
      status = jwtool::Fail(target + ": write failed");
  }
  return status;
}

int Run(const jwtool::Args& args) {
  if (args.size() == 3 && args[0] == "pack") return Pack(args[1], args[2]);
  if (args.size() == 2 && args[0] == "list") return List(args[1]);
  if (args.size() == 3 && args[0] == "extract") return Extract(args[1], args[2]);
  std::fprintf(stderr, "usage: jwtool apkg pack DIR OUT.apkg | list PKG | extract PKG DIR\n");
  return 2;
}

}  // namespace

JW_COMMAND("apkg", "apkg pack DIR OUT.apkg\napkg list PKG\napkg extract PKG DIR", Run);
