// CheckConditions after an action in which a condition holds and its command block runs, on
// the largest stage script of the built data set, beside a plain scan of the same rows: the
// search from row 0 for the block's start row and its commands that a reader without the
// located parts makes for every action.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "../tests/fuzz/common/quiet_script_host.h"
#include "bench_times.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"

namespace {

namespace fs = std::filesystem;

CStageScript* script = nullptr;  // main's, closed before the heap's report at exit
std::string scriptPath;
int firedBlock = -1;

// The stage script of the data set with the most rows that has a condition.
bool ChooseScript() {
  const fs::path game = fs::path(JW_BINARY_DIR) / "gamedata";
  if (!LoadKeywordFile((game.string() + "/plusdata\\fskeyword.txt").c_str())) return false;
  std::error_code ec;
  int most = -1;
  for (const fs::directory_entry& e : fs::directory_iterator(game / "stage", ec)) {
    const std::string name = e.path().stem().string();
    if (name.size() != 3 || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string path = game.string() + "/" + ScriptPath(std::stoi(name));
    CStageScript candidate;
    if (!candidate.LoadFile(std::stoi(name), path.c_str())) continue;
    if (candidate.File().RowCount() > most && !candidate.File().CommandBlocks().empty()) {
      most = candidate.File().RowCount();
      scriptPath = path;
    }
  }
  if (most < 0 || !script->LoadFile(0, scriptPath.c_str())) return false;
  fuzz::QuietHost host;
  SectionOutcomes outcomes;
  script->RunSection(0, &outcomes, host, host);
  for (int i = 0; i < kScriptConditions && firedBlock < 0; ++i)
    if (script->Condition(i).type != kCondNone) firedBlock = script->Condition(i).block;
  return firedBlock >= 0;
}

// Each iteration: every condition enabled again, the turn on which the script's conditions
// are tested, CheckConditions.
void BM_CheckConditions(benchmark::State& state) {
  fuzz::QuietHost host;
  host.turn = 2;
  for (auto _ : state) {
    for (int i = 0; i < kScriptConditions; ++i) host.SetConditionEnabled(i, true);
    script->CheckConditions(host, host);
    benchmark::DoNotOptimize(&host);
  }
}
BENCHMARK(BM_CheckConditions);

// The same block found by reading the rows from the top, its commands matched word by word.
void BM_PlainScan(benchmark::State& state) {
  const ScriptFile& f = script->File();
  char start[32], end[32];
  std::snprintf(start, sizeof start, "EXECUTE_START_%d{", firedBlock);
  std::snprintf(end, sizeof end, "}EXECUTE_END_%d", firedBlock);
  for (auto _ : state) {
    int commands = 0;
    int r = 0;
    while (r < f.RowCount() && std::strcmp(f.Cell(0, r), start) != 0) ++r;
    for (++r; r < f.RowCount() && std::strcmp(f.Cell(0, r), end) != 0; ++r)
      commands += MatchCommandWord(f.Cell(0, r)) != kCmdNone;
    benchmark::DoNotOptimize(commands);
  }
}
BENCHMARK(BM_PlainScan);

}  // namespace

int main(int argc, char** argv) {
  CStageScript chosen;
  script = &chosen;
  if (!ChooseScript()) {
    std::fprintf(stderr, "bench_scripts: no script with a condition in %s/gamedata\n",
                 JW_BINARY_DIR);
    return 1;
  }
  std::printf("%s: %d rows, block %d fires\n", scriptPath.c_str(), script->File().RowCount(),
              firedBlock);
  benchmark::Initialize(&argc, argv);
  jwbench::Times times = jwbench::RunBenchmarks();
  const double check = times["BM_CheckConditions"], scan = times["BM_PlainScan"];
  if (scan > 0) std::printf("check/scan ratio: %.2f\n", check / scan);
  return 0;
}
