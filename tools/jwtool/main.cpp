// jwtool: the data tools of the game, one program with subcommands.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "a_lib/a_file.h"
#include "jwtool/command.h"

namespace jwtool {
namespace {

std::map<std::string, Command>& Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}

void Usage(FILE* out) {
  std::fprintf(out, "usage: jwtool COMMAND ARGS...\n");
  for (const auto& [name, command] : Commands()) std::fprintf(out, "%s\n", command.usage);
}

}  // namespace

bool Register(const Command& command) {
  Commands()[command.name] = command;
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "jwtool: %s\n", message.c_str());
  return 1;
}

bool CanRead(const std::string& what, const std::string& path) {
  a_file file;
  if (file.OpenRO(path.c_str())) return true;
  Fail(what + ": " + path +
       (FileExists(path.c_str()) ? ": cannot read it (not a readable regular file)"
                                 : ": cannot read it (no such file)"));
  return false;
}

bool OutputFolderExists(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty() || std::filesystem::is_directory(parent, ec)) return true;
  Fail(path + ": the folder " + parent.string() + " does not exist");
  return false;
}

}  // namespace jwtool

int main(int argc, char** argv) {
  using namespace jwtool;
  if (argc < 2 || !std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help")) {
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  auto found = Commands().find(argv[1]);
  if (found == Commands().end()) {
    std::fprintf(stderr, "jwtool: unknown command \"%s\"\n", argv[1]);
    Usage(stderr);
    return 2;
  }
  Args args(argv + 2, argv + argc);
  return found->second.run(args);
}
