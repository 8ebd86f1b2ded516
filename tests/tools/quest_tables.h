// A small good set of quest and achievement tables for checker tests: ASCII keywords "q0" to
// "q32", a main file with one block, empty branch and random files, and 96 achievements with
// ASCII names, the last of trigger class 9. Paths are the game's own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace jwtest {

inline Rows QuestKeywordRows() {
  Rows rows{{"n", "keyword"}};
  for (int k = 0; k < 33; ++k) rows.push_back({std::to_string(k), "q" + std::to_string(k)});
  return rows;
}

inline Rows AchievementRows() {
  Rows rows{{"n", "class", "name", "points", "text", "tab", "type", "threshold", "p"}};
  for (int n = 0; n < 96; ++n)
    rows.push_back({std::to_string(n), std::to_string(n == 95 ? 9 : n % 9), "a" + std::to_string(n),
                    "10", "d" + std::to_string(n), std::to_string(n % 3), std::to_string(n % 24),
                    "1", "0", "1"});
  return rows;
}

inline std::map<std::string, std::string> QuestTables() {
  return {
      {"plusdata\\questkeyword.txt", Table(QuestKeywordRows())},
      {"plusdata\\quest_main.txt", "main\r\n{\r\nstage[0] node[28] days[0]\r\n[q10(0)]\r\n}\r\n"},
      {"plusdata\\quest_branch.txt", "branch\r\n"},
      {"plusdata\\quest_random.txt", ""},
      {"plusdata\\achidata.txt", Table(AchievementRows())}};
}

}  // namespace jwtest
