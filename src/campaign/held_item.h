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
