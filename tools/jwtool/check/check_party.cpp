// The party screen's pictures of a game folder: the frames of its sets, a head and a card for
// every head of the character table, and a big icon for every medicine, material, skill book,
// recipe and equipment picture the item tables name.
#include <set>
#include <string>

#include "a_lib/a_pic.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/items.h"

namespace jwtool {
namespace {

struct FixedSet {
  const char* name;
  int frames;  // frames 0 .. frames - 1 are drawn
};

const FixedSet kSets[] = {
    {"interface\\plus_datainterface", 19},
    {"interface\\plus_datainterface_item", 19},
    {"interface\\plus_datainterface_kf", 3},
    {"interface\\plus_datainterface_man", 2},
    {"interface\\plus_page", 2},
    {"interface\\medicicon", kMedicines},
    {"interface\\materialiconbig", kMaterials},
};

// Reports a frame of the set that cannot be drawn; `why` says who draws it.
void NeedFrame(const GameFolder& folder, const std::string& set, int i, const std::string& why,
               CheckReport* report) {
  const std::string host = folder.Path(set);
  a_frame f;
  if (i < 0 || i >= FrameCount(host.c_str()) || !LoadFrame(&f, host.c_str(), i)) {
    report->Add(set + ".pic1", "frame " + std::to_string(i) + " is missing or cannot be loaded" +
                                   (why.empty() ? "" : " (" + why + ")"));
    return;
  }
  FreeFrame(&f);
}

// The distinct numbers of a column of a table from its first row of data on.
std::set<int> Column(const GameFolder& folder, const std::string& path, int first, int column,
                     CheckReport* report) {
  std::set<int> values;
  CExecl table;
  if (!OpenTable(folder, path, &table, report)) return values;
  for (int row = first; row < table.RowCount(); ++row) {
    int v = 0;
    if (table.CellCount(row) > column && CExecl::Number(table.CellText(column, row), &v))
      values.insert(v);
  }
  return values;
}

}  // namespace

void CheckPartyScreen(const GameFolder& folder, CheckReport* report) {
  for (const FixedSet& set : kSets)
    for (int i = 0; i < set.frames; ++i) NeedFrame(folder, set.name, i, "", report);
  const std::set<int> heads = Column(folder, DataPath("mandata.txt"), 2, 3, report);
  for (int head : heads) {
    const std::string why = "head " + std::to_string(head) + " of " + DataPath("mandata.txt");
    NeedFrame(folder, "man\\plus_manhead", head, why, report);
    NeedFrame(folder, "interface\\plus_mancard", head, why, report);
  }
  // The party screen and the level-up window load the heads whole: a frame between them that
  // cannot be loaded is a message box there.
  const int headFrames = FrameCount(folder.Path("man\\plus_manhead").c_str());
  for (int i = 0; i < headFrames; ++i)
    if (!heads.count(i))
      NeedFrame(folder, "man\\plus_manhead", i, "the set is loaded whole", report);
  const std::string equip = DataPath("equipdata.txt");
  for (int picture : Column(folder, equip, 2, 1, report))
    for (int set = 0; set < 2; ++set)
      NeedFrame(folder, "interface\\plus_equip" + std::to_string(set), picture,
                "a picture of " + equip, report);
  for (int picture : Column(folder, DataPath("kfbookdata.txt"), 2, 3, report))
    if (picture >= 0)
      NeedFrame(folder, "interface\\plus_kfbookbig", picture,
                "a picture of " + DataPath("kfbookdata.txt"), report);
  for (int picture : Column(folder, DataPath("makebookdata.txt"), 1, 1, report))
    NeedFrame(folder, "interface\\makebookbig", picture,
              "a picture of " + DataPath("makebookdata.txt"), report);
}

}  // namespace jwtool
