// The keyword list of the stage scripts: the texts that start script rows, read from
// "data\fskeyword.txt" and known to the rules only by their position.
//
// The file is read from row 0: each row holds a number (ignored) and a keyword text; each row
// with a non-empty text appends it, so a title row becomes keyword 0. At most 48 keywords of at
// most 31 bytes; a row's first cell matches keyword n when it equals the text byte for byte.
#pragma once

constexpr int kKeywords = 48;
constexpr int kKeywordBytes = 31;

// Keyword positions with a role in the scripts.
enum ScriptKeyword {
  kKwHeaderEnd = 1,
  kKwSectionStart = 2,
  kKwSectionEnd = 3,
  kKwVictoryStart = 6,
  kKwVictoryEnd = 7,
  kKwDefeatStart = 8,
  kKwDefeatEnd = 9,
  kKwConditions = 10,
  kKwTalk = 12,
  kKwDescription = 13,
  kKwTitle = 14,
  kKwVictoryText = 15,
  kKwDefeatText = 16,
  kKwRequired = 17,
  kKwRequiredCharacters = 18,
  kKwStored = 19,
  kKwFixedBox = 20,
  kKwRandomBox = 21,
  kKwTalkBackground = 22,
  kKwTalkLine = 23,
  kKwTalkClear = 24,
  kKwTalkMusic = 25,
  kKwTalkNothing = 26,
  kKwVictoryCondition = 27,
  kKwDefeatCondition = 28,
  kKwJoin = 30,
  kKwItem = 31,
  kKwRandomLoot = 32,
  kKwIgnored34 = 34,
  kKwIgnored35 = 35,
  kKwCityOpens = 36,
  kKwLearn = 37,
  kKwOnceItem = 38,
  kKwIgnored39 = 39,
  kKwGridName = 40,
  kKwEventPicture = 41,
  kKwRandomRecruit = 42,
  kKwVictoryPicture = 43,
  kKwUnlock = 44,
  kKwUnlockedJoin = 45,
};

// Reads the keyword list (edition path); a file that cannot be read leaves the list empty.
void LoadKeywords();
// The same from the keyword file at `path` (tools); false when it cannot be read.
bool LoadKeywordFile(const char* path);
// Replaces the list (tests and tools); at most 48 texts are kept, each cut to 31 bytes.
void SetKeywords(const char* const* texts, int count);
int KeywordCount();
// The text of keyword n, "" for a position the list does not have.
const char* KeywordText(int n);
// The position of the keyword a cell matches, or -1. Positions without a text never match.
int MatchKeyword(const char* cell);
// Whether the cell is exactly keyword n.
bool IsKeyword(const char* cell, int n);
