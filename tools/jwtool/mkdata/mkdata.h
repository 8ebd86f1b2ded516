// jwtool mkdata: the game folder built from the sources of data/.
//
// The sources (all UTF-8, tab-separated, one title row in the description files):
//   tables/FOLDER/NAME          a game table, converted to Big5 with CR LF as FOLDER\NAME
//   pictures/FOLDER/SET.txt     a picture set drawn by code: one row per frame naming the
//                               shape that draws it (mkdata_pictures.cpp) and its colours
//   fonts.txt                   the font set: each font's TrueType file, face and cell size
// The builder writes every file into a staging folder beside the game folder, packs what may
// lie in packages, and then moves the result into the game folder (mkdata_pack.cpp).
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "a_lib/a_picwrite.h"

namespace jwtool {

namespace fs = std::filesystem;

// A UTF-8 table of the sources: rows of cells.
using TsvRows = std::vector<std::vector<std::string>>;
// Reads a UTF-8 tab-separated file (LF or CR LF); false with the reason.
bool ReadTsv(const fs::path& path, TsvRows* rows, std::string* error);
// A cell that is a decimal number from low to high.
bool ParseInt(const std::string& text, int low, int high, int* value);

struct MkData {
  fs::path source;  // the data/ folder
  fs::path stage;   // the staging folder, laid out as the game folder
  // Every character code (a byte, or lead x 256 + trail) of every converted table.
  std::set<int> text_codes;
};

// The host path of a game path inside a folder ("plusmsg\gamestr.ini" -> folder/plusmsg/...).
fs::path GameFile(const fs::path& folder, const std::string& game_path);

// Writes bytes as the game file at game_path under data.stage.
bool WriteGameFile(MkData& data, const std::string& game_path, const std::string& bytes,
                   std::string* error);
// Writes a UTF-8 table as the game table at game_path, in Big5 with CR LF, and adds its
// characters to the font set's codes.
bool WriteGameTable(MkData& data, const std::string& game_path, const std::string& utf8,
                    std::string* error);

// Writes the frames as the picture set `base` (a host path without extension).
bool WritePictureSet(const fs::path& base, const std::vector<a_framecode>& frames,
                     std::string* error);

// The generators: each writes its files under data.stage and returns false with the reason.
bool MakeTables(MkData& data, std::string* error);
bool MakeItems(MkData& data, std::string* error);  // the item tables, from items/items.txt
// The skill and skill-book tables from skills.txt (mkdata_skills.cpp).
bool MakeSkills(MkData& data, std::string* error);
bool MakeLevels(MkData& data, std::string* error);  // the level tables (mkdata_levels.cpp)
bool MakeRange(MkData& data, std::string* error);   // the range table (mkdata_range.cpp)
bool MakePictures(MkData& data, std::string* error);
bool MakeSequences(MkData& data, std::string* error);  // eventpic\title (mkdata_sequences.cpp)
// The talk portraits and their table, from portraits.txt (mkdata_portraits.cpp).
bool MakePortraits(MkData& data, std::string* error);
// The talk frames, the talk backgrounds and the event pictures (mkdata_talk.cpp).
bool MakeTalkPictures(MkData& data, std::string* error);
// Frames of eventpic\plus_event; each has its sound snd\event%.2d.wav.
constexpr int kEventPictures = 2;
// The pictures of the start menu, the slot screen and the loading screen (mkdata_startmenu.cpp).
bool MakeMenuPictures(MkData& data, std::string* error);
// The party screen's pictures, the heads and the item icons (party/mkdata_party.cpp).
bool MakePartyPictures(MkData& data, std::string* error);
bool MakeFonts(MkData& data, std::string* error);
bool MakeAudio(MkData& data, std::string* error);
// The character tables from characters.txt (mkdata_characters.cpp).
bool MakeCharacters(MkData& data, std::string* error);
// The figure tables, map 0 and its grid (mkdata_stage.cpp).
bool MakeStageGround(MkData& data, std::string* error);
// The quest keyword table and the three quest files from quests/ (mkdata_quests.cpp).
bool MakeQuests(MkData& data, std::string* error);
// The achievement table from achievements.txt (mkdata_achievements.cpp).
bool MakeAchievements(MkData& data, std::string* error);
// The node table and the distance table of the world map from world.txt (mkdata_world.cpp).
bool MakeWorld(MkData& data, std::string* error);
// The world map's pictures, from world.txt (campaign/mkdata_worldmap.cpp).
bool MakeWorldMapPictures(MkData& data, std::string* error);
// The system window and the popup windows (campaign/mkdata_popups.cpp).
bool MakePopupPictures(MkData& data, std::string* error);
// The campaign's icon sets and common pictures (campaign/mkdata_icons.cpp).
bool MakeIconPictures(MkData& data, std::string* error);

// The figure sprites "man\man%.3d" of the figures the characters and stage characters use
// (battle/mkdata_figures.cpp); the figure of a character by its class and body kind; the
// frames per facing of the six actions and the leap's take-off frames, alike for all figures.
bool MakeFigures(MkData& data, std::string* error);
int CharacterFigure(int characterClass, int body);
inline constexpr int kFigureFrameCounts[6] = {4, 6, 6, 6, 6, 6};
inline constexpr int kFigureTakeoffFrames = 2;
// The battle interface pictures (battle/mkdata_battle_interface.cpp) and the skill effect
// pictures (battle/mkdata_effects.cpp).
bool MakeBattleInterface(MkData& data, std::string* error);
bool MakeEffectPictures(MkData& data, std::string* error);

// Whether a game file must stay a loose file on disk: music and effect sounds are read from
// disk only, and so are files of the game folder itself.
bool KeepLoose(const std::string& game_path);
// Packs every folder of the staging folder into FOLDER.apkg beside it, leaving out the files
// that KeepLoose keeps on disk.
bool PackFolders(const fs::path& stage, std::string* error);
// Moves the staged files into the game folder. What the previous build put there (listed in
// its "mkdata.lst") is removed first, and so are the frame caches (.ch1) the game wrote for
// frames that may have changed; saves, the unlock flags and the log stay.
bool Install(const fs::path& stage, const fs::path& out, std::string* error);

}  // namespace jwtool
