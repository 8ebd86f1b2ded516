// The party screen run headless on the data set: clicks from a script, shots of the back
// buffer looked at pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "campaign/gamestate.h"
#include "campaign/party/party_layout.h"
#include "campaign/party/party_view.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/gametext.h"
#include "rules/skills.h"
#include "support/test_support.h"

namespace {

using namespace party_layout;

constexpr uint16_t Rgb555(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}
constexpr uint16_t kChart = 4855;
constexpr uint16_t kHpBar = Rgb555(154, 59, 46);

class PartyScreenShots : public ::testing::Test {
 protected:
  void SetUp() override {
    jwtest::LinkGameData(dir_.path());
    back_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_EQ(StartDisplay(), 1);
    plat::script::OnEnd([] {
      ADD_FAILURE() << "the clicks ran out before the screen closed";
      std::_Exit(1);
    });
    load_game_texts();
    LoadGameFonts();
    allocate_tables();
    load_game_data();
    new_game();
  }
  void TearDown() override {
    free_tables();
    FreeGameFonts();
    StopDisplay();
    plat::Shutdown();
    std::filesystem::current_path(back_);
  }
  // Plays the lines and then closes the screen with its button.
  void Play(const std::string& lines) {
    const std::string close = "click " + std::to_string(kButtonX + 2 * kButtonStep + 20) + " " +
                              std::to_string(kTabY + 10) + "\n";
    jwtest::WriteFile(dir_ / "input.txt", "wait 30\n" + lines + close + "wait 200\n");
    std::string error;
    ASSERT_TRUE(plat::script::Load((dir_ / "input.txt").string(), error)) << error;
  }
  jwtest::Picture Shot(const std::string& name) {
    jwtest::Picture picture;
    EXPECT_TRUE(jwtest::ReadPng(dir_ / name, picture)) << name;
    return picture;
  }

  jwtest::TempDir dir_;
  std::filesystem::path back_;
};

TEST_F(PartyScreenShots, TheCardShowsItsBarsAndNumbersAndTheChartsTheirValues) {
  ManRecord& man = roster[0];
  for (int32_t& curve : man.statCurve) curve = 65;  // the first chart at its full size
  man.hpCurve = man.rageCurve = man.mpCurve = 0;    // the second chart empty on the left
  attributes.AddHp(0, 100000, true, true);          // full, with the worn pieces
  ASSERT_EQ(attributes.Hp(0, true, true), attributes.MaxHp(0, true, true));
  Play("wait 50\nshot card.png\n");
  RunPartyScreen(-1, kPartyMapMode);
  const jwtest::Picture shot = Shot("card.png");
  ASSERT_EQ(shot.width, 1024);
  // The HP bar (the second) is full: its colour at its start and near its end.
  const int barY = kCardY + kCardBarY + kCardRowStep + kBarH / 2;
  EXPECT_EQ(shot.Pixel555(kCardX + kCardBarX + 3, barY), kHpBar);
  EXPECT_EQ(shot.Pixel555(kCardX + kCardBarX + kBarW - 4, barY), kHpBar);
  // Each of the twelve numbers writes ink at its place.
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    bool ink = false;
    for (int x = 0; x < 24 && !ink; ++x)
      for (int y = 2; y < 16 && !ink; ++y)
        ink = shot.Pixel555(kCardX + kCardLeftX + x, kCardY + kCardLeftY + kCardRowStep * k + y) ==
              Rgb555(40, 32, 32);
    EXPECT_TRUE(ink);
  }
  // The first chart reaches 50 pixels left of its centre; the second does not reach 20.
  EXPECT_EQ(shot.Pixel555(kChartX + kChartCentreX - 50, kChartY + kChartCentreY), kChart);
  EXPECT_EQ(shot.Pixel555(kChartX + kChartCentreX + 50, kChartY + kChartCentreY), kChart);
  EXPECT_NE(shot.Pixel555(kChartX + kChartStep + kChartCentreX - 20, kChartY + kChartCentreY),
            kChart);
}

std::string Click(int x, int y) {
  return "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 30\n";
}

TEST_F(PartyScreenShots, AWeaponGoesIntoTheBagAndIsWornAgainFromAnotherSlot) {
  const int weapon = roster[0].equip[0];
  ASSERT_GE(weapon, 0);
  const int slot = kCardX + kCardSlotX + 20;
  const int cell = kCellX + 3 * kCell + kCell / 2;     // bag position 3
  Play(Click(kTabX + 2 * kTabStep + 40, kTabY + 10) +  // items page
       Click(slot, kCardY + kCardSlotY + 20) +         // the weapon taken off
       Click(cell, kCellY + kCell / 2));               // into the bag
  RunPartyScreen(-1, kPartyMapMode);
  EXPECT_EQ(roster[0].equip[0], -1);
  EXPECT_EQ(gameState.items.equipment_bag[3], weapon);
  Play(Click(kTabX + 2 * kTabStep + 40, kTabY + 10) +
       Click(kBagTabX + kBagTabStep + 30, kBagTabY + 12) +          // the equipment tab
       Click(cell, kCellY + kCell / 2) +                            // picked again
       Click(slot, kCardY + kCardSlotY + 2 * kCardSlotStep + 20));  // dropped on slot 2
  RunPartyScreen(-1, kPartyMapMode);
  EXPECT_EQ(roster[0].equip[0], weapon);
  EXPECT_EQ(gameState.items.equipment_bag[3], -1);
  EXPECT_TRUE(heldItem.empty());
}

TEST_F(PartyScreenShots, ABookDroppedOnTheCardIsLearnedThroughTheWindow) {
  int k = 0;
  while (k < kSkillBooks && !skills.CanLearnFromBook(0, k)) ++k;
  ASSERT_LT(k, kSkillBooks) << "no book that character 0 may learn";
  gameState.items.book_bag[0] = BagEntry{k, CTools::Mask(1), kItemSkillBook};
  Play(Click(kTabX + 2 * kTabStep + 40, kTabY + 10) +           // items page
       Click(kBagTabX + 3 * kBagTabStep + 30, kBagTabY + 12) +  // books
       Click(kCellX + kCell / 2, kCellY + kCell / 2) +          // the book
       Click(kCardX + 200, kCardY + 150) +                      // on the card
       "key Enter\nwait 30\n");                                 // the window's first button
  RunPartyScreen(-1, kPartyMapMode);
  EXPECT_TRUE(characters.KnowsSkill(0, k));
  EXPECT_EQ(gameState.items.book_bag[0].number, -1);
  EXPECT_TRUE(heldItem.empty());
}

}  // namespace
