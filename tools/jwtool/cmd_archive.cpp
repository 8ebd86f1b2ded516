// jwtool archive: writes and extracts the game's password-protected zip archives, with the
// game's own functions and its save password (JADEWAY_SAVE_PASSWORD, else the default).
#include <cstdio>

#include "a_lib/a_file.h"
#include "jwtool/command.h"

namespace {

int Run(const jwtool::Args& args) {
  if (args.size() == 4 && args[0] == "write") {
    if (!jwtool::OutputFolderExists(args[1])) return 1;
    if (!WriteArchive(args[1].c_str(), args[2].c_str(), args[3].c_str()))
      return jwtool::Fail(ArchiveError());
    return 0;
  }
  if (args.size() == 3 && args[0] == "extract") {
    if (!ExtractArchiveTo(args[1].c_str(), args[2].c_str())) return jwtool::Fail(ArchiveError());
    return 0;
  }
  std::fprintf(stderr, "usage: jwtool archive write ARCHIVE ENTRY SOURCE | extract ARCHIVE DIR\n");
  return 2;
}

}  // namespace

JW_COMMAND("archive", "archive write ARCHIVE ENTRY SOURCE\narchive extract ARCHIVE DIR", Run);
