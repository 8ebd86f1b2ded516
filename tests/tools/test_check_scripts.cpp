// jwtool check over the keyword list and a stage script: a good script gives no line about
// it, and each damage gives its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "scripts/test_keywords.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// Tests refer to these rows by zero-based position, such as 4 for WIN_IF, 11 for JOIN and 21 for
// the closing }TALK_END_0, so adding or moving a row shifts every damage below. The numbers lean
// on other rows and files: TALK 0 needs TALK_START_0, CONDITION_0 names command block 0 in its
// first cell, EVENT_ENABLE 0 names that condition, and MAN_ON needs character 200 and enemy
// position 0, which ScriptLines writes.
const Rows kGood = {"NAME\tpass",     "GRID\tgrid000",   "HEADER_END",
                    "SECTION",        "WIN_IF\t1\t-1",   "LOSE_IF\t1\t0",
                    "TALK\t0",        "CONDITIONS",      "CONDITION_0\t0\tTURN\tVALUE\t=\t2",
                    "WIN{",           "CITY\t4",         "JOIN\t2\t1",
                    "}WIN",           "SECTION_END",     "EXECUTE_START_0{",
                    "MAN_ON\t200\t0", "EVENT_ENABLE\t0", "EXEC_MSG\tgo",
                    "}EXECUTE_END_0", "TALK_START_0{",   "LINE\t0\t1\t0\t0\thello",
                    "}TALK_END_0"};

// Rows arrive with their cells already joined by tabs; each one, the last included, gets a CR LF
// ending.
std::string Table(const Rows& rows) {
  std::string text;
  for (const std::string& r : rows) text += r + "\r\n";
  return text;
}

Rows Keywords() {
  Rows rows;
  int n = 0;
  for (const char* k : script_test::kTestKeywords) rows.push_back(std::to_string(n++) + "\t" + k);
  return rows;
}

// The checker's lines about the keyword list and stage 0's script of a folder holding them.
std::vector<std::string> ScriptLines(const Rows& script, const Rows& keywords = Keywords()) {
  jwtest::TempDir dir;
  fs::create_directories(dir / "plusdata");
  fs::create_directories(dir / "stage" / "000");
  jwtest::WriteFile(dir / "plusdata" / "fskeyword.txt", Table(keywords));
  // Skill 0 is the sole record after the two title rows, which is why LEARN with skill 99 has to
  // be reported.
  jwtest::WriteFile(dir / "plusdata" / "kfdata.txt", Table({"title", "title", "0\t1"}));
  jwtest::WriteFile(dir / "plusdata" / "mandata.txt",
                    Table({"title", "title", "0\tone\t0\t0", "1\ttwo\t0\t1"}));
  jwtest::WriteFile(dir / "plusdata" / "talkhead.txt",
                    Table({"title", "0\t1\t1\t0\t0\t0\t0", "1\t0\t0\t0\t0\t0\t0"}));
  jwtest::WriteFile(dir / "stage" / "grid000.grid", "grid");
  jwtest::WriteFile(dir / "stage" / "000" / "script000.txt", Table(script));
  // Character 200 belongs to the stage and not to the main table: MAN_ON accepts it, JOIN refuses
  // it, and 210 is found in neither table.
  jwtest::WriteFile(dir / "stage" / "000" / "mandata000.txt", Table({"t", "t", "200\tbandit"}));
  // With position 00 alone defined, a MAN_ON that asks for position 3 has nowhere to stand.
  jwtest::WriteFile(dir / "stage" / "000" / "stage000.pos", Table({"EnemyPos00\t1\t1"}));
  const jwtest::RunResult run =
      jwtest::Run(jwtest::Quote(JW_TOOL) + " check " + jwtest::Quote(dir.str()));
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  // rfind with start 0 can match only at the beginning, so this keeps lines by their path prefix.
  // Whatever the checker says about the rest of this sparse folder is dropped.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("stage\\000\\script000.txt", 0) == 0 ||
        line.rfind("plusdata\\fskeyword.txt", 0) == 0)
      lines.push_back(line);
  return lines;
}

// An empty list gives an empty string, so the good script is compared with "" and a failure prints
// the unexpected lines as text.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

TEST(CheckScripts, AGoodScriptPasses) {
  EXPECT_EQ(Joined(ScriptLines(kGood)), "");
}

// The good script with `row` put in before row `at`.
Rows With(int at, const std::string& row) {
  // Works on a copy, so kGood stays whole for the next case. `at` may go up to 22, the row count,
  // which appends after the last row.
  Rows rows = kGood;
  rows.insert(rows.begin() + at, row);
  return rows;
}

TEST(CheckScripts, EachDamageGivesItsLine) {
  struct Case {
    const char* what;
    Rows script;
    std::string line;
  };
  Rows no_victory = kGood;
  // Row 4 is WIN_IF, the section's one victory condition.
  no_victory.erase(no_victory.begin() + 4);
  Rows seven = kGood;
  // Each insert goes in at 11, inside the WIN{ part, so the new rows end up in the order 8 down to
  // 3. With the JOIN 2 already there that makes seven, one over the limit of six.
  for (int c = 3; c < 9; ++c) seven.insert(seven.begin() + 11, "JOIN\t" + std::to_string(c));
  // Each position is picked so that the row lands in the part it should disturb: 4 is inside the
  // section but before CONDITIONS, 9 is among the conditions, 11 inside WIN{, 16 inside the
  // command block and 22 after everything. Reported line numbers are zero-based too: BOGUS at 3 is
  // reported as 3:0, and the long text at row 21 is its fifth cell after LINE, hence 21:5.
  const Case cases[] = {
      {"unknown word", With(3, "BOGUS\t1"), "script000.txt:3:0: unknown keyword"},
      {"a command outside a block", With(4, "MAN_OFF\t200"), "a command outside a command block"},
      {"a condition outside its part", With(4, "CONDITION_1\t0\tDEAD\t5"),
       "a condition outside the conditions part"},
      {"a missing talk scene", With(6, "TALK\t5"), "talk scene 5 is missing"},
      {"a missing command block", With(9, "CONDITION_1\t1\tDEAD\t5"), "command block 1 is missing"},
      {"an unknown condition type", With(9, "CONDITION_1\t0\tSLEEP\t5"), "unknown condition type"},
      {"a character of no table", With(16, "MAN_ON\t210\t0"), "character 210 is neither"},
      {"a missing enemy position", With(16, "MAN_ON\t200\t3"), "EnemyPos3 is not"},
      {"a stage character joining", With(11, "JOIN\t200"), "character 200 cannot join"},
      {"seven joins", seven, "7 joins, more than the six"},
      {"a skill without a record", With(11, "LEARN\t0\t99"), "skill 99 has no record"},
      {"an item that does not exist", With(11, "ITEM\t0\t46\t1"),
       "item 46 of kind 0 does not exist"},
      {"a missing event picture", With(11, "PICTURE\t0"), "event picture 0 is not a frame"},
      {"a condition in no section", With(16, "EVENT_DISABLE\t9"), "condition 9 is in no section"},
      {"a talk block twice, not closed", With(22, "TALK_START_0{"), "talk scene 0 is there twice"},
      {"a block not closed", With(22, "EXECUTE_START_1{"), "command block 1 is not closed"},
      {"a line too long", With(21, "LINE\t0\t1\t0\t0\t" + std::string(100, 'x')), "21:5:"},
      {"no victory condition", no_victory, "warning: section 0 fights without a victory"},
  };
  for (const Case& c : cases) {
    const std::string lines = Joined(ScriptLines(c.script));
    // A substring is enough here, since one damage may bring further lines with it, as a block
    // opened at the end is also left unclosed.
    EXPECT_NE(lines.find(c.line), std::string::npos) << c.what << "\n" << lines;
  }
}

TEST(CheckScripts, KeywordListProblems) {
  Rows keywords = Keywords();
  // Both entries keep their own number and change only the word, so the report points at cell 1.
  // MAN_ON clashes with a word built into the program, while SECTION clashes with another entry of
  // the list.
  keywords[4] = "4\tMAN_ON";
  keywords[5] = "5\tSECTION";
  const std::string lines = Joined(ScriptLines(kGood, keywords));
  EXPECT_NE(lines.find("fskeyword.txt:4:1: the keyword is a word of the program"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find("fskeyword.txt:5:1: the keyword is there twice"), std::string::npos)
      << lines;
  // Leaves positions 0 to 19, so 20 is the first position with a role that has no keyword. The two
  // damaged entries are still in the list, and the search looks past their lines.
  keywords.resize(20);
  EXPECT_NE(Joined(ScriptLines(kGood, keywords)).find("has 20 keywords; position 20 has a role"),
            std::string::npos);
}

}  // namespace
