// The stage scripts over the recording host: the keyword list, the header, sections with their
// outcome lists and conditions, the opening, the victory and defeat blocks, the conditions
// firing and every command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "newlib/tools.h"
#include "rules/character.h"
#include "scripts/keywords.h"
#include "scripts/script_host.h"
#include "scripts/stage_script.h"
#include "support/test_support.h"

namespace script_test {
namespace {

// The file holds 59 rows with a word: Title, FIRST, SECOND, the 40-byte word and k5 to k59.
// Positions are counted over those rows and not read from the number cell, so SECOND, written with
// number 3, is keyword 2 and the long word is keyword 3.
TEST(Keywords, TitleRowIsKeywordZeroAndEmptyRowsTakeNoPosition) {
  jwtest::TempDir dir;
  std::string text =
      "0\tTitle\r\n1\tFIRST\r\n2\t\r\n3\tSECOND\r\n4\t" + std::string(40, 'x') + "\r\n";
  for (int i = 5; i < 60; ++i) text += std::to_string(i) + "\tk" + std::to_string(i) + "\r\n";
  jwtest::WriteFile(dir / "fskeyword.txt", text);
  ASSERT_TRUE(LoadKeywordFile((dir / "fskeyword.txt").c_str()));
  EXPECT_EQ(KeywordCount(), kKeywords);
  EXPECT_STREQ(KeywordText(0), "Title");
  EXPECT_EQ(MatchKeyword("FIRST"), 1);
  EXPECT_EQ(MatchKeyword("SECOND"), 2);  // the empty row took no position
  // A word longer than the limit is kept as its first kKeywordBytes bytes rather than dropped, so
  // it still takes its position and the words after it do not shift.
  EXPECT_EQ(std::string(KeywordText(3)), std::string(kKeywordBytes, 'x'));
  EXPECT_EQ(MatchKeyword("first"), -1);  // byte for byte
  EXPECT_EQ(MatchKeyword(""), -1);
  // A failed load also clears the list that was loaded before, so the count falls to 0 instead of
  // leaving old keywords in use.
  EXPECT_FALSE(LoadKeywordFile((dir / "missing.txt").c_str()));
  EXPECT_EQ(KeywordCount(), 0);
}

// The reader stops at HEADER_END, which is why the second NAME does not replace the title. BOX
// rows collect in one list and RBOX rows in another, each in file order, although the rows are
// mixed in the file.
TEST_F(ScriptTest, HeaderValues) {
  Load({"DESC\t" + std::string(300, 'd'), "NAME\tThe pass", "WIN_TEXT\tbeat them",
        "LOSE_TEXT\tfall", "REQUIRED\t3", "MEN\t0\t-1\t5\t1\t2\t3\t4\t6\t7\t8\t9\t10", "STORED\t7",
        "BOX\t0\t1\t0\t4\t2", "RBOX\t1\t2\t300\t1", "BOX\t2\t3\t1\t5\t1", "GRID\tgrid000",
        "HEADER_END", "NAME\tnot the header"});
  StageHeader h;
  ReadScriptHeader(script.File(), &h);
  // A description of 300 bytes is cut to 255, not refused.
  EXPECT_EQ(h.description, std::string(255, 'd'));
  EXPECT_EQ(h.title, "The pass");
  EXPECT_EQ(h.victoryText, "beat them");
  EXPECT_EQ(h.defeatText, "fall");
  EXPECT_EQ(h.required, 3);
  EXPECT_EQ(h.stored, 7);
  ASSERT_EQ(h.requiredCount, kRequiredCharacters);  // -1 left out, at most nine
  EXPECT_EQ(h.requiredCharacters[0], 0);
  EXPECT_EQ(h.requiredCharacters[1], 5);
  // With the -1 skipped the row gives 0 5 1 2 3 4 6 7 8, so index 8 holds character 8 and the
  // trailing 9 and 10 no longer fit.
  EXPECT_EQ(h.requiredCharacters[8], 8);
  ASSERT_EQ(h.fixedBoxes.size(), 2u);
  EXPECT_EQ(h.fixedBoxes[1].count, 5);
  // The last BOX row has the cells 2 3 1 5 1, so the count is 5 and index 3 is the 5. The count is
  // that of the cells in the row: the first BOX row is also five cells long, the RBOX row four.
  EXPECT_EQ(h.fixedBoxes[1].value[3], 5);
  ASSERT_EQ(h.randomBoxes.size(), 1u);
  EXPECT_EQ(h.randomBoxes[0].value[2], 300);
  EXPECT_EQ(h.gridName, "grid000");
}

// Expected positions are row indexes from 0, with the HEADER_END row at 1, the first SECTION at 2
// and its SECTION_END at 8. Starts and ends name the marker rows themselves, so the rows to run
// lie strictly between them.
TEST_F(ScriptTest, PartsAreLocatedOnce) {
  Load({"NAME\tx", "HEADER_END", "SECTION", "WIN{", "TALK\t1", "}WIN", "LOSE{", "TALK\t2",
        "SECTION_END", "EXECUTE_START_3{", "EXEC_MSG\ta", "}EXECUTE_END_3", "SECTION",
        "TALK_START_1{", "LINE\t0\t0\t0\t0\thello", "}TALK_END_1", "EXECUTE_START_4{",
        "EXECUTE_START_3{", "}EXECUTE_END_3"});
  const ScriptFile& f = script.File();
  EXPECT_EQ(f.HeaderEnd(), 1);
  ASSERT_EQ(f.Sections().size(), 2u);
  const ScriptSection& s = f.Sections()[0];
  EXPECT_EQ(s.start, 2);
  EXPECT_EQ(s.end, 8);
  EXPECT_EQ(s.victoryStart, 3);
  EXPECT_EQ(s.victoryEnd, 5);
  EXPECT_EQ(s.defeatStart, 6);
  EXPECT_EQ(s.defeatEnd, 8);  // an open defeat block ends with the section
  // The second section has no SECTION_END, so its end is the row count, 19, one past the last row.
  EXPECT_EQ(f.Sections()[1].end, f.RowCount());
  ASSERT_NE(f.CommandBlock(3), nullptr);
  EXPECT_EQ(f.CommandBlock(3)->start, 9);  // the first of a number
  EXPECT_EQ(f.CommandBlock(3)->end, 11);
  // Block 4 is opened at row 16, and the only end marker after it carries the number 3, so it
  // stays open. It is still listed, which makes three blocks: 3, 4 and the second 3.
  EXPECT_FALSE(f.CommandBlock(4)->closed);
  EXPECT_EQ(f.CommandBlocks().size(), 3u);
  ASSERT_NE(f.TalkBlock(1), nullptr);
  EXPECT_EQ(f.TalkBlock(1)->end, 15);
  EXPECT_EQ(f.CommandBlock(1), nullptr);

  SectionOutcomes outcomes;
  EXPECT_TRUE(script.RunSection(1, &outcomes, host, host));
  // Sections are numbered from 0 and there are two, so index 2 is refused through the return
  // value.
  EXPECT_FALSE(script.RunSection(2, &outcomes, host, host));
}

// After a failed load the script object can still be used: running a section returns false, and
// reading the header leaves its fields empty. Callers can test the result of either step.
TEST_F(ScriptTest, UnreadableScriptHasNoSection) {
  EXPECT_FALSE(script.LoadFile(0, "missing.txt"));
  SectionOutcomes outcomes;
  EXPECT_FALSE(script.RunSection(0, &outcomes, host, host));
  StageHeader h;
  ReadScriptHeader(script.File(), &h);
  EXPECT_EQ(h.title, "");
}

// Each parser takes the whole cell: fixed word, number, and for a start marker the closing brace.
// A missing number, a sign or a trailing character gives -1, which cannot be mistaken for a block
// because block numbers start at 0. Condition numbers must also lie in 0 to 31 and have no leading
// zero, so that each condition has one spelling.
TEST(ScriptMarkers, NumbersOfBlockAndConditionWords) {
  EXPECT_EQ(CommandBlockStart("EXECUTE_START_12{"), 12);
  EXPECT_EQ(CommandBlockStart("EXECUTE_START_12"), -1);
  EXPECT_EQ(CommandBlockStart("EXECUTE_START_{"), -1);
  EXPECT_EQ(CommandBlockStart("EXECUTE_START_-1{"), -1);
  EXPECT_EQ(CommandBlockEnd("}EXECUTE_END_0"), 0);
  EXPECT_EQ(TalkBlockStart("TALK_START_7{"), 7);
  EXPECT_EQ(TalkBlockEnd("}TALK_END_7x"), -1);
  EXPECT_EQ(ConditionNumber("CONDITION_31"), 31);
  EXPECT_EQ(ConditionNumber("CONDITION_32"), -1);
  EXPECT_EQ(ConditionNumber("CONDITION_01"), -1);
}

TEST_F(ScriptTest, OutcomeLists) {
  Load({"HEADER_END", "SECTION", "WIN_IF\t0\t12", "WIN_IF\t2\t0\t1\t2\t9", "WIN_IF\t1\t-1",
        "LOSE_IF\t1\t0\t5\t-1\t7", "LOSE_IF\t1\t-1", "LOSE_IF\t0\t20\t30", "LOSE_IF\t3\t1", "WIN{",
        "WIN_IF\t0\t5", "}WIN", "SECTION_END", "WIN_IF\t0\t99"});
  SectionOutcomes o;
  // Three blank entries are put in beforehand; if the reader appended to them, the size below
  // would be 7 instead of 4.
  o.victory.resize(3);  // emptied first
  ReadSectionOutcomes(script.File(), 0, &o);
  ASSERT_EQ(o.victory.size(), 4u);
  EXPECT_EQ(o.victory[0].kind, kOutcomeTurn);
  EXPECT_EQ(o.victory[0].count, 1);
  EXPECT_EQ(o.victory[0].value[0], 12);
  EXPECT_EQ(o.victory[1].count, 3);  // reach: character and two positions
  // The reach row lists 0 1 2 9; the count stays at 3 and the 9 is dropped.
  EXPECT_EQ(o.victory[1].value[2], 2);
  // For a victory row of kind 1 the -1 is kept as a value. In a defeat row of the same kind it
  // ends the list, so the two sides must not share one way of reading it.
  EXPECT_EQ(o.victory[2].value[0], -1);
  EXPECT_EQ(o.victory[3].value[0], 5);  // within the section, the block too
  ASSERT_EQ(o.defeat.size(), 3u);       // kind 3 left out
  EXPECT_EQ(o.defeat[0].count, 2);      // the list up to -1
  EXPECT_EQ(o.defeat[0].value[1], 5);
  EXPECT_EQ(o.defeat[1].count, 0);  // "1 -1": an empty list
  // A defeat row of kind 0 takes a single number, so from 20 30 only one is counted.
  EXPECT_EQ(o.defeat[2].count, 1);
}

// After the condition word a row holds the block to run, the type word and then cells whose
// meaning depends on the type. Only rows between CONDITIONS and SECTION_END with a number up to 31
// are stored, each in the slot of its own number.
TEST_F(ScriptTest, ConditionRows) {
  Load({"HEADER_END", "SECTION", "CONDITION_0\t9\tTURN\tVALUE\t=\t3", "CONDITIONS",
        "CONDITION_1\t1\tTURN\tVALUE\t>=\t3", "CONDITION_2\t2\tPASS\t-1\t4\t5",
        "CONDITION_3\t3\tHP\t205\tPERCENT\t<\t50", "CONDITION_4\t4\tALIVE_OR\t205\t206\t207",
        "CONDITION_5\t5\tTURN\tREMAINDER\t=\t3\t1", "CONDITION_6\t6\tSTRANGE\t1",
        "CONDITION_32\t7\tDEAD\t1", "SECTION_END", "CONDITION_7\t7\tDEAD\t1"});
  SectionOutcomes o;
  ASSERT_TRUE(script.RunSection(0, &o, host, host));
  EXPECT_EQ(script.Condition(0).type, kCondNone);  // before the CONDITIONS row
  const ScriptCondition& turn = script.Condition(1);
  EXPECT_EQ(turn.block, 1);
  EXPECT_EQ(turn.type, kCondTurn);
  EXPECT_EQ(turn.kind, kKindValue);
  EXPECT_EQ(turn.op, kOpGreater);  // ">=" contains ">" first
  EXPECT_EQ(turn.value1, 3);
  // Unused ids are -1, which also marks the end of a list: CONDITION_4 names three characters, so
  // its fourth id is -1.
  EXPECT_EQ(turn.ids[0], -1);
  const ScriptCondition& pass = script.Condition(2);
  // For PASS the first cell is the character and the next two are positions, which go to value1
  // and value2. Here -1 in the first id is a value given by the row, not an empty list.
  EXPECT_EQ(pass.ids[0], -1);
  EXPECT_EQ(pass.value1, 4);
  EXPECT_EQ(pass.value2, 5);
  EXPECT_EQ(script.Condition(3).op, kOpLess);
  EXPECT_EQ(script.Condition(3).ids[0], 205);
  EXPECT_EQ(script.Condition(4).ids[2], 207);
  EXPECT_EQ(script.Condition(4).ids[3], -1);
  EXPECT_EQ(script.Condition(5).kind, kKindRemainder);
  EXPECT_EQ(script.Condition(5).value2, 1);
  // An unknown type word leaves the slot at kCondNone, and a condition of that type does not hold.
  EXPECT_EQ(script.Condition(6).type, kCondNone);
  EXPECT_EQ(script.Condition(7).type, kCondNone);  // after the section end
}

// The slots belong to the script and not to a section. Running section 1 overwrites slot 1 and
// leaves slot 0 as section 0 filled it, so the result depends on the order in which sections are
// run.
TEST_F(ScriptTest, ConditionsKeepWhatEarlierSectionsGave) {
  Load({"HEADER_END", "SECTION", "CONDITIONS", "CONDITION_0\t1\tDEAD\t5", "CONDITION_1\t2\tDEAD\t6",
        "SECTION_END", "SECTION", "CONDITIONS", "CONDITION_1\t3\tALIVE\t7", "SECTION_END"});
  SectionOutcomes o;
  script.RunSection(0, &o, host, host);
  script.RunSection(1, &o, host, host);
  EXPECT_EQ(script.Condition(0).block, 1);
  EXPECT_EQ(script.Condition(1).block, 3);
  EXPECT_EQ(script.Condition(1).type, kCondAlive);
}

TEST_F(ScriptTest, ConditionTypesHold) {
  struct Case {
    const char* what;
    ScriptCondition c;
    bool holds;
  };
  // Characters 205, 206 and 0 are on the map, while 207 and 208 are not and so count as dead. Only
  // 206 has been hit, and its 30 of 120 hit points make the 25 percent used below.
  host.Put(205, 3, 3);
  host.Put(206, 4, 4).attacked = 1;
  host.Put(0, 15, 0, kSideOurs);
  host.hp[206] = {30, 120};
  host.turn = 7;
  // Arguments left out stay at -1, the same mark an absent cell leaves, so a case can show what
  // happens when a kind, an operator or a number is missing.
  auto make = [](int type, std::vector<int> ids, int kind = -1, int op = -1, int v1 = -1,
                 int v2 = -1) {
    ScriptCondition c;
    c.type = type;
    for (size_t i = 0; i < ids.size(); ++i) c.ids[i] = ids[i];
    c.kind = kind;
    c.op = op;
    c.value1 = v1;
    c.value2 = v2;
    return c;
  };
  // With an empty list the plain forms hold, since no id fails them, while the _OR forms fail,
  // since no id satisfies them. A character off the map makes an HP test false even for "greater
  // than -5". A remainder by 0 is false and is not computed, and a remainder test needs its second
  // number: 7 mod 3 = 1 holds only when the 1 is given.
  const Case cases[] = {
      {"attack: all hit", make(kCondAttack, {206}), true},
      {"attack: one not hit", make(kCondAttack, {205, 206}), false},
      {"attack: empty list", make(kCondAttack, {}), true},
      {"attack_or: one hit", make(kCondAttackOr, {205, 206}), true},
      {"attack_or: empty list", make(kCondAttackOr, {}), false},
      {"dead: all gone", make(kCondDead, {207, 208}), true},
      {"dead: one there", make(kCondDead, {205, 207}), false},
      {"dead_or: one gone", make(kCondDeadOr, {205, 207}), true},
      {"alive: both there", make(kCondAlive, {205, 206}), true},
      {"alive: one gone", make(kCondAlive, {205, 207}), false},
      {"alive_or: empty list", make(kCondAliveOr, {}), false},
      {"pass: our unit inside", make(kCondPass, {-1}, -1, -1, 0, 1), true},
      {"pass: that character not inside", make(kCondPass, {205}, -1, -1, 0, 1), false},
      {"pass: a position past 31", make(kCondPass, {-1}, -1, -1, 0, 40), false},
      {"hp percent 25 < 30", make(kCondHp, {206}, kKindPercent, kOpLess, 30), true},
      {"hp percent 25 > 30", make(kCondHp, {206}, kKindPercent, kOpGreater, 30), false},
      {"hp value 30 = 30", make(kCondHp, {206}, kKindValue, kOpEqual, 30), true},
      {"hp remainder 30 mod 7 = 2", make(kCondHp, {206}, kKindRemainder, kOpEqual, 7, 2), true},
      {"hp of one not on the map", make(kCondHp, {207}, kKindValue, kOpGreater, -5), false},
      {"turn 7 > 6", make(kCondTurn, {}, kKindValue, kOpGreater, 6), true},
      {"turn percent uses the turn", make(kCondTurn, {}, kKindPercent, kOpEqual, 7), true},
      {"turn 7 mod 3 = 1", make(kCondTurn, {}, kKindRemainder, kOpEqual, 3, 1), true},
      {"turn remainder by 0", make(kCondTurn, {}, kKindRemainder, kOpEqual, 0, 0), false},
      {"turn without a second number", make(kCondTurn, {}, kKindRemainder, kOpEqual, 3), false},
      {"turn without an operator", make(kCondTurn, {}, kKindValue, -1, 7), false},
      {"no type", make(kCondNone, {}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ConditionHolds(c.c, host), c.holds) << c.what;
  host.hp[206] = {30, 0};  // a maximum of 0 reads as 0 percent
  EXPECT_TRUE(ConditionHolds(make(kCondHp, {206}, kKindPercent, kOpEqual, 0), host));
}

// A section whose conditions run blocks that write a banner each.
std::vector<std::string> ConditionScript(const std::vector<std::string>& conditions,
                                         const std::vector<std::string>& blocks) {
  std::vector<std::string> rows = {"HEADER_END", "SECTION", "CONDITIONS"};
  rows.insert(rows.end(), conditions.begin(), conditions.end());
  // The blocks go after SECTION_END because command blocks are looked up by number in the whole
  // file. Running the section therefore only stores the conditions, and a block's banner shows
  // that a condition fired it.
  rows.push_back("SECTION_END");
  rows.insert(rows.end(), blocks.begin(), blocks.end());
  return rows;
}

TEST_F(ScriptTest, TurnEqualsThreeHoldsTheWholeThirdTurnAndFiresOnce) {
  Load(ConditionScript({"CONDITION_0\t0\tTURN\tVALUE\t=\t3"},
                       {"EXECUTE_START_0{", "EXEC_MSG\tthird", "}EXECUTE_END_0"}));
  SectionOutcomes o;
  // The section has to run first, because this is what fills the condition slots that
  // CheckConditions goes through.
  script.RunSection(0, &o, host, host);
  host.turn = 2;
  script.CheckConditions(host, host);
  EXPECT_EQ(host.Take(), "");
  host.turn = 3;
  EXPECT_TRUE(ConditionHolds(script.Condition(0), host));
  script.CheckConditions(host, host);
  script.CheckConditions(host, host);  // a later action of the same turn
  // Take returns the log and empties it, so this one line covers both checks of turn 3, and the
  // Take after turn 4 sees only what that turn added.
  EXPECT_EQ(host.Take(), "banner third 1200\n");
  // Firing clears the flag in the host and leaves the condition itself unchanged. This flag, and
  // not the turn test, is what keeps the second check of turn 3 silent.
  EXPECT_FALSE(host.enabled[0]);
  host.turn = 4;
  script.CheckConditions(host, host);
  EXPECT_EQ(host.Take(), "");
}

TEST_F(ScriptTest, AliveFailsWhenEitherLeavesWhileAliveOrHolds) {
  Load(ConditionScript({"CONDITION_0\t0\tALIVE\t205\t206", "CONDITION_1\t1\tALIVE_OR\t205\t206"},
                       {"EXECUTE_START_0{", "EXEC_MSG\tall", "}EXECUTE_END_0", "EXECUTE_START_1{",
                        "EXEC_MSG\tsome", "}EXECUTE_END_1"}));
  SectionOutcomes o;
  script.RunSection(0, &o, host, host);
  host.Put(205, 1, 1);
  host.Put(206, 2, 2);
  EXPECT_TRUE(ConditionHolds(script.Condition(0), host));
  // The unit leaves before the first check, so condition 0 never gets the chance to fire and only
  // the _OR condition writes its banner.
  host.Remove(206);
  EXPECT_FALSE(ConditionHolds(script.Condition(0), host));
  EXPECT_TRUE(ConditionHolds(script.Condition(1), host));
  script.CheckConditions(host, host);
  EXPECT_EQ(host.Take(), "banner some 1200\n");
}

// One check is a single pass through the conditions in rising order. In turns 2 to 4 condition 1
// would hold but is disabled. In turn 5 it is passed over before condition 2 enables it, so it
// fires in the next check, and only once although two checks follow.
TEST_F(ScriptTest, EventDisableBeforeFiringHoldsItBackUntilEnabled) {
  Load(ConditionScript({"CONDITION_0\t0\tTURN\tVALUE\t>\t0", "CONDITION_1\t1\tTURN\tVALUE\t>\t1",
                        "CONDITION_2\t2\tTURN\tVALUE\t>\t4"},
                       {"EXECUTE_START_0{", "EVENT_DISABLE\t1", "}EXECUTE_END_0",
                        "EXECUTE_START_1{", "EXEC_MSG\tone", "}EXECUTE_END_1", "EXECUTE_START_2{",
                        "EVENT_ENABLE\t1", "}EXECUTE_END_2"}));
  SectionOutcomes o;
  script.RunSection(0, &o, host, host);
  script.CheckConditions(host, host);  // turn 1: condition 0 disables 1
  for (host.turn = 2; host.turn <= 4; ++host.turn) script.CheckConditions(host, host);
  EXPECT_EQ(host.Take(), "");
  host.turn = 5;
  script.CheckConditions(host, host);  // 2 enables 1, which the loop has passed
  EXPECT_EQ(host.Take(), "");
  script.CheckConditions(host, host);
  script.CheckConditions(host, host);
  EXPECT_EQ(host.Take(), "banner one 1200\n");
}

TEST_F(ScriptTest, Commands) {
  struct Case {
    const char* row;
    const char* log;
  };
  // Every row starts with 205 and 206 on the map and 207 and 208 off it. Lists skip absent
  // characters and go on with the rest. MAN_ON needs an absent character and a position below 32,
  // MAN_WARP a present one. MAN_DATA needs its first character present and its second absent, and
  // reads a missing third cell as 0. Unknown words are ignored.
  const Case cases[] = {
      {"MAN_ENABLE\t205\t207\t206", "enable 205\nenable 206\n"},
      {"MAN_ON\t207\t4", "on 207 4\n"},
      {"MAN_ON\t205\t4", ""},  // already on the map
      {"MAN_ON\t207\t32", ""},
      {"MAN_ON\t207", ""},
      {"MAN_OFF\t205\t207\t206", "off 205\noff 206\n"},
      {"MAN_WARP\t205\t3", "warp 205 3\n"},
      {"MAN_WARP\t-1\t3", ""},
      {"MAN_WARP\t207\t3", ""},
      {"MAN_DATA\t205\t207\t1", "transform 205 207 1\n"},
      {"MAN_DATA\t205\t207", "transform 205 207 0\n"},
      {"MAN_DATA\t205", ""},
      {"MAN_DATA\t205\t206\t0", ""},  // 206 has a unit of its own
      {"MAN_DATA\t207\t208\t0", ""},
      {"TALK_EVENT\t4", "talk 0 4\n"},
      {"HATE_CLEAR\t206", "hate clear 206\n"},
      {"HATE_CLEAR\t207", ""},
      {"EXEC_MSG\tThey come", "banner They come 1200\n"},
      {"EVENT_DISABLE\t40", ""},
      {"NO_SUCH_WORD\t1", ""},
  };
  for (const Case& c : cases) {
    Load({"HEADER_END", "EXECUTE_START_0{", c.row, "}EXECUTE_END_0"});
    host = RecordingHost{};
    host.Put(205, 1, 1);
    host.Put(206, 2, 2);
    script.RunCommandBlock(0, host, host);
    EXPECT_EQ(host.Take(), c.log) << c.row;
  }
  Load({"HEADER_END", "EXECUTE_START_0{", "EVENT_DISABLE\t3", "EVENT_ENABLE\t4", "}EXECUTE_END_0",
        "EVENT_DISABLE\t5"});
  host = RecordingHost{};
  host.enabled[4] = false;
  script.RunCommandBlock(0, host, host);
  // An unknown block number does nothing, so a condition may name a block the file lacks.
  script.RunCommandBlock(9, host, host);  // a block that does not exist
  EXPECT_FALSE(host.enabled[3]);
  EXPECT_TRUE(host.enabled[4]);
  // EVENT_DISABLE 5 stands after the closing marker and is not run, so flag 5 keeps the value a
  // new host starts with.
  EXPECT_TRUE(host.enabled[5]);
}

// The opening runs the section's rows in order but steps over the WIN and LOSE blocks and stops at
// SECTION_END, so talks 5, 6 and 9 are absent from the log. The second LEARN finds the skill known
// and is silent, and skill 99 is passed over.
TEST_F(ScriptTest, OpeningEntriesSkipTheBlocks) {
  Load({"HEADER_END", "SECTION", "TALK\t0", "PICTURE\t2", "WIN{", "TALK\t5", "}WIN", "LOSE{",
        "TALK\t6", "}LOSE", "LEARN\t1\t3", "LEARN\t1\t3", "LEARN\t1\t99", "SECTION_END",
        "TALK\t9"});
  SectionOutcomes o;
  ASSERT_TRUE(script.RunSection(0, &o, host, host));
  EXPECT_EQ(host.Take(), "talk 0 0\npicture 2\nmessage man1 learns skill3 26\n");
  EXPECT_TRUE(characters.KnowsSkill(1, 3));
}

TEST_F(ScriptTest, DefeatBlockPlaysItsTalksOnly) {
  Load({"HEADER_END", "SECTION", "LOSE{", "TALK\t3", "JOIN\t1", "PICTURE\t1", "TALK\t4", "}LOSE",
        "TALK\t5"});
  script.RunDefeatBlock(0, host, host);
  // There is no section 1, so this call adds nothing to the log.
  script.RunDefeatBlock(1, host, host);
  EXPECT_EQ(host.Take(), "talk 0 3\ntalk 0 4\n");
}

TEST_F(ScriptTest, VictoryRows) {
  struct Case {
    const char* row;
    const char* log;
  };
  // A row that cannot be carried out leaves no trace, not even an announcement. Items are logged
  // twice: as gained when the row runs, and in the reward window, which comes at the latest at the
  // end of the block.
  const Case cases[] = {
      {"JOIN\t1", "announce man1 joins 7 8\n"},
      {"JOIN\t2", ""},    // stationed in a city
      {"JOIN\t205", ""},  // a stage character
      {"ITEM\t1\t4\t2", "gain 1:4x2\nrewards 1:4x2\n"},
      {"LOOT\t300\t1\t2", "loot 300 1 2\nrewards 2:9x1\n"},
      {"ONCE\t17\t0\t3\t1", "gain 0:3x1\nrewards 0:3x1\n"},
      {"ONCE\t18\t0\t3\t1", ""},  // flag 18 already set
      {"ONCE\t4096\t0\t3\t1", ""},
      {"CITY\t4", "open 4\nannounce node4 opens 9 7\n"},
      {"CITY\t5", ""},  // open already
      {"CITY\t28", ""},
      {"LEARN\t1\t7", "announce man1 learns skill7 26 17\n"},
      {"LEARN\t0\t7", ""},  // known already
      {"PICTURE\t3", "picture 3\n"},
      {"WIN_PIC", "result 1\n"},
      {"UNLOCK\t2", "unlock 2\n"},
      {"UNLOCK\t16", ""},
      {"UNLOCKED_JOIN\t1\t3\t4", "announce man3 comes 7 8\n"},
      {"UNLOCKED_JOIN\t0\t3\t4", ""},  // unlock 0 not set
      {"TALK\t8", "talk 0 8\n"},
      {"SKIP34\t1\t2", ""},
      {"SKIP39\t1", ""},
  };
  for (const Case& c : cases) {
    Load({"HEADER_END", "SECTION", "WIN{", c.row, "}WIN"});
    host = RecordingHost{};
    host.stationed = {2};
    host.open = {5};
    host.unlocks = {1};
    host.loot = {{2, 9, 1}};
    // Story flags and known skills live outside the host, so replacing the host does not reset
    // them. They are set here so that the rows for flag 18 and for character 0 meet the state they
    // need.
    gameState.event_seen[18] = 1;
    characters.LearnSkill(0, 7);
    script.RunVictoryBlock(0, host, host, host);
    EXPECT_EQ(host.Take(), c.log) << c.row;
  }
  // Giving the ONCE item sets its flag, which is what makes a later run of the same row give
  // nothing.
  EXPECT_EQ(gameState.event_seen[17], 1);
}

TEST_F(ScriptTest, JoinsRecordTheCharacterWithItsLevel) {
  Load({"HEADER_END", "SECTION", "WIN{", "JOIN\t1\t5", "JOIN\t3", "JOIN\t1", "}WIN"});
  script.RunVictoryBlock(0, host, host, host);
  EXPECT_EQ(host.joined, (std::vector<int>{1, 3}));  // once: then in the party
  // The script writes the level as shown, counted from 1, and the record stores it from 0, so 5
  // becomes 4. The later JOIN without a level does not touch it, since character 1 is in the party
  // by then.
  EXPECT_EQ(ManRecord::Get(roster[1].level), 4);     // shown level 5
  EXPECT_EQ(ManRecord::Get(roster[3].level), 0);
}

TEST_F(ScriptTest, SeventhJoinIsNotMadeNorAnnounced) {
  Load({"HEADER_END", "SECTION", "WIN{", "JOIN\t5", "}WIN"});
  // Six members fill the party, so the join must fail before anything is recorded or announced.
  host.joined = {10, 11, 12, 13, 14, 15};
  script.RunVictoryBlock(0, host, host, host);
  EXPECT_EQ(host.Take(), "");
  EXPECT_EQ(host.joined.size(), 6u);
}

// Gains from ITEM, LOOT and ONCE are gathered in row order, and SKIP39 does not break the run.
// CITY first shows what was gathered, then opens the city. The ITEM after it starts a new batch,
// which the end of the block shows in a second window.
TEST_F(ScriptTest, ItemsLootAndOnceItemsThenCityGiveOneRewardWindowBeforeTheAnnouncement) {
  Load({"HEADER_END", "SECTION", "WIN{", "ITEM\t1\t4\t2", "LOOT\t100\t0", "ONCE\t3\t2\t5\t4",
        "SKIP39", "CITY\t4", "ITEM\t0\t1\t1", "}WIN"});
  host.loot = {{0, 6, 2}, {3, 8, 1}};
  script.RunVictoryBlock(0, host, host, host);
  EXPECT_EQ(host.Take(),
            "gain 1:4x2\nloot 100 0\ngain 2:5x4\n"
            "rewards 1:4x2 0:6x2 3:8x1 2:5x4\n"
            "open 4\nannounce node4 opens 9 7\n"
            "gain 0:1x1\nrewards 0:1x1\n");
}

TEST_F(ScriptTest, RandomRecruitsWithAFixedSeed) {
  // The cells are triples of chance, character and level: 100 2 3, then 40 1 4, then 60 3 6, and
  // 100 5 without a level.
  Load({"HEADER_END", "SECTION", "WIN{", "RECRUIT\t100\t2\t3\t40\t1\t4\t60\t3\t6\t100\t5",
        "RECRUIT\t100\t5\t1", "}WIN"});
  // Character 2 counts as recruited already, so its triple is passed over without a draw and the
  // first draw belongs to character 1.
  host.stationed = {2};
  // The draws the rule makes: one for each triple whose character is not in the party, up to
  // the first below its chance.
  tools.SeedRand(11);
  std::vector<int> draws;
  for (int i = 0; i < 3; ++i) draws.push_back(tools.Rand(100));
  int expected = -1;
  const int chances[] = {40, 60};
  const int who[] = {1, 3};
  // A draw wins when it is below the chance: with a chance of 40, a 39 takes character 1, while a
  // 40 moves on to character 3 and the next draw.
  for (int i = 0; i < 2 && expected < 0; ++i)
    if (draws[i] < chances[i]) expected = who[i];
  // Seeding again makes the block see the same numbers as the list above, and the unused third
  // draw does no harm.
  tools.SeedRand(11);
  script.RunVictoryBlock(0, host, host, host);
  if (expected < 0) {
    EXPECT_TRUE(host.joined.empty());  // the incomplete triple and the second row recruit nobody
  } else {
    EXPECT_EQ(host.joined, std::vector<int>{expected});
  }
  // Twice the same seed, the same recruit; a stage that recruited already recruits nobody.
  for (int seed = 0; seed < 20; ++seed) {
    host = RecordingHost{};
    host.stationed = {2};
    tools.SeedRand(seed);
    script.RunVictoryBlock(0, host, host, host);
    const std::vector<int> first = host.joined;
    host = RecordingHost{};
    host.stationed = {2};
    tools.SeedRand(seed);
    script.RunVictoryBlock(0, host, host, host);
    EXPECT_EQ(host.joined, first) << seed;
    EXPECT_LE(first.size(), 1u);
  }
  host = RecordingHost{};
  // No one is stationed in this host, so character 2 with its chance of 100 would join for
  // certain. Only the flag of stage 0 can keep the party empty.
  gameState.stage_recruited[0] = 1;
  script.RunVictoryBlock(0, host, host, host);
  EXPECT_TRUE(host.joined.empty());
}

// A chance of 100 wins on any draw, so the outcome does not depend on the seed. Character 2 is
// passed over as stationed, character 1 joins at shown level 4, stored as 3, and the triple of
// character 3 is not reached.
TEST_F(ScriptTest, CertainRecruitTakesTheFirstOutOfTheParty) {
  Load({"HEADER_END", "SECTION", "WIN{", "RECRUIT\t100\t2\t3\t100\t1\t4\t100\t3\t6", "}WIN"});
  host.stationed = {2};
  script.RunVictoryBlock(0, host, host, host);
  EXPECT_EQ(host.joined, std::vector<int>{1});
  EXPECT_EQ(ManRecord::Get(roster[1].level), 3);
}

}  // namespace
}  // namespace script_test
