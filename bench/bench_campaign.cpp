// The campaign's rules on our data set: the road distance over all 94 x 94 pairs of nodes
// beside a plain Dijkstra search from every node over the same distances, and the end of a
// day on the world map (the quest rules, the stock rolls and the save into the current slot)
// beside zlib compressing the save image alone. The last lines give the ratios, and the time
// of a day end, which must stay below 50 ms so that the map never stalls.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "bench_folder.h"
#include "bench_times.h"
#include "campaign/day_clock.h"
#include "campaign/flow.h"
#include "campaign/gamestate.h"
#include "campaign/savegame.h"
#include "campaign/world.h"
#include "newlib/edition.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDayEndLimitMs = 50;

fs::path folder;

// A copy of the data set to play in, so that the saves stay out of the build's folder.
bool Build() {
  if (!jwbench::EnterDataSetCopy("campaign", &folder)) return false;
  plat::Init({.headless = true});
  SetEdition(false, true);
  allocate_tables();
  load_game_data();
  new_game();
  flow.current_slot = 0;
  return load_map_nodes() == 1;
}

void BM_RoadDistanceAllPairs(benchmark::State& state) {
  for (auto _ : state) {
    int64_t sum = 0;
    for (int from = 0; from < kMapNodes; ++from)
      for (int to = 0; to < kMapNodes; ++to) sum += road_distance(from, to);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RoadDistanceAllPairs);

// The peer: the shortest distances from every node with a binary heap over the matrix.
void BM_DijkstraAllPairs(benchmark::State& state) {
  using Entry = std::pair<int64_t, int>;
  std::vector<int64_t> best(kMapNodes);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int from = 0; from < kMapNodes; ++from) {
      std::fill(best.begin(), best.end(), kNoRoute);
      std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
      best[from] = 0;
      open.push({0, from});
      while (!open.empty()) {
        auto [d, x] = open.top();
        open.pop();
        if (d > best[x]) continue;
        for (int m = 0; m < kMapNodes; ++m) {
          const int e = mapNodes[x].distance[m];
          if (e > 0 && d + e < best[m]) open.push({best[m] = d + e, m});
        }
      }
      for (int64_t d : best) sum += d;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DijkstraAllPairs);

// The last tick of day 2: day 3 restocks, so every run makes all three rolls, the quest rules
// and the save.
void BM_DayEnd(benchmark::State& state) {
  GameDayHost host;
  DayClock clock(&host);
  uint32_t now = 0;
  clock.Start(now);
  for (auto _ : state) {
    SetDay(2);
    gameState.dayTick = kDayTicks - 1;
    clock.Update(now += 1000);
  }
  if (!fs::exists(folder / "save" / "jadeway00.sav")) state.SkipWithError("no save was made");
}
BENCHMARK(BM_DayEnd)->Unit(benchmark::kMillisecond);

// The peer: zlib compressing the three blocks of a save at its default level.
void BM_CompressSaveImage(benchmark::State& state) {
  static SaveImage image;
  std::memcpy(&image.game, &gameState, sizeof image.game);
  std::memcpy(image.roster, roster, sizeof image.roster);
  std::memcpy(&image.achievements, &achievementState, sizeof image.achievements);
  std::vector<Bytef> out(compressBound(sizeof image));
  for (auto _ : state) {
    uLongf length = out.size();
    compress2(out.data(), &length, reinterpret_cast<const Bytef*>(&image), sizeof image,
              Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CompressSaveImage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const bool built = Build();
  if (!built) std::fprintf(stderr, "bench_campaign: the data set could not be set up\n");
  int status = built ? 0 : 1;
  if (built) {
    benchmark::Initialize(&argc, argv);
    jwbench::Times times = jwbench::RunBenchmarks();
    auto time = [&](const char* name) {
      auto it = times.find(name);
      return it == times.end() ? 0.0 : it->second;
    };
    const double dijkstra = time("BM_DijkstraAllPairs"), zlib = time("BM_CompressSaveImage");
    const double day_end = time("BM_DayEnd");  // in the unit of the benchmark: ms
    if (dijkstra > 0)
      std::printf("ratio road distance over all pairs / Dijkstra from every node: %.2f\n",
                  time("BM_RoadDistanceAllPairs") / dijkstra);
    if (zlib > 0) std::printf("ratio day end / compressing the save image: %.2f\n", day_end / zlib);
    if (day_end > 0) {
      std::printf("day end: %.2f ms (%s %.0f ms)\n", day_end,
                  day_end < kDayEndLimitMs ? "below" : "NOT below", kDayEndLimitMs);
      if (day_end >= kDayEndLimitMs) status = 1;
    }
  }
  free_tables();
  std::error_code ec;
  if (!folder.empty()) fs::remove_all(folder, ec);
  return status;
}
