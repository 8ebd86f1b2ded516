// Our blits and frame drawing on 1024x768 scenes, beside SDL_BlitSurface doing the same job on
// the same pixels (colour key, per-pixel alpha, 50% surface alpha) and beside memcpy of the
// bytes the job writes (1024 x 768 16-bit pixels). The last lines give the ratios ours/SDL and
// ours/memcpy of each case.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "a_lib/a_graph.h"
#include "bench_times.h"

namespace {

constexpr int kW = 1024, kH = 768;
// Full green in 5-5-5: 31 << 5.
constexpr uint16_t kKey = 0x03E0;
// Both screen sides are exact multiples (1024 = 8 x 128, 768 = 6 x 128), so no tile is clipped and
// the tiles cover the scene once.
constexpr int kSprite = 128;  // the sprite is drawn as 8 x 6 tiles over the scene

// The fixed seed gives every run the same pictures; adding or reordering calls to Next() changes
// all the colours that follow.
uint32_t rng = 12345;
uint32_t Next() {
  rng = rng * 1103515245u + 12345u;
  // The low bits of a generator modulo 2^32 repeat after short periods, so they are dropped.
  return rng >> 8;
}

// 5-5-5 colours of a smooth picture with some noise.
uint16_t SceneColour(int x, int y) {
  // Red climbs from 0 to 30 across the width; noise of up to 3 can take it past 31, where the mask
  // wraps it (30 + 3 gives 1). Green reaches at most 31 and does not wrap.
  int r = (x * 31 / kW + (Next() & 3)) & 31, g = (y * 31 / kH + (Next() & 1)) & 31;
  int b = ((x + y) >> 5) & 31;
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// Coverage of a scene of round blobs: 255 inside, 0 outside, an 8-pixel ramp at the edge.
int BlobAlpha(int x, int y, int cell, int radius, int ramp) {
  // The picture repeats every `cell` pixels, and the offsets are taken from the centre of the cell
  // that holds the pixel.
  int cx = x % cell - cell / 2, cy = y % cell - cell / 2;
  int d2 = cx * cx + cy * cy;
  if (d2 <= (radius - ramp) * (radius - ramp)) return 255;
  if (d2 >= radius * radius) return 0;
  // Integer square root, rounded down. With radius 44 and ramp 8, a distance of 40 gives (44 - 40)
  // * 255 / 8 = 127. Here d stays below the radius, so with these values the ramp never falls to 0
  // and alpha 0 means outside the blob.
  int d = 0;
  while ((d + 1) * (d + 1) <= d2) ++d;
  return (radius - d) * 255 / ramp;
}

// Repeats the top bits in the low ones so that the range is filled: 31 becomes 255 and 16 becomes
// 132, where a plain shift would stop at 248.
uint8_t Widen(int c5) {
  return static_cast<uint8_t>(c5 << 3 | c5 >> 2);
}
uint32_t ToArgb(uint16_t c, int a) {
  return static_cast<uint32_t>(a) << 24 | Widen(c >> 10 & 31) << 16 | Widen(c >> 5 & 31) << 8 |
         Widen(c & 31);
}

// The SDL surfaces borrow their pixels from the a_surface buffers and the vectors here, so those
// must stay in place while SDL uses them. sdl_dst and dst are the same memory.
struct Scenes {
  a_surface dst, keyed, alpha24, half;
  std::vector<uint32_t> argb;  // the alpha scene for SDL
  SDL_Surface *sdl_dst, *sdl_keyed, *sdl_alpha, *sdl_half, *sdl_sprite;
  a_frame sprite;
  std::vector<uint8_t> spans;
  std::vector<uint32_t> sprite_argb;
  std::vector<uint8_t> copy_from, copy_to;

  Scenes() {
    Create(&dst, kW, kH, 16, nullptr);
    Create(&keyed, kW, kH, 16, nullptr);
    Create(&alpha24, kW, kH, 24, nullptr);
    Create(&half, kW, kH, 16, nullptr);
    SetColorKey(&keyed, kKey);
    argb.resize(kW * kH);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        uint16_t c = SceneColour(x, y);
        std::memcpy(dst.rows[y] + 2 * x, &c, 2);
        uint16_t h = static_cast<uint16_t>(c ^ 0x1234) & 0x7FFF;
        std::memcpy(half.rows[y] + 2 * x, &h, 2);
        int a = BlobAlpha(x, y, 96, 44, 8);
        // Pixels outside the blobs take the key. A scene colour that equals the key has its lowest
        // blue bit flipped (0x03E0 to 0x03E1), or it would turn transparent inside a blob.
        uint16_t k = a == 0 ? kKey : (c == kKey ? c ^ 1 : c);
        std::memcpy(keyed.rows[y] + 2 * x, &k, 2);
        // A 24-bit pixel is the 16-bit colour followed by one byte of alpha.
        uint8_t* p = alpha24.rows[y] + 3 * x;
        std::memcpy(p, &c, 2);
        p[2] = static_cast<uint8_t>(a);
        argb[y * kW + x] = ToArgb(c, a);
      }
    }
    sdl_dst = SDL_CreateRGBSurfaceWithFormatFrom(dst.pixels, kW, kH, 16, dst.pitch,
                                                 SDL_PIXELFORMAT_RGB555);
    sdl_keyed = SDL_CreateRGBSurfaceWithFormatFrom(keyed.pixels, kW, kH, 16, keyed.pitch,
                                                   SDL_PIXELFORMAT_RGB555);
    SDL_SetColorKey(sdl_keyed, SDL_TRUE, kKey);
    sdl_alpha = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), kW, kH, 32, kW * 4,
                                                   SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(sdl_alpha, SDL_BLENDMODE_BLEND);
    sdl_half = SDL_CreateRGBSurfaceWithFormatFrom(half.pixels, kW, kH, 16, half.pitch,
                                                  SDL_PIXELFORMAT_RGB555);
    // RGB555 has no alpha of its own: the surface alpha of 128 out of 255 acts only with the blend
    // mode set.
    SDL_SetSurfaceBlendMode(sdl_half, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(sdl_half, 128);
    MakeSprite();
    copy_from.resize(static_cast<size_t>(kW) * kH * 2);
    copy_to.resize(copy_from.size());
  }

  // A figure: an upright ellipse with a 2-pixel soft edge and two transparent holes, stored
  // as a kind-1 24-bit frame whose transparent runs are steps between spans.
  void MakeSprite() {
    sprite_argb.assign(kSprite * kSprite, 0);
    // cx and cy hold where the previous span ended, the point from which the next span's step is
    // measured.
    int cx = 0, cy = 0, count = 0;
    for (int y = 0; y < kSprite; ++y) {
      int x = 0;
      auto alpha = [&](int px) {
        // Offsets are scaled to percent of the half axes, 40 across and 60 down, so the edge lies
        // at 100 squared. On row 64, pixel 24 gives 0, 25 and 26 give 128, 27 and 28 give 200, and
        // 29 gives 255.
        int ex = (px - 64) * 100 / 40, ey = (y - 64) * 100 / 60;
        int d2 = ex * ex + ey * ey;
        bool hole = (px - 50) * (px - 50) + (y - 40) * (y - 40) < 36 ||
                    (px - 78) * (px - 78) + (y - 40) * (y - 40) < 36;
        if (hole || d2 >= 10000) return 0;
        if (d2 >= 9000) return 128;
        if (d2 >= 8000) return 200;
        return 255;
      };
      while (x < kSprite) {
        if (alpha(x) == 0) {
          ++x;
          continue;
        }
        int start = x;
        std::vector<uint8_t> px;
        while (x < kSprite && alpha(x) != 0) {
          // Steps of 8 and 6 shrink the whole scene into the sprite. The colour is fetched once
          // and used for both copies, since a second call would draw different noise.
          uint16_t c = SceneColour(x * 8, y * 6);
          int a = alpha(x);
          px.push_back(static_cast<uint8_t>(c));
          px.push_back(static_cast<uint8_t>(c >> 8));
          px.push_back(static_cast<uint8_t>(a));
          sprite_argb[y * kSprite + x] = ToArgb(c, a);
          ++x;
        }
        // Step across, step down, then length in pixels. Row 40 has spans 28-44, 56-72 and 84-100:
        // the second is stored as 11, 0, 17. Row 41 starts at 27, so its first step is 27 - 101 =
        // -74, which is why the fields are signed.
        int16_t head[3] = {static_cast<int16_t>(start - cx), static_cast<int16_t>(y - cy),
                           static_cast<int16_t>(x - start)};
        const uint8_t* hb = reinterpret_cast<const uint8_t*>(head);
        spans.insert(spans.end(), hb, hb + 6);
        spans.insert(spans.end(), px.begin(), px.end());
        cx = x;
        cy = y;
        ++count;
      }
    }
    sprite.width = sprite.height = kSprite;
    sprite.bits = 24;
    sprite.kind = 1;
    sprite.spans = count;
    sprite.size = static_cast<uint32_t>(spans.size());
    // Taken only after the last insert, because a growing vector moves its bytes. The frame merely
    // points into `spans`.
    sprite.data = spans.data();
    sdl_sprite = SDL_CreateRGBSurfaceWithFormatFrom(sprite_argb.data(), kSprite, kSprite, 32,
                                                    kSprite * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(sdl_sprite, SDL_BLENDMODE_BLEND);
  }
};

Scenes& S() {
  static Scenes scenes;
  return scenes;
}

// Every case reports one full screen of 16-bit pixels per iteration, so the byte rates can be
// compared directly.
void Done(benchmark::State& state) {
  benchmark::ClobberMemory();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 2);
}

void Memcpy(benchmark::State& state) {
  Scenes& s = S();
  for (auto _ : state) {
    std::memcpy(s.copy_to.data(), s.copy_from.data(), s.copy_from.size());
    benchmark::DoNotOptimize(s.copy_to.data());
  }
  Done(state);
}

void OursKeyed(benchmark::State& state) {
  Scenes& s = S();
  for (auto _ : state) Blit(&s.dst, 0, 0, &s.keyed, 0, 0, kW, kH);
  Done(state);
}
void SdlKeyed(benchmark::State& state) {
  Scenes& s = S();
  for (auto _ : state) SDL_BlitSurface(s.sdl_keyed, nullptr, s.sdl_dst, nullptr);
  Done(state);
}

void OursAlpha(benchmark::State& state) {
  Scenes& s = S();
  // dst is not restored between iterations: each blend starts from what the last one left, as
  // restoring it would add a copy to the measured time.
  for (auto _ : state) BlitAlpha(&s.dst, 0, 0, &s.alpha24, 0, 0, kW, kH);
  Done(state);
}
void SdlAlpha(benchmark::State& state) {
  Scenes& s = S();
  for (auto _ : state) SDL_BlitSurface(s.sdl_alpha, nullptr, s.sdl_dst, nullptr);
  Done(state);
}

void OursHalf(benchmark::State& state) {
  Scenes& s = S();
  for (auto _ : state) BlitHalf(&s.dst, 0, 0, &s.half, 0, 0, kW, kH);
  Done(state);
}
void SdlHalf(benchmark::State& state) {
  Scenes& s = S();
  for (auto _ : state) SDL_BlitSurface(s.sdl_half, nullptr, s.sdl_dst, nullptr);
  Done(state);
}

void OursFrame(benchmark::State& state) {
  Scenes& s = S();
  for (auto _ : state)
    for (int y = 0; y < kH; y += kSprite)
      for (int x = 0; x < kW; x += kSprite) DrawFrame(&s.sprite, &s.dst, x, y);
  Done(state);
}
void SdlFrame(benchmark::State& state) {
  Scenes& s = S();
  for (auto _ : state)
    for (int y = 0; y < kH; y += kSprite)
      for (int x = 0; x < kW; x += kSprite) {
        // SDL writes the clipped rectangle back into `at`, so each tile gets a fresh one.
        SDL_Rect at{x, y, kSprite, kSprite};
        SDL_BlitSurface(s.sdl_sprite, nullptr, s.sdl_dst, &at);
      }
  Done(state);
}

// main looks results up by these names, as case + "/ours" or "/sdl"; a name changed only here
// drops its figures from the summary without an error.
BENCHMARK(Memcpy)->Name("memcpy");
BENCHMARK(OursKeyed)->Name("keyed16/ours");
BENCHMARK(SdlKeyed)->Name("keyed16/sdl");
BENCHMARK(OursAlpha)->Name("alpha24to16/ours");
BENCHMARK(SdlAlpha)->Name("alpha24to16/sdl");
BENCHMARK(OursHalf)->Name("half16/ours");
BENCHMARK(SdlHalf)->Name("half16/sdl");
BENCHMARK(OursFrame)->Name("frame24/ours");
BENCHMARK(SdlFrame)->Name("frame24/sdl");

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Builds the scenes before the runs, so that the first benchmark does not pay for it.
  S();
  const jwbench::Times best = jwbench::RunBenchmarks();
  for (const char* name : {"keyed16", "alpha24to16", "half16", "frame24"}) {
    auto ours = best.find(std::string(name) + "/ours");
    auto sdl = best.find(std::string(name) + "/sdl");
    auto copy = best.find("memcpy");
    // A benchmark filter can leave cases out: without our time the row is skipped, without a
    // peer's only that ratio is.
    if (ours == best.end()) continue;
    std::printf("%-12s", name);
    // Times are divided, so below 1 means ours is faster: 200 against 400 prints 0.50.
    if (sdl != best.end()) std::printf(" ours/SDL %.2f", ours->second / sdl->second);
    if (copy != best.end()) std::printf(" ours/memcpy %.2f", ours->second / copy->second);
    std::printf("\n");
  }
  return 0;
}
