// The first buttons of the question windows as the headless hosts call them: discarding (an
// instance freed, new equipment only let go), dismissing, and the refusals of a hand that holds
// the wrong thing or nothing.
#include "campaign/screens/popup_actions.h"

#include <gtest/gtest.h>

#include <cstring>

#include "campaign/world.h"
#include "rules/game_state.h"

namespace {

constexpr int kPiece = 6;

class PopupActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearInstances(gameState.items);
    EquipRecord& piece = gameState.items.equipment_instances[kPiece];
    piece = EquipRecord{};
    piece.picture = 1;
    piece.type = 2;
    piece.owner = -1;
    held.Clear();
  }
  HeldItem held;
};

TEST_F(PopupActionsTest, DiscardingFreesAnInstanceAndLetsGoOfNewEquipment) {
  held.kind = kItemEquipment;
  held.id = kPiece;
  held.count = 1;
  held.origin = kHeldFromBag;
  ASSERT_NE(UsedInstance(gameState.items, kPiece), nullptr);
  EXPECT_TRUE(PopupDiscard(&held));
  EXPECT_TRUE(held.empty());
  EXPECT_EQ(UsedInstance(gameState.items, kPiece), nullptr);

  // A purchase not yet stored holds a type number, not an instance: nothing else is freed.
  SetUp();
  held.kind = kItemEquipment;
  held.id = kPiece;
  held.count = 1;
  held.origin = kHeldNew;
  EXPECT_TRUE(PopupDiscard(&held));
  EXPECT_TRUE(held.empty());
  EXPECT_NE(UsedInstance(gameState.items, kPiece), nullptr);

  EXPECT_FALSE(PopupDiscard(&held));  // nothing held
  EXPECT_FALSE(PopupDiscard(nullptr));
}

TEST_F(PopupActionsTest, DismissingLeavesTheCityPlace) {
  std::memset(mapNodes, 0, sizeof mapNodes);
  mapNodes[3].places = 2;
  for (int32_t& member : gameState.city_members[3]) member = -1;
  place_character(3, 20);
  place_character(3, 21);
  EXPECT_EQ(PopupDismiss(20), 3);
  EXPECT_EQ(gameState.city_members[3][0], 21);
  EXPECT_EQ(PopupDismiss(20), -1);
}

TEST_F(PopupActionsTest, AHandWithTheWrongThingIsRefused) {
  held.kind = kItemMedicine;
  held.id = 1;
  held.count = 2;
  EXPECT_FALSE(PopupLearnBook(0, &held));  // not a book
  EXPECT_EQ(held.count, 2);
  held.kind = kItemSkillBook;
  EXPECT_TRUE(PopupUseMedicine(0, &held).empty());  // not a medicine
  EXPECT_EQ(held.count, 2);
  held.Clear();
  EXPECT_FALSE(PopupLearnBook(0, &held));
  EXPECT_TRUE(PopupUseMedicine(0, &held).empty());
  EXPECT_FALSE(PopupSell(&held));
  EXPECT_FALSE(PopupSell(nullptr));
}

}  // namespace
