// A stage script's host that answers and remembers only which characters stand, and stops
// the run (fuzz::Check) when the script asks for anything outside the ranges the interfaces
// promise. The script fuzz target and the script benchmark run over it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "battle/battle_host.h"
#include "battle/units.h"
#include "fuzz_files.h"
#include "scripts/stage_script.h"

namespace fuzz {

// A battle, scenes and campaign that answer and remember only which characters stand.
class QuietHost : public BattleControl, public SceneHost, public CampaignHooks {
 public:
  int Stage() const override { return 0; }
  int TurnNumber() const override { return turn; }
  // The pointer goes into the map's own node, so bringing on others leaves it valid, but TakeOff
  // or Transform of this character leaves it dangling.
  const BattleUnit* UnitOfCharacter(int c) const override {
    auto it = units_.find(c);
    return it == units_.end() ? nullptr : &it->second;
  }
  // Both positions are range-checked, then the answer is simply whether they are equal; the first
  // argument plays no part.
  bool InsideSpecialRectangle(int, int p, int q) const override {
    fuzz::Check(p >= 0 && p < kSpecialPositions && q >= 0 && q < kSpecialPositions);
    return p == q;
  }
  // Hit points derive from the character number, so they need not be consistent: character 7 has 7
  // of at most 1, and character 6 has a maximum of 0.
  int CurrentHp(const BattleUnit& u) const override { return u.character; }
  int MaximumHp(const BattleUnit& u) const override { return u.character % 3; }
  bool ConditionEnabled(int i) const override {
    fuzz::Check(i >= 0 && i < kScriptConditions);
    return enabled_[i];
  }
  void SetConditionEnabled(int i, bool on) override {
    fuzz::Check(i >= 0 && i < kScriptConditions);
    enabled_[i] = on;
  }
  void EnableUnit(int c) override { fuzz::Check(UnitOfCharacter(c) != nullptr); }
  // The character must not stand yet. The position is checked but not kept, so no later answer
  // depends on it.
  void BringOn(int c, int p) override {
    fuzz::Check(!UnitOfCharacter(c) && p >= 0 && p < kSpecialPositions);
    BattleUnit& u = units_[c];
    u.character = c;
  }
  // erase returns the number of entries removed, so taking off a character who does not stand
  // fails the check.
  void TakeOff(int c) override { fuzz::Check(units_.erase(c) == 1); }
  void Warp(int c, int p) override {
    fuzz::Check(UnitOfCharacter(c) && p >= 0 && p < kSpecialPositions);
  }
  // Turning a character into itself fails too, since it still stands when `into` is checked. The
  // new unit starts blank apart from its number.
  void Transform(int c, int into, int) override {
    fuzz::Check(UnitOfCharacter(c) && !UnitOfCharacter(into));
    units_.erase(c);
    units_[into].character = into;
  }
  void ClearHate(int c) override { fuzz::Check(UnitOfCharacter(c) != nullptr); }
  void ShowBanner(const std::string&, int) override {}
  // A negative odd number gives -1 here, so it counts as outside the party.
  bool InParty(int c) const override { return c % 2 == 1; }
  // Counts calls, not distinct characters: a repeated join uses up a place, and calls after the
  // first kJoinedCharacters are refused.
  bool RecordJoin(int) override { return ++joins_ <= kJoinedCharacters; }
  void GainItem(const ItemReward&) override {}
  std::vector<ItemReward> RandomLoot(int, const int*, int count) override {
    fuzz::Check(count >= 0 && count < kScriptRowNumbers);
    return {};
  }
  void PlayTalkScene(int, int) override {}
  void ShowEventPicture(int) override {}
  void ShowTalkMessage(const std::string&, int) override {}
  void Announce(const std::string&, int, int) override {}
  // RandomLoot returns an empty list, so a caller must test its loot before showing it.
  void ShowRewards(const std::vector<ItemReward>& items) override { fuzz::Check(!items.empty()); }
  void ShowResultPicture(int) override {}
  void ShowConditions(const StageHeader&) override {}
  void ShowLevelUps(const std::vector<int>&) override {}
  void PlayEnding(int) override {}
  void PlayExpansionEnding() override {}
  void OpenEndOfBattleParty(const std::vector<int>&, const std::vector<ItemReward>&) override {}
  void CheckAchievements(int) override {}
  // The answer depends on parity alone: flag 3 still reads as unset after SetUnlock(3).
  bool UnlockSet(int flag) const override {
    fuzz::Check(flag >= 0 && flag < kUnlockFlags);
    return flag % 2 == 0;
  }
  void SetUnlock(int flag) override { fuzz::Check(flag >= 0 && flag < kUnlockFlags); }
  bool OpenCity(int city) override {
    fuzz::Check(city >= 0 && city < kScriptCities);
    return true;
  }
  std::string NodeName(int) const override { return "node"; }
  void RestockStores() override {}
  void RunQuestRules() override {}
  void SaveCurrentSlot() override {}
  void CentreOnNode(int) override {}

  // Nothing in the class advances this; it is public so that the code driving the script can.
  int turn = 1;

 private:
  // Keyed by character number, which each entry's `character` repeats; presence in the map is what
  // standing means.
  std::map<int, BattleUnit> units_;
  // Every condition starts disabled.
  bool enabled_[kScriptConditions] = {};
  int joins_ = 0;
};

}  // namespace fuzz
