// Big5 and UTF-8: the conversions of the table tools, the data set builder and the checker.
#pragma once

#include <iconv.h>

#include <string>

namespace jwtool {

// One iconv conversion, closed with the object.
class Converter {
 public:
  Converter(const char* to, const char* from);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts text; on failure returns false with `bad` at the offset of the first byte that
  // could not be converted.
  bool Convert(const std::string& text, std::string* out, size_t* bad);

 private:
  iconv_t cd_;
};

// A UTF-8 table (LF or CR LF line ends, an optional byte-order mark) as Big5 with CR LF after
// every line, the last one included. On failure `error` says where, as "LINE:COLUMN: what"
// (both from 1, the column in characters).
bool Utf8TableToBig5(const std::string& utf8, std::string* big5, std::string* error);

// Big5 bytes as UTF-8, walked as the game walks them (a lead byte and the byte after it are
// one character): bytes that are not Big5, and control bytes, as \xNN; a backslash doubled so
// that the escapes stay readable.
std::string Big5ToUtf8(const char* big5);

// One character of a font's codes (a byte, or lead x 256 + trail) for messages: the character
// in quotes and its code in hexadecimal, such as "中" (A4A4).
std::string CodeText(int code);

}  // namespace jwtool
