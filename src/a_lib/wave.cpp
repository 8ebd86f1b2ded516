/*
 * Reads sound data out of two kinds of file image and builds such images again. ParseWave walks
 * the RIFF chunks with FindChunk, ParseWbv reads a fixed header; both leave a view that points
 * into the caller's image, which must outlive it. DeviceFormat then decides whether the format can
 * be played, and PcmWaveFormat goes the other way. The Make functions write the layouts the
 * parsers accept.
 */
#include "a_lib/wave.h"

#include <cstring>

#include "a_lib/a_bytes.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutId(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

// Reads the 16 bytes common to every format record; `extra` stays 0 unless the caller fills it in.
WaveFormat ReadFormat(const uint8_t* p) {
  WaveFormat f;
  f.tag = GetLE16(p);
  f.channels = GetLE16(p + 2);
  f.rate = GetLE32(p + 4);
  f.bytes_per_second = GetLE32(p + 8);
  f.block_align = GetLE16(p + 12);
  f.bits = GetLE16(p + 14);
  return f;
}

void PutFormat(std::vector<uint8_t>& out, const WaveFormat& f, bool with_extra) {
  Put16(out, f.tag);
  Put16(out, f.channels);
  Put32(out, f.rate);
  Put32(out, f.bytes_per_second);
  Put16(out, f.block_align);
  Put16(out, f.bits);
  if (with_extra) Put16(out, f.extra);
}

// Finds chunk `id` among the chunks from `begin` to `end`: its body and size, both inside.
bool FindChunk(const uint8_t* image, size_t begin, size_t end, const char* id, size_t& body,
               uint32_t& size) {
  size_t at = begin;
  // Compares the distance to the end instead of adding to `at`, so a huge chunk size cannot wrap
  // the check.
  while (at <= end && end - at >= 8) {
    uint32_t n = GetLE32(image + at + 4);
    size_t start = at + 8;
    bool inside = n <= end - start;
    if (std::memcmp(image + at, id, 4) == 0) {
      // A cut chunk with the wanted id ends the search; no later one of the same name is tried.
      if (!inside) return false;
      body = start;
      size = n;
      return true;
    }
    if (!inside) return false;
    // Chunks start at even offsets: a body of 5 bytes is followed by one pad byte, so the next
    // chunk lies 6 bytes on.
    size_t next = start + n + (n & 1);
    if (next > end) return false;
    at = next;
  }
  return false;
}

}  // namespace

bool ParseWave(const uint8_t* image, size_t size, WaveView& out) {
  if (!image || size < 12 || std::memcmp(image, "RIFF", 4) != 0 ||
      std::memcmp(image + 8, "WAVE", 4) != 0)
    return false;
  // Computed in 64 bits, as a size field near 0xFFFFFFFF plus the 8 bytes before the form name
  // would wrap in 32.
  uint64_t riff_end = 8 + static_cast<uint64_t>(GetLE32(image + 4));
  size_t end = riff_end < size ? static_cast<size_t>(riff_end) : size;
  if (end < 12) return false;
  size_t body;
  uint32_t n;
  if (!FindChunk(image, 12, end, "fmt ", body, n) || n < 16) return false;
  WaveFormat format = ReadFormat(image + body);
  if (format.tag != kWaveFormatPcm) {
    if (n < 18) return false;
    format.extra = GetLE16(image + body + 16);
    if (format.extra > n - 18) return false;
  }
  // Searches from the first chunk again, so "data" may come before "fmt ".
  if (!FindChunk(image, 12, end, "data", body, n)) return false;
  // `out` is assigned only here, so a failed parse leaves it as it was.
  out.format = format;
  out.data = image + body;
  out.size = n;
  return true;
}

bool ParseWbv(const uint8_t* image, size_t size, WaveView& out) {
  if (!image || size < static_cast<size_t>(kWbvHeaderSize)) return false;
  WaveFormat format = ReadFormat(image);
  format.extra = GetLE16(image + 16);
  uint32_t n = GetLE32(image + kWaveFormatSize);
  // The length test above keeps this subtraction from wrapping. Bytes after the data are ignored.
  if (n > size - kWbvHeaderSize) return false;
  out.format = format;
  out.data = image + kWbvHeaderSize;
  out.size = n;
  return true;
}

bool DeviceFormat(const WaveFormat& format, plat::PcmFormat& out) {
  // The rate is limited before it is converted to int.
  if (format.tag != kWaveFormatPcm || format.rate > 200000) return false;
  plat::PcmFormat pcm{format.channels, static_cast<int>(format.rate), format.bits};
  if (!plat::ValidPcmFormat(pcm) || format.block_align != pcm.BlockAlign()) return false;
  out = pcm;
  return true;
}

WaveFormat PcmWaveFormat(const plat::PcmFormat& format) {
  WaveFormat f;
  f.tag = kWaveFormatPcm;
  f.channels = static_cast<uint16_t>(format.channels);
  f.rate = static_cast<uint32_t>(format.rate);
  f.block_align = static_cast<uint16_t>(format.BlockAlign());
  // At 44100 samples per second and a block of 4 bytes this is 176400.
  f.bytes_per_second = f.rate * f.block_align;
  f.bits = static_cast<uint16_t>(format.bits);
  return f;
}

std::vector<uint8_t> MakeWave(const WaveFormat& format, const void* data, uint32_t size) {
  bool extra = format.tag != kWaveFormatPcm;
  uint32_t fmt_size = extra ? 18 + format.extra : 16;
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  // Counts everything after this field, pad bytes included: PCM with 5 data bytes gives 4 + 8 + 16
  // + 8 + 5 + 1 = 42, in a file of 50 bytes.
  Put32(out, 4 + 8 + fmt_size + (fmt_size & 1) + 8 + size + (size & 1));
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  Put32(out, fmt_size);
  PutFormat(out, format, extra);
  // WaveFormat holds only the number of extra bytes, not their contents, so they are written as
  // zeros.
  if (extra) out.resize(out.size() + format.extra + (fmt_size & 1), 0);
  PutId(out, "data");
  Put32(out, size);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
  if (size & 1) out.push_back(0);
  return out;
}

std::vector<uint8_t> MakeWbv(const WaveFormat& format, const void* data, uint32_t size) {
  std::vector<uint8_t> out;
  // The record has its extra size even for PCM, because ParseWbv expects the data at a fixed
  // offset.
  PutFormat(out, format, true);
  Put32(out, size);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
  return out;
}
