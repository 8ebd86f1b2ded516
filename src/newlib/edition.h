// The edition settings of the process and the table sizes that go with them.
//
// The shell fixes them once at start-up with SetEdition; every other module only reads them.
// Until then they hold the values the game starts with: plus edition on, simplified script off.
#pragma once

#include <string>

struct EditionSettings {
  bool gb;    // simplified-script edition: the gbinterface\, gbfont\ and gbeventpic\ folders
  bool plus;  // plus edition: plusdata\, plusmsg\, plusfont\ and the plus_ pictures
  // Row counts of the tables (plus edition value, base edition value in the comment).
  int characters;      // 86 (82): mandata.txt and the per-character arrays
  int growth_rows;     // 40 (40): manattiup.txt
  int level_rows;      // 60 (40): manattiupplus.txt and the level tables
  int equipment;       // 1380 (1035): equipdata.txt and the equipment array
  int martial_skills;  // 178 (143): rows of kfdata.txt that are scanned
  int status_rows;     // 96 (88): statusdata.txt
};

// The largest value each table size takes in any edition; arrays are sized by these.
constexpr int kMaxCharacters = 86;
constexpr int kMaxGrowthRows = 40;
constexpr int kMaxLevelRows = 60;
constexpr int kMaxEquipment = 1380;
constexpr int kMaxMartialSkills = 178;
constexpr int kMaxStatusRows = 96;

// Sets both settings and the table sizes of that edition.
void SetEdition(bool gb, bool plus);
const EditionSettings& Edition();

// "plusdata\" + name or "data\" + name; "plusmsg\" + name or "msg\" + name.
std::string DataPath(const char* name);
std::string MsgPath(const char* name);
