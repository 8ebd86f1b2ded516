// The quest reader over arbitrary bytes, and the quest rules over what it read: every block it
// keeps has a stage and a node the game can use and at most four arguments per condition, and
// the rules place only those blocks' stages.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "campaign/quests.h"
#include "common/fuzz_files.h"
#include "newlib/tools.h"
#include "platform/platform.h"

namespace {

using fuzz::Check;

void SetKeywords() {
  static const char* const texts[] = {"k0", "k1", "k5", "\xA4\x5B", "k17", "k9", "k10"};
  SetQuestKeywords(texts, 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetKeywords();
  std::vector<QuestIssue> issues;
  const std::vector<QuestBlock> blocks =
      ParseQuestRules(reinterpret_cast<const char*>(data), size, &issues);
  size_t lines = 1;
  for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
  std::set<int> stages;
  for (const QuestBlock& b : blocks) {
    Check(b.stage >= 0 && b.stage < kStages && b.node >= 0 && b.node < kMapNodes);
    Check(b.line >= 1 && static_cast<size_t>(b.line) <= lines);
    for (const QuestCondition& c : b.conditions) {
      Check(c.argCount >= 0 && c.argCount <= kQuestArguments);
      Check(c.keyword >= -1 && c.keyword < kQuestKeywords);
      Check(c.keyword < 0 || c.word == QuestKeywordText(c.keyword));
    }
    stages.insert(b.stage);
  }
  for (const QuestIssue& issue : issues)
    Check(issue.line >= 1 && static_cast<size_t>(issue.line) <= lines);

  for (NodeBattle& b : gameState.node_battles) b = {-1, 0, 0};
  tools.SeedRand(size);
  for (int kind = 0; kind < kQuestKinds; ++kind) {
    QuestFile file;
    file.found = true;
    file.blocks = blocks;
    SetLoadedQuests(kind, file);
  }
  for (bool day : {false, true, true}) {
    run_quest_rules(day);
    for (const NodeBattle& b : gameState.node_battles)
      Check(b.stage == -1 ||
            (stages.count(b.stage) && b.questKind >= 0 && b.questKind < kQuestKinds));
  }
  Check(plat::TakeBoxes().empty());
  return 0;
}
