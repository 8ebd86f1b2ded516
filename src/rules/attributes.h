// Attributes and growth: the calculators that give every attribute of a character from its
// base values, the equipment it wears and, in battle, the buffers on its unit and the formation
// of its side; experience, levels and the growth of the base values; the level tables.
//
// Calculators take a character number (an index of the roster), "with equipment" and "with
// buffers". They keep no state of their own and write back only clamped base values and
// clamped current values. A character number outside 0..255 reads as 0 and changes nothing.
#pragma once

#include <cstdint>
#include <span>

#include "newlib/edition.h"

struct ItemHoldings;
struct ScaledAttribute;  // how one of the scaled calculators reads its parts

constexpr int kGrowthCurves = 101;  // columns 2..102 of the growth tables
constexpr int kBufferCodes = 96;    // codes 0..95 of the status table
constexpr int kBaseStatMax = 9999999;
constexpr int kPoolMax = 999999;  // rageMax and mpMax
constexpr int kVigourMax = 1000;
constexpr int kLevelUpGains = 12;  // the results of LevelUpPreview

// The base values RaiseAttribute adds to. The first eleven are in the order of
// ManRecord::eaten.
enum BaseAttribute {
  kAttrHpMax,
  kAttrRageMax,
  kAttrMpMax,
  kAttrPhysAtk,
  kAttrFireAtk,
  kAttrIceAtk,
  kAttrInsight,
  kAttrSpeed,
  kAttrPhysDef,
  kAttrFireDef,
  kAttrIceDef,
  kAttrStr,
  kAttrCon,
  kAttrDex,
  kAttrWis,
  kAttrHpRegen,
  kAttrRageRegen,
  kAttrMpRegen,
  kBaseAttributes
};

// The percent and flat parts that one buffer code gives.
struct Modifier {
  int percent = 0;
  int flat = 0;
  bool any() const { return percent != 0 || flat != 0; }
};

// What the calculators ask of a running battle. The battle installs one while it runs, and so
// does the deployment screen before a battle: while one is installed low vigour weakens the
// maxima. Buffers count only for a character that has a unit.
class AttributeBattle {
 public:
  virtual ~AttributeBattle() = default;
  // The unit of character c on the map, -1 when it has none; the character of unit u, -1 for
  // a free slot.
  virtual int UnitOf(int c) const = 0;
  virtual int UnitCharacter(int u) const = 0;
  // The first entry of the unit's buffer list (0 or 1) with the code: its kind (not 0: the
  // amount is a percentage) and amount. False when the list has none.
  virtual bool FirstBuffer(int u, int list, int code, int* kind, int* amount) const = 0;
  // Plus edition: the percent and flat parts of the code from the formations of the unit's
  // side, and whether any of them has an effect with the code.
  virtual Modifier FormationModifier(int u, int code) const = 0;
  virtual bool HasFormationEffect(int u, int code) const = 0;
};

// The level tables, loaded at start-up and not changed afterwards. Missing rows read as 0.
struct LevelConstants {
  int32_t k[4];  // the combat constants K0..K3 of the level
};

struct LevelTables {
  int32_t exp[kMaxLevelRows];                        // experience needed to leave the level
  int32_t enemyExp[kMaxLevelRows];                   // experience an enemy of the level yields
  LevelConstants constants[kMaxLevelRows];           // kftable columns 0..3
  int32_t skillPoints[kMaxLevelRows];                // kftable column 4: gained at the level
  int32_t growth[kMaxGrowthRows][kGrowthCurves];     // manattiup: rows 0..39
  int32_t growthPlus[kMaxLevelRows][kGrowthCurves];  // manattiupplus (plus edition)
};

extern LevelTables levelTables;

// The level cap of the edition: levels run 0 .. cap - 1.
int LevelCap();
// The constants of a level and its skill points; zeros outside 0 .. cap - 1.
LevelConstants LevelConstantsOf(int level);
int LevelSkillPoints(int level);

// Reads exptable.txt, newenemyexptable.txt, kftable.txt, manattiup.txt and (plus edition)
// plusdata\manattiupplus.txt from the edition's data folder. Everything is emptied first.
void LoadLevelTables();
// Reads only kftable.txt again (the battle does so at its start).
void LoadLevelConstants();

// A unit of our side, for the sharing of experience.
struct ExpShareUnit {
  int unit;       // its number, 0..127
  int character;  // its character
  bool present;   // takes part (only present units make the party's mean level)
};

// An enemy unit that the action defeated.
struct DefeatedEnemy {
  int character;
  // The damage the unit took from each unit, by the attacking unit's number (128 entries).
  std::span<const int64_t> damageBy;
};

// The sum of the parts, saturated to 32 bits.
int SaturateInt(int64_t value);

class CAttributes {
 public:
  // The holdings whose instances the characters wear (the game state's); without them
  // equipment adds nothing.
  void SetItems(const ItemHoldings* items) { items_ = items; }
  const ItemHoldings* items() const { return items_; }
  // The running battle or deployment, or null.
  void SetBattle(const AttributeBattle* battle) { battle_ = battle; }
  const AttributeBattle* battle() const { return battle_; }

  int MaxHp(int c, bool equip, bool buffers);
  int MaxRage(int c, bool equip, bool buffers);
  int MaxMp(int c, bool equip, bool buffers);
  int PhysAtk(int c, bool equip, bool buffers);
  int IceAtk(int c, bool equip, bool buffers);
  int FireAtk(int c, bool equip, bool buffers);
  int Insight(int c, bool equip, bool buffers);
  int Speed(int c, bool equip, bool buffers);
  int PhysDef(int c, bool equip, bool buffers);
  int IceDef(int c, bool equip, bool buffers);
  int FireDef(int c, bool equip, bool buffers);
  int HpRegen(int c, bool equip, bool buffers);
  int RageRegen(int c, bool equip, bool buffers);
  int MpRegen(int c, bool equip, bool buffers);

  int Critical(int c, bool equip, bool buffers);
  int Accuracy(int c, bool equip, bool buffers);
  int Evasion(int c, bool equip, bool buffers);
  int BuffLengthA(int c, bool equip, bool buffers);
  int BuffLengthB(int c, bool equip, bool buffers);
  int DebuffHit(int c, bool equip, bool buffers);
  int Resist(int c, int element, bool equip, bool buffers);  // 0 for an element outside 0..2
  int HateRate(int c, bool equip, bool buffers);
  int ElementBonus(int c, int element, bool equip, bool buffers);  // 0 outside 0..2

  int Str(int c);
  int Con(int c);
  int Dex(int c);
  int Wis(int c);

  // The current values, clamped to 0 .. the maximum with the same switches and stored back.
  int Hp(int c, bool equip, bool buffers);
  int Rage(int c, bool equip, bool buffers);
  int Mp(int c, bool equip, bool buffers);
  // The current value (with buffers) + delta, clamped to 0 .. the maximum, stored; returns it.
  int AddHp(int c, int delta, bool equip, bool buffers);
  int AddRage(int c, int delta, bool equip, bool buffers);
  int AddMp(int c, int delta, bool equip, bool buffers);
  // current x 100 / maximum; 0 when the maximum is 0 or less.
  int HpPercent(int c, bool equip, bool buffers);
  int RagePercent(int c, bool equip, bool buffers);
  int MpPercent(int c, bool equip, bool buffers);

  int EffectMastery(int c, bool equip, bool buffers);
  int ResistScore(int c, bool equip, bool buffers);

  // The base value + amount, clamped to its range.
  void RaiseAttribute(int c, BaseAttribute attribute, int amount);
  int Vigour(int c);
  int AddVigour(int c, int delta);
  // The level clamped to 0 .. cap - 1 (stored back).
  int Level(int c);
  int Exp(int c);
  // skillPoints + delta, not below 0; returns it.
  int AddSkillPoints(int c, int delta);

  // The one effect of a code on a unit: the first entries of the code in its two lists,
  // combined so that two entries never add up.
  Modifier BufferModifier(int u, int code);
  // The change of the current value at the start of the unit's phase.
  int BufferHpPerTurn(int u);
  int BufferRagePerTurn(int u);
  int BufferMpPerTurn(int u);
  // The size of a percentage of a code: the code's attribute of the character (with
  // equipment, without buffers) x |percent| / 100; 0 for a code that addresses none.
  int64_t PercentSize(int c, int code, int percent);

  // Adds experience (with the equipment's expBonus); 1 when the character reaches the next
  // level (its exp is then 0 and the caller raises the level).
  int GainExp(int c, int amount);
  // Shares the experience of the defeated enemies among our units and gives it; writes the
  // characters that reach a new level to `levelled` (room for ours.size()) and returns their
  // count.
  int AwardActionExp(std::span<const ExpShareUnit> ours, std::span<const DefeatedEnemy> defeated,
                     int* levelled);
  // The level-up window's step for one character: level + 1, then GrowLevel (c, 1).
  void LevelUp(int c);
  // Grows the base values with growth row r (1: one level; r: from level 0 to level r).
  void GrowLevel(int c, int r);
  // The gains GrowLevel would give: hpMax, mpMax, rageMax, insight, speed, skill points,
  // physAtk, iceAtk, fireAtk, physDef, iceDef, fireDef.
  void LevelUpPreview(int c, int r, int gains[kLevelUpGains]);

 private:
  struct Parts {
    int64_t flat = 0, percent = 0;
  };
  enum class Shape { kPlain, kDefence, kRegen };
  // The buffer codes of a summed attribute and which of their parts count.
  struct Term {
    int up, down;  // down -1: none
    bool percent, flat;
  };
  // The unit whose buffers count for c with these switches, or -1.
  int BufferUnit(int c, bool buffers) const;
  // Adds the parts of a code pair (up - |down|) of the unit's buffers and formation.
  void AddCodes(int u, int up, int down, Parts* parts);
  int ScaledValue(int c, const ScaledAttribute& s, bool equip, bool buffers, Shape shape);
  int Summed(int c, int32_t* base, int equip_term, bool buffers, Term term);
  int Current(int32_t* field, int maximum);
  int Added(int32_t* field, int current, int64_t delta, int maximum);
  int PerTurn(int u, int up, int down, int (CAttributes::*maximum)(int, bool, bool));
  // The growth rates of row r for a character of level L; null for none.
  const int32_t* GrowthRow(int level, int r) const;

  const ItemHoldings* items_ = nullptr;
  const AttributeBattle* battle_ = nullptr;
};

extern CAttributes attributes;
