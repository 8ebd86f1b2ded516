// The system window's model: the sliders grabbed in their areas and following the pointer
// within 0..100, the check box, the values taken over into the game state and applied, and
// the values of the opening put back when the window is left without taking them over.
#include "campaign/screens/system_window.h"

#include <gtest/gtest.h>

#include "a_lib/a_dsound.h"
#include "rules/game_state.h"

namespace {

class SystemWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gameState.musicVolume = 50;
    gameState.soundVolume = 50;
    gameState.battleSpeed = 40;
    gameState.battleOption = 1;
    model.Open();
  }
  SystemWindowModel model;
};

TEST_F(SystemWindowTest, OpeningShowsTheStoredValues) {
  EXPECT_EQ(model.values[0], 50);
  EXPECT_EQ(model.values[2], 40);
  EXPECT_TRUE(model.option);
  EXPECT_EQ(model.KnobX(0), kSliderStartX + 77);
  EXPECT_EQ(model.KnobX(2), kSliderStartX + 62);
}

TEST_F(SystemWindowTest, ASliderFollowsThePointerWithinItsRange) {
  const struct {
    int x, value;
  } cases[] = {{kSliderStartX, 0},        {kSliderStartX + 11, 0},  {kSliderStartX + 11 + 155, 100},
               {kSliderAreaRight, 100},   {kSliderStartX + 88, 49}, {0, 0},
               {kSliderStartX + 400, 100}};
  ASSERT_TRUE(model.Press(kSliderStartX + 20, SliderY(1) + 5));
  EXPECT_EQ(model.grabbed, 1);
  for (const auto& c : cases) {
    model.Drag(c.x);
    EXPECT_EQ(model.values[1], c.value) << c.x;
    EXPECT_EQ(sound.EffectVolume(), c.value) << "heard while dragged";
  }
  model.Release();
  model.Drag(kSliderStartX + 88);
  EXPECT_EQ(model.values[1], 100);  // let go: no longer follows
}

TEST_F(SystemWindowTest, PressesOutsideTheAreasGrabNothing) {
  EXPECT_FALSE(model.Press(kSliderStartX - 1, SliderY(0) + 5));
  EXPECT_FALSE(model.Press(kSliderAreaRight + 1, SliderY(0) + 5));
  EXPECT_FALSE(model.Press(kSliderStartX + 5, SliderY(2) + kSliderHeight));
  EXPECT_EQ(model.grabbed, -1);
  EXPECT_TRUE(model.Press(kSliderStartX, SliderY(2) + kSliderHeight - 1));
  EXPECT_EQ(model.grabbed, 2);
}

TEST_F(SystemWindowTest, TheCheckBoxTogglesTheBattleOption) {
  EXPECT_TRUE(model.Press(kCheckLeft, kCheckTop));
  EXPECT_FALSE(model.option);
  EXPECT_TRUE(model.Press(kCheckRight, kCheckBottom));
  EXPECT_TRUE(model.option);
  EXPECT_FALSE(model.Press(kCheckLeft - 1, kCheckTop));
  model.Press(kCheckLeft, kCheckTop);
  model.TakeOver();
  EXPECT_EQ(gameState.battleOption, 0);
}

TEST_F(SystemWindowTest, TakingOverStoresAndAppliesRestoringPutsTheOpeningBack) {
  model.Press(kSliderStartX, SliderY(2) + 1);
  model.Drag(kSliderStartX + 11 + 155);
  model.Release();
  model.Press(kSliderStartX, SliderY(0) + 1);
  model.Drag(0);  // the music to the far left: 0
  model.Release();
  EXPECT_EQ(model.values[0], 0);
  EXPECT_EQ(battleSpeedStep, 5);
  model.Restore();
  EXPECT_EQ(battleSpeedStep, 2);
  EXPECT_EQ(gameState.battleSpeed, 40);
  model.TakeOver();
  EXPECT_EQ(gameState.battleSpeed, 100);
  EXPECT_EQ(gameState.musicVolume, 0);
  EXPECT_EQ(gameState.soundVolume, 50);
  EXPECT_EQ(battleSpeedStep, 5);
}

}  // namespace
