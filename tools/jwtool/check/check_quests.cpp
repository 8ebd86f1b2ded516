// The quest tables of a game folder as the game reads them: the keyword table (33 distinct
// keywords of at most 20 bytes) and the three quest files, each present, with every block read
// (a header the game would skip is reported with its line), its stage in the range of its
// file's kind and every condition naming a keyword of the table.
#include <set>
#include <string>

#include "campaign/quests.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"

namespace jwtool {
namespace {

constexpr const char* kKindRanges[kQuestKinds] = {"0 to 99 (main)", "100 to 999 (branch)",
                                                  "1000 and above (random)"};

void CheckKeywordTable(const GameFolder& folder, CheckReport* report) {
  const std::string path = DataPath("questkeyword.txt");
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return;
  if (table.RowCount() < kQuestKeywords + 1)
    report->Add(path, "has " + std::to_string(table.RowCount()) +
                          " rows; the game reads a title row and " +
                          std::to_string(kQuestKeywords) + " keywords");
  std::set<std::string> seen;
  for (int k = 0; k < kQuestKeywords && k + 1 < table.RowCount(); ++k) {
    const std::string text = table.CellText(1, k + 1);
    if (text.empty()) {
      report->Add(path, k + 1, 1, "keyword " + std::to_string(k) + " has no text");
    } else if (text.size() > kQuestKeywordBytes) {
      report->Add(path, k + 1, 1,
                  "the keyword has " + std::to_string(text.size()) + " bytes; it is kept to " +
                      std::to_string(kQuestKeywordBytes));
    } else if (!seen.insert(text).second) {
      report->Add(path, k + 1, 1,
                  "the keyword " + Quoted(text.c_str()) + " is already an earlier keyword, so " +
                      "this one never matches");
    }
  }
  LoadQuestKeywords(folder.Path(path).c_str());
}

void CheckQuestFile(const GameFolder& folder, int kind, CheckReport* report) {
  const std::string path = QuestFilePath(kind);
  const QuestFile file = ReadQuestFile(folder.Path(path).c_str());
  if (!file.found) return report->Add(path, "cannot be read; the game shows \"not found\"");
  for (const QuestIssue& issue : file.issues)
    report->Add(path, (issue.line ? "line " + std::to_string(issue.line) + ": " : "") + issue.what);
  for (const QuestBlock& block : file.blocks) {
    const std::string at = "line " + std::to_string(block.line) + ": ";
    if (QuestKindOfStage(block.stage) != kind)
      report->Add(path,
                  at + "stage " + std::to_string(block.stage) + " is outside " + kKindRanges[kind]);
    for (const QuestCondition& c : block.conditions)
      if (c.keyword < 0)
        report->Add(path, at + "the condition " + Quoted(c.word.c_str()) +
                              " is not a keyword of the table, so the block never holds");
  }
}

}  // namespace

void CheckQuests(const GameFolder& folder, CheckReport* report) {
  CheckKeywordTable(folder, report);
  for (int kind = 0; kind < kQuestKinds; ++kind) CheckQuestFile(folder, kind, report);
}

}  // namespace jwtool
