// The campaign state: the new game, saves through the real archive, the check against edited
// saves, the repairs of a load, the slot summaries and the unlock flags.
#include "campaign/savegame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "campaign/flow.h"
#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace {

using jwtest::Row;

// Characters 0, 2 and 5: names "n<c>", level 3, base stats 10.
std::string ManTable() {
  // Two heading lines come before the first row of data.
  std::string text = "t\r\nt\r\n";
  for (int c : {0, 2, 5}) {
    // The 77 in column 28 is the accuracy, which the rebuild test expects back after a load in
    // place of a changed value.
    std::map<int, std::string> cells = {{0, std::to_string(c)},
                                        {1, "n" + std::to_string(c)},
                                        {2, std::to_string(c + 20)},
                                        {8, "3"},
                                        {11, "100"},
                                        {28, "77"}};
    for (int k = 41; k <= 44; ++k) cells[k] = "10";
    text += Row(68, cells);
  }
  return text;
}

// 301 equipment types; the starting pieces 0, 50, 100 and 245 fit four different slots; type
// 300 asks for level 90.
std::string EquipTable() {
  std::string text = "t\r\nt\r\n";
  // The second number is the value of column 3, not the slot a piece is worn in: type 0 has 4 but
  // goes to slot 0, and type 100 has 0 but goes to slot 2. Types not listed here get 2.
  const std::map<int, int> types = {{0, 4}, {50, 1}, {100, 0}, {245, 3}};
  // The last type is 300, so 301 is the first type number that an edited save can name without the
  // table having it.
  for (int t = 0; t <= 300; ++t) {
    auto it = types.find(t);
    text += Row(68, {{0, std::to_string(t)},
                     {1, std::to_string(t + 1)},
                     {2, "e" + std::to_string(t)},
                     {3, std::to_string(it != types.end() ? it->second : 2)},
                     {4, t == 300 ? "90" : "1"},
                     {55, "-1"},
                     {61, "-1"},
                     {67, "-1"}});
  }
  return text;
}

// Runs each test in a game folder of its own with small tables and a new game. The live state is
// global, so tests compare it byte for byte through Live() and put edited images into real
// archives with WriteSlot().
class SaveGameTest : public jwtest::InGameFolder {
 protected:
  void SetUp() override {
    InGameFolder::SetUp();
    // The tables must be on disk before load_game_data reads them, and new_game comes after it
    // because the starting pieces are made from the equipment types.
    jwtest::WriteFile(dir_ / "plusdata/mandata.txt", ManTable());
    jwtest::WriteFile(dir_ / "plusdata/equipdata.txt", EquipTable());
    allocate_tables();
    load_game_data();
    new_game();
    // No slot is in use, so a refused load can be seen to leave the -1 alone.
    flow.current_slot = -1;
  }
  void TearDown() override {
    free_tables();
    // One test sets another password; putting the default back keeps the archives of later tests
    // readable.
    SetSavePassword(nullptr);
    InGameFolder::TearDown();
  }
  // The live blocks as one image.
  static std::unique_ptr<SaveImage> Live() {
    // The image has the layout of a save, so it can be changed and written as a slot, or compared
    // with memcmp to show that nothing in the live state moved.
    auto image = std::make_unique<SaveImage>();
    std::memcpy(&image->game, &gameState, sizeof gameState);
    std::memcpy(image->roster, roster, sizeof roster);
    std::memcpy(&image->achievements, &achievementState, sizeof achievementState);
    return image;
  }
  // Writes an image of `size` bytes as the archive of the slot.
  void WriteSlot(int slot, const SaveImage& image, size_t size = sizeof(SaveImage)) {
    // A smaller size cuts the end off the image, which gives an entry that is too short. The size
    // must not exceed that of SaveImage, or the read would run past it.
    jwtest::WriteFile(dir_ / "entry.bin", std::string(reinterpret_cast<const char*>(&image), size));
    MakeDirs("save\\x");
    // The entry has the same name in every slot; only the path of the archive carries the slot
    // number. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(WriteArchive(SavePath(slot).c_str(), "jadewayXX.000", "entry.bin"), 1);
  }
};

TEST_F(SaveGameTest, NewGameStartsTheProtagonistAloneAtCityFour) {
  EXPECT_EQ(gameState.city_members[kStartCity][0], 0);
  EXPECT_EQ(roster[0].joined, 1);
  // The counts run over the whole map, so a second character anywhere or an open city would show,
  // not just a wrong entry in the start city.
  int stationed = 0, open = 0;
  for (int city = 0; city < kCities; ++city) {
    open += gameState.city_open[city];
    for (int32_t c : gameState.city_members[city]) stationed += c >= 0;
  }
  EXPECT_EQ(stationed, 1);
  EXPECT_EQ(open, 0);
  // Worn in the slots of their types: 0 weapon, 50 slot 1, 100 slot 2, 245 slot 3.
  const int expected[kManEquipSlots] = {0, 50, 100, 245, -1};
  for (int slot = 0; slot < kManEquipSlots; ++slot) {
    const EquipRecord* piece = UsedInstance(gameState.items, roster[0].equip[slot]);
    if (expected[slot] < 0) {
      EXPECT_EQ(piece, nullptr);
      // An empty slot has no record, so the type check below must not be reached with a null
      // pointer.
      continue;
    }
    ASSERT_NE(piece, nullptr) << slot;
    EXPECT_EQ(piece->typeNumber, expected[slot]);
  }
  EXPECT_EQ(Money(), 1000);
  EXPECT_EQ(Day(), 0);
  EXPECT_EQ(gameState.dayTick, 0);
  EXPECT_EQ(gameState.soundVolume, 50);
  EXPECT_EQ(gameState.musicVolume, 50);
  EXPECT_EQ(gameState.battleSpeed, 40);
  EXPECT_EQ(battleSpeedStep, 2);
  EXPECT_EQ(gameState.battleOption, 1);
  EXPECT_EQ(gameState.formatNumber, 1060);
  for (const NodeBattle& b : gameState.node_battles) EXPECT_EQ(b.stage, -1);
  for (int k = 0; k < kLearnedFlags; ++k)
    EXPECT_EQ(achievementState.skillLearned[k], k == 23 || k == 142 ? 1 : 0) << k;
  // The statistics are cleared before the starting pieces are made, so they count as collected.
  for (int t = 0; t < kBaseEquipment; ++t)
    EXPECT_EQ(achievementState.equipmentCollected[t], t == 0 || t == 50 || t == 100 || t == 245)
        << t;
  EXPECT_EQ(gameState.items.medicine_bag[0].number, -1);
  // CTools::Mask works in both directions: here it turns a stored count into the plain number, and
  // the edited saves below use it to turn plain numbers into stored ones.
  EXPECT_EQ(CTools::Mask(gameState.items.medicine_bag[0].count), 0);
  EXPECT_EQ(gameState.items.equipment_bag[0], -1);
  EXPECT_EQ(gameState.reserved1[0], 0xFF);
  EXPECT_EQ(gameState.reserved1[255], 0xFF);
}

TEST_F(SaveGameTest, MoneyStaysWithinItsRange) {
  // Money is held between 0 and 9999999: 1000 + 9999999 is cut to the cap and 5 - 10 becomes 0,
  // while 9999990 + 9 reaches the cap exactly and is not cut.
  const struct {
    int start, delta, result;
  } cases[] = {{1000, 9999999, 9999999}, {5, -10, 0}, {9999990, 9, 9999999}, {10, 5, 15}};
  for (const auto& c : cases) {
    SetMoney(c.start);
    AddMoney(c.delta);
    EXPECT_EQ(Money(), c.result) << c.start << " + " << c.delta;
  }
}

TEST_F(SaveGameTest, SaveAndLoadRoundTripThroughTheArchive) {
  SetMoney(4321);
  SetDay(400);
  gameState.stage_cleared[7] = 1;
  gameState.event_seen[4095] = 1;
  BagAddItems(gameState.items, kItemMedicine, 3, 2);
  achievementState.turnsTotal = 12;
  ASSERT_EQ(save_game(1), 1);
  EXPECT_TRUE(FileExists("save\\jadeway01.sav"));
  // The temporary file that becomes the archive entry must be gone after a successful save.
  EXPECT_FALSE(FileExists("save\\jadewayXX.000"));
  EXPECT_TRUE(std::regex_match(gameState.saveDate, std::regex("[0-9]{4}/[0-9]{2}/[0-9]{2}")))
      << gameState.saveDate;
  EXPECT_EQ(gameState.edition, 1);
  // Taken after saving, so the image has the same date and edition as the archive and can be
  // compared with the loaded state as a whole.
  auto saved = Live();

  // The new game and the other amount of money wipe the saved values from memory, so what is
  // checked below can only come from the archive.
  new_game();
  SetMoney(1);
  ASSERT_EQ(load_game(1), 1);
  EXPECT_EQ(flow.current_slot, 1);
  EXPECT_EQ(Money(), 4321);
  EXPECT_EQ(Day(), 400);
  EXPECT_EQ(gameState.stage_cleared[7], 1);
  EXPECT_EQ(gameState.event_seen[4095], 1);
  EXPECT_EQ(BagCount(gameState.items.medicine_bag[0]), 2);
  EXPECT_EQ(achievementState.turnsTotal, 12);
  EXPECT_EQ(std::memcmp(&gameState, &saved->game, sizeof gameState), 0);
  // Only the equipment of the roster is compared, because a load refreshes other fields from the
  // character table.
  EXPECT_EQ(std::memcmp(&roster[0].equip, &saved->roster[0].equip, sizeof roster[0].equip), 0);
}

TEST_F(SaveGameTest, EditedOrDamagedSavesAreRefusedAndChangeNothing) {
  ASSERT_EQ(save_game(0), 1);
  // A save the check accepts is the base of every case, so a refusal can come only from the one
  // edit.
  auto good = Live();
  const struct {
    const char* name;
    std::function<void(SaveImage&)> edit;
  } cases[] = {
      {"money above the cap", [](SaveImage& s) { s.game.money = CTools::Mask(10000000); }},
      {"negative money", [](SaveImage& s) { s.game.money = CTools::Mask(-1); }},
      {"day tick 30", [](SaveImage& s) { s.game.dayTick = 30; }},
      {"volume 101", [](SaveImage& s) { s.game.musicVolume = 101; }},
      {"instance type 301",
       [](SaveImage& s) { s.game.items.equipment_instances[0].typeNumber = 301; }},
      {"instance owner 256", [](SaveImage& s) { s.game.items.equipment_instances[1].owner = 256; }},
      {"crafted buffer code 96",
       [](SaveImage& s) { s.game.items.equipment_instances[2].craftBuffers[1].code = 96; }},
      {"equipment bag 1024", [](SaveImage& s) { s.game.items.equipment_bag[9] = 1024; }},
      {"medicine 46",
       [](SaveImage& s) {
         // The fields are number, masked count and kind. Numbers end at 45, so 46 is the first one
         // refused.
         s.game.items.medicine_bag[0] = {46, CTools::Mask(1), 0};
       }},
      {"medicine count 10",
       [](SaveImage& s) {
         // The number is valid and only the count is wrong: 10 is refused. It is masked as in a
         // real save, so that the check reads it as 10.
         s.game.items.medicine_bag[0] = {1, CTools::Mask(10), 0};
       }},
      {"material in the book bag",
       [](SaveImage& s) {
         // The entry would be valid in its own bag; it is refused because kind 2 does not belong
         // among the books.
         s.game.items.book_bag[3] = {1, CTools::Mask(1), 2};
       }},
      {"recipe 144",
       [](SaveImage& s) {
         s.game.items.book_bag[3] = {144, CTools::Mask(1), 4};
       }},
      {"city member 256", [](SaveImage& s) { s.game.city_members[27][6] = 256; }},
      {"city member -2", [](SaveImage& s) { s.game.city_members[0][0] = -2; }},
      {"node stage 2048", [](SaveImage& s) { s.game.node_battles[93].stage = 2048; }},
      {"quest kind 3",
       [](SaveImage& s) {
         // Stage 12 and 3 days are valid; only the kind is not, as the three kinds are numbered
         // from 0 to 2.
         s.game.node_battles[5] = {12, 3, 3};
       }},
      {"store type 301", [](SaveImage& s) { s.game.store_equipment[0] = 301; }},
      {"store medicine 46", [](SaveImage& s) { s.game.store_medicine[23] = 46; }},
      {"store book 200", [](SaveImage& s) { s.game.store_books[11] = 200; }},
      {"skill 1024", [](SaveImage& s) { s.roster[0].skills[199] = 1024; }},
      {"battle skill -2", [](SaveImage& s) { s.roster[5].battleSkills[0] = -2; }},
      {"equipment slot 1024", [](SaveImage& s) { s.roster[0].equip[4] = 1024; }},
      {"name without zero", [](SaveImage& s) { std::memset(s.roster[2].name, 'x', 12); }},
      {"stationed character out of use",
       [](SaveImage& s) {
         // Character 150 is not in the test's character table. Being stationed brings the record
         // into play, so its skill 5000 must be checked, since even 1024 is out of range.
         s.game.city_members[1][0] = 150;
         s.roster[150].skills[0] = 5000;
       }},
  };
  // The live game must differ from the saved one. If both were equal, a load that wrongly copied
  // the image would pass the comparison with before.
  new_game();
  SetMoney(77);
  auto before = Live();
  for (const auto& c : cases) {
    auto image = std::make_unique<SaveImage>(*good);
    c.edit(*image);
    std::vector<std::string> problems;
    // The number of types comes from the loaded table, so the limit for equipment follows the
    // data: with 301 types, number 301 is just outside.
    EXPECT_EQ(CheckSaveImage(*image, EquipmentTypeCount(), &problems), 1) << c.name;
    // The edited image goes into a sound archive with the right password, so it is the check of
    // its contents that must refuse it, not the reading.
    WriteSlot(3, *image);
    EXPECT_EQ(save_slot_passes(3), 0) << c.name;
    EXPECT_EQ(load_game(3), 0) << c.name;
    EXPECT_EQ(flow.current_slot, -1) << c.name;
    // All three blocks are compared, which shows that the check comes before anything is copied
    // into the live state.
    EXPECT_EQ(std::memcmp(Live().get(), before.get(), sizeof(SaveImage)), 0) << c.name;
  }
  // The unedited image passes, and the list of problems may be null when only the answer is
  // wanted.
  EXPECT_EQ(CheckSaveImage(*good, EquipmentTypeCount(), nullptr), 0);

  // Damaged archives: a short entry, another password, bytes that are no archive, no file.
  WriteSlot(4, *good, sizeof(SaveImage) - 4);
  // Slot 5 is written with a password that is no longer set when the slots are loaded, so its
  // archive is complete but its entry cannot be read.
  SetSavePassword("another");
  WriteSlot(5, *good);
  SetSavePassword(nullptr);
  jwtest::WriteFile(dir_ / "save/jadeway06.sav", "not an archive");
  for (int slot : {4, 5, 6, 7}) {
    EXPECT_EQ(load_game(slot), 0) << slot;
    EXPECT_EQ(save_slot_passes(slot), 0) << slot;
    EXPECT_EQ(std::memcmp(Live().get(), before.get(), sizeof(SaveImage)), 0) << slot;
  }
  EXPECT_EQ(save_slot_passes(0), 1);
}

TEST_F(SaveGameTest, LoadRebuildsCharactersAndEquipment) {
  ItemHoldings& items = gameState.items;
  // Character 5 joins at city 4 and wears a piece it may not wear (level 90).
  gameState.city_members[kStartCity][1] = 5;
  roster[5].joined = 1;
  const int heavy = NewInstance(items, 300);
  // Written straight into the slot, because this state stands for a save in which the piece is
  // worn although the level is too low.
  roster[5].equip[2] = heavy;
  const int spare = NewInstance(items, 7);  // in the bag twice
  const int lost = NewInstance(items, 8);   // named by nothing
  items.equipment_bag[3] = spare;
  items.equipment_bag[7] = spare;
  // A negative entry other than -1 is repaired by the load, whereas 1024 in the same bag makes the
  // whole save refused.
  items.equipment_bag[8] = -7;
  // Story skills and a battle skill the character does not know.
  roster[5].skills[0] = 126;
  roster[5].skills[1] = 40;
  roster[5].battleSkills[0] = 126;
  // Skill 40 is both known and chosen for battle, so it must survive, while 126 is a story skill
  // and 99 is not known to the character at all.
  roster[5].battleSkills[1] = 40;
  roster[5].battleSkills[2] = 99;
  // The protagonist has the same story skill and must keep it: the load takes it only from others.
  roster[0].skills[0] = 126;
  // Table values refreshed, levels kept, names from the table except character 2's.
  ManRecord::Set(roster[5].level, 20);
  roster[5].accuracy = 1;
  std::strcpy(roster[5].name, "old");
  std::strcpy(roster[2].name, "renamed");
  roster[2].joined = 1;
  gameState.city_members[0][0] = 2;
  gameState.stage_cleared[kExpansionPrologue] = 1;
  ASSERT_EQ(save_game(2), 1);
  ASSERT_EQ(load_game(2), 1);

  EXPECT_EQ(roster[5].equip[2], -1);
  // The piece taken off is not lost: it moves into the bag.
  EXPECT_EQ(items.equipment_bag[0], heavy);  // the first free entry
  EXPECT_EQ(items.equipment_bag[3], spare);
  // Of two entries that name the same instance the first, entry 3, is kept and the later one is
  // emptied.
  EXPECT_EQ(items.equipment_bag[7], -1);
  EXPECT_EQ(items.equipment_bag[8], -1);
  EXPECT_EQ(UsedInstance(items, lost), nullptr);
  // When 126 goes, the skills behind it move up, so 40 is now first. The battle skills checked
  // below do not move: 40 stays at place 1 between two emptied places.
  EXPECT_EQ(roster[5].skills[0], 40);
  EXPECT_FALSE(characters.KnowsSkill(5, 126));
  EXPECT_TRUE(characters.KnowsSkill(0, 126));
  EXPECT_EQ(roster[5].battleSkills[0], -1);
  EXPECT_EQ(roster[5].battleSkills[1], 40);
  EXPECT_EQ(roster[5].battleSkills[2], -1);
  // The level belongs to the save and stays 20, although the table says 3. The accuracy belongs to
  // the table, so the 1 set above turns back into 77.
  EXPECT_EQ(ManRecord::Get(roster[5].level), 20);
  EXPECT_EQ(roster[5].accuracy, 77);
  EXPECT_STREQ(roster[5].name, "n5");
  EXPECT_STREQ(roster[2].name, "renamed");
  EXPECT_EQ(roster[5].eaten[kEatenSpeed], 300);
  EXPECT_EQ(roster[0].figure, 109);
  EXPECT_EQ(roster[0].head, 137);
}

TEST_F(SaveGameTest, FullBagDropsAPieceTheWearerMayNotWear) {
  ItemHoldings& items = gameState.items;
  const int heavy = NewInstance(items, 300);
  roster[0].equip[2] = heavy;
  // The bag is filled with the number of the worn weapon, so no entry is free when the heavy piece
  // comes off, and its instance is released instead.
  for (int k = 0; k < kBagEntries; ++k) items.equipment_bag[k] = roster[0].equip[0];
  ASSERT_EQ(save_game(0), 1);
  ASSERT_EQ(load_game(0), 1);
  EXPECT_EQ(roster[0].equip[2], -1);
  EXPECT_EQ(UsedInstance(items, heavy), nullptr);
  // The type-100 piece that the heavy one replaced is free too; both are used again.
  EXPECT_EQ(NewInstance(items, 9), 2);
  // A new instance takes the lowest free record. Record 2 held the third starting piece, of type
  // 100, which lost its slot to the heavy one; the record of the heavy piece comes next.
  EXPECT_EQ(NewInstance(items, 9), heavy);
}

TEST_F(SaveGameTest, SlotSummariesGiveDayMoneyAndDate) {
  SetDay(400);
  SetMoney(250);
  ASSERT_EQ(save_game(6), 1);
  SaveSlotInfo infos[kSaveSlots];
  // The summaries are read from the archives without loading a game, and slots without a file are
  // simply marked as not existing.
  read_slot_infos(infos);
  for (int slot = 0; slot < kSaveSlots; ++slot) EXPECT_EQ(infos[slot].exists, slot == 6);
  EXPECT_EQ(infos[6].day, 400);
  EXPECT_EQ(infos[6].money, 250);
  EXPECT_STREQ(infos[6].saveDate, gameState.saveDate);
  EXPECT_EQ(infos[6].edition, 1);
  EXPECT_EQ(infos[6].formatNumber, 1060);
  // A season has 30 days and a year 360; years and days of the season count from 1, seasons from
  // 0. Day 400 is 360 + 30 + 10, so it is year 2, season 1, day 11, and day 389 is the last day
  // before that season.
  const struct {
    int day, year, season, dayOfSeason;
  } days[] = {{0, 1, 0, 1}, {59, 1, 1, 30}, {389, 2, 0, 30}, {400, 2, 1, 11}};
  for (const auto& d : days) {
    EXPECT_EQ(DayYear(d.day), d.year) << d.day;
    EXPECT_EQ(DaySeason(d.day), d.season) << d.day;
    EXPECT_EQ(DayOfSeason(d.day), d.dayOfSeason) << d.day;
  }
}

TEST_F(SaveGameTest, AnUnreadableSlotIsDamagedAndTheLogSaysWhy) {
  ASSERT_EQ(save_game(1), 1);
  // The file starts with the signature of a zip entry but ends right after it, so looking at the
  // first bytes alone would take it for an archive.
  jwtest::WriteFile(dir_ / "save/jadeway03.sav", "PK\x03\x04 cut short");
  const std::string good = jwtest::ReadFile(dir_ / "save/jadeway01.sav");
  // Half of a good archive stands for a write that was broken off.
  jwtest::WriteFile(dir_ / "save/jadeway04.sav", good.substr(0, good.size() / 2));
  SaveSlotInfo infos[kSaveSlots];
  read_slot_infos(infos);
  for (int slot = 0; slot < kSaveSlots; ++slot) {
    EXPECT_EQ(infos[slot].exists, slot == 1) << slot;
    // A damaged slot is not reported as existing, so the two flags are never both set, and slots
    // without a file have neither.
    EXPECT_EQ(infos[slot].damaged, slot == 3 || slot == 4) << slot;
  }
  const std::string log = Log();
  EXPECT_NE(log.find("save slot 3 is damaged: save\\jadeway03.sav"), std::string::npos) << log;
  EXPECT_NE(log.find("save slot 4 is damaged: save\\jadeway04.sav"), std::string::npos) << log;
  EXPECT_EQ(load_game(3), 0);
  EXPECT_EQ(save_slot_passes(4), 0);
}

TEST_F(SaveGameTest, StaleTemporaryFilesAndImagesAreRemovedAtStart) {
  ASSERT_EQ(save_game(2), 1);
  // Two sorts are stale: the fixed temporary names ending in .000, and a name the game writes
  // followed by a dot and exactly six letters or digits.
  const std::vector<std::string> stale = {"save/jadewayXX.000",         "save/parlo.000",
                                          "effect/snd/parlo.000",       "save/jadeway02.sav.a1B2c3",
                                          "save/jadeway07.sav.ZZZZZZ",  "save/jadewayXX.000.q9Q9q9",
                                          "effect/snd/parlo.wav.x0Y1z2"};
  // These are near misses: a suffix of five or seven characters, a slot that is not a number, a
  // sound the game does not write, and the real files themselves.
  const std::vector<std::string> kept = {"save/jadeway02.sav",         "save/notes.txt",
                                         "save/jadeway02.sav.a1B2c",   "save/jadeway02.sav.a1B2c3d",
                                         "save/jadewayAB.sav.a1B2c3",  "effect/snd/parlo.wav",
                                         "effect/snd/other.wav.a1B2c3"};
  for (const std::string& name : stale) jwtest::WriteFile(dir_ / name, "left over");
  // The save of slot 2 already exists and must not be overwritten, or the load at the end would
  // fail on its contents.
  for (const std::string& name : kept)
    if (!std::filesystem::exists(dir_ / name)) jwtest::WriteFile(dir_ / name, "mine");
  EXPECT_EQ(remove_stale_save_files(), static_cast<int>(stale.size()));
  for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(dir_ / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir_ / name)) << name;
  EXPECT_NE(Log().find("save\\jadeway02.sav.a1B2c3: removed"), std::string::npos) << Log();
  EXPECT_EQ(load_game(2), 1);
  // A second run finds nothing left to remove, so calling it at every start does no harm.
  EXPECT_EQ(remove_stale_save_files(), 0);
}

TEST_F(SaveGameTest, UnlockFlagsOutliveTheGameAndSurviveADamagedArchive) {
  // The first start (in SetUp) wrote the cleared flags.
  UnlockFlags zero{};
  UnlockFlags read;
  ASSERT_EQ(ReadArchiveEntry("effect\\snd\\parlo.wav", "parlo.000", &read, sizeof read), 1);
  EXPECT_EQ(std::memcmp(&read, &zero, sizeof read), 0);

  unlockFlags.flag[3] = 1;
  unlockFlags.flag[15] = 1;
  ASSERT_EQ(write_unlock_flags(), 1);
  EXPECT_FALSE(FileExists("effect\\snd\\parlo.000"));
  // The flags in memory are cleared first, so the ones found set below must have come from the
  // archive.
  unlockFlags = UnlockFlags{};
  read_unlock_flags();
  EXPECT_EQ(unlockFlags.flag[3], 1);
  EXPECT_EQ(unlockFlags.flag[15], 1);
  EXPECT_EQ(unlockFlags.flag[4], 0);

  jwtest::WriteFile(dir_ / "effect/snd/parlo.wav", "damaged");
  // A damaged archive does not stop the start: the flags become zero, the damaged file is kept as
  // parlo.bad and a new readable archive takes its place.
  read_unlock_flags();
  EXPECT_EQ(std::memcmp(&unlockFlags, &zero, sizeof zero), 0);
  EXPECT_EQ(jwtest::ReadFile(dir_ / "effect/snd/parlo.bad"), "damaged");
  ASSERT_EQ(ReadArchiveEntry("effect\\snd\\parlo.wav", "parlo.000", &read, sizeof read), 1);
}

}  // namespace
