// Talk blocks as the scripts write them, and the portrait table with its frame numbering and
// the expression fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/keywords.h"
#include "scripts/stage_script.h"
#include "scripts/talk.h"
#include "support/pic_files.h"
#include "support/test_support.h"

namespace {

// Keywords "k0" .. "k47": a row of keyword n starts with "kN".
void UseNumberedKeywords() {
  // Both vectors are static, so the character pointers handed to SetKeywords stay valid after this
  // function returns and for later tests. They are filled on the first call alone; later calls
  // pass the same list again.
  static std::vector<std::string> texts;
  static std::vector<const char*> pointers;
  if (texts.empty()) {
    for (int n = 0; n < kKeywords; ++n) texts.push_back("k" + std::to_string(n));
    // Pointers are taken only once all the texts are in place. A growing vector moves its strings,
    // and a short string keeps its characters inside itself, so a pointer taken earlier could
    // dangle.
    for (const std::string& t : texts) pointers.push_back(t.c_str());
  }
  SetKeywords(pointers.data(), static_cast<int>(pointers.size()));
}

// Each row, the last one too, ends with CR LF, and an empty string gives an empty row. The name is
// resolved against the current folder, so a GameDir must be alive or the table lands outside the
// temporary folder.
void WriteTable(const std::string& name, const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& r : rows) text += r + "\r\n";
  jwtest::WriteFile(std::filesystem::absolute(name), text);
}

// The meaning of `value` follows the kind: the side for a line or a clear, the number given in the
// row for the others. Speaker, expression and lines are compared for talk lines alone, so the
// zeros in other entries are fillers.
struct Expect {
  int kind, speaker, expression, value;
  std::vector<std::string> lines;
};

class TalkBlocks : public ::testing::Test {
 protected:
  void SetUp() override { UseNumberedKeywords(); }
  // Reads block 3 of a script holding the rows inside it, with other blocks around it.
  void Read(const std::vector<std::string>& inside) {
    // Five rows come before the tested ones, so inside[i] is row 5 + i of the script, counted from
    // 0. The talk rows in block 2 and after block 3 would show up as extra entries if the reader
    // went past the block's bounds.
    std::vector<std::string> rows = {"k14\ttitle", "TALK_START_2{", "k23\t5\t0\t0\t0\tother",
                                     "}TALK_END_2", "TALK_START_3{"};
    rows.insert(rows.end(), inside.begin(), inside.end());
    rows.push_back("}TALK_END_3");
    rows.push_back("k23\t5\t0\t0\t0\tafter the block");
    WriteTable("script.txt", rows);
    ScriptFile script;
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(script.Open("script.txt"));
    notes_.clear();
    ASSERT_TRUE(ReadTalkBlock(script, 3, &scene_, &notes_));
  }
  void ExpectEntries(const std::vector<Expect>& want, const std::string& what) {
    // The counts are asserted before any indexing, here and for the lines below, so a short result
    // stops the comparison instead of comparing stale entries.
    ASSERT_EQ(scene_.count, static_cast<int>(want.size())) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      const TalkEntry& e = scene_.entries[i];
      EXPECT_EQ(e.kind, want[i].kind) << what << " entry " << i;
      EXPECT_EQ(e.value, want[i].value) << what << " entry " << i;
      // The reader has to leave the unit at -1 for every kind of entry.
      EXPECT_EQ(e.speaker_unit, -1) << what << " entry " << i;
      if (e.kind != kTalkLine) continue;
      EXPECT_EQ(e.speaker, want[i].speaker) << what << " entry " << i;
      EXPECT_EQ(e.expression, want[i].expression) << what << " entry " << i;
      ASSERT_EQ(e.line_count, static_cast<int>(want[i].lines.size())) << what << " entry " << i;
      for (size_t k = 0; k < want[i].lines.size(); ++k)
        EXPECT_EQ(e.lines[k], want[i].lines[k]) << what << " entry " << i << " line " << k;
    }
  }

  // As a fixture member this makes the temporary folder current before SetUp runs, and restores
  // the old one after the test.
  jwtest::GameDir dir_;
  TalkScene scene_;
  std::vector<TalkNote> notes_;
};

TEST_F(TalkBlocks, EveryRowKind) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<Expect> want;
    // One note is expected for each row that was refused or repaired, not one for each case.
    size_t notes;
  };
  // The k23 columns are speaker, expression, side, continuation and text; any nonzero
  // continuation, such as 1 or 5, joins the line before. In the last case four rows are dropped
  // (side 2, speakers -1 and 256, clear 5) and two have their expression set to 0, which makes six
  // notes and one entry of two lines.
  const Case cases[] = {
      {"a line, clearing a side, music, nothing, backgrounds and -1",
       {"k22\t2", "k23\t7\t1\t0\t0\tfirst", "k24\t1", "k25\t102", "k26\t9", "k22\t-1"},
       {{kTalkBackground, 0, 0, 2, {}},
        {kTalkLine, 7, 1, 0, {"first"}},
        {kTalkClear, 0, 0, 1, {}},
        {kTalkMusic, 0, 0, 102, {}},
        {kTalkNothing, 0, 0, 9, {}},
        {kTalkBackground, 0, 0, -1, {}}},
       0},
      {"continuation rows add lines and take the row's speaker, expression and side",
       {"k23\t1\t0\t0\t0\tone", "k23\t2\t3\t1\t1\ttwo", "k23\t2\t4\t1\t5\tthree",
        "k23\t1\t0\t0\t0\tnew"},
       {{kTalkLine, 2, 4, 1, {"one", "two", "three"}}, {kTalkLine, 1, 0, 0, {"new"}}},
       0},
      {"a fifth line of one entry is refused and changes nothing",
       {"k23\t1\t0\t0\t0\ta", "k23\t1\t0\t0\t1\tb", "k23\t1\t0\t0\t1\tc", "k23\t1\t0\t0\t1\td",
        "k23\t9\t5\t1\t1\te"},
       {{kTalkLine, 1, 0, 0, {"a", "b", "c", "d"}}},
       1},
      {"an empty block has no entries", {}, {}, 0},
      {"other rows, unknown words and rows of other roles are ignored",
       {"note\tx", "k30\t1", "k12\t4", "", "k26\t1"},
       {{kTalkNothing, 0, 0, 1, {}}},
       0},
      {"a continuation after a row that is no line starts a line",
       {"k25\t3", "k23\t4\t2\t1\t1\tlate"},
       {{kTalkMusic, 0, 0, 3, {}}, {kTalkLine, 4, 2, 1, {"late"}}},
       1},
      {"a bad side or speaker leaves the row out; a bad expression shows 0",
       {"k23\t1\t0\t2\t0\tside", "k23\t-1\t0\t0\t0\twho", "k23\t256\t0\t0\t0\twho", "k24\t5",
        "k23\t1\t6\t0\t0\tface", "k23\t1\t-1\t1\t1\tface2"},
       {{kTalkLine, 1, 0, 1, {"face", "face2"}}},
       6},
  };
  // All cases share one scene, so each read must also replace what the case before left there: the
  // empty block follows a case with an entry and has to end at count 0.
  for (const Case& c : cases) {
    Read(c.rows);
    ExpectEntries(c.want, c.what);
    EXPECT_EQ(notes_.size(), c.notes) << c.what;
  }
  // The notes name their rows (counted in the script) and kinds.
  Read({"k23\t1\t0\t0\t0\ta", "k23\t1\t9\t0\t1\tb", "k24\t3", "k23\t1\t0\t5\t0\tc"});
  ASSERT_EQ(notes_.size(), 3u);
  // The first tested row is row 5 and is valid, so the bad expression 9 in the second one is
  // reported at row 6.
  EXPECT_EQ(notes_[0].row, 6);
  EXPECT_EQ(notes_[0].kind, kNoteExpression);
  EXPECT_EQ(notes_[1].row, 7);
  EXPECT_EQ(notes_[1].kind, kNoteSide);
  EXPECT_EQ(notes_[2].row, 8);
  EXPECT_EQ(notes_[2].kind, kNoteSide);
}

TEST_F(TalkBlocks, LinesAreCutTo95BytesAtACharacterBoundary) {
  // One single-byte character and 50 two-byte ones, 101 bytes in all.
  std::string odd = "a" + std::string(100, '\xA4');
  Read({"k23\t1\t0\t0\t0\t" + std::string(120, 'x'), "k23\t1\t0\t0\t0\t" + odd});
  ASSERT_EQ(scene_.count, 2);
  EXPECT_EQ(std::string(scene_.entries[0].lines[0]), std::string(95, 'x'));
  // "a" and 47 characters are 95 bytes.
  EXPECT_EQ(std::string(scene_.entries[1].lines[0]).size(), 95u);
}

TEST_F(TalkBlocks, At256EntriesTheRestIsIgnored) {
  std::vector<std::string> rows;
  // Each row carries its own index as value, so entry 255 holding 255 shows that the first rows
  // were kept, in order. The other 300 - 256 = 44 rows give a note each.
  for (int i = 0; i < 300; ++i) rows.push_back("k26\t" + std::to_string(i));
  Read(rows);
  ASSERT_EQ(scene_.count, kTalkEntries);
  EXPECT_EQ(scene_.entries[255].value, 255);
  EXPECT_EQ(notes_.size(), 44u);
}

TEST_F(TalkBlocks, MissingAndUnclosedBlocks) {
  WriteTable("script.txt", {"TALK_START_1{", "k26\t1", "}TALK_END_2", "k26\t2"});
  ScriptFile script;
  ASSERT_TRUE(script.Open("script.txt"));
  TalkScene scene;
  // A stale count shows that a failed read resets the scene. The notes argument may be left out,
  // as in the next call.
  scene.count = 5;
  EXPECT_FALSE(ReadTalkBlock(script, 0, &scene));
  EXPECT_EQ(scene.count, 0);
  std::vector<TalkNote> notes;
  // The closing row of block 2 does not close block 1, so both k26 rows are read. The note names
  // row 0, where the block opens.
  EXPECT_TRUE(ReadTalkBlock(script, 1, &scene, &notes));
  EXPECT_EQ(scene.count, 2);  // to the end of the script
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].row, 0);
  EXPECT_EQ(notes[0].kind, kNoteUnclosed);
  // A block whose number only begins like the wanted one is another block; of two blocks of
  // one number the first is read.
  WriteTable("script2.txt", {"TALK_START_10{", "k26\t1", "}TALK_END_10", "TALK_START_10{", "k26\t2",
                             "k26\t3", "}TALK_END_10"});
  ScriptFile other;
  ASSERT_TRUE(other.Open("script2.txt"));
  EXPECT_FALSE(ReadTalkBlock(other, 1, &scene));
  EXPECT_TRUE(ReadTalkBlock(other, 10, &scene));
  ASSERT_EQ(scene.count, 1);
  // Value 1 and a count of 1 show that the second block 10, with values 2 and 3, was neither used
  // instead nor appended.
  EXPECT_EQ(scene.entries[0].value, 1);
}

// ---- the portrait table

TEST(TalkHeadTable, NumbersFramesInFileOrderAndFallsBackToExpressionZero) {
  jwtest::GameDir dir;
  // After the head number come six flags, one for each expression. Each 1 takes the next frame
  // number, running on from head to head.
  WriteTable("heads.txt", {"head\te0\te1\te2\te3\te4\te5", "0\t1\t1\t0\t0\t0\t1",
                           "1\t0\t0\t0\t0\t0\t0", "2\t1\t0\t1\t1\t1\t1", "9\t1\t0\t0\t0\t0\t0"});
  TalkHeadTable t;
  ASSERT_TRUE(ReadTalkHeads("heads.txt", &t));
  // This counts the rows read, not the highest head number plus one: heads 0, 1, 2 and 9 make 4.
  EXPECT_EQ(t.heads, 4);
  EXPECT_EQ(t.frames, 3 + 0 + 5 + 1);
  struct Case {
    int head, expression, frame;
  };
  // Head 2 has flags 1 0 1 1 1 1 and starts at frame 3: expression 1 falls back to frame 3,
  // expression 2 takes frame 4 and expression 5 frame 7. The fallback serves expressions 0 to 5
  // only; 6 and -1 give -1 even for a head with pictures.
  const Case cases[] = {
      {0, 0, 0},  {0, 1, 1},   {0, 2, 0},    {0, 5, 2},  // head 0: frames 0, 1, 2
      {1, 0, -1}, {1, 3, -1},                            // head 1: no pictures
      {2, 0, 3},  {2, 1, 3},   {2, 2, 4},    {2, 5, 7},  // head 2: frames 3 .. 7
      {9, 0, 8},  {9, 4, 8},                             // a head after a gap
      {3, 0, -1}, {-1, 0, -1}, {256, 0, -1}, {0, 6, -1}, {0, -1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TalkHeadFrame(t, c.head, c.expression), c.frame)
        << "head " << c.head << " expression " << c.expression;
}

TEST(TalkHeadTable, ARowBelowItsPlaceOrPastTheHeadsEndsTheTable) {
  jwtest::GameDir dir;
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int heads, frames;
  };
  // In the first case the third row after the title has place 2 but number 1, so reading stops
  // there: its two pictures are not counted and head 5 is never reached. A number above its place
  // is only a gap, like head 9 in the test before. Flags left off the end of a row count as no
  // picture.
  const Case cases[] = {
      {"a number below its row number minus 1", {"t", "0\t1", "1\t1", "1\t1\t1", "5\t1"}, 2, 2},
      {"an empty row", {"t", "0\t1", "1\t1", "", "3\t1"}, 2, 2},
      {"a head past 255", {"t", "0\t1", "300\t1\t1"}, 1, 1},
      {"only the title", {"t"}, 0, 0},
  };
  for (const Case& c : cases) {
    WriteTable("heads.txt", c.rows);
    TalkHeadTable t;
    ASSERT_TRUE(ReadTalkHeads("heads.txt", &t)) << c.what;
    EXPECT_EQ(t.heads, c.heads) << c.what;
    EXPECT_EQ(t.frames, c.frames) << c.what;
    EXPECT_EQ(TalkHeadFrame(t, 5, 0), -1) << c.what;
  }
  std::vector<std::string> many = {"t"};
  for (int h = 0; h < 300; ++h) many.push_back(std::to_string(h) + "\t1");
  WriteTable("heads.txt", many);
  TalkHeadTable t;
  ASSERT_TRUE(ReadTalkHeads("heads.txt", &t));
  EXPECT_EQ(t.heads, kTalkHeads);
  // Every head here has one picture, so head 255 owns frame 255, and expression 3 falls back to
  // it.
  EXPECT_EQ(TalkHeadFrame(t, 255, 3), 255);
  // The table is still full from the read above, so the next two checks show that a failed read
  // empties it.
  EXPECT_FALSE(ReadTalkHeads("missing.txt", &t));
  EXPECT_EQ(t.frames, 0);
  EXPECT_EQ(TalkHeadFrame(t, 0, 0), -1);
}

}  // namespace
