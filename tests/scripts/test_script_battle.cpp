// A stage script driving the battle model: its opening when the battle starts, a condition that
// brings a unit on in the second turn after an action, and its victory block when the turn
// outcome holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/battle_fixture.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"
#include "scripts/test_keywords.h"

namespace battle_test {
namespace {

class ScriptBattleTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    SetKeywords(script_test::kTestKeywords,
                static_cast<int>(std::size(script_test::kTestKeywords)));
  }
  bool Scene(const std::string& call) const {
    return std::find(scenes_.calls.begin(), scenes_.calls.end(), call) != scenes_.calls.end();
  }
  CStageScript stage_script_;
};

TEST_F(ScriptBattleTest, OpeningConditionAndVictoryBlockPlayInTheBattle) {
  jwtest::WriteFile(dir_ / "script.txt",
                    "HEADER_END\r\nSECTION\r\nWIN_IF\t0\t3\r\nLOSE_IF\t1\t0\r\nTALK\t0\r\n"
                    "CONDITIONS\r\nCONDITION_0\t0\tTURN\tVALUE\t=\t2\r\n"
                    "WIN{\r\nTALK\t2\r\n}WIN\r\nSECTION_END\r\n"
                    "EXECUTE_START_0{\r\nMAN_ON\t201\t1\r\nEXEC_MSG\tmore\r\nTALK_EVENT\t1\r\n"
                    "}EXECUTE_END_0\r\n");
  ASSERT_TRUE(stage_script_.LoadFile(kStage, "script.txt"));
  Field({"A....", ".....", "a...."});
  MakeCharacter(201);
  stagePositions.enemy[1] = At(4, 2);
  StageCharacterAI& ai = stageCharacterAI[201];
  ai.side = kSideEnemy;
  ai.present = 1;
  ai.moveMode = 1;

  BattleHosts h = hosts();
  h.script = &stage_script_;
  model_ = std::make_unique<BattleModel>(h);
  ASSERT_TRUE(model_->Prepare(kStage, header_, BattleModel::StageSource::kBuilt));
  for (auto [c, cell] : ours_) ASSERT_TRUE(Do("deploy " + std::to_string(c) + " " + Xy(cell)));
  ASSERT_TRUE(Do("start"));
  EXPECT_TRUE(Scene("talk 7 0"));

  ASSERT_TRUE(Do("end"));  // turn 1
  EXPECT_EQ(FindUnit(201), -1);
  EXPECT_EQ(model_->Turn(), 1);
  ASSERT_TRUE(Do("end"));  // the first action of turn 2
  ASSERT_NE(FindUnit(201), -1) << LogText();
  EXPECT_EQ(units[FindUnit(201)].cell, At(4, 2));
  EXPECT_TRUE(Scene("talk 7 1"));
  EXPECT_FALSE(stage_script_.Condition(0).type == kCondNone);
  EXPECT_FALSE(Scene("talk 7 2"));

  ASSERT_TRUE(Do("end"));  // turn 3: the turn outcome holds
  EXPECT_EQ(model_->outcome(), BattleOutcome::kWon) << LogText();
  EXPECT_TRUE(Scene("talk 7 2"));
  EXPECT_EQ(std::count(scenes_.calls.begin(), scenes_.calls.end(), "talk 7 1"), 1);
}

}  // namespace
}  // namespace battle_test
