// Sound files: RIFF WAVE files and the library's pre-converted ".WBV" files.
//
// Both hold PCM data and the 18-byte wave format record (little-endian): format tag,
// channels, samples per second, average bytes per second, block alignment, bits per sample,
// extra size. A ".WBV" file is that record, the number of data bytes D (4 bytes) and the D
// bytes. A WAVE file is a RIFF chunk of form "WAVE" holding a "fmt " chunk and a "data" chunk
// among others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound.h"

constexpr int kWaveFormatSize = 18;
constexpr int kWbvHeaderSize = kWaveFormatSize + 4;
constexpr uint16_t kWaveFormatPcm = 1;

struct WaveFormat {
  uint16_t tag = kWaveFormatPcm;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t bytes_per_second = 0;
  uint16_t block_align = 0;
  uint16_t bits = 0;
  uint16_t extra = 0;
};

// A sound inside a file image: its format and where its data lie in the image.
struct WaveView {
  WaveFormat format;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// Reads a RIFF WAVE image. Every chunk is bounded by its size, by the RIFF chunk and by the
// image; a chunk of odd size is followed by a pad byte; chunks other than "fmt " and "data"
// are skipped. The "fmt " chunk holds at least 16 bytes; a format other than PCM also holds
// its extra size and that many extra bytes. False when anything needed is missing or cut.
bool ParseWave(const uint8_t* image, size_t size, WaveView& out);
// Reads a ".WBV" image; false when it is shorter than its header or than its data count.
bool ParseWbv(const uint8_t* image, size_t size, WaveView& out);

// The device format of a wave format: PCM, 1 or 2 channels, 8 or 16 bits, a block alignment
// that matches, a rate the device plays. False for anything else.
bool DeviceFormat(const WaveFormat& format, plat::PcmFormat& out);
// The wave format record of a device format.
WaveFormat PcmWaveFormat(const plat::PcmFormat& format);

// File images, for the tools and the tests.
std::vector<uint8_t> MakeWave(const WaveFormat& format, const void* data, uint32_t size);
std::vector<uint8_t> MakeWbv(const WaveFormat& format, const void* data, uint32_t size);
