// The crafting shop: the boxes, the test for a craft and the craft itself.
#include "campaign/crafting.h"

#include <gtest/gtest.h>

#include <vector>

#include "campaign/stores.h"
#include "rules/game_state.h"
#include "rules/items.h"

namespace {

constexpr int kPiece = 3;   // the instance in use
constexpr int kOther = 8;   // a second one
constexpr int kRecipe = 5;  // for type 2: two of material 1, one of material 4, fee 100

class CraftingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearInstances(gameState.items);
    ClearBags(gameState.items);
    for (int i : {kPiece, kOther}) {
      EquipRecord& piece = gameState.items.equipment_instances[i];
      piece = EquipRecord{};
      piece.picture = 1;
      piece.type = 2;
      piece.typeNumber = 40 + i;
      piece.owner = -1;
    }
    recipes[kRecipe] = Recipe(2, 100, {{1, 2}, {4, 1}}, 7);
    recipes[kRecipe + 1] = Recipe(2, 50, {{1, 1}}, 9);
    SetMoney(1000);
    achievementState.itemsCrafted = 0;
    SetStoreAchievementCheck(Count);
    triggers.clear();
  }
  void TearDown() override { SetStoreAchievementCheck(nullptr); }

  // A recipe for an equipment type, its fee, its (material, amount) pairs and a mark that it
  // writes into every crafting value.
  static MakeBookRecord Recipe(int forType, int fee, std::vector<std::pair<int, int>> parts,
                               int mark) {
    MakeBookRecord r{};
    r.picture = 1;
    r.forType = forType;
    r.fee = fee;
    for (int i = 0; i < kRecipeIngredients; ++i) {
      r.ingredient[i] = i < static_cast<int>(parts.size()) ? parts[i].first : -1;
      r.amount[i] = i < static_cast<int>(parts.size()) ? parts[i].second : 0;
    }
    for (int32_t& b : r.bonuses) b = mark;
    for (BufferEntry& b : r.buffers) b.code = mark;
    return r;
  }
  static void Materials(int m, int n) {
    ASSERT_EQ(BagAddItems(gameState.items, kItemMaterial, m, n), 0);
  }
  static int Owned(int m) {
    int totals[kMaterials];
    MaterialTotals(gameState.items, totals);
    return totals[m];
  }
  static HeldItem Held(int kind, int id, int origin = kHeldFromBag, int count = 1) {
    HeldItem h;
    h.kind = kind;
    h.id = id;
    h.count = count;
    h.origin = origin;
    return h;
  }
  static void Count(int trigger) { triggers.push_back(trigger); }
  static std::vector<int> triggers;
};

std::vector<int> CraftingTest::triggers;

TEST_F(CraftingTest, WhenACraftIsPossible) {
  const struct {
    const char* what;
    void (*arrange)(CraftingBoxes&);
    CraftRefusal result;
  } cases[] = {
      {"all there", [](CraftingBoxes&) {}, kCraftPossible},
      {"no piece", [](CraftingBoxes& b) { b.equipment = -1; }, kCraftBoxEmpty},
      {"no recipe", [](CraftingBoxes& b) { b.recipe = -1; }, kCraftBoxEmpty},
      {"a freed piece", [](CraftingBoxes& b) { FreeInstance(gameState.items, b.equipment); },
       kCraftBoxEmpty},
      {"a recipe past the table", [](CraftingBoxes& b) { b.recipe = kRecipes; }, kCraftBoxEmpty},
      {"too little money", [](CraftingBoxes&) { SetMoney(99); }, kCraftFee},
      {"another type",
       [](CraftingBoxes& b) { gameState.items.equipment_instances[b.equipment].type = 3; },
       kCraftWrongType},
      {"one material short", [](CraftingBoxes&) { RemoveMaterial(gameState.items, 4); },
       kCraftMaterials},
      {"a material outside the table",
       [](CraftingBoxes&) { recipes[kRecipe].ingredient[2] = kMaterials; }, kCraftBadMaterial},
      // Three of material 1 in two ingredients: each alone is covered by the two owned, both
      // together are not.
      {"the same material twice",
       [](CraftingBoxes&) {
         recipes[kRecipe].ingredient[2] = 1;
         recipes[kRecipe].amount[2] = 1;
       },
       kCraftMaterials},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Materials(1, 2);
    Materials(4, 1);
    CraftingBoxes boxes;
    boxes.equipment = kPiece;
    boxes.recipe = kRecipe;
    c.arrange(boxes);
    EXPECT_EQ(CraftTest(boxes), c.result);
    if (c.result != kCraftPossible) {
      EXPECT_EQ(Craft(&boxes), 0);
    }
  }
}

TEST_F(CraftingTest, CraftingTwiceReplacesTheFirstCrafting) {
  Materials(1, 9);
  Materials(1, 1);  // a second stack: 10 of material 1
  Materials(4, 1);
  CraftingBoxes boxes;
  boxes.equipment = kPiece;
  boxes.recipe = kRecipe;
  ASSERT_EQ(Craft(&boxes), 1);
  const EquipRecord& piece = gameState.items.equipment_instances[kPiece];
  EXPECT_EQ(piece.crafts, 1);
  EXPECT_EQ(piece.craft[kBonusCritical], 7);
  EXPECT_EQ(piece.craftBuffers[1].code, 7);
  EXPECT_EQ(Money(), 900);
  EXPECT_EQ(Owned(1), 8);
  EXPECT_EQ(Owned(4), 0);
  EXPECT_EQ(boxes.recipe, -1);  // the recipe book is used up
  EXPECT_EQ(boxes.equipment, kPiece);
  EXPECT_EQ(boxes.piece.crafts, 1);
  EXPECT_EQ(CraftTest(boxes), kCraftBoxEmpty);

  boxes.recipe = kRecipe + 1;
  ASSERT_EQ(Craft(&boxes), 1);
  EXPECT_EQ(piece.crafts, 2);
  for (int b = 0; b < kCraftBonuses; ++b) EXPECT_EQ(piece.craft[b], 9) << b;
  for (const BufferEntry& b : piece.craftBuffers) EXPECT_EQ(b.code, 9);
  EXPECT_EQ(piece.type, 2);  // the type's own values stay
  EXPECT_EQ(Money(), 850);
  EXPECT_EQ(Owned(1), 7);
  EXPECT_EQ(achievementState.itemsCrafted, 2);
  EXPECT_EQ(triggers, (std::vector<int>{3, 3}));
}

TEST_F(CraftingTest, PuttingIntoTheBoxesAndTakingBack) {
  CraftingBoxes boxes;
  HeldItem held = Held(kItemEquipment, kPiece);
  held.originPosition = 12;
  ASSERT_EQ(DropIntoBox(&boxes, &held), 1);
  EXPECT_TRUE(held.empty());
  EXPECT_EQ(boxes.equipment, kPiece);
  EXPECT_EQ(boxes.piece.typeNumber, 40 + kPiece);

  // Another piece exchanges with the one in the box.
  held = Held(kItemEquipment, kOther, kHeldFromSlot);
  ASSERT_EQ(DropIntoBox(&boxes, &held), 1);
  EXPECT_EQ(boxes.equipment, kOther);
  EXPECT_EQ(held.id, kPiece);
  EXPECT_EQ(held.origin, kHeldFromBox);
  EXPECT_EQ(held.originPosition, kEquipmentBox);
  EXPECT_EQ(held.equipment.typeNumber, 40 + kPiece);

  // A right release puts it back only into an empty box.
  EXPECT_EQ(ReturnToBox(&boxes, &held), 0);
  EXPECT_EQ(TakeFromBox(&boxes, kEquipmentBox, &held), 0);  // something is held already
  HeldItem none;
  ASSERT_EQ(TakeFromBox(&boxes, kEquipmentBox, &none), 1);
  EXPECT_EQ(none.id, kOther);
  EXPECT_EQ(boxes.equipment, -1);
  EXPECT_EQ(ReturnToBox(&boxes, &held), 1);
  EXPECT_EQ(boxes.equipment, kPiece);
  EXPECT_TRUE(held.empty());

  // A recipe book goes into the recipe box; a stack of two or a purchase does not go in.
  held = Held(kItemRecipe, kRecipe, kHeldFromBag, 2);
  EXPECT_EQ(DropIntoBox(&boxes, &held), 0);
  held.count = 1;
  ASSERT_EQ(DropIntoBox(&boxes, &held), 1);
  EXPECT_EQ(boxes.recipe, kRecipe);
  held = Held(kItemEquipment, 41, kHeldNew);
  EXPECT_EQ(DropIntoBox(&boxes, &held), 0);
  held = Held(kItemMedicine, 3);
  EXPECT_EQ(DropIntoBox(&boxes, &held), 0);
  held = Held(kItemEquipment, 500);  // a free instance
  EXPECT_EQ(DropIntoBox(&boxes, &held), 0);

  held.Clear();
  ASSERT_EQ(TakeFromBox(&boxes, kRecipeBox, &held), 1);
  EXPECT_EQ(held.kind, kItemRecipe);
  EXPECT_EQ(held.id, kRecipe);
  EXPECT_EQ(boxes.recipe, -1);
  EXPECT_FALSE(boxes.empty());
  HeldItem empty;
  EXPECT_EQ(TakeFromBox(&boxes, 2, &empty), 0);
}

}  // namespace
