// Characters: the character record, the roster of 256 slots and its template, the loaders of
// the character tables and the skill-list operations.
//
// The record is also a file format: save games hold the roster byte for byte, so every field
// keeps its offset. Fields marked "masked" hold CTools::Mask(value); read them with
// ManRecord::Get and write them with ManRecord::Set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "newlib/tools.h"

class CExecl;

constexpr int kRosterSlots = 256;          // array size, indexed by character number
constexpr int kFirstStageCharacter = 200;  // 200..255: the characters of the current stage
constexpr int kManNameBytes = 12;          // Big5 name, at most 11 bytes and a zero
constexpr int kManSkills = 200;            // known skills per character
constexpr int kManBattleSkills = 10;       // skills offered in battle
constexpr int kManEquipSlots = 5;          // slot 0 holds the weapon
constexpr int kManEaten = 11;              // totals of permanent medicine gains
constexpr int kManReserve = 18;

// Order of ManRecord::eaten.
enum ManEaten {
  kEatenHpMax,
  kEatenRageMax,
  kEatenMpMax,
  kEatenPhysAtk,
  kEatenFireAtk,
  kEatenIceAtk,
  kEatenInsight,
  kEatenSpeed,
  kEatenPhysDef,
  kEatenFireDef,
  kEatenIceDef,
};

// Order of ManRecord::statCurve.
enum ManStatCurve {
  kCurvePhysAtk,
  kCurveIceAtk,
  kCurveFireAtk,
  kCurveInsight,
  kCurveSpeed,
  kCurvePhysDef,
  kCurveIceDef,
  kCurveFireDef,
};

// One character, 1272 bytes. Comments give the mandata column each field comes from.
struct ManRecord {
  int32_t inUse;               // 0: empty slot
  char name[kManNameBytes];    // col 1
  int32_t figure;              // col 2: sprite set "man\man%.3d" and figure-table row
  int32_t head;                // col 3: frame of the head portrait
  int32_t bodyKind;            // col 4: 1 a person (pushed and pulled); 2+ no weapon poses
  int32_t campMark;            // 1 - col 5; carried only
  int32_t sect;                // col 6
  int32_t element;             // col 7: 0, 1 or 2
  int32_t battleFlag;          // col 67: may be dismissed; must be placed
  int32_t extraValue;          // col 10; carried only
  int32_t vigour;              // masked; 1000 at load, 0..1000
  int32_t vigourRegen;         // col 65
  int32_t level;               // masked; max(col 8 - 1, 0), counted from 0
  int32_t exp;                 // masked; 0 at load (col 9 dropped)
  int32_t hpMax;               // masked; col 11
  int32_t hp;                  // masked; col 11
  int32_t hpRegen;             // masked; col 17, percent of the maximum
  int32_t mpMax;               // masked; col 13
  int32_t mp;                  // masked; col 13
  int32_t mpRegen;             // masked; col 19
  int32_t rageMax;             // masked; col 12
  int32_t rage;                // masked; col 12
  int32_t rageRegen;           // masked; col 18
  int32_t physAtk;             // masked; col 20
  int32_t iceAtk;              // masked; col 21
  int32_t fireAtk;             // masked; col 22
  int32_t insight;             // masked; col 23
  int32_t speed;               // masked; col 24
  int32_t physDef;             // masked; col 25
  int32_t iceDef;              // masked; col 26
  int32_t fireDef;             // masked; col 27
  int32_t buffLengthA;         // col 30, percent
  int32_t buffLengthB;         // col 31, percent; also the strength of buffer removals
  int32_t buffStrength;        // col 32, percent
  int32_t extraValue2;         // col 58; carried only
  int32_t str;                 // masked; col 41
  int32_t con;                 // masked; col 42
  int32_t dex;                 // masked; col 43
  int32_t wis;                 // masked; col 44
  int32_t hpCurve;             // col 50
  int32_t mpCurve;             // col 52
  int32_t rageCurve;           // col 51
  int32_t statCurve[8];        // cols 53-57, 59-61, in ManStatCurve order
  int32_t baseCurve[4];        // cols 46-49: str, con, dex, wis
  int32_t extraCurve[3];       // cols 62-64; carried only
  int32_t accuracy;            // col 28, 0..100
  int32_t critical;            // col 29, 0..100
  int32_t debuffHit;           // col 33
  int32_t resist[3];           // cols 34-36, elements 0..2
  int32_t hateRate;            // col 37, percent
  int32_t cooldownRate;        // col 38, percent
  int32_t mpCostRate;          // col 39, percent
  int32_t rageCostRate;        // col 40, percent
  int32_t skillPoints;         // masked; col 45 + 1
  int32_t skills[kManSkills];  // mankfdata; -1 empty, holes anywhere
  int32_t battleSkills[kManBattleSkills];  // -1 empty, filled from the front
  int32_t equip[kManEquipSlots];           // equipment instance numbers, -1 empty
  int32_t joined;                          // 1 once in the party
  int32_t resets;                          // skill resets so far
  int32_t formationSkill;                  // manbattledata col 2
  int32_t eaten[kManEaten];                // ManEaten order
  int32_t expRate;                         // percent, 100 at load
  int32_t reserve[kManReserve];            // saved, not used

  // The value of a masked field, and the storing of one.
  static constexpr int Get(int32_t stored) { return CTools::Mask(stored); }
  static constexpr void Set(int32_t& field, int value) { field = CTools::Mask(value); }
};

static_assert(sizeof(ManRecord) == 1272);
static_assert(offsetof(ManRecord, name) == 4);
static_assert(offsetof(ManRecord, figure) == 16);
static_assert(offsetof(ManRecord, campMark) == 28);
static_assert(offsetof(ManRecord, battleFlag) == 40);
static_assert(offsetof(ManRecord, vigour) == 48);
static_assert(offsetof(ManRecord, level) == 56);
static_assert(offsetof(ManRecord, hpMax) == 64);
static_assert(offsetof(ManRecord, mpMax) == 76);
static_assert(offsetof(ManRecord, rageMax) == 88);
static_assert(offsetof(ManRecord, physAtk) == 100);
static_assert(offsetof(ManRecord, fireDef) == 128);
static_assert(offsetof(ManRecord, buffLengthA) == 132);
static_assert(offsetof(ManRecord, extraValue2) == 144);
static_assert(offsetof(ManRecord, str) == 148);
static_assert(offsetof(ManRecord, wis) == 160);
static_assert(offsetof(ManRecord, hpCurve) == 164);
static_assert(offsetof(ManRecord, statCurve) == 176);
static_assert(offsetof(ManRecord, baseCurve) == 208);
static_assert(offsetof(ManRecord, extraCurve) == 224);
static_assert(offsetof(ManRecord, accuracy) == 236);
static_assert(offsetof(ManRecord, resist) == 248);
static_assert(offsetof(ManRecord, hateRate) == 260);
static_assert(offsetof(ManRecord, rageCostRate) == 272);
static_assert(offsetof(ManRecord, skillPoints) == 276);
static_assert(offsetof(ManRecord, skills) == 280);
static_assert(offsetof(ManRecord, battleSkills) == 1080);
static_assert(offsetof(ManRecord, equip) == 1120);
static_assert(offsetof(ManRecord, joined) == 1140);
static_assert(offsetof(ManRecord, resets) == 1144);
static_assert(offsetof(ManRecord, formationSkill) == 1148);
static_assert(offsetof(ManRecord, eaten) == 1152);
static_assert(offsetof(ManRecord, expRate) == 1196);
static_assert(offsetof(ManRecord, reserve) == 1200);

// The roster (256 x 1272 bytes, saved byte for byte) and the template: the records as read
// from the character tables, copied at the end of LoadRoster and never changed afterwards.
extern ManRecord roster[kRosterSlots];
extern ManRecord rosterTemplate[kRosterSlots];

// What ResetSkills needs from the campaign and the level tables.
struct SkillResetInputs {
  int storyVariable35 = 0;                // game-state story variable 35
  const int* levelSkillPoints = nullptr;  // skill points gained at level 0, 1, ...
  int levelCount = 0;                     // entries of levelSkillPoints
};

// The camp mark a character table's column 5 gives: 1 - the column, kept within the int range.
inline int32_t CampMarkOf(int32_t column) {
  const int64_t mark = 1 - int64_t{column};
  return mark > INT32_MAX ? INT32_MAX : static_cast<int32_t>(mark);
}

// The character service. Character numbers outside 0..255 are refused by every operation.
class CCharacters {
 public:
  // Fills the roster from mandata, mankfdata and (plus edition) manbattledata, then takes the
  // template.
  void LoadRoster();
  // Columns 1 to 66 of the table's row into the record (stage tables use it too).
  void ReadManRow(CExecl& table, ManRecord* man, int row);
  // Reads the character's mandata row again; skills, eaten and formationSkill stay.
  void ReloadCharacter(int c);
  // The character as the tables give it, skills included, into `out`.
  void ReadDefaultCharacter(int c, ManRecord* out);

  void ResetSkills(int c, const SkillResetInputs& in);
  int SkillResetPrice(int c) const;

  int KnowsSkill(int c, int k) const;
  void LearnSkill(int c, int k);
  // out[0..199] = -1, then the known skills in order; returns their count.
  int ListSkills(int c, int* out) const;
  void CompactSkills(int c);

  // Action 0 walk, 1 jump, 2..4 attacks, 5 healed, 6 hurt, 7 dying. `walkSound` and
  // `actionSound` come from the figure table row of the character's figure.
  static void PlayCharacterSound(int walkSound, int actionSound, int action);

 private:
  // ReloadCharacter's reading into any record; false when the table has no row for c.
  bool ReadDefaultFields(int c, ManRecord* out);
};

// The sound file of a character action ("snd\walk%.3d.wav", ...); false for an action outside
// 0..7 or a path that does not fit.
bool CharacterSoundPath(int walkSound, int actionSound, int action, char* path, int size);

extern CCharacters characters;
