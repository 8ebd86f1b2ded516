// The quest tables of the data set, from quests/: keywords.txt (number, keyword text and what
// it tests, one row per keyword 0..32 after a title row) becomes "questkeyword.txt", and the
// three quest files quest_main.txt, quest_branch.txt and quest_random.txt are converted line by
// line as the game reads them.
#include <string>

#include "campaign/quests.h"
#include "jwtool/mkdata/mkdata.h"

namespace jwtool {
namespace {

constexpr const char* kQuestSources[kQuestKinds] = {"quest_main.txt", "quest_branch.txt",
                                                    "quest_random.txt"};

bool MakeKeywords(MkData& data, std::string* error) {
  const fs::path source = data.source / "quests" / "keywords.txt";
  TsvRows rows;
  if (!ReadTsv(source, &rows, error)) return false;
  while (!rows.empty() && rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  if (rows.size() != kQuestKeywords + 1) {
    *error = source.string() + ": " + std::to_string(kQuestKeywords) +
             " keyword rows after the title row expected, found " +
             std::to_string(rows.empty() ? 0 : rows.size() - 1);
    return false;
  }
  std::string text = "編號\t條件\r\n";
  for (int k = 0; k < kQuestKeywords; ++k) {
    const std::vector<std::string>& row = rows[static_cast<size_t>(k) + 1];
    int number;
    if (row.size() < 2 || !ParseInt(row[0], k, k, &number) || row[1].empty()) {
      *error = source.string() + ": row " + std::to_string(k + 1) + ": keyword " +
               std::to_string(k) + " and its text expected";
      return false;
    }
    text += row[0] + "\t" + row[1] + "\r\n";
  }
  return WriteGameTable(data, "plusdata\\questkeyword.txt", text, error);
}

}  // namespace

bool MakeQuests(MkData& data, std::string* error) {
  if (!MakeKeywords(data, error)) return false;
  for (int kind = 0; kind < kQuestKinds; ++kind) {
    TsvRows rows;
    const fs::path source = data.source / "quests" / kQuestSources[kind];
    if (!ReadTsv(source, &rows, error)) return false;
    std::string text;
    for (const std::vector<std::string>& row : rows) {
      std::string line;
      for (size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + row[i];
      text += line + "\r\n";
    }
    if (!WriteGameTable(data, std::string("plusdata\\") + kQuestSources[kind], text, error))
      return false;
  }
  return true;
}

}  // namespace jwtool
