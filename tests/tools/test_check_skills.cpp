// jwtool check over the skill tables: a good set gives no line about them, and each damage
// gives exactly its problem lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/skill_tables.h"

namespace {

namespace fs = std::filesystem;
using Tables = std::map<std::string, std::string>;

// The checker's lines about the skill tables of a folder that holds only these tables.
std::vector<std::string> SkillLines(const Tables& tables) {
  jwtest::TempDir dir;
  for (const auto& [path, bytes] : tables) {
    // The table keys are game paths with backslashes; they become slashes so that the host makes
    // real folders of them. The checker's output still uses backslashes, as the filter below
    // expects.
    std::string host = path;
    for (char& c : host)
      if (c == '\\') c = '/';
    fs::create_directories((dir / host).parent_path());
    jwtest::WriteFile(dir / host, bytes);
  }
  jwtest::RunResult run =
      jwtest::Run(jwtest::Quote(JW_TOOL) + " check " + jwtest::Quote(dir.str()));
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  // The prefix plusdata\kf also fits kftable, which is a different table, so that one is taken out
  // again by name.
  for (std::string line; std::getline(in, line);)
    if ((line.rfind("plusdata\\kf", 0) == 0 && line.rfind("plusdata\\kftable", 0) != 0) ||
        line.rfind("plusdata\\exkf", 0) == 0)
      lines.push_back(line);
  return lines;
}

using jwtest::SkillBookRow;
using jwtest::SkillExtRow;
using jwtest::SkillMainRow;
using jwtest::SkillRow;
using jwtest::SkillTable;

std::vector<SkillRow> PlayerRows() {
  std::vector<SkillRow> rows;
  for (int k = 0; k < 178; ++k) rows.push_back(SkillMainRow(k));
  return rows;
}
std::vector<SkillRow> BookRows() {
  std::vector<SkillRow> rows;
  // There are more book rows than the 178 player skills, so the rows from 178 on carry numbers
  // without a skill; the case that damages row 180 depends on that.
  for (int k = 0; k < 200; ++k) rows.push_back(SkillBookRow(k));
  return rows;
}

// `apply` edits a fresh copy of the good tables, and `lines` is the whole expected output in the
// checker's order, including lines that follow on from the damage in another table.
struct Damage {
  const char* what;
  std::function<void(Tables&)> apply;
  std::vector<std::string> lines;
};

const Damage kDamages[] = {
    {"a player skill number that falls back, so the rows after it are never read",
     [](Tables& t) {
       auto rows = PlayerRows();
       // Skill 175 now stands twice, and the loader stops at the second one. Skills 176 and 177
       // are lost with it, so their rows in exkfdata.txt have no main row. Only 176 gets a third
       // line, because 177 is not among the skills the game names itself.
       rows[176][0] = "175";
       t["plusdata\\kfdata.txt"] = SkillTable(rows);
     },
     {"plusdata\\kfdata.txt:178:0: number 175 is below 176: the loader stops here and reads no "
      "later row",
      "plusdata\\exkfdata.txt:178:0: skill 176 is not in its main table",
      "plusdata\\exkfdata.txt:179:0: skill 177 is not in its main table",
      "plusdata\\kfdata.txt: skill 176, which the game names itself, is missing"}},
    {"values out of their ranges and a name too long",
     [](Tables& t) {
       auto rows = PlayerRows();
       // The values sit just past their limits: 3 against 0 to 2, 16 bytes against 15, reach 16
       // against 15. The name's line comes last although its cell 7 is before 9 and 13, so the
       // expected order is not the order of the columns.
       rows[5][2] = "3";
       rows[5][7] = std::string(16, 'x');
       rows[5][13] = "16";
       rows[5][9] = "x";
       t["plusdata\\kfdata.txt"] = SkillTable(rows);
     },
     {"plusdata\\kfdata.txt:7:2: the attack animation 3 is not within 0 to 2",
      "plusdata\\kfdata.txt:7:9: \"x\" is not a whole number; the game reads 0 there",
      "plusdata\\kfdata.txt:7:13: the reach 16 is not within 0 to 15",
      "plusdata\\kfdata.txt:7:7: the text has 16 bytes; it is kept to 15"}},
    {"buffer groups: a bad code, a bad flag, a cut group and a fifth group",
     [](Tables& t) {
       auto rows = PlayerRows();
       // Appends cells behind the row's own 47, so the first buffer group fills columns 47 to 52,
       // with its code at 48 and its percent flag at 51.
       auto add = [](SkillRow& row, std::vector<std::string> cells) {
         row.insert(row.end(), cells.begin(), cells.end());
       };
       add(rows[1], {"4", "96", "50", "200", "2", "10"});
       // Half a group fills columns 47 to 49, and each of the three absent cells, 50 to 52, gets a
       // line of its own.
       add(rows[2], {"4", "1", "50"});
       // Four groups of six cells take columns 47 to 70; the fifth starts at 71, where the checker
       // says that nothing is read.
       for (int g = 0; g < 5; ++g) add(rows[3], {"4", "1", "50", "200", "0", "10"});
       t["plusdata\\kfdata.txt"] = SkillTable(rows);
     },
     {"plusdata\\kfdata.txt:3:48: buffer code 96 is not a status code (0 to 95)",
      "plusdata\\kfdata.txt:3:51: the percent flag of a buffer is 0 or 1",
      "plusdata\\kfdata.txt:4:50: a number is missing",
      "plusdata\\kfdata.txt:4:51: a number is missing",
      "plusdata\\kfdata.txt:4:52: a number is missing",
      "plusdata\\kfdata.txt:5:71: cells after four buffer groups are never read"}},
    {"enemy rows: a number below its row, and a number among the player skills",
     [](Tables& t) {
       // The two bad numbers end differently. Row 100 is left out and reading goes on, so 200 is
       // still loaded and its extension row is accepted; row 3 ends the reading. Extension 201 has
       // no main row in either case.
       t["plusdata\\kfdata-enemy.txt"] =
           SkillTable({SkillMainRow(100), SkillMainRow(200), SkillMainRow(3)});
       t["plusdata\\exkfdata-enemy.txt"] = SkillTable({SkillExtRow(200), SkillExtRow(201)});
     },
     {"plusdata\\kfdata-enemy.txt:2:0: number 100 is not within 200 to 1023; the row is left "
      "out",
      "plusdata\\kfdata-enemy.txt:4:0: number 3 is below 4: the loader stops here and reads no "
      "later row",
      "plusdata\\exkfdata-enemy.txt:3:0: skill 201 is not in its main table"}},
    {"a reset of a skill that does not exist",
     [](Tables& t) {
       std::vector<SkillRow> rows;
       for (int k = 0; k < 178; ++k) rows.push_back(SkillExtRow(k));
       // Cell 10 of an extension row names another skill to reset. The table is otherwise
       // complete, so the bad reference is the only line.
       rows[4][10] = "500";
       t["plusdata\\exkfdata.txt"] = SkillTable(rows);
     },
     {"plusdata\\exkfdata.txt:6:10: skill 500 does not exist"}},
    {"books: a missing prerequisite, and too few for the store",
     [](Tables& t) {
       auto rows = BookRows();
       // Cell 7 is the prerequisite, and 190 is a number no player skill has.
       rows[3][7] = "190";
       // Cell 6 is the stock weight. The good books include exactly 12 that the store can stock,
       // so taking the weight from one leaves 11 and the store cannot fill its 12 rows. Adding or
       // removing such books in the shared rows would break this count.
       rows[4][6] = "0";
       t["plusdata\\kfbookdata.txt"] = SkillTable(rows);
     },
     {"plusdata\\kfbookdata.txt:5:7: the prerequisite 190 does not exist",
      "plusdata\\kfbookdata.txt: only 11 books of tier 1 or 2 have a stock weight of at least "
      "their tier; the book store fills 12 rows"}},
    {"a book for a skill that does not exist",
     [](Tables& t) {
       auto rows = BookRows();
       // Row 180 has no player skill and passes in the good set; the value in cell 3 is what makes
       // it count as a book that needs one.
       rows[180][3] = "2";
       t["plusdata\\kfbookdata.txt"] = SkillTable(rows);
     },
     {"plusdata\\kfbookdata.txt:182:3: a book for skill 180, which does not exist"}},
    {"a missing table",
     [](Tables& t) { t.erase("plusdata\\exkfdata.txt"); },
     {"plusdata\\exkfdata.txt: cannot be opened, neither on disk nor in its folder's package"}},
};

TEST(CheckSkills, AGoodSetGivesNoLine) {
  // Comparing with an empty list, instead of asking whether the result is empty, makes a failure
  // print the lines that came.
  EXPECT_EQ(SkillLines(jwtest::SkillTables()), std::vector<std::string>{});
}

TEST(CheckSkills, EachDamageGivesExactlyItsProblemLines) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    // Built anew for each damage, so no case sees the edits of the one before.
    Tables tables = jwtest::SkillTables();
    damage.apply(tables);
    EXPECT_EQ(SkillLines(tables), damage.lines);
  }
}

TEST(CheckSkills, TheGameNamesItsStorySkills) {
  Tables tables = jwtest::SkillTables();
  auto rows = PlayerRows();
  // Keeps skills 0 to 169. Skill 177 is lost as well, yet it is not expected below, since the game
  // names only 170 to 176 of the lost ones.
  rows.resize(170);
  tables["plusdata\\kfdata.txt"] = SkillTable(rows);
  std::vector<std::string> lines = SkillLines(tables);
  std::vector<std::string> named;
  // The cut also orphans rows in the other skill tables; those lines are not the subject here and
  // are passed over.
  for (const std::string& line : lines)
    if (line.find("which the game names itself") != std::string::npos) named.push_back(line);
  EXPECT_EQ(named,
            (std::vector<std::string>{
                "plusdata\\kfdata.txt: skill 170, which the game names itself, is missing",
                "plusdata\\kfdata.txt: skill 171, which the game names itself, is missing",
                "plusdata\\kfdata.txt: skill 172, which the game names itself, is missing",
                "plusdata\\kfdata.txt: skill 173, which the game names itself, is missing",
                "plusdata\\kfdata.txt: skill 174, which the game names itself, is missing",
                "plusdata\\kfdata.txt: skill 175, which the game names itself, is missing",
                "plusdata\\kfdata.txt: skill 176, which the game names itself, is missing"}));
}

}  // namespace
