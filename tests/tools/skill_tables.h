// A small good set of skill tables for checker tests: player skills 0..177 and enemy skill 200,
// one extension row each, and twelve books the store may stock. Names are ASCII ("k<number>").
#pragma once

#include <map>
#include <string>
#include <vector>

namespace jwtest {

using SkillRow = std::vector<std::string>;

// Main-table cells of skill k: a tier-1 single-target strike of reach 1.
inline SkillRow SkillMainRow(int k) {
  SkillRow row(47, "0");
  row[0] = std::to_string(k);
  row[4] = "-1";  // the default progress effect
  row[6] = "1";   // tier
  row[7] = "k" + std::to_string(k);
  row[8] = "1";    // sect
  row[9] = "4";    // hostile units
  row[10] = "-1";  // no cooldown group
  row[13] = "1";   // reach
  return row;
}

// Extension cells of skill k: no enhanced mode.
inline SkillRow SkillExtRow(int k) {
  SkillRow row(24, "0");
  row[0] = std::to_string(k);
  row[3] = "k" + std::to_string(k);
  row[10] = "-1";  // no skill to reset
  return row;
}

inline SkillRow SkillBookRow(int k) {
  const bool stocked = k < 12;
  return {std::to_string(k),   "1",  "1", stocked ? "0" : "-1", "0", "100",
          stocked ? "1" : "0", "-1", "-1"};
}

// Joins rows as the game stores them, after two title rows.
inline std::string SkillTable(const std::vector<SkillRow>& rows) {
  std::string text = "title\r\ntitle\r\n";
  for (const SkillRow& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
    text += "\r\n";
  }
  return text;
}

// Game path -> bytes of each skill table.
inline std::map<std::string, std::string> SkillTables() {
  std::vector<SkillRow> main, ext, books;
  for (int k = 0; k < 178; ++k) {
    main.push_back(SkillMainRow(k));
    ext.push_back(SkillExtRow(k));
  }
  for (int k = 0; k < 200; ++k) books.push_back(SkillBookRow(k));
  return {{"plusdata\\kfdata.txt", SkillTable(main)},
          {"plusdata\\exkfdata.txt", SkillTable(ext)},
          {"plusdata\\kfdata-enemy.txt", SkillTable({SkillMainRow(200)})},
          {"plusdata\\exkfdata-enemy.txt", SkillTable({SkillExtRow(200)})},
          {"plusdata\\kfbookdata.txt", SkillTable(books)}};
}

}  // namespace jwtest
