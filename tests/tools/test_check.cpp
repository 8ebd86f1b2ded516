// jwtool check over a small game folder made in the test: the good folder passes, and each
// damage gives exactly its problem lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "a_lib/a_filepkg.h"
#include "a_lib/a_picwrite.h"
#include "support/font_fixture.h"
#include "support/test_support.h"
#include "tools/quest_tables.h"
#include "tools/skill_tables.h"
#include "tools/world_tables.h"

namespace {

namespace fs = std::filesystem;
using jwtest::Quote;

// These fonts must hold the Chinese glyph as well as ASCII; the Latin ones below get ASCII only. A
// problem line that names several fonts lists them in this order.
constexpr const char* kTextFonts[] = {"fix16",      "li20_5",     "ming12_1", "weibai14_5",
                                      "weibai18_5", "weibai20_5", "li17_5",   "weibai36_5"};
constexpr const char* kLatinFonts[] = {"arial18_5", "arial20_5"};
constexpr int kMiddle = 0xA4A4;  // 中 in Big5
// PackMessages adds the files in this order, so gamemsg.ini becomes entry 1 of the package. The
// test of a bad package entry counts on that position.
constexpr const char* kPlusmsgFiles[] = {"gamestr.ini",        "gamemsg.ini",
                                         "kfhint_base.txt",    "kfhint_key.txt",
                                         "equiphint_base.txt", "medichint_base.txt"};

using jwtest::Rows;
using jwtest::Table;

// Gives printable ASCII, 0x20 to 0x7E, one dot each and adds the Chinese character on request.
// `without` is applied last, so it can take out either kind.
std::map<int, jwtest::Glyph> Glyphs(bool chinese, std::initializer_list<int> without = {}) {
  std::map<int, jwtest::Glyph> glyphs;
  for (int c = 0x20; c < 0x7F; ++c) glyphs[c] = jwtest::Dot(0, 0);
  if (chinese) glyphs[kMiddle] = jwtest::Dot(1, 1);
  for (int c : without) glyphs.erase(c);
  return glyphs;
}

// A game folder with everything the checker asks for, all of it loose on disk.
struct Folder {
  jwtest::TempDir dir;

  fs::path File(const std::string& game_path) const {
    // Game paths use backslashes, which are ordinary characters in a host file name here:
    // "plusdata\\title.txt" has to become plusdata/title.txt below the folder.
    std::string host = game_path;
    for (char& c : host)
      if (c == '\\') c = '/';
    return dir / host;
  }
  void Write(const std::string& game_path, const std::string& bytes) const {
    fs::create_directories(File(game_path).parent_path());
    jwtest::WriteFile(File(game_path), bytes);
  }

  // Game texts 1..100 at rows 1..100.
  Rows GameTexts() const {
    // The title row takes index 0, so rows[n] is text n and the damages can index by text number.
    // Text 91 is the data version, which the checker compares with "1.068".
    Rows rows{{"n", "text"}};
    for (int n = 1; n <= 100; ++n)
      rows.push_back({std::to_string(n), n == 91 ? "1.068" : "t" + std::to_string(n)});
    return rows;
  }
  Rows Hints() const { return {{"n", "text"}, {"0", "h0"}, {"1", "h1"}, {"2", "h2"}}; }
  Rows Status() const {
    // With one title row, status code k stands at row k + 1, and the last code, 95, at row 96.
    Rows rows{{"n", "name", "worth", "hate", "end", "class", "unused"}};
    for (int k = 0; k < 96; ++k) rows.push_back({std::to_string(k), "s", "1", "2", "3", "0", "0"});
    return rows;
  }
  // The character tables 0 mandata, 1 mankfdata, 2 manbattledata for characters 0..85; every
  // number cell 1 is within the range of its column.
  Rows Characters(int table) const {
    // Two title rows come first, so character c stands at row c + 2; the problem lines count these
    // title rows too.
    Rows rows{{"t"}, {"t"}};
    for (int c = 0; c < 86; ++c) {
      if (table == 0) {
        rows.push_back({std::to_string(c), "n" + std::to_string(c)});
        // Pads the number and name with "1" up to 68 cells, which also gives every character head
        // 1.
        rows.back().resize(68, "1");
      } else {
        // The row is built for table 2, with its third cell the formation class, and the last cell
        // is taken off again for table 1. There, cells from index 2 on are skill numbers.
        rows.push_back({std::to_string(c), table == 1 ? "1" : "n", "1"});
        if (table == 1) rows.back().pop_back();
      }
    }
    return rows;
  }
  // The item tables: every type wearable at level 1 without stats, the types in turn.
  static Rows Numbered(int titles, int count, int width, int name_column) {
    // The base of most tables here: `titles` title rows, then `count` rows of `width` cells that
    // are "0" except for the row's own number in cell 0 and a name. Item n is therefore
    // rows[titles + n]. `name_column` must not be 0, or the name would replace the number.
    Rows rows(titles, std::vector<std::string>{"title"});
    for (int n = 0; n < count; ++n) {
      std::vector<std::string> row(width, "0");
      row[0] = std::to_string(n);
      row[name_column] = "i" + std::to_string(n);
      rows.push_back(row);
    }
    return rows;
  }
  Rows Equipment() const {
    Rows rows = Numbered(2, 1380, 68, 2);
    for (size_t r = 2; r < rows.size(); ++r) {
      auto& row = rows[r];
      // r - 2 is the item's number, so the items run through the equipment types 0 to 6 in turn:
      // item 20 has type 6.
      row[3] = std::to_string((r - 2) % 7);
      // Cell 4 is the level needed. Everything starts at level 2, and only the items picked out
      // below come down to level 1.
      row[4] = row[5] = "2";
      row[6] = "5";
      row[55] = row[61] = "-1";
      row[67] = "-1";
    }
    // Leaves level 1 items for each equipment type but 3. Items 0, 50, 100 and 245 are the
    // starting pieces, which character 0 must be able to wear at level 1.
    for (int t : {0, 1, 2, 4, 5, 6, 50, 100, 245}) rows[t + 2][4] = "1";
    rows[2 + 50][3] = "1";
    rows[2 + 100][3] = "2";
    // 245 % 7 is 0, the slot item 0 already has. Type 5 puts the four starting pieces into the
    // slots 0, 1, 2 and 5, which have to differ.
    rows[2 + 245][3] = "5";
    return rows;
  }
  Rows Medicines() const {
    Rows rows = Numbered(2, 46, 44, 1);
    for (size_t r = 2; r < rows.size(); ++r) {
      // Cell 2 is the category, 0 to 5 in turn, and cell 3 the store weight. Each category needs
      // at least one medicine with a weight other than 0.
      rows[r][2] = std::to_string((r - 2) % 6);
      rows[r][3] = "90";
      rows[r][33] = rows[r][39] = "-1";
    }
    return rows;
  }
  // The level tables: 60 levels, growth rows of 40 and 60 with 101 curves.
  Rows Levels(bool enemy) const {
    Rows rows{{"level", "exp"}};
    // The experience to leave a level must be at least 1 in the players' table, while the enemies'
    // table passes with 0.
    for (int l = 0; l < 60; ++l) rows.push_back({std::to_string(l + 1), enemy ? "0" : "10"});
    return rows;
  }
  Rows Growth(int count) const {
    Rows rows = Numbered(2, count, 103, 1);
    // The curves fill cells 2 to 102, after the number and the name. A rate below 1 would be a
    // problem.
    for (size_t r = 2; r < rows.size(); ++r)
      for (int k = 2; k < 103; ++k) rows[r][k] = "10000";
    return rows;
  }
  // No title rows here, so row n of the file is rows[n]. Cell 3 is K3, whose smallest allowed
  // value is the 2 given.
  Rows Constants() const { return Rows(60, std::vector<std::string>{"2", "60", "10", "2", "0"}); }
  Rows Recipes() const {
    Rows rows = Numbered(1, 144, 46, 2);
    for (size_t r = 1; r < rows.size(); ++r) {
      rows[r][24] = rows[r][30] = "-1";
      // Sets the cells 38, 40, 42 and 44 to -1, which a material cell may hold beside the numbers
      // 0 to 14 of the material table.
      for (int k = 1; k < 5; ++k) rows[r][36 + 2 * k] = "-1";
    }
    return rows;
  }

  bool Font(const std::string& name, const std::map<int, jwtest::Glyph>& glyphs) const {
    const fs::path base = File(std::string("plusfont\\") + name);
    fs::create_directories(base.parent_path());
    // Frames are indexed by character code, so the count is the highest code plus one: 127 for
    // ASCII alone, 42149 with the Chinese character A4A4. The map is ordered, so rbegin() has the
    // highest code; it must not be empty.
    const int frames = glyphs.rbegin()->first + 1;
    return jwtest::WriteFont(base.string(), 16, 0, frames, glyphs);
  }
  // Solid frames of these sizes.
  bool Cursor(const std::vector<std::pair<int, int>>& sizes) const {
    return Set("interface\\cursor", sizes);
  }
  // A picture set of solid frames of these sizes.
  bool Set(const std::string& name, const std::vector<std::pair<int, int>>& sizes) const {
    std::vector<a_framecode> frames;
    for (auto [w, h] : sizes) {
      // Every byte is 255, which makes a white and fully opaque frame.
      std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
      a_framecode f;
      std::string error;
      if (!EncodeFrameRgba(&f, rgba.data(), w, h, 16, 0, &error)) return false;
      frames.push_back(std::move(f));
    }
    // The name has no extension: WritePicFile makes a .pic1 and an .idx1 file from it. Calling Set
    // again with the same name replaces the set, which is how the damages shorten or resize one.
    const fs::path base = File(name);
    fs::create_directories(base.parent_path());
    std::string error;
    return WritePicFile(base.string(), frames, &error);
  }
  // The start menu, slot screen and loading screen sets, the loading pictures of this size.
  bool StartScreens(int loading_width) const {
    // The && chain stops at the first set that cannot be written, and WriteAll passes that failure
    // on to the test.
    return Set("interface\\plus_startmenu",
               {{1024, 768}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}}) &&
           Set("interface\\plus_loadsave", std::vector<std::pair<int, int>>(17, {8, 8})) &&
           Set("interface\\plus_loading",
               std::vector<std::pair<int, int>>(7, {loading_width, 768}));
  }
  // The party screen's sets, with `heads` heads and cards and room for every item picture.
  bool PartyScreen(int heads) const {
    // Every character has head 1, so the head and card sets need at least two frames; with one,
    // frame 1 is missing from both.
    auto frames = [](int n) { return std::vector<std::pair<int, int>>(n, {8, 8}); };
    bool ok =
        Set("man\\plus_manhead", frames(heads)) && Set("interface\\plus_mancard", frames(heads));
    // The counts follow the tables of WriteAll: 46 medicines and 15 materials exactly, and 1400
    // frames where the 1380 equipment types need a picture. A longer table needs a longer set
    // here.
    for (auto [name, n] : std::vector<std::pair<std::string, int>>{{"plus_datainterface", 19},
                                                                   {"plus_datainterface_item", 19},
                                                                   {"plus_datainterface_kf", 3},
                                                                   {"plus_datainterface_man", 2},
                                                                   {"plus_page", 2},
                                                                   {"medicicon", 46},
                                                                   {"materialiconbig", 15},
                                                                   {"plus_kfbookbig", 1400},
                                                                   {"makebookbig", 1400},
                                                                   {"plus_equip0", 1400},
                                                                   {"plus_equip1", 1400}})
      ok = ok && Set("interface\\" + name, frames(n));
    return ok;
  }

  // The world map's, the popup windows' and the campaign's icon sets: small frames, the land
  // `land_width` x 2400, the achievement list of "plus_popwin" `popwin_frames` long.
  bool CampaignPictures(int land_width, int popwin_frames) const {
    // Several counts repeat table sizes and must change with them: 144 recipes, 46 medicines and
    // 15 materials.
    const std::pair<const char*, int> sets[] = {{"interface\\plus_globalmap", 14},
                                                {"interface\\plus_sysupper", 35},
                                                {"interface\\mandisk", 15},
                                                {"interface\\plus_cityname", 28},
                                                {"interface\\plus_syswindow", 9},
                                                {"interface\\plus_popwin", popwin_frames},
                                                {"fightinter\\plus_popwin_condition", 3},
                                                {"fightinter\\plus_manlevelup", 3},
                                                {"fightinter\\plus_popwin_getstuff", 7},
                                                {"interface\\plus_kficon", 1},
                                                {"interface\\plus_kficongray", 1},
                                                {"interface\\plus_kfbook", 200},
                                                {"interface\\makebook", 144},
                                                {"interface\\medicicons", 46},
                                                {"interface\\materialicon", 15},
                                                {"interface\\number", 10},
                                                {"interface\\plus_allhint", 1},
                                                {"interface\\plus_gamecommon", 5}};
    for (auto [name, count] : sets)
      if (!Set(name, std::vector<std::pair<int, int>>(static_cast<size_t>(count), {4, 4})))
        return false;
    // The size is compared as a whole, 3600x2400 in a good folder, so a narrower land alone is
    // enough for a problem line.
    return Set("map\\outmap", {{land_width, 2400}});
  }

  // The battle screen's sets, and figure 1 (the one the characters and the stage character
  // use) with the 144 frames its table row gives.
  bool BattlePictures() const {
    // plus_statusicon has one frame for each of the 96 status codes. Frames count from 0, so the
    // six of turnbanner are 0 to 5.
    const std::pair<const char*, int> sets[] = {{"map\\grid", 6},
                                                {"fightinter\\gridflash", 8},
                                                {"fightinter\\manflash", 8},
                                                {"fightinter\\restchoose", 128},
                                                {"fightinter\\plus_fightmain", 55},
                                                {"fightinter\\plus_fightupper", 16},
                                                {"fightinter\\fightnumber", 13},
                                                {"fightinter\\plus_hatewindow", 7},
                                                {"fightinter\\plus_bloodnumber", 50},
                                                {"fightinter\\fightcommon", 1},
                                                {"fightinter\\plus_statusicon", 96},
                                                {"fightinter\\fightresult", 2},
                                                {"fightinter\\turnbanner", 6},
                                                {"effect\\bodyshield", 24},
                                                {"effect\\shield", 24},
                                                {"man\\man001", 144}};
    for (auto [name, count] : sets)
      if (!Set(name, std::vector<std::pair<int, int>>(static_cast<size_t>(count), {4, 4})))
        return false;
    return true;
  }

  // The title sequence's pictures: `count` frames of width x 768 (made once, then copied).
  void TitlePictures(int count, int width) const {
    // Kept for the whole run and keyed by count and width, because each damage builds a new folder
    // and encoding five full-screen frames every time would be slow.
    static std::map<std::pair<int, int>, std::pair<std::string, std::string>> made;
    auto& files = made[{count, width}];
    // A new key gives a pair of empty strings, which marks pictures not made yet.
    if (files.first.empty()) {
      std::vector<uint8_t> rgba(static_cast<size_t>(width) * 768 * 4, 200);
      std::vector<a_framecode> frames(static_cast<size_t>(count));
      for (a_framecode& f : frames) EncodeFrameRgba(&f, rgba.data(), width, 768, 16, 0, nullptr);
      jwtest::TempDir temp;
      WritePicFile((temp / "title").string(), frames, nullptr);
      // The bytes are read into memory before `temp` goes out of scope and removes its files.
      files = {jwtest::ReadFile(temp / "title.pic1"), jwtest::ReadFile(temp / "title.idx1")};
    }
    Write("eventpic\\title.pic1", files.first);
    Write("eventpic\\title.idx1", files.second);
  }
  // The title text: a section of one line for each of the five pictures.
  Rows TitleText() const {
    Rows rows;
    // Three rows a picture: picture i has its PIC_INDEX at row 3i, its PIC_PUT at 3i + 1 and its
    // PIC_TEXT at 3i + 2, rows 0 to 14 in all. The damage to this table counts on these positions.
    for (int i = 0; i < 5; ++i) {
      rows.push_back({"PIC_INDEX", std::to_string(i)});
      rows.push_back({"PIC_PUT", "100", "600"});
      rows.push_back({"PIC_TEXT", "0", "title"});
    }
    return rows;
  }

  // The figure tables and the prologue: grid000 of map 0 (2 x 2 cells), one piece, one enemy.
  bool WriteStage() const {
    Rows pic{{"title"}}, height{{"t"}, {"t"}};
    // Each of the 256 figures gets the same row: four leading cells, then six groups of seven, 46
    // cells together.
    for (int f = 0; f < 256; ++f) {
      std::vector<std::string> row{"f", "1", "1", "1"};
      for (int a = 0; a < 6; ++a)
        for (const char* cell : {"8", "100", "100", "100", "1", "1", "1"}) row.push_back(cell);
      pic.push_back(row);
      height.push_back({std::to_string(f), "100", "0", "0", "0"});
    }
    Write("man\\picdata.txt", Table(pic));
    Write("plusdata\\manheight.txt", Table(height));
    // Four leading bytes, then 28 for each of the 2 x 2 cells, 116 in all. The loop sets the first
    // byte of each cell, at offsets 4, 32, 60 and 88.
    std::string grid(4 + 4 * 28, '\0');
    for (int i = 0; i < 4; ++i) grid[4 + i * 28] = 1;
    Write("stage\\grid000.grid", grid);
    Write("map\\000\\map000.txt",
          Table({{"MapGridSize", "2", "2"}, {"MapUseSize", "2", "2"}, {"MapPic", "0", "0", "0"}}));
    Write("map\\000\\map000.pic1", "");
    // Both positions have to lie on the 2 x 2 map: the player's piece stands in one corner, the
    // enemy in the opposite one.
    Write("stage\\000\\stage000.pos", Table({{"OurPos00", "0", "0"}, {"EnemyPos00", "1", "1"}}));
    // The enemy's number 200 heads its row here and again in mandataAI000.txt, so the two have to
    // be changed together.
    Write("stage\\000\\mandata000.txt", Table({{"t"}, {"t"}, {"200", "0", "0", "e", "1"}}));
    Write("stage\\000\\mandataAI000.txt",
          Table({{"t"},
                 {"200", "e", "2", "0", "0", "0", "5", "1", "1", "-1", "-1", "-1", "-1", "-1", "-1",
                  "-1", "-1"}}));
    Rows keywords;
    // The script below is written with names from this list, k1, k2, k3 and k27; a name outside k0
    // to k45 would be unknown to it.
    for (int k = 0; k < 46; ++k) keywords.push_back({std::to_string(k), "k" + std::to_string(k)});
    Write("plusdata\\fskeyword.txt", Table(keywords));
    Write("stage\\000\\script000.txt", Table({{"k1"}, {"k2"}, {"k27", "1", "-1"}, {"k3"}}));
    return true;
  }

  // Builds the good folder that each test starts from. False means that a font or picture set
  // could not be made; text files are written without a result. The tests must check it, or a
  // half-made folder would show up as unexpected problem lines.
  bool WriteAll() const {
    Write("plusmsg\\gamestr.ini", Table(GameTexts()));
    // This file has no title row, so message n stands at row n.
    Rows messages;
    for (int n = 0; n <= 21; ++n) messages.push_back({std::to_string(n), "m" + std::to_string(n)});
    Write("plusmsg\\gamemsg.ini", Table(messages));
    // The four hint files share one content; they differ only in name and in the damages done to
    // them later.
    for (const char* hint :
         {"kfhint_base.txt", "kfhint_key.txt", "equiphint_base.txt", "medichint_base.txt"})
      Write(std::string("plusmsg\\") + hint, Table(Hints()));
    Write("plusdata\\statusdata.txt", Table(Status()));
    Write("plusdata\\mandata.txt", Table(Characters(0)));
    Write("plusdata\\mankfdata.txt", Table(Characters(1)));
    Write("plusdata\\manbattledata.txt", Table(Characters(2)));
    Write("plusdata\\equipdata.txt", Table(Equipment()));
    Write("plusdata\\medicdata.txt", Table(Medicines()));
    Write("plusdata\\materialdata.txt", Table(Numbered(2, 15, 7, 2)));
    Write("plusdata\\makebookdata.txt", Table(Recipes()));
    Write("plusmsg\\eatmedic.msg", Table(Numbered(0, 18, 2, 1)));
    for (const auto& [path, bytes] : jwtest::SkillTables()) Write(path, bytes);
    for (const auto& [path, bytes] : jwtest::QuestTables()) Write(path, bytes);
    if (!WriteStage()) return false;
    Write("plusdata\\exptable.txt", Table(Levels(false)));
    Write("plusdata\\newenemyexptable.txt", Table(Levels(true)));
    Write("plusdata\\manattiup.txt", Table(Growth(40)));
    Write("plusdata\\manattiupplus.txt", Table(Growth(60)));
    Write("plusdata\\kftable.txt", Table(Constants()));
    TitlePictures(5, 1024);
    Write("plusdata\\title.txt", Table(TitleText()));
    // A square of 31 x 31 cells, all "0".
    Write("plusdata\\range.txt", Table(Rows(31, std::vector<std::string>(31, "0"))));
    for (const auto& [path, bytes] : jwtest::WorldTables()) Write(path, bytes);
    for (int k = 0; k < 5; ++k) Write("plusdata\\box_" + std::to_string(k) + ".txt", "loot\r\n");
    Write("effect\\progressdata.txt", "effect\r\n21\t0\t50\t0\t0\r\n");
    for (const char* name : kTextFonts)
      if (!Font(name, Glyphs(true))) return false;
    for (const char* name : kLatinFonts)
      if (!Font(name, Glyphs(false))) return false;
    Write("plusdata\\tips.txt", Table({{"0", "t0"}, {"1", "t1"}, {"2", "t2"}}));
    Write("plusdata\\talkhead.txt", Table({{"head"}, {"0", "1"}}));
    // Pictures come last and the chain ends at the first failure. 1024, 3600, 12 and 256 are the
    // good sizes; the damages call the same methods again with smaller ones.
    return StartScreens(1024) && CampaignPictures(3600, 12) && BattlePictures() &&
           PartyScreen(256) && Cursor({{16, 16}, {8, 8}}) &&
           Set("interface\\plus_talkhead_l", {{8, 8}}) &&
           Set("interface\\plus_talkhead_r", {{8, 8}}) &&
           Set("fightinter\\talkframe", std::vector<std::pair<int, int>>(4, {8, 8}));
  }

  // Moves the text files of plusmsg\ into plusmsg.apkg, in the order of kPlusmsgFiles.
  bool PackMessages() const {
    // The package stands beside the folder it replaces: plusmsg.apkg for plusmsg\. Entries are
    // named without the folder part.
    ApkgWriter writer;
    if (!writer.Open(File("plusmsg.apkg").c_str())) return false;
    for (const char* name : kPlusmsgFiles) {
      const std::string bytes = jwtest::ReadFile(File(std::string("plusmsg\\") + name));
      if (!writer.Add(name, bytes.data(), static_cast<int>(bytes.size()))) return false;
      // The loose copy has to go, or the checker could still read the file from disk and the
      // packed one would go untested.
      fs::remove(File(std::string("plusmsg\\") + name));
    }
    // Called after the last Add; the package is used only if this succeeds.
    return writer.Finish();
  }

  std::vector<std::string> Check(int* status) const {
    // Run merges both output streams, so anything the tool prints beyond its problem lines also
    // lands in the result and fails an exact comparison. A good folder prints nothing and gives an
    // empty vector.
    jwtest::RunResult run = jwtest::Run(Quote(JW_TOOL) + " check " + Quote(dir.str()));
    *status = run.status;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// Reads four bytes, lowest first: 10 27 00 00 in hex gives 10000. Each char goes through uint8_t,
// since a negative one would otherwise spread its sign over the higher bytes. The caller must make
// sure that at + 3 lies within the string.
int32_t ReadInt32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

// Checks one folder twice, with the message files loose and then packed. The second round shows
// that the checker finds files that exist only in a package, and that packing adds no problem of
// its own.
TEST(Check, AGoodFolderPassesLooseAndPacked) {
  Folder folder;
  ASSERT_TRUE(folder.WriteAll());
  int status;
  EXPECT_THAT(folder.Check(&status), ::testing::IsEmpty());
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(folder.PackMessages());
  EXPECT_THAT(folder.Check(&status), ::testing::IsEmpty());
  EXPECT_EQ(status, 0);
}

// One case of the table below. `apply` can take a const Folder because Folder's methods change
// only the files on disk, never the object. The text in `what` appears in the trace when a case
// fails.
struct Damage {
  const char* what;
  // Damages the good folder and returns the problem lines it must give.
  std::function<std::vector<std::string>(const Folder&)> apply;
};

// Positions in the expected lines read path:row:cell. Both count from 0, and title rows count as
// rows, so they match the indices used on the Rows here. The lines must stand in the order in
// which the checker prints them, which is not always the order of the damages.
const Damage kDamages[] = {
    {"a used figure's set short of frames, a battle set without its last frame",
     [](const Folder& f) {
       // 100 frames fall short of the 144 in the figure table, and five frames of turnbanner leave
       // out the last one, frame 5. The battle set is reported first although it is damaged
       // second.
       f.Set("man\\man001", std::vector<std::pair<int, int>>(100, {4, 4}));
       f.Set("fightinter\\turnbanner", std::vector<std::pair<int, int>>(5, {4, 4}));
       return std::vector<std::string>{
           "fightinter\\turnbanner.pic1: frame 5 is missing or cannot be loaded",
           "man\\man001.pic1: has 100 frames, the figure table 144"};
     }},
    {"a title set short of frames and not full screen",
     [](const Folder& f) {
       // Four frames where five are shown give one line, and each of the four that are left gives
       // another for being 1000 wide, not 1024.
       f.TitlePictures(4, 1000);
       std::vector<std::string> lines{"eventpic\\title.idx1: has 4 frames; the sequence shows 5"};
       for (int i = 0; i < 4; ++i)
         lines.push_back("eventpic\\title.pic1: frame " + std::to_string(i) +
                         " is not an opaque 16-bit 1024x768 picture at (0, 0)");
       return lines;
     }},
    {"title text rows the player cannot use",
     [](const Folder& f) {
       Rows rows = f.TitleText();
       // Moves the 15 rows of TitleText down to 1 to 15, so the first row appended below is row
       // 16.
       rows.insert(rows.begin(), {"PIC_TEXT", "0", "early"});  // row 0, before any section
       // Picture 0's PIC_PUT was row 1 and the inserted row makes it 2. From x 1010 only 14 of the
       // screen's 1024 columns are left.
       rows[1 + 1] = {"PIC_PUT", "1010", "600"};  // a character from x 1010 runs off the screen
       rows.push_back({"PIC_TXT", "0", "a"});     // row 16
       rows.push_back({"PIC_TEXT", "4", "a"});    // row 17
       // These rows belong to picture 4, the section still open, whose page 0 already has the line
       // from row 15. Rows 18 to 20 fill it up to four lines, and row 21 is the fifth and the only
       // one reported.
       for (int i = 0; i < 4; ++i) rows.push_back({"PIC_TEXT", "0", "a"});  // rows 18-21
       // Goes to page 1 because page 0 is full, so that the length is the only thing wrong with
       // this row.
       rows.push_back({"PIC_TEXT", "1", std::string(64, 'a')});             // row 22
       rows.push_back({"PIC_INDEX", "5"});                                  // row 23
       // Picture 3 is within 0..4 but already had its section in the good table.
       rows.push_back({"PIC_INDEX", "3"});                                  // row 24
       f.Write("plusdata\\title.txt", Table(rows));
       return std::vector<std::string>{
           "plusdata\\title.txt:0:0: a row before the first PIC_INDEX is never read",
           "plusdata\\title.txt:2:1: the text of picture 0 does not fit on the screen from here",
           "plusdata\\title.txt:16:0: \"PIC_TXT\" is not PIC_INDEX, PIC_PUT or PIC_TEXT",
           "plusdata\\title.txt:17:1: the page 4 is not 0..3",
           "plusdata\\title.txt:21:1: page 0 has four lines already",
           "plusdata\\title.txt:22:2: the text has 64 bytes; it is kept to 63",
           "plusdata\\title.txt:23:1: the picture 5 is not 0..4",
           "plusdata\\title.txt:24:1: picture 3 has a section already"};
     }},
    {"a glyph missing in one font, and a character no font has",
     [](const Folder& f) {
       Rows texts = f.GameTexts();
       // Big5 bytes for the character that the good text fonts do have. It becomes a problem only
       // through the font rewritten below, so one font is named.
       texts[92][1] = "\xA4\xA4";
       // A4A5 is in none of the fonts, so all eight are listed. The letter before it is in all of
       // them and gives no line.
       texts[53][1] = "a\xA4\xA5";
       f.Write("plusmsg\\gamestr.ini", Table(texts));
       // Rewrites the font with its ASCII glyphs but without the Chinese one.
       f.Font("ming12_1", Glyphs(true, {kMiddle}));
       return std::vector<std::string>{
           "plusmsg\\gamestr.ini:53:1: \"丰\" (A4A5) has no glyph in plusfont\\fix16, "
           "plusfont\\li20_5, plusfont\\ming12_1, plusfont\\weibai14_5, plusfont\\weibai18_5, "
           "plusfont\\weibai20_5, plusfont\\li17_5, plusfont\\weibai36_5",
           "plusmsg\\gamestr.ini:92:1: \"中\" (A4A4) has no glyph in plusfont\\ming12_1"};
     }},
    {"a short status table",
     [](const Folder& f) {
       Rows status = f.Status();
       // Takes away status code 95, the last row. The line names row 96, where it would have been.
       status.pop_back();
       f.Write("plusdata\\statusdata.txt", Table(status));
       return std::vector<std::string>{
           "plusdata\\statusdata.txt:96:0: missing: the row of status code 95"};
     }},
    {"a package entry that lies past the end of its package",
     [](const Folder& f) {
       // Packing removes the loose message files, so the damaged entry is the only source of
       // gamemsg.ini.
       f.PackMessages();
       std::string bytes = jwtest::ReadFile(f.File("plusmsg.apkg"));
       // The number at offset 4 is where the entry table starts; one entry size further lies entry
       // 1.
       const size_t entry = ReadInt32(bytes, 4) + kApkgEntrySize;  // entry 1: gamemsg.ini
       const int offset = ReadInt32(bytes, entry + kApkgNameField);
       // After the name field come the offset and then the length, four bytes each, lowest first.
       // Byte 2 of the length counts in units of 65536, so 0x10 there makes 1048576.
       bytes[entry + kApkgNameField + 4 + 2] = 0x10;  // a length of over a million bytes
       // Read again after the change, as the low bytes of the true length remain and the expected
       // line must show the sum.
       const int length = ReadInt32(bytes, entry + kApkgNameField + 4);
       f.Write("plusmsg.apkg", bytes);
       // One damage, two lines: the entry itself, and the file that can then be found neither in
       // the package nor on disk.
       return std::vector<std::string>{
           "plusmsg.apkg: entry 1 \"gamemsg.ini\": its " + std::to_string(length) + " bytes at " +
               std::to_string(offset) + " lie outside the file (" + std::to_string(bytes.size()) +
               " bytes)",
           "plusmsg\\gamemsg.ini: cannot be opened, neither on disk nor in its folder's package"};
     }},
    {"equipment: a missing row, a bad type, the store and the starting pieces",
     [](const Folder& f) {
       Rows rows = f.Equipment();
       // Item 50 already fills slot 1, so the four starting pieces no longer go to four different
       // slots.
       rows[2 + 245][3] = "1";   // the sword becomes a second head piece
       rows[2 + 100][10] = "3";  // the ornament needs strength
       // Item 6 was the only one of equipment type 6 at level 1.
       rows[2 + 6][4] = "2";     // no staff of level 1 in the store's pool
       rows[2 + 13][4] = "2";
       // Item 20 stands at row 22, after the two title rows, which is the row the problem line
       // gives.
       rows[2 + 20][3] = "7";
       // Drops item 1379. The count is reported without a row, before the problems of single
       // cells.
       rows.pop_back();
       f.Write("plusdata\\equipdata.txt", Table(rows));
       return std::vector<std::string>{
           "plusdata\\equipdata.txt: has 1379 rows after its 2 title rows; the game reads 1380",
           "plusdata\\equipdata.txt:22:3: equipment type 7 is not 0..6",
           "plusdata\\equipdata.txt: no type of 0..344 of equipment type 6 has level 1 and a "
           "store weight: the store has nothing of it",
           "plusdata\\equipdata.txt:102:4: starting type 100 cannot be worn by character 0 at "
           "level 1",
           "plusdata\\equipdata.txt: the starting types 0, 50, 100 and 245 do not go to four "
           "different slots"};
     }},
    {"medicines without a store weight in category 2, recipes with a lost material",
     [](const Folder& f) {
       Rows medicines = f.Medicines();
       // All medicines of the category must lose their weight, 2, 8, 14 and so on up to 44, since
       // one that kept it would be enough for the store.
       for (size_t r = 2; r < medicines.size(); ++r)
         if (medicines[r][2] == "2") medicines[r][3] = "0";
       f.Write("plusdata\\medicdata.txt", Table(medicines));
       Rows recipes = f.Recipes();
       // One title row, so this is recipe 4. Material 15 is one past the last of the 15 materials.
       recipes[5][38] = "15";
       // Row 6 holds recipe 5 and now claims to be 7. Its line comes before the one for row 5: the
       // wrong number is reported ahead of the bad cell.
       recipes[6][0] = "7";
       f.Write("plusdata\\makebookdata.txt", Table(recipes));
       // Without title rows, message 4 is row 4. Its 64 bytes are one more than the 63 that are
       // kept.
       Rows messages = Folder::Numbered(0, 18, 2, 1);
       messages[4][1] = std::string(64, 'x');
       f.Write("plusmsg\\eatmedic.msg", Table(messages));
       return std::vector<std::string>{
           "plusdata\\medicdata.txt: no medicine of category 2 has a store weight (stockA): the "
           "store's roll finds nothing",
           "plusdata\\makebookdata.txt:6:0: holds 7, not the row's number 5",
           "plusdata\\makebookdata.txt:5:38: material 15 is not -1..14",
           "plusmsg\\eatmedic.msg:4:1: the text has 64 bytes; it is kept to 63"};
     }},
    {"a package without its magic",
     [](const Folder& f) {
       // The length is given because the text holds zero bytes, at the first of which a string
       // made from the bare literal would end after "NOPE".
       f.Write("junk.apkg", std::string("NOPE\0\0\0\0\0\0\0\0", 12));
       return std::vector<std::string>{"junk.apkg: is not a package (it does not begin with APKG)"};
     }},
    {"the wrong data version",
     [](const Folder& f) {
       Rows texts = f.GameTexts();
       texts[91][1] = "1.067";
       f.Write("plusmsg\\gamestr.ini", Table(texts));
       return std::vector<std::string>{
           "plusmsg\\gamestr.ini:91:1: text 91 reads \"1.067\", not \"1.068\": the start menu "
           "ends the game"};
     }},
    {"a game text the screens use is missing",
     [](const Folder& f) {
       Rows texts = f.GameTexts();
       // Index 54 is text 54. The later rows move up by one but carry their own numbers, so no
       // other text counts as missing.
       texts.erase(texts.begin() + 54);
       f.Write("plusmsg\\gamestr.ini", Table(texts));
       return std::vector<std::string>{"plusmsg\\gamestr.ini: text 54 (a season name) is missing"};
     }},
    {"a hint list whose numbers fall back",
     [](const Folder& f) {
       // Numbers may jump ahead, as 5 does at row 4, but not fall below the row's place in the
       // list. Row 5 is the fifth entry and needs at least 4, so 3 ends the reading there.
       f.Write("plusmsg\\kfhint_key.txt",
               Table({{"n", "text"}, {"0", "a"}, {"1", "b"}, {"2", "c"}, {"5", "d"}, {"3", "e"}}));
       return std::vector<std::string>{
           "plusmsg\\kfhint_key.txt:5:0: number 3 is below 4: the loader stops here and reads no "
           "later row"};
     }},
    {"a text longer than its slot",
     [](const Folder& f) {
       // Hint texts are kept to 15 bytes, so 16 is the shortest text that is too long.
       f.Write("plusmsg\\kfhint_key.txt", Table({{"n", "text"}, {"0", std::string(16, 'x')}}));
       return std::vector<std::string>{
           "plusmsg\\kfhint_key.txt:1:1: the text has 16 bytes; it is kept to 15"};
     }},
    {"a status value that is not a number",
     [](const Folder& f) {
       Rows status = f.Status();
       // Row 5 is status code 4. Cell 3 is one of the table's number columns.
       status[5][3] = "x";
       f.Write("plusdata\\statusdata.txt", Table(status));
       return std::vector<std::string>{
           "plusdata\\statusdata.txt:5:3: \"x\" is not a whole number; the game reads 0 there"};
     }},
    {"a short font header",
     [](const Folder& f) {
       // Only the header file is replaced, with half of its 8 bytes; the font's other files stay
       // as they were.
       f.Write("plusfont\\fix16.fts", std::string(4, '\x10'));
       return std::vector<std::string>{
           "plusfont\\fix16.fts: holds 4 bytes, not the 8 of a font header"};
     }},
    {"a Latin font that cannot draw numbers",
     [](const Folder& f) {
       // The percent sign is code 25 in hex, as the line prints it. The Latin fonts are checked
       // for the characters of numbers, not for the game's texts.
       f.Font("arial20_5", Glyphs(false, {'%'}));
       return std::vector<std::string>{
           "plusfont\\arial20_5: has no glyph for \"%\" (25), which numbers use"};
     }},
    {"character rows out of order, a long name, a bad element and a text number",
     [](const Folder& f) {
       Rows rows = f.Characters(0);
       // Row 7 belongs to character 5, so the number 6 appears here and again in the next row;
       // only this row is out of place.
       rows[7][0] = "6";
       // Twelve letters, one more than the 11 bytes that a character's name may have.
       rows[3][1] = "abcdefghijkl";
       rows[2][7] = "3";
       rows[4][11] = "x";
       f.Write("plusdata\\mandata.txt", Table(rows));
       return std::vector<std::string>{
           "plusdata\\mandata.txt:2:7: the element 3 is not 0..2",
           "plusdata\\mandata.txt:3:1: the text has 12 bytes; it is kept to 11",
           "plusdata\\mandata.txt:4:11: \"x\" is not a whole number; the game reads 0 there",
           "plusdata\\mandata.txt:7:0: character 6 where character 5 belongs"};
     }},
    {"a skill that does not exist, a missing character and a bad formation class",
     [](const Folder& f) {
       Rows kf = f.Characters(1), battle = f.Characters(2);
       // Adds a third cell, a skill number. The player skills end at 177, so 178 is the first that
       // does not exist.
       kf[2].push_back("178");
       // Removes character 85, whose row would be 87 with the two title rows.
       kf.pop_back();
       battle[5][2] = "8";
       f.Write("plusdata\\mankfdata.txt", Table(kf));
       f.Write("plusdata\\manbattledata.txt", Table(battle));
       return std::vector<std::string>{
           "plusdata\\mankfdata.txt:2:2: skill 178 is not 0..177",
           "plusdata\\mankfdata.txt:87:0: missing: the row of character 85",
           "plusdata\\manbattledata.txt:5:2: the formation class 8 is not 0..7"};
     }},
    {"a level threshold of 0, a growth rate of 0, a short growth table and a K3 of 1",
     [](const Folder& f) {
       Rows exp = f.Levels(false), growth = f.Growth(40), constants = f.Constants();
       // Row 12 is level 12, after the single title row.
       exp[12][1] = "0";
       // The last of the 101 curves in the second data row, so the check has to reach the end of a
       // row.
       growth[3][102] = "0";
       // The last of the 60 rows, which has no title rows before it; 2 is the least that K3 may
       // be.
       constants[59][3] = "1";
       f.Write("plusdata\\exptable.txt", Table(exp));
       f.Write("plusdata\\manattiup.txt", Table(growth));
       f.Write("plusdata\\manattiupplus.txt", Table(f.Growth(59)));
       f.Write("plusdata\\kftable.txt", Table(constants));
       return std::vector<std::string>{
           "plusdata\\exptable.txt:12:1: the experience to leave the level 0 is below 1",
           "plusdata\\manattiup.txt:3:102: the growth rate 0 is below 1",
           "plusdata\\manattiupplus.txt: has 59 rows after its 2 title rows; the game reads 60",
           "plusdata\\kftable.txt:59:3: K3 1 is below 2"};
     }},
    {"the party screen's heads short of the character table's",
     [](const Folder& f) {
       // Writes every set of the party screen again, the others at their good sizes, so only the
       // heads and cards change.
       f.PartyScreen(1);  // every character has head 1
       const std::string why = " is missing or cannot be loaded (head 1 of plusdata\\mandata.txt)";
       return std::vector<std::string>{"man\\plus_manhead.pic1: frame 1" + why,
                                       "interface\\plus_mancard.pic1: frame 1" + why};
     }},
    {"tips out of order, and loading pictures narrower than the screen",
     [](const Folder& f) {
       // The third tip has number 1 at row 2, below its place in the list, and ends the list for
       // the loading screen.
       f.Write("plusdata\\tips.txt", Table({{"0", "t0"}, {"1", "t1"}, {"1", "t2"}}));
       f.StartScreens(1000);
       std::vector<std::string> lines;
       // All seven loading pictures are the wrong width, and their lines come before the one for
       // the tips.
       for (int i = 0; i < 7; ++i)
         lines.push_back("interface\\plus_loading.pic1: frame " + std::to_string(i) +
                         " is 1000x768, not the whole screen");
       lines.push_back(
           "plusdata\\tips.txt:2:0: number 1 is below 2: the loading screen stops here and shows "
           "no later tip");
       return lines;
     }},
    {"a land narrower than the map, and no achievement window",
     [](const Folder& f) {
       // Nine frames of plus_popwin are 0 to 8, so 9, 10 and 11 of the twelve are missing. The
       // other sets are written again unchanged.
       f.CampaignPictures(3000, 9);
       return std::vector<std::string>{
           "interface\\plus_popwin.pic1: frame 9 is missing or cannot be loaded",
           "interface\\plus_popwin.pic1: frame 10 is missing or cannot be loaded",
           "interface\\plus_popwin.pic1: frame 11 is missing or cannot be loaded",
           "map\\outmap.pic1: the land is 3000x2400, not 3600x2400"};
     }},
    {"a cursor frame larger than frame 0",
     [](const Folder& f) {
       // Frame 1 is 20 wide against the 16 of frame 0. Its height of 8 would fit, so one side
       // reaching out is enough.
       f.Cursor({{16, 16}, {20, 8}});
       return std::vector<std::string>{
           "interface\\cursor.pic1: frame 1 reaches outside the 16x16 of frame 0, which the "
           "pointer's background has"};
     }},
};

// Each case gets a new folder, so damages do not add up, and `apply` runs after WriteAll because
// it replaces files of the good folder. The comparison covers text, number and order of the lines:
// an extra line fails as much as a missing one.
TEST(Check, EachDamageGivesExactlyItsProblemLines) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    Folder folder;
    ASSERT_TRUE(folder.WriteAll());
    const std::vector<std::string> expected = damage.apply(folder);
    int status;
    // EXPECT lets the loop go on to the remaining damages after a mismatch, while a folder that
    // cannot be built ends the whole test.
    EXPECT_EQ(folder.Check(&status), expected);
    // The tool must exit with 1 when it finds problems, so a script can tell without reading the
    // lines.
    EXPECT_EQ(status, 1);
  }
}

}  // namespace
