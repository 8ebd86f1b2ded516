// One frame of a talk scene drawn whole (a background, two portraits with their text frames,
// name plates and four outlined lines in the fonts of the data set), beside a memcpy of the
// screen's bytes. Runs in a copy of the built data set (build/gamedata).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_times.h"
#include "newlib/CExecl.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "platform/platform.h"
#include "rules/character.h"
#include "scripts/talk.h"
#include "scripts/talk_player.h"

namespace {

namespace fs = std::filesystem;

TalkEntry Line(int speaker, int side, const char* a, const char* b) {
  TalkEntry e;
  e.kind = kTalkLine;
  e.speaker = speaker;
  e.value = side;
  CopyField(e.lines[e.line_count++], kTalkLineBytes, a);
  CopyField(e.lines[e.line_count++], kTalkLineBytes, b);
  return e;
}

void BM_TalkFrame(benchmark::State& state) {
  auto scene = std::make_unique<TalkScene>();
  scene->entries[scene->count].kind = kTalkBackground;
  scene->entries[scene->count++].value = 0;
  // Texts of full-width characters (the bytes A4 40 .. are common Big5 characters).
  const std::string text(36, '\xA4');
  scene->entries[scene->count++] = Line(2, 0, text.c_str(), text.c_str());
  scene->entries[scene->count++] = Line(0, 1, text.c_str(), text.c_str());
  TalkPlayer player;
  player.Start(*scene, nullptr, 0);
  const TalkInput right_click{0, kButtonReleased, false, false};
  player.Frame(0, right_click);  // the left side's lines whole, and on to the right side
  player.Frame(10, right_click);
  player.Frame(20, right_click);  // both sides whole
  for (auto _ : state) {
    player.Invalidate();
    player.Frame(30, {});
    benchmark::DoNotOptimize(screen.pixels[0]);
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}
BENCHMARK(BM_TalkFrame);

void BM_ScreenMemcpy(benchmark::State& state) {
  std::vector<uint8_t> copy(static_cast<size_t>(screen.pitch) * kScreenHeight);
  for (auto _ : state) {
    std::memcpy(copy.data(), screen.pixels, copy.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * copy.size());
}
BENCHMARK(BM_ScreenMemcpy);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path data = fs::path(JW_BINARY_DIR) / "gamedata";
  if (!fs::exists(data / "plusdata.apkg")) {
    std::fprintf(stderr, "bench_talk: %s holds no data set; build it first\n", data.c_str());
    return 1;
  }
  std::string dir = (fs::temp_directory_path() / "bench_talk.XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  fs::copy(data, dir, fs::copy_options::recursive);
  const fs::path back = fs::current_path();
  if (chdir(dir.c_str()) != 0 || !plat::Init({.headless = true}) || StartDisplay() != 1) return 1;
  LoadGameFonts();
  characters.LoadRoster();
  LoadTalkHeads();
  jwbench::Times times = jwbench::RunBenchmarks();
  FreeGameFonts();
  StopDisplay();
  plat::Shutdown();
  if (chdir(back.c_str()) != 0) return 1;
  fs::remove_all(dir);
  const double frame = times["BM_TalkFrame"], copy = times["BM_ScreenMemcpy"];
  if (frame > 0 && copy > 0)
    std::printf("ratio talk frame / memcpy of the screen: %.2f\n", frame / copy);
  return 0;
}
