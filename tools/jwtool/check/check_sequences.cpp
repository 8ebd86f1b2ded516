// The title sequence of a game folder against what its player reads: the picture set
// "eventpic\title" with the five full-screen pictures it shows, and the picture text file
// "plusdata\title.txt" with sections only for those pictures, each section once, a text
// position that keeps four lines on the screen, pages 0..3 of at most four lines of at most
// 63 bytes, and no row the player would pass over.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "a_lib/a_pic.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/display.h"
#include "scripts/sequences.h"

namespace jwtool {
namespace {

constexpr int kTextCell = 20;  // the cell of weibai20_5, the font of the picture texts

void CheckPictures(const GameFolder& folder, const std::string& name, int count,
                   CheckReport* report) {
  const std::string host = folder.Path(name);
  const int frames = FrameCount(host.c_str());
  if (frames < count) {
    report->Add(name + ".idx1", "has " + std::to_string(frames) + " frames; the sequence shows " +
                                    std::to_string(count));
  }
  for (int i = 0; i < frames && i < count; ++i) {
    a_frame f;
    if (!LoadFrame(&f, host.c_str(), i)) {
      report->Add(name + ".pic1", "frame " + std::to_string(i) + " cannot be loaded");
      continue;
    }
    if (f.x_offset != 0 || f.y_offset != 0 || f.width != kScreenWidth ||
        f.height != kScreenHeight || f.bits != 16 || f.kind != 0)
      report->Add(name + ".pic1", "frame " + std::to_string(i) +
                                      " is not an opaque 16-bit 1024x768 picture at (0, 0)");
    FreeFrame(&f);
  }
}

void CheckPictureText(const GameFolder& folder, const std::string& path, int pictures,
                      std::vector<DrawnText>* texts, CheckReport* report) {
  CExecl t;
  if (!OpenTable(folder, path, &t, report)) return;
  std::set<int> sections;
  bool started = false;  // a PIC_INDEX row came
  int section = -1;      // the picture of the section read
  int lines[kPictureTextPages] = {};
  int longest = 0;  // bytes of the section's longest line
  int put_row = -1, put_x = 0, put_y = 0;
  auto end_section = [&] {
    if (put_row < 0) return;
    int most = 0;
    for (int n : lines) most = n > most ? n : most;
    if (put_x < 0 || put_y < 0 || put_x + longest * (kTextCell / 2) + 2 > kScreenWidth ||
        put_y + kPictureLineStep * (most > 0 ? most - 1 : 0) + kTextCell + 1 > kScreenHeight)
      report->Add(path, put_row, 1,
                  "the text of picture " + std::to_string(section) +
                      " does not fit on the screen from here");
  };
  for (int row = 0; row < t.RowCount(); ++row) {
    const char* key = t.CellText(0, row);
    if (std::strcmp(key, "PIC_INDEX") == 0) {
      end_section();
      int n = -1;
      if (RangeCell(path, t, row, 1, 0, pictures - 1, "the picture", &n, report) &&
          !sections.insert(n).second)
        report->Add(path, row, 1, "picture " + std::to_string(n) + " has a section already");
      started = true;
      section = n;
      put_row = -1;
      longest = 0;
      for (int& l : lines) l = 0;
    } else if (!started) {
      report->Add(path, row, 0, "a row before the first PIC_INDEX is never read");
    } else if (std::strcmp(key, "PIC_PUT") == 0) {
      put_row = row;
      NumberCell(path, t, row, 1, &put_x, report);
      NumberCell(path, t, row, 2, &put_y, report);
    } else if (std::strcmp(key, "PIC_TEXT") == 0) {
      int page = -1;
      if (!RangeCell(path, t, row, 1, 0, kPictureTextPages - 1, "the page", &page, report))
        continue;
      if (++lines[page] > kPictureTextLines)
        report->Add(path, row, 1, "page " + std::to_string(page) + " has four lines already");
      TextCell(path, t, row, 2, kPictureTextBytes - 1, texts, report);
      const int bytes = static_cast<int>(std::strlen(t.CellText(2, row)));
      longest = bytes > longest ? bytes : longest;
    } else {
      report->Add(path, row, 0, Quoted(key) + " is not PIC_INDEX, PIC_PUT or PIC_TEXT");
    }
  }
  end_section();
  if (sections.empty()) report->Add(path, "has no picture section");
}

}  // namespace

void CheckSequences(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report) {
  CheckPictures(folder, kTitleSequence.pictures, kTitleSequence.count, report);
  CheckPictureText(folder, kTitleSequence.texts, kTitleSequence.count, texts, report);
}

}  // namespace jwtool
