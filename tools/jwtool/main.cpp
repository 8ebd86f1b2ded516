// jwtool: the data tools of the game, one program with subcommands.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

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
