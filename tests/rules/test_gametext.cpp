// The game's text files: game texts, messages, hints, the status table and the numerals.
#include "rules/gametext.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <string>

#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace {

// A UTF-8 text in Big5, as the data set stores it.
std::string Big5(const std::string& utf8) {
  iconv_t cd = iconv_open("BIG5", "UTF-8");
  // Twice the input is ample: an ASCII byte stays one byte, and a Chinese character goes from
  // three bytes in UTF-8 to two in Big5.
  std::string out(utf8.size() * 2, '\0');
  // The iconv interface takes a non-const pointer although it only reads the input.
  char* in = const_cast<char*>(utf8.data());
  char* to = out.data();
  size_t in_left = utf8.size(), out_left = out.size();
  size_t done = iconv(cd, &in, &in_left, &to, &out_left);
  iconv_close(cd);
  // EXPECT is used because ASSERT returns without a value, which a function returning a string
  // cannot do.
  EXPECT_NE(done, static_cast<size_t>(-1)) << utf8;
  // iconv lowers out_left by the bytes it writes, so the difference is the length of the converted
  // text.
  out.resize(out.size() - out_left);
  return out;
}

// Runs a test inside a fresh game folder.
class GameTextTest : public jwtest::InGameFolder {};

TEST_F(GameTextTest, GameTextsBySlot) {
  std::string long_text = std::string(61, 'a') + Big5("一二");  // 65 bytes: cut after 一
  // The first line is a header. The others try a repeated slot, the two numbers just outside 1 to
  // 127, an overlong text, and a last line without a line end, which is not read.
  Write("plusmsg/gamestr.ini",
        "slot\ttext\r\n"
        "1\tfirst\r\n"
        "91\t1.068\r\n"
        "5\told\r\n"
        "5\tnew\r\n"
        "0\tzero\r\n"
        "128\tbeyond\r\n"
        "127\t" +
            long_text +
            "\r\n"
            "2\tlast line without its line end");
  load_game_texts();
  EXPECT_STREQ(game_text(1), "first");
  EXPECT_STREQ(game_text(91), "1.068");
  EXPECT_STREQ(game_text(5), "new");  // the later line replaces the text
  EXPECT_STREQ(game_text(0), "");
  // The text keeps 63 of its 65 bytes. One byte more would leave half of a two-byte character at
  // the end.
  EXPECT_EQ(game_text(127), std::string(61, 'a') + Big5("一"));
  EXPECT_STREQ(game_text(2), "");
  EXPECT_STREQ(game_text(128), "");
  EXPECT_STREQ(game_text(-1), "");
  EXPECT_NE(Log().find("line 5: no text slot 0"), std::string::npos) << Log();
  EXPECT_NE(Log().find("line 6: no text slot 128"), std::string::npos) << Log();

  // Loading again empties every slot first; a missing file leaves them all empty.
  std::filesystem::remove(dir_ / "plusmsg/gamestr.ini");
  load_game_texts();
  EXPECT_STREQ(game_text(1), "");
  EXPECT_STREQ(game_text(91), "");
}

TEST_F(GameTextTest, BaseEditionReadsItsOwnFolder) {
  // Both files exist with different texts, so the result tells which folder was read and not
  // merely that a file was found.
  Write("plusmsg/gamestr.ini", "h\r\n1\tplus\r\n");
  Write("msg/gamestr.ini", "h\r\n1\tbase\r\n");
  SetEdition(false, false);
  load_game_texts();
  EXPECT_STREQ(game_text(1), "base");
  SetEdition(false, true);
  // The texts are loaded again after the switch, because game_text returns what the last load
  // stored.
  load_game_texts();
  EXPECT_STREQ(game_text(1), "plus");
}

TEST_F(GameTextTest, MessagesLastMatchWins) {
  // The unusual lines are one without a number, one whose number ends in a letter, and a second
  // line for message 1.
  Write("plusmsg/gamemsg.ini",
        "0\tlearn %s?\r\n"
        "1\tsell\r\n"
        "\tno number\r\n"
        "12a\tnot a number\r\n"
        "1\tsell it for %s?\r\n"
        "3\tuse\r\n");
  EXPECT_EQ(game_message(0), "learn %s?");  // no header: line 0 is message 0
  EXPECT_EQ(game_message(1), "sell it for %s?");
  EXPECT_EQ(game_message(3), "use");
  EXPECT_EQ(game_message(2), "");
  // The line marked 12a must not count as message 12, so a number is accepted only if the whole
  // cell is one.
  EXPECT_EQ(game_message(12), "");

  load_game_message(1);
  EXPECT_STREQ(popup_message, "sell it for %s?");
  // A number without a message empties the shared buffer; otherwise the text of message 1 would
  // still be shown.
  load_game_message(2);
  EXPECT_STREQ(popup_message, "");

  // Every look-up reads the file anew.
  Write("plusmsg/gamemsg.ini", "3\tdrink\r\n");
  EXPECT_EQ(game_message(3), "drink");
  std::filesystem::remove(dir_ / "plusmsg/gamemsg.ini");
  EXPECT_EQ(game_message(3), "");
}

TEST_F(GameTextTest, MessagesAreCutToTheirBuffer) {
  std::string text;
  for (int i = 0; i < 70; ++i) text += Big5("十");  // 140 bytes
  Write("plusmsg/gamemsg.ini", "4\t" + text + "\r\n");
  load_game_message(4);
  // The 126 bytes are 63 whole characters of two bytes. The cut has to fall between characters, as
  // it does for the game texts.
  EXPECT_EQ(std::string(popup_message), text.substr(0, 126));
}

TEST_F(GameTextTest, HintsStopAtANumberThatGoesBack) {
  // A jump ahead is allowed, so 5 may follow 2. The 3 after it goes back and ends the reading, and
  // the 4 is lost with it although it is larger than 3.
  Write("plusmsg/kfhint_base.txt", "n\ttext\r\n0\ta\r\n1\tb\r\n2\tc\r\n5\tf\r\n3\td\r\n4\te\r\n");
  // The first hint is plain ASCII and is cut to 15 bytes. The second has 16 bytes in Big5 and
  // keeps only 14, because the 15th would be half of the eighth character.
  Write("plusmsg/kfhint_key.txt",
        "n\ttext\r\n0\t" + std::string(20, 'k') + "\r\n1\t" + Big5("一二三四五六七八") + "\r\n");
  // A number beyond the slots is passed over and does not count as a step ahead, so the 2 after
  // the 300 is still read.
  Write("plusmsg/equiphint_base.txt", "n\ttext\r\n0\tsword\r\n300\tfar\r\n2\tshield\r\n");
  load_hint_texts();
  EXPECT_STREQ(hint_text(kKfHintBase, 0), "a");
  EXPECT_STREQ(hint_text(kKfHintBase, 2), "c");
  EXPECT_STREQ(hint_text(kKfHintBase, 5), "f");
  EXPECT_STREQ(hint_text(kKfHintBase, 3), "");  // reading stopped at the 3
  EXPECT_STREQ(hint_text(kKfHintBase, 4), "");
  EXPECT_EQ(std::string(hint_text(kKfHintKey, 0)), std::string(15, 'k'));
  EXPECT_EQ(std::string(hint_text(kKfHintKey, 1)), Big5("一二三四五六七"));
  EXPECT_STREQ(hint_text(kEquipHintBase, 0), "sword");
  EXPECT_STREQ(hint_text(kEquipHintBase, 2), "shield");  // the line without a slot is left out
  EXPECT_NE(Log().find("line 2: no hint slot 300"), std::string::npos) << Log();
  EXPECT_STREQ(hint_text(kMedicHintBase, 0), "");  // missing file
  // kHintSlots is one past the last slot, so this and -1 check both ends of the range.
  EXPECT_STREQ(hint_text(kKfHintBase, kHintSlots), "");
  EXPECT_STREQ(hint_text(kKfHintBase, -1), "");
}

TEST_F(GameTextTest, StatusTable) {
  std::string file = "no\tname\tworth\thate\tend\tclass\tspare\r\n";
  for (int k = 0; k < 95; ++k) {  // the last row is missing
    // Row 7 has a name of 25 characters to show the cut to 19.
    std::string name = k == 7 ? std::string(25, 'n') : "s" + std::to_string(k);
    file += std::to_string(k) + "\t" + name + "\t" + std::to_string(k) + "\t" + std::to_string(-k) +
            "\t3\t" + std::to_string(k % 3) + "\t9\r\n";
  }
  Write("plusdata/statusdata.txt", file);
  load_status_table();
  EXPECT_STREQ(status_record(0).name, "s0");
  EXPECT_STREQ(status_record(94).name, "s94");
  EXPECT_EQ(status_record(7).name, std::string(19, 'n'));
  // These are the five cells after the name in row 50: the number, its negative, the fixed 3, 50 %
  // 3 = 2 and the fixed 9.
  const int32_t values[5] = {50, -50, 3, 2, 9};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(status_record(50).values[i], values[i]);
  // Row 95 belongs to the table but not to the file, so it stays blank. The numbers 96 and -1 lie
  // outside the table and give an empty name as well.
  EXPECT_STREQ(status_record(95).name, "");
  EXPECT_EQ(status_record(95).values[0], 0);
  EXPECT_STREQ(status_record(96).name, "");
  EXPECT_STREQ(status_record(-1).name, "");

  // The base edition has 88 rows, read from data\.
  Write("data/statusdata.txt", file);
  SetEdition(false, false);
  load_status_table();
  EXPECT_STREQ(status_record(87).name, "s87");
  // The file does have a row 88, and the plus load above stored it as s88. The empty name shows
  // that nothing of that load is left behind.
  EXPECT_STREQ(status_record(88).name, "");
}

class NumeralTest : public GameTextTest {
 protected:
  // Writes slots 71 to 80 with the digits 0 to 9 and slot 81 with ten, then loads them. Each digit
  // must be a single byte, because substr takes one byte per digit; InChinese therefore writes its
  // own file.
  void Load(const std::string& digits, const std::string& ten) {
    std::string file = "slot\ttext\r\n";
    for (int d = 0; d < 10; ++d)
      file += std::to_string(71 + d) + "\t" + digits.substr(d, 1) + "\r\n";
    file += "81\t" + ten + "\r\n";
    Write("plusmsg/gamestr.ini", file);
    load_game_texts();
  }
};

TEST_F(NumeralTest, YearsOneToHundred) {
  // With the digits written as 0..9 and ten as T: one digit after two spaces, ten as "  T";
  // from 11 on the last two digits, a tens digit 1 written T and a units digit 0 written T.
  Load("0123456789", "T");
  for (int year = 1; year <= 100; ++year) {
    std::string expected;
    if (year < 10) {
      expected = "  " + std::to_string(year);
    } else if (year == 10) {
      expected = "  T";
    } else {
      // Adding 100 and dropping the first character keeps a leading zero: 25 gives 125 and then
      // 25, while 100 gives 100 and then 00.
      expected = std::to_string(year % 100 + 100).substr(1);
      // Both replacements look at their own place only: 11 becomes T1, 20 becomes 2T and 100
      // becomes 0T.
      if (expected[0] == '1') expected[0] = 'T';
      if (expected[1] == '0') expected[1] = 'T';
    }
    EXPECT_EQ(chinese_numeral(year), expected) << year;
  }
  EXPECT_EQ(chinese_numeral(0), "  0");
  // Only the last two digits count, so 110 is treated as 10. Both places are replaced, unlike the
  // plain 10, which is two spaces and a T.
  EXPECT_EQ(chinese_numeral(110), "TT");
  // The sign is dropped, so a negative year reads like its positive value.
  EXPECT_EQ(chinese_numeral(-3), "  3");
}

TEST_F(NumeralTest, InChinese) {
  const char* names[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  Write("plusmsg/gamestr.ini", [&] {
    std::string file = "slot\ttext\r\n";
    // The digit names are converted one by one because the loader expects Big5, where each takes
    // two bytes.
    for (int d = 0; d < 10; ++d) file += std::to_string(71 + d) + "\t" + Big5(names[d]) + "\r\n";
    return file + "81\t" + Big5("十") + "\r\n";
  }());
  load_game_texts();
  // Two digits are written side by side with no sign for ten between them, so 25 is 二五. For 100
  // the digits 00 give 零 for the tens and 十 for the units.
  const struct {
    int value;
    const char* text;
  } cases[] = {{3, "  三"},  {10, "  十"}, {11, "十一"}, {12, "十二"},
               {20, "二十"}, {25, "二五"}, {99, "九九"}, {100, "零十"}};
  for (const auto& c : cases) EXPECT_EQ(chinese_numeral(c.value), Big5(c.text)) << c.value;
}

}  // namespace
