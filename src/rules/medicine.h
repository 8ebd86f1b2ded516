// Using a medicine: the restores, the permanent gains with the eaten totals and, in battle, the
// buffer removals, the buffers given and the shared cooldowns of a medicine group, each effect
// with its message line. The one owner of a medicine's use: it also counts the use and, in
// battle, takes one from the stack it came from.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "newlib/text.h"
#include "rules/attributes.h"
#include "rules/buffer_entry.h"
#include "rules/items.h"

struct AchievementState;

constexpr int kMedicineAchievementTrigger = 2;
constexpr int kCooldownFormationCode = 92;  // lowers a medicine's cooldown in the plus edition
constexpr int kGroupTextFirst = 29;         // game texts 29..36 name the buffer groups 0..7
constexpr int kGroupTextJoin = 28;          // the game text between two group names
constexpr int kGroupNamesListed = 7;        // more groups than this are not listed

// Medicine message numbers.
enum MedicineMessageNumber {
  kMsgHpRestored = 0,
  kMsgRageRestored = 1,
  kMsgMpRestored = 2,
  kMsgGainFirst = 3,  // 3..13: hpMax, rageMax, mpMax, physAtk, fireAtk, iceAtk, insight, speed,
                      // physDef, fireDef, iceDef (the order of ManRecord::eaten)
  kMsgRemoved = 14,
  kMsgRemovedMany = 15,
  kMsgBufferPlain = 16,
  kMsgBufferPercent = 17,
};

// What UseMedicine does to the character's unit in a running battle.
class MedicineBattle {
 public:
  virtual ~MedicineBattle() = default;
  // The unit of character c on the map, -1 when it has none.
  virtual int UnitOf(int c) const = 0;
  // Shortens the unit's buffers of the groups in the mask (bit n: code 67 + n) by `strength`.
  virtual void CureBuffers(int u, int mask, int strength) = 0;
  // Gives the buffer to the unit as it is, without a chance roll.
  virtual void GiveBuffer(int u, const BufferEntry& b) = 0;
  // The unit's cooldown counter of medicine m.
  virtual void SetMedicineCooldown(int u, int m, int turns) = 0;
  // The percent and flat parts of the formation code 92 for the unit.
  virtual Modifier CooldownModifier(int u) const = 0;
};

// Where a use happens and what it counts.
struct MedicineUse {
  MedicineBattle* battle = nullptr;   // the running battle, null outside one
  BagEntry* stack = nullptr;          // in battle: the bag entry the medicine comes from
  AchievementState* stats = nullptr;  // the use is counted here (may be null)
  std::function<void(int trigger)> achievementCheck;  // run with trigger 2 (may be empty)
};

// Character c uses medicine m: each effect whose value is above 0, in the rule's order, with
// its line (message number, then the number, names, duration as words). The message table is
// read again first. Nothing happens (no lines) for a character or medicine out of range.
// Callers test CanUseMedicine first.
std::vector<ComposedText> UseMedicine(int c, int m, const MedicineUse& use);

// The names of the buffer groups in a mask: game texts 29 + n joined by game text 28; "" when
// the mask names more than seven groups (the caller then uses message 15).
std::string GroupNames(int mask);
