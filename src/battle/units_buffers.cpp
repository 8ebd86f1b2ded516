// The buffer store of the units: adding with its stacking rules, durations, cures, shields,
// ageing, the stealth shimmer and the buffer effects at the end of an action.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "battle/units.h"
#include "newlib/edition.h"
#include "rules/attributes.h"
#include "rules/character.h"

namespace {

constexpr int kLongestShown = 99;    // durations compare and show as at most 99
// With an ageing of 50, the shortest buffer goes 101, 51, 1 and is emptied by the third ageing.
constexpr int kShortestAdded = 101;  // an added buffer lasts at least this long
constexpr int kAgeing = 50;
constexpr int kResistanceRecovery = 5;
constexpr int kShimmerHigh = 256, kShimmerLow = 96, kShimmerStep = 8;

// Code -1 marks a free entry. Durations are stored masked, so the empty one is written through
// Mask as well.
constexpr UnitBuffer kEmpty = {-1, -1, CTools::Mask(0), 0, 0};

// Mask undoes itself: the same call that stores a duration also reads it back. Read durations
// through here, never from the field.
int Duration(const UnitBuffer& b) {
  return CTools::Mask(b.duration);
}
// Only the shield code keeps its amount masked, so the code decides how the field is read.
int Amount(const UnitBuffer& b) {
  return b.code == kShieldCode ? CTools::Mask(b.amount) : b.amount;
}
// Works in 64 bits because the lowest 32-bit value has no positive counterpart in 32 bits.
int64_t Magnitude(int64_t v) {
  return v < 0 ? -v : v;
}
int Clamp32(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
}

void Store(UnitBuffer& b, int code, int kind, int amount, int duration, int source) {
  b.code = code;
  b.source = source;
  b.duration = CTools::Mask(duration);
  b.kind = kind;
  b.amount = code == kShieldCode ? CTools::Mask(amount) : amount;
}

// The duration changed by delta; an entry that falls below 1 is emptied.
void Shorten(UnitBuffer& b, int64_t delta) {
  // Summed in 64 bits so that a large delta cannot wrap round. A positive delta lengthens the
  // entry. An entry emptied here stays as a gap until CompactBuffers next runs.
  const int64_t d = Duration(b) + delta;
  if (d < 1)
    b = kEmpty;
  else
    b.duration = CTools::Mask(Clamp32(d));
}

UnitBuffer* Entry(int u, int list, int entry) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit || list < 0 || list > 1 || entry < 0 || entry >= kUnitBuffers) return nullptr;
  return &unit->buffers[list][entry];
}

// The first entry of the code, list 0 before list 1.
const UnitBuffer* FirstOf(const BattleUnit& unit, int code) {
  for (const auto& list : unit.buffers)
    for (const UnitBuffer& b : list)
      if (b.code == code) return &b;
  return nullptr;
}

// The size of an effect: a plain amount by its magnitude, a percentage by the part of the
// code's attribute it gives.
int64_t Effect(int character, int code, int kind, int amount) {
  return kind == 0 ? Magnitude(amount) : attributes.PercentSize(character, code, amount);
}

int Chebyshev(const BattleUnit& a, const BattleUnit& b) {
  return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// The HP a unit loses to a damage-over-time amount (percent of its maximum HP); a maximum
// below 0 counts as 0.
int64_t PercentOfMaxHp(int character, int amount) {
  const int64_t max = std::max(attributes.MaxHp(character, true, true), 0);
  // The division drops the fraction: 3 percent of 250 is 750 / 100 = 7.
  return max * amount / 100;
}

// Finds the unit's entry or appends a zeroed one. As a unit never gets two entries,
// ActionBufferChanges fills at most kUnitSlots of them.
UnitChange& ChangeOf(UnitChanges* out, int u) {
  for (int i = 0; i < out->count; ++i)
    if (out->entries[i].unit == u) return out->entries[i];
  UnitChange& c = out->entries[out->count++];
  c = UnitChange{u, 0, 0, 0};
  return c;
}

}  // namespace

// Keeps at most one entry per code in a list; the two lists are not compared with each other.
// Returns 1 only when something was stored or refreshed, and 0 for bad arguments, a full list or a
// buffer that is no improvement.
int AddBuffer(int u, int code, int kind, int amount, int duration, int source, int list) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit || list < 0 || list > 1) return 0;
  if (code < 0 || code >= std::min(Edition().status_rows, kBufferCodes)) return 0;
  const int stored = std::max(duration, kShortestAdded);
  UnitBuffer* entries = unit->buffers[list];
  UnitBuffer* same = nullptr;
  for (int i = 0; i < kUnitBuffers && !same; ++i)
    if (entries[i].code == code) same = &entries[i];

  bool changed = false;
  if (same) {
    // Kinds count as equal when both are plain amounts or both percentages. Equal kinds compare by
    // their raw magnitudes; unlike kinds are first turned into effect sizes on this character.
    // Signs play no part in either case.
    const bool sameKind = (same->kind != 0) == (kind != 0);
    const int64_t now = sameKind ? Magnitude(amount) : Effect(unit->character, code, kind, amount);
    const int64_t was = sameKind ? Magnitude(Amount(*same))
                                 : Effect(unit->character, code, same->kind, Amount(*same));
    if (sameKind && now > was) {
      // The stronger buffer of the same kind replaces the whole entry, duration and source
      // included, even when the old one would have lasted longer.
      Store(*same, code, kind, amount, stored, source);
      changed = true;
    } else if (now == was && std::min(Duration(*same), kLongestShown) < duration) {
      // Equal strength refreshes the duration alone. The test uses the duration as given, not the
      // raised one: 60 left against a new 80 passes and stores 101, while 101 left counts as 99
      // and a new 99 changes nothing.
      same->duration = CTools::Mask(stored);
      changed = true;
    }
  } else {
    for (int i = 0; i < kUnitBuffers && !changed; ++i)
      if (entries[i].code < 0) {
        Store(entries[i], code, kind, amount, stored, source);
        changed = true;
      }
  }
  if (!changed) return 0;
  // Compacting comes first because the shimmer looks for the stealth code without regard to its
  // duration; an expired entry must be gone by then.
  CompactBuffers(u);
  UpdateShimmer(u);
  return 1;
}

// Ignores the remaining duration, unlike CarriesBuffer. Negative codes are refused because free
// entries hold -1 and would match.
bool HasBuffer(int u, int code) {
  const BattleUnit* unit = UsedUnit(u);
  return unit && code >= 0 && FirstOf(*unit, code);
}

bool CarriesBuffer(int u, int code) {
  const BattleUnit* unit = UsedUnit(u);
  if (!unit || code < 0) return false;
  for (const auto& list : unit->buffers)
    for (const UnitBuffer& b : list)
      if (b.code == code && Duration(b) >= 1) return true;
  return false;
}

int BufferTime(int u, int list, int entry) {
  const UnitBuffer* b = Entry(u, list, entry);
  if (!b || b->code < 0) return 0;
  // A fresh 101 is reported as 99.
  return std::clamp(Duration(*b), 0, kLongestShown);
}

void AddBufferTime(int u, int list, int entry, int delta) {
  UnitBuffer* b = Entry(u, list, entry);
  // Free entries are skipped, otherwise a positive delta would give a duration to an entry without
  // a buffer.
  if (b && b->code >= 0) Shorten(*b, delta);
}

// Bit n of the mask selects code kFirstCurable + n. The amount is taken off the duration, so a
// match may only be shortened; the result is true all the same.
bool CureBuffers(int u, int mask, int amount) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return false;
  bool matched = false;
  for (auto& list : unit->buffers)
    for (UnitBuffer& b : list) {
      const int n = b.code - kFirstCurable;
      // The range test must precede the shift, since shifting by a negative or too large count is
      // undefined.
      if (n < 0 || n >= kCurableCodes || !(mask & (1 << n))) continue;
      Shorten(b, -static_cast<int64_t>(amount));
      matched = true;
    }
  CompactBuffers(u);
  return matched;
}

void RemoveBufferCode(int u, int code) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit || code < 0) return;
  for (auto& list : unit->buffers)
    for (UnitBuffer& b : list)
      if (b.code == code) b = kEmpty;
  CompactBuffers(u);
  UpdateShimmer(u);
}

// Moves the live entries to the front in their old order. Copying within the list works because
// the write position never passes the read position.
void CompactBuffers(int u) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return;
  for (auto& list : unit->buffers) {
    int kept = 0;
    for (const UnitBuffer& b : list)
      if (b.code >= 0 && Duration(b) >= 1) list[kept++] = b;
    std::fill(list + kept, list + kUnitBuffers, kEmpty);
  }
}

// Without a shield the damage comes back unchanged. Otherwise the result is an HP change of 0 or
// below: damage of size 120 against shields of 50 and 30 empties both and gives -40, while a
// single shield of 200 keeps 80 and gives 0.
int AbsorbDamage(int u, int damage) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit || !FirstOf(*unit, kShieldCode)) return damage;
  int64_t rest = Magnitude(damage);
  for (auto& list : unit->buffers)
    for (UnitBuffer& b : list) {
      if (b.code != kShieldCode) continue;
      // A negative shield absorbs nothing and is emptied below. A shield equal to the rest is used
      // up too.
      const int64_t a = std::max(Amount(b), 0);
      if (a > rest) {
        b.amount = CTools::Mask(static_cast<int>(a - rest));
        rest = 0;
      } else {
        b = kEmpty;
        rest -= a;
      }
    }
  CompactBuffers(u);
  return Clamp32(-rest);
}

void AgeBuffers(int u) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return;
  for (auto& list : unit->buffers)
    for (UnitBuffer& b : list)
      if (b.code >= 0) Shorten(b, -kAgeing);
  // The counters recover toward 0 by 5 a phase, from either side.
  for (int32_t& r : unit->resistance)
    r = r > 0 ? std::max(r - kResistanceRecovery, 0) : std::min(r + kResistanceRecovery, 0);
  CompactBuffers(u);
  UpdateShimmer(u);
}

void UpdateShimmer(int u) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit) return;
  // The shimmer starts only on the change from off to on, so repeated calls while stealth lasts do
  // not restart a running pulse.
  if (!HasBuffer(u, kCodeStealth)) {
    unit->shimmerOn = 0;
  } else if (!unit->shimmerOn) {
    unit->shimmerOn = 1;
    unit->shimmerAlpha = kShimmerHigh;
    unit->shimmerStep = -kShimmerStep;
  }
}

// Alpha falls from 256 to 96 in 20 steps of 8 and climbs back in another 20. The upper test is a
// strict >, so 256 is held for one extra step before the fall begins.
void StepShimmer(int u) {
  BattleUnit* unit = UsedUnit(u);
  if (!unit || !unit->shimmerOn) return;
  unit->shimmerAlpha += unit->shimmerStep;
  if (unit->shimmerAlpha <= kShimmerLow) {
    unit->shimmerAlpha = kShimmerLow;
    unit->shimmerStep = kShimmerStep;
  } else if (unit->shimmerAlpha > kShimmerHigh) {
    unit->shimmerAlpha = kShimmerHigh;
    unit->shimmerStep = -kShimmerStep;
  }
}

// Only works out the changes; ApplyUnitChanges carries them out. Entries with no effect are left
// out, so the result may be 0.
int ActionBufferChanges(int u, UnitChanges* out) {
  out->count = 0;
  const BattleUnit* unit = UsedUnit(u);
  if (!unit) return 0;
  const int c = unit->character;
  int64_t hp = attributes.BufferHpPerTurn(u);
  const int rage = attributes.BufferRagePerTurn(u);
  const int mp = attributes.BufferMpPerTurn(u);
  if (const UnitBuffer* poison = FirstOf(*unit, kCodePoison))
    hp -= Magnitude(PercentOfMaxHp(c, Amount(*poison)));
  // Claimed before the plague loop so that the unit's own change sits at index 0, which the
  // removal at the end relies on.
  UnitChange& own = ChangeOf(out, u);
  if (const UnitBuffer* plague = FirstOf(*unit, kCodePlague)) {
    const int amount = Amount(*plague);
    hp -= PercentOfMaxHp(c, amount);
    // Friends around at exactly the reach of the unit's size.
    const int kind = roster[c].bodyKind;
    const int reach = kind == 5 ? 3 : kind == 3 ? 2 : 1;
    for (int v = 0; v < kUnitSlots; ++v) {
      const BattleUnit* friendUnit = UsedUnit(v);
      if (v == u || !friendUnit || IsHostile(u, v) || HasBuffer(v, kCodeWard)) continue;
      // Only the ring at exactly this distance is hit. With body kind 3 the reach is 2, so a
      // friend one cell away is spared.
      if (Chebyshev(*unit, *friendUnit) != reach) continue;
      // The loss is a share of the friend's own maximum HP, not of the carrier's.
      const int loss = Clamp32(PercentOfMaxHp(friendUnit->character, amount));
      if (loss != 0) ChangeOf(out, v).hp = -loss;
    }
  }
  own.hp = Clamp32(hp);
  own.rage = rage;
  own.mp = mp;
  // An own entry without any change is dropped by moving the others down one place.
  if (own.hp == 0 && own.rage == 0 && own.mp == 0) {
    for (int i = 1; i < out->count; ++i) out->entries[i - 1] = out->entries[i];
    --out->count;
  }
  return out->count;
}

// The caller's defeated array needs room for changes.count flags, matched by index to the entries.
// A unit counts as defeated when its HP stands at 0 after the change; rage and MP are applied to
// it regardless.
int ApplyUnitChanges(const UnitChanges& changes, bool* defeated) {
  int count = 0;
  for (int i = 0; i < changes.count; ++i) {
    const UnitChange& change = changes.entries[i];
    const BattleUnit* unit = UsedUnit(change.unit);
    defeated[i] = false;
    if (!unit) continue;
    const int c = unit->character;
    const int hp = attributes.AddHp(c, change.hp, true, true);
    attributes.AddRage(c, change.rage, true, true);
    attributes.AddMp(c, change.mp, true, true);
    if (hp == 0) {
      defeated[i] = true;
      ++count;
    }
  }
  return count;
}
