// Loading the game's tables with CExecl, beside reading the same files into memory.
//
// Runs over the tables of the built data set (build/gamedata) when it holds them, else over a
// generated set of tables of the shapes and sizes the game uses. The last line printed is the
// ratio of the two.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "bench_times.h"
#include "newlib/CExecl.h"

namespace {

// A table of the game: its path, title rows, data rows, columns and which columns hold text.
struct Shape {
  // Written with backslashes and relative to the data folder; ChooseTables turns them into slashes
  // only for the files it creates itself.
  const char* path;
  // rows does not include the titles: the first table below has 2 + 86 = 88 lines.
  int titles, rows, columns;
  // Counted from 0. Generate puts the row number in column 0 of every data row, so the list
  // matters from column 1 on.
  std::vector<int> text_columns;
};

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"plusdata\\mandata.txt", 2, 86, 68, {1}},
      {"plusdata\\mankfdata.txt", 2, 86, 40, {}},
      {"plusdata\\manbattledata.txt", 2, 86, 3, {1}},
      {"plusdata\\kfdata.txt", 2, 178, 47, {5, 46}},
      {"plusdata\\exkfdata.txt", 2, 178, 40, {}},
      {"plusdata\\kfdata-enemy.txt", 2, 300, 47, {5, 46}},
      {"plusdata\\exkfdata-enemy.txt", 2, 300, 40, {}},
      {"plusdata\\kfbookdata.txt", 2, 200, 12, {11}},
      {"plusdata\\equipdata.txt", 2, 1380, 68, {2, 67}},
      {"plusdata\\medicdata.txt", 2, 46, 20, {1, 19}},
      {"plusdata\\materialdata.txt", 2, 15, 7, {2, 6}},
      {"plusdata\\makebookdata.txt", 1, 144, 40, {2}},
      {"plusdata\\exptable.txt", 1, 60, 2, {}},
      {"plusdata\\newenemyexptable.txt", 1, 60, 2, {}},
      {"plusdata\\manattiup.txt", 2, 40, 103, {}},
      {"plusdata\\manattiupplus.txt", 2, 60, 103, {}},
      {"plusdata\\kftable.txt", 0, 60, 5, {}},
      {"plusdata\\statusdata.txt", 1, 96, 7, {1}},
      {"plusdata\\manheight.txt", 2, 256, 10, {}},
      {"plusdata\\enemydata.txt", 2, 100, 67, {1}},
      {"plusdata\\enemykfdata.txt", 2, 100, 20, {}},
      {"plusdata\\range.txt", 0, 31, 31, {}},
      {"plusdata\\fskeyword.txt", 0, 49, 2, {1}},
      {"plusdata\\talkhead.txt", 1, 256, 7, {}},
      {"plusdata\\battlearray.txt", 2, 40, 30, {3}},
      {"plusdata\\nodedata.txt", 1, 94, 6, {1}},
      {"plusdata\\nodedistance.txt", 0, 94, 94, {}},
      {"plusdata\\questkeyword.txt", 1, 33, 2, {1}},
      {"plusdata\\achidata.txt", 1, 96, 10, {2, 4}},
      {"plusdata\\tips.txt", 0, 64, 2, {1}},
      {"plusmsg\\gamestr.ini", 1, 100, 2, {1}},
      {"plusmsg\\gamemsg.ini", 0, 22, 2, {1}},
      {"plusmsg\\eatmedic.msg", 0, 18, 2, {1}},
      {"plusmsg\\kfhint_base.txt", 1, 200, 2, {1}},
      {"plusmsg\\kfhint_key.txt", 1, 200, 2, {1}},
      {"plusmsg\\equiphint_base.txt", 1, 200, 2, {1}},
      {"plusmsg\\medichint_base.txt", 1, 100, 2, {1}},
      {"man\\picdata.txt", 1, 256, 40, {0}},
  };
  return shapes;
}

// Big5 text of common characters (lead bytes 0xA4..0xC5).
std::string Big5Text(std::mt19937& random, int characters) {
  std::string text;
  for (int i = 0; i < characters; ++i) {
    // 34 lead bytes, from 0xA4 + 0 to 0xA4 + 33 = 0xC5.
    text += static_cast<char>(0xA4 + random() % 34);
    // The 157 trail bytes form two runs, 63 from 0x40 to 0x7E and 94 from 0xA1 to 0xFE: 62 gives
    // 0x7E, 63 gives 0xA1 and 156 gives 0xFE. None is a tab or a line end, so the text cannot
    // split a cell or a row.
    int trail = random() % 157;
    text += static_cast<char>(trail < 63 ? 0x40 + trail : 0xA1 + trail - 63);
  }
  return text;
}

// Builds the file in memory as tab-separated cells with CR LF after each row, title rows first.
// The numbers drawn depend on the state of random, so the order of the tables affects their
// contents.
std::string Generate(const Shape& shape, std::mt19937& random) {
  std::string file;
  for (int t = 0; t < shape.titles; ++t) {
    for (int c = 0; c < shape.columns; ++c) {
      if (c) file += '\t';
      file += Big5Text(random, 2);
    }
    file += "\r\n";
  }
  for (int r = 0; r < shape.rows; ++r) {
    file += std::to_string(r);
    for (int c = 1; c < shape.columns; ++c) {
      file += '\t';
      bool text = false;
      for (int t : shape.text_columns) text = text || t == c;
      // Text in the last column is long, 10 to 29 characters, and elsewhere 2 to 6. Numbers run
      // from -100 to 1899; the cast to int comes before the subtraction because random() is
      // unsigned, and a draw of 50 has to give -50.
      if (text)
        file += Big5Text(random, c == shape.columns - 1 ? 10 + random() % 20 : 2 + random() % 5);
      else
        file += std::to_string(static_cast<int>(random() % 2000) - 100);
    }
    file += "\r\n";
  }
  return file;
}

// Paths relative to the working directory, which ChooseTables sets; both benchmarks go through
// this list.
std::vector<std::string> tables;
long long table_bytes = 0;

// Works in the built data set when it holds the tables, else in a folder of generated ones.
std::string ChooseTables() {
  // Takes the error when the folder cannot be examined, so that is_directory returns false instead
  // of throwing.
  std::error_code ec;
  std::filesystem::path data = std::filesystem::path(JW_BINARY_DIR) / "gamedata";
  if (std::filesystem::is_directory(data, ec) && chdir(data.c_str()) == 0) {
    for (const auto& shape : Shapes()) {
      a_file file;
      // A table that is not there is left out. One that opens is enough to use the data set; with
      // none, the generated tables follow.
      if (!file.OpenRO(shape.path)) continue;
      table_bytes += file.Size();
      file.Close();
      tables.push_back(shape.path);
    }
    if (!tables.empty()) return "the data set in " + data.string();
  }
  // An array and not a literal, because mkdtemp writes the real name over the X's. The chdir makes
  // the relative paths below land in the new folder.
  static char folder[64] = "/tmp/bench_tables.XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) return "";
  // A fixed seed gives the same tables on every run, so that times can be compared between runs.
  std::mt19937 random(1068);
  for (const auto& shape : Shapes()) {
    std::string bytes = Generate(shape, random);
    // The host's file functions need slashes to see the folder part; tables keeps the path with
    // backslashes for the game's own reader.
    std::string host = shape.path;
    for (char& c : host)
      if (c == '\\') c = '/';
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    FILE* file = std::fopen(host.c_str(), "wb");
    if (!file) return "";
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    table_bytes += bytes.size();
    tables.push_back(shape.path);
  }
  // main looks for "generated" at the start of this text to decide whether to delete the working
  // folder, so the data set's text must not begin with that word.
  return "generated tables in " + std::string(folder);
}

void BM_LoadTables(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& path : tables) {
      // A new object for each table and pass, so that nothing loaded earlier is used again. Asking
      // for a cell of the last row makes use of the loaded table.
      CExecl table;
      table.Open(path.c_str());
      benchmark::DoNotOptimize(table.CellText(0, table.RowCount() - 1));
      table.Close();
    }
  }
  state.SetBytesProcessed(state.iterations() * table_bytes);
}
BENCHMARK(BM_LoadTables);

// The peer: the same files opened and read whole into a tracked buffer, and nothing more.
void BM_ReadFiles(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& path : tables) {
      a_file file;
      if (!file.OpenRO(path.c_str())) continue;
      int size = file.Size();
      // One byte more than the file, for the 0 stored at text[size]. Allocation and release are
      // inside the timed loop, so their cost counts as part of the read.
      char* text = static_cast<char*>(A_ALLOC(size + 1));
      if (text) {
        file.Read(text, size);
        text[size] = 0;
        benchmark::DoNotOptimize(text);
        A_FREE(text);
      }
      file.Close();
    }
  }
  state.SetBytesProcessed(state.iterations() * table_bytes);
}
BENCHMARK(BM_ReadFiles);

}  // namespace

int main(int argc, char** argv) {
  std::string source = ChooseTables();
  // Checked before the benchmarks are run, as both would otherwise time an empty loop.
  if (tables.empty()) {
    std::fprintf(stderr, "bench_tables: no tables to load\n");
    return 1;
  }
  std::printf("%zu tables, %lld bytes: %s\n", tables.size(), table_bytes, source.c_str());
  benchmark::Initialize(&argc, argv);
  jwbench::Times times = jwbench::RunBenchmarks();
  // For generated tables the working directory is still the folder made by mkdtemp, so this
  // deletes that folder. Without the test it would delete the built data set.
  if (source.rfind("generated", 0) == 0)
    std::filesystem::remove_all(std::filesystem::current_path());
  double load = times["BM_LoadTables"], read = times["BM_ReadFiles"];
  // No ratio when BM_ReadFiles has no time, for example because a filter left it out.
  if (read > 0) std::printf("load/read ratio: %.2f\n", load / read);
  return 0;
}
