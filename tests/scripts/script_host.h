// What the stage script tests share: a recording host (the battle, the scenes and the campaign
// in one double, every call written as a line) over a 16x16 map, and a fixture that writes a
// script with readable keywords into a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_host.h"
#include "battle/units.h"
#include "newlib/CExecl.h"
#include "rules/character.h"
#include "rules/game_state.h"
#include "rules/skills.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"
#include "scripts/test_keywords.h"
#include "support/game_folder_test.h"
#include "support/test_support.h"

namespace script_test {

// Lets a test run a stage script without a real battle and compare its effects, in order, as text.
// Queries are answered from the host's public members, which a test fills in beforehand, while
// most commands append a line to log that Take hands over. Units sit in units_ and their hit
// points in hp under the same character number, so Put must come before a hit-point query. The
// fixture rebuilds the global tables the scripts read, and Load then turns rows into a script
// file.
constexpr int kMapSide = 16;

class RecordingHost : public BattleControl, public SceneHost, public CampaignHooks {
 public:
  RecordingHost() {
    for (int p = 0; p < kScriptConditions; ++p) {
      // Positions fill the map row by row, and the special cells mirror them: position 18 gives
      // enemy cell (2, 1) and special cell (13, 1). Since 15 - x never equals x, the two tables
      // differ at every position, so using the wrong one shows.
      enemyCell[p] = {p % kMapSide, p / kMapSide};
      specialCell[p] = {kMapSide - 1 - p % kMapSide, p / kMapSide};
    }
    for (bool& e : enabled) e = true;
  }

  // A unit of the character on the map at (x, y).
  BattleUnit& Put(int character, int x, int y, int side = kSideEnemy) {
    // An existing entry is reused, so a second Put moves the unit and resets it. The reference
    // returned stays valid until Remove, because map elements do not move.
    BattleUnit& u = units_[character];
    std::memset(&u, 0, sizeof u);
    u.character = character;
    u.x = x;
    u.y = y;
    u.cell = y * kMapSide + x;
    u.side = side;
    u.present = 1;
    // Hit points are reset as well, so a test that needs other values must set hp after Put.
    hp[character] = {100, 100};
    return u;
  }
  // The hp entry stays behind; a later Put overwrites it.
  void Remove(int character) { units_.erase(character); }
  std::string Take() {
    std::string all;
    for (const std::string& line : log) all += line + "\n";
    // Emptying the log means each Take returns only what happened since the one before.
    log.clear();
    return all;
  }

  // ---- BattleControl
  int Stage() const override { return 0; }
  int TurnNumber() const override { return turn; }
  const BattleUnit* UnitOfCharacter(int c) const override {
    auto it = units_.find(c);
    return it == units_.end() ? nullptr : &it->second;
  }
  bool InsideSpecialRectangle(int c, int p, int q) const override {
    const auto [x1, y1] = specialCell[p];
    const auto [x2, y2] = specialCell[q];
    for (const auto& [id, u] : units_) {
      // A character of -1 stands for any unit of our side; another number matches that character
      // whatever its side.
      if (c == -1 ? u.side != kSideOurs : id != c) continue;
      // The corners may come in either order, edges included, but one must be the upper left and
      // the other the lower right. With the default cells, p = 17 is (14, 1) and q = 2 is (13, 0),
      // so the second test accepts x 13 to 14 and y 0 to 1.
      if ((x1 <= u.x && u.x <= x2 && y1 <= u.y && u.y <= y2) ||
          (x2 <= u.x && u.x <= x1 && y2 <= u.y && u.y <= y1))
        return true;
    }
    return false;
  }
  // at() throws for a character that was never Put, instead of inventing hit points.
  int CurrentHp(const BattleUnit& u) const override { return hp.at(u.character).first; }
  int MaximumHp(const BattleUnit& u) const override { return hp.at(u.character).second; }
  bool ConditionEnabled(int i) const override { return enabled[i]; }
  // Leaves no line in the log; tests look at enabled instead.
  void SetConditionEnabled(int i, bool on) override { enabled[i] = on; }
  void EnableUnit(int c) override { Log("enable " + N(c)); }
  void BringOn(int c, int p) override {
    // The unit arrives on Put's default enemy side with 100 of 100 hit points, even if it was
    // already on the map.
    Put(c, enemyCell[p].first, enemyCell[p].second);
    Log("on " + N(c) + " " + N(p));
  }
  void TakeOff(int c) override {
    Remove(c);
    Log("off " + N(c));
  }
  // Only logged: the unit keeps its cell, so later position queries still see the old place.
  void Warp(int c, int p) override { Log("warp " + N(c) + " " + N(p)); }
  void Transform(int c, int into, int flags) override {
    Log("transform " + N(c) + " " + N(into) + " " + N(flags));
  }
  void ClearHate(int c) override { Log("hate clear " + N(c)); }
  void ShowBanner(const std::string& text, int ms) override { Log("banner " + text + " " + N(ms)); }
  bool InParty(int c) const override {
    return stationed.count(c) || std::find(joined.begin(), joined.end(), c) != joined.end();
  }
  bool RecordJoin(int c) override {
    // A full list refuses the character and stays unchanged. A successful join shows in joined,
    // not in the log.
    if (joined.size() >= kJoinedCharacters) return false;
    joined.push_back(c);
    return true;
  }
  void GainItem(const ItemReward& item) override { Log("gain " + Item(item)); }
  std::vector<ItemReward> RandomLoot(int budget, const int* tables, int count) override {
    std::string line = "loot " + N(budget);
    for (int i = 0; i < count; ++i) line += " " + N(tables[i]);
    Log(line);
    // The result is whatever the test put in loot; budget and tables only reach the log line.
    return loot;
  }

  // ---- SceneHost
  void PlayTalkScene(int stage, int scene) override { Log("talk " + N(stage) + " " + N(scene)); }
  void ShowEventPicture(int picture) override { Log("picture " + N(picture)); }
  void ShowTalkMessage(const std::string& text, int sound) override {
    Log("message " + text + " " + N(sound));
  }
  void Announce(const std::string& text, int sound, int kind) override {
    Log("announce " + text + " " + N(sound) + " " + N(kind));
  }
  void ShowRewards(const std::vector<ItemReward>& items) override {
    std::string line = "rewards";
    for (const ItemReward& i : items) line += " " + Item(i);
    Log(line);
  }
  void ShowResultPicture(int victory) override { Log("result " + N(victory)); }
  void ShowConditions(const StageHeader&) override { Log("conditions"); }
  void ShowLevelUps(const std::vector<int>&) override { Log("level ups"); }
  void PlayEnding(int e) override { Log("ending " + N(e)); }
  void PlayExpansionEnding() override { Log("expansion ending"); }
  void OpenEndOfBattleParty(const std::vector<int>&, const std::vector<ItemReward>&) override {
    Log("party");
  }

  // ---- CampaignHooks
  void CheckAchievements(int trigger) override { Log("achievements " + N(trigger)); }
  bool UnlockSet(int flag) const override { return unlocks.count(flag) != 0; }
  void SetUnlock(int flag) override {
    unlocks.insert(flag);
    Log("unlock " + N(flag));
  }
  bool OpenCity(int city) override {
    // insert reports whether the city was new, so opening it a second time returns false and logs
    // nothing.
    if (!open.insert(city).second) return false;
    Log("open " + N(city));
    return true;
  }
  std::string NodeName(int node) const override { return "node" + N(node); }
  void RestockStores() override {}
  void RunQuestRules() override {}
  void SaveCurrentSlot() override {}
  void CentreOnNode(int) override {}

  std::vector<std::string> log;
  int turn = 1;
  bool enabled[kScriptConditions];
  std::map<int, std::pair<int, int>> hp;  // character -> current, maximum
  std::pair<int, int> enemyCell[kScriptConditions], specialCell[kScriptConditions];
  std::set<int> stationed, unlocks, open;
  std::vector<int> joined;
  std::vector<ItemReward> loot;  // what RandomLoot gives

 private:
  static std::string N(int n) { return std::to_string(n); }
  static std::string Item(const ItemReward& i) {
    // Kind 1, id 5, count 2 is written as 1:5x2.
    return N(i.kind) + ":" + N(i.id) + "x" + N(i.count);
  }
  void Log(const std::string& line) { log.push_back(line); }
  std::map<int, BattleUnit> units_;
};

// A folder of its own with the game messages the announcements compose, the test keywords,
// and characters and skills with names.
class ScriptTest : public jwtest::InGameFolder {
 protected:
  void SetUp() override {
    // Must run first, since the files below are written under dir_.
    InGameFolder::SetUp();
    jwtest::WriteFile(dir_ / "plusmsg/gamemsg.ini",
                      "4\t%s opens\r\n9\t%s joins\r\n13\t%s learns %s\r\n19\t%s comes\r\n");
    SetKeywords(kTestKeywords, static_cast<int>(std::size(kTestKeywords)));
    // Checks that the list still lines up with the keyword constants: a text added or dropped
    // before this last entry would shift it. A failure here ends SetUp and the test body is not
    // run.
    ASSERT_EQ(MatchKeyword("UNLOCKED_JOIN"), kKwUnlockedJoin);
    // Only these characters are rebuilt; a test using another number has to prepare its roster
    // entry itself.
    for (int c : {0, 1, 2, 3, 5, 205, 206}) {
      roster[c] = ManRecord{};
      roster[c].inUse = 1;
      std::snprintf(roster[c].name, sizeof roster[c].name, "man%d", c);
      ManRecord::Set(roster[c].level, 0);
      std::fill(std::begin(roster[c].skills), std::end(roster[c].skills), -1);
    }
    for (int k : {3, 7}) {
      skillTable[k] = KfRecord{};
      skillTable[k].inUse = 1;
      std::snprintf(skillTable[k].name, sizeof skillTable[k].name, "skill%d", k);
    }
    // The campaign state is global, so it is reset to keep one test's changes from reaching the
    // next.
    gameState = GameState{};
  }

  // Writes the rows (cells separated by tabs) as the script and loads it.
  void Load(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& r : rows) text += r + "\r\n";
    jwtest::WriteFile(dir_ / "script.txt", text);
    // A failed assertion leaves only Load; the calling test carries on unless it checks for the
    // failure.
    ASSERT_TRUE(script.LoadFile(0, "script.txt"));
  }

  CStageScript script;
  RecordingHost host;
};

}  // namespace script_test
