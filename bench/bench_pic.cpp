// Loading and drawing a frame file of typical sprites, beside zlib's uncompress of the same
// packed bytes alone.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "a_lib/a_pic.h"
#include "a_lib/a_picwrite.h"
#include "bench_times.h"
#include "newlib/graph.h"

namespace {

// Setup fills this before the benchmarks run. Entry i of packed and of sizes belongs to frame i of
// the file at base.
struct Data {
  std::string dir, base;
  int frames = 0;
  std::vector<std::vector<uint8_t>> packed;  // each frame's zlib stream
  std::vector<uint32_t> sizes;               // and its unpacked size
  // Size of the one output buffer that BM_UncompressAlone uses for all frames.
  uint32_t largest = 0;
} data;

// Character sprites (24-bit colour and alpha, soft edges, an empty background around the
// figure) and interface pieces (16-bit with the key in their rounded corners).
std::vector<a_framecode> Sprites() {
  std::vector<a_framecode> frames;
  for (int i = 0; i < 48; ++i) {
    const int w = 72, h = 96;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Scaled distances from the middle of an ellipse 14 to 18 pixels in half width and 40 in
        // half height, so d below 1 is inside the figure.
        double dx = (x - w / 2.0) / (14.0 + i % 5), dy = (y - h / 2.0) / 40.0;
        double d = dx * dx + dy * dy;
        // The factor 1275 is 255 / 0.2, which spreads the fade over d from 0.8 to 1.0: at 0.9 the
        // alpha is 127.
        int a = d < 0.8 ? 255 : d < 1.0 ? static_cast<int>((1.0 - d) * 1275) : 0;
        rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 3 + i), static_cast<uint8_t>(y * 2),
                                 static_cast<uint8_t>((x ^ y) + i * 5), static_cast<uint8_t>(a)});
      }
    a_framecode f;
    EncodeFrameRgba(&f, rgba.data(), w, h, 24, 1, nullptr);
    // With y_offset this gives (-36, -96), the top left corner as seen from the middle of the
    // bottom edge.
    f.x_offset = -w / 2;
    f.y_offset = -h;
    frames.push_back(std::move(f));
  }
  for (int i = 0; i < 16; ++i) {
    const int w = 120, h = 40;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // True in the four 4 x 4 corner squares, which get alpha 0; every other pixel is opaque.
        bool corner = (x < 4 || x >= w - 4) && (y < 4 || y >= h - 4);
        rgba.insert(rgba.end(), {static_cast<uint8_t>(90 + y), static_cast<uint8_t>(60 + i * 8),
                                 static_cast<uint8_t>(x), static_cast<uint8_t>(corner ? 0 : 255)});
      }
    a_framecode f;
    EncodeFrameRgba(&f, rgba.data(), w, h, 16, 0, nullptr);
    frames.push_back(std::move(f));
  }
  return frames;
}

void Setup() {
  // mkdtemp needs the six X's at the end and replaces them in place, so dir holds the real folder
  // name afterwards.
  std::string dir = (std::filesystem::temp_directory_path() / "bench_pic.XXXXXX").string();
  if (!mkdtemp(dir.data())) std::abort();
  data.dir = dir;
  data.base = dir + "/sprites";
  std::vector<a_framecode> frames = Sprites();
  std::string error;
  if (!WritePicFile(data.base, frames, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  data.frames = static_cast<int>(frames.size());
  for (int i = 0; i < data.frames; ++i) {
    a_frame h;
    uint32_t packed = 0;
    if (!ReadFrameHeader(data.base.c_str(), i, &h, &packed)) std::abort();
    std::vector<uint8_t> stream(compressBound(frames[i].data.size()));
    // Goes in as the room in stream and comes back as the bytes written, to which the vector is
    // then cut. compressBound gives room for the worst case.
    uLongf length = stream.size();
    compress2(stream.data(), &length, frames[i].data.data(), frames[i].data.size(), 9);
    stream.resize(length);
    // A different length means that the writer packed the frame in another way, and the two
    // benchmarks would no longer unpack equal data.
    if (length != packed) std::abort();  // the same bytes the frame file holds
    data.packed.push_back(std::move(stream));
    data.sizes.push_back(h.size);
    if (h.size > data.largest) data.largest = h.size;
  }
}

void BM_LoadAndDrawFrames(benchmark::State& state) {
  a_surface screen;
  CreateSurface16(&screen, 1024, 768);
  for (auto _ : state) {
    // The frame is loaded and freed within the loop, so each pass pays for the file access and the
    // unpacking again. The x positions run from 100 to 919.
    for (int i = 0; i < data.frames; ++i) {
      a_frame f;
      LoadFrame(&f, data.base.c_str(), i);
      DrawFrame(&f, &screen, 100 + 13 * i, 400);
      FreeFrame(&f);
    }
    benchmark::DoNotOptimize(screen.pixels[0]);
  }
  FreeSurface(&screen);
  state.SetItemsProcessed(state.iterations() * data.frames);
}
BENCHMARK(BM_LoadAndDrawFrames);

void BM_UncompressAlone(benchmark::State& state) {
  std::vector<uint8_t> out(data.largest);
  for (auto _ : state) {
    for (int i = 0; i < data.frames; ++i) {
      // Set anew for each call, because uncompress reads it as the room in out and overwrites it
      // with the unpacked length.
      uLongf length = data.sizes[i];
      uncompress(out.data(), &length, data.packed[i].data(), data.packed[i].size());
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * data.frames);
}
BENCHMARK(BM_UncompressAlone);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Setup();
  jwbench::Times times = jwbench::RunBenchmarks();
  // Only now, since BM_LoadAndDrawFrames opens the file again for each frame it loads.
  std::filesystem::remove_all(data.dir);
  double load = times["BM_LoadAndDrawFrames"], unz = times["BM_UncompressAlone"];
  // Either time may be missing when a filter picks the benchmarks, and then no ratio is printed.
  if (load > 0 && unz > 0)
    std::printf("ratio load+unpack+check+draw / uncompress alone: %.2f\n", load / unz);
  return 0;
}
