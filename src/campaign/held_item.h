// The item at the pointer: one for the whole game, shared by the party screen and the stores.
// It outlives the screens; an item held when a screen closes stays held.
#pragma once

#include "rules/items.h"

// Where the held item came from.
enum HeldOrigin {
  kHeldNew = 0,       // a store purchase not yet stored (originPosition: the stock row)
  kHeldFromBag = 1,   // a bag entry (originPosition: the entry, -1 none)
  kHeldFromSlot = 2,  // an equipment slot (originPosition: the slot, originCharacter: whose)
  kHeldFromBox = 3,   // a crafting box (originPosition: kEquipmentBox or kRecipeBox)
  kHeldReward = 4,    // the battle's reward list (originPosition: the entry)
};

struct HeldItem {
  int kind = kItemMedicine;  // ItemKind
  // Medicine, material, book or recipe number; an equipment instance, or for new equipment
  // (a purchase or a reward not yet stored) its type number. -1: nothing held.
  int id = -1;
  int count = 0;  // 1..9 for stacks, 1 for equipment
  int origin = kHeldNew;
  int originPosition = -1;
  int originCharacter = -1;
  EquipRecord equipment{};  // for equipment, a copy of the instance (or the type) record

  bool empty() const { return id < 0; }
  void Clear() { *this = HeldItem{}; }
};

extern HeldItem heldItem;

// ---- the bag panel of the party screen and the stores

// The panel's tabs: the bag each shows.
enum BagTab {
  kTabMedicines = 0,
  kTabEquipment = 1,
  kTabMaterials = 2,
  kTabBooks = 3,
  kBagTabs = 4
};
constexpr int kQuickRow = 8;  // medicine entries 0..7: the battle's quick row

// Pick-up sounds: equipment of type t plays kEquipSoundFirst + t.
constexpr int kSoundMedicine = 19;
constexpr int kSoundBook = 20;
constexpr int kSoundRefused = 21;
constexpr int kSoundMaterial = 22;
constexpr int kEquipSoundFirst = 12;

// The tab that shows the bag of an item kind (-1 for an unknown kind).
int TabOfKind(int kind);
// The sound of picking up or putting down the held item (equipment by its copy's type); -1 when
// nothing is held.
int HeldSound(const HeldItem& held);

// Picks bag entry p of the tab's bag into an empty held item: an equipment instance with its
// copy, else one item, or the whole stack when `whole` is set. Origin: the bag, position p.
// Returns 1 when something was picked, 0 without a change.
int PickFromBag(int tab, int p, bool whole, HeldItem* held);
// Drops the held item on entry p of its bag: an empty entry takes it (new or reward equipment
// first becomes an instance), the same item fills up to 9 and the rest stays held, another item
// is exchanged. What is held afterwards counts as taken from the bag with no position. Returns
// 1 when the bag changed.
int DropOnBag(int p, HeldItem* held);
// Stores the held item into its bag: equipment from the bag returns to its entry while that is
// empty, else takes the first free one; stacks prefer the entry they came from, then fill the
// first stacks with room and the first empty entries; what does not fit stays held. New or
// reward equipment becomes an instance first. Returns the bag position stored into, or -1 when
// nothing was stored (nothing held, the bag full, no free instance).
int StoreHeld(HeldItem* held);
// The sort button: the tab's bag merged, ordered and packed (the quick row stays as it is).
void SortBag(int tab);
