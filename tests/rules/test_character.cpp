// Characters: the roster loaders, the template and the skill lists.
#include "rules/character.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "newlib/edition.h"
#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace {

constexpr int kColumns = 68;  // columns 0..67 of a mandata row

// A mandata row of character c: column i holds 1000 + i unless `set` says otherwise; the name
// column holds "n<c>".
std::string ManRow(int c, const std::map<int, std::string>& set = {}) {
  // A cell carries its own column number, so a field read from the wrong column shows a wrong
  // value: column 11 holds 1011, column 12 holds 1012.
  std::string row;
  for (int column = 0; column < kColumns; ++column) {
    std::string cell = column == 0   ? std::to_string(c)
                       : column == 1 ? "n" + std::to_string(c)
                                     : std::to_string(1000 + column);
    // The override comes last, so it can replace the number and name cells too.
    if (auto it = set.find(column); it != set.end()) cell = it->second;
    row += (column ? "\t" : "") + cell;
  }
  // The row brings its own line end and can be joined to the next with a plain +. Passing it to
  // Lines() would add a second one, an empty line in the table.
  return row + "\r\n";
}

// Puts two title lines before the rows, since the loaders take their first data row from the third
// line. The rows must come without line ends.
std::string Lines(const std::vector<std::string>& rows) {
  std::string text = "title\r\ntitle\r\n";
  for (const std::string& row : rows) text += row + "\r\n";
  return text;
}

// Copies n entries without a bounds check, so from + n must stay within kManSkills.
std::vector<int> Skills(const ManRecord& man, int from, int n) {
  return std::vector<int>(man.skills + from, man.skills + from + n);
}
std::vector<int> BattleSkills(const ManRecord& man) {
  return std::vector<int>(std::begin(man.battleSkills), std::end(man.battleSkills));
}

class CharacterTest : public jwtest::InGameFolder {
 protected:
  void SetUp() override {
    InGameFolder::SetUp();
    // The roster outlives a single test, and a zeroed one would hide fields the loader fails to
    // write. With this fill an unwritten int32_t reads 1431655765, so an expected 0 or -1 proves
    // that the loader stored it.
    std::memset(roster, 0x55, sizeof roster);
  }

  // The three tables with characters 0, 1, 5 and 85, the last one read.
  void WriteTables(const std::string& kf = "") {
    // Characters 5 and 85 get level cells 1 and 0, the two lowest inputs. Character 3 stands after
    // 85 to show where reading ends, and the skill table below repeats that order.
    Write("plusdata/mandata.txt", "t\r\nt\r\n" + ManRow(0) + ManRow(1) + ManRow(5, {{8, "1"}}) +
                                      ManRow(85, {{8, "0"}}) + ManRow(3));
    Write("plusdata/mankfdata.txt",
          kf.empty() ? Lines({"0\t23\t142", "5\t3\t-1\t9", "85\t1", "3\t4"}) : kf);
    // Character 1 has no row here, which lets RowFillsEveryField check the value of a character
    // this table leaves out.
    Write("plusdata/manbattledata.txt", Lines({"0\tname\t4", "5\tname\t7", "85\tname\t2"}));
  }
};

// Character 1 has no overrides, so each expected value follows from its column number alone.
// Fields wrapped in ManRecord::Get are stored masked; the others are compared as they are.
TEST_F(CharacterTest, RowFillsEveryField) {
  WriteTables();
  characters.LoadRoster();
  const ManRecord& m = roster[1];
  auto col = [](int column) { return 1000 + column; };
  EXPECT_EQ(m.inUse, 1);
  EXPECT_STREQ(m.name, "n1");
  EXPECT_EQ(m.figure, col(2));
  EXPECT_EQ(m.head, col(3));
  EXPECT_EQ(m.bodyKind, col(4));
  // The mark is one minus the cell: 1005 gives -1004.
  EXPECT_EQ(m.campMark, 1 - col(5));
  EXPECT_EQ(m.sect, col(6));
  EXPECT_EQ(m.element, col(7));
  // The table counts levels from 1 and the record from 0, so cell 1008 becomes 1007.
  EXPECT_EQ(ManRecord::Get(m.level), col(8) - 1);
  EXPECT_EQ(ManRecord::Get(m.exp), 0);
  EXPECT_EQ(m.extraValue, col(10));
  // One cell fills both the maximum and the current value, so a character starts with full hp,
  // rage and mp.
  EXPECT_EQ(ManRecord::Get(m.hpMax), col(11));
  EXPECT_EQ(ManRecord::Get(m.hp), col(11));
  EXPECT_EQ(ManRecord::Get(m.rageMax), col(12));
  EXPECT_EQ(ManRecord::Get(m.rage), col(12));
  EXPECT_EQ(ManRecord::Get(m.mpMax), col(13));
  EXPECT_EQ(ManRecord::Get(m.mp), col(13));
  EXPECT_EQ(ManRecord::Get(m.hpRegen), col(17));
  EXPECT_EQ(ManRecord::Get(m.rageRegen), col(18));
  EXPECT_EQ(ManRecord::Get(m.mpRegen), col(19));
  const int32_t* attributes[] = {&m.physAtk, &m.iceAtk,  &m.fireAtk, &m.insight,
                                 &m.speed,   &m.physDef, &m.iceDef,  &m.fireDef};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ManRecord::Get(*attributes[i]), col(20 + i)) << i;
  EXPECT_EQ(m.accuracy, col(28));
  EXPECT_EQ(m.critical, col(29));
  EXPECT_EQ(m.buffLengthA, col(30));
  EXPECT_EQ(m.buffLengthB, col(31));
  EXPECT_EQ(m.buffStrength, col(32));
  EXPECT_EQ(m.debuffHit, col(33));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.resist[i], col(34 + i));
  EXPECT_EQ(m.hateRate, col(37));
  EXPECT_EQ(m.cooldownRate, col(38));
  EXPECT_EQ(m.mpCostRate, col(39));
  EXPECT_EQ(m.rageCostRate, col(40));
  EXPECT_EQ(ManRecord::Get(m.str), col(41));
  EXPECT_EQ(ManRecord::Get(m.con), col(42));
  EXPECT_EQ(ManRecord::Get(m.dex), col(43));
  EXPECT_EQ(ManRecord::Get(m.wis), col(44));
  // One point is added to the cell: 1045 gives 1046. ResetSkills starts its count from the same
  // single point.
  EXPECT_EQ(ManRecord::Get(m.skillPoints), col(45) + 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.baseCurve[i], col(46 + i));
  EXPECT_EQ(m.hpCurve, col(50));
  EXPECT_EQ(m.rageCurve, col(51));
  EXPECT_EQ(m.mpCurve, col(52));
  // The run has a gap at column 58, which belongs to extraValue2. Reading eight columns in a row
  // from 53 would shift the last three curves.
  const int curve_columns[] = {53, 54, 55, 56, 57, 59, 60, 61};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m.statCurve[i], col(curve_columns[i])) << i;
  EXPECT_EQ(m.extraValue2, col(58));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.extraCurve[i], col(62 + i));
  EXPECT_EQ(m.vigourRegen, col(65));
  EXPECT_EQ(m.battleFlag, col(67));
  // This is a fixed starting value and no cell: column 0 of this row holds 1, and the other
  // numbers start at 1002.
  EXPECT_EQ(ManRecord::Get(m.vigour), 1000);
  // Masked fields are stored through the mask.
  EXPECT_EQ(m.hpMax, CTools::Mask(col(11)));
  // Without this check a mask that changes nothing would pass the line above.
  EXPECT_NE(m.hpMax, col(11));
  for (int32_t e : m.equip) EXPECT_EQ(e, -1);
  for (int32_t e : m.eaten) EXPECT_EQ(e, 0);
  for (int32_t r : m.reserve) EXPECT_EQ(r, 0);
  EXPECT_EQ(m.joined, 0);
  EXPECT_EQ(m.resets, 0);
  EXPECT_EQ(m.expRate, 100);
  EXPECT_EQ(m.formationSkill, 0);  // not in manbattledata
}

TEST_F(CharacterTest, LoadRosterRowsAndEnd) {
  WriteTables();
  characters.LoadRoster();
  // Levels 1 and 0 both give level 0.
  EXPECT_EQ(ManRecord::Get(roster[5].level), 0);
  // The usual step down by one would turn cell 0 into -1, so the level is held at 0 from below.
  EXPECT_EQ(ManRecord::Get(roster[85].level), 0);
  // The row of character 85 is the last read: 3 comes after it.
  for (int c : {0, 1, 5, 85}) EXPECT_EQ(roster[c].inUse, 1) << c;
  // The list takes in the neighbours of loaded slots and 255, the last slot, so it catches a row
  // stored one place off and a clearing loop that ends early.
  for (int c : {2, 3, 4, 6, 84, 86, 200, 255}) EXPECT_EQ(roster[c].inUse, 0) << c;
  // Character 3 has a skill row too, but after the row of 85, so the skill loader ends at the same
  // character as the roster loader.
  EXPECT_EQ(Skills(roster[3], 0, 2), (std::vector<int>{-1, -1}));
  EXPECT_EQ(roster[0].formationSkill, 4);
  EXPECT_EQ(roster[5].formationSkill, 7);
  EXPECT_EQ(roster[85].formationSkill, 2);
  // The comparison is by bytes over the whole array, so the template has to hold the masked values
  // just as the roster does.
  EXPECT_EQ(std::memcmp(roster, rosterTemplate, sizeof roster), 0);
}

TEST_F(CharacterTest, SkillRows) {
  // Character 1 gets fourteen skills, 10 to 23, four more than the battle list can hold.
  std::string fourteen = "1";
  for (int k = 10; k < 24; ++k) fourteen += "\t" + std::to_string(k);
  std::string many = "85";
  for (int k = 0; k < 250; ++k) many += "\t" + std::to_string(k);
  // The row of 3 stands before 85 here, so it is read this time. It mixes refused numbers (1024
  // and -2) with accepted ones (6 and 1023) to show that a refused number leaves no gap.
  WriteTables(Lines({"5\t3\t-1\t9\t\t11", fourteen, "-4\t7", "3\t1024\t6\t-2\t1023", many}));
  // This replaces the table WriteTables has just written, so it must come after that call.
  // Character 300 lies beyond the 256 roster slots.
  Write("plusdata/manbattledata.txt", Lines({"0\tname\t4", "300\tname\t5"}));
  characters.LoadRoster();
  // Position 0 stays empty; -1 is passed over; reading stops at an empty cell.
  EXPECT_EQ(Skills(roster[5], 0, 4), (std::vector<int>{-1, 3, 9, -1}));
  // The battle list is packed from entry 0, while the skill list starts at position 1. It takes
  // the first ten skills and fills the rest with -1.
  EXPECT_EQ(BattleSkills(roster[5]), (std::vector<int>{3, 9, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(BattleSkills(roster[1]), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  // A row of 250 skills keeps the first 199.
  EXPECT_EQ(roster[85].skills[1], 0);
  // Skill numbers in this row start at 0 and positions at 1, so the last position, 199, holds
  // skill 198. Skill 199 would be the 200th and is dropped.
  EXPECT_EQ(roster[85].skills[199], 198);
  EXPECT_FALSE(characters.KnowsSkill(85, 199));
  // Skill numbers outside the skill table are left out: a save holding one would be refused.
  EXPECT_EQ(Skills(roster[3], 0, 4), (std::vector<int>{-1, 6, 1023, -1}));
  // Numbers that cannot index the roster are refused with a log line.
  const std::string log = Log();
  EXPECT_NE(log.find("character 300"), std::string::npos) << log;
  EXPECT_NE(log.find("character -4"), std::string::npos) << log;
  EXPECT_NE(log.find("more than 199 skills"), std::string::npos) << log;
  EXPECT_NE(log.find("names skill 1024, outside 0..1023"), std::string::npos) << log;
  EXPECT_NE(log.find("names skill -2, outside 0..1023"), std::string::npos) << log;
}

// With no tables on disk character 0 is still put in use, with blank cells read as an empty name
// and zeros. Its one skill point is the one added to the cell.
TEST_F(CharacterTest, MissingTablesLoadOnlyCharacterZero) {
  characters.LoadRoster();
  EXPECT_EQ(roster[0].inUse, 1);
  EXPECT_STREQ(roster[0].name, "");
  EXPECT_EQ(ManRecord::Get(roster[0].hpMax), 0);
  EXPECT_EQ(ManRecord::Get(roster[0].skillPoints), 1);
  EXPECT_EQ(BattleSkills(roster[0])[0], -1);
  // ASSERT stops at the first wrong slot instead of printing a failure for each one after it.
  for (int c = 1; c < kRosterSlots; ++c) ASSERT_EQ(roster[c].inUse, 0) << c;
}

TEST_F(CharacterTest, BaseEditionEndsAtItsCount) {
  SetEdition(false, false);
  // Character 83 would still be within the plus edition, whose tables run to 85. Here reading has
  // to end before it.
  Write("data/mandata.txt", "t\r\nt\r\n" + ManRow(0) + ManRow(81) + ManRow(83));
  Write("data/mankfdata.txt", Lines({"0\t1", "81\t2", "83\t3"}));
  // The table is there on purpose: without it a formation skill of 0 could come from a missing
  // file and would say nothing about the edition.
  Write("plusdata/manbattledata.txt", Lines({"0\tname\t4"}));
  characters.LoadRoster();
  EXPECT_EQ(roster[81].inUse, 1);
  EXPECT_EQ(roster[83].inUse, 0);
  EXPECT_EQ(roster[81].skills[1], 2);
  EXPECT_EQ(roster[0].formationSkill, 0);  // manbattledata is a plus edition table
}

TEST_F(CharacterTest, ReloadAndDefaultCharacter) {
  WriteTables();
  characters.LoadRoster();
  ManRecord& m = roster[5];
  // These changes cover both kinds of field. A reload takes hpMax, level, joined and equip back to
  // their starting values, but keeps eaten, formationSkill and the learnt skills.
  ManRecord::Set(m.hpMax, 1);
  ManRecord::Set(m.level, 30);
  m.joined = 1;
  m.equip[0] = 7;
  m.eaten[3] = 12;
  m.formationSkill = 6;
  characters.LearnSkill(5, 40);
  characters.ReloadCharacter(5);
  EXPECT_EQ(ManRecord::Get(m.hpMax), 1011);
  EXPECT_EQ(ManRecord::Get(m.level), 0);
  EXPECT_EQ(m.joined, 0);
  EXPECT_EQ(m.equip[0], -1);
  EXPECT_EQ(m.eaten[3], 12);
  // The table gives 7 for character 5, so 6 shows that the value set above was kept.
  EXPECT_EQ(m.formationSkill, 6);
  EXPECT_EQ(characters.KnowsSkill(5, 40), 1);

  // A character the table does not hold, or holds after the last row read, stays as it was.
  for (int c : {3, 200}) {
    const ManRecord before = roster[c];
    characters.ReloadCharacter(c);
    EXPECT_EQ(std::memcmp(&before, &roster[c], sizeof before), 0) << c;
  }
  // These two lie just outside the roster on either side. There is nothing to compare; the calls
  // only have to return.
  characters.ReloadCharacter(-1);
  characters.ReloadCharacter(256);

  ManRecord out;
  // The record is filled with junk so that the values checked below, the -1 entries among them,
  // must have been written by the call.
  std::memset(&out, 0x33, sizeof out);
  characters.ReadDefaultCharacter(5, &out);
  EXPECT_STREQ(out.name, "n5");
  EXPECT_EQ(Skills(out, 0, 4), (std::vector<int>{-1, 3, 9, -1}));
  EXPECT_EQ(BattleSkills(out)[1], 9);
  EXPECT_EQ(BattleSkills(out)[2], -1);
  EXPECT_EQ(characters.KnowsSkill(5, 40), 1);  // the roster is not touched
}

TEST_F(CharacterTest, ResetSkillsKeepsTheStorySkills) {
  // Character 0 lists skill 23 twice, and the cases below expect it once.
  WriteTables(Lines({"0\t23\t142\t23", "2\t5", "44\t6", "72\t8", "73\t9",
                     "85\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14"}));
  // The tables of WriteTables have no rows for 2, 44, 72 and 73, so the roster table is replaced
  // before loading. The row of 85 stays last because reading ends there.
  Write("plusdata/mandata.txt",
        "t\r\nt\r\n" + ManRow(0) + ManRow(2) + ManRow(44) + ManRow(72) + ManRow(73) + ManRow(85));
  characters.LoadRoster();
  const int points[] = {3, 4, 5, 6};
  struct Case {
    int c;
    std::vector<int> learnt;
    int story;
    std::vector<int> want;
  };
  // The result is the table's skills followed by those learnt ones the character may keep.
  // Character 0 loses 50, keeps 127, and keeps 125 only with the story flag set. The flag alone
  // grants nothing, as the third case shows. Kept skills come in a fixed order: 44 learns 172,
  // 170, 171 and ends with 170, 171, 172.
  const Case cases[] = {
      {0, {50, 127, 125}, 0, {23, 142, 127}},
      {0, {125, 127}, 1, {23, 142, 127, 125}},
      {0, {}, 1, {23, 142}},
      {2, {125, 126}, 0, {5, 125}},
      {44, {172, 170, 171}, 0, {6, 170, 171, 172}},
      {72, {168, 1}, 0, {8, 168}},
      {73, {176, 174, 175}, 0, {9, 176, 174, 175}},  // in the order of its list
      {85, {170, 127}, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
  };
  for (const Case& k : cases) {
    int32_t* s = roster[k.c].skills;
    // Character 0 appears three times, so what an earlier case left must go. An emptied list also
    // shows that the starting skills come back from the table and not from the list being reset.
    std::fill(s, s + kManSkills, -1);
    for (int skill : k.learnt) characters.LearnSkill(k.c, skill);
    ManRecord::Set(roster[k.c].level, 3);
    characters.ResetSkills(k.c, {k.story, points, 4});
    std::vector<int> want = k.want;
    // The reset list is packed from position 0, unlike a freshly loaded one, and its whole tail
    // must be -1.
    want.resize(kManSkills, -1);
    EXPECT_EQ(Skills(roster[k.c], 0, kManSkills), want) << k.c;
    std::vector<int> battle = k.want;
    // For character 85 this cuts the fourteen skills to the first ten; for the others it pads with
    // -1.
    battle.resize(kManBattleSkills, -1);
    EXPECT_EQ(BattleSkills(roster[k.c]), battle) << k.c;
    // The points are counted afresh: one, plus the entries of the points table below the level.
    // Level 3 takes entries 0 to 2, so 1 + 3 + 4 + 5 = 13, however often the reset is repeated.
    EXPECT_EQ(ManRecord::Get(roster[k.c].skillPoints), 1 + 3 + 4 + 5) << k.c;
  }
  // A level beyond the level table counts the levels the table has.
  ManRecord::Set(roster[2].level, 59);
  characters.ResetSkills(2, {0, points, 4});
  EXPECT_EQ(ManRecord::Get(roster[2].skillPoints), 1 + 3 + 4 + 5 + 6);
  // A level beyond the cap (an edited save) counts as the last level, 59.
  const std::vector<int> ones(100, 1);
  ManRecord::Set(roster[2].level, 500);
  // The table has 100 entries, more than the cap allows, so a missing cap would show as 101 points
  // instead of 60.
  characters.ResetSkills(2, {0, ones.data(), 100});
  EXPECT_EQ(ManRecord::Get(roster[2].skillPoints), 1 + 59);
}

TEST_F(CharacterTest, SkillResetPrice) {
  struct Case {
    int level, points, resets, price;
  };
  // The cases fit 50 * (level + 1) * (125 - points, at least 5) * (resets + 1). Level 9 with 20
  // points and 2 resets gives 50 * 10 * 105 * 3 = 157500. Negative resets count as 0. The fourth
  // product is far beyond an int and has to stop at 2147483647 instead of wrapping.
  const Case cases[] = {
      {9, 20, 2, 50 * 10 * 105 * 3},
      {0, 200, 0, 50 * 1 * 5 * 1},
      {4, 0, -5, 50 * 5 * 125 * 1},
      {9999, -100000, 100000, 2147483647},
      // The level is read within the cap (60 levels, the last 59) and from 0.
      {500, 120, 0, 50 * 60 * 5 * 1},
      {-3, 120, 0, 50 * 1 * 5 * 1},
  };
  for (const Case& k : cases) {
    // No roster is loaded in this test, so the rest of slot 7 still holds the fill from SetUp. The
    // price may depend only on these three fields.
    ManRecord::Set(roster[7].level, k.level);
    ManRecord::Set(roster[7].skillPoints, k.points);
    roster[7].resets = k.resets;
    EXPECT_EQ(characters.SkillResetPrice(7), k.price) << k.level;
  }
}

TEST_F(CharacterTest, SkillLists) {
  WriteTables();
  characters.LoadRoster();
  characters.LearnSkill(5, 40);
  // The new skill takes the first empty entry, which is position 0 because the loader leaves it
  // free.
  EXPECT_EQ(Skills(roster[5], 0, 4), (std::vector<int>{40, 3, 9, -1}));
  characters.LearnSkill(5, 3);  // known already
  characters.LearnSkill(5, 41);
  EXPECT_EQ(Skills(roster[5], 0, 4), (std::vector<int>{40, 3, 9, 41}));
  EXPECT_EQ(BattleSkills(roster[5])[2], -1);  // battle skills are not touched
  // One gap in the middle and one entry far behind the others: a scan that stops at the first -1
  // would miss 9, 41 and 60.
  roster[5].skills[1] = -1;
  roster[5].skills[150] = 60;
  int out[kManSkills];
  EXPECT_EQ(characters.ListSkills(5, out), 4);
  // The output is packed in list order and closed with -1 after the last skill, so a caller can
  // use either the count or the end mark.
  EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{40, 9, 41, 60, -1}));
  EXPECT_EQ(characters.ListSkills(-1, out), 0);
  // A character outside the roster still gets a closed, empty list.
  EXPECT_EQ(out[0], -1);
  // This does the same packing in the roster itself, so the old entry at 150 must be cleared or
  // skill 60 would stand there twice.
  characters.CompactSkills(5);
  EXPECT_EQ(Skills(roster[5], 0, 5), (std::vector<int>{40, 9, 41, 60, -1}));
  EXPECT_EQ(roster[5].skills[150], -1);
  EXPECT_EQ(characters.KnowsSkill(5, 60), 1);
  EXPECT_EQ(characters.KnowsSkill(5, 3), 0);
  EXPECT_EQ(characters.KnowsSkill(5, -1), 0);  // an empty entry is no skill
  // A full list drops what comes next.
  for (int k = 0; k < kManSkills; ++k) roster[6].skills[k] = 1000 + k;
  characters.LearnSkill(6, 5);
  EXPECT_EQ(characters.KnowsSkill(6, 5), 0);
}

TEST(CharacterSound, Paths) {
  struct Case {
    int action;
    const char* path;
  };
  // Action 0 uses the first number, 4, and actions 1 to 7 use the second, 12, both padded to three
  // digits. The two numbers differ so that a mix-up shows.
  const Case cases[] = {{0, "snd\\walk004.wav"},
                        {1, "snd\\jump012.wav"},
                        {2, "snd\\atta012.wav"},
                        {3, "snd\\attb012.wav"},
                        {4, "snd\\attc012.wav"},
                        {5, "snd\\heal012.wav"},
                        {6, "snd\\hurt012.wav"},
                        {7, "snd\\dead012.wav"},
                        {8, nullptr},
                        {-1, nullptr}};
  for (const Case& k : cases) {
    char path[32];
    const bool made = CharacterSoundPath(4, 12, k.action, path, sizeof path);
    EXPECT_EQ(made, k.path != nullptr) << k.action;
    // When no path is made the buffer is not looked at, as its content is not part of the check.
    if (k.path) {
      EXPECT_STREQ(path, k.path);
    }
  }
  // The path has 15 characters and needs 16 bytes with its end mark. A buffer that is too small
  // must give false, not a shortened file name.
  char tiny[8];
  EXPECT_FALSE(CharacterSoundPath(4, 12, 0, tiny, sizeof tiny));
}

}  // namespace
