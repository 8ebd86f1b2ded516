// The battle's windows over whatever their host draws: the conditions at a battle's start, the
// rewards one by one or as a list, and the level-ups one character after another. Each runs its
// own frame loop until its last button.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/battle_host.h"

// Kind 4: the stage's victory and defeat conditions.
void show_conditions(const std::string& victory, const std::string& defeat,
                     const std::function<void()>& draw_below);

// Kind 6: the reward entries one by one (fewer than 4, each handed on by its button) or as a
// list (4 or more, all handed on by the list's button); then the achievements of trigger 5.
// `hand_on` takes each entry (RecordReward into a reward list); empty when the caller keeps
// them itself, as the battle does.
void show_rewards(const std::vector<ItemReward>& list,
                  const std::function<void(const ItemReward&)>& hand_on,
                  const std::function<void()>& draw_below);

// Kind 5: each character's next level and its twelve gains. With `raise` the button raises the
// level, grows the character and tests the achievements of trigger 4; without it the caller
// does that afterwards, as the battle does.
void show_level_ups(const std::vector<int>& characters, bool raise,
                    const std::function<void()>& draw_below);

// The talk scripts' message window: one button at (441, 362), the text at (390, 316), with a
// sound; its own frame loop until the button.
void show_talk_message(const std::string& text, int sound_number,
                       const std::function<void()>& draw_below);

// The popup windows of the scene host over a battle or the map: the talk message, the
// announcements, the rewards, the conditions and the level-ups, each over what `draw_below`
// draws. The scenes, pictures, endings and the party screen are the host's that derives it.
class PopupScenes : public SceneHost {
 public:
  explicit PopupScenes(std::function<void()> draw_below) : draw_below_(std::move(draw_below)) {}
  void ShowTalkMessage(const std::string& text, int sound) override;
  void Announce(const std::string& text, int sound, int popupKind) override;
  void ShowRewards(const std::vector<ItemReward>& items) override;
  void ShowConditions(const StageHeader& header) override;
  void ShowLevelUps(const std::vector<int>& characters) override;

 private:
  std::function<void()> draw_below_;
};

// The reward entries the list window shows at once.
constexpr int kRewardListRows = 8;
// Fewer than this many rewards are shown one by one.
constexpr int kRewardListFrom = 4;
