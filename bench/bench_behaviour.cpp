// The computer's decisions on a 64 x 64 grid with walls and heights: the enemy phase of 40
// units (their target choice and skill plan, 5 skills each) against 12 units of ours, and the
// plan of one unit at 1000, 1500, 3000 and 6500 action points, each beside the plain search
// over the whole range table from every standing cell (the reference the tests compare with),
// and the whole step of the 40 units (plan, move by mode, facing) with nothing carried out.
// The last lines give the phase's median time and the ratios to the plain search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "battle/enemy/behaviour.h"
#include "battle/enemy_reference.h"
#include "battle/enemy_scenes.h"
#include "battle/units_adapters.h"
#include "bench_times.h"

namespace {

constexpr int kSize = 64;
constexpr int kOurs = 12, kEnemies = 40, kSkillsEach = 5;
std::vector<int> enemies;

void Build() {
  plat::Init({.headless = true});
  SetEdition(false, true);
  attributes.SetItems(nullptr);
  attributes.SetBattle(&unitAttributeBattle);
  skills.SetBattle(&unitSkillBattle);
  SetUnitWorld(nullptr);
  for (LevelConstants& k : levelTables.constants) k = {{100, 60, 100, 100}};
  battleMap = BattleMap{};
  battleMap.text.columns = battleMap.text.rows = kSize;
  battleMap.text.usableColumns = battleMap.text.usableRows = kSize;
  battleMap.shift = 6;
  battleMap.cells.assign(kSize * kSize, MapCell{1, 0, 0, {0, 0, 0, 0}});
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      MapCell& m = battleMap.cells[y * kSize + x];
      m.height = (x / 8 + y / 8) % 4;
      m.terrain = (x * 7 + y * 3) % 12;
      if ((x % 12 == 6 && y % 16 < 11) || (y % 12 == 3 && x % 16 > 5)) m.walkable = 0;
    }
  for (int r = 0; r < kRangeSize; ++r)
    for (int c = 0; c < kRangeSize; ++c)
      rangeTable.level[r][c] = std::max(std::abs(r - kRangeCentre), std::abs(c - kRangeCentre));
  std::mt19937 g(5);
  battle_test::RandomSkills(g);
  ClearUnits();
  std::uniform_int_distribution<int> coordinate(0, kSize - 1);
  auto place = [&](int c, int side, int x0, int x1) {
    for (;;) {
      const int x = std::uniform_int_distribution<int>(x0, x1)(g), y = coordinate(g);
      const int cell = CellIndex(battleMap, x, y);
      if (!battleMap.cells[cell].walkable || UnitAt(cell) != -1) continue;
      const int u = PlaceUnit(c, cell);
      if (u < 0 || units[u].cell != cell) continue;
      units[u].side = side;
      units[u].present = 1;
      units[u].moveMode = kModeActive;
      units[u].target = -1;
      return u;
    }
  };
  for (int i = 0; i < kOurs; ++i) {
    battle_test::RandomCharacter(g, i, false);
    place(i, kSideOurs, 20, 44);
  }
  enemies.clear();
  for (int i = 0; i < kEnemies; ++i) {
    const int c = kFirstStageCharacter + i;
    battle_test::RandomCharacter(g, c, false);
    ManRecord& m = roster[c];
    std::fill(std::begin(m.skills), std::end(m.skills), -1);
    for (int s = 0; s < kSkillsEach; ++s)
      m.skills[s] = 1 + (i * kSkillsEach + s) % battle_test::kSceneSkills;
    enemies.push_back(place(c, kSideEnemy, 0, kSize - 1));
  }
  RebuildOccupancy();
}

// One enemy phase's decisions: every unit chooses its target and plans its skill.
template <SkillChoice (*Plan)(int)>
void Phase(benchmark::State& state) {
  for (auto _ : state) {
    tools.SeedRand(1);
    for (int a : enemies) {
      ChooseTarget(a);
      benchmark::DoNotOptimize(Plan(a));
    }
  }
}
SkillChoice Fast(int a) {
  return PlanSkill(a);
}
SkillChoice Plain(int a) {
  return enemy_reference::PlanSkill(a);
}

void BM_EnemyPhase(benchmark::State& state) {
  Phase<Fast>(state);
}
void BM_EnemyPhasePlain(benchmark::State& state) {
  Phase<Plain>(state);
}
BENCHMARK(BM_EnemyPhase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnemyPhasePlain)->Unit(benchmark::kMillisecond);

// The whole step of every unit, with what it would start only noted: its plan, and its move
// by its mode where it plans no skill (the long path toward its target), and its facing.
class NotingActor : public ComputerActor {
 public:
  bool Walk(int cell) override { return Note(cell); }
  bool Leap(int cell) override { return Note(cell); }
  bool Skill(int, int cell) override { return Note(cell); }
  void Face(int cell) override { Note(cell); }
  int last = -1;

 private:
  bool Note(int cell) {
    last = cell;
    return true;
  }
};
void BM_EnemyPhaseSteps(benchmark::State& state) {
  ComputerBehaviour behaviour;
  NotingActor actor;
  for (auto _ : state) {
    tools.SeedRand(1);
    for (int a : enemies) {
      behaviour.pendingSkill = behaviour.pendingCell = -1;
      benchmark::DoNotOptimize(behaviour.Step(a, actor));
    }
  }
}
BENCHMARK(BM_EnemyPhaseSteps)->Unit(benchmark::kMillisecond);

// One unit's plan at the given action points.
template <SkillChoice (*Plan)(int)>
void One(benchmark::State& state) {
  const int a = enemies[0];
  const int points = static_cast<int>(state.range(0));
  ManRecord::Set(roster[units[a].character].speed, points);
  units[a].actionPoints = CTools::Mask(points);
  ChooseTarget(a);
  for (auto _ : state) {
    tools.SeedRand(1);
    benchmark::DoNotOptimize(Plan(a));
  }
}
void BM_PlanSkill(benchmark::State& state) {
  One<Fast>(state);
}
void BM_PlanSkillPlain(benchmark::State& state) {
  One<Plain>(state);
}
BENCHMARK(BM_PlanSkill)->Arg(1000)->Arg(1500)->Arg(3000)->Arg(6500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanSkillPlain)
    ->Arg(1000)
    ->Arg(1500)
    ->Arg(3000)
    ->Arg(6500)
    ->Unit(benchmark::kMicrosecond);

// The median of a number of whole phases, in milliseconds.
double MedianPhaseMs(int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    tools.SeedRand(1);
    const auto t0 = std::chrono::steady_clock::now();
    for (int a : enemies) {
      ChooseTarget(a);
      benchmark::DoNotOptimize(PlanSkill(a));
    }
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  Build();
  benchmark::Initialize(&argc, argv);
  const jwbench::Times t = jwbench::RunBenchmarks();
  auto ratio = [&](const std::string& plain, const std::string& fast) {
    const auto p = t.find(plain), f = t.find(fast);
    if (p == t.end() || f == t.end() || f->second <= 0) return;
    std::printf("%s / %s = %.1f\n", plain.c_str(), fast.c_str(), p->second / f->second);
  };
  std::printf("enemy phase of %d units: median %.2f ms over 21 phases (goal: at most 20 ms)\n",
              kEnemies, MedianPhaseMs(21));
  ratio("BM_EnemyPhasePlain", "BM_EnemyPhase");
  for (const char* points : {"1000", "1500", "3000", "6500"})
    ratio(std::string("BM_PlanSkillPlain/") + points, std::string("BM_PlanSkill/") + points);
  return 0;
}
