// Packing the staged game folder into the per-folder packages, and moving it into place.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "a_lib/a_filepkg.h"
#include "jwtool/mkdata/mkdata.h"

namespace jwtool {
namespace {

// Names the list at the top of the output folder, one game path per line. Install reads it to
// remove what the previous run placed there and rewrites it as its last step.
constexpr const char* kListName = "mkdata.lst";

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The game path of a file under a folder: its parts joined by backslashes.
std::string GamePath(const fs::path& folder, const fs::path& file) {
  // For the folder stage, stage/plusdata/exptable.txt gives plusdata\exptable.txt, the form that
  // KeepLoose tests and the installed list stores.
  std::string path;
  for (const fs::path& part : fs::relative(file, folder)) {
    if (!path.empty()) path += '\\';
    path += part.string();
  }
  return path;
}

bool Fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

// Removes the empty folders from `folder` up to, but not including, `top`.
void RemoveEmptyUpTo(fs::path folder, const fs::path& top) {
  std::error_code ec;
  // The length test ends the climb even when folder does not lie under top, since each parent path
  // is shorter. A folder that is already gone ends it too.
  while (folder != top && folder.string().size() > top.string().size() &&
         fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) {
    fs::remove(folder, ec);
    folder = folder.parent_path();
  }
}

// Packs only the files directly in folder, since PackFolders calls this once for each subfolder.
// Packages and the files KeepLoose names stay on disk, and a folder with nothing else gets no
// package.
bool PackFolder(const fs::path& stage, const fs::path& folder, std::string* error) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& file = entry.path();
    if (entry.is_regular_file(ec) && Lower(file.extension().string()) != ".apkg" &&
        !KeepLoose(GamePath(stage, file)))
      files.push_back(file);
  }
  if (ec) return Fail(error, folder.string() + ": " + ec.message());
  if (files.empty()) return true;
  // Directory order is unspecified; sorting gives the package the same order of entries on each
  // run.
  std::sort(files.begin(), files.end());
  // The package lies beside its folder: stage/plusdata becomes stage/plusdata.apkg.
  const fs::path package = folder.parent_path() / (folder.filename().string() + ".apkg");
  ApkgWriter writer;
  if (!writer.Open(package.c_str())) return Fail(error, writer.error());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // A file that cannot be opened has its fail bit set without end-of-file, so it stops here
    // instead of being packed as empty.
    if (!in.good() && !in.eof()) return Fail(error, file.string() + ": cannot be read");
    if (bytes.size() > static_cast<size_t>(INT32_MAX))
      return Fail(error, file.string() + ": too large for a package");
    if (!writer.Add(file.filename().string(), bytes.data(), static_cast<int>(bytes.size())))
      return Fail(error, writer.error() + " (" + file.string() + ")");
  }
  if (!writer.Finish()) return Fail(error, writer.error());
  // The loose files go only after Finish succeeds, so a failed package leaves them in the stage.
  for (const fs::path& file : files) fs::remove(file, ec);
  return true;
}

}  // namespace

// A path without a backslash lies at the top of the stage, which PackFolders itself never packs.
bool KeepLoose(const std::string& game_path) {
  // Sets that the game loads frame by frame test the disk only too; when the data set has
  // one, it joins this rule.
  if (game_path.find('\\') == std::string::npos) return true;
  const size_t dot = game_path.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : Lower(game_path.substr(dot));
  return extension == ".mp3" || extension == ".wav";
}

bool PackFolders(const fs::path& stage, std::string* error) {
  // Shallow folders first, so that the package of a folder never takes in the packages of
  // the folders inside it.
  std::vector<fs::path> folders;
  // All folders are gathered before any packing, because packing adds and removes files in the
  // tree being walked.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(stage, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_directory(ec)) folders.push_back(it->path());
  if (ec) return Fail(error, stage.string() + ": " + ec.message());
  auto depth = [](const fs::path& p) { return std::distance(p.begin(), p.end()); };
  std::stable_sort(folders.begin(), folders.end(),
                   [&](const fs::path& a, const fs::path& b) { return depth(a) < depth(b); });
  for (const fs::path& folder : folders)
    if (!PackFolder(stage, folder, error)) return false;
  // Deepest folders come first, so a parent left empty by its children can go as well. A folder
  // that holds a child's package stays.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveEmptyUpTo(*it, stage);
  return true;
}

bool Install(const fs::path& stage, const fs::path& out, std::string* error) {
  std::error_code ec;
  fs::create_directories(out, ec);
  if (!fs::is_directory(out, ec)) return Fail(error, out.string() + ": cannot create the folder");

  // What the last build installed goes, and so do the frame caches of the game.
  std::ifstream old_list(out / kListName);
  // Without an earlier list the loop does not run, so a first install removes nothing here.
  for (std::string line; std::getline(old_list, line);) {
    if (line.empty() || line.find("..") != std::string::npos) continue;
    const fs::path file = GameFile(out, line);
    fs::remove(file, ec);
    RemoveEmptyUpTo(file.parent_path(), out);
  }
  std::vector<fs::path> caches;
  for (auto it = fs::recursive_directory_iterator(out, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec) && Lower(it->path().extension().string()) == ".ch1")
      caches.push_back(it->path());
  for (const fs::path& cache : caches) fs::remove(cache, ec);

  std::vector<fs::path> staged;
  for (auto it = fs::recursive_directory_iterator(stage, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec)) staged.push_back(it->path());
  if (ec) return Fail(error, stage.string() + ": " + ec.message());
  std::vector<std::string> installed;
  for (const fs::path& file : staged) {
    const std::string game_path = GamePath(stage, file);
    const fs::path target = GameFile(out, game_path);
    fs::create_directories(target.parent_path(), ec);
    fs::rename(file, target, ec);
    // A rename cannot cross file systems, so the file is then copied over any existing target; the
    // staged original remains in that case.
    if (ec) {
      ec.clear();
      fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec);
      if (ec) return Fail(error, target.string() + ": " + ec.message());
    }
    installed.push_back(game_path);
  }
  std::sort(installed.begin(), installed.end());

  // The list is written under a temporary name and then renamed, so a failed write leaves the
  // previous list in place. The inner block closes the stream before the rename.
  const fs::path list = out / kListName, partial = out / (std::string(kListName) + ".new");
  {
    std::ofstream file(partial, std::ios::binary);
    for (const std::string& path : installed) file << path << '\n';
    if (!file.flush()) return Fail(error, partial.string() + ": cannot be written");
  }
  fs::rename(partial, list, ec);
  if (ec) return Fail(error, list.string() + ": " + ec.message());
  return true;
}

}  // namespace jwtool
