// The path and reach searches of the battle on a 64 x 64 grid with hills, rough ground, wall
// segments and a few enemies, beside a plain breadth-first search over the same grid from the
// same cell (four neighbours, walkable cells only, no costs). The last line gives the ratios
// of each search to the plain one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "battle/battle_map.h"
#include "battle/movement.h"
#include "battle/reach.h"
#include "battle/units.h"
#include "battle/units_adapters.h"
#include "bench_times.h"
#include "newlib/edition.h"
#include "platform/platform.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/skills.h"

namespace {

constexpr int kSize = 64;
// Stays -1 until Build places a unit; main stops on a negative value before any benchmark passes
// it on.
int walker = -1;
int centre = 0;

// Clears roster slot c whatever it held. The loop then stores each zero through ManRecord::Set, as
// for the other values, so that no field relies on raw zero bytes reading back as 0.
void MakeCharacter(int c, int speed) {
  ManRecord& m = roster[c];
  std::memset(&m, 0, sizeof m);
  m.inUse = 1;
  m.bodyKind = 1;
  for (int32_t* f :
       {&m.level,  &m.exp,       &m.hpRegen, &m.mpMax,  &m.mp,      &m.mpRegen, &m.rageMax,
        &m.rage,   &m.rageRegen, &m.physAtk, &m.iceAtk, &m.fireAtk, &m.insight, &m.physDef,
        &m.iceDef, &m.fireDef,   &m.str,     &m.con,    &m.dex,     &m.wis,     &m.skillPoints})
    ManRecord::Set(*f, 0);
  ManRecord::Set(m.hpMax, 500);
  ManRecord::Set(m.hp, 500);
  ManRecord::Set(m.speed, speed);
  ManRecord::Set(m.vigour, 1000);
  for (int32_t& e : m.equip) e = -1;
}

// The map is filled before CellIndex and PlaceUnit are called, and ClearUnits runs before the
// first unit is placed.
void Build() {
  plat::Init({.headless = true});
  SetEdition(false, true);
  attributes.SetItems(nullptr);
  attributes.SetBattle(&unitAttributeBattle);
  battleMap = BattleMap{};
  battleMap.text.columns = battleMap.text.rows = kSize;
  battleMap.text.usableColumns = battleMap.text.usableRows = kSize;
  // kSize is 1 << 6, so the two have to change together.
  battleMap.shift = 6;
  battleMap.cells.assign(kSize * kSize, MapCell{1, 0, 0, {0, 0, 0, 0}});
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      MapCell& m = battleMap.cells[y * kSize + x];
      // Blocks of 8 x 8 cells at heights 0 to 3: (20, 9) gets 2 + 1 = 3, and (24, 9) in the next
      // block gets 4 % 4 = 0.
      m.height = (x / 8 + y / 8) % 4;
      m.terrain = (x * 7 + y * 3) % 12;
      // Upright walls in columns 6, 18, 30 and so on cover rows 0 to 10 of each 16; level walls in
      // rows 3, 15, 27 and so on cover columns 6 to 15 of each 16.
      if ((x % 12 == 6 && y % 16 < 11) || (y % 12 == 3 && x % 16 > 5)) m.walkable = 0;
    }
  ClearUnits();
  centre = CellIndex(battleMap, 32, 32);
  // The wall pattern already leaves (32, 32) open, as 32 % 12 is 8; this keeps it open if the
  // pattern changes.
  battleMap.cells[centre].walkable = 1;
  MakeCharacter(1, 6500);
  walker = PlaceUnit(1, centre);
  for (int i = 0; i < 6; ++i) {
    MakeCharacter(10 + i, 500);
    // The cells run from (20, 24) to (45, 38) in rows 24, 31 and 38. A negative result has no
    // entry in units, so its side is not set.
    const int e = PlaceUnit(10 + i, CellIndex(battleMap, 20 + 5 * i, 24 + (i % 3) * 7));
    if (e >= 0) units[e].side = kSideEnemy;
  }
  for (int r = 0; r < kRangeSize; ++r)
    for (int c = 0; c < kRangeSize; ++c) {
      // A diamond around the centre: 4 rows and 3 columns away gives 7, while 10 and 6 give 16,
      // which is past 15 and becomes -1.
      const int d = std::abs(r - kRangeCentre) + std::abs(c - kRangeCentre);
      rangeTable.level[r][c] = d <= 15 ? d : -1;
    }
  // Slot 3 is the skill BM_SkillReach asks for; its reach equals the highest level in the table
  // above.
  skillTable[3].inUse = 1;
  skillTable[3].targets = kTargetHostiles;
  skillTable[3].reach = 15;
}

// The farthest cell in walk reach from the walker, for the path search.
int FarCell() {
  // Needs walkReach from an earlier ComputeWalkReach. Ties keep the lowest index, and centre comes
  // back when no other cell is reached.
  int best = centre, bestDistance = 0;
  for (int c = 0; c < kSize * kSize; ++c)
    if (moveStores.walkReach[c] && ManhattanDistance(c, centre) > bestDistance) {
      best = c;
      bestDistance = ManhattanDistance(c, centre);
    }
  return best;
}

void BM_WalkReach(benchmark::State& state) {
  for (auto _ : state) {
    ComputeWalkReach(walker);
    benchmark::DoNotOptimize(moveStores.walkRest.data());
  }
}
BENCHMARK(BM_WalkReach);

void BM_FindPath(benchmark::State& state) {
  // Run here, outside the timed loop, because FarCell reads its result and a filter may have left
  // BM_WalkReach out.
  ComputeWalkReach(walker);
  const int far = FarCell();
  for (auto _ : state) benchmark::DoNotOptimize(FindPath(centre, far));
}
BENCHMARK(BM_FindPath);

void BM_SkillReach(benchmark::State& state) {
  for (auto _ : state) {
    ComputeSkillReach(walker, 3, false);
    benchmark::DoNotOptimize(moveStores.skillReach.data());
  }
}
BENCHMARK(BM_SkillReach);

void BM_LongPath(benchmark::State& state) {
  const int from = CellIndex(battleMap, 0, 0), to = CellIndex(battleMap, kSize - 1, kSize - 1);
  for (auto _ : state) benchmark::DoNotOptimize(LongPath(walker, from, to));
}
BENCHMARK(BM_LongPath);

// The peer: every walkable cell of the grid by breadth-first search from the walker's cell.
void BM_PlainBfs(benchmark::State& state) {
  // A cell is queued only when its distance is first set, so it enters once and kSize * kSize
  // entries are enough.
  std::vector<int> distance(kSize * kSize), queue(kSize * kSize);
  for (auto _ : state) {
    std::fill(distance.begin(), distance.end(), -1);
    int head = 0, tail = 0;
    distance[centre] = 0;
    queue[tail++] = centre;
    while (head < tail) {
      const int c = queue[head++];
      const int x = c % kSize, y = c / kSize;
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : next) {
        // Must come before the index is formed: (-1, 5) would give 319, which is cell (63, 4) on
        // the other side of the grid.
        if (n[0] < 0 || n[1] < 0 || n[0] >= kSize || n[1] >= kSize) continue;
        const int i = n[1] * kSize + n[0];
        if (distance[i] != -1 || !battleMap.cells[i].walkable) continue;
        distance[i] = distance[c] + 1;
        queue[tail++] = i;
      }
    }
    benchmark::DoNotOptimize(distance.data());
  }
}
BENCHMARK(BM_PlainBfs);

}  // namespace

int main(int argc, char** argv) {
  Build();
  if (walker < 0) {
    std::fprintf(stderr, "bench_paths: the walker could not be placed\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  jwbench::Times times = jwbench::RunBenchmarks();
  const double bfs = times["BM_PlainBfs"];
  // Without a time for the plain search, as when a filter excludes it, there is nothing to divide
  // by.
  if (bfs > 0)
    std::printf(
        "ratios to the plain search: walk reach %.2f, path %.2f, skill reach %.2f, "
        "long path %.2f\n",
        times["BM_WalkReach"] / bfs, times["BM_FindPath"] / bfs, times["BM_SkillReach"] / bfs,
        times["BM_LongPath"] / bfs);
  return 0;
}
