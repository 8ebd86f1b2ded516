// The world map's two tables from the one source "world.txt": a title row, then "node" rows
// (number, name, places, x, y) for the 94 nodes and "road" rows (from, to, length), each road
// going both ways. The node table gets a header line and the nodes in number order; the
// distance table, which has no header, a row of 94 lengths per node (0: no road).
#include <array>
#include <string>
#include <vector>

#include "campaign/world.h"
#include "jwtool/big5.h"
#include "jwtool/mkdata/campaign/world_source.h"
#include "jwtool/mkdata/mkdata.h"

namespace jwtool {
namespace {

// Checks the rows of the map source into one World, then prints that as two tab-separated tables.
// ReadWorld hands each row to ParseNode or ParseRoad by its first cell; they give only the reason
// of a failure, and ReadWorld adds the file name and row number. The World must start with no node
// defined and all distances 0, because those values reveal duplicates.
constexpr int kLongestRoad = 999;

bool ParseNode(const std::vector<std::string>& cells, World* world, std::string* why) {
  int n, places, x, y;
  if (cells.size() != 6) return *why = "a node row has 6 cells", false;
  if (!ParseInt(cells[1], 0, kMapNodes - 1, &n))
    return *why = "the node number is not 0..93", false;
  WorldNode& node = world->nodes[n];
  if (node.defined) return *why = "node " + cells[1] + " is defined twice", false;
  // The node number decides the allowed places: below kCities at least 1, from there on 0 or
  // negative.
  const bool city = n < kCities;
  if (!ParseInt(cells[3], city ? 1 : -9, city ? kCityPlaces : 0, &places))
    return *why = city ? "a city has 1..7 places" : "a node from 28 on has 0 places or fewer",
           false;
  if (!ParseInt(cells[4], 0, kMapWidth - 1, &x) || !ParseInt(cells[5], 0, kMapHeight - 1, &y))
    return *why = "the position is not on the 3600 x 2400 land picture", false;
  // The Big5 form serves only the checks, since a Chinese character usually takes 3 bytes in UTF-8
  // but 2 in Big5. The node keeps the UTF-8 name, which WriteGameTable converts later.
  std::string big5;
  size_t bad = 0;
  Converter to_big5("BIG5", "UTF-8");
  if (cells[2].empty() || !to_big5.Convert(cells[2], &big5, &bad))
    return *why = "the name is empty or not Big5", false;
  if (big5.size() >= kNodeNameBytes)
    return *why = "the name has " + std::to_string(big5.size()) + " bytes in Big5; at most " +
                  std::to_string(kNodeNameBytes - 1) + " fit",
           false;
  node = {true, cells[2], places, x, y};
  return true;
}

bool ParseRoad(const std::vector<std::string>& cells, World* world, std::string* why) {
  int a, b, length;
  if (cells.size() != 4) return *why = "a road row has 4 cells", false;
  if (!ParseInt(cells[1], 0, kMapNodes - 1, &a) || !ParseInt(cells[2], 0, kMapNodes - 1, &b))
    return *why = "a road's ends are not nodes 0..93", false;
  if (a == b) return *why = "a road leads from a node to itself", false;
  // The length starts at 1 because 0 in the distances means no road.
  if (!ParseInt(cells[3], 1, kLongestRoad, &length))
    return *why = "a road's length is not 1.." + std::to_string(kLongestRoad), false;
  // Both directions are stored, so after a road 3 to 5 a row for 5 to 3 is refused too.
  if (world->distance[a][b] != 0) return *why = "the road is given twice", false;
  world->distance[a][b] = world->distance[b][a] = length;
  return true;
}

}  // namespace

bool ReadWorld(const fs::path& path, World* world, std::string* error) {
  TsvRows rows;
  if (!ReadTsv(path, &rows, error)) return false;
  // Row 0 is the title; i + 1 in the message counts rows from 1.
  for (size_t i = 1; i < rows.size(); ++i) {
    const std::vector<std::string>& cells = rows[i];
    if (cells.size() == 1 && cells[0].empty()) continue;
    std::string why;
    const bool ok = cells[0] == "node"   ? ParseNode(cells, world, &why)
                    : cells[0] == "road" ? ParseRoad(cells, world, &why)
                                         : (why = "a row is a \"node\" or a \"road\"", false);
    if (!ok) {
      *error = path.filename().string() + ":" + std::to_string(i + 1) + ": " + why;
      return false;
    }
  }
  // Only after the last row can a gap be known, as nodes may come in any order and roads may
  // precede their nodes.
  for (int n = 0; n < kMapNodes; ++n)
    if (!world->nodes[n].defined) {
      *error = path.filename().string() + ": node " + std::to_string(n) + " is missing";
      return false;
    }
  return true;
}

bool MakeWorld(MkData& data, std::string* error) {
  World world;
  if (!ReadWorld(data.source / "world.txt", &world, error)) return false;
  std::string nodes = "number\tname\tplaces\tx\ty\n", distances;
  for (int n = 0; n < kMapNodes; ++n) {
    const WorldNode& node = world.nodes[n];
    nodes += std::to_string(n) + "\t" + node.name + "\t" + std::to_string(node.places) + "\t" +
             std::to_string(node.x) + "\t" + std::to_string(node.y) + "\n";
    // The tab goes before each length but the first, so no row ends in one. A lone road 0 to 1 of
    // length 12 starts row 0 with 0, 12 and row 1 with 12, 0.
    for (int m = 0; m < kMapNodes; ++m)
      distances += (m ? "\t" : "") + std::to_string(world.distance[n][m]);
    distances += "\n";
  }
  return WriteGameTable(data, "plusdata\\nodedata.txt", nodes, error) &&
         WriteGameTable(data, "plusdata\\nodedistance.txt", distances, error);
}

}  // namespace jwtool
