// jwtool check over the quest and achievement tables: good tables give no line about them, and
// each damage gives exactly its problem lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/quest_tables.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using jwtest::Rows;
using jwtest::Table;

// The checker's lines about the quest and achievement tables of a folder holding only these
// files.
std::vector<std::string> QuestLines(const Files& files) {
  // Writes the given tables into a fresh folder, runs the checker there and returns the matching
  // lines in printed order. Other files are absent, so whatever the checker says about them has to
  // be filtered out below.
  jwtest::TempDir dir;
  fs::create_directories(dir / "plusdata");
  // The keys are game paths, and the part after the first backslash becomes the file name. A file
  // erased from the map is simply not written, which is how the missing file case works.
  for (const auto& [path, bytes] : files)
    jwtest::WriteFile(dir / "plusdata" / path.substr(path.find('\\') + 1), bytes);
  jwtest::RunResult run =
      jwtest::Run(jwtest::Quote(JW_TOOL) + " check " + jwtest::Quote(dir.str()));
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  // The first prefix covers the three quest files and also questkeyword.txt.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("plusdata\\quest", 0) == 0 || line.rfind("plusdata\\achidata", 0) == 0)
      lines.push_back(line);
  return lines;
}

TEST(CheckQuests, GoodTablesPass) {
  EXPECT_TRUE(QuestLines(jwtest::QuestTables()).empty());
}

TEST(CheckQuests, EachDamageGivesItsLines) {
  // The damage is a std::function because several of the lambdas capture the paths and the helper
  // below; a plain function pointer could not hold them.
  struct Case {
    const char* what;
    std::function<void(Files&)> damage;
    std::vector<std::string> lines;
  };
  const std::string main = "plusdata\\quest_main.txt";
  const std::string keywords = "plusdata\\questkeyword.txt";
  const std::string achidata = "plusdata\\achidata.txt";
  // Starts from the good rows, applies the change and replaces the whole table in the map, so a
  // case names just the cells it spoils.
  auto achievements = [&](Files& f, const std::function<void(Rows&)>& change) {
    Rows rows = jwtest::AchievementRows();
    change(rows);
    f[achidata] = Table(rows);
  };
  const Case cases[] = {
      {"a branch stage in the main file, an unknown keyword and a node off the map",
       [&](Files& f) {
         f[main] =
             "{\r\n[100][30][0]\r\n[q9(1)]\r\n[nope(1, "
             "2)]\r\n}\r\n{\r\n[1][94][0]\r\n[q9(0)]\r\n}\r\n";
       },
       {"plusdata\\quest_main.txt: line 7: not a header of three bracketed numbers with a stage "
        "of 0 to 2047 and a node of 0 to 93; the block is ignored",
        "plusdata\\quest_main.txt: line 1: stage 100 is outside 0 to 99 (main)",
        "plusdata\\quest_main.txt: line 1: the condition \"nope\" is not a keyword of the table, "
        "so the block never holds"}},
      {"a random stage in the branch file and a block left open",
       [](Files& f) { f["plusdata\\quest_branch.txt"] = "{\r\n[1000][40][3]\r\n[q17(3)]\r\n"; },
       {"plusdata\\quest_branch.txt: line 1: the block is not closed at the end of the file"}},
      {"a main stage in the random file",
       [](Files& f) { f["plusdata\\quest_random.txt"] = "{\r\n[5][40][3]\r\n[q17(3)]\r\n}\r\n"; },
       {"plusdata\\quest_random.txt: line 1: stage 5 is outside 1000 and above (random)"}},
      {"a missing quest file",
       [](Files& f) { f.erase("plusdata\\quest_random.txt"); },
       {"plusdata\\quest_random.txt: cannot be read; the game shows \"not found\""}},
      {"a keyword twice, one too long and one empty",
       [&](Files& f) {
         // Row 0 is the title, so row n holds keyword n - 1, and the empty text in row 5 is
         // reported as keyword 4. The 21 bytes are one more than is kept.
         Rows rows = jwtest::QuestKeywordRows();
         rows[3][1] = "q1";
         rows[4][1] = std::string(21, 'k');
         rows[5][1] = "";
         f[keywords] = Table(rows);
       },
       {"plusdata\\questkeyword.txt:3:1: the keyword \"q1\" is already an earlier keyword, so "
        "this one never matches",
        "plusdata\\questkeyword.txt:4:1: the keyword has 21 bytes; it is kept to 20",
        "plusdata\\questkeyword.txt:5:1: keyword 4 has no text"}},
      {"a short keyword table",
       [&](Files& f) {
         Rows rows = jwtest::QuestKeywordRows();
         // Ten rows are the title and the keywords 0 to 8, so a condition in the good main file
         // loses its keyword and gives a second line.
         rows.resize(10);
         f[keywords] = Table(rows);
       },
       {"plusdata\\questkeyword.txt: has 10 rows; the game reads a title row and 33 keywords",
        "plusdata\\quest_main.txt: line 2: the condition \"q10\" is not a keyword of the table, "
        "so the block never holds"}},
      {"a gap in the numbers, a trigger class 10, a condition type 24 and a tab 3",
       [&](Files& f) {
         achievements(f, [](Rows& r) {
           // Row 5 should hold achievement 4. Row 6 keeps its 5 and gives no line about its
           // number, so one wrong number does not make the rows after it wrong too.
           r[5][0] = "5";
           // This and the next two values are each one past the end of their range, and each sits
           // in a row of its own so that a line points to one change.
           r[6][1] = "10";
           r[7][6] = "24";
           r[8][5] = "3";
         });
       },
       {"plusdata\\achidata.txt:5:0: achievement 5 where 4 follows; the numbers must run from 0 "
        "without gaps",
        "plusdata\\achidata.txt:6:1: the trigger class 10 is not 0..9",
        "plusdata\\achidata.txt:7:6: the condition type 24 is not 0..23",
        "plusdata\\achidata.txt:8:5: the list tab 3 is not 0..2"}},
      {"a long name, a long description and seventeen parameters",
       [&](Files& f) {
         achievements(f, [](Rows& r) {
           // 36 and 64 bytes are each one more than the text keeps, so they test the exact limits.
           r[2][2] = std::string(36, 'n');
           r[3][4] = std::string(64, 'd');
           // The parameters start at cell 8, so 25 cells make 17 of them, and the reported cell 24
           // is the first one past the 16 that are read.
           r[4].resize(25, "1");
         });
       },
       {"plusdata\\achidata.txt:2:2: the text has 36 bytes; it is kept to 35",
        "plusdata\\achidata.txt:3:4: the text has 64 bytes; it is kept to 63",
        "plusdata\\achidata.txt:4:24: 17 parameters; the game reads 16"}},
      {"a row missing, and with it the one of class 9",
       [&](Files& f) { achievements(f, [](Rows& r) { r.pop_back(); }); },
       {"plusdata\\achidata.txt: has 95 rows after its title row; the game defines 96 "
        "achievements",
        "plusdata\\achidata.txt: 0 achievements of trigger class 9; one is earned by all the "
        "others"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The damage changes the map in place, so each case takes a new set of good tables.
    Files files = jwtest::QuestTables();
    c.damage(files);
    EXPECT_EQ(QuestLines(files), c.lines);
  }
}

}  // namespace
