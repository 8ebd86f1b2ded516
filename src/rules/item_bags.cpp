// The bags of counted items, sale prices and the use of medicines.
#include <algorithm>
#include <cstdint>

#include "newlib/tools.h"
#include "rules/items.h"

namespace {

bool Empty(const BagEntry& e) {
  return e.number < 0;
}

// A count of zero frees the entry through its number; the kind stays as it was. Callers clamp the
// count to 0..kStackMax first.
void Store(BagEntry& e, int count) {
  e.count = CTools::Mask(count);
  if (count == 0) e.number = -1;
}

// Whether an entry holds the item: the book bag tells its two kinds apart by the entry's kind.
bool Holds(const BagEntry& e, int kind, int number) {
  if (Empty(e) || e.number != number) return false;
  // Skill book 5 and recipe 5 can lie in the same bag, so only these two kinds compare e.kind;
  // elsewhere the bag settles it.
  return (kind != kItemSkillBook && kind != kItemRecipe) || e.kind == kind;
}

void EmptyBag(BagEntry* bag, int kind) {
  // Even a zero count is stored masked, since BagCount unmasks whatever it finds.
  for (int k = 0; k < kBagEntries; ++k) bag[k] = BagEntry{-1, CTools::Mask(0), kind};
}

constexpr int kBlockingCodes[] = {67, 68, 71, 89};

}  // namespace

void ClearEquipBag(ItemHoldings& items) {
  for (int32_t& entry : items.equipment_bag) entry = -1;
}

void ClearBags(ItemHoldings& items) {
  EmptyBag(items.medicine_bag, kItemMedicine);
  EmptyBag(items.book_bag, kItemSkillBook);
  EmptyBag(items.material_bag, kItemMaterial);
}

BagEntry* BagOfKind(ItemHoldings& items, int kind) {
  switch (kind) {
    case kItemMedicine:
      return items.medicine_bag;
    case kItemMaterial:
      return items.material_bag;
    case kItemSkillBook:
    case kItemRecipe:
      return items.book_bag;
    default:
      return nullptr;
  }
}

bool ValidItem(int kind, int number) {
  // Indexed by kind, so the order must follow the item kind constants, and the kind's range is
  // tested before the look-up.
  static constexpr int kCounts[] = {kMedicines, kInstances, kMaterials, kSkillBooks, kRecipes};
  return kind >= 0 && kind <= kItemRecipe && number >= 0 && number < kCounts[kind];
}

// Takes a mutable entry because a count outside 0..kStackMax is clamped and written back while
// reading.
int BagCount(BagEntry& e) {
  if (Empty(e)) return 0;
  const int count = std::clamp(CTools::Mask(e.count), 0, kStackMax);
  e.count = CTools::Mask(count);
  return count;
}

// The entry needs its number beforehand: on an empty one the count is stored but still reads as 0.
// Taking the last item frees the entry.
void BagAddCount(BagEntry& e, int d) {
  const int64_t count = static_cast<int64_t>(BagCount(e)) + d;
  Store(e, static_cast<int>(std::clamp<int64_t>(count, 0, kStackMax)));
}

void BagSetCount(BagEntry& e, int n) {
  Store(e, std::clamp(n, 0, kStackMax));
}

// Tops up a stack with room before opening a new entry, so stacks split only when full. Equipment
// has no counted bag and gets 0, as does a full bag.
int BagAddItem(ItemHoldings& items, int kind, int number) {
  BagEntry* bag = BagOfKind(items, kind);
  if (!bag || !ValidItem(kind, number)) return 0;
  for (int k = 0; k < kBagEntries; ++k) {
    if (Holds(bag[k], kind, number) && BagCount(bag[k]) < kStackMax) {
      BagAddCount(bag[k], 1);
      return 1;
    }
  }
  for (int k = 0; k < kBagEntries; ++k) {
    if (Empty(bag[k])) {
      bag[k] = BagEntry{number, CTools::Mask(1), kind};
      return 1;
    }
  }
  return 0;
}

int BagAddItems(ItemHoldings& items, int kind, int number, int n) {
  int added = 0;
  while (added < n && BagAddItem(items, kind, number)) ++added;
  // Returns what did not fit: n = 5 with room for 3 gives 2. A negative n counts as 0.
  return std::max(n, 0) - added;
}

int BagFillEntry(ItemHoldings& items, int kind, int position, int number, int n) {
  BagEntry* bag = BagOfKind(items, kind);
  if (!bag || !ValidItem(kind, number) || position < 0 || position >= kBagEntries) return n;
  BagEntry& e = bag[position];
  // Number and kind must be set before the loop, because BagCount reads an entry with a negative
  // number as 0.
  if (Empty(e)) e = BagEntry{number, CTools::Mask(0), kind};
  // An entry taken by another item is left alone and the whole n goes back to the caller.
  if (!Holds(e, kind, number)) return n;
  while (n > 0 && BagCount(e) < kStackMax) {
    e.count = CTools::Mask(BagCount(e) + 1);
    --n;
  }
  return n;
}

int FindBagSlot(ItemHoldings& items, int kind, int number) {
  BagEntry* bag = BagOfKind(items, kind);
  if (!bag || !ValidItem(kind, number)) return -1;
  for (int k = 0; k < kBagEntries; ++k)
    if (Holds(bag[k], kind, number) && BagCount(bag[k]) < kStackMax) return k;
  for (int k = 0; k < kBagEntries; ++k) {
    if (Empty(bag[k])) {
      // Only the count is reset; the number stays negative, so the entry remains free until the
      // caller fills it.
      bag[k].count = CTools::Mask(0);
      return k;
    }
  }
  return -1;
}

int FreeEquipSlot(const ItemHoldings& items) {
  for (int k = 0; k < kBagEntries; ++k)
    if (items.equipment_bag[k] < 0) return k;
  return -1;
}

// Takes one piece from the first stack of the material; without such a stack nothing happens.
void RemoveMaterial(ItemHoldings& items, int m) {
  for (BagEntry& e : items.material_bag) {
    if (Holds(e, kItemMaterial, m)) {
      BagAddCount(e, -1);
      return;
    }
  }
}

void MaterialTotals(ItemHoldings& items, int totals[kMaterials]) {
  std::fill(totals, totals + kMaterials, 0);
  // One material may fill several stacks, so their counts are summed; the range test keeps the
  // index inside totals.
  for (BagEntry& e : items.material_bag)
    if (e.number >= 0 && e.number < kMaterials) totals[e.number] += BagCount(e);
}

int SellPrice(const ItemHoldings& items, int kind, int number, int count,
              const std::function<int(int)>& bookPrice) {
  if (!ValidItem(kind, number)) return 0;
  int64_t price = 0;
  switch (kind) {
    case kItemMedicine:
      price = medicines[number].price;
      break;
    case kItemEquipment: {
      const EquipRecord* piece = UsedInstance(items, number);
      // An instance is a single piece, so count plays no part here; a free instance is worth 0.
      return piece ? piece->price / 2 : 0;
    }
    case kItemMaterial:
      price = materials[number].price;
      break;
    case kItemSkillBook:
      price = bookPrice ? bookPrice(number) : 0;
      break;
    case kItemRecipe:
      price = recipes[number].price;
      break;
  }
  // Halving comes after the multiplication, so rounding costs at most one per sale: price 5, count
  // 3 gives 15 / 2 = 7, not 3 * 2 = 6.
  return static_cast<int>(std::clamp<int64_t>(price * count / 2, INT32_MIN, INT32_MAX));
}

int CanUseMedicine(int m, const MedicineUnit* unit) {
  if (m < 0 || m >= kMedicines) return 0;
  // Without a unit, only medicines not limited to battle may be used.
  if (!unit) return medicines[m].battleOnly == 0 ? 1 : 0;
  if (!unit->hasUnit || unit->actionState == 1 || unit->actionState == 3) return 0;
  if (unit->hasBuffer)
    for (int code : kBlockingCodes)
      if (unit->hasBuffer(code)) return 0;
  return unit->cooldown < 1 ? 1 : 0;
}

int MedicineCooldown(int m, bool inBattle, int p, int f) {
  if (m < 0 || m >= kMedicines) return 0;
  const int64_t cooldown = medicines[m].cooldown;
  if (!Edition().plus || !inBattle) return static_cast<int>(cooldown);
  // The two percentages add up: cooldown 5 with p = 30 and f = 20 leaves 50 percent, 250 / 100 =
  // 2. From a total of 100 on, the cooldown is 0.
  const int64_t left = std::max<int64_t>(100 - static_cast<int64_t>(p) - f, 0);
  return static_cast<int>(std::clamp<int64_t>(cooldown * left / 100, INT32_MIN, INT32_MAX));
}
