// jwtool check over the portraits and the talk blocks: a good folder gives no line about them,
// and each damage gives exactly its problem lines (beside those of the script check, which
// sees the talk rows' words, numbers and blocks).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "a_lib/a_picwrite.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using jwtest::Rows;
using jwtest::Table;

// Builds a small game folder on disk, runs the tool on it as a separate process and compares the
// printed lines with an exact, ordered list. WriteAll has to come first, because a damage then
// replaces or removes single files of a folder that is otherwise good. Folder::Lines runs the
// check and keeps the output that starts with one of these prefixes, so lines about the keyword or
// character tables are dropped. No prefix here begins another; if one did, a matching line would
// be listed twice.
constexpr const char* kPrefixes[] = {"plusdata\\talkhead.txt", "interface\\plus_talkhead",
                                     "fightinter\\talkframe", "stage\\000\\script000.txt"};

// The keywords "k0" .. "k47", the characters 0 (head 0), 1 (head 1) and 2 (head 2), the stage's
// character 200 (head 2) and 201 (enemy template 7, head 0); heads 0 and 2 have portraits.
struct Folder {
  jwtest::TempDir dir;

  void Write(const std::string& game_path, const std::string& bytes) const {
    std::string host = game_path;
    // Game paths are written with backslashes, which are ordinary characters on some hosts;
    // without the change parent_path would not find the directories there.
    for (char& c : host)
      if (c == '\\') c = '/';
    fs::create_directories((dir / host).parent_path());
    jwtest::WriteFile(dir / host, bytes);
  }
  bool Set(const std::string& name, int frames) const {
    std::vector<a_framecode> codes;
    // One opaque white picture of 8 by 8 pixels, 256 bytes, serves for all frames, since the cases
    // turn on how many frames a set has.
    std::vector<uint8_t> rgba(8 * 8 * 4, 255);
    for (int i = 0; i < frames; ++i) {
      codes.emplace_back();
      if (!EncodeFrameRgba(&codes.back(), rgba.data(), 8, 8, 16, 0, nullptr)) return false;
    }
    std::string host = name;
    for (char& c : host)
      if (c == '\\') c = '/';
    fs::create_directories((dir / host).parent_path());
    return WritePicFile((dir / host).string(), codes, nullptr);
  }
  void Heads(const Rows& rows) const { Write("plusdata\\talkhead.txt", Table(rows)); }
  // A script of talk blocks, ended by the header's end row that every script has.
  void Script(Rows rows) const {
    // The rows come by value, so the end row goes onto a copy. It is added last and leaves the row
    // numbers in the expected lines unchanged.
    rows.push_back({"k1"});
    Write("stage\\000\\script000.txt", Table(rows));
  }

  bool WriteAll() const {
    Rows keywords;
    for (int n = 0; n < 48; ++n) keywords.push_back({std::to_string(n), "k" + std::to_string(n)});
    Write("plusdata\\fskeyword.txt", Table(keywords));
    Write("plusdata\\mandata.txt",
          Table({{"t"}, {"t"}, {"0", "a", "0", "0"}, {"1", "b", "1", "1"}, {"2", "c", "2", "2"}}));
    Write("stage\\000\\mandata000.txt",
          Table({{"t"}, {"t"}, {"200", "0", "0", "e", "5", "2"}, {"201", "1", "7", "chief"}}));
    Write("plusdata\\enemydata.txt", Table({{"t"}, {"t"}, {"7", "chief", "9", "0"}}));
    // The three flags of 1 match the three frames in both portrait sets written below; head 1 has
    // the flag 0 and so no portrait.
    Heads({{"head"}, {"0", "1", "1"}, {"1", "0"}, {"2", "1"}});
    // Rows count from 0, so the three speakers stand in rows 3, 4 and 5, the numbers that the case
    // without a portrait table expects. Background 1 is the last frame of the two written below,
    // and -1 gives no line either.
    Script({{"k1"},
            {"TALK_START_0{"},
            {"k22", "1"},
            {"k23", "0", "1", "0", "0", "hello"},
            {"k23", "200", "3", "1", "0", "yo"},
            {"k23", "201", "0", "0", "0", "x"},
            {"k22", "-1"},
            {"}TALK_END_0"}});
    return Set("interface\\plus_talkhead_l", 3) && Set("interface\\plus_talkhead_r", 3) &&
           Set("fightinter\\talkframe", 4) && Set("eventpic\\plustalkbackground", 2);
  }

  std::vector<std::string> Lines() const {
    jwtest::RunResult run =
        jwtest::Run(jwtest::Quote(JW_TOOL) + " check " + jwtest::Quote(dir.str()));
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
      for (const char* prefix : kPrefixes)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
};

TEST(CheckPortraits, AGoodFolderGivesNoLines) {
  Folder folder;
  ASSERT_TRUE(folder.WriteAll());
  EXPECT_EQ(folder.Lines(), std::vector<std::string>{});
}

TEST(CheckPortraits, EachDamageGivesItsLines) {
  // The lines are compared as a whole vector, so their order and number matter as well as their
  // text.
  struct Case {
    const char* what;
    std::function<void(const Folder&)> damage;
    std::vector<std::string> lines;
  };
  const std::string script = "stage\\000\\script000.txt:";
  const Case cases[] = {
      {"speakers without portraits, rows the reader leaves out, a background past the set",
       [](const Folder& f) {
         // Row 3 breaks the run of text, so row 4, marked 1 in its fifth cell, has no line to
         // continue and starts one. Rows 5 to 7 bring the entry to four lines, and row 8 is the
         // fifth. These two problems are expected before those of rows 2 and 9, although row 2
         // stands first.
         f.Script({{"k1"},
                   {"TALK_START_1{"},
                   {"k23", "1", "0", "0", "0", "no portrait"},
                   {"k25", "3"},
                   {"k23", "0", "0", "0", "1", "a"},
                   {"k23", "0", "0", "0", "1", "b"},
                   {"k23", "0", "0", "0", "1", "c"},
                   {"k23", "0", "0", "0", "1", "d"},
                   {"k23", "0", "0", "0", "1", "e"},
                   {"k22", "5"},
                   {"}TALK_END_1"}});
       },
       {script + "4:0: a continuation without a line before it starts a line",
        script + "8:0: a fifth line of one entry; the row is left out",
        script + "2:1: the head 1 of speaker 1 has no portrait",
        script + "9:1: background 5 is not a frame of eventpic\\plustalkbackground"}},
      {"a table that ends early, a bad flag, sets short of frames",
       [](const Folder& f) {
         // Row 2 holds head 0, below its row number minus 1, which is 1, so the table ends there.
         // Head 2 in row 3 is then not read, which is why speaker 200 loses its portrait. The
         // three flags of row 1 still number 3 portraits, the bad 2 among them, so the right set
         // with its 3 frames gives no line.
         f.Heads({{"head"}, {"0", "1", "2", "1"}, {"0", "1"}, {"2", "1"}});
         f.Set("fightinter\\talkframe", 3);
         f.Set("interface\\plus_talkhead_l", 2);
       },
       {"plusdata\\talkhead.txt:2:0: the table ends before this row (a head number below its row "
        "number minus 1, or past 255, ends it)",
        "plusdata\\talkhead.txt:1:2: an expression's flag is 0 or 1",
        "interface\\plus_talkhead_l.idx1: has 2 frames; the portrait table numbers 3",
        "fightinter\\talkframe.idx1: needs frames 0..3: two text frames and two name plates",
        script + "4:1: the head 2 of speaker 200 has no portrait"}},
      {"no portrait table",
       [](const Folder& f) { fs::remove(f.dir / "plusdata" / "talkhead.txt"); },
       {"plusdata\\talkhead.txt: cannot be opened, neither on disk nor in its folder's package",
        script + "3:1: the head 0 of speaker 0 has no portrait",
        script + "4:1: the head 2 of speaker 200 has no portrait",
        script + "5:1: the head 0 of speaker 201 has no portrait"}},
  };
  for (const Case& c : cases) {
    Folder folder;
    // A failed setup ends the whole test, while a mismatch below lets the remaining cases run.
    ASSERT_TRUE(folder.WriteAll()) << c.what;
    c.damage(folder);
    EXPECT_EQ(folder.Lines(), c.lines) << c.what;
  }
}

}  // namespace
