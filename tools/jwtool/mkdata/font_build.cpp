#include "jwtool/mkdata/font_build.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "a_lib/a_font.h"
#include "a_lib/a_picwrite.h"

namespace jwtool {
namespace {

constexpr int kSpanHeaderBytes = 6;
constexpr int kInvisible = 15;  // coverage that leaves the target unchanged when drawn

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

std::string DefaultCharset(int encoding) {
  switch (encoding) {
    case 0:
    case 1:
    case 3:
      return "BIG5";
    case 2:
      return "CP932";
    default:
      return "ISO-8859-1";
  }
}

// Turns the bytes of one character into its Unicode code point.
class ToUnicode {
 public:
  explicit ToUnicode(const std::string& charset) : cd_(iconv_open("UTF-32LE", charset.c_str())) {}
  ~ToUnicode() {
    if (ok()) iconv_close(cd_);
  }
  ToUnicode(const ToUnicode&) = delete;
  ToUnicode& operator=(const ToUnicode&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The code point of a one- or two-byte character, or 0 when it has none (or more than one).
  uint32_t Convert(int code) {
    char in[2];
    size_t in_left = 0;
    if (code < 256) {
      in[in_left++] = static_cast<char>(code);
    } else {
      in[in_left++] = static_cast<char>(code >> 8);
      in[in_left++] = static_cast<char>(code & 0xFF);
    }
    if (code < 0x80) return static_cast<uint32_t>(code);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    uint8_t out[8];
    char* in_p = in;
    char* out_p = reinterpret_cast<char*>(out);
    size_t out_left = sizeof out;
    if (iconv(cd_, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1) || in_left != 0 ||
        sizeof out - out_left != 4)
      return 0;
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
  }

 private:
  iconv_t cd_;
};

// Whether a code is a printable character of the encoding.
bool PrintableCode(int encoding, int code) {
  if (code < 0 || code > 0xFFFF) return false;
  if (code < 256) return code >= 0x20 && code != 0x7F && !FontLeadByte(encoding, code);
  const int lead = code >> 8, trail = code & 0xFF;
  return FontLeadByte(encoding, static_cast<uint8_t>(lead)) && trail >= 0x40 && trail != 0x7F;
}

// Every code a font of the encoding may hold: the printable single bytes, and the two-byte
// codes (Big5: lead 0x81-0xFE, trail 0x40-0x7E and 0xA1-0xFE).
std::vector<int> AllCodes(int encoding) {
  std::vector<int> codes;
  for (int b = 0x20; b < 256; ++b)
    if (PrintableCode(encoding, b) && (b < 0x7F || b >= 0xA0)) codes.push_back(b);
  const bool big5 = encoding == 0 || encoding == 1 || encoding == 3;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    if (!FontLeadByte(encoding, static_cast<uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const bool ok = big5 ? trail <= 0x7E || trail >= 0xA1 : trail != 0x7F && trail <= 0xFC;
      if (ok) codes.push_back(lead * 256 + trail);
    }
  }
  return codes;
}

// The coverage (0..255) of pixel (col, row) of a glyph FreeType rendered; 0 for pixel modes
// other than one bit and grey levels.
uint8_t Coverage(const FT_Bitmap& bm, unsigned row, unsigned col) {
  const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
  if (bm.pixel_mode == FT_PIXEL_MODE_MONO) return (src[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return 0;
  if (bm.num_grays < 2 || bm.num_grays == 256) return src[col];
  return static_cast<uint8_t>(std::min(255, src[col] * 255 / (bm.num_grays - 1)));
}

// FreeType over one face, sized for the cell.
class Renderer {
 public:
  ~Renderer() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }

  bool Open(const FontSpec& spec, std::string* error) {
    cell_ = spec.cell;
    if (FT_Init_FreeType(&library_)) return Fail(error, "FreeType cannot start");
    if (FT_New_Face(library_, spec.ttf.c_str(), spec.face, &face_)) {
      face_ = nullptr;
      return Fail(error, spec.ttf + ": no face " + std::to_string(spec.face) + " in this file");
    }
    if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE))
      return Fail(error, spec.ttf + ": the face has no Unicode character map");
    // A face with Chinese characters has its em square as the character cell; other faces
    // are sized so that ascender and descender fill the cell. The baseline parts the cell
    // as the ascender and descender part the line; in a face with Chinese characters, whose
    // line is taller than the em square, it then moves to where the ideographs lose the
    // least coverage at the cell's edges.
    const int span = face_->ascender - face_->descender;
    const bool scalable = FT_IS_SCALABLE(face_) && span > 0;
    const bool chinese = FT_Get_Char_Index(face_, 0x4E00) != 0;
    int pixels = cell_;
    if (scalable && !chinese)
      pixels = std::max(1, static_cast<int>(std::lround(static_cast<double>(cell_) *
                                                        face_->units_per_EM / span)));
    if (FT_Set_Pixel_Sizes(face_, 0, pixels))
      return Fail(error,
                  spec.ttf + ": the face cannot be drawn at " + std::to_string(pixels) + " pixels");
    pixels_ = pixels;
    baseline_ =
        scalable
            ? static_cast<int>(std::lround(static_cast<double>(cell_) * face_->ascender / span))
            : static_cast<int>(face_->size->metrics.ascender >> 6);
    if (chinese) baseline_ = IdeographBaseline(baseline_);
    return true;
  }

  // The baseline (0 to the cell size) that keeps the most coverage of a sample of the face's
  // ideographs inside the cell, the one nearest `guess` among equals.
  int IdeographBaseline(int guess) {
    // Coverage by row relative to the baseline, from two cells above it to two below.
    std::vector<int64_t> rows(static_cast<size_t>(4 * cell_), 0);
    for (uint32_t cp = 0x4E00; cp <= 0x9FA5; cp += 13) {
      const FT_UInt index = FT_Get_Char_Index(face_, cp);
      if (!index || FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) ||
          FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL))
        continue;
      const FT_Bitmap& bm = face_->glyph->bitmap;
      for (unsigned row = 0; row < bm.rows; ++row) {
        const int at = static_cast<int>(row) - face_->glyph->bitmap_top + 2 * cell_;
        if (at < 0 || at >= 4 * cell_) continue;
        for (unsigned col = 0; col < bm.width; ++col)
          rows[static_cast<size_t>(at)] += Coverage(bm, row, col);
      }
    }
    int best = guess;
    int64_t least = -1;
    for (int b = 0; b <= cell_; ++b) {
      int64_t lost = 0;
      for (int at = 0; at < 4 * cell_; ++at) {
        const int y = b + at - 2 * cell_;
        if (y < 0 || y >= cell_) lost += rows[static_cast<size_t>(at)];
      }
      if (least < 0 || lost < least ||
          (lost == least && std::abs(b - guess) < std::abs(best - guess))) {
        least = lost;
        best = b;
      }
    }
    return best;
  }

  int pixels() const { return pixels_; }
  int cut() const { return cut_; }

  // Renders the character of code point `cp` for a character of `bytes` bytes: false when the
  // face does not cover it.
  bool Render(uint32_t cp, int bytes, a_framecode* out) {
    const FT_UInt index = cp ? FT_Get_Char_Index(face_, cp) : 0;
    if (!index) return false;
    const FT_Pos room = static_cast<FT_Pos>(FontAdvance(cell_, bytes)) * 64;
    FT_Set_Transform(face_, nullptr, nullptr);
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT)) return false;
    FT_Pos advance = face_->glyph->advance.x;
    if (advance > room) {
      // Too wide for its cell: drawn narrower, from the outline.
      FT_Matrix narrow{static_cast<FT_Fixed>(room * 65536 / advance), 0, 0, 0x10000};
      FT_Set_Transform(face_, &narrow, nullptr);
      if (FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP)) return false;
      advance = room;
    }
    if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL)) return false;
    const FT_Bitmap& bm = face_->glyph->bitmap;
    const int left = static_cast<int>((room - advance) / 2 + 32) / 64 + face_->glyph->bitmap_left;
    const int top = baseline_ - face_->glyph->bitmap_top;

    // The coverage of the glyph inside the cell, and the rectangle of its ink.
    std::vector<uint8_t> cover(static_cast<size_t>(cell_) * cell_, 0);
    int x0 = cell_, y0 = cell_, x1 = 0, y1 = 0;
    bool cut = false;
    for (unsigned row = 0; row < bm.rows; ++row) {
      const int y = top + static_cast<int>(row);
      for (unsigned col = 0; col < bm.width; ++col) {
        const int x = left + static_cast<int>(col);
        const uint8_t v = Coverage(bm, row, col);
        if (!v) continue;
        if (y < 0 || y >= cell_ || x < 0 || x >= cell_) {
          cut = cut || v > kInvisible;
          continue;
        }
        cover[static_cast<size_t>(y) * cell_ + x] = v;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
    }
    if (cut) ++cut_;
    a_framecode code;
    code.bits = 8;
    code.kind = 0;
    if (x0 < x1) {
      const int w = x1 - x0, h = y1 - y0;
      const uint8_t* ink = cover.data() + static_cast<size_t>(y0) * cell_ + x0;
      std::vector<uint8_t> keep(static_cast<size_t>(w) * h, 0);
      for (int y = 0; y < h; ++y) {
        const uint8_t* row = ink + static_cast<size_t>(y) * cell_;
        // A gap of up to six clear pixels costs less inside a span than a span's own six bytes.
        for (int x = 0, last = -1; x < w; ++x) {
          if (!row[x]) continue;
          if (last >= 0 && x - last - 1 <= kSpanHeaderBytes)
            for (int g = last + 1; g < x; ++g) keep[static_cast<size_t>(y) * w + g] = 1;
          keep[static_cast<size_t>(y) * w + x] = 1;
          last = x;
        }
      }
      std::string ignored;
      if (!EncodeFrame(&code, ink, cell_, w, h, 8, 0, keep.data(), &ignored)) return false;
      code.x_offset = x0;
      code.y_offset = y0;
    }
    *out = std::move(code);
    return true;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int cell_ = 0;
  int pixels_ = 0;
  int baseline_ = 0;
  int cut_ = 0;  // glyphs rendered so far that lost visible coverage at the cell's edges
};

bool WriteHeader(const std::string& path, int cell, int encoding) {
  uint8_t bytes[kFontHeaderBytes];
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(cell) >> (8 * i));
    bytes[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(encoding) >> (8 * i));
  }
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(bytes, 1, sizeof bytes, out) == sizeof bytes;
  return std::fclose(out) == 0 && ok;
}

}  // namespace

bool BuildFont(const FontSpec& spec, const std::string& out_base, FontBuildResult* result,
               std::string* error) {
  FontBuildResult done;
  if (spec.cell <= 0 || spec.cell > kFontMaxCell)
    return Fail(error, "the cell size must be 1 to " + std::to_string(kFontMaxCell));
  if (spec.face < 0) return Fail(error, "the face index must be 0 or more");
  const std::string charset = spec.charset.empty() ? DefaultCharset(spec.encoding) : spec.charset;
  ToUnicode unicode(charset);
  if (!unicode.ok()) return Fail(error, "iconv knows no character set " + charset);
  Renderer renderer;
  if (!renderer.Open(spec, error)) return false;
  done.pixels = renderer.pixels();

  std::vector<int> codes;
  if (spec.codes) {
    for (int code : *spec.codes)
      if (code != '\r' && code != '\n') codes.push_back(code);
  } else {
    codes = AllCodes(spec.encoding);
  }
  std::vector<a_framecode> frames;
  for (int code : codes) {
    a_framecode glyph;
    const bool covered = PrintableCode(spec.encoding, code) &&
                         renderer.Render(unicode.Convert(code), code < 256 ? 1 : 2, &glyph);
    if (!covered) {
      if (spec.codes) done.missing.push_back(code);
      continue;
    }
    if (frames.size() <= static_cast<size_t>(code)) {
      a_framecode none;
      none.missing = true;
      frames.resize(code + 1, none);
    }
    frames[code] = std::move(glyph);
    ++done.glyphs;
  }
  if (frames.empty()) return Fail(error, spec.ttf + ": the face covers none of the codes");

  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(out_base).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (!WritePicFile(out_base, frames, error)) return false;
  if (!WriteHeader(out_base + ".fts", spec.cell, spec.encoding))
    return Fail(error, "cannot write " + out_base + ".fts");
  done.frames = static_cast<int>(frames.size());
  done.cut = renderer.cut();
  if (result) *result = std::move(done);
  return true;
}

void AddTextCodes(const std::string& text, int encoding, std::set<int>* codes) {
  const char* p = text.c_str();
  int code = 0;
  for (int bytes; (bytes = FontChar(encoding, p, &code)) > 0; p += bytes)
    if (code != '\r' && code != '\n') codes->insert(code);
}

bool ParseFontFile(const std::string& text, std::string* file, int* face) {
  *file = text;
  *face = 0;
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon + 1 == text.size()) return true;
  const std::string tail = text.substr(colon + 1);
  if (tail.find_first_not_of("0123456789") != std::string::npos) return true;
  if (tail.size() > 6) return false;
  *file = text.substr(0, colon);
  *face = std::atoi(tail.c_str());
  return true;
}

}  // namespace jwtool
