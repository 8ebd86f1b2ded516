// Equipment instances, wearing them and the values worn pieces add.
#include <algorithm>
#include <cstring>

#include "rules/character.h"
#include "rules/items.h"

namespace {

// Pieces of equipment are created, freed, refreshed, worn and summed here. NewInstance copies a
// type record into a free slot of the holdings, Wear stores that slot's number in the character's
// record, and the sums look the number up again through UsedInstance, so a freed piece drops out
// of them. A negative picture marks a free slot throughout. SetCollection fills the two pointers
// below and NewInstance reads them.
int32_t* collected_types = nullptr;
void (*achievement_check)(int trigger) = nullptr;

constexpr int kCollectTrigger = 7;
// Indexed by type: type 0 goes to slot 2, type 2 to slot 4, and the weapon types 4 to 6 share slot
// 0.
constexpr int kSlotOfType[kEquipTypeKinds] = {2, 1, 4, 3, 0, 0, 0};
constexpr int kFirstWeaponType = 4;

int Saturate(int64_t sum) {
  return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Visits the pieces the character wears, in slot order.
template <typename Visit>
void ForWorn(const ManRecord& man, const ItemHoldings& items, Visit visit) {
  for (int i : man.equip)
    if (const EquipRecord* piece = UsedInstance(items, i)) visit(*piece);
}

}  // namespace

void ClearInstances(ItemHoldings& items) {
  for (EquipRecord& instance : items.equipment_instances) instance.picture = -1;
}

void SetCollection(int32_t* collected, void (*check)(int trigger)) {
  collected_types = collected;
  achievement_check = check;
}

int NewInstance(ItemHoldings& items, int t) {
  if (t < 0 || t >= EquipmentTypeCount() || equipTypes[t].picture < 0) return -1;
  for (int i = 0; i < kInstances; ++i) {
    EquipRecord& slot = items.equipment_instances[i];
    if (slot.picture >= 0) continue;
    // The whole record is replaced because freeing a slot changes only its picture and leaves the
    // former piece's values behind.
    slot = equipTypes[t];
    slot.crafts = 0;
    // The flags end at type 1034, so later types must not be marked. The mark is set before the
    // check runs.
    if (t < kBaseEquipment) {
      if (collected_types) collected_types[t] = 1;
      if (achievement_check) achievement_check(kCollectTrigger);
    }
    return i;
  }
  return -1;
}

void FreeInstance(ItemHoldings& items, int i) {
  if (i >= 0 && i < kInstances) items.equipment_instances[i].picture = -1;
}

EquipRecord* UsedInstance(ItemHoldings& items, int i) {
  if (i < 0 || i >= kInstances || items.equipment_instances[i].picture < 0) return nullptr;
  return &items.equipment_instances[i];
}

const EquipRecord* UsedInstance(const ItemHoldings& items, int i) {
  if (i < 0 || i >= kInstances || items.equipment_instances[i].picture < 0) return nullptr;
  return &items.equipment_instances[i];
}

// Call this only for an instance in use: the picture copied from the type would turn a free slot
// into a taken one.
void RefreshInstance(EquipRecord& instance) {
  const int t = instance.typeNumber;
  if (t < 0 || t >= EquipmentTypeCount() || equipTypes[t].picture < 0) return;
  EquipRecord kept = instance;
  instance = equipTypes[t];
  instance.crafts = kept.crafts;
  std::memcpy(instance.craft, kept.craft, sizeof(kept.craft));
  std::memcpy(instance.craftBuffers, kept.craftBuffers, sizeof(kept.craftBuffers));
  instance.owner = kept.owner;
}

int SlotOfType(int type) {
  return type >= 0 && type < kEquipTypeKinds ? kSlotOfType[type] : -1;
}

int WeaponPose(int type) {
  return type >= kFirstWeaponType && type < kEquipTypeKinds ? type - kFirstWeaponType : -1;
}

int CanWear(int c, const WearerStats& s, const EquipRecord& piece) {
  if (piece.picture < 0 || SlotOfType(piece.type) < 0) return 0;
  if (s.level + 1 < piece.needLevel) return 0;
  if (s.str < piece.needStr || s.con < piece.needCon || s.dex < piece.needDex ||
      s.wis < piece.needWis)
    return 0;
  if (piece.exclusive != 0 && piece.owner != -1 && piece.owner != c) return 0;
  return 1;
}

int Wear(ManRecord& man, int c, ItemHoldings& items, int i) {
  EquipRecord* piece = UsedInstance(items, i);
  if (!piece) return 0;
  const int slot = SlotOfType(piece->type);
  if (slot < 0) return 0;
  if (piece->exclusive != 0) piece->owner = c;
  man.equip[slot] = i;
  return 1;
}

// The piece keeps its owner, so an exclusive one stays bound after it is taken off.
int TakeOff(ManRecord& man, int slot) {
  if (slot < 0 || slot >= kManEquipSlots) return -1;
  const int i = man.equip[slot];
  man.equip[slot] = -1;
  return i < 0 ? -1 : i;
}

int WornSum(const ManRecord& man, const ItemHoldings& items, int32_t EquipRecord::*field) {
  int64_t sum = 0;
  ForWorn(man, items, [&](const EquipRecord& piece) { sum += piece.*field; });
  return Saturate(sum);
}

int WornBonus(const ManRecord& man, const ItemHoldings& items, CraftBonus bonus) {
  if (bonus < 0 || bonus >= kCraftBonuses) return 0;
  int64_t sum = 0;
  ForWorn(man, items, [&](const EquipRecord& piece) {
    // Widened before adding, so that two large values cannot overflow 32 bits; Saturate limits the
    // final sum.
    sum += static_cast<int64_t>(piece.bonus[bonus]) + piece.craft[bonus];
  });
  return Saturate(sum);
}

int WornResist(const ManRecord& man, const ItemHoldings& items, int element) {
  // WornBonus cannot catch a wrong element: 3 would give kBonusElement0, which is a valid bonus
  // but no resistance.
  if (element < 0 || element > 2) return 0;
  return WornBonus(man, items, static_cast<CraftBonus>(kBonusResist0 + element));
}

int WornElementBonus(const ManRecord& man, const ItemHoldings& items, int element) {
  if (element < 0 || element > 2) return 0;
  return WornBonus(man, items, static_cast<CraftBonus>(kBonusElement0 + element));
}

int WeaponReach(const ManRecord& man, const ItemHoldings& items, int flag) {
  if (flag == 0) return 0;
  // ForWorn would visit every piece, while this search must stop at the first match.
  for (int i : man.equip)
    if (const EquipRecord* piece = UsedInstance(items, i); piece && piece->reachBonus > 0)
      return piece->reachBonus;
  return 0;
}
