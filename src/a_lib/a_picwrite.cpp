/*
 * Turns pictures into frame files and frames back into pictures. EncodeFrameRgba converts pixels
 * to the frame's own format along with a table of those to keep, and hands both to EncodeFrame,
 * which cuts the rows into spans. The resulting frames go to WritePicFile, which packs them and
 * lays out the data and its index. DecodeFrameRgba goes the other way, from a frame's unpacked
 * spans through WalkSpans.
 */
#include "a_lib/a_picwrite.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "a_lib/a_pic.h"

namespace {

// Span steps and lengths are stored as signed 16-bit numbers; this limit keeps them in range,
// steps back to the left included.
constexpr int kMaxSide = 32767;
constexpr int kMaxSpans = 65535;

// Low byte first; a negative value goes out as two's complement, so -4 becomes FC FF. Higher bits
// are dropped without notice, so ranges must be checked beforehand.
void Put16(std::vector<uint8_t>* out, int v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Whether a pixel of the frame's own format is drawn.
bool Opaque(const uint8_t* p, int bits, int kind) {
  switch (bits) {
    case 8:
      return p[0] != 0;
    case 16:
      return (p[0] | p[1] << 8) != kFrameKey;
    case 24:
      // Only kind 1 has alpha in the third byte; for the other kinds that byte is colour and must
      // not decide.
      return kind != 1 || p[2] != 0;
    default:
      return p[3] != 0;
  }
}

uint16_t To555(const uint8_t* rgba) {
  // Losing the low three bits lets near-greens become the key: 7, 248, 7 gives 31 << 5 = 0x03E0.
  return static_cast<uint16_t>((rgba[0] >> 3) << 10 | (rgba[1] >> 3) << 5 | rgba[2] >> 3);
}

uint8_t Widen5(int c) {
  // Repeating the top bits at the bottom stretches 0..31 over 0..255: 31 gives 248 | 7 = 255, 16
  // gives 128 | 4 = 132.
  return static_cast<uint8_t>(c << 3 | c >> 2);
}

void From555(uint16_t c, uint8_t* rgba) {
  rgba[0] = Widen5(c >> 10 & 31);
  rgba[1] = Widen5(c >> 5 & 31);
  rgba[2] = Widen5(c & 31);
}

}  // namespace

bool FrameFormatValid(int bits, int kind) {
  if (kind < -1 || kind > 1) return false;
  if (bits == 8 || bits == 16) return kind != 1;
  return bits == 24 || bits == 32;
}

bool EncodeFrame(a_framecode* out, const uint8_t* pixels, int pitch, int width, int height,
                 int bits, int kind, const uint8_t* keep, std::string* error) {
  if (!FrameFormatValid(bits, kind)) return Fail(error, "no such frame depth and kind");
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
    return Fail(error, "picture larger than 32767 pixels a side");
  const int bpp = bits / 8;
  const int stored = kind == -1 ? 0 : bpp;
  // Built aside, so that a failure leaves *out as it was.
  a_framecode code;
  code.width = width;
  code.height = height;
  code.bits = bits;
  code.kind = kind;
  // The point just past the last span, from which WalkSpans counts the next one. After a span over
  // x 2 to 4 of row 0, a span starting at x 1 of row 1 stores the steps -4 and 1.
  int cx = 0, cy = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
    auto drawn = [&](int x) {
      return keep ? keep[static_cast<size_t>(y) * width + x] != 0
                  : Opaque(row + x * bpp, bits, kind);
    };
    for (int x = 0; x < width;) {
      if (!drawn(x)) {
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < width && drawn(end)) ++end;
      if (++code.spans > kMaxSpans) return Fail(error, "more than 65535 spans in a frame");
      Put16(&code.data, x - cx);
      Put16(&code.data, y - cy);
      Put16(&code.data, end - x);
      // For kind -1 `stored` is 0, so the span is its six header bytes alone.
      code.data.insert(code.data.end(), row + x * bpp, row + x * bpp + (end - x) * stored);
      cx = end;
      cy = y;
      x = end;
    }
  }
  *out = std::move(code);
  return true;
}

bool EncodeFrameRgba(a_framecode* out, const uint8_t* rgba, int width, int height, int bits,
                     int kind, std::string* error) {
  if (!FrameFormatValid(bits, kind)) return Fail(error, "no such frame depth and kind");
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
    return Fail(error, "picture larger than 32767 pixels a side");
  const int bpp = bits / 8;
  const size_t n = static_cast<size_t>(width) * height;
  std::vector<uint8_t> pixels(n * bpp);
  std::vector<uint8_t> keep(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* s = rgba + 4 * i;
    uint8_t* d = pixels.data() + i * bpp;
    keep[i] = s[3] != 0;
    switch (bits) {
      case 8:
        d[0] = s[0];
        keep[i] = keep[i] && s[0] != 0;
        break;
      case 16: {
        uint16_t c = To555(s);
        d[0] = static_cast<uint8_t>(c);
        d[1] = static_cast<uint8_t>(c >> 8);
        keep[i] = keep[i] && c != kFrameKey;
        break;
      }
      case 24:
        if (kind == 1) {
          // A colour equal to the key stays here, since alpha alone decides for this format.
          uint16_t c = To555(s);
          d[0] = static_cast<uint8_t>(c);
          d[1] = static_cast<uint8_t>(c >> 8);
          d[2] = s[3];
          break;
        }
        [[fallthrough]];
      default:
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        if (bits == 32) d[3] = s[3];
    }
  }
  // Passing the table matters for 24-bit kind 0, which has no transparent value of its own:
  // without it, alpha 0 pixels would be drawn.
  return EncodeFrame(out, pixels.data(), width * bpp, width, height, bits, kind, keep.data(),
                     error);
}

bool DecodeFrameRgba(const a_frame& f, std::vector<uint8_t>* rgba) {
  const size_t n = static_cast<size_t>(f.width) * f.height;
  rgba->assign(4 * n, 0);
  // The 8-bit case below writes no alpha, so it is set here for the whole rectangle.
  if (f.bits == 8 && f.kind != -1)
    for (size_t i = 0; i < n; ++i) (*rgba)[4 * i + 3] = 255;
  const int bpp = f.bits / 8;
  // WalkSpans checks a span before handing it over, so the copy needs no bounds test. When it
  // returns false, the spans before the fault are already in rgba.
  return WalkSpans(f, [&](int x, int y, int count, const uint8_t* p) {
    uint8_t* d = rgba->data() + 4 * (static_cast<size_t>(y) * f.width + x);
    for (int i = 0; i < count; ++i, d += 4) {
      if (!p) {
        d[0] = d[1] = d[2] = d[3] = 255;
        continue;
      }
      const uint8_t* s = p + i * bpp;
      switch (f.bits) {
        case 8:
          d[0] = d[1] = d[2] = s[0];
          break;
        case 16:
          From555(static_cast<uint16_t>(s[0] | s[1] << 8), d);
          d[3] = 255;
          break;
        case 24:
          if (f.kind == 1) {
            From555(static_cast<uint16_t>(s[0] | s[1] << 8), d);
            d[3] = s[2];
          } else {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = 255;
          }
          break;
        default:
          d[0] = s[2];
          d[1] = s[1];
          d[2] = s[0];
          d[3] = s[3];
      }
    }
  });
}

// Both files are built in memory first, so a frame that is refused leaves the files on disk
// untouched.
bool WritePicFile(const std::string& base, const std::vector<a_framecode>& frames,
                  std::string* error) {
  if (frames.size() > static_cast<size_t>(INT32_MAX / 4 - 1)) return Fail(error, "too many frames");
  std::vector<uint8_t> pic, idx;
  Put32(&idx, static_cast<uint32_t>(frames.size()));
  for (const a_framecode& f : frames) {
    if (f.missing) {
      Put32(&idx, 0xFFFFFFFFu);
      continue;
    }
    if (!FrameFormatValid(f.bits, f.kind)) return Fail(error, "no such frame depth and kind");
    if (f.x_offset < INT16_MIN || f.x_offset > INT16_MAX || f.y_offset < INT16_MIN ||
        f.y_offset > INT16_MAX)
      return Fail(error, "frame offset outside -32768..32767");
    if (f.data.size() > static_cast<size_t>(INT32_MAX - 64))
      return Fail(error, "frame larger than 2 GB unpacked");
    std::vector<uint8_t> packed;
    // Empty data gets a packed length of 0, not an empty zlib stream: ParseHeader rejects a header
    // where just one of the two sizes is 0.
    if (!f.data.empty()) {
      uLongf length = compressBound(f.data.size());
      packed.resize(length);
      if (compress2(packed.data(), &length, f.data.data(), f.data.size(), 9) != Z_OK)
        return Fail(error, "zlib could not pack a frame");
      packed.resize(length);
    }
    // Index offsets are read back as signed 32-bit numbers, and a negative one means a missing
    // frame.
    if (pic.size() + kFrameHeaderBytes + packed.size() > static_cast<size_t>(INT32_MAX))
      return Fail(error, "frame file larger than 2 GB");
    Put32(&idx, static_cast<uint32_t>(pic.size()));
    // Order and widths must match ParseHeader: seven 16-bit and two 32-bit fields, 22 bytes. With
    // 100 packed bytes in the first frame, the next starts at 122.
    Put16(&pic, f.x_offset);
    Put16(&pic, f.y_offset);
    Put16(&pic, f.width);
    Put16(&pic, f.height);
    Put16(&pic, f.bits);
    Put16(&pic, f.spans);
    Put16(&pic, f.kind);
    Put32(&pic, static_cast<uint32_t>(f.data.size()));
    Put32(&pic, static_cast<uint32_t>(packed.size()));
    pic.insert(pic.end(), packed.begin(), packed.end());
  }
  for (const char* ext : {".pic1", ".idx1"}) {
    const std::vector<uint8_t>& bytes = ext[1] == 'p' ? pic : idx;
    std::string path = base + ext;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return Fail(error, "cannot write " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing comes first in the test so that it happens even after a short write; it can also
    // report buffered bytes that failed to reach the disk.
    if (std::fclose(out) != 0 || !ok) return Fail(error, "cannot write " + path);
  }
  // a_pic::Open would accept old sizes if the frame count still matched; without the file it
  // rebuilds them from the headers.
  std::remove((base + ".ch1").c_str());
  return true;
}
