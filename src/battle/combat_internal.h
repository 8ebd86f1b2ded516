// Helpers shared by the combat files.
#pragma once

#include <cstdint>
#include <limits>

#include "battle/units.h"
#include "rules/attributes.h"
#include "rules/skills.h"

namespace combat {

// Buffer codes with a combat rule.
enum CombatCode {
  kNoHpDrain = 64,
  kNoRageDrain = 65,
  kNoMpDrain = 66,
  kUnpushable = 83,
  kUnpullable = 84,
  kNoPhysical = 85,
  kNoIce = 86,
  kNoFire = 87,
  kTriple = 88,
  kFormationElement = 93,  // 93, 94, 95: formation reductions against elements 0, 1, 2
  kLastBlockable = 73,     // harmful codes up to this one are blocked by code + 9
  kImmunityOffset = 9,
};

// The classes of the status table's column 5.
enum BufferClass { kClassHarmful = 0, kClassLengthA = 1, kClassLengthB = 2 };

inline int64_t Abs64(int64_t v) {
  return v < 0 ? -v : v;
}

// a x b, saturated to 64 bits.
inline int64_t Mul(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_mul_overflow(a, b, &r)) return r;
  return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max()
                            : std::numeric_limits<int64_t>::min();
}

// a / b truncating; 0 when b is 0 (level constants of 0 give nothing rather than a trap).
inline int64_t Div(int64_t a, int64_t b) {
  if (b == 0) return 0;
  if (b == -1)
    return a == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -a;
  return a / b;
}

inline int64_t Add(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

// The character of a used unit, -1 otherwise.
inline int CharacterOf(int u) {
  const BattleUnit* unit = UsedUnit(u);
  return unit ? unit->character : -1;
}

// The status table's class of a code (column 5).
int BufferClassOf(int code);
// Plus edition: whether any formation of the unit's side has an effect with the code.
bool FormationHas(int u, int code);
// Plus edition: the reduction that the formations of t's side give against an attacker's
// element 0..2 (the percent-kind amount of codes 93, 94, 95).
int FormationElementEffect(int t, int element);
// The skill's hate percent in the current enhanced mode.
int SkillHate(const KfRecord& k);

}  // namespace combat
