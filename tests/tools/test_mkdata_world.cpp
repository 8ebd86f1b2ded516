// jwtool mkdata refuses a world source that breaks its rules, and says where.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using jwtest::Quote;

// The output of mkdata over a copy of the data set whose world source is `world`.
jwtest::RunResult MakeWith(const std::string& world) {
  jwtest::TempDir dir;
  fs::copy(fs::path(JW_SOURCE_DIR) / "data", dir / "data", fs::copy_options::recursive);
  jwtest::WriteFile(dir / "data" / "world.txt", world);
  return jwtest::Run(Quote(JW_TOOL) + " mkdata --no-audio --source " +
                     Quote((dir / "data").string()) + " " + Quote((dir / "game").string()));
}

// A world of 94 nodes on a line of roads: the title row, the nodes, then the roads.
std::string Nodes(int count = 94) {
  std::string rows = "kind\tnumber\tname\tplaces\tx\ty\n";
  for (int n = 0; n < count; ++n)
    rows += "node\t" + std::to_string(n) + "\t名" + std::to_string(n) + "\t" +
            (n < 28 ? "2" : "0") + "\t" + std::to_string(300 + n * 30) + "\t500\n";
  return rows;
}

std::string Roads() {
  std::string rows;
  // Makes 93 roads, 0-1 up to 92-93, so that each node can be reached from any other.
  for (int n = 0; n + 1 < 94; ++n)
    rows += "road\t" + std::to_string(n) + "\t" + std::to_string(n + 1) + "\t3\n";
  return rows;
}

// Shows that the plain world is accepted, so the refusals below come from the row that was added
// or left out.
TEST(MkDataWorld, BuildsBothTables) {
  jwtest::RunResult run = MakeWith(Nodes() + Roads());
  EXPECT_EQ(run.status, 0) << run.out;
}

TEST(MkDataWorld, RefusesBrokenRows) {
  const struct {
    std::string source, message;
  } cases[] = {
      {Nodes() + "node\t3\tx\t2\t400\t400\n", "world.txt:96: node 3 is defined twice"},
      {Nodes(93) + Roads(), "world.txt: node 93 is missing"},
      {Nodes() + "road\t5\t4\t1\n" + Roads(),
       "world.txt:" + std::to_string(96 + 5) + ": the road is given twice"},
      {Nodes() + "road\t5\t5\t1\n", "world.txt:96: a road leads from a node to itself"},
      {Nodes() + "road\t5\t94\t1\n", "world.txt:96: a road's ends are not nodes 0..93"},
      {Nodes() + "road\t5\t6\t0\n", "world.txt:96: a road's length is not 1..999"},
      {Nodes() + "path\t5\t6\t1\n", "world.txt:96: a row is a \"node\" or a \"road\""},
      {"title\nnode\t2\tx\t0\t400\t400\n", "world.txt:2: a city has 1..7 places"},
      {"title\nnode\t40\tx\t1\t400\t400\n", "world.txt:2: a node from 28 on has 0 places"},
      {"title\nnode\t40\tx\t0\t3600\t400\n", "world.txt:2: the position is not on the"},
      {"title\nnode\t40\t八個字的長長名字\t0\t40\t400\n",
       "world.txt:2: the name has 16 bytes in Big5; at most 15 fit"},
      {"title\nnode\t40\t\t0\t40\t400\n", "world.txt:2: the name is empty or not Big5"},
  };
  for (const auto& c : cases) {
    jwtest::RunResult run = MakeWith(c.source);
    EXPECT_NE(run.status, 0) << c.message;
    EXPECT_THAT(run.out, ::testing::HasSubstr(c.message));
  }
}

}  // namespace
