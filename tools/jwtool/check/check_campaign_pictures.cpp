// The picture sets of the world map, the popup windows and the campaign's shared icons: every
// frame the screens draw is there, and the land has the size the map scrolls over.

#include "a_lib/a_pic.h"
#include "campaign/world.h"
#include "jwtool/check/check.h"
#include "rules/items.h"
#include "rules/skills.h"

namespace jwtool {
namespace {

// Holds a fixed list of picture sets to the files of a game folder. CheckCampaignPictures passes
// each entry to CheckFrameRange, which loads every frame in the entry's range, and then loads the
// land once more to compare its size with the map constants. Entries sized by constants such as
// kRecipes or kCities follow those constants when they change.
const FrameRange kSets[] = {
    {"map\\outmap", 0, 1},
    {"interface\\plus_globalmap", 0, 14},
    {"interface\\plus_sysupper", 0, 35},
    {"interface\\mandisk", 0, 2 * kCityPlaces + 1},
    {"interface\\plus_cityname", 0, kCities},
    {"interface\\plus_syswindow", 0, 9},
    {"interface\\plus_popwin", 0, 12},
    {"fightinter\\plus_popwin_condition", 0, 3},
    {"fightinter\\plus_manlevelup", 0, 3},
    {"fightinter\\plus_popwin_getstuff", 0, 7},
    {"interface\\plus_kficon", 0, 1},
    {"interface\\plus_kficongray", 0, 1},
    {"interface\\plus_kfbook", 0, kSkillBooks},
    {"interface\\makebook", 0, kRecipes},
    {"interface\\medicicons", 0, kMedicines},
    {"interface\\materialicon", 0, kMaterials},
    {"interface\\number", 0, 10},
    {"interface\\plus_allhint", 0, 1},
    {"interface\\plus_gamecommon", 0, 5},
};

}  // namespace

void CheckFrameRange(const GameFolder& folder, const FrameRange& rule, CheckReport* report) {
  const std::string host = folder.Path(rule.name);
  const int count = FrameCount(host.c_str());
  const std::string path = std::string(rule.name) + ".pic1";
  // A set without frames gets one line for the whole set instead of one for each frame of the
  // range.
  if (count <= 0) {
    report->Add(path, "the picture set is missing");
    return;
  }
  // The end is exclusive: first 10 with count 8 covers frames 10 to 17.
  for (int i = rule.first; i < rule.first + rule.count; ++i) {
    a_frame f;
    // The index is tested first, so LoadFrame is not asked for a frame past the set's end.
    if (i >= count || !LoadFrame(&f, host.c_str(), i)) {
      report->Add(path, "frame " + std::to_string(i) + " is missing or cannot be loaded");
      continue;
    }
    FreeFrame(&f);
  }
}

void CheckCampaignPictures(const GameFolder& folder, CheckReport* report) {
  for (const FrameRange& rule : kSets) CheckFrameRange(folder, rule, report);
  const std::string land = folder.Path("map\\outmap");
  a_frame f;
  // No report when this fails: the loop above has already reported a land that is missing or does
  // not load.
  if (FrameCount(land.c_str()) > 0 && LoadFrame(&f, land.c_str(), 0)) {
    if (f.x_offset != 0 || f.y_offset != 0 || f.width != kMapWidth || f.height != kMapHeight)
      report->Add("map\\outmap.pic1",
                  "the land is " + std::to_string(f.width) + "x" + std::to_string(f.height) +
                      ", not " + std::to_string(kMapWidth) + "x" + std::to_string(kMapHeight));
    FreeFrame(&f);
  }
}

}  // namespace jwtool
