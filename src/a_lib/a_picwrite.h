// Making frame files: pictures encoded into frames whose spans leave out transparent pixels,
// and the writing of BASE.pic1 with its index BASE.idx1. Used by the tools that build the data.
//
// Frame pixel formats: 8 bits one coverage value; 16 bits 5-5-5 colour; 24 bits with kind 1 a
// 5-5-5 colour and an alpha byte; 24 bits with kind 0 blue, green, red; 32 bits blue, green,
// red, alpha. Kind -1 frames keep only the shape of their spans.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "a_lib/a_graph.h"

// A frame ready to be written: its header fields and its unpacked spans.
struct a_framecode {
  int x_offset = 0, y_offset = 0;
  int width = 0, height = 0;
  int bits = 16;
  int kind = 0;
  int spans = 0;
  std::vector<uint8_t> data;
  bool missing = false;  // written as an index entry of -1
};

// The colour key of 16-bit frames and engine surfaces (pure green).
constexpr uint16_t kFrameKey = 0x03E0;

// Whether a depth and kind make a frame: 8 with kind 0 or -1, 16 with 0 or -1, 24 and 32 with
// any of -1, 0, 1.
bool FrameFormatValid(int bits, int kind);

// Encodes width x height pixels in the frame's pixel format, rows `pitch` bytes apart. A pixel
// is put in a span where keep[y * width + x] is not 0; without a keep table, where it is not
// transparent by its own format: 8 bits not 0, 16 bits not the key, 24 bits of kind 1 and 32
// bits an alpha not 0, 24 bits of kind 0 always. Returns false with a reason when the picture
// is too large for the format (32767 pixels a side, 65535 spans). The offsets are left 0.
bool EncodeFrame(a_framecode* out, const uint8_t* pixels, int pitch, int width, int height,
                 int bits, int kind, const uint8_t* keep, std::string* error);

// Encodes a picture of 8-bit red, green, blue, alpha pixels (4 x width bytes a row). Pixels of
// alpha 0 are left out; 16-bit colour keeps the top five bits of each channel, and a colour
// that becomes the key is left out too; 8-bit coverage is the red channel.
bool EncodeFrameRgba(a_framecode* out, const uint8_t* rgba, int width, int height, int bits,
                     int kind, std::string* error);

// Back to 8-bit red, green, blue, alpha over the frame's rectangle: five-bit channels are
// widened as (c << 3) | (c >> 2); pixels outside the spans are 0, 0, 0, 0, except for 8-bit
// coverage, which gives a grey level (alpha 255) everywhere. Kind -1 spans come out white.
// False when the spans are not sound.
bool DecodeFrameRgba(const a_frame& f, std::vector<uint8_t>* rgba);

// Writes the frames to `base`.pic1 and `base`.idx1 (paths of the host system) and removes a
// `base`.ch1 left from older contents. Returns false with a reason.
bool WritePicFile(const std::string& base, const std::vector<a_framecode>& frames,
                  std::string* error);
