// A small good pair of world tables for checker tests: 94 nodes on a line of roads of length 1
// (a tree, so the depth-first road distance is the shortest), the first 28 nodes cities of one
// place. Names are ASCII ("n<number>").
#pragma once

#include <map>
#include <string>
#include <vector>

namespace jwtest {

using WorldRows = std::vector<std::vector<std::string>>;

// The node table: a header and nodes 0..93 (number, name, places, x, y).
inline WorldRows WorldNodeRows() {
  WorldRows rows{{"number", "name", "places", "x", "y"}};
  for (int n = 0; n < 94; ++n)
    rows.push_back({std::to_string(n), "n" + std::to_string(n), n < 28 ? "1" : "0",
                    std::to_string(200 + n % 10 * 300), std::to_string(100 + n / 10 * 220)});
  return rows;
}

// The distance table: 94 rows of 94 lengths, a road of 1 between n and n + 1.
inline WorldRows WorldDistanceRows() {
  WorldRows rows(94, std::vector<std::string>(94, "0"));
  for (int n = 0; n + 1 < 94; ++n) rows[n][n + 1] = rows[n + 1][n] = "1";
  return rows;
}

inline std::string WorldTable(const WorldRows& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
    text += "\r\n";
  }
  return text;
}

// Game path -> bytes of both tables.
inline std::map<std::string, std::string> WorldTables() {
  return {{"plusdata\\nodedata.txt", WorldTable(WorldNodeRows())},
          {"plusdata\\nodedistance.txt", WorldTable(WorldDistanceRows())}};
}

}  // namespace jwtest
