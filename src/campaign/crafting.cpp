// The crafting shop's rules.
#include "campaign/crafting.h"

#include <algorithm>
#include <iterator>

#include "campaign/stores.h"
#include "rules/game_state.h"
#include "rules/statistics.h"

namespace {

constexpr int kCraftTrigger = 3;

// Rebuilds the held item as a single piece marked with the box it came from; ReturnToBox relies on
// that mark.
void HoldFromBox(int box, int id, const EquipRecord& piece, HeldItem* held) {
  held->Clear();
  held->kind = box == kEquipmentBox ? kItemEquipment : kItemRecipe;
  held->id = id;
  held->count = 1;
  held->origin = kHeldFromBox;
  held->originPosition = box;
  if (box == kEquipmentBox) held->equipment = piece;
}

// Returns the slot by reference so callers can read and write it; -1 means empty. Any box but the
// equipment one selects the recipe, so the box number has to be tested before.
int& BoxSlot(CraftingBoxes* boxes, int box) {
  return box == kEquipmentBox ? boxes->equipment : boxes->recipe;
}

// Accepts exactly one item that is neither new nor a reward. Equipment must be an instance in use.
bool Boxable(const HeldItem& held) {
  if (held.empty() || held.count != 1 || held.origin == kHeldNew || held.origin == kHeldReward)
    return false;
  if (held.kind == kItemEquipment) return UsedInstance(gameState.items, held.id) != nullptr;
  return held.kind == kItemRecipe && ValidItem(kItemRecipe, held.id);
}

}  // namespace

// Fills an empty box or swaps with its content, in which case the old item ends up in the hand.
int DropIntoBox(CraftingBoxes* boxes, HeldItem* held) {
  if (!Boxable(*held)) return 0;
  const int box = held->kind == kItemEquipment ? kEquipmentBox : kRecipeBox;
  const int old = BoxSlot(boxes, box);
  // Copied before the new piece overwrites it, since the swap still has to hand the old one back.
  const EquipRecord old_piece = boxes->piece;
  BoxSlot(boxes, box) = held->id;
  if (box == kEquipmentBox) boxes->piece = gameState.items.equipment_instances[held->id];
  if (old < 0)
    held->Clear();
  else
    HoldFromBox(box, old, old_piece, held);
  return 1;
}

int TakeFromBox(CraftingBoxes* boxes, int box, HeldItem* held) {
  if (!held->empty() || (box != kEquipmentBox && box != kRecipeBox)) return 0;
  const int id = BoxSlot(boxes, box);
  if (id < 0) return 0;
  BoxSlot(boxes, box) = -1;
  HoldFromBox(box, id, boxes->piece, held);
  return 1;
}

int ReturnToBox(CraftingBoxes* boxes, HeldItem* held) {
  if (held->empty() || held->origin != kHeldFromBox) return 0;
  const int box = held->originPosition;
  if (box != kEquipmentBox && box != kRecipeBox) return 0;
  // A box filled in the meantime refuses the return, and the item stays in the hand.
  if (BoxSlot(boxes, box) >= 0) return 0;
  BoxSlot(boxes, box) = held->id;
  if (box == kEquipmentBox) boxes->piece = held->equipment;
  held->Clear();
  return 1;
}

// Changes nothing. The order of the tests decides which refusal is reported when several apply:
// the fee comes before the type, the type before the materials.
CraftRefusal CraftTest(const CraftingBoxes& boxes) {
  const EquipRecord* piece = UsedInstance(gameState.items, boxes.equipment);
  if (!piece || !ValidItem(kItemRecipe, boxes.recipe)) return kCraftBoxEmpty;
  const MakeBookRecord& recipe = recipes[boxes.recipe];
  if (Money() < recipe.fee) return kCraftFee;
  if (recipe.forType != piece->type) return kCraftWrongType;
  // Needs are summed per material first. A recipe listing the same one with 2 and 3 needs 5;
  // tested singly, 4 owned would pass both.
  int64_t needed[kMaterials] = {};
  for (int i = 0; i < kRecipeIngredients; ++i) {
    const int m = recipe.ingredient[i];
    if (m == -1) continue;
    if (m < 0 || m >= kMaterials) return kCraftBadMaterial;
    needed[m] += recipe.amount[i];
  }
  int owned[kMaterials];
  MaterialTotals(gameState.items, owned);
  for (int m = 0; m < kMaterials; ++m)
    if (owned[m] < needed[m]) return kCraftMaterials;
  return kCraftPossible;
}

int Craft(CraftingBoxes* boxes) {
  // Everything is tested before the first payment, so a refused craft costs nothing.
  if (CraftTest(*boxes) != kCraftPossible) return 0;
  const MakeBookRecord& recipe = recipes[boxes->recipe];
  EquipRecord& piece = gameState.items.equipment_instances[boxes->equipment];
  AddMoney(-recipe.fee);
  for (int i = 0; i < kRecipeIngredients; ++i)
    for (int n = 0; recipe.ingredient[i] != -1 && n < recipe.amount[i]; ++n)
      RemoveMaterial(gameState.items, recipe.ingredient[i]);
  // The recipe's bonuses and buffers replace those of an earlier craft; they do not add up.
  std::copy(std::begin(recipe.bonuses), std::end(recipe.bonuses), piece.craft);
  std::copy(std::begin(recipe.buffers), std::end(recipe.buffers), piece.craftBuffers);
  ++piece.crafts;
  // The box keeps its own copy of the piece, which must be renewed after the live instance has
  // changed.
  boxes->piece = piece;
  // Counted before the check below, so this craft can already complete an achievement.
  CountCrafted();
  // The recipe is used up, while the piece stays in its box.
  boxes->recipe = -1;
  RunStoreAchievementCheck(kCraftTrigger);
  return 1;
}
