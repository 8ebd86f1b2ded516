// jwtool check: the packages and the cursor of a game folder, and the driver of all checks.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "a_lib/a_bytes.h"
#include "a_lib/a_filepkg.h"
#include "a_lib/a_pic.h"
#include "a_lib/a_util.h"
#include "jwtool/check/check.h"
#include "jwtool/command.h"

namespace jwtool {
namespace {

namespace fs = std::filesystem;

// UpperAscii changes a zero-terminated buffer in place, so it gets a copy with the zero added; an
// empty text becomes a buffer of just that zero.
std::string Upper(const std::string& text) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back(0);
  UpperAscii(copy.data());
  return copy.data();
}

// Each test relies on the ones before it. A fault in the header or the directory ends the check of
// this package, since the entries could not be found, while a fault in one entry is reported and
// the next entry is still checked. The file is opened through file; path is just the name shown in
// the report.
void CheckPackage(const fs::path& file, const std::string& path, CheckReport* report) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  unsigned char header[kApkgHeaderSize];
  if (!in || ec) return report->Add(path, "cannot be read");
  if (size < kApkgHeaderSize || !in.read(reinterpret_cast<char*>(header), sizeof header))
    return report->Add(path, "is shorter than a package header");
  if (std::memcmp(header, "APKG", 4) != 0)
    return report->Add(path, "is not a package (it does not begin with APKG)");
  // Read as signed 32-bit numbers, so that damaged values show up as negative, and held in 64
  // bits, so that directory + count * kApkgEntrySize below cannot wrap round and seem to fit.
  const int64_t directory = GetLE32s(header + 4), count = GetLE32s(header + 8);
  if (count < 0 || directory < kApkgHeaderSize ||
      directory + count * kApkgEntrySize > static_cast<int64_t>(size))
    return report->Add(path, "its directory of " + std::to_string(count) + " entries at " +
                                 std::to_string(directory) + " does not fit in the file (" +
                                 std::to_string(size) + " bytes)");
  // The test above has bounded count by the file size, so a damaged header cannot ask for a huge
  // buffer here. With count 0 nothing is read and the loop does not run.
  std::vector<unsigned char> entries(static_cast<size_t>(count * kApkgEntrySize));
  in.seekg(directory);
  if (!in.read(reinterpret_cast<char*>(entries.data()),
               static_cast<std::streamsize>(entries.size())))
    return report->Add(path, "its directory cannot be read");
  // Maps the upper-case name to the first entry that has it, so "Map.pic" and "MAP.PIC" count as
  // the same name.
  std::map<std::string, int64_t> seen;
  for (int64_t i = 0; i < count; ++i) {
    const unsigned char* e = entries.data() + i * kApkgEntrySize;
    const std::string entry = "entry " + std::to_string(i);
    // Must come before the name is made into a string: without a zero inside the field, the string
    // would run on into the numbers behind it. The entry's other tests are skipped, as they all
    // quote the name.
    const void* end = std::memchr(e, 0, kApkgNameField);
    if (!end) {
      report->Add(path, entry + ": its name has no terminating zero");
      continue;
    }
    const std::string name(reinterpret_cast<const char*>(e));
    const std::string named = entry + " \"" + name + "\"";
    if (!ApkgGoodName(name)) report->Add(path, named + ": not a plain file name");
    // Both numbers follow the name field, four bytes each. In 64 bits an offset of 2147483647 with
    // a length of 1 adds up to 2147483648 and is found to lie outside, where a 32-bit sum would
    // overflow.
    const int64_t offset = GetLE32s(e + kApkgNameField), length = GetLE32s(e + kApkgNameField + 4);
    if (offset < 0 || length < 0 || offset + length > static_cast<int64_t>(size))
      report->Add(path, named + ": its " + std::to_string(length) + " bytes at " +
                            std::to_string(offset) + " lie outside the file (" +
                            std::to_string(size) + " bytes)");
    // emplace leaves an existing key alone, so with three equal names the second and the third are
    // both reported against the first.
    auto [first, fresh] = seen.emplace(Upper(name), i);
    if (!fresh)
      report->Add(path, named + ": entry " + std::to_string(first->second) +
                            " has the same name, so this one is never found");
  }
}

// Runs the checks one after another on a shared report; a problem found by one does not stop those
// after it. The exit code is 1 when the report has counted at least one problem.
int RunCheck(const Args& args) {
  if (args.size() != 1) return Fail("usage: jwtool check DIR");
  std::error_code ec;
  if (!fs::is_directory(args[0], ec)) return Fail(args[0] + ": not a folder");
  GameFolder folder(fs::absolute(args[0], ec).string());
  CheckReport report;
  CheckPackages(folder, &report);
  CheckCursor(folder, &report);
  std::vector<CheckFont> fonts = CheckFonts(folder, &report);
  // Starts the list of drawn texts. The checks below that are given &texts can add to it, so they
  // have to come before CheckGlyphs.
  std::vector<DrawnText> texts = CheckTexts(folder, &report);
  CheckCharacters(folder, &texts, &report);
  CheckItems(folder, &texts, &report);
  CheckSkills(folder, &texts, &report);
  CheckStages(folder, &texts, &report);
  CheckScripts(folder, &texts, &report);
  CheckLevels(folder, &report);
  CheckSequences(folder, &texts, &report);
  CheckStartScreens(folder, &texts, &report);
  CheckCampaignPictures(folder, &report);
  CheckBattlePictures(folder, &report);
  CheckPartyScreen(folder, &report);
  CheckRange(folder, &report);
  CheckPortraits(folder, &report);
  CheckQuests(folder, &report);
  CheckAchievements(folder, &texts, &report);
  CheckWorld(folder, &texts, &report);
  CheckLoot(folder, &report);
  CheckEffects(folder, &report);
  // Comes last because it needs the complete list of texts to hold against the fonts loaded above.
  CheckGlyphs(folder, texts, &fonts, &report);
  return report.count() ? 1 : 0;
}

}  // namespace

// Prints at once and keeps only the count, so problems appear in the order in which the checks
// find them.
void CheckReport::Add(const std::string& path, const std::string& what) {
  std::printf("%s: %s\n", path.c_str(), what.c_str());
  ++count_;
}

void CheckReport::Add(const std::string& path, int row, int column, const std::string& what) {
  std::printf("%s:%d:%d: %s\n", path.c_str(), row, column, what.c_str());
  ++count_;
}

// Leaves count_ alone: a folder with warnings but no problems still gives exit code 0.
void CheckReport::Warn(const std::string& path, int row, int column, const std::string& what) {
  std::printf("%s:%d:%d: warning: %s\n", path.c_str(), row, column, what.c_str());
}

// Joins the two parts as they are; backslashes in a game path, as in the cursor's name below, are
// not changed here.
std::string GameFolder::Path(const std::string& game_path) const {
  return dir_ + "/" + game_path;
}

void CheckPackages(const GameFolder& folder, CheckReport* report) {
  std::vector<fs::path> packages;
  std::error_code ec;
  // The error_code forms make a failing step end the walk instead of throwing. The extension is
  // compared in upper case, so ".apkg" and ".Apkg" are both found.
  for (auto it = fs::recursive_directory_iterator(folder.dir(), ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec) && Upper(it->path().extension().string()) == ".APKG")
      packages.push_back(it->path());
  // Directory order differs between systems; sorting makes two runs over the same folder report in
  // the same order.
  std::sort(packages.begin(), packages.end());
  for (const fs::path& file : packages) {
    // Rebuilds the path relative to the game folder with backslashes, the way the game's own paths
    // are written: data/maps.apkg is shown as data\maps.apkg.
    std::string path;
    for (const fs::path& part : fs::relative(file, folder.dir()))
      path += (path.empty() ? "" : "\\") + part.string();
    CheckPackage(file, path, report);
  }
}

void CheckCursor(const GameFolder& folder, CheckReport* report) {
  // All frames are drawn at the pointer over a saved background the size of frame 0.
  const std::string name = "interface\\cursor";
  const std::string host = folder.Path(name);
  const int count = FrameCount(host.c_str());
  if (count == 0) return report->Add(name + ".idx1", "the cursor has no frames");
  a_frame first;
  if (!LoadFrame(&first, host.c_str(), 0))
    return report->Add(name + ".pic1", "frame 0 cannot be loaded");
  // Only the size of frame 0 is needed, so it is copied out and the frame is freed; the loop loads
  // frame 0 again like the others.
  const int width = first.width, height = first.height;
  FreeFrame(&first);
  for (int i = 0; i < count; ++i) {
    a_frame f;
    if (!LoadFrame(&f, host.c_str(), i)) {
      report->Add(name + ".pic1", "frame " + std::to_string(i) + " cannot be loaded");
      continue;
    }
    // With a frame 0 of 32x32, a frame 30 wide at x_offset 4 reaches 34 and is reported. Frame 0
    // is held to the same rule, so it passes only with both offsets 0.
    if (f.x_offset < 0 || f.y_offset < 0 || f.x_offset + f.width > width ||
        f.y_offset + f.height > height)
      report->Add(name + ".pic1", "frame " + std::to_string(i) + " reaches outside the " +
                                      std::to_string(width) + "x" + std::to_string(height) +
                                      " of frame 0, which the pointer's background has");
    FreeFrame(&f);
  }
}

JW_COMMAND("check",
           "check DIR   the content of a game folder; one line per problem, rows and columns "
           "from 0",
           RunCheck);

}  // namespace jwtool
