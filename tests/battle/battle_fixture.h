// The battle model's test fixture: a temporary game folder, the ASCII battlefield and the host
// doubles of battle_fixture_field.h, and commands as lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "battle_fixture_field.h"
#include "support/test_support.h"

namespace battle_test {

// Fixture for tests that play a battle by text commands. A test draws the map with Field, sets up
// the header, script or enemy it needs, calls Begin and then sends lines through Do, checking
// state, log and doubles. The map and the roster are global, so SetUp resets them and TearDown
// clears them around each test.
class BattleFixture : public ::testing::Test {
 protected:
  static constexpr int kStage = 7;

  void SetUp() override {
    // The old folder is remembered because the test runs inside its own temporary one, and
    // TearDown has to go back.
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    back_ = here;
    ASSERT_EQ(chdir(dir_.str().c_str()), 0);
    ResetBattleWorld();
    header_ = StageHeader{};
    script_ = ScriptDouble{};
    script_.sections = {Annihilation()};
    scenes_ = RecordingScenes{};
    campaign_ = RecordingCampaign{};
  }
  void TearDown() override {
    // The model goes first, while the global battle data and the doubles it was given still exist.
    model_.reset();
    ClearBattleWorld();
    ASSERT_EQ(chdir(back_.c_str()), 0);
  }

  // Must come before Begin, which deploys the units remembered here; the drawing also fills the
  // global map.
  void Field(const std::vector<std::string>& rows) { ours_ = DrawField(rows); }

  // Prepares the stage, deploys our drawn units and starts the battle.
  void Begin(int stage = kStage) {
    model_ = std::make_unique<BattleModel>(hosts());
    ASSERT_TRUE(model_->Prepare(stage, header_, BattleModel::StageSource::kBuilt));
    // Stage 0 starts without deploying anyone, even if units were drawn. Otherwise character 3
    // drawn at column 4, row 5 is sent as "deploy 3 4,5".
    if (stage != 0) {
      for (auto [c, cell] : ours_)
        ASSERT_TRUE(Do("deploy " + std::to_string(c) + " " + Xy(cell))) << c;
    }
    ASSERT_TRUE(Do("start"));
  }
  BattleHosts hosts() {
    BattleHosts h;
    h.script = &script_;
    h.scenes = &scenes_;
    h.campaign = &campaign_;
    h.presenter = &presenter_;
    // The enemy pointer is copied here, so a test must set enemy_ before Begin; the doubles are
    // passed by address.
    h.enemy = enemy_;
    return h;
  }
  // A line that does not parse fails the test, while a command the model turns down only returns
  // false, so tests can expect refusals. It needs the model that Begin creates.
  bool Do(const std::string& line) {
    BattleCommand c;
    EXPECT_TRUE(ParseBattleCommand(line, &c)) << line;
    return model_->Command(c);
  }
  static std::string Xy(int cell) {
    return std::to_string(CellX(battleMap, cell)) + "," + std::to_string(CellY(battleMap, cell));
  }
  static int At(int x, int y) { return CellIndex(battleMap, x, y); }
  static int UnitOf(int c) { return FindUnit(c); }
  static int Hp(int c) { return ManRecord::Get(roster[c].hp); }
  const BattleState& S() const { return model_->state(); }
  bool Logged(const std::string& part) const {
    for (const std::string& l : model_->log())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::string LogText() const {
    std::string s;
    for (const std::string& l : model_->log()) s += l + "\n";
    return s;
  }

  StageHeader header_;
  ScriptDouble script_;
  RecordingScenes scenes_;
  RecordingCampaign campaign_;
  HeadlessPresenter presenter_;
  EnemyBehaviour* enemy_ = nullptr;  // the computer's units end their actions without one
  // Declared after the doubles it points to, so it would also be destroyed before them.
  std::unique_ptr<BattleModel> model_;
  std::vector<std::pair<int, int>> ours_;  // character, cell
  jwtest::TempDir dir_;
  std::string back_;
};

}  // namespace battle_test
