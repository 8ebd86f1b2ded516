// jwtool quest dump: the quest blocks of a game folder as the game reads them, with the
// keyword each condition matched, and what the reader left out.
#include <cstdio>
#include <string>

#include "campaign/quests.h"
#include "jwtool/big5.h"
#include "jwtool/command.h"
#include "newlib/edition.h"

namespace {

// A negative keyword number means the word matched no keyword. The word itself comes in Big5 and
// is converted for the terminal; the arguments are joined with commas, so 3 and 7 show as "(3,
// 7)".
void DumpCondition(const QuestCondition& c) {
  std::string args;
  for (int i = 0; i < c.argCount; ++i) args += (i ? ", " : "") + std::to_string(c.args[i]);
  if (c.keyword >= 0)
    std::printf("    keyword %d %s (%s)\n", c.keyword, jwtool::Big5ToUtf8(c.word.c_str()).c_str(),
                args.c_str());
  else
    std::printf("    unknown %s (%s): never holds\n", jwtool::Big5ToUtf8(c.word.c_str()).c_str(),
                args.c_str());
}

int QuestCommand(const jwtool::Args& args) {
  if (args.size() != 2 || args[0] != "dump") return jwtool::Fail("usage: jwtool quest dump DIR");
  const std::string dir = args[1] + "/";
  // The keyword list goes in before any quest file is read, because ReadQuestFile gets only a path
  // and so has to find the list already loaded.
  LoadQuestKeywords((dir + DataPath("questkeyword.txt")).c_str());
  int missing = 0;
  for (int kind = 0; kind < kQuestKinds; ++kind) {
    // The path is relative to the game folder. The folder is put in front only for reading, so the
    // output shows the path as the game names it.
    const std::string path = QuestFilePath(kind);
    const QuestFile file = ReadQuestFile((dir + path).c_str());
    if (!file.found) {
      std::printf("%s: not found\n", path.c_str());
      ++missing;
      continue;
    }
    std::printf("%s: %zu blocks\n", path.c_str(), file.blocks.size());
    for (const QuestIssue& issue : file.issues)
      std::printf("  %s%s\n",
                  issue.line ? ("line " + std::to_string(issue.line) + ": ").c_str() : "",
                  issue.what.c_str());
    for (const QuestBlock& block : file.blocks) {
      std::printf("  line %d: stage %d, node %d, days %d, %zu conditions\n", block.line,
                  block.stage, block.node, block.days, block.conditions.size());
      for (const QuestCondition& c : block.conditions) DumpCondition(c);
    }
  }
  // Only files that were not found make the status 1, and the remaining kinds are still dumped.
  return missing ? 1 : 0;
}

}  // namespace

JW_COMMAND("quest",
           "quest dump DIR   the quest blocks of the game folder DIR as the game reads them",
           QuestCommand);
