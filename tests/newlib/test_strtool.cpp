// The string tool over the texts the game's parsers give it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "newlib/strtool.h"

namespace {

// A search begins at the given index and returns an index into the whole text: from 1, the match
// at 0 is skipped and the one at 8 found. A start beyond the end gives -1, and a null text equals
// an empty one.
TEST(StrTool, FindsCharactersAndTexts) {
  EXPECT_EQ(strtool.Find("a,b,c", ',', 0), 1);
  EXPECT_EQ(strtool.Find("a,b,c", ',', 2), 3);
  EXPECT_EQ(strtool.Find("a,b,c", ',', 4), -1);
  EXPECT_EQ(strtool.Find("a,b,c", ',', 99), -1);
  EXPECT_EQ(strtool.FindText("one two one", "one", 1), 8);
  EXPECT_EQ(strtool.FindText("one two one", "three", 0), -1);
  EXPECT_EQ(strtool.FindText("abc", "c", 5), -1);
  EXPECT_EQ(strtool.Equal("ab", "ab"), 1);
  EXPECT_EQ(strtool.Equal("ab", "abc"), 0);
  EXPECT_EQ(strtool.Equal(nullptr, ""), 1);
}

TEST(StrTool, CutsInPlace) {
  struct Case {
    const char* text;
    int start, count;
    const char* left;
  };
  const Case cases[] = {
      {"abcd", 1, 2, "ad"},  // first and last letters stay
      {"abcd", 0, 0, "abcd"}, {"abcd", 4, 2, "abcd"}, {"abcd", 2, 99, "ab"},
      {"abcd", -3, 1, "bcd"}, {"abcd", 9, 1, "abcd"}, {"", 0, 1, ""},
  };
  // A negative start counts as 0, a count past the end is held to what is left, and a start at or
  // past the end removes nothing. The result is the new length.
  for (const Case& c : cases) {
    char text[256];
    std::strcpy(text, c.text);
    EXPECT_EQ(strtool.Cut(text, c.start, c.count), static_cast<int>(std::strlen(c.left)))
        << c.text << " " << c.start << " " << c.count;
    EXPECT_STREQ(text, c.left);
  }
}

TEST(StrTool, CopiesPiecesIntoTheirField) {
  // Eight bytes hold seven and the terminator. In the long copy below, the seventh would be the
  // first half of a pair, so the copy stops at six.
  char dst[8];
  EXPECT_EQ(strtool.Sub(dst, "abcdef", 2, 3), 3);
  EXPECT_STREQ(dst, "cde");
  // A count of -1 takes everything from the start index to the end of the text.
  EXPECT_EQ(strtool.Sub(dst, "abcdef", 2, -1), 4);
  EXPECT_STREQ(dst, "cdef");
  EXPECT_EQ(strtool.Sub(dst, "abcdef", 6, 2), 0);
  EXPECT_STREQ(dst, "");
  EXPECT_EQ(strtool.Sub(dst, "abcdef", 1, 0), 0);
  EXPECT_EQ(strtool.Sub(dst, "abcdef", 4, 10), 2);
  EXPECT_STREQ(dst, "ef");
  // Cut to the field, never in the middle of a two-byte character.
  EXPECT_EQ(strtool.Sub(dst, "abcdef\xA4\x40gh", 0, -1), 6);
  EXPECT_STREQ(dst, "abcdef");
  // Four bytes would end on the first half of the second pair, so three are copied: the letter and
  // one whole pair.
  EXPECT_EQ(strtool.Sub(dst, "a\xA4\x40\xA4\x41\xA4\x42\xA4\x43", 0, 4), 3);
  EXPECT_STREQ(dst, "a\xA4\x40");
}

TEST(StrTool, ReadsBracketedNumbers) {
  EXPECT_EQ(strtool.BracketInt("hp[120]", '[', 0), 120);
  EXPECT_EQ(strtool.BracketInt("a(-7)b(9)", '(', 0), -7);
  // Index 5 is the letter b, so the first bracket is already behind the search and the second one
  // is read.
  EXPECT_EQ(strtool.BracketInt("a(-7)b(9)", '(', 5), 9);
  EXPECT_EQ(strtool.BracketInt("[42", '[', 0), 42);
  EXPECT_EQ(strtool.BracketInt("542", '[', 0), 42);  // no bracket: the first byte goes
  // A number too large for an int is held at the largest int, not wrapped.
  EXPECT_EQ(strtool.BracketInt("[99999999999]", '[', 0), 2147483647);

  struct Case {
    const char* text;
    char open;
    int max;
    std::vector<int> values;
  };
  const Case cases[] = {
      {"[3,4,5]", '[', -1, {3, 4, 5}},
      {"[7", '[', -1, {7}},
      {"x[1,2", '[', -1, {1, 2}},
      {"[1,2,", '[', -1, {1, 2}},  // an empty rest ends the list
      {"(10,-20)[5]", '(', -1, {10, -20}},
      {"[3,4,5]", '[', 2, {3, 4}},
      {"[1,2,3,4,5,6,7,8,9]", '[', -1, {1, 2, 3, 4, 5, 6}},  // held to the array
  };
  for (const Case& c : cases) {
    // Six places for up to nine numbers: with a max of -1 the array's size is the limit.
    int values[6] = {};
    int n = strtool.BracketInts(c.text, c.open, values, c.max, 0);
    EXPECT_EQ(std::vector<int>(values, values + n), c.values) << c.text;
  }
}

// A closing bracket ends the text when a space, another opening bracket or the end of the text
// follows it. Without one, the text runs to its end.
TEST(StrTool, ReadsBracketedTexts) {
  struct Case {
    const char* text;
    const char* inner;
  };
  const Case cases[] = {
      {"[name]", "name"},           {"[a]b] c", "a]b"},  // a closing bracket inside a word is kept
      {"[first][second]", "first"}, {"[left] right", "left"}, {"[open", "open"},
  };
  for (const Case& c : cases) {
    char dst[32];
    EXPECT_EQ(strtool.BracketText(dst, c.text, '[', 0), static_cast<int>(std::strlen(c.inner)));
    EXPECT_STREQ(dst, c.inner) << c.text;
  }
  // There is room for three bytes and the terminator. The second pair would need a fourth byte, so
  // it is dropped whole.
  char small[4];
  strtool.BracketText(small, "[\xA4\x40\xA4\x41]", '[', 0);
  EXPECT_STREQ(small, "\xA4\x40");
}

// Lengths are kept even, two bytes to a cell. The number is padded in front first, then the
// percent sign is added and padded behind: -10 becomes " -10", then " -10%", then " -10% ".
TEST(StrTool, WritesNumbersInWholeCells) {
  struct Case {
    int value;
    bool percent;
    const char* text;
  };
  const Case cases[] = {{5, false, " 5"},     {12, false, "12"}, {12, true, "12% "},
                        {100, false, " 100"}, {-5, false, "-5"}, {-10, true, " -10% "},
                        {0, true, " 0% "}};
  for (const Case& c : cases) {
    char dst[16];
    EXPECT_EQ(strtool.NumberText(c.value, dst, c.percent), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(dst, c.text);
  }
}

}  // namespace
