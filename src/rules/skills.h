// Martial skills: the skill record, the skill-book record, their tables and the rules that read
// them (learning from books, costs, cooldowns, reach and the enhanced mode).
//
// The skill table has 1024 slots indexed by skill number: player skills from 0 (kfdata.txt with
// its extension exkfdata.txt), enemy skills from 200 on (kfdata-enemy.txt, exkfdata-enemy.txt).
// The book table has 200 slots: book k teaches skill k.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/buffer_entry.h"

struct ManRecord;

constexpr int kSkillSlots = 1024;
constexpr int kSkillBooks = 200;
constexpr int kSkillBuffers = 4;  // buffer entries of the ordinary and of the enhanced mode
constexpr int kSkillNameBytes = 16;
constexpr int kLearnedFlags = 512;  // the achievement state's learned-skill entries
constexpr int kMaxSkillReach = 15;

// A removal of buffers: target bits, mask (bit n for code 67 + n), an unread value, strength.
struct SkillRemoval {
  int32_t targets;
  int32_t mask;
  int32_t value;
  int32_t strength;
};
static_assert(sizeof(SkillRemoval) == 16);

// Target bits of a skill.
enum SkillTargets { kTargetSelf = 1, kTargetFriends = 2, kTargetHostiles = 4 };

// One skill, 126 integers. Comments give the main (m) or extension (x) column.
struct KfRecord {
  int32_t inUse;                               // 1 once the main table filled it
  int32_t startEffect;                         // m3
  int32_t progressEffect;                      // m4, -1 the default
  int32_t value3;                              // m5, stored only
  int32_t icon;                                // m1: frame in the skill icon set
  int32_t attackAnim;                          // m2: 0, 1, 2
  char name[kSkillNameBytes];                  // m7, Big5
  int32_t tier;                                // m6
  int32_t sect;                                // m8
  int32_t cooldownGroup;                       // m10, -1 none
  int32_t hpCost;                              // m16
  int32_t rageCost;                            // m17
  int32_t mpCost;                              // m18
  int32_t cooldown;                            // m11, hundredths of a turn
  int32_t targets;                             // m9, SkillTargets bits
  int32_t hate;                                // m15, percent
  int32_t physFixed;                           // m19
  int32_t fireFixed;                           // m21
  int32_t iceFixed;                            // m20
  int32_t physPercent;                         // m22
  int32_t firePercent;                         // m24
  int32_t icePercent;                          // m23
  int32_t hpFixed;                             // m25: < 0 extra damage, > 0 healing
  int32_t rageFixed;                           // m26
  int32_t mpFixed;                             // m27
  int32_t hpPercent;                           // m28
  int32_t ragePercent;                         // m29
  int32_t mpPercent;                           // m30
  int32_t reach;                               // m13, cells
  int32_t area;                                // m14, area shape
  int32_t hpShare;                             // m31
  int32_t rageShare;                           // m32
  int32_t mpShare;                             // m33
  int32_t hpDrain;                             // m34
  int32_t rageDrain;                           // m35
  int32_t mpDrain;                             // m36
  int32_t push;                                // m37, cells
  int32_t pull;                                // m38
  int32_t value41;                             // m12, stored only
  BufferEntry buffers[kSkillBuffers];          // m47 on
  SkillRemoval removals[2];                    // m39-42, m43-46
  int32_t enhanceWho;                          // x4: 0 no enhanced mode
  int32_t condType1;                           // x5
  int32_t condType2;                           // x7
  int32_t condValue1;                          // x6
  int32_t condValue2;                          // x8
  int32_t enhValue83;                          // x9, stored only
  int32_t enhHate;                             // x11: replaces hate when not 0
  int32_t enhPhysFixed;                        // x12
  int32_t enhFireFixed;                        // x14
  int32_t enhIceFixed;                         // x13
  int32_t enhPhysPercent;                      // x15
  int32_t enhFirePercent;                      // x17
  int32_t enhIcePercent;                       // x16
  int32_t enhHpFixed;                          // x18
  int32_t enhRageFixed;                        // x19
  int32_t enhMpFixed;                          // x20
  int32_t enhHpPercent;                        // x21
  int32_t enhRagePercent;                      // x22
  int32_t enhMpPercent;                        // x23
  int32_t resetSkill;                          // x10: -1 none
  BufferEntry enhancedBuffers[kSkillBuffers];  // x24 on
};
static_assert(sizeof(KfRecord) == 126 * 4);
static_assert(offsetof(KfRecord, name) == 6 * 4);
static_assert(offsetof(KfRecord, tier) == 10 * 4);
static_assert(offsetof(KfRecord, cooldown) == 16 * 4);
static_assert(offsetof(KfRecord, physFixed) == 19 * 4);
static_assert(offsetof(KfRecord, reach) == 31 * 4);
static_assert(offsetof(KfRecord, value41) == 41 * 4);
static_assert(offsetof(KfRecord, buffers) == 42 * 4);
static_assert(offsetof(KfRecord, removals) == 70 * 4);
static_assert(offsetof(KfRecord, enhanceWho) == 78 * 4);
static_assert(offsetof(KfRecord, enhHate) == 84 * 4);
static_assert(offsetof(KfRecord, enhHpFixed) == 91 * 4);
static_assert(offsetof(KfRecord, resetSkill) == 97 * 4);
static_assert(offsetof(KfRecord, enhancedBuffers) == 98 * 4);

// One skill book, 8 integers.
struct KfBookRecord {
  int32_t picture;        // col 3: frame in the big book picture set; -1 no book
  int32_t price;          // col 5
  int32_t stockWeight;    // col 6
  int32_t value3;         // col 4, stored only
  int32_t needLevel;      // col 1, counted from 1
  int32_t pointCost;      // col 2
  int32_t prerequisite1;  // col 7, skill or -1
  int32_t prerequisite2;  // col 8, skill or -1
};
static_assert(sizeof(KfBookRecord) == 32);
static_assert(offsetof(KfBookRecord, needLevel) == 16);
static_assert(offsetof(KfBookRecord, prerequisite2) == 28);

extern KfRecord skillTable[kSkillSlots];
extern KfBookRecord skillBooks[kSkillBooks];

// Which pool a vital of a unit is.
enum SkillVital { kVitalHp, kVitalRage, kVitalMp };

// What the skill rules read and write of the running battle. The battle gives one to the skill
// service while it runs (SetBattle) and takes it back at its end; without one the rules are
// those outside battle.
class SkillBattle {
 public:
  virtual ~SkillBattle() = default;
  // The character of a unit (null when the unit is not in use) and the unit of a character
  // (-1 when it has none in this battle).
  virtual ManRecord* UnitCharacter(int unit) = 0;
  virtual int CharacterUnit(const ManRecord& man) const = 0;
  // The percent and flat parts of a code on the unit's buffers, and on its formations.
  virtual void BufferModifier(int unit, int code, int* percent, int* flat) const = 0;
  virtual void FormationModifier(int unit, int code, int* percent, int* flat) const = 0;
  // Whether the unit carries a buffer of the code with time left.
  virtual bool CarriesBuffer(int unit, int code) const = 0;
  // Whether the direction from unit a to unit t equals t's facing.
  virtual bool FromBehind(int a, int t) const = 0;
  // Current value and maximum (with equipment and buffers) of a vital, and the storing of a
  // current value.
  virtual void Vital(int unit, SkillVital vital, int* current, int* maximum) const = 0;
  virtual void SetVital(int unit, SkillVital vital, int value) = 0;
  virtual void SetCooldown(int unit, int skill, int hundredths) = 0;
  virtual int LastSkill(int unit) const = 0;
  virtual void SetLastSkill(int unit, int skill) = 0;
  // Redraws the displays and finds the formations again after an action paid its costs.
  virtual void CostsPaid() = 0;
};

// The skill service: the tables above and the rules over them.
class CSkills {
 public:
  // Fills the skill table from the four skill tables of the edition's data folder.
  void LoadSkills();
  // Fills the book table from kfbookdata.txt.
  void LoadSkillBooks();

  // Character numbers index the roster; skills the tables.
  int CanLearnFromBook(int c, int k) const;
  // Learns skill k from its book: the skill list, the first free battle slot, the points, and
  // the learned flag (`learned`, the achievement state's 512 entries; may be null). Using up
  // the book is the caller's, which holds it.
  void LearnFromBook(int c, int k, int32_t* learned) const;

  // Costs and cooldowns; `man` may be null and `unit` -1 (outside battle).
  int SkillHpCost(int k, const ManRecord* man, int unit) const;
  int SkillMpCost(int k, const ManRecord* man, int unit) const;
  int SkillRageCost(int k, const ManRecord* man, int unit) const;
  int SkillCooldown(int k, const ManRecord* man) const;
  int SkillReach(int k, const ManRecord* man) const;

  int IsEnhanced(int a, int k, int t) const;
  void ApplySkillCosts(int a, int k);
  int HasHarmfulBuffer(int k) const;
  int IsPureBufferSkill(int k) const;

  // The running battle, or null.
  void SetBattle(SkillBattle* battle) { battle_ = battle; }
  // The reach bonus of an equipment instance (the item service gives it); without one worn
  // equipment adds no reach.
  void SetEquipReach(int (*reach_bonus)(int instance)) { equip_reach_ = reach_bonus; }

 private:
  SkillBattle* battle_ = nullptr;
  int (*equip_reach_)(int instance) = nullptr;
};

extern CSkills skills;

// The skill record of a number; an empty record (inUse 0, no buffers) outside 0..1023.
const KfRecord& SkillRecord(int k);
