// The battle's windows over whatever their host draws: the conditions at a battle's start, the
// rewards one by one or as a list, and the level-ups one character after another. Each runs its
// own frame loop until its last button.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/battle_host.h"
#include "battle/treasure.h"

// Kind 4: the stage's victory and defeat conditions.
void show_conditions(const std::string& victory, const std::string& defeat,
                     const std::function<void()>& draw_below);

// The reward entries are handed on with RecordReward one by one (fewer than 4, each on its
// button) or all at once (4 or more, on the list's button); then the achievements of trigger 5.
// Returns the entries that found no room.
int show_rewards(const std::vector<ItemReward>& list, BattleRewards* rewards,
                 const std::function<void()>& draw_below);

// Kind 5: each character's next level and its twelve gains; the button raises the level,
// grows the character and tests the achievements of trigger 4.
void show_level_ups(const std::vector<int>& characters, const std::function<void()>& draw_below);

// The reward entries the list window shows at once.
constexpr int kRewardListRows = 8;
// Fewer than this many rewards are shown one by one.
constexpr int kRewardListFrom = 4;
