// Martial skills: the skill and book loaders, learning from books, costs, cooldowns, reach and
// the enhanced mode.
#include "rules/skills.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "newlib/edition.h"
#include "rules/character.h"
#include "rules/gametext.h"
#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace {

// A main-table row of skill k: column i of 1..46 holds 100 + i, the name column "s<k>"; then
// the cells of `tail` (buffer groups).
std::string MainRow(int k, const std::vector<std::string>& tail = {},
                    const std::map<int, std::string>& set = {}) {
  // Column 0 is always the skill number and cannot be replaced through `set`.
  std::string row = std::to_string(k);
  for (int column = 1; column <= 46; ++column) {
    std::string cell = column == 7 ? "s" + std::to_string(k) : std::to_string(100 + column);
    // A cell in `set` replaces the default, the name in column 7 included.
    if (auto it = set.find(column); it != set.end()) cell = it->second;
    row += "\t" + cell;
  }
  // The tail follows column 46, so the first buffer group of a main row starts at column 47.
  for (const std::string& cell : tail) row += "\t" + cell;
  return row;
}

// An extension row of skill k: column i of 4..23 holds 200 + i.
std::string ExtRow(int k, const std::vector<std::string>& tail = {},
                   const std::map<int, std::string>& set = {}) {
  // Columns 1 to 3 are filler that no test looks at.
  std::string row = std::to_string(k) + "\t9\t9\tname";
  for (int column = 4; column <= 23; ++column) {
    std::string cell = std::to_string(200 + column);
    if (auto it = set.find(column); it != set.end()) cell = it->second;
    row += "\t" + cell;
  }
  // The tail starts at column 24 here, directly after the fixed extension columns.
  for (const std::string& cell : tail) row += "\t" + cell;
  return row;
}

// The skill and book tables start with two title lines, which the loaders pass over.
std::string Lines(const std::vector<std::string>& rows) {
  std::string text = "title\r\ntitle\r\n";
  for (const std::string& row : rows) text += row + "\r\n";
  return text;
}

// Six cells of a buffer group: targets, code, chance, duration, percent, amount.
std::vector<std::string> Group(int n) {
  // Each cell carries n in a different range, so a misplaced cell can be recognised: group 2 is 2,
  // 12, 22, 32, 1, 42.
  return {std::to_string(n),
          std::to_string(10 + n),
          std::to_string(20 + n),
          std::to_string(30 + n),
          "1",
          std::to_string(40 + n)};
}
std::vector<std::string> Groups(int count) {
  std::vector<std::string> cells;
  // Counting from 1 gives the groups the codes 11, 12, 13 and so on, the values the tests look
  // for.
  for (int n = 1; n <= count; ++n) {
    auto g = Group(n);
    cells.insert(cells.end(), g.begin(), g.end());
  }
  return cells;
}

// Lists all kSkillBuffers codes, unused entries included, so that a comparison also checks that
// the rest are -1.
std::vector<int> Codes(const BufferEntry* list) {
  std::vector<int> codes;
  for (int i = 0; i < kSkillBuffers; ++i) codes.push_back(list[i].code);
  return codes;
}

// The skill and book tables and `skills` itself are global. The fixture dirties the tables before
// each test and detaches the battle and reach callback afterwards, since those belong to a single
// test.
class SkillsTest : public jwtest::InGameFolder {
 protected:
  void SetUp() override {
    InGameFolder::SetUp();
    // Filled with junk and not with zeros, so a field that a loader fails to set or clear does not
    // pass as an empty one.
    std::memset(skillTable, 0x55, sizeof skillTable);
    std::memset(skillBooks, 0x55, sizeof skillBooks);
  }
  void TearDown() override {
    skills.SetBattle(nullptr);
    skills.SetEquipReach(nullptr);
    InGameFolder::TearDown();
  }
};

// Main cells hold 100 plus their column and extension cells 200 plus theirs, so each pair below
// needs only a field and a column number. Column 7 holds the name and is checked as text.
TEST_F(SkillsTest, MainAndExtensionColumnsFillTheirFields) {
  Write("plusdata/kfdata.txt", Lines({MainRow(0, Groups(2))}));
  Write("plusdata/exkfdata.txt", Lines({ExtRow(0, Groups(1))}));
  skills.LoadSkills();
  const KfRecord& r = skillTable[0];
  EXPECT_EQ(r.inUse, 1);
  EXPECT_STREQ(r.name, "s0");
  // Field and the main column it comes from.
  const std::pair<int32_t, int> main[] = {{r.icon, 1},
                                          {r.attackAnim, 2},
                                          {r.startEffect, 3},
                                          {r.progressEffect, 4},
                                          {r.value3, 5},
                                          {r.tier, 6},
                                          {r.sect, 8},
                                          {r.targets, 9},
                                          {r.cooldownGroup, 10},
                                          {r.cooldown, 11},
                                          {r.value41, 12},
                                          {r.reach, 13},
                                          {r.area, 14},
                                          {r.hate, 15},
                                          {r.hpCost, 16},
                                          {r.rageCost, 17},
                                          {r.mpCost, 18},
                                          {r.physFixed, 19},
                                          {r.iceFixed, 20},
                                          {r.fireFixed, 21},
                                          {r.physPercent, 22},
                                          {r.icePercent, 23},
                                          {r.firePercent, 24},
                                          {r.hpFixed, 25},
                                          {r.rageFixed, 26},
                                          {r.mpFixed, 27},
                                          {r.hpPercent, 28},
                                          {r.ragePercent, 29},
                                          {r.mpPercent, 30},
                                          {r.hpShare, 31},
                                          {r.rageShare, 32},
                                          {r.mpShare, 33},
                                          {r.hpDrain, 34},
                                          {r.rageDrain, 35},
                                          {r.mpDrain, 36},
                                          {r.push, 37},
                                          {r.pull, 38},
                                          {r.removals[0].targets, 39},
                                          {r.removals[0].mask, 40},
                                          {r.removals[0].value, 41},
                                          {r.removals[0].strength, 42},
                                          {r.removals[1].targets, 43},
                                          {r.removals[1].strength, 46}};
  // The column is printed on failure because the pair holds only the field's value, not its name.
  for (auto [field, column] : main) EXPECT_EQ(field, 100 + column) << "main column " << column;
  const std::pair<int32_t, int> ext[] = {
      {r.enhanceWho, 4},     {r.condType1, 5},       {r.condValue1, 6},      {r.condType2, 7},
      {r.condValue2, 8},     {r.enhValue83, 9},      {r.resetSkill, 10},     {r.enhHate, 11},
      {r.enhPhysFixed, 12},  {r.enhIceFixed, 13},    {r.enhFireFixed, 14},   {r.enhPhysPercent, 15},
      {r.enhIcePercent, 16}, {r.enhFirePercent, 17}, {r.enhHpFixed, 18},     {r.enhRageFixed, 19},
      {r.enhMpFixed, 20},    {r.enhHpPercent, 21},   {r.enhRagePercent, 22}, {r.enhMpPercent, 23}};
  for (auto [field, column] : ext) EXPECT_EQ(field, 200 + column) << "ext column " << column;
  // A group of six cells lands in the entry's own order.
  const BufferEntry& b = r.buffers[1];
  // buffers[1] comes from group 2, whose cells are targets 2, code 12, chance 22, duration 32,
  // percent 1 and amount 42. The source has no cell and is 0.
  EXPECT_EQ(
      (std::vector<int>{b.code, b.chance, b.percent, b.amount, b.duration, b.source, b.targets}),
      (std::vector<int>{12, 22, 1, 42, 32, 0, 2}));
  // Two groups were given in the main row and one in the extension row; the entries after them
  // must be -1, not junk from SetUp.
  EXPECT_EQ(Codes(r.buffers), (std::vector<int>{11, 12, -1, -1}));
  EXPECT_EQ(Codes(r.enhancedBuffers), (std::vector<int>{11, -1, -1, -1}));
}

// Row 0 offers five groups and the fifth is dropped. Row 1 has none, so all its codes are -1. Rows
// 2 and 3 put something other than a number where a group should begin.
TEST_F(SkillsTest, BufferGroupsEndAtFourOrAtATextCell) {
  std::vector<std::string> text_third = Groups(2);
  text_third.push_back("none");  // a cell of letters only
  text_third.push_back("x");
  // The empty cell stands where the second group's targets should be. It ends the list, so the
  // complete group after it is not read, and only code 11 remains.
  std::vector<std::string> hole_second = Group(1);
  hole_second.push_back("");
  auto rest = Group(3);
  hole_second.insert(hole_second.end(), rest.begin(), rest.end());
  Write("plusdata/kfdata.txt", Lines({MainRow(0, Groups(5)), MainRow(1), MainRow(2, text_third),
                                      MainRow(3, hole_second)}));
  skills.LoadSkills();
  EXPECT_EQ(Codes(skillTable[0].buffers), (std::vector<int>{11, 12, 13, 14}));
  EXPECT_EQ(Codes(skillTable[1].buffers), (std::vector<int>{-1, -1, -1, -1}));
  // The number rule reads a cell of letters only as 0, so it still starts a group.
  EXPECT_EQ(Codes(skillTable[2].buffers)[0], 11);
  EXPECT_EQ(Codes(skillTable[3].buffers), (std::vector<int>{11, -1, -1, -1}));
}

// The two main tables count rows differently. Player rows count from the first data row, but enemy
// rows include the two titles. Number 4 is the fourth data row of the enemy table: counted from
// the first data row it would be row 3 and pass, yet it is row 5, fails, and leaves 400 unread.
TEST_F(SkillsTest, RowRulesOfTheFourTables) {
  // A number must be at least its row index, but need not rise: 4 in row 4 passes although 5 came
  // before it, and 7 in row 5 passes. 1024 has no slot and is logged and skipped, and 3 in row 6
  // ends the table.
  Write("plusdata/kfdata.txt", Lines({MainRow(0), MainRow(1), MainRow(5), MainRow(1024), MainRow(4),
                                      MainRow(7), MainRow(3)}));
  Write("plusdata/exkfdata.txt", Lines({ExtRow(0), ExtRow(0), ExtRow(1)}));
  // Enemy rows: number at least the row index; row 5 holds 4 < 5 and ends the table.
  Write("plusdata/kfdata-enemy.txt",
        Lines({MainRow(200), MainRow(201), MainRow(300), MainRow(4), MainRow(400)}));
  // Every extension row of enemies is read, whatever its number.
  Write("plusdata/exkfdata-enemy.txt", Lines({ExtRow(300), ExtRow(201), ExtRow(-3)}));
  skills.LoadSkills();
  std::vector<int> used;
  for (int k = 0; k < kSkillSlots; ++k)
    if (skillTable[k].inUse) used.push_back(k);
  // Skill 3 is absent because its row ended the player table, and 400 because it stood after the
  // row that ended the enemy table.
  EXPECT_EQ(used, (std::vector<int>{0, 1, 4, 5, 7, 200, 201, 300}));
  EXPECT_NE(Log().find("names skill 1024"), std::string::npos) << Log();
  EXPECT_NE(Log().find("names skill -3"), std::string::npos) << Log();
  // exkfdata stopped at its second row (0 < 1).
  EXPECT_EQ(skillTable[1].enhanceWho, 0);
  // 204 is extension column 4. Skills 300 and 201 have it too, although their extension rows are
  // not in rising order.
  EXPECT_EQ(skillTable[0].enhanceWho, 204);
  EXPECT_EQ(skillTable[300].enhanceWho, 204);
  EXPECT_EQ(skillTable[201].enhanceWho, 204);
  // Records no table filled are empty.
  EXPECT_EQ(skillTable[2].cooldownGroup, -1);
  EXPECT_EQ(skillTable[2].resetSkill, -1);
  EXPECT_EQ(Codes(skillTable[2].enhancedBuffers), (std::vector<int>{-1, -1, -1, -1}));
}

// Skill 0 counts as in use even when no table could be read, with empty buffers and no enhanced
// mode. All other slots are unused.
TEST_F(SkillsTest, MissingTablesLeaveSkillZeroOnly) {
  skills.LoadSkills();
  for (int k = 0; k < kSkillSlots; ++k) ASSERT_EQ(skillTable[k].inUse, k == 0 ? 1 : 0) << k;
  EXPECT_EQ(skillTable[0].enhanceWho, 0);
  EXPECT_EQ(Codes(skillTable[0].buffers), (std::vector<int>{-1, -1, -1, -1}));
}

// Of the 180 rows, numbers 0 to 177 are loaded and the last two are ignored.
TEST_F(SkillsTest, PlayerRowsStopAtTheEditionsCount) {
  std::vector<std::string> rows;
  for (int k = 0; k < 180; ++k) rows.push_back(MainRow(k));
  Write("plusdata/kfdata.txt", Lines(rows));
  skills.LoadSkills();
  EXPECT_EQ(skillTable[177].inUse, 1);
  EXPECT_EQ(skillTable[178].inUse, 0);
}

TEST_F(SkillsTest, LongNamesAreCutAtACharacterBoundary) {
  // 14 single bytes, then a two-byte character that does not fit in 15 bytes.
  std::string name = std::string(14, 'a') + "\xA4\x40";
  Write("plusdata/kfdata.txt", Lines({MainRow(0, {}, {{7, name}})}));
  skills.LoadSkills();
  EXPECT_STREQ(skillTable[0].name, std::string(14, 'a').c_str());
}

// A book goes to the slot its number names. Number 250 has no slot and is logged and skipped,
// while 4 in row 3 is accepted with a short row. Number 2 in row 4 is below its row index and ends
// the table. Slots that were not filled have picture -1.
TEST_F(SkillsTest, BooksLoadByNumber) {
  Write("plusdata/kfbookdata.txt",
        Lines({"0\t1\t2\t3\t4\t5\t6\t7\t8", "1\t11\t12\t13\t14\t15\t16\t-1\t-1", "250\t1",
               "4\t41\t42\t43", "2\t0\t0\t9"}));
  skills.LoadSkillBooks();
  const KfBookRecord& b = skillBooks[0];
  EXPECT_EQ((std::vector<int>{b.needLevel, b.pointCost, b.picture, b.value3, b.price, b.stockWeight,
                              b.prerequisite1, b.prerequisite2}),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(skillBooks[1].prerequisite2, -1);
  EXPECT_EQ(skillBooks[4].picture, 43);
  EXPECT_EQ(skillBooks[2].picture, -1);  // after the row that ended the table
  EXPECT_EQ(skillBooks[199].picture, -1);
  EXPECT_NE(Log().find("names book 250"), std::string::npos) << Log();
}

// Learning from books.
class LearnTest : public SkillsTest {
 protected:
  // The base fixture fills the tables with junk, so Reset has to come after it.
  void SetUp() override {
    SkillsTest::SetUp();
    Reset();
  }
  // A character that knows nothing, shown at level 5 with 6 points, and books without needs.
  void Reset() {
    // In this order of members the fifth is the level needed, the sixth the point cost and the
    // last two the prerequisites, where -1 means none.
    for (KfBookRecord& b : skillBooks) b = KfBookRecord{-1, 0, 0, 0, 1, 0, -1, -1};
    for (KfRecord& r : skillTable) r.tier = 1;
    ManRecord& man = roster[3];
    std::memset(&man, 0, sizeof man);
    man.inUse = 1;
    // Skill 0 is a real skill, so an empty slot needs -1; the zeros from memset would mean that he
    // knows it.
    std::fill(std::begin(man.skills), std::end(man.skills), -1);
    std::fill(std::begin(man.battleSkills), std::end(man.battleSkills), -1);
    ManRecord::Set(man.level, 4);  // shown as 5
    ManRecord::Set(man.skillPoints, 6);
  }
  void Knows(std::vector<int> list) {
    // Starts at slot 10, so a search that looked only at the first slots would not find these
    // skills.
    for (size_t i = 0; i < list.size(); ++i) roster[3].skills[10 + i] = list[i];
  }
};

// For tier 2, one of the prerequisites is enough; for tier 7, every one that is set must be known.
// A -1 beside a set prerequisite does not satisfy tier 2 by itself. Level and points pass when
// exactly met: shown level 5 passes for 5 but not 6, and 6 points pay for 6 but not 7.
TEST_F(LearnTest, RequirementsOfABook) {
  struct Case {
    int tier, need_level, points, p1, p2;
    std::vector<int> known;
    int expected;
  } cases[] = {
      {2, 1, 0, 12, -1, {12}, 1}, {2, 1, 0, 12, -1, {}, 0},   {2, 1, 0, -1, -1, {}, 1},
      {2, 1, 0, 12, 30, {30}, 1}, {2, 1, 0, -1, 30, {}, 0},   {7, 1, 0, 12, 30, {12, 30}, 1},
      {7, 1, 0, 12, 30, {12}, 0}, {7, 1, 0, -1, -1, {}, 1},   {7, 1, 0, -1, 30, {30}, 1},
      {1, 5, 0, -1, -1, {}, 1},   {1, 6, 0, -1, -1, {}, 0},   {1, 1, 6, -1, -1, {}, 1},
      {1, 1, 7, -1, -1, {}, 0},   {1, 1, 0, -1, -1, {40}, 0},  // knows it already
  };
  for (const Case& c : cases) {
    // Without this, skills known in one case would still be known in the next.
    Reset();
    skillTable[40].tier = c.tier;
    skillBooks[40] = KfBookRecord{1, 0, 0, 0, c.need_level, c.points, c.p1, c.p2};
    Knows(c.known);
    EXPECT_EQ(skills.CanLearnFromBook(3, 40), c.expected)
        << "tier " << c.tier << " level " << c.need_level << " points " << c.points << " needs "
        << c.p1 << "," << c.p2;
  }
  // Book 200 and character 256 lie just past the ends of their tables and are refused.
  EXPECT_EQ(skills.CanLearnFromBook(3, 200), 0);
  EXPECT_EQ(skills.CanLearnFromBook(256, 40), 0);
}

TEST_F(LearnTest, ALevelBeyondTheCapCountsAsTheLastLevel) {
  Reset();
  // Uncapped, 500 would satisfy both needs; with the cap the shown level is 60, so 60 passes and
  // 61 does not.
  ManRecord::Set(roster[3].level, 500);  // an edited save; the last level is 59, shown as 60
  for (int need : {60, 61}) {
    skillBooks[40] = KfBookRecord{1, 0, 0, 0, need, 0, -1, -1};
    EXPECT_EQ(skills.CanLearnFromBook(3, 40), need == 60 ? 1 : 0) << need;
  }
}

// LearnFromBook does not check the requirements itself. Skill 41 costs 9 with only 2 points left,
// and the points still drop to 0 instead of the call being refused. Callers ask CanLearnFromBook
// first if that matters.
TEST_F(LearnTest, LearningSpendsPointsAndTakesAFreeBattleSlot) {
  int32_t learned[kLearnedFlags] = {};
  skillBooks[40].pointCost = 4;
  // Occupies the first three battle slots, so skill 40 must go into slot 3. Any number other than
  // -1 would do.
  std::fill(roster[3].battleSkills, roster[3].battleSkills + 3, 7);
  skills.LearnFromBook(3, 40, learned);
  EXPECT_EQ(characters.KnowsSkill(3, 40), 1);
  EXPECT_EQ(ManRecord::Get(roster[3].skillPoints), 2);
  EXPECT_EQ(roster[3].battleSkills[3], 40);
  EXPECT_EQ(learned[40], 1);
  // Points never fall below 0; a full set of battle slots stays as it is.
  skillBooks[41].pointCost = 9;
  std::fill(std::begin(roster[3].battleSkills), std::end(roster[3].battleSkills), 7);
  // The array of learned flags is optional, and null is accepted here.
  skills.LearnFromBook(3, 41, nullptr);
  EXPECT_EQ(ManRecord::Get(roster[3].skillPoints), 0);
  EXPECT_EQ(std::count(std::begin(roster[3].battleSkills), std::end(roster[3].battleSkills), 41),
            0);
}

// A battle of a few units for the rules that read one.
class FakeBattle : public SkillBattle {
 public:
  // Everything the fake knows about one unit. Tests fill in the fields directly and read back what
  // the skill rules wrote to vital, cooldowns and last.
  struct Unit {
    ManRecord* man = nullptr;
    std::map<int, std::pair<int, int>> buffers;     // code -> percent, flat
    std::map<int, std::pair<int, int>> formations;  // code -> percent, flat
    int vital[3][2] = {};                           // current, maximum
    std::map<int, int> cooldowns;
    int last = -1;
    bool behind = false;  // struck from behind by anyone
  };
  Unit units[4];
  int refreshed = 0;

  // Only this lookup checks the range; the other methods index `units` directly and need a unit
  // from 0 to 3.
  ManRecord* UnitCharacter(int u) override { return u >= 0 && u < 4 ? units[u].man : nullptr; }
  // Compares addresses, so a copy of a unit's record does not count as that unit.
  int CharacterUnit(const ManRecord& man) const override {
    for (int u = 0; u < 4; ++u)
      if (units[u].man == &man) return u;
    return -1;
  }
  void BufferModifier(int u, int code, int* p, int* f) const override {
    Lookup(units[u].buffers, code, p, f);
  }
  void FormationModifier(int u, int code, int* p, int* f) const override {
    Lookup(units[u].formations, code, p, f);
  }
  // Presence alone counts: a buffer stored with percent 0 and flat 0 is still carried.
  bool CarriesBuffer(int u, int code) const override { return units[u].buffers.count(code); }
  // Ignores who strikes; the flag belongs to the target.
  bool FromBehind(int, int t) const override { return units[t].behind; }
  void Vital(int u, SkillVital v, int* current, int* maximum) const override {
    *current = units[u].vital[v][0];
    *maximum = units[u].vital[v][1];
  }
  void SetVital(int u, SkillVital v, int value) override { units[u].vital[v][0] = value; }
  void SetCooldown(int u, int k, int value) override { units[u].cooldowns[k] = value; }
  int LastSkill(int u) const override { return units[u].last; }
  void SetLastSkill(int u, int k) override { units[u].last = k; }
  // Counts the calls, so a test can see that paying reports once per skill used.
  void CostsPaid() override { ++refreshed; }

 private:
  // An absent code gives 0 and 0, which changes nothing when added to a cost or a cooldown.
  static void Lookup(const std::map<int, std::pair<int, int>>& m, int code, int* p, int* f) {
    auto it = m.find(code);
    *p = it == m.end() ? 0 : it->second.first;
    *f = it == m.end() ? 0 : it->second.second;
  }
};

// Gives the rule tests an empty skill table and one character who is unit 1. Tests attach the
// battle themselves, so that results with and without it can be compared.
class BattleRulesTest : public SkillsTest {
 protected:
  void SetUp() override {
    SkillsTest::SetUp();
    std::memset(skillTable, 0, sizeof skillTable);
    // Group 0 is a real group: with zeros left here, using one skill would start the cooldown of
    // every other.
    for (KfRecord& r : skillTable) r.cooldownGroup = -1;
    std::memset(&man_, 0, sizeof man_);
    std::fill(std::begin(man_.equip), std::end(man_.equip), -1);
    // 100 percent leaves costs and cooldowns as the skill states them.
    man_.cooldownRate = man_.mpCostRate = man_.rageCostRate = 100;
    battle_.units[1].man = &man_;
  }
  ManRecord man_;
  FakeBattle battle_;
};

// The character's rate is applied first and the buffers change the result: 200 mana at 50 percent
// is 100, and buffer 23 takes 10 percent of that, giving 90. Rage is 40 at 150 percent, so 60,
// plus a flat 7. Without a character there is no rate.
TEST_F(BattleRulesTest, CostsWithRatesAndBuffers) {
  KfRecord& r = skillTable[9];
  r.hpCost = 100;
  r.mpCost = 200;
  r.rageCost = 40;
  man_.mpCostRate = 50;
  man_.rageCostRate = 150;
  // Outside battle: the rates only.
  EXPECT_EQ(skills.SkillHpCost(9, &man_, -1), 100);
  EXPECT_EQ(skills.SkillMpCost(9, &man_, -1), 100);
  EXPECT_EQ(skills.SkillRageCost(9, &man_, -1), 60);
  EXPECT_EQ(skills.SkillMpCost(9, nullptr, -1), 200);
  skills.SetBattle(&battle_);
  auto& b = battle_.units[1].buffers;
  b[18] = {20, 5};    // hp cost up
  b[19] = {-50, -3};  // hp cost down: its magnitude counts
  b[23] = {-10, 0};
  b[20] = {0, 7};
  // 100 - 30 + 5 - 3 = 72. Code 19 lowers the cost by the size of its values, whatever their sign.
  EXPECT_EQ(skills.SkillHpCost(9, &man_, 1), 100 + 100 * (20 - 50) / 100 + 5 - 3);
  EXPECT_EQ(skills.SkillMpCost(9, &man_, 1), 90);
  EXPECT_EQ(skills.SkillRageCost(9, &man_, 1), 67);
  // With unit -1 the buffers are not read, even though a battle is attached.
  EXPECT_EQ(skills.SkillHpCost(9, &man_, -1), 100);
  b[19] = {-300, 0};  // a cost never becomes negative
  EXPECT_EQ(skills.SkillHpCost(9, &man_, 1), 0);
}

// The character's rate is a percentage, and the values of code 91 are taken off it: 50 - 10 - 5 -
// 20 = 15 percent of 300 is 45. The flat 5 counts as percentage points, not as time. Once the
// reductions exceed the rate the cooldown is 0 and not negative.
TEST_F(BattleRulesTest, Cooldowns) {
  skillTable[9].cooldown = 300;
  man_.cooldownRate = 50;
  EXPECT_EQ(skills.SkillCooldown(9, &man_), 150);
  EXPECT_EQ(skills.SkillCooldown(9, nullptr), 300);
  skills.SetBattle(&battle_);
  battle_.units[1].buffers[91] = {10, 5};
  battle_.units[1].formations[91] = {20, 0};
  EXPECT_EQ(skills.SkillCooldown(9, &man_), 300 * 15 / 100);
  battle_.units[1].formations[91] = {90, 0};
  EXPECT_EQ(skills.SkillCooldown(9, &man_), 0);
  // The base edition has no cooldown buffers.
  SetEdition(false, false);
  EXPECT_EQ(skills.SkillCooldown(9, &man_), 150);
}

int ReachBonus(int instance) {
  // Answers 2 for -1 as well, so a rule that asked about an empty slot would give a wrong reach
  // and fail the test.
  return instance == 5 ? 0 : instance == 6 ? 3 : 2;
}

// The first worn piece with a bonus other than 0 counts, not the largest and not the sum: pieces 7
// and 6 give 3 + 2 = 5. Empty slots and piece 5 with its 0 are passed over. The total stops at 15,
// so 14 + 3 gives 15.
TEST_F(BattleRulesTest, Reach) {
  skills.SetEquipReach(ReachBonus);
  KfRecord& r = skillTable[9];
  struct Case {
    int targets, reach;
    std::vector<int> equip;
    int expected;
  } cases[] = {
      {1, 5, {6}, 0},           {5, 0, {6}, 0},    {4, 14, {6}, 15},
      {4, 3, {-1, 5, 6, 7}, 6}, {4, 3, {7, 6}, 5}, {4, 3, {}, 3},
  };
  for (const Case& c : cases) {
    r.targets = c.targets;
    r.reach = c.reach;
    std::fill(std::begin(man_.equip), std::end(man_.equip), -1);
    std::copy(c.equip.begin(), c.equip.end(), man_.equip);
    EXPECT_EQ(skills.SkillReach(9, &man_), c.expected) << c.targets << " " << c.reach;
  }
  r.targets = 4;
  r.reach = 14;
  // Without a character there is no equipment to ask about, so the skill's own reach of 14 is
  // returned.
  EXPECT_EQ(skills.SkillReach(9, nullptr), 14);
}

// Unit 1 uses the skill on unit 2. In `who`, bit 1 selects the user, bit 2 the target, and 3
// accepts either. Buffer 33 is only on the target, so 1 fails where 2 and 3 succeed.
TEST_F(BattleRulesTest, EnhancedModeConditions) {
  skills.SetBattle(&battle_);
  KfRecord& r = skillTable[9];
  FakeBattle::Unit& a = battle_.units[1];
  FakeBattle::Unit& t = battle_.units[2];
  a.vital[kVitalHp][0] = 10;
  a.vital[kVitalHp][1] = 100;
  t.vital[kVitalHp][0] = 80;
  t.vital[kVitalHp][1] = 100;
  t.vital[kVitalRage][1] = 0;  // a maximum of 0 reads as 0 percent
  t.buffers[33] = {0, 0};
  // Type 4 compares with the last skill of the user, even when `who` names the target: the
  // target's own value is -1, and the case with 12 still succeeds.
  a.last = 12;
  // Type 0 asks for a carried buffer, 1 for a strike from behind and 2 for both. Type 3 holds when
  // health is at most `value` percent, so 80 passes and 79 does not. Type 5 runs the other way:
  // the rage percentage must be at least `value`, so 0 passes and 1 does not. Type 9 is unknown
  // and never holds.
  struct Case {
    int who, type, value;
    bool behind;
    int expected;
  } cases[] = {
      {0, 0, 33, false, 0},  // no enhanced mode
      {2, 0, 33, false, 1}, {1, 0, 33, false, 0}, {3, 0, 33, false, 1}, {2, 1, 0, true, 1},
      {2, 1, 0, false, 0},  {2, 2, 33, true, 1},  {2, 2, 33, false, 0}, {2, 3, 80, false, 1},
      {2, 3, 79, false, 0}, {1, 3, 10, false, 1}, {2, 4, 12, false, 1}, {2, 4, 13, false, 0},
      {2, 5, 0, false, 1},  {2, 5, 1, false, 0},  {2, 9, 0, false, 0},
  };
  for (const Case& c : cases) {
    r.enhanceWho = c.who;
    r.condType1 = c.type;
    r.condValue1 = c.value;
    // An unknown type never holds, which leaves the first condition to decide each case.
    r.condType2 = 7;  // never
    t.behind = c.behind;
    EXPECT_EQ(skills.IsEnhanced(1, 9, 2), c.expected)
        << "who " << c.who << " type " << c.type << " value " << c.value;
  }
  // The second condition alone is enough.
  r.enhanceWho = 2;
  r.condType1 = 7;
  r.condType2 = 0;
  r.condValue2 = 33;
  EXPECT_EQ(skills.IsEnhanced(1, 9, 2), 1);
  skills.SetBattle(nullptr);
  // Without a battle there is nothing to test the conditions against, so the skill is not
  // enhanced.
  EXPECT_EQ(skills.IsEnhanced(1, 9, 2), 0);
}

// Skills in the same group start cooling down together, each with its own length: 200 for skill 9
// and 500 for skill 30. Skill 31 is in another group and gets no entry in the map.
TEST_F(BattleRulesTest, PayingCostsStartsTheGroupsCooldowns) {
  skills.SetBattle(&battle_);
  FakeBattle::Unit& a = battle_.units[1];
  a.vital[kVitalHp][0] = 50;
  a.vital[kVitalHp][1] = 40;  // current above a lowered maximum
  a.vital[kVitalMp][0] = 30;
  a.vital[kVitalMp][1] = 100;
  a.vital[kVitalRage][0] = 5;
  a.vital[kVitalRage][1] = 100;
  KfRecord& k = skillTable[9];
  k.hpCost = 5;
  k.mpCost = 20;
  k.rageCost = 10;
  k.cooldown = 200;
  skillTable[9].cooldownGroup = 4;
  skillTable[30].cooldownGroup = 4;
  skillTable[30].cooldown = 500;
  skillTable[31].cooldownGroup = 5;
  skills.ApplySkillCosts(1, 9);
  // The cost comes off first and the limit applies afterwards: 50 - 5 = 45 is cut to 40. Limiting
  // first would leave 35.
  EXPECT_EQ(a.vital[kVitalHp][0], 40);
  EXPECT_EQ(a.vital[kVitalMp][0], 10);
  // The cost of 10 exceeds the 5 available. It is still charged, and rage stops at 0.
  EXPECT_EQ(a.vital[kVitalRage][0], 0);
  EXPECT_EQ(a.cooldowns, (std::map<int, int>{{9, 200}, {30, 500}}));
  EXPECT_EQ(a.last, 9);
  EXPECT_EQ(battle_.refreshed, 1);
  // Without a group: its own cooldown, and the last skill stays.
  skillTable[31].cooldownGroup = -1;
  skillTable[31].cooldown = 100;
  skills.ApplySkillCosts(1, 31);
  EXPECT_EQ(a.cooldowns[31], 100);
  EXPECT_EQ(a.last, 9);
}

TEST_F(BattleRulesTest, HarmfulAndPureBufferSkills) {
  // The two rows differ, apart from number and name, only in column 5: 1 marks a helpful status
  // and 0 a harmful one.
  Write("plusdata/statusdata.txt", "h\r\n0\tgood\t0\t0\t0\t1\t0\r\n1\tbad\t0\t0\t0\t0\t0\r\n");
  load_status_table();
  KfRecord& r = skillTable[9];
  // BattleRulesTest zeroed the table, and code 0 is a real status here, so the entries must be
  // emptied before the test fills any.
  for (BufferEntry& b : r.buffers) b.code = -1;
  // The entries before this one are empty, so the search has to look past them and may not stop at
  // the first -1.
  r.buffers[2].code = 0;
  EXPECT_EQ(skills.HasHarmfulBuffer(9), 0);
  r.buffers[3].code = 1;
  EXPECT_EQ(skills.HasHarmfulBuffer(9), 1);
  EXPECT_EQ(skills.IsPureBufferSkill(9), 1);
  // Sets one field at a time and clears it again, so each is shown to end the pure state by
  // itself. The value -1 checks that a negative amount counts as much as a positive one.
  for (int32_t KfRecord::*field :
       {&KfRecord::hpFixed, &KfRecord::mpPercent, &KfRecord::iceFixed, &KfRecord::firePercent}) {
    r.*field = -1;
    EXPECT_EQ(skills.IsPureBufferSkill(9), 0);
    r.*field = 0;
  }
  r.push = 2;  // pushing alone keeps a skill pure
  EXPECT_EQ(skills.IsPureBufferSkill(9), 1);
}

}  // namespace
