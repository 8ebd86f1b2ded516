// The quest rules over the quest files, beside reading the same files into memory.
//
// Two sets: the data set's own files (build/gamedata, when it has been built) and a generated
// set of 300 blocks per file whose conditions cycle through every keyword, so that the cost of
// a run over a full campaign's quests shows. For each set: one run of the rules, the reading
// and parsing of the three files, and the plain reading of their bytes. The last lines printed
// are the ratios against the plain reading.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "bench_times.h"
#include "campaign/quests.h"
#include "newlib/tools.h"
#include "platform/platform.h"
#include "rules/character.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGeneratedBlocks = 300;

struct QuestSet {
  std::string dir;  // the game folder; empty when the set is not there
  QuestFile files[kQuestKinds];
  long long bytes = 0;
};

QuestSet data_set, generated;

// The arguments a keyword gets in the generated set: ranges that hold for some blocks.
std::string Arguments(int keyword, int i) {
  switch (keyword) {
    case 0:
    case 7:
      return std::to_string(i % 7) + ", " + std::to_string(10 + i % 20) + ", 40";
    case 13:
      return std::to_string(1 + i % 5);
    case 14:
      return std::to_string(i % 30) + ", " + std::to_string(30 + i % 30);
    case 17:
      return std::to_string(2 + i % 4);
    default:
      return std::to_string(i % 40) + ", " + std::to_string(i % 3);
  }
}

bool WriteText(const fs::path& path, const std::string& text) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && ok;
}

// Writes the generated set into a new folder; returns it, or "" when it cannot be written.
std::string Generate() {
  char folder[] = "/tmp/bench_quests.XXXXXX";
  if (!mkdtemp(folder)) return "";
  const fs::path data = fs::path(folder) / "plusdata";
  std::error_code ec;
  fs::create_directories(data, ec);
  std::string keywords = "n\tkeyword\r\n";
  for (int k = 0; k < kQuestKeywords; ++k)
    keywords += std::to_string(k) + "\tk" + std::to_string(k) + "\r\n";
  if (!WriteText(data / "questkeyword.txt", keywords)) return "";
  const int first_stage[kQuestKinds] = {0, 100, 1000};
  int keyword = 0;
  for (int kind = 0; kind < kQuestKinds; ++kind) {
    std::string text = "generated quest blocks\r\n";
    for (int i = 0; i < kGeneratedBlocks; ++i) {
      text += "{\r\nstage[" + std::to_string(first_stage[kind] + i % 90) + "] node[" +
              std::to_string(28 + i % 66) + "] days[" + std::to_string(1 + i % 3) + "]\r\n";
      for (int c = 0; c < 3 + i % 4; ++c, keyword = (keyword + 1) % kQuestKeywords)
        text += "[k" + std::to_string(keyword) + "(" + Arguments(keyword, i) + ")]\r\n";
      text += "}\r\n";
    }
    if (!WriteText(fs::path(folder) / HostPath(QuestFilePath(kind).c_str()), text)) return "";
  }
  return folder;
}

// Reads the set's keyword table and files from inside its folder.
bool Load(QuestSet* set) {
  if (set->dir.empty() || chdir(set->dir.c_str()) != 0) return false;
  LoadQuestKeywords();
  set->bytes = 0;
  for (int kind = 0; kind < kQuestKinds; ++kind) {
    set->files[kind] = ReadQuestFile(QuestFilePath(kind).c_str());
    if (!set->files[kind].found) return false;
    a_file file;
    if (file.OpenRO(QuestFilePath(kind).c_str())) set->bytes += file.Size();
  }
  return true;
}

// A campaign of some weeks: four open cities with a party of twelve, stages fought and won.
void SetCampaign() {
  for (int city = 0; city < kCities; ++city) {
    gameState.city_open[city] = city < 4;
    for (int place = 0; place < kCityPlaces; ++place)
      gameState.city_members[city][place] = city < 4 && place < 3 ? city * 3 + place : -1;
  }
  for (int c = 0; c < 12; ++c) {
    ManRecord::Set(roster[c].level, 5 + c * 2);
    roster[c].sect = c % 9;
  }
  for (int s = 0; s < 60; ++s) {
    gameState.stage_cleared[s] = s % 2;
    gameState.stage_wins[s] = s % 3;
    gameState.stage_losses[s] = s % 4;
  }
  for (NodeBattle& b : gameState.node_battles) b = {-1, 0, 0};
  SetMoney(25000);
  SetDay(40);
}

void BM_RunQuestRules(benchmark::State& state, QuestSet* set) {
  if (set->dir.empty()) return state.SkipWithError("the set is not there");
  SetCampaign();
  for (int kind = 0; kind < kQuestKinds; ++kind) SetLoadedQuests(kind, set->files[kind]);
  tools.SeedRand(1);
  bool day = false;
  for (auto _ : state) {
    run_quest_rules(day);
    day = !day;
    benchmark::DoNotOptimize(gameState.node_battles);
  }
  state.SetBytesProcessed(state.iterations() * set->bytes);
}

void BM_ReadAndParse(benchmark::State& state, QuestSet* set) {
  if (set->dir.empty() || chdir(set->dir.c_str()) != 0)
    return state.SkipWithError("the set is not there");
  for (auto _ : state)
    for (int kind = 0; kind < kQuestKinds; ++kind)
      benchmark::DoNotOptimize(ReadQuestFile(QuestFilePath(kind).c_str()));
  state.SetBytesProcessed(state.iterations() * set->bytes);
}

// The peer: the three files opened and read whole into memory, and nothing more.
void BM_ReadFiles(benchmark::State& state, QuestSet* set) {
  if (set->dir.empty() || chdir(set->dir.c_str()) != 0)
    return state.SkipWithError("the set is not there");
  std::vector<char> buffer;
  for (auto _ : state)
    for (int kind = 0; kind < kQuestKinds; ++kind) {
      a_file file;
      if (!file.OpenRO(QuestFilePath(kind).c_str())) continue;
      buffer.resize(static_cast<size_t>(file.Size()) + 1);
      file.Read(buffer.data(), file.Size());
      benchmark::DoNotOptimize(buffer.data());
      file.Close();
    }
  state.SetBytesProcessed(state.iterations() * set->bytes);
}

BENCHMARK_CAPTURE(BM_RunQuestRules, data_set, &data_set);
BENCHMARK_CAPTURE(BM_ReadAndParse, data_set, &data_set);
BENCHMARK_CAPTURE(BM_ReadFiles, data_set, &data_set);
BENCHMARK_CAPTURE(BM_RunQuestRules, generated, &generated);
BENCHMARK_CAPTURE(BM_ReadAndParse, generated, &generated);
BENCHMARK_CAPTURE(BM_ReadFiles, generated, &generated);

void PrintRatios(jwbench::Times& times, const char* set) {
  const std::string s = set;
  const double read = times["BM_ReadFiles/" + s];
  if (read <= 0) return;
  std::printf("%s: rules/read ratio: %.2f\n", set, times["BM_RunQuestRules/" + s] / read);
  std::printf("%s: parse/read ratio: %.2f\n", set, times["BM_ReadAndParse/" + s] / read);
}

}  // namespace

int main(int argc, char** argv) {
  data_set.dir = (fs::path(JW_BINARY_DIR) / "gamedata").string();
  if (!Load(&data_set)) data_set.dir.clear();
  generated.dir = Generate();
  if (!Load(&generated)) {
    std::fprintf(stderr, "bench_quests: the generated quest files cannot be written\n");
    return 1;
  }
  std::printf("data set: %s; generated: %d blocks per file, %lld bytes\n",
              data_set.dir.empty() ? "not built" : data_set.dir.c_str(), kGeneratedBlocks,
              generated.bytes);
  benchmark::Initialize(&argc, argv);
  jwbench::Times times = jwbench::RunBenchmarks();
  std::error_code ec;
  fs::remove_all(generated.dir, ec);
  plat::TakeBoxes();
  PrintRatios(times, "data_set");
  PrintRatios(times, "generated");
  return 0;
}
