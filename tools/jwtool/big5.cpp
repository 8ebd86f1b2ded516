/*
 * Converts text between UTF-8 and Big5 with iconv. Going to Big5 is strict: the table is handled
 * line by line, and the first character that fails stops it with a line and column. Going to UTF-8
 * is lenient and meant for display: bytes that do not convert are written as hex escapes, so there
 * is always a result.
 */
#include "jwtool/big5.h"

#include <cerrno>
#include <cstdio>

#include "a_lib/a_util.h"

namespace jwtool {
namespace {

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof(text), "\\x%02X", byte);
  return text;
}

// The number of characters of a UTF-8 text.
size_t Characters(const std::string& utf8) {
  size_t count = 0;
  // Continuation bytes have the top bits 10, which is 2 after the shift; every other byte starts a
  // character.
  for (char c : utf8) count += (static_cast<unsigned char>(c) >> 6) != 2;
  return count;
}

// The Unicode code point of the UTF-8 sequence at text[at], or -1 when it is not valid UTF-8.
long CodePoint(const std::string& text, size_t at) {
  unsigned char lead = text[at];
  int length = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
  if (!length || at + length > text.size()) return -1;
  // The mask keeps the payload bits of the lead byte, 0x0F for length 3. E4 BD A0 gives 4, then
  // 0x13D, then 0x4F60.
  long code = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char next = text[at + i];
    if ((next >> 6) != 2) return -1;
    code = code << 6 | (next & 0x3F);
  }
  return code;
}

// The column of byte `at`: the characters before it, plus 1.
size_t Column(const std::string& text, size_t at) {
  return Characters(text.substr(0, at)) + 1;
}

}  // namespace

Converter::Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

Converter::~Converter() {
  if (ok()) iconv_close(cd_);
}

bool Converter::Convert(const std::string& text, std::string* out, size_t* bad) {
  // Returns the descriptor to its initial state, so a call that failed midway does not affect the
  // next one.
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  out->clear();
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char chunk[256];
  while (in_left > 0) {
    char* to = chunk;
    size_t to_left = sizeof(chunk);
    size_t done = iconv(cd_, &in, &in_left, &to, &to_left);
    out->append(chunk, to - chunk);
    // E2BIG only means that the chunk is full; iconv has advanced `in`, and the loop goes on from
    // there. On other errors `in` stays at the sequence that failed, which gives its byte offset.
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      *bad = text.size() - in_left;
      return false;
    }
  }
  return true;
}

bool Utf8TableToBig5(const std::string& utf8_text, std::string* big5_text, std::string* error) {
  std::string text = utf8_text;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // a byte-order mark
  Converter big5("BIG5", "UTF-8");
  if (!big5.ok()) {
    *error = "iconv cannot convert to Big5";
    return false;
  }
  std::string out;
  size_t start = 0;
  // A last line without a newline still gets its line end, and a final newline adds no empty line:
  // "a\nb" and "a\nb\n" give the same result.
  for (int line = 1; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string utf8 = text.substr(start, end - start);
    // Drops one carriage return, so both kinds of line end are accepted. In "a\r\r\n" the other
    // one remains and is reported at 1:2.
    if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
    size_t cr = utf8.find('\r');
    if (cr != std::string::npos) {
      *error = std::to_string(line) + ":" + std::to_string(Column(utf8, cr)) +
               ": a carriage return inside a line";
      return false;
    }
    size_t bad;
    std::string converted;
    if (!big5.Convert(utf8, &converted, &bad)) {
      // Tells the two failures apart: malformed bytes give -1, a valid character without a Big5
      // code gives its number.
      long code = CodePoint(utf8, bad);
      char what[48];
      if (code < 0)
        std::snprintf(what, sizeof(what), "bytes that are not UTF-8");
      else
        std::snprintf(what, sizeof(what), "U+%04lX has no Big5 code", code);
      *error = std::to_string(line) + ":" + std::to_string(Column(utf8, bad)) + ": " + what;
      return false;
    }
    out += converted + "\r\n";
    start = end + 1;
  }
  *big5_text = std::move(out);
  return true;
}

std::string Big5ToUtf8(const char* cell) {
  Converter big5("UTF-8", "BIG5");
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(cell); *p;) {
    // Testing p[1] keeps a pair from running past the terminating zero. The pair is consumed whole
    // even when it fails, since a second byte can have the value of a backslash.
    if (IsLeadByte(static_cast<char>(*p)) && p[1]) {
      // A Big5 character has a lead byte of 0x81..0xFE and is one character of Unicode.
      std::string utf8;
      size_t bad;
      if (big5.ok() && *p >= 0x81 && *p <= 0xFE &&
          big5.Convert(std::string(reinterpret_cast<const char*>(p), 2), &utf8, &bad) &&
          Characters(utf8) == 1)
        out += utf8;
      else
        out += Hex(p[0]) + Hex(p[1]);
      p += 2;
    } else if (*p >= 0x80 || *p < 0x20 || *p == 0x7F) {  // a lead byte at the end, controls
      out += Hex(*p++);
    } else if (*p == '\\') {
      // Doubled, so that a real backslash cannot be mistaken for the start of a hex escape.
      out += "\\\\";
      ++p;
    } else {
      out += static_cast<char>(*p++);
    }
  }
  return out;
}

std::string CodeText(int code) {
  // A code below 256 is one byte followed by the terminator; a larger one is split, 0xA440 into A4
  // and 40.
  char bytes[3] = {static_cast<char>(code < 256 ? code : code >> 8),
                   static_cast<char>(code < 256 ? 0 : code & 0xFF), 0};
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X", code);
  return "\"" + Big5ToUtf8(bytes) + "\" (" + hex + ")";
}

}  // namespace jwtool
