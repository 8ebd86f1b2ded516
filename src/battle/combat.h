// Combat resolution: whether a unit may use a skill, and what one use of a skill does to the
// units of its target list: hit or miss, damage and healing of HP, rage and inner energy,
// buffers given and removed, hate, and where pushed and pulled targets end. The same formulas
// without the hit test, the critical roll and the formation give the enemy behaviour its
// estimate of a skill against a unit.
//
// Damage, healing and hate are computed in 64-bit integers; damage and healing are stored into
// the 32-bit fields of the entries saturated. Every division truncates toward zero. Random
// numbers come from tools.Rand in the order the rules give.
//
// A unit number outside 0..127 or a free slot is refused: it reads as nothing and changes
// nothing.
#pragma once

#include <cstdint>

#include "rules/buffer_entry.h"

constexpr int kActionTargets = 16;  // entries of an action's target list
constexpr int kGivenCodes = 16;     // codes an entry remembers as given in one action

// One entry of the target list. The battle fills unit and character (unit -1: the entry is
// empty) and sets pushCell to -1; the resolution fills the rest.
struct TargetEntry {
  int32_t unit = -1;
  int32_t character = -1;
  int32_t hp = 0;           // negative: damage; positive: healing
  int32_t mp = 0;           // inner energy, the same
  int32_t rage = 0;         // the same
  int32_t miss = 1;         // 1 when the action did nothing to the target
  int32_t removalDone = 0;  // 1 when a removal of the skill cured a code on the target
  int32_t givenCode = -1;   // the last buffer that took hold on the target, -1 none
  int32_t givenCodes[kGivenCodes] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t element = 0;    // 0 physical, 1 fire, 2 ice: the part that did the most damage
  int32_t critical = 0;   // 1 when a critical roll doubled a part
  int32_t triple = 0;     // 1 when code 88 tripled the parts
  int32_t pushCell = -1;  // where a pushed or pulled target ends; -1 it stays
};

// The current action: its target list and the results outside the entries.
struct CombatAction {
  TargetEntry targets[kActionTargets];
  // The user's changes: set to 0 by the battle with the target list; a drain or a share
  // replaces them (the last target that yields one wins).
  int32_t userHp = 0, userRage = 0, userMp = 0;
  int32_t userGivenCode = -1;  // the last buffer that took hold on the user itself
  int32_t userCured = 0;       // 1 when a removal cured a code on the user
  int64_t largestDamage = 0;   // our side's largest |HP change| of an attack
  // The enhanced mode of the last target resolved; read by the powers and heals (and through
  // them the estimates) whenever they are called.
  bool enhanced = false;
};

extern CombatAction combatAction;

// A battle begins: the enhanced mode is off.
void BeginCombat();
// Empties the target list and the user's results (every entry empty, push cells -1).
void ClearAction();

// 1 when unit u may use skill k now: k is a skill, its HP cost stays below the current HP, its
// inner-energy and rage costs are within the current values, its cooldown counter is not above
// 0 (when checked) and the unit carries none of 67, 68, 70, 71, 89.
int CanUseSkill(int u, int k, bool checkCooldown);

// Resolves skill k of user unit a on every entry of combatAction's target list, in list order,
// then pulls and pushes.
void ResolveAction(int a, int k);

// The percent chance that a's attack hits t (may lie outside 0..100; a value below 0 never
// hits).
int HitChance(int a, int t);
// The percent factors of damage by the side the blow comes from (two random draws) and by the
// height difference and the user's weapon pose.
int DirectionFactor(int a, int t);
int HeightFactor(int a, int t);

// The powers of skill k for character c (-1: none) and its heals for target character t (-1:
// none), in the current enhanced mode.
int PhysPower(int k, int c);
int FirePower(int k, int c);
int IcePower(int k, int c);
int HpHeal(int k, int t);
int RageHeal(int k, int t);
int MpHeal(int k, int t);

// Fill one entry (and the user's changes in combatAction).
void ComputeDamage(int a, int k, TargetEntry& e);
void ComputeHealing(int a, int k, TargetEntry& e);

// Buffer entry b of skill k for entry e: to the target when b's target bits meet k's targets,
// else to the user when they are exactly 1.
void GiveBuffer(int a, TargetEntry& e, int k, const BufferEntry& b, int list);
// 1 when b took hold on unit r (its chance passed and AddBuffer added it).
int ApplyBuffer(int a, int r, const BufferEntry& b, int list);
// 1 when code c, given by a to r with the percent chance, takes hold (one random draw unless an
// immunity refuses it).
int BufferChance(int a, int r, int c, int chance);

// The hate that the resolved entry e of skill k raises toward a.
void AddHate(int a, int k, const TargetEntry& e);

// Pulling toward and pushing away from the user a, over the entries up to the first empty
// one; `times` is the skill's push.
void PullTargets(int a);
void PushTargets(int a, int times);

// Estimates of skill k by user a against t: no hit test, no critical roll, no formation
// (DirectionFactor still draws).
int64_t EstimatePhys(int a, int t, int k);
int64_t EstimateFire(int a, int t, int k);
int64_t EstimateIce(int a, int t, int k);
int64_t EstimateHpHeal(int a, int t, int k);
int64_t EstimateMpHeal(int a, int t, int k);
int64_t EstimateRageHeal(int a, int t, int k);
// What skill k used by unit b is worth against unit t for the enemy behaviour. `nearestHostile`
// is b's nearest hostile unit (-1 none): the buffers count only when it stands within 10 cells.
int SkillWorth(int k, int b, int t, int nearestHostile);

// Applies the results of the resolved action of user a: the entries' changes (shields absorb
// damage first in the plus edition), then the user's changes, then the knock-back moves of the
// targets left standing. defeated[i] tells whether target entry i was left at 0 HP and
// defeated[kActionTargets] whether the user was; returns how many were.
int ApplyActionResults(int a, bool defeated[kActionTargets + 1]);
