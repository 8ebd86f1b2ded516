/*
 * Applies one medicine to one roster character and returns the message lines of what it did.
 * UseMedicine walks two constant tables of member pointers, first the pools and then the plain
 * attributes, and then hands the battle effects to the MedicineBattle interface. One Lines object
 * is passed through all of these steps and gets a line right after each effect, so the order of
 * the code is the order of the messages.
 */
#include "rules/medicine.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "newlib/strtool.h"
#include "rules/character.h"
#include "rules/game_state.h"
#include "rules/gametext.h"

namespace {

// Mask bits 0 to 7 have a name text; GroupNames ignores higher bits.
constexpr int kBufferGroups = 8;

// One permanent gain: the medicine's field, the base value it raises (also the eaten total and
// the offset of its message from message 3).
struct Gain {
  int32_t MedicRecord::*field;
  BaseAttribute attribute;
};

// The restores and gains of one pool, in the order they apply.
struct Pool {
  int32_t MedicRecord::*heal;
  int32_t MedicRecord::*healPct;
  Gain gain;
  int message;
  int (CAttributes::*maximum)(int, bool, bool);
  int (CAttributes::*add)(int, int, bool, bool);
};

// The row order is the message order: MP comes before rage although its message number is higher.
constexpr Pool kPools[] = {
    {&MedicRecord::hpHeal,
     &MedicRecord::hpHealPct,
     {&MedicRecord::hpMaxUp, kAttrHpMax},
     kMsgHpRestored,
     &CAttributes::MaxHp,
     &CAttributes::AddHp},
    {&MedicRecord::mpHeal,
     &MedicRecord::mpHealPct,
     {&MedicRecord::mpMaxUp, kAttrMpMax},
     kMsgMpRestored,
     &CAttributes::MaxMp,
     &CAttributes::AddMp},
    {&MedicRecord::rageHeal,
     &MedicRecord::rageHealPct,
     {&MedicRecord::rageMaxUp, kAttrRageMax},
     kMsgRageRestored,
     &CAttributes::MaxRage,
     &CAttributes::AddRage},
};

constexpr Gain kStatGains[] = {
    {&MedicRecord::physAtkUp, kAttrPhysAtk}, {&MedicRecord::iceAtkUp, kAttrIceAtk},
    {&MedicRecord::fireAtkUp, kAttrFireAtk}, {&MedicRecord::insightUp, kAttrInsight},
    {&MedicRecord::speedUp, kAttrSpeed},     {&MedicRecord::physDefUp, kAttrPhysDef},
    {&MedicRecord::iceDefUp, kAttrIceDef},   {&MedicRecord::fireDefUp, kAttrFireDef},
};

std::string Number(int value) {
  // The returned string ends at the first zero byte, so NumberText has to leave one within these
  // 16 bytes.
  char text[16];
  strtool.NumberText(value, std::span<char>(text), false);
  return text;
}

class Lines {
 public:
  void Add(int message, const std::string& w1, const std::string& w2 = {},
           const std::string& w3 = {}) {
    ComposedText line;
    // The first word is passed even when empty; an empty second or third word becomes null.
    ctext.Compose(&line, MedicineMessage(message), w1.c_str(), w2.empty() ? nullptr : w2.c_str(),
                  w3.empty() ? nullptr : w3.c_str());
    lines_.push_back(line);
  }
  void AddNumber(int message, int value) { Add(message, Number(value)); }
  // Moves the lines out, so call it once, after the last Add.
  std::vector<ComposedText> Take() { return std::move(lines_); }

 private:
  std::vector<ComposedText> lines_;
};

void ApplyGain(int c, const MedicRecord& med, const Gain& gain, Lines& lines) {
  const int v = med.*gain.field;
  if (v <= 0) return;
  attributes.RaiseAttribute(c, gain.attribute, v);
  // The total counts the medicine's own value, whatever RaiseAttribute makes of it; the sum is
  // formed in 64 bits before SaturateInt narrows it.
  int32_t& eaten = roster[c].eaten[gain.attribute];
  eaten = SaturateInt(int64_t{eaten} + v);
  lines.AddNumber(kMsgGainFirst + static_cast<int>(gain.attribute), v);
}

void ApplyPool(int c, const MedicRecord& med, const Pool& pool, Lines& lines) {
  if (const int v = med.*pool.heal; v > 0) {
    (attributes.*pool.add)(c, v, true, true);
    lines.AddNumber(pool.message, v);
  }
  if (const int pct = med.*pool.healPct; pct > 0) {
    // The maximum is read before ApplyGain raises it below, so the percentage is of the old
    // maximum: 30 percent of 250 restores 75, even if this medicine also adds 50 to the maximum.
    const int64_t base = (attributes.*pool.maximum)(c, false, false);
    const int amount = SaturateInt(base * pct / 100);
    (attributes.*pool.add)(c, amount, true, true);
    lines.AddNumber(pool.message, amount);
  }
  ApplyGain(c, med, pool.gain, lines);
}

void ApplyInBattle(int c, int m, const MedicRecord& med, MedicineBattle& battle, Lines& lines) {
  // A character without a unit skips the battle effects, but the restores and gains are already
  // done and UseMedicine still takes one from the stack.
  const int u = battle.UnitOf(c);
  if (u < 0) return;
  for (const MedicRemoval& removal : med.removals) {
    if (removal.mask <= 0) continue;
    battle.CureBuffers(u, removal.mask, removal.strength);
    // The names are also empty when the mask has bits above 7 only, for example 256; that case
    // gets the message without names too.
    const std::string names = GroupNames(removal.mask);
    if (names.empty())
      lines.Add(kMsgRemovedMany, "");
    else
      lines.Add(kMsgRemoved, names);
  }
  for (const BufferEntry& b : med.buffers) {
    // An unused entry is skipped and does not end the list, so later entries still count.
    if (b.code == -1) continue;
    battle.GiveBuffer(u, b);
    lines.Add(b.percent ? kMsgBufferPercent : kMsgBufferPlain, status_record(b.code).name,
              Number(b.amount), Number(b.duration / 100));
  }
  const Modifier cut = battle.CooldownModifier(u);
  battle.SetMedicineCooldown(u, m, MedicineCooldown(m, true, cut.percent, cut.flat));
  if (med.cooldownGroup == -1) return;
  // Each other medicine of the group gets the cooldown worked out from its own number, not a copy
  // of the one for m.
  for (int i = 0; i < kMedicines; ++i)
    if (i != m && medicines[i].cooldownGroup == med.cooldownGroup)
      battle.SetMedicineCooldown(u, i, MedicineCooldown(i, true, cut.percent, cut.flat));
}

}  // namespace

std::string GroupNames(int mask) {
  int named = 0;
  for (int n = 0; n < kBufferGroups; ++n)
    if (mask & (1 << n)) ++named;
  // With eight groups and a limit of seven, just a mask with all of bits 0 to 7 set gives no list.
  // Mask 5 gives texts 29 and 31 with text 28 between them.
  if (named > kGroupNamesListed) return "";
  std::string names;
  for (int n = 0; n < kBufferGroups; ++n) {
    if (!(mask & (1 << n))) continue;
    if (!names.empty()) names += game_text(kGroupTextJoin);
    names += game_text(kGroupTextFirst + n);
  }
  return names;
}

std::vector<ComposedText> UseMedicine(int c, int m, const MedicineUse& use) {
  if (c < 0 || c >= kRosterSlots || m < 0 || m >= kMedicines) return {};
  // Has to come before the first effect, because Lines::Add composes from these messages at once.
  LoadMedicineMessages();
  const MedicRecord& med = medicines[m];
  Lines lines;
  for (const Pool& pool : kPools) ApplyPool(c, med, pool, lines);
  for (const Gain& gain : kStatGains) ApplyGain(c, med, gain, lines);
  if (use.battle) {
    ApplyInBattle(c, m, med, *use.battle, lines);
    if (use.stack) BagAddCount(*use.stack, -1);
  }
  if (use.stats) ++use.stats->medicineUsed[m];
  if (use.achievementCheck) use.achievementCheck(kMedicineAchievementTrigger);
  return lines.Take();
}
