// The world map's tables against what the game does with them: the node table (a header and
// 94 nodes, the first 28 cities of 1..7 places, every node on the land picture with room for a
// city's disc), the distance table (94 rows of 94 lengths, the same both ways, no road from a
// node to itself), every node reached by the roads from city 4, and for every pair of nodes
// the game's depth-first road distance equal to the shortest distance.
#include <cstring>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "campaign/world.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"

namespace jwtool {
namespace {

// How far a city's disc and its reachable mark reach out from the node: the mark is drawn
// from (x - 139, y - 70) and is as wide and high again.
constexpr int kDiscHalfWidth = 139;
constexpr int kDiscHalfHeight = 70;

void CheckNodes(const std::string& path, const CExecl& table, std::vector<DrawnText>* texts,
                CheckReport* report) {
  if (table.RowCount() < kMapNodes + 1)
    report->Add(path, "has " + std::to_string(table.RowCount()) + " lines; the game reads a " +
                          "header and " + std::to_string(kMapNodes) + " nodes");
  for (int n = 0; n < kMapNodes && n + 1 < table.RowCount(); ++n) {
    const int row = n + 1;
    TextCell(path, table, row, 1, kNodeNameBytes - 1, texts, report);
    int places = 0, x = 0, y = 0;
    const bool city = n < kCities;
    if (NumberCell(path, table, row, 2, &places, report)) {
      if (city)
        InRange(path, row, 2, places, 1, kCityPlaces, "a city's places", report);
      else if (places > 0)
        report->Add(path, row, 2,
                    "node " + std::to_string(n) + " is no city, yet has " + std::to_string(places) +
                        " places");
    }
    const int margin_x = city ? kDiscHalfWidth : 0, margin_y = city ? kDiscHalfHeight : 0;
    if (NumberCell(path, table, row, 3, &x, report))
      InRange(path, row, 3, x, margin_x, kMapWidth - 1 - margin_x, city ? "a city's x" : "x",
              report);
    if (NumberCell(path, table, row, 4, &y, report))
      InRange(path, row, 4, y, margin_y, kMapHeight - 1 - margin_y, city ? "a city's y" : "y",
              report);
  }
}

// Reads the distances into the game's node table; false when the table cannot be used.
bool ReadDistances(const std::string& path, const CExecl& table, CheckReport* report) {
  bool usable = table.RowCount() >= kMapNodes;
  if (!usable)
    report->Add(path, "has " + std::to_string(table.RowCount()) + " lines; the game reads " +
                          std::to_string(kMapNodes));
  for (int n = 0; n < kMapNodes && n < table.RowCount(); ++n) {
    if (table.CellCount(n) < kMapNodes) {
      report->Add(path, n, 0,
                  "has " + std::to_string(table.CellCount(n)) + " lengths; the game reads " +
                      std::to_string(kMapNodes));
      usable = false;
    }
    for (int m = 0; m < kMapNodes && m < table.CellCount(n); ++m) {
      int d = 0;
      if (!NumberCell(path, table, n, m, &d, report)) usable = false;
      mapNodes[n].distance[m] = d;
    }
  }
  if (!usable) return false;
  for (int n = 0; n < kMapNodes; ++n) {
    if (mapNodes[n].distance[n] > 0)
      report->Add(path, n, n, "a road leads from the node to itself");
    for (int m = n + 1; m < kMapNodes; ++m)
      if (mapNodes[n].distance[m] != mapNodes[m].distance[n])
        report->Add(path, n, m,
                    "the road to node " + std::to_string(m) + " is " +
                        std::to_string(mapNodes[n].distance[m]) + " long, the way back " +
                        std::to_string(mapNodes[m].distance[n]));
  }
  return true;
}

// The shortest distances from one node over the roads (a length above 0), kNoRoute where no
// road leads.
std::vector<int64_t> Shortest(int from) {
  std::vector<int64_t> best(kMapNodes, kNoRoute);
  using Entry = std::pair<int64_t, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  best[from] = 0;
  open.push({0, from});
  while (!open.empty()) {
    auto [d, x] = open.top();
    open.pop();
    if (d > best[x]) continue;
    for (int m = 0; m < kMapNodes; ++m) {
      const int e = mapNodes[x].distance[m];
      if (e > 0 && d + e < best[m]) open.push({best[m] = d + e, m});
    }
  }
  return best;
}

}  // namespace

void CheckWorld(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  const std::string nodes = DataPath("nodedata.txt");
  const std::string roads = DataPath("nodedistance.txt");
  CExecl node_table, road_table;
  std::memset(mapNodes, 0, sizeof mapNodes);
  if (OpenTable(folder, nodes, &node_table, report)) CheckNodes(nodes, node_table, texts, report);
  if (!OpenTable(folder, roads, &road_table, report)) return;
  if (!ReadDistances(roads, road_table, report)) return;

  const std::vector<int64_t> from_start = Shortest(kStartCity);
  for (int n = 0; n < kMapNodes; ++n)
    if (from_start[n] >= kNoRoute)
      report->Add(roads, "node " + std::to_string(n) + " cannot be reached from city " +
                             std::to_string(kStartCity));
  for (int from = 0; from < kMapNodes; ++from) {
    const std::vector<int64_t> shortest = Shortest(from);
    for (int to = 0; to < kMapNodes; ++to) {
      const int travel = road_distance(from, to);
      if (travel != shortest[to])
        report->Add(roads, "the travel from node " + std::to_string(from) + " to node " +
                               std::to_string(to) + " is " + std::to_string(travel) +
                               " long, the shortest way " + std::to_string(shortest[to]));
    }
  }
}

}  // namespace jwtool
