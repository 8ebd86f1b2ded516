// jwtool check: the content checker of a game folder. Every problem is one line,
// "PATH:ROW:COLUMN: what" for a place in a table (rows and columns count from 0, as the game
// counts them) and "PATH: what" for a file as a whole; PATH is the game's own path.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CExecl;

namespace jwtool {

class CheckReport {
 public:
  void Add(const std::string& path, const std::string& what);
  void Add(const std::string& path, int row, int column, const std::string& what);
  // A line that tells of a likely mistake without failing the check.
  void Warn(const std::string& path, int row, int column, const std::string& what);
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// A text cell that the game draws, with its place.
struct DrawnText {
  std::string path;
  int row, column;
  std::string text;  // Big5
};

// The fonts of the game's set as the checker sees them.
struct CheckFont {
  std::string name;    // such as "fix16"
  std::string path;    // its game path, such as "plusfont\fix16"
  bool latin = false;  // draws only single-byte characters (numbers and Latin letters)
  bool usable = false;
  std::vector<int32_t> offsets;  // the frame index
  std::map<int, bool> glyphs;    // codes looked at, and whether each has a sound glyph
};

class GameFolder {
 public:
  explicit GameFolder(std::string dir) : dir_(std::move(dir)) {}
  // The host path of a game path inside the folder.
  std::string Path(const std::string& game_path) const;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// Reading the cells of a table, each reporting what the game would get wrong.
// Quoted: a Big5 text in quotes, as UTF-8, for a problem line.
std::string Quoted(const char* big5);
// Opens a table; a file that is neither on disk nor in its package is a problem of its own.
bool OpenTable(const GameFolder& folder, const std::string& path, CExecl* table,
               CheckReport* report);
// A text cell the game draws: not longer than its field of `bytes`; kept for the glyph check.
void TextCell(const std::string& path, const CExecl& table, int row, int column, int bytes,
              std::vector<DrawnText>* texts, CheckReport* report);
// A number cell: present and written as a whole number.
bool NumberCell(const std::string& path, const CExecl& table, int row, int column, int* value,
                CheckReport* report);
// A value within low .. high; `what` names it in the problem line.
void InRange(const std::string& path, int row, int column, int value, int low, int high,
             const std::string& what, CheckReport* report);
// A number cell within low .. high, both reported as above; the value read goes to `value`.
bool RangeCell(const std::string& path, const CExecl& table, int row, int column, int low, int high,
               const char* what, int* value, CheckReport* report);

// The checks, each adding its problems to the report.
void CheckPackages(const GameFolder& folder, CheckReport* report);
void CheckCursor(const GameFolder& folder, CheckReport* report);
std::vector<CheckFont> CheckFonts(const GameFolder& folder, CheckReport* report);
// The text tables; returns the texts the game draws from them.
std::vector<DrawnText> CheckTexts(const GameFolder& folder, CheckReport* report);
// The character tables; adds the names to the drawn texts.
void CheckCharacters(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report);
// The item tables; adds the texts the game draws from them.
void CheckItems(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report);
// The figure tables and the prologue's stage files; adds the stage names to the drawn texts.
void CheckStages(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report);
// The level tables: experience, growth and the level constants.
void CheckLevels(const GameFolder& folder, CheckReport* report);
// Every character of every drawn text has a glyph in every font that may draw it.
void CheckGlyphs(const GameFolder& folder, const std::vector<DrawnText>& texts,
                 std::vector<CheckFont>* fonts, CheckReport* report);
// The skill and skill-book tables; adds the skill names to the drawn texts.
void CheckSkills(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report);
// The title sequence's pictures and texts; adds the texts to the drawn texts.
void CheckSequences(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report);
// The pictures of the start menu, the slot screen and the loading screen, and the tips; adds
// the tips to the drawn texts.
// The pictures of the world map, the popup windows and the campaign's shared icon sets.
void CheckCampaignPictures(const GameFolder& folder, CheckReport* report);
// A picture set whose frames first .. first + count - 1 are drawn: each is there and loads.
struct FrameRange {
  const char* name;
  int first, count;
};
void CheckFrameRange(const GameFolder& folder, const FrameRange& rule, CheckReport* report);
// The battle screen's picture sets, and the figure sets of every figure a character or a stage
// character uses against the frame count of the figure table (check_figures.cpp).
void CheckBattlePictures(const GameFolder& folder, CheckReport* report);
void CheckStartScreens(const GameFolder& folder, std::vector<DrawnText>* texts,
                       CheckReport* report);
// The party screen's pictures: its sets, the heads and cards of the characters' heads and the
// item icons the item tables name.
void CheckPartyScreen(const GameFolder& folder, CheckReport* report);
// Whether a file of the game folder can be opened, on disk or in its folder's package.
bool Readable(const GameFolder& folder, const std::string& path);
// The stages whose folder the game folder has, on disk or packed (check_scripts.cpp).
std::set<int> Stages(const GameFolder& folder);
// The keyword list and the stage scripts (check_scripts.cpp); adds the texts they draw.
void CheckScripts(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report);
// The range table of the skills' reach (check_range.cpp).
void CheckRange(const GameFolder& folder, CheckReport* report);
// The portrait table and sets, the talk frames, and the speakers and backgrounds of every talk
// block of every stage script (check_portraits.cpp).
void CheckPortraits(const GameFolder& folder, CheckReport* report);
// The quest keyword table and the three quest files (check_quests.cpp).
void CheckQuests(const GameFolder& folder, CheckReport* report);
// The achievement table; adds the names and descriptions to the drawn texts
// (check_achievements.cpp).
void CheckAchievements(const GameFolder& folder, std::vector<DrawnText>* texts,
                       CheckReport* report);
// The world map's node and distance tables (check_world.cpp); adds the node names to the
// drawn texts.
void CheckWorld(const GameFolder& folder, std::vector<DrawnText>* texts, CheckReport* report);
// The loot tables against the item tables, the stage scripts' treasure boxes against the loot
// tables, and the effect table against the skills' progress effects (check_treasure.cpp).
void CheckLoot(const GameFolder& folder, CheckReport* report);
void CheckEffects(const GameFolder& folder, CheckReport* report);

}  // namespace jwtool
