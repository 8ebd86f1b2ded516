// RunBattle: one battle of the campaign on screen. The battle model is driven by the battle
// screen's commands and shows its requests through the screen; the stage script, the scenes
// over the battle and the campaign's steps after it are wired here.
#include <string>
#include <vector>

#include "a_lib/a_dsound.h"
#include "battle/battle_map.h"
#include "battle/model/battle_model.h"
#include "battle/screen/battle_interface.h"
#include "battle/screen/battle_screen.h"
#include "campaign/campaign_hooks.h"
#include "campaign/flow.h"
#include "campaign/party/party_view.h"
#include "main/screens.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "newlib/text.h"
#include "platform/platform.h"
#include "rules/gametext.h"
#include "scripts/stage_script.h"
#include "scripts/talk_player.h"

namespace {

constexpr uint16_t kPanel = 0x0842, kFrameColour = 0x5AD0, kText = 0x7FFF, kShadow = 0;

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

// The scenes and windows over a battle, in a plain form: each text is shown in a panel over
// the battle until a click or a key, the talk scenes play over the map, and the result picture
// is the screen's.
class BattleScenes : public SceneHost {
 public:
  BattleScenes(BattleScreen* screen, int stage) : screen_(screen), stage_(stage) {}

  void PlayTalkScene(int stage, int scene) override {
    if (input.close_requested) return;  // the game ends: the battle screen answers it
    BattleTalkView view(screen_);
    ::PlayTalkScene(stage, scene, &view);
  }
  void ShowEventPicture(int) override {}
  void ShowTalkMessage(const std::string& text, int sound) override { Notice({text}, sound); }
  void Announce(const std::string& text, int sound, int) override { Notice({text}, sound); }
  void ShowRewards(const std::vector<ItemReward>&) override {}
  void ShowResultPicture(int victory) override { screen_->ShowResultPicture(victory); }
  void ShowConditions(const StageHeader& header) override {
    Notice({std::string(game_text(14)) + game_text(16) + header.victoryText,
            std::string(game_text(15)) + game_text(16) + header.defeatText},
           -1);
  }
  void ShowLevelUps(const std::vector<int>&) override {}
  void PlayEnding(int) override {}
  void PlayExpansionEnding() override {}
  void OpenEndOfBattleParty(const std::vector<int>& joined,
                            const std::vector<ItemReward>& rewards) override {
    if (input.close_requested) return;  // the game ends: the rewards are not taken
    RunPartyScreen(0, kPartyEndOfBattle, joined, rewards, stage_);
  }

 private:
  // The lines in a panel over the battle until the left button or Enter, Space or Esc.
  void Notice(const std::vector<std::string>& lines, int sound) {
    if (input.close_requested) return;
    if (sound >= 0) ::sound.PlaySoundNumber(sound);
    FlushInput();
    for (;;) {
      PollInput();
      if (input.close_requested) return;
      if (input.left == kButtonReleased || KeyPressed(plat::VK_RETURN) ||
          KeyPressed(plat::VK_SPACE) || KeyPressed(plat::VK_ESCAPE))
        return;
      screen_->Draw();
      const int h = 40 + 24 * static_cast<int>(lines.size());
      const int top = 300 - h / 2;
      FillRect(&screen, 212, top, 600, h, kFrameColour);
      FillRect(&screen, 215, top + 3, 594, h - 6, kPanel);
      ctext.SetFont(GameFont(kFontFix16));
      for (size_t i = 0; i < lines.size(); ++i)
        ctext.TextCenteredShadow(lines[i].c_str(), 512, top + 20 + 24 * static_cast<int>(i), kText,
                                 kShadow, &screen);
      present.full_redraw = true;
      Present(&cursor_set, present.cursor_frame);
      plat::Sleep(10);
    }
  }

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
