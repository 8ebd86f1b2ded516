// String helpers for the parsers of game texts. Byte-wise over Big5 texts; every function that
// writes into a buffer stays inside it, cuts at a character boundary and always terminates.
#pragma once

#include <span>

class CStrTool {
 public:
  // Index of the first `ch` at or after `from`, or -1.
  int Find(const char* text, char ch, int from = 0) const;
  // Offset of the first occurrence of `needle` at or after `from`, or -1.
  int FindText(const char* text, const char* needle, int from = 0) const;
  // Removes `count` bytes at `start` in place (both limited to the text); returns the new
  // length.
  int Cut(char* text, int start, int count) const;
  // Copies `count` bytes from `start` (-1: to the end; limited to the text) into dst; returns
  // dst's length.
  int Sub(std::span<char> dst, const char* text, int start, int count) const;
  // 1 when the texts are equal (a null text counts as empty).
  int Equal(const char* a, const char* b) const;

  // Bracket readers. Each takes the text from `from` and drops everything up to and including
  // the first `open` character (only the first byte when there is none); the closing
  // character is ']' for '[' and ')' for any other opening one.

  // The number before the closing character (or in the whole rest when there is none).
  int BracketInt(const char* text, char open, int from = 0) const;
  // A comma-separated list: each item up to the next ',' is one value; the item before the
  // closing character is the last; without one the rest is the last item, and an empty rest
  // ends the list. At most `max` values (-1: no limit) and never more than `values` holds.
  // Returns the number of values.
  int BracketInts(const char* text, char open, std::span<int> values, int max = -1,
                  int from = 0) const;
  // The text up to the first closing character that is followed by the end, another `open`
  // character or a space; the whole rest when there is none. Returns dst's length.
  int BracketText(std::span<char> dst, const char* text, char open, int from = 0) const;

  // The decimal text of value, with one space before it when it has an odd number of
  // characters (so it fills whole two-byte cells), and "% " after it when `percent` is set.
  // Returns dst's length.
  int NumberText(int value, std::span<char> dst, bool percent) const;
};

extern CStrTool strtool;

// Copies at most `count` bytes of text into dst of `size` bytes, stopping early so that no
// two-byte character is split and dst is always terminated. Returns dst's length.
int CopyBig5(char* dst, int size, const char* text, int count);
