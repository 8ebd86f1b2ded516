// jwtool check over the world tables: a good pair gives no line about them, and each damage
// gives its problem lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/world_tables.h"

namespace {

namespace fs = std::filesystem;
using jwtest::WorldRows;

// The checker's lines about the world tables of a folder that holds only these two.
std::vector<std::string> WorldLines(const WorldRows& nodes, const WorldRows& roads) {
  jwtest::TempDir dir;
  fs::create_directories(dir / "plusdata");
  jwtest::WriteFile(dir / "plusdata" / "nodedata.txt", jwtest::WorldTable(nodes));
  jwtest::WriteFile(dir / "plusdata" / "nodedistance.txt", jwtest::WorldTable(roads));
  jwtest::RunResult run =
      jwtest::Run(jwtest::Quote(JW_TOOL) + " check " + jwtest::Quote(dir.str()));
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  // Both file names start with "node", so one prefix covers the two tables.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("plusdata\\node", 0) == 0) lines.push_back(line);
  return lines;
}

void Road(WorldRows& roads, int a, int b, int length) {
  // Both directions get the same length, because a road that differs on the way back is a problem
  // line of its own. A length of 0 means no road. Row and column are plain node numbers here, with
  // no header row to skip.
  roads[a][b] = roads[b][a] = std::to_string(length);
}

TEST(CheckWorld, AGoodPairPasses) {
  EXPECT_TRUE(WorldLines(jwtest::WorldNodeRows(), jwtest::WorldDistanceRows()).empty());
  // A loop whose both ways are found by the search is fine.
  WorldRows roads = jwtest::WorldDistanceRows();
  // The new road is as long as the way over node 61 (1 + 1), so whichever way the search takes,
  // the travel is no longer than the shortest one.
  Road(roads, 60, 62, 2);
  EXPECT_TRUE(WorldLines(jwtest::WorldNodeRows(), roads).empty());
}

TEST(CheckWorld, EachDamageGivesItsLines) {
  const std::string nodes = "plusdata\\nodedata.txt", roads = "plusdata\\nodedistance.txt";
  struct Case {
    const char* what;
    std::function<void(WorldRows& nodes, WorldRows& roads)> damage;
    std::vector<std::string> lines;
  };
  // In nodedata.txt a header line comes first, so node 40 is row 41; in nodedistance.txt row 7 is
  // node 7 itself. The expected lines use the row as it stands in each file.
  const Case cases[] = {
      {"nodes missing",
       [](WorldRows& n, WorldRows&) { n.resize(90); },
       {nodes + ": has 90 lines; the game reads a header and 94 nodes"}},
      {"a city without places, a node with places",
       [](WorldRows& n, WorldRows&) {
         // Zero places break the rule for a city, and 2 places break the rule for a node that is
         // no city, so the same cell is checked in two ways.
         n[4][2] = "0";
         n[41][2] = "2";
       },
       {nodes + ":4:2: a city's places 0 is not 1..7",
        nodes + ":41:2: node 40 is no city, yet has 2 places"}},
      {"a city's disc off the picture, a node off the picture",
       [](WorldRows& n, WorldRows&) {
         // A city needs a margin for its disc and so has the narrower range from 139; another node
         // may lie anywhere on the picture, up to y 2399, and 2400 is the first value outside.
         n[1][3] = "100";
         n[61][4] = "2400";
       },
       {nodes + ":1:3: a city's x 100 is not 139..3460", nodes + ":61:4: y 2400 is not 0..2399"}},
      {"a long name",
       [](WorldRows& n, WorldRows&) { n[30][1] = "sixteen-bytes-xx"; },
       {nodes + ":30:1: the text has 16 bytes; it is kept to 15"}},
      {"a road one way only",
       [](WorldRows&, WorldRows& r) { r[5][6] = "2"; },
       {roads + ":5:6: the road to node 6 is 2 long, the way back 1"}},
      {"a road to itself",
       [](WorldRows&, WorldRows& r) { r[7][7] = "3"; },
       {roads + ":7:7: a road leads from the node to itself"}},
      {"a short row",
       [](WorldRows&, WorldRows& r) { r[9].resize(93); },
       {roads + ":9:0: has 93 lengths; the game reads 94"}},
      {"a node cut off",
       [](WorldRows&, WorldRows& r) { Road(r, 92, 93, 0); },
       {roads + ": node 93 cannot be reached from city 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldRows n = jwtest::WorldNodeRows(), r = jwtest::WorldDistanceRows();
    c.damage(n, r);
    // Exact and in order: a damage that also lengthened a travel or cut off a node would have to
    // list those lines too.
    EXPECT_EQ(WorldLines(n, r), c.lines);
  }
}

TEST(CheckWorld, ATravelLongerThanTheShortestWayIsReported) {
  // On the line of roads, 41-44 makes a short way that the search from 40 misses: it goes
  // 41-42-43-44 first and has marked 44 when it comes back to 41.
  WorldRows roads = jwtest::WorldDistanceRows();
  // The shortest way from 40 to 45 is now 40-41-44-45, which is 3 long, but the search keeps
  // 40-41-42-43-44-45 with its 5 roads of length 1.
  Road(roads, 41, 44, 1);
  const std::vector<std::string> lines = WorldLines(jwtest::WorldNodeRows(), roads);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "plusdata\\nodedistance.txt: the travel from node 40 to node 45 is 5 long, "
                      "the shortest way 3"),
            lines.end());
  // Other pairs of nodes may be reported for the same loop, so their number is left open; what is
  // ruled out is a line of any other kind.
  for (const std::string& line : lines)
    EXPECT_NE(line.find("the travel from node"), std::string::npos);
}

}  // namespace
