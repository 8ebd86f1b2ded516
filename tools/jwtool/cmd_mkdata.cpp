// jwtool mkdata: builds the complete game folder from the sources of data/.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "jwtool/command.h"
#include "jwtool/mkdata/mkdata.h"

namespace jwtool {

// Splits the whole file at line feeds and each line at tabs, without any quoting or escaping. An
// empty line still gives a row, holding one empty cell, so row i is line i + 1 of the file. "a\t"
// gives two cells, the second empty. Rows already in the vector are dropped once the file has
// opened.
bool ReadTsv(const fs::path& path, TsvRows* rows, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path.string() + ": cannot be read";
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // A UTF-8 byte order mark would otherwise become part of the first cell and spoil comparisons
  // with it.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  rows->clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed counts as a full line. A file that ends in a line feed gets
    // no extra row, because start then equals the size and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    size_t at = 0;
    for (;;) {
      size_t tab = line.find('\t', at);
      cells.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    rows->push_back(std::move(cells));
    start = end + 1;
  }
  return true;
}

// Accepts a decimal number within low..high, both included. The end check refuses trailing text
// such as "12x". On failure the value stays as the caller set it.
bool ParseInt(const std::string& text, int low, int high, int* value) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < low || v > high) return false;
  *value = static_cast<int>(v);
  return true;
}

// Turns the backslashes of a game path into real folder steps: "a\b.txt" under "out" becomes
// out/a/b.txt. On POSIX systems a backslash is an ordinary character in a file name, so appending
// the path whole would name one odd file.
fs::path GameFile(const fs::path& folder, const std::string& game_path) {
  fs::path path = folder;
  size_t at = 0;
  for (;;) {
    size_t sep = game_path.find('\\', at);
    path /= game_path.substr(at, sep == std::string::npos ? std::string::npos : sep - at);
    if (sep == std::string::npos) return path;
    at = sep + 1;
  }
}

namespace {

int MkDataCommand(const Args& args) {
  MkData data;
  data.source = "data";
  fs::path out;
  bool audio = true;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--source" && i + 1 < args.size()) {
      data.source = args[++i];
    } else if (args[i] == "--no-audio") {
      audio = false;
    } else if (out.empty() && args[i].rfind("--", 0) != 0) {
      // Only the first plain word is taken as the output folder; a second one, or an unknown
      // option, ends in the usage message.
      out = args[i];
    } else {
      return Fail("usage: jwtool mkdata [--source DATADIR] [--no-audio] OUT");
    }
  }
  if (out.empty()) return Fail("usage: jwtool mkdata [--source DATADIR] [--no-audio] OUT");
  std::error_code ec;
  if (!fs::is_directory(data.source / "tables", ec))
    return Fail(data.source.string() + ": not a data source folder (it has no tables/)");

  out = fs::absolute(out, ec);
  // "game/" has an empty file name after its last slash. Without this step the staging folder
  // would be game/.staging, inside the output folder, instead of game.staging beside it.
  if (out.filename().empty()) out = out.parent_path();
  data.stage = out.parent_path() / (out.filename().string() + ".staging");
  // Leftovers of an earlier run must go first: create_directories returns false for a folder that
  // already exists, which would be reported as a failure.
  fs::remove_all(data.stage, ec);
  if (!fs::create_directories(data.stage, ec))
    return Fail(data.stage.string() + ": cannot create the staging folder: " + ec.message());

  std::string error;
  // The chain stops at the first step that fails, so the error text is that step's. Packing needs
  // the made files in the staging folder, and only Install is given the output folder, so it has
  // to stay last.
  bool ok = MakeTables(data, &error) && MakeCharacters(data, &error) && MakeItems(data, &error) &&
            MakeSkills(data, &error) && MakeStageGround(data, &error) &&
            MakeFigures(data, &error) && MakeBattleInterface(data, &error) &&
            MakeEffectPictures(data, &error) && MakeLevels(data, &error) &&
            MakeRange(data, &error) && MakeQuests(data, &error) && MakeAchievements(data, &error) &&
            MakeWorld(data, &error) && MakePictures(data, &error) && MakeSequences(data, &error) &&
            MakePortraits(data, &error) && MakeTalkPictures(data, &error) &&
            MakeMenuPictures(data, &error) && MakeWorldMapPictures(data, &error) &&
            MakePopupPictures(data, &error) && MakeIconPictures(data, &error) &&
            MakePartyPictures(data, &error) && MakeFonts(data, &error) &&
            (!audio || MakeAudio(data, &error)) && PackFolders(data.stage, &error) &&
            Install(data.stage, out, &error);
  // Removes the staging folder after failure as well as success, before the result is reported.
  fs::remove_all(data.stage, ec);
  if (!ok) return Fail(error);
  std::printf("mkdata: %s built from %s\n", out.c_str(), data.source.c_str());
  return 0;
}

}  // namespace

JW_COMMAND("mkdata",
           "mkdata [--source DATADIR] [--no-audio] OUT   the game folder from the data set's "
           "sources (DATADIR: data); --no-audio leaves out the sounds and the music",
           MkDataCommand);

}  // namespace jwtool
