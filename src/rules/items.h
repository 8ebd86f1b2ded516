// Items: the equipment types and their instances, medicines, materials and recipe books, the
// bags that hold the counted kinds, wearing equipment, the values worn pieces add, and prices.
//
// Equipment is the only kind with identity: each piece is an instance, a full copy of its type
// record that crafting can improve. The other kinds are counted in stacks of at most 9. The
// instances and the four bags live in the game state and are saved byte for byte
// (ItemHoldings), so every record keeps its offsets. Bag counts are masked (CTools::Mask).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "newlib/edition.h"
#include "rules/buffer_entry.h"

struct ManRecord;

// The item kinds of bags, stores, rewards and the held item of the screens.
enum ItemKind {
  kItemMedicine = 0,
  kItemEquipment = 1,
  kItemMaterial = 2,
  kItemSkillBook = 3,
  kItemRecipe = 4,
};

constexpr int kMedicines = 46;
constexpr int kMaterials = 15;
constexpr int kRecipes = 144;
constexpr int kSkillBooks = 200;
constexpr int kInstances = 1024;      // equipment instances of the game state
constexpr int kBagEntries = 256;      // entries of each bag
constexpr int kStackMax = 9;          // the most a bag entry holds
constexpr int kBaseEquipment = 1035;  // types 0..1034 count for the collection statistics
constexpr int kEquipTypeKinds = 7;    // EquipRecord::type 0..6
constexpr int kEquipNameBytes = 32;
constexpr int kItemNameBytes = 16;
constexpr int kMaterialTextBytes = 64;
constexpr int kRecipeIngredients = 5;
constexpr int kMedicineMessages = 18;
constexpr int kMedicineMessageBytes = 64;

// The sixteen values that crafting can raise, in the order of EquipRecord::bonus,
// EquipRecord::craft and MakeBookRecord::bonuses.
enum CraftBonus {
  kBonusExp,
  kBonusHateRate,
  kBonusAccuracy,
  kBonusBuffLengthA,
  kBonusBuffLengthB,
  kBonusDebuffHit,
  kBonusResist0,  // resist against elements 0, 1, 2
  kBonusResist1,
  kBonusResist2,
  kBonusElement0,  // damage bonus against targets of element 0, 1, 2
  kBonusElement1,
  kBonusElement2,
  kBonusCritical,
  kBonusHpDrain,
  kBonusRageDrain,
  kBonusMpDrain,
  kCraftBonuses
};

// An equipment type (the table's rows) and an equipment instance (a copy of one), 123
// integers. Comments give the equipdata column; "-" is set by the loader.
struct EquipRecord {
  int32_t picture;             // 1: icon frame; in the instance table below 0 = free slot
  char name[kEquipNameBytes];  // 2
  int32_t type;                // 3: 0..6, decides the slot (SlotOfType)
  int32_t layers;              // 5: 2, 3 or 4, the extra picture layers
  int32_t price;               // 9
  int32_t unused12;            // not loaded
  int32_t value13;             // 8: stored only
  int32_t value14;             // 6: the store weight
  int32_t needLevel;           // 4: wearer's level, from 1
  int32_t needStr;             // 10-13: minimum base stats
  int32_t needCon;
  int32_t needDex;
  int32_t needWis;
  int32_t reachBonus;  // 14: added to skill reach
  int32_t hpMaxPlus;   // 15-17: maxima, flat
  int32_t rageMaxPlus;
  int32_t mpMaxPlus;
  int32_t hpMaxPct;  // 18-20: maxima, percent
  int32_t rageMaxPct;
  int32_t mpMaxPct;
  int32_t hpRegenPlus;  // 21-23: regen, flat
  int32_t rageRegenPlus;
  int32_t mpRegenPlus;
  int32_t hpRegenPct;  // 24-26: regen, percent
  int32_t rageRegenPct;
  int32_t mpRegenPct;
  int32_t physAtkPlus;           // 27
  int32_t fireAtkPlus;           // 29
  int32_t iceAtkPlus;            // 28
  int32_t physAtkPct;            // 30
  int32_t fireAtkPct;            // 31
  int32_t iceAtkPct;             // 32
  int32_t insightPlus;           // 33
  int32_t speedPlus;             // 34
  int32_t physDefPlus;           // 35
  int32_t fireDefPlus;           // 37
  int32_t iceDefPlus;            // 36
  int32_t bonus[kCraftBonuses];  // 38-53, CraftBonus order
  BufferEntry buffers[2];        // 54-65: given by the wearer's attacks
  int32_t crafts;                // -: how often the instance was crafted
  int32_t craft[kCraftBonuses];  // -: 0 on load; crafting copies a recipe's bonuses here
  BufferEntry craftBuffers[2];   // -: code -1 on load
  int32_t exclusive;             // 66: not 0: the first wearer becomes the owner
  int32_t owner;                 // 67: owning character, -1 for none yet
  int32_t typeNumber;            // -: the row index of the type, from 0
  int32_t reserve[15];           // -: 0
};

static_assert(sizeof(EquipRecord) == 123 * 4);
static_assert(offsetof(EquipRecord, name) == 1 * 4);
static_assert(offsetof(EquipRecord, type) == 9 * 4);
static_assert(offsetof(EquipRecord, price) == 11 * 4);
static_assert(offsetof(EquipRecord, value13) == 13 * 4);
static_assert(offsetof(EquipRecord, needLevel) == 15 * 4);
static_assert(offsetof(EquipRecord, needWis) == 19 * 4);
static_assert(offsetof(EquipRecord, reachBonus) == 20 * 4);
static_assert(offsetof(EquipRecord, hpMaxPlus) == 21 * 4);
static_assert(offsetof(EquipRecord, physAtkPlus) == 33 * 4);
static_assert(offsetof(EquipRecord, iceDefPlus) == 43 * 4);
static_assert(offsetof(EquipRecord, bonus) == 44 * 4);
static_assert(offsetof(EquipRecord, buffers) == 60 * 4);
static_assert(offsetof(EquipRecord, crafts) == 74 * 4);
static_assert(offsetof(EquipRecord, craft) == 75 * 4);
static_assert(offsetof(EquipRecord, craftBuffers) == 91 * 4);
static_assert(offsetof(EquipRecord, exclusive) == 105 * 4);
static_assert(offsetof(EquipRecord, owner) == 106 * 4);
static_assert(offsetof(EquipRecord, typeNumber) == 107 * 4);
static_assert(offsetof(EquipRecord, reserve) == 108 * 4);

// A buffer removal of a medicine.
struct MedicRemoval {
  int32_t value;     // column a
  int32_t mask;      // column b: the buffer groups removed
  int32_t full;      // always 100
  int32_t strength;  // column c
};

// A medicine, 50 integers. Comments give the medicdata column.
struct MedicRecord {
  char name[kItemNameBytes];  // 1
  int32_t category;           // 2: stores and achievements group by it
  int32_t battleOnly;         // 5: not 0: usable only in battle
  int32_t stockA;             // 3: the store weight
  int32_t stockB;             // 4: the level the store roll compares with the party's
  int32_t price;              // 6
  int32_t cooldownGroup;      // 7: -1 none; a group shares its cooldown
  int32_t cooldown;           // 8: battle cooldown after use
  int32_t hpHeal;             // 9-11: current values restored
  int32_t rageHeal;
  int32_t mpHeal;
  int32_t hpHealPct;  // 12-14: percent of the maxima restored
  int32_t rageHealPct;
  int32_t mpHealPct;
  int32_t hpMaxUp;  // 15-25: permanent gains
  int32_t rageMaxUp;
  int32_t mpMaxUp;
  int32_t physAtkUp;
  int32_t fireAtkUp;
  int32_t iceAtkUp;
  int32_t insightUp;
  int32_t speedUp;
  int32_t physDefUp;
  int32_t iceDefUp;
  int32_t fireDefUp;
  MedicRemoval removals[2];  // 26-28, 29-31
  BufferEntry buffers[2];    // 32-37, 38-43
};

static_assert(sizeof(MedicRecord) == 50 * 4);
static_assert(offsetof(MedicRecord, category) == 4 * 4);
static_assert(offsetof(MedicRecord, stockA) == 6 * 4);
static_assert(offsetof(MedicRecord, price) == 8 * 4);
static_assert(offsetof(MedicRecord, hpHeal) == 11 * 4);
static_assert(offsetof(MedicRecord, hpMaxUp) == 17 * 4);
static_assert(offsetof(MedicRecord, fireDefUp) == 27 * 4);
static_assert(offsetof(MedicRecord, removals) == 28 * 4);
static_assert(offsetof(MedicRecord, buffers) == 36 * 4);

// A material, 92 bytes. Comments give the materialdata column (column 1 is dropped).
struct MaterialRecord {
  char name[kItemNameBytes];             // 2
  int32_t value4;                        // 3
  int32_t value5;                        // 4
  int32_t price;                         // 5
  char description[kMaterialTextBytes];  // 6
};

static_assert(sizeof(MaterialRecord) == 92);
static_assert(offsetof(MaterialRecord, value4) == 16);
static_assert(offsetof(MaterialRecord, price) == 24);
static_assert(offsetof(MaterialRecord, description) == 28);

// A recipe book, 50 integers. Comments give the makebookdata column.
struct MakeBookRecord {
  int32_t picture;                         // 1
  char name[kItemNameBytes];               // 2
  int32_t value5;                          // 5: stored only
  int32_t value6;                          // 4: stored only
  int32_t price;                           // 6
  int32_t forType;                         // 3: the equipment type it applies to
  int32_t ingredient[kRecipeIngredients];  // 36, 38, ..., 44: materials, -1 none
  int32_t amount[kRecipeIngredients];      // 37, 39, ..., 45
  int32_t fee;                             // 35: money the crafting costs
  int32_t bonuses[kCraftBonuses];          // 7-22, CraftBonus order
  BufferEntry buffers[2];                  // 23-28, 29-34
};

static_assert(sizeof(MakeBookRecord) == 50 * 4);
static_assert(offsetof(MakeBookRecord, value5) == 5 * 4);
static_assert(offsetof(MakeBookRecord, forType) == 8 * 4);
static_assert(offsetof(MakeBookRecord, ingredient) == 9 * 4);
static_assert(offsetof(MakeBookRecord, amount) == 14 * 4);
static_assert(offsetof(MakeBookRecord, fee) == 19 * 4);
static_assert(offsetof(MakeBookRecord, bonuses) == 20 * 4);
static_assert(offsetof(MakeBookRecord, buffers) == 36 * 4);
// Crafting copies the recipe from its bonuses on over the instance from its craft bonuses on.
static_assert(sizeof(MakeBookRecord) - offsetof(MakeBookRecord, bonuses) ==
              offsetof(EquipRecord, exclusive) - offsetof(EquipRecord, craft));

// An entry of a counted bag, 12 bytes.
struct BagEntry {
  int32_t number;  // item number, -1 = empty
  int32_t count;   // masked, 0..9
  int32_t kind;    // ItemKind: 0 medicines, 2 materials, 3 or 4 books
};

static_assert(sizeof(BagEntry) == 12);

// The owned items as the game state holds them, from its offset 88 on: the instances, the
// equipment bag (instance numbers, -1 = empty) and the three counted bags.
struct ItemHoldings {
  EquipRecord equipment_instances[kInstances];
  int32_t equipment_bag[kBagEntries];
  BagEntry medicine_bag[kBagEntries];
  BagEntry book_bag[kBagEntries];
  BagEntry material_bag[kBagEntries];
};

constexpr size_t kItemHoldingsOffset = 88;  // where the game state holds them
static_assert(kItemHoldingsOffset + offsetof(ItemHoldings, equipment_bag) == 503896);
static_assert(kItemHoldingsOffset + offsetof(ItemHoldings, medicine_bag) == 504920);
static_assert(kItemHoldingsOffset + offsetof(ItemHoldings, book_bag) == 507992);
static_assert(kItemHoldingsOffset + offsetof(ItemHoldings, material_bag) == 511064);
static_assert(kItemHoldingsOffset + sizeof(ItemHoldings) == 514136);

// The item tables, loaded at start-up and never changed afterwards.
extern EquipRecord equipTypes[kMaxEquipment];
extern MedicRecord medicines[kMedicines];
extern MaterialRecord materials[kMaterials];
extern MakeBookRecord recipes[kRecipes];

// Loaders; each empties its table first. Equipment types read "equipdata.txt" (the edition's
// type count), medicines "medicdata.txt", materials "materialdata.txt", recipes
// "makebookdata.txt" (returns the recipe count), all from the edition's data folder.
void LoadEquipment();
void LoadMedicines();
void LoadMaterials();
int LoadRecipes();
// Rows read by the last LoadEquipment; types from there on are empty (picture -1).
int EquipmentTypeCount();

// The medicine messages "eatmedic.msg" of the edition's message folder: read anew before each
// use of a medicine. The text of message n, "" for an empty slot or a number without one.
void LoadMedicineMessages();
const char* MedicineMessage(int n);

// The new-game state of the holdings: every instance free, the equipment bag empty, the
// counted bags empty with masked counts of 0.
void ClearInstances(ItemHoldings& items);
void ClearEquipBag(ItemHoldings& items);
void ClearBags(ItemHoldings& items);

// The collection statistics that NewInstance keeps: the per-type flags of the achievement
// state (kBaseEquipment entries) and the achievement test that follows each mark (it is given
// the trigger 7). Either may be null.
void SetCollection(int32_t* collected, void (*achievementCheck)(int trigger));

// A new instance of type t in the first free slot, or -1 when none is free, t is not a loaded
// type or its picture is negative. Only a created instance is counted.
int NewInstance(ItemHoldings& items, int t);
void FreeInstance(ItemHoldings& items, int i);
// The instance i when it is in range and in use, else null.
EquipRecord* UsedInstance(ItemHoldings& items, int i);
const EquipRecord* UsedInstance(const ItemHoldings& items, int i);
// A loaded game's instance refreshed from its type, keeping crafts, the crafting block and
// the owner; an instance whose type is not loaded stays as it is.
void RefreshInstance(EquipRecord& instance);

// The character slot of an equipment type (0 the weapon), -1 for a type outside 0..6.
int SlotOfType(int type);
// The weapon pose of a weapon type: 0 fists, 1 swords, 2 staves; -1 for other types.
int WeaponPose(int type);

// What wearing asks of a character: its level counted from 0 and its base stats, all as the
// attribute calculators read them (clamped, without equipment).
struct WearerStats {
  int level, str, con, dex, wis;
};
// 1 when character c with these stats may wear the piece: a used piece of a valid type whose
// needs are met and that is not bound to another character.
int CanWear(int c, const WearerStats& stats, const EquipRecord& piece);
// Character c (whose record is `man`) wears instance i in its type's slot; an exclusive piece
// takes c as its owner. The caller tested CanWear and took care of the piece that was in that
// slot. Returns 0 without a change for an instance that is not in use.
int Wear(ManRecord& man, int c, ItemHoldings& items, int i);
// Empties a slot of the character; returns the instance that was there, or -1.
int TakeOff(ManRecord& man, int slot);

// The sums over the five worn slots of the character (slots that are empty, out of range or
// name a free instance count 0). WornSum adds one field (the flat and percent values,
// hpMaxPlus .. iceDefPlus); WornBonus adds one of the sixteen values with its craft bonus.
int WornSum(const ManRecord& man, const ItemHoldings& items, int32_t EquipRecord::*field);
int WornBonus(const ManRecord& man, const ItemHoldings& items, CraftBonus bonus);
int WornResist(const ManRecord& man, const ItemHoldings& items, int element);
int WornElementBonus(const ManRecord& man, const ItemHoldings& items, int element);  // 0 off 0..2
// The reachBonus of the first worn piece, in slot order, whose reachBonus is above 0; 0 when
// none has one or the flag is 0.
int WeaponReach(const ManRecord& man, const ItemHoldings& items, int flag);

// The bag that holds a kind (books of both kinds share one); null for equipment and unknown
// kinds.
BagEntry* BagOfKind(ItemHoldings& items, int kind);
// Whether an item number exists for its kind (46 medicines, 15 materials, 200 skill books,
// 144 recipes, 1024 instances).
bool ValidItem(int kind, int number);
// A bag entry's count, 0..9 (stored back clamped); 0 for an empty entry.
int BagCount(BagEntry& e);
// The count + d, clamped to 0..9; 0 empties the entry.
void BagAddCount(BagEntry& e, int d);
// The count n, clamped to 0..9; 0 empties the entry.
void BagSetCount(BagEntry& e, int n);
// One item onto the first stack of it with room, else into the first empty entry. Returns 1,
// or 0 when the bag is full or the item does not exist.
int BagAddItem(ItemHoldings& items, int kind, int number);
// BagAddItem up to n times, stopping at the first failure; returns how many were not added.
int BagAddItems(ItemHoldings& items, int kind, int number, int n);
// Adds n of an item to the entry at the position, one at a time, until it holds 9; returns
// what is left. An empty entry takes the item; an entry holding another item takes nothing.
int BagFillEntry(ItemHoldings& items, int kind, int position, int number, int n);
// The first stack of the item with room, else the first empty entry (its count set to 0),
// else -1.
int FindBagSlot(ItemHoldings& items, int kind, int number);
// The first empty entry of the equipment bag, or -1.
int FreeEquipSlot(const ItemHoldings& items);
// The first stack of material m loses 1.
void RemoveMaterial(ItemHoldings& items, int m);
// totals[m] = the sum of the counts of material m over the material bag, m = 0..14.
void MaterialTotals(ItemHoldings& items, int totals[kMaterials]);

// The money a sale brings: half the price times the count (equipment: half the piece's price,
// `number` being the instance). `bookPrice` gives the price of a skill book by its number.
int SellPrice(const ItemHoldings& items, int kind, int number, int count,
              const std::function<int(int)>& bookPrice);

// What CanUseMedicine asks of the character's unit during a battle.
struct MedicineUnit {
  bool hasUnit = false;
  int actionState = 0;                      // 1 or 3: its use of items is over
  std::function<bool(int code)> hasBuffer;  // the unit carries a buffer of the code
  int cooldown = 0;                         // the unit's cooldown counter for the medicine
};
// 1 when medicine m may be used: outside battle (unit null) when it is not battle-only; in
// battle when the unit exists, may still use items, carries none of the codes 67, 68, 71, 89
// and has its cooldown counter for m below 1.
int CanUseMedicine(int m, const MedicineUnit* unit);
// The battle cooldown of medicine m; in the plus edition during a battle lowered by the percent
// and flat parts p and f of the unit's formation code 92: cooldown x max(100 - p - f, 0) / 100.
int MedicineCooldown(int m, bool inBattle, int p, int f);
