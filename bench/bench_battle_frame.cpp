// One whole battle frame on our data set (the map pieces, the walking reach of the current
// unit, 40 units of the figures of every class and the beast with their marks, some of them
// shimmering or tinted, the lower bar and the skill bar), fully redrawn, beside memcpy of the
// 1024 x 768 x 2 bytes of the screen in the same run. The last lines give the ratio and the
// frame's time, which should stay below 2 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/battle_map.h"
#include "battle/figures.h"
#include "battle/model/battle_model.h"
#include "battle/movement.h"
#include "battle/screen/battle_interface.h"
#include "battle/screen/battle_screen.h"
#include "bench_folder.h"
#include "bench_times.h"
#include "campaign/gamestate.h"
#include "newlib/display.h"
#include "newlib/edition.h"
#include "newlib/fonts.h"
#include "platform/platform.h"
#include "rules/character.h"
#include "rules/gametext.h"
#include "scripts/stage_script.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameGoalMs = 2;
constexpr int kUnits = 40;

fs::path folder;
StageHeader header;
CStageScript script;
QuietScenes scenes;
HeadlessPresenter presenter;
BattleScreen* view = nullptr;

// A copy of the data set, a new game and the prologue started, with 40 units on its board.
bool Build() {
  if (!jwbench::EnterDataSetCopy("battle", &folder)) return false;
  plat::Init({.headless = true});
  if (!StartDisplay()) return false;
  SetEdition(false, true);
  allocate_tables();
  load_game_data();
  new_game();
  LoadGameFonts();
  LoadFigureTables();
  return ReadScriptHeader(0, &header) && script.Load(0);
}

bool Start(BattleModel& battle) {
  if (!battle.Prepare(0, header)) return false;
  BattleCommand start;
  start.kind = CommandKind::kStart;
  battle.Command(start);
  // The board's other cells fill with units of every figure, a few shimmering or low on HP.
  for (int c = 1, cell = 0; c < kUnits && cell < static_cast<int>(battleMap.cells.size()); ++cell) {
    if (!CellOnBoard(battleMap, CellX(battleMap, cell), CellY(battleMap, cell)) ||
        UnitAt(cell) >= 0 || (CellX(battleMap, cell) + CellY(battleMap, cell)) % 3)
      continue;
    roster[c].inUse = 1;
    roster[c].figure = c % 9;
    const int u = PlaceUnit(c, cell);
    if (u < 0) continue;
    units[u].side = c % 2 ? kSideEnemy : kSideAllied;
    units[u].present = 1;
    units[u].shimmerOn = c % 7 == 0;
    units[u].shimmerAlpha = 128;
    if (c % 5 == 0) ManRecord::Set(roster[c].hp, 1);
    ++c;
  }
  const int u = battle.state().current;
  if (u >= 0) ComputeWalkReach(u);
  return true;
}

void BM_BattleFrame(benchmark::State& state) {
  for (auto _ : state) {
    view->Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

void BM_MemcpyScreen(benchmark::State& state) {
  std::vector<uint16_t> from(kScreenWidth * kScreenHeight, 0x1234), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!Build()) {
    std::fprintf(stderr, "bench_battle_frame: the data set in %s/gamedata cannot be played\n",
                 JW_BINARY_DIR);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  jwbench::Times t;
  {
    BattleHosts hosts;
    hosts.script = &script;
    hosts.scenes = &scenes;
    hosts.presenter = &presenter;
    BattleModel battle(hosts);
    BattleScreen screen_view;
    screen_view.SetModel(&battle);
    screen_view.SetHeader(header);
    LoadBattleInterface();
    if (!Start(battle)) {
      std::fprintf(stderr, "bench_battle_frame: the prologue cannot be fought\n");
      return 1;
    }
    view = &screen_view;
    t = jwbench::RunBenchmarks();
    view = nullptr;
    FreeBattleInterface();
    FreeStageMap();
  }
  FreeGameFonts();
  free_tables();
  StopDisplay();
  std::error_code ec;
  fs::remove_all(folder, ec);
  auto at = [&](const char* name) {
    auto it = t.find(name);
    return it == t.end() ? 0.0 : it->second;
  };
  const double frame = at("BM_BattleFrame"), copy = at("BM_MemcpyScreen");
  if (copy > 0) std::printf("battle frame ours/memcpy %.2f\n", frame / copy);
  std::printf("battle frame %.3f ms (goal at most %.0f ms)\n", frame, kFrameGoalMs);
  return 0;
}
