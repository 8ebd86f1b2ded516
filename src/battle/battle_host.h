// The borders of a battle: what the battle needs from the stage script, from the scenes and
// windows shown over it and from the campaign, and what a stage script may ask of the battle.
//
// The battle model implements BattleControl; the stage scripts implement StageScript; the
// screens (or a headless host) implement SceneHost; the campaign implements CampaignHooks. Each
// has a test double in the tests. A script changes units only through BattleControl, so the
// occupancy, the draw list and the formations stay right after every change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BattleUnit;

constexpr int kScriptConditions = 32;   // CONDITION_0 .. CONDITION_31
constexpr int kOutcomeConditions = 64;  // per list and section
constexpr int kOutcomeNumbers = 16;
constexpr int kRequiredCharacters = 9;
constexpr int kScriptRowNumbers = 32;  // numbers taken from one value row
constexpr int kJoinedCharacters = 6;

// A value row of a script: the numbers after the keyword, at most 32.
struct ScriptNumbers {
  int count = 0;
  int value[kScriptRowNumbers] = {};
};

// The header values of a stage script.
struct StageHeader {
  std::string description;  // up to 255 bytes
  std::string title;        // up to 31 bytes
  std::string victoryText;  // up to 127 bytes
  std::string defeatText;   // up to 127 bytes
  int required = 0;         // required number of deployed units
  int requiredCount = 0;
  int requiredCharacters[kRequiredCharacters] = {};
  int stored = 0;                          // keyword 19: kept, read by no rule
  std::vector<ScriptNumbers> fixedBoxes;   // keyword 20 rows, in file order
  std::vector<ScriptNumbers> randomBoxes;  // keyword 21 rows, in file order
  std::string gridName;                    // keyword 40
};

// Outcome conditions of the running section.
enum OutcomeKind { kOutcomeNone = -1, kOutcomeTurn = 0, kOutcomeDefeat = 1, kOutcomeReach = 2 };
struct OutcomeCondition {
  int kind = kOutcomeNone;
  int count = 0;
  int value[kOutcomeNumbers] = {};
};
struct SectionOutcomes {
  std::vector<OutcomeCondition> victory;  // at most 64
  std::vector<OutcomeCondition> defeat;   // at most 64
};

// A gained item: kind 0 medicine, 1 equipment, 2 material, 3 skill book, 4 recipe book.
struct ItemReward {
  int kind = 0, id = -1, count = 0;
};

// What a stage script may read from and ask of the running battle.
class BattleControl {
 public:
  virtual ~BattleControl() = default;

  // ---- reads
  virtual int Stage() const = 0;
  // The script's turn number: the turn counter + 1.
  virtual int TurnNumber() const = 0;
  // The unit of a character on the map, null when there is none.
  virtual const BattleUnit* UnitOfCharacter(int character) const = 0;
  // Whether a unit stands inside the rectangle of two special positions. character -1: any
  // unit of our side; else that character's unit, of whichever side.
  virtual bool InsideSpecialRectangle(int character, int p, int q) const = 0;
  // HP of a unit: current and maximum (with equipment and buffers).
  virtual int CurrentHp(const BattleUnit& unit) const = 0;
  virtual int MaximumHp(const BattleUnit& unit) const = 0;
  // The 32 enabled flags of the script conditions.
  virtual bool ConditionEnabled(int i) const = 0;
  virtual void SetConditionEnabled(int i, bool enabled) = 0;

  // ---- the command blocks
  virtual void EnableUnit(int character) = 0;                      // MAN_ENABLE
  virtual void BringOn(int character, int enemyPosition) = 0;      // MAN_ON
  virtual void TakeOff(int character) = 0;                         // MAN_OFF
  virtual void Warp(int character, int specialPosition) = 0;       // MAN_WARP
  virtual void Transform(int character, int into, int flags) = 0;  // MAN_DATA
  virtual void ClearHate(int character) = 0;                       // HATE_CLEAR
  // A text in the large banner font on the banner frame for `ms` (EXEC_MSG: 1200).
  virtual void ShowBanner(const std::string& text, int ms) = 0;

  // ---- the victory block
  // Whether the character is in the party: stationed in a city or in this battle's joined list.
  virtual bool InParty(int character) const = 0;
  // Records a join in the battle's joined list; false (and nothing joins) when the list of six
  // is full.
  virtual bool RecordJoin(int character) = 0;
  // Adds a gained item to the battle's rewards (GainItem of the treasure rules).
  virtual void GainItem(const ItemReward& item) = 0;
  // Random loot within a budget from the listed loot tables; the items are gained and
  // returned, for the reward window.
  virtual std::vector<ItemReward> RandomLoot(int budget, const int* tables, int count) = 0;
};

class SceneHost;
class CampaignHooks;

// What the battle needs from the stage script of its stage.
class StageScript {
 public:
  virtual ~StageScript() = default;
  // Starts section n: fills the outcome lists, reads the section's script conditions and runs
  // its opening entries. False when the script has no section n (the battle is over).
  virtual bool RunSection(int section, SectionOutcomes* outcomes, BattleControl& battle,
                          SceneHost& scenes) = 0;
  virtual void RunVictoryBlock(int section, BattleControl& battle, SceneHost& scenes,
                               CampaignHooks& campaign) = 0;
  virtual void RunDefeatBlock(int section, BattleControl& battle, SceneHost& scenes) = 0;
  // After every action: each enabled condition that holds runs its command block and is
  // disabled.
  virtual void CheckConditions(BattleControl& battle, SceneHost& scenes) = 0;
};

// The scenes and windows shown over a battle (or over the world map). Each call returns when
// the player closed what it showed; a headless host returns at once.
class SceneHost {
 public:
  virtual ~SceneHost() = default;
  virtual void PlayTalkScene(int stage, int scene) = 0;
  virtual void ShowEventPicture(int picture) = 0;
  // The message window of talk scripts, with a sound.
  virtual void ShowTalkMessage(const std::string& text, int sound) = 0;
  // A one-button message popup of the given kind, with a sound.
  virtual void Announce(const std::string& text, int sound, int popupKind) = 0;
  // The reward window (popup kind 6) listing the items gained since it was last shown.
  virtual void ShowRewards(const std::vector<ItemReward>& items) = 0;
  // The victory (1) or defeat (0) result picture.
  virtual void ShowResultPicture(int victory) = 0;
  // The conditions window at battle start (popup kind 4).
  virtual void ShowConditions(const StageHeader& header) = 0;
  // The level-up window (popup kind 5) for the characters that reached a new level; the battle
  // raises their levels when it returns.
  virtual void ShowLevelUps(const std::vector<int>& characters) = 0;
  // The ending picture sequence 0..2, and the expansion ending.
  virtual void PlayEnding(int ending) = 0;
  virtual void PlayExpansionEnding() = 0;
  // The party screen in end-of-battle mode, before the after-battle processing.
  virtual void OpenEndOfBattleParty(const std::vector<int>& joined,
                                    const std::vector<ItemReward>& rewards) = 0;
};

// What the battle and the scripts need from the campaign.
class CampaignHooks {
 public:
  virtual ~CampaignHooks() = default;
  // The achievement check of one trigger class.
  virtual void CheckAchievements(int triggerClass) = 0;
  // The permanent unlock flags, which outlive every save.
  virtual bool UnlockSet(int flag) const = 0;
  virtual void SetUnlock(int flag) = 0;  // sets and writes the record
  // A city opens on the world map (keyword 36); false when it was open.
  virtual bool OpenCity(int city) = 0;
  // The name of a world-map node, for the announcement of a city opening.
  virtual std::string NodeName(int node) const = 0;
  // The after-battle campaign steps: the stores restock, the quest rules run, the game is
  // saved into the current slot; the world map view centres on a node.
  virtual void RestockStores() = 0;
  virtual void RunQuestRules() = 0;
  virtual void SaveCurrentSlot() = 0;
  virtual void CentreOnNode(int node) = 0;
  // A slot chosen for loading in the system window during a battle: read and checked now
  // (false: it cannot be loaded and the battle goes on), loaded by LoadChosenSlot when the
  // battle has finished. A campaign without saves refuses every slot.
  virtual bool ChooseSlotToLoad(int /*slot*/) { return false; }
  virtual void LoadChosenSlot() {}
};
