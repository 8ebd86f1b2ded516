// jwtool pic: frame files from PNG pictures and back, and what a frame file holds.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_pic.h"
#include "a_lib/a_picwrite.h"
#include "jwtool/command.h"

namespace jwtool {
namespace {

// Takes only values that fit a signed 16-bit number, -32768..32767, and leaves the target alone
// otherwise. Thus "40000" and "12x" are both refused.
bool ParseInt(const std::string& text, int* value) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < INT16_MIN || v > INT16_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

// Reads a PNG as 8-bit red, green, blue, alpha; `alpha` tells whether it had transparency.
bool ReadPng(const std::string& path, std::vector<uint8_t>* rgba, int* width, int* height,
             bool* alpha, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng refuses an image structure whose version is not set, so this comes before the first
  // call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = path + ": " + image.message;
    return false;
  }
  *alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Asking for RGBA here makes libpng convert any kind of PNG to four bytes per pixel. The
  // transparency flag has to be taken before this, since the assignment overwrites the format
  // found in the file. The buffer size has to be worked out after it, since it depends on the
  // format: 10 x 5 pixels need 200 bytes.
  image.format = PNG_FORMAT_RGBA;
  rgba->resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
    *error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
}

// Expects four bytes per pixel in rgba, whichever form is written. For a grey picture only the
// first byte of each pixel, red, is kept, so the other three channels have no effect.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              bool grey) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
  std::vector<uint8_t> grey_pixels;
  const uint8_t* pixels = rgba.data();
  if (grey) {
    grey_pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < grey_pixels.size(); ++i) grey_pixels[i] = rgba[4 * i];
    pixels = grey_pixels.data();
  }
  // A row stride of 0 tells libpng that the rows follow one another without padding, which holds
  // for both buffers.
  return png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr) != 0;
}

// A picture set is its index and its frame file; both must be there.
bool CanReadPictureSet(const char* what, const std::string& base) {
  return CanRead(what, base + ".idx1") && CanRead(what, base + ".pic1");
}

// Options and words may be mixed in any order. The first word is the base name, and each later one
// is a frame, numbered from 0. With "hero a.png - b.png", frame 0 is a.png, frame 1 is marked
// missing and frame 2 is b.png, so "-" keeps the later numbers in place.
int FromPng(const Args& args) {
  // The -2 marks a kind that was not given; -1 cannot serve for that, because it is a kind the
  // user may ask for.
  int bits = 16, kind = -2, x = 0, y = 0;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    int* target = a == "--bits"   ? &bits
                  : a == "--kind" ? &kind
                  : a == "--x"    ? &x
                  : a == "--y"    ? &y
                                  : nullptr;
    if (!target) {
      words.push_back(a);
      continue;
    }
    if (i + 1 >= args.size() || !ParseInt(args[i + 1], target))
      return Fail("pic frompng: " + a + " needs a number");
    ++i;
  }
  // The default kind depends on the depth, so it is chosen only after all options are read: 24 and
  // 32 bits get kind 1, other depths kind 0.
  if (kind == -2) kind = bits == 24 || bits == 32 ? 1 : 0;
  if (!FrameFormatValid(bits, kind))
    return Fail("pic frompng: no frames of that --bits and --kind");
  if (words.size() < 2) return Fail("pic frompng: needs BASE and at least one PNG");
  std::vector<a_framecode> frames(words.size() - 1);
  for (size_t i = 1; i < words.size(); ++i) {
    a_framecode& f = frames[i - 1];
    if (words[i] == "-") {
      f.missing = true;
      continue;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    bool alpha = false;
    std::string error;
    if (!ReadPng(words[i], &rgba, &w, &h, &alpha, &error)) return Fail("pic frompng: " + error);
    // An 8-bit frame of a picture with transparency takes its values from the alpha channel,
    // copied here over red. A white pixel with alpha 128 thus goes to the encoder with 128 in red.
    // Without transparency the red channel is used as it is.
    if (bits == 8 && alpha)
      for (size_t p = 0; p < rgba.size(); p += 4) rgba[p] = rgba[p + 3];
    if (!EncodeFrameRgba(&f, rgba.data(), w, h, bits, kind, &error))
      return Fail("pic frompng: " + words[i] + ": " + error);
    // The offsets of --x and --y apply to every encoded frame of the run; frames marked missing
    // are passed over before this.
    f.x_offset = x;
    f.y_offset = y;
  }
  std::string error;
  // Writing starts only after every frame has been encoded, so an unreadable PNG ends the command
  // before WritePicFile is called.
  if (!WritePicFile(words[0], frames, &error)) return Fail("pic frompng: " + error);
  return 0;
}

int ToPng(const Args& args) {
  if (args.size() != 2) return Fail("pic topng: needs BASE and DIR");
  const std::string& base = args[0];
  if (!CanReadPictureSet("pic topng", base)) return 1;
  std::error_code ec;
  std::filesystem::create_directories(args[1], ec);
  int n = FrameCount(base.c_str());
  if (n == 0) return Fail("pic topng: no frames in " + base);
  int status = 0;
  for (int i = 0; i < n; ++i) {
    a_frame f;
    // A frame that does not load is reported and passed over, without changing the exit status, as
    // a set may have gaps. The files keep the frame numbers: if frame 1 is missing, 0000.png is
    // followed by 0002.png.
    if (!LoadFrame(&f, base.c_str(), i)) {
      std::fprintf(stderr, "frame %d: missing or damaged, not written\n", i);
      continue;
    }
    std::vector<uint8_t> rgba;
    char file[32];
    std::snprintf(file, sizeof file, "%04d.png", i);
    std::string path = (std::filesystem::path(args[1]) / file).string();
    // A PNG cannot have a width or height of 0, so such frames are only reported. Of the others,
    // 8-bit frames are written as grey pictures unless their kind is -1.
    if (f.width == 0 || f.height == 0) {
      std::fprintf(stderr, "frame %d: empty rectangle, not written\n", i);
    } else if (!DecodeFrameRgba(f, &rgba) ||
               !WritePng(path, rgba, f.width, f.height, f.bits == 8 && f.kind != -1)) {
      std::fprintf(stderr, "frame %d: cannot write %s\n", i, path.c_str());
      // One failed frame makes the exit status 1, but the loop goes on to the remaining frames.
      status = 1;
    }
    FreeFrame(&f);
  }
  return status;
}

int Info(const Args& args) {
  if (args.size() != 1) return Fail("pic info: needs BASE");
  if (!CanReadPictureSet("pic info", args[0])) return 1;
  const char* base = args[0].c_str();
  int n = FrameCount(base);
  std::printf("frames %d\n", n);
  for (int i = 0; i < n; ++i) {
    a_frame f;
    uint32_t packed = 0;
    // Works from the frame's header alone, without loading its pixels as topng does. A header that
    // cannot be read is listed as missing.
    if (!ReadFrameHeader(base, i, &f, &packed)) {
      std::printf("%d missing\n", i);
      continue;
    }
    std::printf("%d x %d y %d width %d height %d bits %d spans %d kind %d size %u packed %u\n", i,
                f.x_offset, f.y_offset, f.width, f.height, f.bits, f.spans, f.kind, f.size, packed);
  }
  return 0;
}

int Pic(const Args& args) {
  if (args.empty()) return Fail("pic: needs frompng, topng or info");
  // The form's name is cut off, so each form counts its own words from 0.
  Args rest(args.begin() + 1, args.end());
  if (args[0] == "frompng") return FromPng(rest);
  if (args[0] == "topng") return ToPng(rest);
  if (args[0] == "info") return Info(rest);
  return Fail("pic: unknown form \"" + args[0] + "\"");
}

}  // namespace

JW_COMMAND("pic",
           "pic frompng [--bits 8|16|24|32] [--kind 0|1|-1] [--x X] [--y Y] BASE PNG|-...\n"
           "pic topng BASE DIR\n"
           "pic info BASE",
           Pic);

}  // namespace jwtool
