// The tables of the data set: every source under tables/ becomes the game table of the same
// path, in Big5 with CR LF line ends.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "jwtool/big5.h"
#include "jwtool/mkdata/font_build.h"
#include "jwtool/mkdata/mkdata.h"

namespace jwtool {

// Writes files into the stage directory, either as raw bytes or as text first converted to Big5.
// MakeTables lists the sources and passes each through WriteGameTable to WriteGameFile. Each
// returns false at its first failure with the reason in error; files written before that stay in
// place.
bool WriteGameFile(MkData& data, const std::string& game_path, const std::string& bytes,
                   std::string* error) {
  const fs::path target = GameFile(data.stage, game_path);
  // Not tested here: without the directory the open below fails, and the flush test reports it.
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  std::ofstream out(target, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    *error = target.string() + ": cannot be written";
    return false;
  }
  return true;
}

bool WriteGameTable(MkData& data, const std::string& game_path, const std::string& utf8,
                    std::string* error) {
  std::string big5, why;
  if (!Utf8TableToBig5(utf8, &big5, &why)) {
    *error = game_path + ":" + why;
    return false;
  }
  if (!WriteGameFile(data, game_path, big5, error)) return false;
  // Codes are collected only after the write succeeded, so a failed table adds none.
  AddTextCodes(big5, 0, &data.text_codes);
  return true;
}

bool MakeTables(MkData& data, std::string* error) {
  const fs::path root = data.source / "tables";
  std::vector<fs::path> sources;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec)) sources.push_back(it->path());
  if (ec) {
    *error = root.string() + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified; sorting makes the writing order, and which error comes first,
  // repeatable.
  std::sort(sources.begin(), sources.end());
  for (const fs::path& source : sources) {
    std::ifstream in(source, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (!in.good() && !in.eof()) {
      *error = source.string() + ": cannot be read";
      return false;
    }
    std::string game_path = fs::relative(source, root).generic_string();
    // A source tables/a/b.txt gets the game path a\b.txt.
    std::replace(game_path.begin(), game_path.end(), '/', '\\');
    if (!WriteGameTable(data, game_path, text, error)) return false;
  }
  return true;
}

}  // namespace jwtool
