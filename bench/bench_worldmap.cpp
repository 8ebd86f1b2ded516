// One whole world-map frame on our data set (the view from the 3600 x 2400 land, the 28 city
// discs and names, 40 characters at their places, battle icons and the top bar), and the
// overview over it, beside memcpy of the 1024 x 768 x 2 bytes of the screen and
// SDL_BlitSurface of a 1024 x 768 view of the same land in the same run. The last lines give
// the ratios and the map frame's time, which should stay below 2 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/figures.h"
#include "bench_folder.h"
#include "bench_times.h"
#include "campaign/flow.h"
#include "campaign/gamestate.h"
#include "campaign/screens/worldmap_view.h"
#include "campaign/world.h"
#include "newlib/display.h"
#include "newlib/edition.h"
#include "newlib/fonts.h"
#include "platform/platform.h"
#include "rules/character.h"
#include "rules/gametext.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameGoalMs = 2;
constexpr int kCharacters = 40;

fs::path folder;

// A copy of the data set, a new game with every city open, 40 characters stationed and a
// battle at every tenth node.
bool Build() {
  if (!jwbench::EnterDataSetCopy("worldmap", &folder)) return false;
  plat::Init({.headless = true});
  if (!StartDisplay()) return false;
  SetEdition(false, true);
  allocate_tables();
  load_game_data();
  new_game();
  LoadGameFonts();
  LoadFigureTables();
  load_campaign_pictures();
  if (load_map_nodes() != 1) return false;
  for (int c = 0; c < kCities; ++c) gameState.city_open[c] = 1;
  for (int c = 0; c < kCharacters; ++c) {
    roster[c].inUse = 1;
    for (int city = 0; city < kCities; ++city)
      if (place_character((c + city) % kCities, c) >= 0) break;
  }
  for (int n = 0; n < kMapNodes; n += 10) gameState.node_battles[n] = {n * 17, 3, 0};
  centre_on_node(kStartCity);
  return true;
}

WorldMapDrawing* drawing = nullptr;

void BM_WorldMapFrame(benchmark::State& state) {
  for (auto _ : state) {
    present.full_redraw = true;
    drawing->Map();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WorldMapFrame)->Unit(benchmark::kMillisecond);

void BM_OverviewFrame(benchmark::State& state) {
  for (auto _ : state) {
    present.full_redraw = true;
    drawing->Overview();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OverviewFrame)->Unit(benchmark::kMillisecond);

void BM_MemcpyScreen(benchmark::State& state) {
  std::vector<uint16_t> from(kScreenWidth * kScreenHeight, 0x1234), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMillisecond);

void BM_SdlBlitView(benchmark::State& state) {
  SDL_Surface* land =
      SDL_CreateRGBSurfaceWithFormat(0, kMapWidth, kMapHeight, 16, SDL_PIXELFORMAT_RGB555);
  SDL_Surface* view =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 16, SDL_PIXELFORMAT_RGB555);
  SDL_FillRect(land, nullptr, 0x1234);
  SDL_Rect from{gameState.mapScrollX, gameState.mapScrollY, kScreenWidth, kScreenHeight};
  for (auto _ : state) {
    SDL_BlitSurface(land, &from, view, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(view);
  SDL_FreeSurface(land);
}
BENCHMARK(BM_SdlBlitView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!Build()) {
    std::fprintf(stderr, "bench_worldmap: the data set in %s/gamedata cannot be played\n",
                 JW_BINARY_DIR);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  jwbench::Times t;
  {
    WorldMapDrawing map;
    drawing = &map;
    t = jwbench::RunBenchmarks();
    drawing = nullptr;
  }
  free_campaign_pictures();
  FreeGameFonts();
  free_tables();
  StopDisplay();
  std::error_code ec;
  fs::remove_all(folder, ec);
  auto at = [&](const char* name) {
    auto it = t.find(name);
    return it == t.end() ? 0.0 : it->second;
  };
  const double frame = at("BM_WorldMapFrame"), overview = at("BM_OverviewFrame"),
               copy = at("BM_MemcpyScreen"), blit = at("BM_SdlBlitView");
  if (copy > 0 && blit > 0) {
    std::printf("map frame    ours/memcpy %.2f ours/SDL %.2f\n", frame / copy, frame / blit);
    std::printf("overview     ours/memcpy %.2f ours/SDL %.2f\n", overview / copy, overview / blit);
  }
  std::printf("map frame    %.3f ms (goal at most %.0f ms)\n", frame, kFrameGoalMs);
  return 0;
}
