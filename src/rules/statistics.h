// The achievement statistics: the counters of achievementState that the battle, the popups,
// the stores and the after-battle processing raise, and the two values of our side's latest
// action that the achievement conditions read. Every counter ignores an index outside its
// table and saturates instead of wrapping. The achievement test itself is the campaign's
// check_achievements; the callers run it after counting.
#pragma once

// A use of skill 0..511 by our side.
void CountSkillUse(int skill);
// Skill 0..511 learned by any character (from a book, a script or the story).
void CountSkillLearned(int skill);
// One of our units finished its action after leaping in this phase (its done-this-phase
// bit 2, the unit flag 2 of the turn-end count). CountFlaggedTurn is the same count under the
// name the battle loop's turn end uses; call one of them once per finished unit.
void CountLeap();
void CountFlaggedTurn();
// An enemy defeated by our side, counted by its character's figure 0..255.
void CountEnemyDefeat(int figure);
// One of our units defeated.
void CountOurLoss();
// The turns of a battle that ended with a result, added to the total.
void AddTurnsFought(int turns);
// The number of cells of our side's latest walk.
void SetLastWalkLength(int cells);
int LastWalkLength();
// The largest damage one target took from our side's latest action (0 when it dealt none).
void SetLastLargestDamage(int damage);
int LastLargestDamage();
// A use of medicine 0..45.
void CountMedicineUse(int medicine);
// An item crafted in a store.
void CountCrafted();
// Character 0..255 recruited after a battle.
void CountRecruit(int character);

// Sums the achievement conditions read.
int EnemiesDefeated();     // over all figures
int MedicinesUsed();       // over all medicines
int AchievementsEarned();  // earned flags set
// Clears the latest-action values (a new battle, a new game).
void ClearLatestAction();
