/*
 * Searches, cuts and copies byte strings, and reads numbers and text out of bracketed fields.
 * Offsets count bytes and are checked against the string's length, and a null text counts as empty
 * or not found. The bracket readers share one path: From picks the start, AfterOpen steps past the
 * bracket, and ToInt or CopyBig5 takes the part up to the closing one. Text for a caller's
 * separate buffer goes through CopyBig5, which ends it with a zero and does not split a
 * double-byte character.
 */
#include "newlib/strtool.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "a_lib/a_util.h"

CStrTool strtool;

namespace {

int Length(const char* text) {
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

// The text from `from` on (empty beyond its end).
const char* From(const char* text, int from) {
  if (!text) return "";
  if (from <= 0) return text;
  return from >= Length(text) ? text + Length(text) : text + from;
}

template <typename T>
int Size(std::span<T> s) {
  return s.size() > INT_MAX ? INT_MAX : static_cast<int>(s.size());
}

char Closing(char open) {
  return open == '[' ? ']' : ')';
}

// What follows the first `open` character, or the text after its first byte when it has none.
const char* AfterOpen(const char* text, char open) {
  const char* p = std::strchr(text, open);
  // With `open` 0, strchr finds the terminator; testing `open` keeps the result from stepping past
  // it.
  if (open && p) return p + 1;
  return *text ? text + 1 : text;
}

// The integer at the start of [begin, end) as the C library's atoi reads it (spaces, a sign,
// digits), held to the range of int.
int ToInt(const char* begin, const char* end) {
  const char* p = begin;
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  long long value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Capping at one above INT_MAX stops long digit runs from overflowing and still lets
    // "-2147483648" come out exact.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

int CopyBig5(char* dst, int size, const char* text, int count) {
  if (!dst || size <= 0) return 0;
  int n = 0;
  if (text) {
    while (n < count && text[n]) {
      int step = IsLeadByte(text[n]) && text[n + 1] ? 2 : 1;
      // Stops before a character that does not fit whole, keeping one byte for the zero: of two
      // double-byte characters, a buffer of 4 takes the first and the result is 2.
      if (n + step > count || n + step > size - 1) break;
      dst[n] = text[n];
      if (step == 2) dst[n + 1] = text[n + 1];
      n += step;
    }
  }
  dst[n] = 0;
  return n;
}

int CStrTool::Find(const char* text, char ch, int from) const {
  // A `ch` of 0 is refused because strchr would match the terminator.
  if (!text || !ch) return -1;
  const char* p = std::strchr(From(text, from), ch);
  return p ? static_cast<int>(p - text) : -1;
}

int CStrTool::FindText(const char* text, const char* needle, int from) const {
  if (!text || !needle) return -1;
  if (from < 0) from = 0;
  if (from > Length(text)) return -1;
  const char* p = std::strstr(text + from, needle);
  return p ? static_cast<int>(p - text) : -1;
}

int CStrTool::Cut(char* text, int start, int count) const {
  int length = Length(text);
  if (!text) return 0;
  if (start < 0) start = 0;
  if (start > length) start = length;
  if (count < 0) count = 0;
  if (count > length - start) count = length - start;
  if (count == 0) return length;
  // The extra byte moves the terminator along: cutting 2 bytes at 1 from "abcdef" leaves "adef".
  std::memmove(text + start, text + start + count, static_cast<size_t>(length - start - count) + 1);
  return length - count;
}

int CStrTool::Sub(std::span<char> dst, const char* text, int start, int count) const {
  int length = Length(text);
  if (start < 0) start = 0;
  if (start > length) start = length;
  // A negative count means the rest of the text here, while Cut treats it as nothing.
  if (count < 0 || count > length - start) count = length - start;
  return CopyBig5(dst.data(), Size(dst), text ? text + start : nullptr, count);
}

int CStrTool::Equal(const char* a, const char* b) const {
  return std::strcmp(a ? a : "", b ? b : "") == 0 ? 1 : 0;
}

int CStrTool::BracketInt(const char* text, char open, int from) const {
  const char* p = AfterOpen(From(text, from), open);
  const char* close = std::strchr(p, Closing(open));
  return ToInt(p, close ? close : p + std::strlen(p));
}

int CStrTool::BracketInts(const char* text, char open, std::span<int> values, int max,
                          int from) const {
  const int capacity = Size(values);
  const int limit = max < 0 || max > capacity ? capacity : max;
  const char* p = AfterOpen(From(text, from), open);
  char close_ch = Closing(open);
  int count = 0;
  while (count < limit) {
    const char* comma = std::strchr(p, ',');
    const char* close = std::strchr(p, close_ch);
    // A comma counts only before the closing bracket: "(1,2),3" gives 1 and 2. An empty item, as
    // in "(1,,3)" or "()", gives 0.
    if (comma && (!close || comma < close)) {
      values[count++] = ToInt(p, comma);
      p = comma + 1;
    } else if (close) {
      values[count++] = ToInt(p, close);
      break;
    } else {
      if (*p) values[count++] = ToInt(p, p + std::strlen(p));
      break;
    }
  }
  return count;
}

int CStrTool::BracketText(std::span<char> dst, const char* text, char open, int from) const {
  const char* p = AfterOpen(From(text, from), open);
  char close_ch = Closing(open);
  int length = static_cast<int>(std::strlen(p));
  // A closing bracket ends the text only when the string's end, a space or another opening bracket
  // follows: "(a)b) c" gives "a)b". If none qualifies, the rest of the text is taken.
  for (const char* q = std::strchr(p, close_ch); q; q = std::strchr(q + 1, close_ch)) {
    char next = q[1];
    if (next == 0 || next == ' ' || (open && next == open)) {
      length = static_cast<int>(q - p);
      break;
    }
  }
  return CopyBig5(dst.data(), Size(dst), p, length);
}

int CStrTool::NumberText(int value, std::span<char> dst, bool percent) const {
  char digits[16];
  int n = std::snprintf(digits, sizeof(digits), "%d", value);
  char text[24];
  // The leading space keeps the length even, sign included: 5 gives " 5", -12 gives " -12", and 7
  // with percent gives " 7% ".
  std::snprintf(text, sizeof(text), "%s%s%s", n % 2 ? " " : "", digits, percent ? "% " : "");
  return CopyBig5(dst.data(), Size(dst), text, static_cast<int>(std::strlen(text)));
}
