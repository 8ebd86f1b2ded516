// jwtool check over the loot tables and the effect table: good tables give no line about them,
// and each damage gives exactly its problem lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using jwtest::Rows;
using jwtest::Table;

// The tables of a good folder, by game path under the folder.
struct Tables {
  // Medicines 0..45 priced 30, except medicine 45 at 0.
  Rows medicines = [] {
    // Two title rows come first, so medicine m is at index m + 2.
    Rows rows{{"t"}, {"t"}};
    for (int m = 0; m < 46; ++m) {
      // Only the number in cell 0 and the price in cell 6 matter to these tests; the other cells
      // stay 0 to give the row its full width of 44.
      std::vector<std::string> row(44, "0");
      row[0] = std::to_string(m);
      // Medicine 45 exists but has no price, which keeps "worth 0" apart from "does not exist",
      // the case of number 46.
      row[6] = m == 45 ? "0" : "30";
      rows.push_back(row);
    }
    return rows;
  }();
  // Books 0 and 1 (picture 1, price 200); book 2 has no picture.
  Rows books = {{"t"},
                {"t"},
                {"0", "1", "1", "1", "0", "200", "0", "-1", "-1"},
                {"1", "1", "1", "1", "0", "200", "0", "-1", "-1"},
                {"2", "1", "1", "-1", "0", "200", "0", "-1", "-1"}};
  // A loot row is a table number followed by pairs of item and weight, up to a -1 or the end of
  // the row. Table 1 holds item 0 with weight 40 and item 8 with weight 30; table 2 holds only
  // item 3, and the 4 after its -1 is ignored.
  Rows loot0 = {{"loot"}, {"1", "0", "40", "8", "30"}, {"2", "3", "5", "-1", "4"}};
  // The thousands of a table number choose the file: 3000 belongs in box_3.txt, as 1002 would
  // belong in box_1.txt. Items of kind 3 are looked up among the books.
  Rows loot3 = {{"loot"}, {"3000", "0", "10", "1", "10"}};
  // Cell 4 names a progress effect. Skill 0 has none (-1), and skill 1 names 22, so the effect
  // table must keep a row for 22.
  Rows skills = {{"t"}, {"t"}, {"0", "0", "0", "0", "-1"}, {"1", "0", "0", "0", "22"}};
  // The 9s behind -1 would break the mode range of 0 to 1, yet this set has to pass: nothing in
  // that last row may be checked.
  Rows effects = {{"effect"},
                  {"21", "0", "50", "0", "-24"},
                  {"22", "1", "60", "3", "0"},
                  {"-1", "9", "9", "9", "9"}};
  // Stage scripts by stage (keyword 1 ends the header, 20 and 21 are the boxes); every stage
  // has the special positions 1 and 2.
  std::map<int, Rows> scripts = {
      {0, {{"BOXF", "0", "1", "0", "0", "3"}, {"BOXR", "1", "2", "120", "1"}, {"END"}}},
      {1, {{"BOXF", "7", "2", "6", "500", "1"}, {"END"}}},
  };
};

// The keyword list: positions 0..21, "END" at 1 and the boxes at 20 and 21.
std::string Keywords() {
  std::string text;
  // The checker knows the script words by their position in this list, so the spelling is free as
  // long as the scripts above use the same words. Filler words keep the positions in between
  // occupied.
  for (int n = 0; n <= 21; ++n)
    text += std::to_string(n) + "\t" +
            (n == 1    ? "END"
             : n == 20 ? "BOXF"
             : n == 21 ? "BOXR"
                       : "k" + std::to_string(n)) +
            "\r\n";
  return text;
}

std::vector<std::string> Lines(const Tables& t) {
  jwtest::TempDir dir;
  fs::create_directories(dir / "plusdata");
  fs::create_directories(dir / "effect");
  jwtest::WriteFile(dir / "plusdata/medicdata.txt", Table(t.medicines));
  jwtest::WriteFile(dir / "plusdata/kfbookdata.txt", Table(t.books));
  jwtest::WriteFile(dir / "plusdata/kfdata.txt", Table(t.skills));
  jwtest::WriteFile(dir / "plusdata/box_0.txt", Table(t.loot0));
  jwtest::WriteFile(dir / "plusdata/box_3.txt", Table(t.loot3));
  // These loot files hold a title row and no tables, so that they can be opened and give no lines
  // of their own.
  for (int k : {1, 2, 4})
    jwtest::WriteFile(dir / ("plusdata/box_" + std::to_string(k) + ".txt"), "loot\r\n");
  jwtest::WriteFile(dir / "effect/progressdata.txt", Table(t.effects));
  jwtest::WriteFile(dir / "plusdata/fskeyword.txt", Keywords());
  for (const auto& [stage, rows] : t.scripts) {
    char number[8];
    // Stage 1 becomes "001", which names the folder and both files in it. The buffer has room for
    // seven digits and the end mark.
    std::snprintf(number, sizeof number, "%03d", stage);
    const fs::path folder = dir / "stage" / number;
    fs::create_directories(folder);
    jwtest::WriteFile(folder / ("script" + std::string(number) + ".txt"), Table(rows));
    // Only positions 1 and 2 get a cell, so a box placed at 5 has none.
    jwtest::WriteFile(folder / ("stage" + std::string(number) + ".pos"),
                      "SpecPos01\t4\t12\r\nSpecPos02\t8\t9\r\n");
  }
  const jwtest::RunResult run =
      jwtest::Run(jwtest::Quote(JW_TOOL) + " check " + jwtest::Quote(dir.str()));
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  // Three kinds of line pass: loot files, the effect table and anything that mentions a script.
  // Complaints about the simplified medicine, book and skill tables are left out.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("plusdata\\box_", 0) == 0 || line.rfind("effect\\progressdata", 0) == 0 ||
        line.find("script") != std::string::npos)
      lines.push_back(line);
  return lines;
}

TEST(CheckTreasure, GoodTablesPass) {
  // A default Tables is the good set, which every damage below starts from.
  EXPECT_EQ(Lines(Tables{}), std::vector<std::string>{});
}

TEST(CheckTreasure, EachDamageGivesItsLines) {
  struct Case {
    const char* what;
    void (*damage)(Tables&);
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a table in the file of another kind",
       [](Tables& t) { t.loot0[2][0] = "1002"; },
       {"plusdata\\box_0.txt:2:0: loot table 1002 is looked up in box_1.txt, not in this file"}},
      {"a table number twice",
       [](Tables& t) { t.loot0[2][0] = "1"; },
       {"plusdata\\box_0.txt:2:0: loot table 1 again; the first row wins"}},
      {"items that do not exist or are worth nothing",
       [](Tables& t) {
         // Three ways for an item to fail: medicine 46 is one past the last, medicine 45 is there
         // but costs nothing, and book 2 has a row but no picture, which counts as not being
         // there.
         t.loot0[1][3] = "46";
         t.loot0[2][1] = "45";
         t.loot3[1][3] = "2";
       },
       {"plusdata\\box_0.txt:1:3: item 46 of kind 0 is not in medicdata.txt",
        "plusdata\\box_0.txt:2:1: item 45 is worth 0; a loot draw needs a price above 0",
        "plusdata\\box_3.txt:1:3: item 2 of kind 3 is not in kfbookdata.txt"}},
      {"weights not above 0 and too large",
       [](Tables& t) {
         t.loot0[1][2] = "0";
         t.loot0[1][4] = "-3";
         // 30000 + 2768 = 32768, one more than the 32767 a single draw can reach. Each weight is
         // fine alone; only the sum is at fault, so the line points at the first entry and not at
         // a weight.
         t.loot3[1][2] = "30000";
         t.loot3[1][4] = "2768";
       },
       {"plusdata\\box_0.txt:1:2: weight 0 is not above 0",
        "plusdata\\box_0.txt:1:4: weight -3 is not above 0",
        "plusdata\\box_3.txt:1:1: the weights add up to 32768, more than 32767 one draw reaches"}},
      {"an item without its weight and an empty table",
       [](Tables& t) {
         // Drops the weight of item 8, so the pair is cut at cell 4. The second table has its -1
         // at once and so no entries, which is reported at cell 1.
         t.loot0[1].pop_back();
         t.loot0[2] = {"2", "-1"};
       },
       {"plusdata\\box_0.txt:1:4: a number is missing",
        "plusdata\\box_0.txt:2:1: loot table 2 is empty"}},
      {"effect rows out of range or twice",
       [](Tables& t) {
         t.effects[1][1] = "2";
         t.effects[1][2] = "0";
         // Renumbering the second row does two things: effect 21 is there twice, and 22 is gone
         // although skill 1 names it. That is why a fourth line follows.
         t.effects[2][0] = "21";
       },
       {"effect\\progressdata.txt:1:1: mode (0 at the target, 1 full screen) 2 is not 0..1",
        "effect\\progressdata.txt:1:2: speed 0 is not 1..1000",
        "effect\\progressdata.txt:2:0: effect 21 again; the later row wins",
        "effect\\progressdata.txt: has no row for progress effect 22, which a skill names"}},
      {"a skill's effect past the end of the table",
       [](Tables& t) {
         // Number 196 is one past the table's last, 195, and is put in before the row of effect
         // 22. The expected line about 22 shows that no row after it is taken in; 196 itself gets
         // no line.
         t.effects.insert(t.effects.begin() + 2, {"196", "0", "50", "0", "0"});
         // Index 2 is skill 0, which named no effect before; skill 1 goes on naming 22, so both
         // skills are reported.
         t.skills[2][4] = "300";
       },
       {"effect\\progressdata.txt: has no row for progress effect 22, which a skill names",
        "effect\\progressdata.txt: a skill names progress effect 300, outside the table's 0 to "
        "195"}},
      {"box rows that name nothing",
       [](Tables& t) {
         // The numbers of a BOXF row are id, position, kind, item and count, and this row breaks
         // four of them at once. One bad value does not stop the check of the others.
         t.scripts[0] = {{"BOXF", "4096", "5", "0", "46", "0"},
                         {"BOXF", "3", "1", "0", "0"},
                         {"BOXR", "1", "2", "20", "1"},
                         {"BOXR", "2", "1", "500", "9"},
                         {"END"}};
         // Box ids are shared by all stages, so this 1 collides with the BOXR of stage 0. Kind 6
         // with item 0 is refused, while the good script's item 500 of that kind passes.
         t.scripts[1] = {{"BOXF", "1", "2", "6", "0", "1"}, {"END"}};
       },
       {"stage\\000\\script000.txt: box 4096: the id is outside 0..4095",
        "stage\\000\\script000.txt: box 4096: special position 5 has no cell",
        "stage\\000\\script000.txt: box 4096: holds item 46 of kind 0, which does not exist",
        "stage\\000\\script000.txt: box 4096: holds a count of 0",
        "stage\\000\\script000.txt: box 3: has 4 numbers; the row needs 5",
        "stage\\000\\script000.txt: box 1: the budget 20 does not buy the first entry of loot "
        "table 1 (30); the box stays closed",
        "stage\\000\\script000.txt: box 2: loot table 9 has no entries",
        "stage\\001\\script001.txt: box 1: stage 0 has a box of this id too; opening one "
        "removes both",
        "stage\\001\\script001.txt: box 1: holds item 0 of kind 6, which does not exist"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new good set for each case, so damages do not add up.
    Tables t;
    c.damage(t);
    EXPECT_EQ(Lines(t), c.lines);
  }
}

}  // namespace
