// jwtool table: shows a table as the game reads it, and turns UTF-8 tables into Big5 tables.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "a_lib/a_util.h"
#include "jwtool/command.h"
#include "newlib/CExecl.h"

namespace jwtool {
namespace {

// One iconv conversion, closed with the object.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts text; on failure returns false with `bad` at the offset of the first byte that
  // could not be converted.
  bool Convert(const std::string& text, std::string* out, size_t* bad) {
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
      if (done == static_cast<size_t>(-1) && errno != E2BIG) {
        *bad = text.size() - in_left;
        return false;
      }
    }
    return true;
  }

 private:
  iconv_t cd_;
};

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof(text), "\\x%02X", byte);
  return text;
}

// The number of characters of a UTF-8 text.
size_t Characters(const std::string& utf8) {
  size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) >> 6) != 2;
  return count;
}

// A cell's Big5 bytes as UTF-8, walked as the game walks them (a lead byte and the byte after
// it are one character): bytes that are not Big5, and control bytes, as \xNN; a backslash
// doubled so that the escapes stay readable.
std::string CellUtf8(Converter* big5, const char* cell) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(cell); *p;) {
    if (IsLeadByte(static_cast<char>(*p)) && p[1]) {
      // A Big5 character has a lead byte of 0x81..0xFE and is one character of Unicode.
      std::string utf8;
      size_t bad;
      if (*p >= 0x81 && *p <= 0xFE &&
          big5->Convert(std::string(reinterpret_cast<const char*>(p), 2), &utf8, &bad) &&
          Characters(utf8) == 1)
        out += utf8;
      else
        out += Hex(p[0]) + Hex(p[1]);
      p += 2;
    } else if (*p >= 0x80 || *p < 0x20 || *p == 0x7F) {  // a lead byte at the end, controls
      out += Hex(*p++);
    } else if (*p == '\\') {
      out += "\\\\";
      ++p;
    } else {
      out += static_cast<char>(*p++);
    }
  }
  return out;
}

int Dump(const std::string& path) {
  Converter big5("UTF-8", "BIG5");
  if (!big5.ok()) return Fail("iconv cannot convert from Big5");
  CExecl table;
  if (!table.Open(path.c_str())) return Fail("cannot read " + path);
  std::printf("rows %d\twidest %d\n", table.RowCount(), table.WidestRow());
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int column = 0; column < table.CellCount(row); ++column) {
      const char* cell = table.CellText(column, row);
      int value;
      bool numeric = CExecl::Number(cell, &value);
      std::printf("%d\t%d\t%s\t%s\t%d\n", row, column, CellUtf8(&big5, cell).c_str(),
                  numeric ? "number" : "text", value);
    }
  }
  table.Close();
  return 0;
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

int ToBig5(const std::string& in_path, const std::string& out_path) {
  std::ifstream in(in_path, std::ios::binary);
  if (!in) return Fail("cannot read " + in_path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // a byte-order mark
  Converter big5("BIG5", "UTF-8");
  if (!big5.ok()) return Fail("iconv cannot convert to Big5");

  std::string out;
  size_t start = 0;
  for (int line = 1; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string utf8 = text.substr(start, end - start);
    if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
    size_t bad;
    std::string converted;
    size_t cr = utf8.find('\r');
    if (cr != std::string::npos) {
      return Fail(in_path + ":" + std::to_string(line) + ":" + std::to_string(Column(utf8, cr)) +
                  ": a carriage return inside a line");
    }
    if (!big5.Convert(utf8, &converted, &bad)) {
      long code = CodePoint(utf8, bad);
      char what[48];
      if (code < 0)
        std::snprintf(what, sizeof(what), "bytes that are not UTF-8");
      else
        std::snprintf(what, sizeof(what), "U+%04lX has no Big5 code", code);
      return Fail(in_path + ":" + std::to_string(line) + ":" + std::to_string(Column(utf8, bad)) +
                  ": " + what);
    }
    out += converted + "\r\n";
    start = end + 1;
  }

  FILE* file = std::fopen(out_path.c_str(), "wb");
  if (!file) return Fail("cannot write " + out_path);
  bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (std::fclose(file) != 0) written = false;
  if (!written) {
    std::remove(out_path.c_str());
    return Fail("cannot write " + out_path);
  }
  return 0;
}

int RunTable(const Args& args) {
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  if (args.size() == 3 && args[0] == "big5") return ToBig5(args[1], args[2]);
  return Fail("usage: jwtool table dump FILE | jwtool table big5 IN OUT");
}

}  // namespace

JW_COMMAND(
    "table",
    "jwtool table dump FILE     rows and cells as the game reads them (Big5 shown as UTF-8)\n"
    "jwtool table big5 IN OUT   a UTF-8 table to Big5 with CR LF line ends",
    RunTable);

}  // namespace jwtool
