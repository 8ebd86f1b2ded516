// The crafting shop's rules: an owned piece of equipment in the equipment box, a recipe book in
// the recipe box, and the craft that writes the recipe's bonuses and buffers into the piece
// for its fee and materials. No drawing: the crafting screen calls these.
#pragma once

#include "campaign/held_item.h"

enum CraftBox { kEquipmentBox = 0, kRecipeBox = 1 };

// What the two boxes hold. The piece stays an owned instance while it is in the box.
struct CraftingBoxes {
  int equipment = -1;   // instance, -1 empty
  int recipe = -1;      // recipe number, -1 empty
  EquipRecord piece{};  // a copy of the boxed instance, for drawing

  bool empty() const { return equipment < 0 && recipe < 0; }
};

// A press inside the crafting panel with an item held: one piece of owned equipment goes into
// the equipment box, one recipe book into the recipe box; what that box held becomes the held
// item (from the box). Returns 1 when something was put in, 0 without a change.
int DropIntoBox(CraftingBoxes* boxes, HeldItem* held);
// A press on a box with nothing held: its content becomes the held item (from the box).
int TakeFromBox(CraftingBoxes* boxes, int box, HeldItem* held);
// The right release over an item taken from a box: it goes back while that box is empty.
int ReturnToBox(CraftingBoxes* boxes, HeldItem* held);

// Why a craft is not possible, in the order tested.
enum CraftRefusal {
  kCraftPossible = 0,
  kCraftBoxEmpty,     // a box is empty, or names what is not there
  kCraftFee,          // the money is below the fee
  kCraftWrongType,    // the recipe is for another equipment type
  kCraftMaterials,    // the bag holds too few of an ingredient (amounts of one material added)
  kCraftBadMaterial,  // an ingredient is not a material of the table
};
CraftRefusal CraftTest(const CraftingBoxes& boxes);
// Crafts when CraftTest allows it: pays the fee, takes the materials one at a time, copies the
// recipe's bonuses and buffers over the piece's crafting block (replacing an earlier one),
// counts the craft on the piece and in the statistics, uses up the recipe book and runs the
// craft achievements. Returns 1 when crafted.
int Craft(CraftingBoxes* boxes);
