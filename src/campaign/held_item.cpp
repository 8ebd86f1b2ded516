// The item at the pointer and the bag panel's moves between it and the bags.
#include "campaign/held_item.h"

#include <climits>
#include <utility>
#include <vector>

#include "newlib/tools.h"
#include "rules/game_state.h"
#include "rules/skills.h"

HeldItem heldItem;

namespace {

bool ValidPosition(int p) {
  return p >= 0 && p < kBagEntries;
}

// The kind an entry of the tab's bag holds (books tell skill books and recipes apart).
int EntryKind(int tab, const BagEntry& e) {
  if (tab == kTabBooks) return e.kind == kItemRecipe ? kItemRecipe : kItemSkillBook;
  return tab == kTabMedicines ? kItemMedicine : kItemMaterial;
}

BagEntry* BagOfTab(int tab) {
  switch (tab) {
    case kTabMedicines:
      return gameState.items.medicine_bag;
    case kTabMaterials:
      return gameState.items.material_bag;
    case kTabBooks:
      return gameState.items.book_bag;
    default:
      return nullptr;
  }
}

// Equipment held as an instance of the game state (from a bag or a slot), or -1 for new or
// reward equipment, which is held by its type.
int HeldInstance(const HeldItem& held) {
  if (held.origin == kHeldNew || held.origin == kHeldReward) return -1;
  return UsedInstance(gameState.items, held.id) ? held.id : -1;
}

// The instance the held equipment goes into the bag as: its own, or a new one of its type.
int InstanceToStore(const HeldItem& held) {
  if (held.origin == kHeldNew || held.origin == kHeldReward)
    return NewInstance(gameState.items, held.id);
  return HeldInstance(held);
}

void HoldInstance(int instance, HeldItem* held) {
  held->Clear();
  held->kind = kItemEquipment;
  held->id = instance;
  held->count = 1;
  held->origin = kHeldFromBag;
  held->equipment = gameState.items.equipment_instances[instance];
}

void HoldStack(int kind, int number, int count, int position, HeldItem* held) {
  held->Clear();
  held->kind = kind;
  held->id = number;
  held->count = count;
  held->origin = kHeldFromBag;
  held->originPosition = position;
}

// Whether an entry holds the held stack's item (books of the same kind only).
bool SameItem(const BagEntry& e, int tab, const HeldItem& held) {
  return e.number == held.id && EntryKind(tab, e) == held.kind;
}

// The sort key of an entry; empty entries sort last.
long long SortKey(int tab, const BagEntry& e) {
  if (e.number < 0) return LLONG_MAX;
  if (tab != kTabBooks) return e.number;
  if (e.kind == kItemRecipe) return (1LL << 40) + e.number;
  const KfRecord& skill = skillTable[e.number];
  return (static_cast<long long>(skill.sect) << 20) + skill.tier;
}

// Every later entry that sorts before the one at a position is exchanged with it, position by
// position.
template <typename T, typename Key>
void OrderRange(T* first, T* last, Key key) {
  for (T* a = first; a != last; ++a)
    for (T* b = a + 1; b != last; ++b)
      if (key(*b) < key(*a)) std::swap(*a, *b);
}

}  // namespace

int TabOfKind(int kind) {
  switch (kind) {
    case kItemMedicine:
      return kTabMedicines;
    case kItemEquipment:
      return kTabEquipment;
    case kItemMaterial:
      return kTabMaterials;
    case kItemSkillBook:
    case kItemRecipe:
      return kTabBooks;
    default:
      return -1;
  }
}

int HeldSound(const HeldItem& held) {
  if (held.empty()) return -1;
  switch (held.kind) {
    case kItemMedicine:
      return kSoundMedicine;
    case kItemEquipment:
      return held.equipment.type >= 0 && held.equipment.type < kEquipTypeKinds
                 ? kEquipSoundFirst + held.equipment.type
                 : kEquipSoundFirst;
    case kItemMaterial:
      return kSoundMaterial;
    default:
      return kSoundBook;
  }
}

int PickFromBag(int tab, int p, bool whole, HeldItem* held) {
  if (!held->empty() || !ValidPosition(p)) return 0;
  if (tab == kTabEquipment) {
    const int instance = gameState.items.equipment_bag[p];
    if (!UsedInstance(gameState.items, instance)) return 0;
    HoldInstance(instance, held);
    held->originPosition = p;
    gameState.items.equipment_bag[p] = -1;
    return 1;
  }
  BagEntry* bag = BagOfTab(tab);
  if (!bag) return 0;
  BagEntry& e = bag[p];
  const int count = BagCount(e);
  if (count < 1 || !ValidItem(EntryKind(tab, e), e.number)) return 0;
  const int taken = whole ? count : 1;
  HoldStack(EntryKind(tab, e), e.number, taken, p, held);
  BagAddCount(e, -taken);
  return 1;
}

int DropOnBag(int p, HeldItem* held) {
  if (held->empty() || !ValidPosition(p)) return 0;
  const int tab = TabOfKind(held->kind);
  if (tab == kTabEquipment) {
    int32_t& entry = gameState.items.equipment_bag[p];
    const int before = UsedInstance(gameState.items, entry) ? entry : -1;
    const int instance = InstanceToStore(*held);
    if (instance < 0) return 0;
    entry = instance;
    if (before >= 0) {
      HoldInstance(before, held);
    } else {
      held->Clear();
    }
    return 1;
  }
  BagEntry* bag = BagOfTab(tab);
  if (!bag) return 0;
  BagEntry& e = bag[p];
  if (BagCount(e) == 0) {
    e = BagEntry{held->id, CTools::Mask(held->count), held->kind};
    held->Clear();
  } else if (SameItem(e, tab, *held)) {
    const int left = BagFillEntry(gameState.items, held->kind, p, held->id, held->count);
    if (left == held->count) return 0;
    if (left == 0) {
      held->Clear();
    } else {
      HoldStack(held->kind, held->id, left, -1, held);
    }
  } else {
    const BagEntry before = e;
    const int count = BagCount(e);
    e = BagEntry{held->id, CTools::Mask(held->count), held->kind};
    HoldStack(EntryKind(tab, before), before.number, count, -1, held);
  }
  return 1;
}

int StoreHeld(HeldItem* held) {
  if (held->empty()) return -1;
  const int tab = TabOfKind(held->kind);
  if (tab == kTabEquipment) {
    int target = held->originPosition;
    if (held->origin != kHeldFromBag || !ValidPosition(target) ||
        gameState.items.equipment_bag[target] >= 0)
      target = FreeEquipSlot(gameState.items);
    if (target < 0) return -1;
    const int instance = InstanceToStore(*held);
    if (instance < 0) return -1;
    gameState.items.equipment_bag[target] = instance;
    held->Clear();
    return target;
  }
  BagEntry* bag = BagOfTab(tab);
  if (!bag) return -1;
  int left = held->count;
  int target = -1;
  const int from = held->originPosition;
  if (held->origin == kHeldFromBag && ValidPosition(from) &&
      (BagCount(bag[from]) == 0 || SameItem(bag[from], tab, *held))) {
    const int rest = BagFillEntry(gameState.items, held->kind, from, held->id, left);
    if (rest < left) target = from;
    left = rest;
  }
  if (left > 0) {
    const int slot = FindBagSlot(gameState.items, held->kind, held->id);
    if (slot >= 0) {
      left = BagAddItems(gameState.items, held->kind, held->id, left);
      if (target < 0) target = slot;
    }
  }
  if (target < 0) return -1;
  if (left == 0) {
    held->Clear();
  } else {
    held->count = left;
  }
  return target;
}

void SortBag(int tab) {
  if (tab == kTabEquipment) {
    int32_t* bag = gameState.items.equipment_bag;
    std::vector<int32_t> used;
    for (int k = 0; k < kBagEntries; ++k)
      if (UsedInstance(gameState.items, bag[k])) used.push_back(bag[k]);
    for (int k = 0; k < kBagEntries; ++k) bag[k] = k < static_cast<int>(used.size()) ? used[k] : -1;
    OrderRange(bag, bag + used.size(),
               [](int32_t i) { return gameState.items.equipment_instances[i].type; });
    return;
  }
  BagEntry* bag = BagOfTab(tab);
  if (!bag) return;
  // Medicines keep the quick row: only the entries after it are merged and ordered.
  const int first = tab == kTabMedicines ? kQuickRow : 0;
  std::vector<BagEntry> stacks;
  for (int k = first; k < kBagEntries; ++k) {
    const int count = BagCount(bag[k]);
    if (count > 0 && ValidItem(EntryKind(tab, bag[k]), bag[k].number)) {
      BagEntry e = bag[k];
      e.kind = EntryKind(tab, e);
      e.count = count;
      stacks.push_back(e);
    }
    bag[k] =
        BagEntry{-1, CTools::Mask(0), tab == kTabBooks ? kItemSkillBook : EntryKind(tab, bag[k])};
  }
  // Added back one stack at a time, onto the first stack of the item with room, else into the
  // first empty entry, so stacks of the same item merge.
  for (const BagEntry& s : stacks) {
    int n = s.count;
    for (int k = first; k < kBagEntries && n > 0; ++k)
      if (BagCount(bag[k]) > 0 && bag[k].number == s.number && bag[k].kind == s.kind)
        n = BagFillEntry(gameState.items, s.kind, k, s.number, n);
    for (int k = first; k < kBagEntries && n > 0; ++k)
      if (BagCount(bag[k]) == 0) n = BagFillEntry(gameState.items, s.kind, k, s.number, n);
  }
  OrderRange(bag + first, bag + kBagEntries, [tab](const BagEntry& e) { return SortKey(tab, e); });
}
