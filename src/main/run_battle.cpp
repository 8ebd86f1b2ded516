// RunBattle: one battle of the campaign on screen. The battle model is driven by the battle
// screen's commands and shows its requests through the screen; the stage script, the scenes
// over the battle and the campaign's steps after it are wired here.
#include <string>
#include <vector>

#include "battle/battle_map.h"
#include "battle/enemy/behaviour.h"
#include "battle/model/battle_model.h"
#include "battle/screen/battle_interface.h"
#include "battle/screen/battle_screen.h"
#include "campaign/campaign_hooks.h"
#include "campaign/flow.h"
#include "campaign/party/party_view.h"
#include "campaign/screens/popup_windows.h"
#include "main/screens.h"
#include "newlib/input.h"
#include "scripts/stage_script.h"
#include "scripts/talk_player.h"

namespace {

// The talk scenes play over the battle map.
class BattleTalkView : public TalkView {
 public:
  explicit BattleTalkView(BattleScreen* screen) : screen_(screen) {}
  void DrawMap() override { screen_->Draw(); }
  bool Advance(uint32_t) override { return true; }
  int FindUnit(int character) const override { return ::FindUnit(character); }
  int UnitSide(int unit) const override { return UsedUnit(unit) ? units[unit].side : -1; }
  void SetTalkRunning(bool) override {}

 private:
  BattleScreen* screen_;
};

// The scenes and windows over a battle: the popup windows over the battle screen, the talk
// scenes over the map, and the result picture the screen's.
class BattleScenes : public PopupScenes {
 public:
  BattleScenes(BattleScreen* screen, int stage)
      : PopupScenes([screen] { screen->Draw(); }), screen_(screen), stage_(stage) {}

  void PlayTalkScene(int stage, int scene) override {
    if (input.close_requested) return;  // the game ends: the battle screen answers it
    BattleTalkView view(screen_);
    ::PlayTalkScene(stage, scene, &view);
  }
  void ShowEventPicture(int) override {}
  void ShowResultPicture(int victory) override { screen_->ShowResultPicture(victory); }
  void PlayEnding(int) override {}
  void PlayExpansionEnding() override {}
  void OpenEndOfBattleParty(const std::vector<int>& joined,
                            const std::vector<ItemReward>& rewards) override {
    if (input.close_requested) return;  // the game ends: the rewards are not taken
    RunPartyScreen(0, kPartyEndOfBattle, joined, rewards, stage_);
  }

 private:
  BattleScreen* screen_;
  int stage_;
};

}  // namespace

void RunBattle(int stage) {
  flow.leave_campaign = false;
  StageHeader header;
  CStageScript script;
  if (!ReadScriptHeader(stage, &header) || !script.Load(stage)) return;
  BattleScreen screen;
  BattleScenes scenes(&screen, stage);
  GameCampaignHooks campaign;
  BattleHosts hosts;
  hosts.script = &script;
  hosts.scenes = &scenes;
  hosts.campaign = &campaign;
  hosts.presenter = &screen;
  ComputerBehaviour behaviour;
  hosts.enemy = &behaviour;
  BattleModel model(hosts);
  screen.SetModel(&model);
  screen.SetHeader(header);
  screen.SetCharacterData([](int u) {
    if (UsedUnit(u)) RunPartyScreen(units[u].character, kPartyBattleMode);
  });
  SetRunningBattleScreen(&screen);
  LoadBattleInterface();
  FlushInput();
  if (model.Prepare(stage, header)) {
    bool closed = false;
    model.Run([&](BattleCommand* c) {
      if (!model.started()) return false;  // the deployment is the deployment screen's
      closed = !screen.NextCommand(c);
      return !closed;
    });
    if (closed || model.quitChosen()) leave_game();
  }
  FreeBattleInterface();
  SetRunningBattleScreen(nullptr);
}
