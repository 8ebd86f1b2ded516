// The achievements: 96 goals of the table "achidata.txt", each tested when an event of its
// trigger class happens and, once reached, earned for the rest of the game (the earned flags of
// achievementState, saved with the game).
//
// The table: row 0 a title; row k from 1 defines the achievement numbered in column 0, numbers
// rising from 0; the reading stops at a number below k - 1 (or above 95). Columns: 1 trigger
// class, 2 name, 3 points, 4 description, 5 list tab 0..2, 6 condition type 0..23, 7 threshold,
// 8 on the parameters (as many whole numbers as follow, up to 16).
#pragma once

#include "rules/game_state.h"

constexpr int kAchievementNameBytes = 36;  // 35 bytes and the terminator
constexpr int kAchievementTextBytes = 64;
constexpr int kAchievementParams = 16;
constexpr int kAchievementTabs = 3;
constexpr int kAchievementTriggers = 10;
constexpr int kAchievementConditions = 24;

// The events that test the achievements of their class.
enum AchievementTrigger {
  kTriggerTurnEnd = 0,      // one of our units ends its turn in battle
  kTriggerBookLearned = 1,  // a character learns a skill from a book
  kTriggerMedicine = 2,     // a medicine is used
  kTriggerCrafted = 3,      // an item is crafted
  kTriggerLevelUp = 4,      // a character levels up
  kTriggerSale = 5,         // an item is sold, or rewards are taken from the reward window
  kTriggerRecruit = 6,      // a character is recruited after a battle
  kTriggerEquipment = 7,    // an equipment instance is created
  kTriggerBattleEnd = 8,    // a battle ends, won or lost
  kTriggerAllOthers = 9,    // every other existing achievement is earned
};

// What an achievement counts; it is reached when the count is at least its threshold. p is the
// first parameter (0 when there is none).
enum AchievementCondition {
  kAchFiguresDefeated = 0,    // enemies defeated, summed over the figures in the parameters
  kAchCrafted = 1,            // items crafted
  kAchSectSkillsLearned = 2,  // skills 0..177 in use and ever learned whose sect is p
  kAchLeaps = 3,              // turns our units ended after leaping
  kAchHarmfulUses = 4,        // uses of the skills aimed at hostiles that lay a harmful buffer
  kAchMedicineCategory = 5,   // uses of the medicines of category p
  kAchSectRecruits = 6,       // characters of sect p recruited
  kAchMoney = 7,
  kAchDefeated = 8,        // enemies defeated in total
  kAchPartyLevel = 9,      // average level of the party (from 0)
  kAchLargestDamage = 10,  // largest damage to one target by our side's latest action
  kAchWalkLength = 11,     // cells of our side's latest walk
  kAchTurns = 12,          // battle turns played in total
  kAchEnding = 13,         // 1 once stage 28, 31 or 34 is cleared
  kAchOurLosses = 14,      // our units defeated
  kAchEquipmentType = 15,  // equipment types of slot type p ever obtained
  kAchMedicines = 16,      // medicines used in total
  kAchSupportUses = 17,    // uses of the skills aimed at the user or friends
  kAchSectUses = 18,       // uses of the skills of sect p
  kAchSkillsLearned = 19,  // skills 0..177 ever learned
  kAchWins = 20,           // battles won in total
  kAchLosses = 21,         // battles lost in total
  kAchEarned = 22,         // achievements earned
  kAchFigureClass = 23,    // enemies defeated, summed over the figures of figure class p
};

struct AchievementRecord {
  bool exists = false;
  int trigger = 0;
  char name[kAchievementNameBytes] = {};  // Big5
  int points = 0;
  char text[kAchievementTextBytes] = {};  // Big5
  int tab = 0;
  int condition = 0;
  int threshold = 0;
  int params[kAchievementParams] = {};
  int paramCount = 0;
};

extern AchievementRecord achievements[kAchievements];

// Reads the table (the edition's "achidata.txt" when path is null); every record is emptied
// first, so a table that cannot be read leaves no achievement. Returns how many exist.
int load_achievements(const char* path = nullptr);

// What the earning of an achievement shows. The popups fill it; without one the earned flags
// are set and nothing is drawn.
class AchievementAnnouncer {
 public:
  virtual ~AchievementAnnouncer() = default;
  // The full redraw of the screen before the first window of a check.
  virtual void Redraw() = 0;
  // The achievement window for achievement n; returns when it is closed.
  virtual void Announce(int n) = 0;
};
void SetAchievementAnnouncer(AchievementAnnouncer* announcer);

// The count an achievement's condition compares with its threshold; 0 for an achievement that
// does not exist or a condition type outside 0..23.
int64_t AchievementCount(int n);
bool AchievementReached(int n);
bool AchievementEarned(int n);

// Tests the achievements of the trigger class in number order: each existing, unearned one
// whose count reaches its threshold is announced and earned. When one was earned and no
// existing achievement outside class 9 is left unearned, the first unearned one of class 9 is
// announced and earned as well. Returns how many were earned.
int check_achievements(int trigger);

// The achievements on a list tab (0..2; 3 or any other value: all), in number order; returns
// their count.
int AchievementsOnTab(int tab, int out[kAchievements]);
// The points of the earned achievements, and of all existing ones.
int AchievementPointsEarned();
int AchievementPointsTotal();
