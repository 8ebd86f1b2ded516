// The party screen's model driven by calls: the bag moves of the held item, wearing, the skills
// page, the sorts, the joined characters and the rewards after a battle, and the close rules.
#include "campaign/party/party_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "battle/units.h"
#include "campaign/world.h"
#include "rules/character.h"
#include "rules/game_state.h"
#include "rules/skills.h"
#include "support/game_folder_test.h"

namespace {

// Drives the party screen through the calls that its mouse and keys stand for, and checks the
// shared records afterwards. Most tests follow one path: the fixture resets the globals, Open
// chooses a mode and a character, a press moves something into the global heldItem or the screen's
// own held skill, and a second press or a right release puts it down. A fake host stands between
// the screen and its popups, so the button it answers with decides which branch runs. Roster,
// bags, cities and units are globals that outlive a test, which is why the fixtures rebuild them.
constexpr int kEquipColumns = 68;

// Equipment types 0..6 of types 0..6 that anyone may wear; type 7 a weapon (type 4) that needs
// a strength of 500; type 8 an exclusive armour (type 1).
std::string EquipTable() {
  // Two title lines come before the nine rows, and SetUp asserts that exactly nine types load, so
  // the loader must not count them.
  std::string text = "title\r\ntitle\r\n";
  for (int t = 0; t < 9; ++t) {
    // Column 3 is the type that decides the slot; t % 7 gives rows 0..6 their own number as type.
    // Rows 7 and 8 would wrap to 0 and 1, so row 7 needs its override below. The highest column
    // filled is 67, the last of kEquipColumns.
    std::map<int, std::string> cells{{0, std::to_string(t)},
                                     {1, std::to_string(t + 1)},
                                     {2, "piece" + std::to_string(t)},
                                     {3, std::to_string(t % 7)},
                                     {4, "1"},
                                     {55, "-1"},
                                     {61, "-1"},
                                     {67, "-1"}};
    // Here the type number (7) and the type (4) differ, so code that confuses the two shows up
    // with this row.
    if (t == 7) cells[3] = "4", cells[10] = "500";
    if (t == 8) cells[3] = "1", cells[66] = "1";
    text += jwtest::Row(kEquipColumns, cells);
  }
  return text;
}

// Answers every popup with a chosen button and keeps what it was asked and what it heard.
class FakeHost : public PartyHost {
 public:
  // Records the question before answering, so a test can check the order and the content of the
  // popups even when the answer declines.
  int Ask(const PartyAsk& ask) override {
    asks.push_back(ask);
    return answer;
  }
  void Sound(int n) override { sounds.push_back(n); }
  void CitiesChanged() override { ++citiesChanged; }
  void CheckAchievements(int trigger) override { triggers.push_back(trigger); }

  // Reduces the recorded questions to their kinds, in the order asked, so that one comparison
  // covers both which popups came and how often.
  std::vector<int> Kinds() const {
    std::vector<int> kinds;
    for (const PartyAsk& a : asks) kinds.push_back(a.kind);
    return kinds;
  }

  // 0 is the first button, which accepts, and 1 the second, which declines; tests that leave it
  // alone therefore accept every question.
  int answer = 0;
  std::vector<PartyAsk> asks;
  std::vector<int> sounds;
  std::vector<int> triggers;
  int citiesChanged = 0;
};

// Rebuilds one roster entry as a plain character who can be dismissed and is not forced into a
// city: battleFlag 1 stands for both, and tests set it to 0 for the opposite case.
void Character(int c) {
  ManRecord& man = roster[c];
  man = ManRecord{};
  man.inUse = 1;
  man.battleFlag = 1;
  // These fields are stored in the form ManRecord::Set writes and ManRecord::Get reads, so zero is
  // written through Set and not left to the value initialisation above.
  for (int32_t* field :
       {&man.level, &man.exp, &man.str, &man.con, &man.dex, &man.wis, &man.hpMax, &man.hp,
        &man.mpMax, &man.mp, &man.rageMax, &man.rage, &man.skillPoints, &man.vigour, &man.speed})
    ManRecord::Set(*field, 0);
  // 10 of 100 hit points leaves room for healing without reaching the maximum: a medicine of 50
  // must give exactly 60.
  ManRecord::Set(man.hpMax, 100);
  ManRecord::Set(man.hp, 10);
  // -1 marks an empty place in all three arrays; 0 would be a real skill or a real equipment
  // instance.
  std::fill(std::begin(man.skills), std::end(man.skills), -1);
  std::fill(std::begin(man.battleSkills), std::end(man.battleSkills), -1);
  std::fill(std::begin(man.equip), std::end(man.equip), -1);
}

class PartyModelTest : public jwtest::InGameFolder {
 protected:
  // Resets the globals that the model reads and writes, then builds a small world: one open city
  // holding characters 0 and 1, with characters 2 and 3 ready but not stationed. A new test that
  // touches another global has to reset it here or in its own fixture.
  void SetUp() override {
    // The base comes first because dir_ is used right below, and the table must be on disk before
    // LoadEquipment reads it.
    InGameFolder::SetUp();
    std::filesystem::create_directories(dir_ / "plusdata");
    Write("plusdata/equipdata.txt", EquipTable());
    LoadEquipment();
    ASSERT_EQ(EquipmentTypeCount(), 9);
    for (MedicRecord& m : medicines) m = MedicRecord{};
    // The fifth value is the level a book asks for, as the learning test shows with its 30.
    for (KfBookRecord& b : skillBooks) b = KfBookRecord{-1, 0, 0, 0, 1, 0, -1, -1};
    for (KfRecord& k : skillTable) k = KfRecord{};
    // Instances and the bag that refers to them are cleared together; a bag entry left over would
    // point at a freed record.
    ClearInstances(gameState.items);
    ClearEquipBag(gameState.items);
    ClearBags(gameState.items);
    for (auto& city : gameState.city_members) std::fill(std::begin(city), std::end(city), -1);
    std::fill(std::begin(gameState.city_open), std::end(gameState.city_open), 0);
    std::fill(std::begin(gameState.stage_recruited), std::end(gameState.stage_recruited), 0);
    std::fill(std::begin(achievementState.recruited), std::end(achievementState.recruited), 0);
    gameState.inBattle = 0;
    for (int c = 0; c < 4; ++c) Character(c);
    std::memset(mapNodes, 0, sizeof mapNodes);
    // Three nodes get seven places, but only kStartCity is opened; tests open 2 and 9 themselves
    // when they need more than one city.
    for (int node : {2, kStartCity, 9}) mapNodes[node].places = 7;
    gameState.city_open[kStartCity] = 1;
    gameState.city_members[kStartCity][0] = 0;
    gameState.city_members[kStartCity][1] = 1;
    heldItem.Clear();
  }
  void TearDown() override {
    // The held item is a global, and several tests end with something still in hand, for example
    // after a refused wear.
    heldItem.Clear();
    InGameFolder::TearDown();
  }

  static BagEntry& Medicine(int p) { return gameState.items.medicine_bag[p]; }
  static void PutMedicine(int p, int m, int count) {
    // Counts lie in the bag in masked form, so they are written with CTools::Mask and read back
    // through Count; comparing the raw field with a plain number would fail.
    Medicine(p) = BagEntry{m, CTools::Mask(count), kItemMedicine};
  }
  static int Count(BagEntry& e) { return BagCount(e); }
  // Counts the records with a picture of 0 or more, the mark of an instance in use. Comparing the
  // number before and after an action reveals a leaked or wrongly freed instance.
  static int UsedInstances() {
    int n = 0;
    for (const EquipRecord& r : gameState.items.equipment_instances) n += r.picture >= 0;
    return n;
  }
  // Creates an instance and puts it into a free bag entry. After SetUp the first one lands in
  // entry 0, which is why tests press cell 0 next. The returned index is what the bag, the worn
  // slots and a held item from the bag all store, so it identifies the piece wherever it goes.
  static int BagInstance(int type) {
    const int i = NewInstance(gameState.items, type);
    gameState.items.equipment_bag[FreeEquipSlot(gameState.items)] = i;
    return i;
  }

  // host_ must be declared before screen_: members are built in declaration order, and the screen
  // is constructed from the host.
  FakeHost host_;
  PartyScreen screen_{host_};
};

// ---- the bag moves

TEST_F(PartyModelTest, PickingTakesOneOrTheWholeStackWithCtrl) {
  for (bool ctrl : {false, true}) {
    // Each round refills the entry, so the round with Ctrl again starts from five: one taken
    // leaves 4, all taken leaves 0 and the number -1.
    PutMedicine(9, 3, 5);
    HeldItem held;
    ASSERT_EQ(PickFromBag(kTabMedicines, 9, ctrl, &held), 1);
    EXPECT_EQ(held.kind, kItemMedicine);
    EXPECT_EQ(held.id, 3);
    EXPECT_EQ(held.count, ctrl ? 5 : 1);
    EXPECT_EQ(held.origin, kHeldFromBag);
    EXPECT_EQ(held.originPosition, 9);
    EXPECT_EQ(Count(Medicine(9)), ctrl ? 0 : 4);
    EXPECT_EQ(Medicine(9).number, ctrl ? -1 : 3);
  }
  HeldItem held;
  EXPECT_EQ(PickFromBag(kTabMedicines, 10, true, &held), 0) << "an empty entry";
  EXPECT_EQ(PickFromBag(kTabMedicines, 256, true, &held), 0) << "out of range";
  EXPECT_TRUE(held.empty());
}

// The cap of a stack is nine. Six held dropped on five make 11, so the entry fills to 9 and 2 stay
// in the hand. A different item changes places with the held one as a whole stack.
TEST_F(PartyModelTest, DroppingOnTheBag) {
  struct Case {
    const char* what;
    int entryItem, entryCount;  // the entry dropped on (-1 empty)
    int heldCount;
    int wantEntryItem, wantEntryCount;
    int wantHeldItem, wantHeldCount;
  } cases[] = {
      {"six on five of the same leave two held", 3, 5, 6, 3, 9, 3, 2},
      {"an empty entry takes all", -1, 0, 4, 3, 4, -1, 0},
      {"another item is exchanged", 7, 2, 4, 3, 4, 7, 2},
      {"a full stack of the same takes nothing", 3, 9, 1, 3, 9, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearBags(gameState.items);
    if (c.entryItem >= 0) PutMedicine(12, c.entryItem, c.entryCount);
    // The item is built by hand with origin position 20, an entry other than the one dropped on,
    // so a change of the origin can be seen.
    HeldItem held;
    held.kind = kItemMedicine;
    held.id = 3;
    held.count = c.heldCount;
    held.origin = kHeldFromBag;
    held.originPosition = 20;
    DropOnBag(12, &held);
    EXPECT_EQ(Medicine(12).number, c.wantEntryItem);
    EXPECT_EQ(Count(Medicine(12)), c.wantEntryCount);
    EXPECT_EQ(held.id, c.wantHeldItem);
    if (c.wantHeldItem >= 0) {
      EXPECT_EQ(held.count, c.wantHeldCount);
      EXPECT_EQ(held.origin, kHeldFromBag);
      // The way back to entry 20 survives only when the drop took nothing, as with the full stack.
      // After a partial merge (6 to 2) or an exchange (4 to 2) it is -1. An unchanged count stands
      // for "nothing happened" here, so a new case that exchanges equal counts would need another
      // test.
      EXPECT_EQ(held.originPosition, c.heldCount == held.count ? 20 : -1);
    }
  }
}

TEST_F(PartyModelTest, BooksOfTheTwoKindsDoNotMerge) {
  // Recipe 5 and skill book 5 share a number and a bag, so the kind must be compared too before
  // stacks are merged.
  gameState.items.book_bag[0] = BagEntry{5, CTools::Mask(1), kItemRecipe};
  HeldItem held;
  held.kind = kItemSkillBook;
  held.id = 5;
  held.count = 1;
  held.origin = kHeldFromBag;
  DropOnBag(0, &held);
  EXPECT_EQ(gameState.items.book_bag[0].kind, kItemSkillBook);
  EXPECT_EQ(held.kind, kItemRecipe) << "exchanged, not merged";
  EXPECT_EQ(held.id, 5);
}

TEST_F(PartyModelTest, StoringPrefersTheEntryItCameFromAndAFullBagKeepsTheItemHeld) {
  PutMedicine(0, 3, 9);  // a full stack first
  HeldItem held;
  held.kind = kItemMedicine;
  held.id = 3;
  held.count = 2;
  held.origin = kHeldFromBag;
  // Entries 1 to 39 are empty as well, so the result 40 can only come from the remembered origin
  // and not from a search for the first free entry.
  held.originPosition = 40;
  EXPECT_EQ(StoreHeld(&held), 40);
  EXPECT_EQ(Count(Medicine(40)), 2);
  EXPECT_TRUE(held.empty());

  // Fills the bag with full stacks of another medicine, which leaves neither an empty entry nor
  // one to merge with. The result -1 means nothing was stored, and the caller still owns the item.
  for (int p = 0; p < kBagEntries; ++p) PutMedicine(p, 1, 9);
  held.kind = kItemMedicine;
  held.id = 3;
  held.count = 1;
  held.origin = kHeldNew;
  EXPECT_EQ(StoreHeld(&held), -1);
  EXPECT_EQ(held.id, 3) << "a full bag keeps the item held";
  EXPECT_EQ(held.count, 1);
}

TEST_F(PartyModelTest, StoredEquipmentReturnsToItsEntryWhileItIsEmpty) {
  const int a = BagInstance(2);
  HeldItem held;
  ASSERT_EQ(PickFromBag(kTabEquipment, 0, false, &held), 1);
  EXPECT_EQ(held.id, a);
  EXPECT_EQ(held.equipment.type, 2);
  EXPECT_EQ(StoreHeld(&held), 0);
  ASSERT_EQ(PickFromBag(kTabEquipment, 0, false, &held), 1);
  // Occupies the origin entry while its piece is in the hand. Storing must then fall back to the
  // next free entry, 1, and must not overwrite the newcomer.
  gameState.items.equipment_bag[0] = NewInstance(gameState.items, 3);  // the sort filled it
  EXPECT_EQ(StoreHeld(&held), 1);
  EXPECT_EQ(gameState.items.equipment_bag[1], a);

  HeldItem bought;
  bought.kind = kItemEquipment;
  bought.id = 5;  // new equipment is held by its type
  bought.count = 1;
  bought.origin = kHeldNew;
  bought.equipment = equipTypes[5];
  // What id means depends on the origin: an instance index for a piece from the bag, a type number
  // for a new one. Storing a new piece therefore creates its instance, so the count rises by one,
  // and entry 2 is the first free after the two above.
  const int used = UsedInstances();
  EXPECT_EQ(StoreHeld(&bought), 2);
  EXPECT_EQ(UsedInstances(), used + 1);
  EXPECT_EQ(gameState.items.equipment_instances[gameState.items.equipment_bag[2]].typeNumber, 5);
}

// ---- wearing

TEST_F(PartyModelTest, EquipmentDroppedOnAnotherSlotIsWornInItsOwn) {
  screen_.Open(kPartyMapMode, -1);
  ASSERT_EQ(screen_.shown(), 0);
  ASSERT_TRUE(screen_.PressPage(kPageItems));
  const int boots = BagInstance(3);  // type 3
  screen_.PressTab(kTabEquipment);
  ASSERT_TRUE(screen_.PressCell(0, false));
  // While a piece is held, the slot it belongs to is highlighted, whatever slot is pressed
  // afterwards.
  EXPECT_EQ(screen_.HighlightedSlot(), SlotOfType(3));
  ASSERT_TRUE(screen_.PressEquipSlot(0));
  EXPECT_EQ(roster[0].equip[SlotOfType(3)], boots);
  EXPECT_TRUE(heldItem.empty());
  // The sound is chosen by type: the first equipment sound plus 3 for this piece.
  EXPECT_EQ(host_.sounds.back(), kEquipSoundFirst + 3);

  // A second piece of the type takes the place of the first, which becomes held.
  const int other = BagInstance(3);
  // The first pair left entry 0 when it was picked, so the second one was put there and cell 0 is
  // pressed again.
  ASSERT_TRUE(screen_.PressCell(0, false));
  ASSERT_TRUE(screen_.PressEquipSlot(4));
  EXPECT_EQ(roster[0].equip[SlotOfType(3)], other);
  EXPECT_EQ(heldItem.id, boots);
  EXPECT_EQ(heldItem.origin, kHeldFromSlot);
  EXPECT_EQ(heldItem.originCharacter, 0);
  // The right release over the card takes nothing back: the slot is filled.
  EXPECT_FALSE(screen_.RightReleaseCard());
}

TEST_F(PartyModelTest, TakingOffAndPuttingBackWithTheRightButton) {
  screen_.Open(kPartyMapMode, -1);
  screen_.PressPage(kPageItems);
  const int sword = NewInstance(gameState.items, 5);
  // Written straight into the slot, without the bag, so the only way to get the sword into the
  // hand is to take it off.
  roster[0].equip[0] = sword;
  ASSERT_TRUE(screen_.PressEquipSlot(0));
  EXPECT_EQ(roster[0].equip[0], -1);
  // The bag opens on the medicines; taking a piece off turns it to the equipment tab, where the
  // piece could be put down.
  EXPECT_EQ(screen_.tab(), kTabEquipment);
  EXPECT_FALSE(screen_.PressClose()) << "no closing while an item is held";
  EXPECT_FALSE(screen_.PressPage(kPageSkills));
  ASSERT_TRUE(screen_.RightReleaseCard());
  EXPECT_EQ(roster[0].equip[0], sword);
  EXPECT_TRUE(heldItem.empty());
}

TEST_F(PartyModelTest, ARefusedWearFreesTheNewInstance) {
  screen_.Open(kPartyMapMode, -1);
  screen_.PressPage(kPageItems);
  heldItem.kind = kItemEquipment;
  heldItem.id = 7;  // needs a strength of 500
  heldItem.count = 1;
  heldItem.origin = kHeldReward;
  heldItem.equipment = equipTypes[7];
  // A reward is held by type number, so wearing it needs an instance. The character's strength is
  // 0 against the 500 asked for; the count must be the same after the refusal, or each failed try
  // would use up one record.
  const int used = UsedInstances();
  EXPECT_FALSE(screen_.PressEquipSlot(0));
  EXPECT_EQ(UsedInstances(), used);
  EXPECT_EQ(host_.sounds.back(), kSoundRefused);
  EXPECT_EQ(heldItem.id, 7) << "still held";
  EXPECT_EQ(roster[0].equip[0], -1);
}

TEST_F(PartyModelTest, AnExclusivePieceTakesItsFirstWearerAsOwner) {
  screen_.Open(kPartyMapMode, -1);
  screen_.PressPage(kPageItems);
  const int robe = BagInstance(8);
  screen_.PressTab(kTabEquipment);
  screen_.PressCell(0, false);
  ASSERT_TRUE(screen_.PressEquipSlot(1));
  // The owner is written when the piece is first worn, and it stays after the piece is taken off;
  // that is what makes character 1's attempt fail below.
  EXPECT_EQ(gameState.items.equipment_instances[robe].owner, 0);
  ASSERT_TRUE(screen_.PressEquipSlot(SlotOfType(1)));  // taken off again
  // Changing the character is allowed with an item in hand, unlike changing the page or closing.
  ASSERT_TRUE(screen_.PressHead(1));                   // another character
  EXPECT_FALSE(screen_.PressEquipSlot(1));
  EXPECT_EQ(host_.sounds.back(), kSoundRefused);
  EXPECT_EQ(heldItem.id, robe) << "an instance of the bag is not freed";
  EXPECT_EQ(UsedInstances(), 1);
}

// ---- the skills page

class PartySkillsTest : public PartyModelTest {
 protected:
  // Character 0 knows skills 10 to 13 and has 10 and 11 in the first two battle slots, so 12 and
  // 13 are known but not set, and the other slots hold -1.
  void SetUp() override {
    PartyModelTest::SetUp();
    for (int k = 0; k < 4; ++k) roster[0].skills[k] = 10 + k;
    roster[0].battleSkills[0] = 10;
    roster[0].battleSkills[1] = 11;
    screen_.Open(kPartyMapMode, -1);
    ASSERT_TRUE(screen_.PressPage(kPageSkills));
    ASSERT_EQ(screen_.skillList().size(), 4u);
  }
  const int32_t* slots() { return roster[0].battleSkills; }
};

// Skill 10 is already in slot 0. An ordinary exchange would leave the same skill in the hand, and
// a held skill blocks closing, so this drop has to end with an empty hand.
TEST_F(PartySkillsTest, ASkillDroppedOnTheSameSkillLeavesNothingHeld) {
  ASSERT_TRUE(screen_.PressSkillEntry(0));  // skill 10
  EXPECT_EQ(screen_.heldSkill(), 10);
  EXPECT_FALSE(screen_.PressClose()) << "no closing while a skill is held";
  ASSERT_TRUE(screen_.PressSkillSlot(0));
  EXPECT_EQ(screen_.heldSkill(), -1);
  EXPECT_EQ(slots()[0], 10);
}

TEST_F(PartySkillsTest, PickExchangeAndTheRightRelease) {
  ASSERT_TRUE(screen_.PressSkillEntry(3));  // skill 13 onto slot 1 (skill 11)
  ASSERT_TRUE(screen_.PressSkillSlot(1));
  EXPECT_EQ(slots()[1], 13);
  EXPECT_EQ(screen_.heldSkill(), 11);
  EXPECT_TRUE(screen_.heldSkillFromSlot());
  // An argument of -1 means that no slot is under the pointer. Letting skill 11 go loses nothing,
  // since the character still knows it and it stays in the skill list.
  ASSERT_TRUE(screen_.RightReleaseSkill(-1));  // back into the slot it came from: but it is
  EXPECT_EQ(slots()[1], 13);                   // filled, so the skill is let go
  EXPECT_EQ(screen_.heldSkill(), -1);

  ASSERT_TRUE(screen_.PressSkillSlot(0));  // picked from slot 0, which empties
  EXPECT_EQ(slots()[0], -1);
  ASSERT_TRUE(screen_.RightReleaseSkill(-1));
  EXPECT_EQ(slots()[0], 10);

  ASSERT_TRUE(screen_.PressSkillEntry(2));
  ASSERT_TRUE(screen_.PressSkillEntry(0)) << "dropped on the list";
  EXPECT_EQ(screen_.heldSkill(), -1);
  // With nothing held, the right release acts on the slot it is given: slot 5 has no skill to
  // remove, while slot 1 still holds 13 from the exchange above.
  EXPECT_FALSE(screen_.RightReleaseSkill(5)) << "an empty slot";
  ASSERT_TRUE(screen_.RightReleaseSkill(1));
  EXPECT_EQ(slots()[1], -1) << "the right release on a filled slot empties it";
}

// ---- the sorts

TEST_F(PartyModelTest, SortingMedicinesMergesAndOrdersButKeepsTheQuickRow) {
  PutMedicine(0, 9, 1);
  PutMedicine(3, 4, 2);
  PutMedicine(8, 6, 4);
  PutMedicine(12, 2, 3);
  PutMedicine(20, 6, 7);
  PutMedicine(30, 4, 1);
  SortBag(kTabMedicines);
  EXPECT_EQ(Medicine(0).number, 9);
  EXPECT_EQ(Medicine(3).number, 4);
  EXPECT_EQ(Count(Medicine(3)), 2) << "the quick row takes nothing";
  // Six stacks of 4 and 7 merge into 9 and 2; equal keys may change their order.
  const std::vector<std::pair<int, int>> want = {{2, 3}, {4, 1}, {6, 2}, {6, 9}};
  for (size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Medicine(8 + k).number, want[k].first);
    EXPECT_EQ(Count(Medicine(8 + k)), want[k].second);
  }
  // Five stacks would have reached entry 12; the four that remain end at 11, so the old content of
  // 12 must be cleared and not left as a duplicate.
  EXPECT_EQ(Medicine(12).number, -1);
}

TEST_F(PartyModelTest, SortingBooksPutsSkillBooksBySectAndTierBeforeRecipes) {
  // Sect is compared before tier: books 3 and 2 (sect 1, tiers 2 and 5) come before book 1,
  // although its tier 1 is the lowest. Recipes follow in order of their number, 7 before 40.
  skillTable[1].sect = 2, skillTable[1].tier = 1;
  skillTable[2].sect = 1, skillTable[2].tier = 5;
  skillTable[3].sect = 1, skillTable[3].tier = 2;
  BagEntry* bag = gameState.items.book_bag;
  bag[0] = BagEntry{40, CTools::Mask(1), kItemRecipe};
  bag[2] = BagEntry{1, CTools::Mask(1), kItemSkillBook};
  bag[5] = BagEntry{7, CTools::Mask(1), kItemRecipe};
  bag[6] = BagEntry{2, CTools::Mask(1), kItemSkillBook};
  bag[9] = BagEntry{3, CTools::Mask(1), kItemSkillBook};
  SortBag(kTabBooks);
  const std::vector<std::pair<int, int>> want = {{kItemSkillBook, 3},
                                                 {kItemSkillBook, 2},
                                                 {kItemSkillBook, 1},
                                                 {kItemRecipe, 7},
                                                 {kItemRecipe, 40}};
  for (size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(bag[k].kind, want[k].first);
    EXPECT_EQ(bag[k].number, want[k].second);
  }
  // This bag has no quick row: the five books fill entries 0 to 4, and entry 5, which held recipe
  // 7, is emptied.
  EXPECT_EQ(bag[5].number, -1);
}

// The bag stores instance indexes, so the order is checked through the records they point at and
// not by the indexes themselves.
TEST_F(PartyModelTest, SortingEquipmentPacksByType) {
  int32_t* bag = gameState.items.equipment_bag;
  bag[3] = NewInstance(gameState.items, 4);
  bag[7] = NewInstance(gameState.items, 1);
  bag[9] = NewInstance(gameState.items, 6);
  bag[10] = NewInstance(gameState.items, 0);
  SortBag(kTabEquipment);
  const int want[] = {0, 1, 4, 6};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(gameState.items.equipment_instances[bag[k]].type, want[k]);
  EXPECT_EQ(bag[4], -1);
}

// ---- opening, cities, heads

TEST_F(PartyModelTest, OpeningShowsTheFirstOpenCityWithACharacter) {
  // The three open cities cover three cases: 2 has nobody, kStartCity has characters 0 and 1, and
  // 9 has character 3.
  gameState.city_open[2] = 1;  // open but empty
  gameState.city_open[9] = 1;
  gameState.city_members[9][0] = 3;
  screen_.Open(kPartyMapMode, -1);
  EXPECT_EQ(screen_.city(), kStartCity);
  EXPECT_EQ(screen_.shown(), 0);
  EXPECT_EQ(screen_.listCount(), 2);
  EXPECT_EQ(screen_.page(), kPageCharacter);
  EXPECT_TRUE(screen_.PressHead(1));
  EXPECT_EQ(screen_.shown(), 1);
  EXPECT_FALSE(screen_.PressHead(1)) << "already shown";
  EXPECT_FALSE(screen_.PressHead(5)) << "an empty head";
  EXPECT_FALSE(screen_.PressCity(3)) << "a city that is not open";
  EXPECT_TRUE(screen_.PressCity(9));
  EXPECT_EQ(screen_.shown(), 3);
  EXPECT_EQ(screen_.listCount(), 1);
  // An empty city can still be chosen by hand; nobody is shown then, and shown() is -1.
  EXPECT_TRUE(screen_.PressCity(2));
  EXPECT_EQ(screen_.shown(), -1);
}

TEST_F(PartyModelTest, DismissingAStationedCharacterAsksAndEmptiesItsPlace) {
  screen_.Open(kPartyMapMode, -1);
  roster[0].equip[0] = NewInstance(gameState.items, 4);
  // The second button declines, so the first press must ask and leave the city as it was.
  host_.answer = 1;
  screen_.PressDismiss();
  EXPECT_EQ(host_.Kinds(), std::vector<int>{kPopupDismiss});
  EXPECT_EQ(gameState.city_members[kStartCity][0], 0) << "declined";
  host_.answer = 0;
  screen_.PressDismiss();
  // The members behind the dismissed one move up: character 1 goes from place 1 to place 0 and
  // becomes the one shown.
  EXPECT_EQ(gameState.city_members[kStartCity][0], 1);
  EXPECT_EQ(screen_.shown(), 1);
  EXPECT_EQ(roster[0].equip[0], -1);
  EXPECT_GE(gameState.items.equipment_bag[0], 0) << "its worn pieces go into the bag";

  roster[1].battleFlag = 0;  // may not be dismissed
  screen_.PressDismiss();
  // The count stays at the two earlier questions, so the press on character 1 is turned down
  // before any popup.
  EXPECT_EQ(host_.asks.size(), 2u);
}

// ---- after a battle

class PartyAfterBattleTest : public PartyModelTest {
 protected:
  void SetUp() override {
    PartyModelTest::SetUp();
    gameState.inBattle = 1;
    // Characters 5 and 6 stand in no city, so they can be handed to Open as joiners.
    Character(5);
    Character(6);
  }
};

TEST_F(PartyAfterBattleTest, AnUnplacedJoinerWhoMustBePlacedBlocksEveryClose) {
  // A battleFlag of 0 marks a joiner who has to get a place. The start city has room for one, so
  // the block holds however often closing is tried.
  roster[5].battleFlag = 0;
  screen_.Open(kPartyEndOfBattle, 0, {5});
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(screen_.PressClose());
  EXPECT_EQ(host_.Kinds(), std::vector<int>(3, kPopupPartyMessage2));
  EXPECT_EQ(host_.asks[0].message, kMsgPlaceJoined);
}

TEST_F(PartyAfterBattleTest, OtherUnplacedJoinersWarnOnceThenTheScreenCloses) {
  screen_.Open(kPartyEndOfBattle, 0, {6});
  // The pending warning is used up by the first close, so the second press goes through without
  // another popup.
  EXPECT_TRUE(screen_.warnPending());
  EXPECT_FALSE(screen_.PressClose());
  EXPECT_EQ(host_.asks.back().message, kMsgRewardsLeft);
  EXPECT_TRUE(screen_.PressClose());
  EXPECT_EQ(host_.asks.size(), 1u);
}

TEST_F(PartyAfterBattleTest, AJoinerWhoMustBePlacedDoesNotBlockWhenNoCityHasRoom) {
  roster[5].battleFlag = 0;
  // Only the start city is open, so filling it leaves no room anywhere. The numbers from 10 up
  // merely occupy the places.
  for (int p = 0; p < kCityPlaces; ++p) gameState.city_members[kStartCity][p] = 10 + p;
  screen_.Open(kPartyEndOfBattle, 0, {5});
  EXPECT_FALSE(screen_.PressClose());  // the note of message 7
  EXPECT_TRUE(screen_.PressClose());
}

TEST_F(PartyAfterBattleTest, PlacingACarriedJoiner) {
  // The last argument is the stage, and its number 17 is the index later set in stage_recruited.
  screen_.Open(kPartyEndOfBattle, 0, {5, 6}, {}, 17);
  ASSERT_TRUE(screen_.TakeJoined(0));
  EXPECT_EQ(screen_.carried(), 5);
  EXPECT_EQ(screen_.shown(), 5);
  EXPECT_EQ(screen_.joined(0), -1);
  // Putting the joiner back restores the list entry, so taking and returning can be repeated
  // before a place is chosen.
  ASSERT_TRUE(screen_.PutBackCarried());
  EXPECT_EQ(screen_.joined(0), 5);
  ASSERT_TRUE(screen_.TakeJoined(0));
  ASSERT_TRUE(screen_.PlaceCarried());
  // Places 0 and 1 are taken, so the joiner gets place 2, and the list position moves there with
  // him. Placing is the step that writes the roster, the stage and the achievement records;
  // carrying alone leaves the joiner in no city.
  EXPECT_EQ(gameState.city_members[kStartCity][2], 5);
  EXPECT_EQ(roster[5].joined, 1);
  EXPECT_EQ(gameState.stage_recruited[17], 1);
  EXPECT_EQ(achievementState.recruited[5], 1);
  EXPECT_EQ(screen_.carried(), -1);
  EXPECT_EQ(screen_.listPosition(), 2);
  EXPECT_EQ(host_.sounds.back(), kSoundPlaced);
  EXPECT_EQ(host_.triggers, std::vector<int>{6});
  EXPECT_EQ(host_.citiesChanged, 1);
}

TEST_F(PartyAfterBattleTest, RewardsArePickedPutBackAndStored) {
  // Each reward is given as kind, number and count; an equipment reward carries its type number,
  // not an instance.
  screen_.Open(kPartyEndOfBattle, 0, {},
               {{kItemMedicine, 4, 5}, {kItemEquipment, 2, 1}, {kItemMaterial, 1, 3}});
  screen_.PressPage(kPageItems);
  ASSERT_TRUE(screen_.PickReward(0, false));
  EXPECT_EQ(heldItem.count, 1);
  EXPECT_EQ(screen_.reward(0).count, 4);
  // Putting back merges with what is left of the same reward, 4 and 1 making 5 again.
  ASSERT_TRUE(screen_.PutBackReward());
  EXPECT_EQ(screen_.reward(0).count, 5);
  ASSERT_TRUE(screen_.PickReward(0, true));
  EXPECT_EQ(heldItem.count, 5);
  // A kind of -1 marks a reward entry with nothing left in it.
  EXPECT_EQ(screen_.reward(0).kind, -1);
  ASSERT_TRUE(screen_.PressBagArea());
  EXPECT_EQ(Medicine(0).number, 4);
  EXPECT_EQ(Count(Medicine(0)), 5);

  ASSERT_TRUE(screen_.StoreReward(1));
  // Storing a reward directly needs no held item, and the bag turns to the tab of what was stored.
  EXPECT_EQ(screen_.tab(), kTabEquipment);
  EXPECT_EQ(gameState.items.equipment_instances[gameState.items.equipment_bag[0]].typeNumber, 2);

  // The material left goes into its bag on closing.
  EXPECT_TRUE(screen_.PressClose());
  EXPECT_EQ(gameState.items.material_bag[0].number, 1);
  EXPECT_EQ(Count(gameState.items.material_bag[0]), 3);
}

TEST_F(PartyAfterBattleTest, ClosingWithAFullBagWarnsOnceThenTheRewardsAreLost) {
  // Full stacks of material 0 in all entries leave no room for material 1, so storing on close has
  // to fail.
  for (int p = 0; p < kBagEntries; ++p)
    gameState.items.material_bag[p] = BagEntry{0, CTools::Mask(9), kItemMaterial};
  screen_.Open(kPartyEndOfBattle, 0, {}, {{kItemMaterial, 1, 3}});
  EXPECT_FALSE(screen_.PressClose());
  EXPECT_EQ(host_.asks.back().message, kMsgBagFull);
  EXPECT_TRUE(screen_.PressClose());
}

// ---- medicines and books on the character

TEST_F(PartyModelTest, AMedicineOnTheCardIsUsedThroughItsPopups) {
  medicines[3].hpHeal = 50;
  PutMedicine(8, 3, 2);
  screen_.Open(kPartyMapMode, -1);
  screen_.PressPage(kPageItems);
  ASSERT_TRUE(screen_.PressCell(8, false));
  ASSERT_TRUE(screen_.PressCard());
  EXPECT_EQ(host_.Kinds(), (std::vector<int>{kPopupMedicine, kPopupMedicineEffect}));
  // One line of effect, because hit points are the only thing this medicine changes.
  EXPECT_EQ(host_.asks[1].lines.size(), 1u);
  EXPECT_EQ(ManRecord::Get(roster[0].hp), 60);
  EXPECT_TRUE(heldItem.empty());
  // One of the two was picked up and used; the other never left the entry.
  EXPECT_EQ(Count(Medicine(8)), 1);

  medicines[4].battleOnly = 1;
  PutMedicine(9, 4, 1);
  ASSERT_TRUE(screen_.PressCell(9, false));
  // The refusal comes before the question, so the number of popups stays at two.
  EXPECT_FALSE(screen_.PressCard()) << "a battle medicine outside battle";
  EXPECT_EQ(host_.asks.size(), 2u);
}

TEST_F(PartyModelTest, ABookIsLearnedOrRefused) {
  skillBooks[6] = KfBookRecord{1, 0, 0, 0, 1, 0, -1, -1};
  skillBooks[7] = KfBookRecord{1, 0, 0, 0, 30, 0, -1, -1};  // needs level 30
  gameState.items.book_bag[0] = BagEntry{6, CTools::Mask(1), kItemSkillBook};
  gameState.items.book_bag[1] = BagEntry{7, CTools::Mask(1), kItemSkillBook};
  screen_.Open(kPartyMapMode, -1);
  screen_.PressPage(kPageItems);
  screen_.PressTab(kTabBooks);
  ASSERT_TRUE(screen_.PressCell(1, false));
  EXPECT_FALSE(screen_.PressCard());
  EXPECT_EQ(host_.sounds.back(), kSoundRefused);
  // A refused book stays in the hand; the right release over the bag returns it to entry 1, where
  // it came from.
  ASSERT_TRUE(screen_.RightReleaseBag());
  EXPECT_EQ(gameState.items.book_bag[1].number, 7);

  ASSERT_TRUE(screen_.UseFromBag(0));  // the right click on a book
  EXPECT_EQ(host_.asks.back().kind, kPopupLearn);
  EXPECT_TRUE(characters.KnowsSkill(0, 6));
  // Learning also puts the skill into a battle slot; all were empty, so it takes the first.
  EXPECT_EQ(roster[0].battleSkills[0], 6);
  EXPECT_EQ(gameState.items.book_bag[0].number, -1) << "the book is used up";
  EXPECT_EQ(host_.triggers, std::vector<int>{1});
}

TEST_F(PartyModelTest, DiscardingTheHeldItemFreesItsInstance) {
  BagInstance(2);
  screen_.Open(kPartyMapMode, -1);
  screen_.PressPage(kPageItems);
  screen_.PressTab(kTabEquipment);
  ASSERT_TRUE(screen_.PressCell(0, false));
  // The button has two uses: with an item in the hand it asks about discarding that item,
  // otherwise about dismissing the character.
  screen_.PressDismiss();
  EXPECT_EQ(host_.asks.back().kind, kPopupDiscard);
  EXPECT_TRUE(heldItem.empty());
  EXPECT_EQ(UsedInstances(), 0);
}

// ---- in battle

class PartyInBattleTest : public PartyModelTest {
 protected:
  void SetUp() override {
    PartyModelTest::SetUp();
    gameState.inBattle = 1;
    ClearUnits();
    // Units 0..15: characters 20..35, every third of the enemy side.
    for (int u = 0; u < 16; ++u) {
      Character(20 + u);
      units[u] = BattleUnit{};
      units[u].character = 20 + u;
      // Units 2, 5, 8, 11 and 14 get side 2, which leaves 11 of the 16 on ours.
      units[u].side = u % 3 == 2 ? 2 : 0;
    }
  }
  void TearDown() override {
    // Units and the battle flag are globals too, so they are reset for the tests that expect to
    // run outside battle.
    ClearUnits();
    gameState.inBattle = 0;
    PartyModelTest::TearDown();
  }
};

TEST_F(PartyInBattleTest, TheListHoldsOurUnitsAndScrollsToTheShownOne) {
  // List positions count only our units: 0, 1, 3, 4, 6, 7, 9, 10 and 12 come before unit 13, so it
  // stands at position 9.
  screen_.Open(kPartyBattleMode, 33);  // unit 13, the tenth of ours
  EXPECT_EQ(screen_.page(), kPageItems);
  EXPECT_EQ(screen_.shownUnit(), 13);
  EXPECT_EQ(screen_.listCount(), 11);
  EXPECT_EQ(screen_.listPosition(), 9);
  EXPECT_EQ(screen_.rowOffset(), 0);
  for (int u = 16; u < 22; ++u) {
    Character(20 + u);
    units[u] = BattleUnit{};
    units[u].character = 20 + u;
  }
  screen_.Open(kPartyBattleMode, 41);  // unit 21, the 17th of ours
  EXPECT_EQ(screen_.listCount(), 17);
  EXPECT_EQ(screen_.listPosition(), 16);
  // The list shows 12 heads, two to a row. An offset of 2 would put position 16 at 12, just past
  // the last visible place 11; an offset of 3 puts it at 10.
  EXPECT_EQ(screen_.rowOffset(), 3) << "the smallest offset with 16 - 2 x offset <= 11";
  EXPECT_FALSE(screen_.RowDown()) << "3 x 2 + 12 reaches the count";
  EXPECT_TRUE(screen_.RowUp());
  EXPECT_TRUE(screen_.RowDown());
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(screen_.RowUp());
  EXPECT_FALSE(screen_.RowUp());
  EXPECT_FALSE(screen_.PressCity(kStartCity)) << "no cities in battle";
  // With this flag the character could be dismissed outside battle, so the missing question is due
  // to the battle alone.
  roster[41].battleFlag = 1;
  screen_.PressDismiss();
  EXPECT_TRUE(host_.asks.empty()) << "no dismissal in battle";
}

TEST_F(PartyInBattleTest, AMedicineIsUsedOnTheShownUnitWhileItMayStillUseItems) {
  medicines[2].hpHeal = 30;
  PutMedicine(0, 2, 2);
  screen_.Open(kPartyBattleMode, 20);
  ASSERT_TRUE(screen_.PressCell(0, false));
  ASSERT_TRUE(screen_.PressCard());
  EXPECT_EQ(ManRecord::Get(roster[20].hp), 40);
  EXPECT_EQ(Count(Medicine(0)), 1) << "only the one held is used";
  // The action state belongs to the unit, not to the character, and is looked at on each use. The
  // medicine can still be picked up, but using it is refused and the hit points stay at 40.
  units[0].actionState = 1;  // its use of items is over
  ASSERT_TRUE(screen_.PressCell(0, false));
  EXPECT_FALSE(screen_.PressCard());
  EXPECT_EQ(ManRecord::Get(roster[20].hp), 40);
}

}  // namespace
