// The start of the game: from process start to the first presented start-menu frame, headless
// on the built data set and on two cores, beside reading the data set's packages once. Also
// the peak resident size of that run and of stage 0 played to its end by `jwtool battle play`.
// The last lines give the figures beside their goals.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "bench_times.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Setup {
  jwtest::TempDir work;
  fs::path game = work / "game";
  fs::path menuScript = work / "menu.txt";
  std::vector<std::string> entries;  // "folder\\name" of every entry of every package
  long long entryBytes = 0;
} * setup;

// A finished child program: its exit status (-1 when it did not exit) and peak resident size.
struct Child {
  int status = -1;
  long peakKb = 0;
};

// Runs a program on the first two cores this process may use, with its own runtime folder.
Child RunChild(const std::vector<std::string>& arguments) {
  cpu_set_t allowed, two;
  CPU_ZERO(&two);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) {
        CPU_SET(cpu, &two);
        ++taken;
      }
  Child child;
  const pid_t pid = fork();
  if (pid < 0) return child;
  if (pid == 0) {
    if (CPU_COUNT(&two) > 0) sched_setaffinity(0, sizeof two, &two);
    setenv("XDG_RUNTIME_DIR", setup->work.str().c_str(), 1);
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return child;
  child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  child.peakKb = usage.ru_maxrss;
  return child;
}

long menuPeakKb = 0;

// The game until the first frame of the start menu is presented: the script's first command is
// due once a millisecond of the virtual clock has passed, which is at the menu's second read of
// input, after its first frame.
void BM_StartToMenu(benchmark::State& state) {
  for (auto _ : state) {
    const Child c = RunChild({JW_GAME, "--headless", "--data", setup->game.string(), "--script",
                              setup->menuScript.string()});
    if (c.status != 0) {
      state.SkipWithError("the game did not reach the start menu");
      return;
    }
    menuPeakKb = std::max(menuPeakKb, c.peakKb);
  }
}
BENCHMARK(BM_StartToMenu)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The peer: every entry of every package of the data set read whole, once, through the game's
// own file reader (as the game reads them, unscrambled).
void BM_ReadPackages(benchmark::State& state) {
  std::vector<char> buffer;
  for (auto _ : state) {
    for (const std::string& path : setup->entries) {
      a_file file;
      if (!file.OpenRO(path.c_str())) {
        state.SkipWithError(("cannot read " + path).c_str());
        return;
      }
      buffer.resize(std::max(file.Size(), 1));
      benchmark::DoNotOptimize(file.Read(buffer.data(), file.Size()));
      file.Close();
    }
  }
  state.SetBytesProcessed(state.iterations() * setup->entryBytes);
}
BENCHMARK(BM_ReadPackages)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Setup s;
  setup = &s;
  jwtest::LinkGameData(s.game);
  jwtest::WriteFile(s.menuScript, "wait 1\nquit\n");
  if (chdir(s.game.c_str()) != 0) return 1;
  for (const auto& entry : fs::directory_iterator(s.game)) {
    if (entry.path().extension() != ".apkg") continue;
    a_file package;
    std::vector<ApkgItem> items;
    if (!package.OpenRO(entry.path().filename().c_str()) || !ApkgReadDirectory(package, &items)) {
      std::fprintf(stderr, "bench_start: cannot read %s\n", entry.path().c_str());
      return 1;
    }
    package.Close();
    for (const ApkgItem& item : items) {
      s.entries.push_back(entry.path().stem().string() + "\\" + item.name);
      s.entryBytes += item.size;
    }
  }
  std::printf("%zu package entries, %lld bytes\n", s.entries.size(), s.entryBytes);
  benchmark::Initialize(&argc, argv);
  jwbench::Times times = jwbench::RunBenchmarks();

  const Child battle =
      RunChild({JW_TOOL, "battle", "play", s.game.string(), "0", "--seed", "5", "--commands",
                JW_SOURCE_DIR "/tests/e2e/battle_stage/prologue.txt"});
  const std::string repeated = "/iterations:1/repeats:5/real_time";
  const double start = times["BM_StartToMenu" + repeated];
  const double read = times["BM_ReadPackages" + repeated];
  if (start > 0 && read > 0)
    std::printf(
        "start to the menu: %.3f s (goal at most 0.5 s), %.2fx the read (goal at most 2x)\n",
        start / 1e3, start / read);
  if (battle.status == 0)
    std::printf(
        "peak resident size: start menu %.1f MB, stage 0 battle %.1f MB (goal at most "
        "128 MB each)\n",
        menuPeakKb / 1024.0, battle.peakKb / 1024.0);
  else
    std::printf(
        "peak resident size: start menu %.1f MB (goal at most 128 MB); the stage 0 "
        "battle was not played (status %d)\n",
        menuPeakKb / 1024.0, battle.status);
  return 0;
}
