// The subcommands of jwtool. Each source file registers its own with a static JW_COMMAND.
#pragma once

#include <string>
#include <vector>

namespace jwtool {

using Args = std::vector<std::string>;

// A subcommand gets the words after its name and returns the process's exit status.
using Handler = int (*)(const Args& args);

struct Command {
  const char* name;   // first word, such as "apkg"
  const char* usage;  // one line per form, shown by "jwtool help"
  Handler run;
};

// Adds a subcommand; used through JW_COMMAND.
bool Register(const Command& command);

// Prints "jwtool: " and the message to standard error and returns 1, for error exits.
int Fail(const std::string& message);

// Whether `path` can be opened for reading as the game opens files (on disk, else in its
// folder's package); when not, prints "jwtool: WHAT: PATH: cannot read ..." and returns false.
bool CanRead(const std::string& what, const std::string& path);

// Whether the folder that is to hold the output file `path` exists; when not, prints
// "jwtool: PATH: the folder ... does not exist" and returns false. Outputs never create the
// folders on their way.
bool OutputFolderExists(const std::string& path);

}  // namespace jwtool

#define JW_COMMAND_CAT2(a, b) a##b
#define JW_COMMAND_CAT(a, b) JW_COMMAND_CAT2(a, b)
#define JW_COMMAND(name, usage, handler) \
  static const bool JW_COMMAND_CAT(jw_command_, __LINE__) = jwtool::Register({name, usage, handler})
