// The skill planner of the computer's units: which skill, from which standing cell, at which
// target cell.
//
// The plain search puts the unit on every cell it can reach, computes each usable skill's reach
// over the range table there, and sums the worth of the skill's area around every reached cell
// that holds a valid target. This one makes the same SkillWorth calls in the same order (they
// draw random numbers), but finds the reached target cells from the cells of the valid targets
// instead of the whole range table, moves the unit in the occupancy map by its own cells instead
// of rebuilding the map, and does not stand the unit on cells from which no target is reached.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "battle/battle_map.h"
#include "battle/combat.h"
#include "battle/enemy/behaviour.h"
#include "battle/movement.h"
#include "battle/reach.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/skills.h"

namespace {

// A cell of the board that a skill may aim at.
struct Spot {
  int cell, x, y;
};

// One usable skill of the plan.
struct PlanSkillEntry {
  int k = -1;
  int level = 0;
  int area = 0;
  bool ownCellOnly = false;  // the user alone, or reach level 0: the user's cell is the target
  bool hostile = false;
  bool selfValid = false;
  bool valid[kUnitSlots] = {};  // valid targets other than the user
  std::vector<Spot> cells;      // the cells held by those targets (without the user)
};

// A target cell with what orders it: the first origin of the user's body that reaches it, then
// its row and column (the order of the range table's scan).
struct Found {
  int origin, y, x, cell;
  bool operator<(const Found& o) const {
    if (origin != o.origin) return origin < o.origin;
    if (y != o.y) return y < o.y;
    return x < o.x;
  }
};

// The unit table as the attribute calculators see it, remembered for one planning pass: the
// pass moves only the planning unit and changes no buffer, so the units of characters and the
// buffer entries read once stay what they were. The formations are asked each time (they may
// follow where units stand).
class PassAttributes : public AttributeBattle {
 public:
  // Installs itself over the attribute calculators' present view, until destroyed.
  PassAttributes() : inner_(attributes.battle()) {
    if (!inner_) return;
    if (++pass_ == 0) {  // the stamps went round: forget everything
      for (Entry& e : units_) e.stamp = 0;
      for (Entry& e : characters_) e.stamp = 0;
      for (Entry& e : buffers_) e.stamp = 0;
      pass_ = 1;
    }
    attributes.SetBattle(this);
  }
  ~PassAttributes() override {
    if (inner_) attributes.SetBattle(inner_);
  }
  PassAttributes(const PassAttributes&) = delete;
  PassAttributes& operator=(const PassAttributes&) = delete;

  int UnitOf(int c) const override {
    if (c < 0 || c >= kRosterSlots) return inner_->UnitOf(c);
    Entry& e = units_[c];
    if (e.stamp != pass_) e = {pass_, inner_->UnitOf(c), 0};
    return e.a;
  }
  int UnitCharacter(int u) const override {
    if (u < 0 || u >= kUnitSlots) return inner_->UnitCharacter(u);
    Entry& e = characters_[u];
    if (e.stamp != pass_) e = {pass_, inner_->UnitCharacter(u), 0};
    return e.a;
  }
  bool FirstBuffer(int u, int list, int code, int* kind, int* amount) const override {
    if (u < 0 || u >= kUnitSlots || list < 0 || list > 1 || code < 0 || code >= kBufferCodes)
      return inner_->FirstBuffer(u, list, code, kind, amount);
    Entry& e = buffers_[(u * 2 + list) * kBufferCodes + code];
    if (e.stamp != pass_) {
      int k = 0, n = 0;
      const bool found = inner_->FirstBuffer(u, list, code, &k, &n);
      e = {pass_, found ? k : kNone, n};
    }
    if (e.a == kNone) return false;
    *kind = e.a;
    *amount = e.b;
    return true;
  }
  Modifier FormationModifier(int u, int code) const override {
    return inner_->FormationModifier(u, code);
  }
  bool HasFormationEffect(int u, int code) const override {
    return inner_->HasFormationEffect(u, code);
  }

 private:
  static constexpr int kNone = INT32_MIN;  // no entry with the code
  struct Entry {
    uint32_t stamp;
    int32_t a, b;
  };
  const AttributeBattle* inner_;
  static inline uint32_t pass_ = 0;
  static inline Entry units_[kRosterSlots] = {};
  static inline Entry characters_[kUnitSlots] = {};
  static inline Entry buffers_[kUnitSlots * 2 * kBufferCodes] = {};
};

class Planner {
 public:
  Planner(int a, const std::vector<int>& entries) : a_(a) {
    const BattleUnit& unit = units[a];
    const ManRecord& man = roster[unit.character];
    body_ = BodyRadius(unit.character);
    origins_ = man.bodyKind == 0 || man.bodyKind == 1 ? 0 : body_;
    // The occupancy without the user.
    const int cell = unit.cell;
    saved_ = unitOccupancy;
    units[a].cell = -1;
    RebuildOccupancy();
    base_ = unitOccupancy;
    units[a].cell = cell;
    unitOccupancy = saved_;
    // The cells other units hold that a skill may aim at, in index order (row by row).
    std::vector<Spot> held;
    for (size_t c = 0; c < base_.size(); ++c) {
      if (base_[c] < 0) continue;
      const int x = CellX(battleMap, static_cast<int>(c)),
                y = CellY(battleMap, static_cast<int>(c));
      if (CellOnBoard(battleMap, x, y) && battleMap.cells[c].terrain != -1)
        held.push_back({static_cast<int>(c), x, y});
    }
    for (int k : entries) {
      PlanSkillEntry e;
      const KfRecord& r = SkillRecord(k);
      e.k = k;
      e.level = skills.SkillReach(k, &man);
      e.area = std::min(r.area, kMaxMapColumns);
      e.ownCellOnly = r.targets == kTargetSelf || e.level == 0;
      e.hostile = (r.targets & kTargetHostiles) != 0;
      e.selfValid = IsValidTarget(a, k, a);
      for (int v = 0; v < kUnitSlots; ++v)
        e.valid[v] = v != a && UsedUnit(v) && IsValidTarget(a, k, v);
      for (const Spot& spot : held)
        if (e.valid[base_[spot.cell]]) e.cells.push_back(spot);
      skills_.push_back(std::move(e));
    }
  }

  bool Empty() const { return skills_.empty(); }

  // The user's body cells with its centre on `cell`.
  void BodyAt(int cell, std::vector<int>* out) const {
    out->clear();
    const int x = CellX(battleMap, cell), y = CellY(battleMap, cell);
    for (int dy = -body_; dy <= body_; ++dy)
      for (int dx = -body_; dx <= body_; ++dx) {
        const int c = CellIndex(battleMap, x + dx, y + dy);
        if (CellAt(battleMap, c)) out->push_back(c);
      }
  }

  // The target cells of skill e with the user's centre on `cell` (not yet placed there).
  void Targets(const PlanSkillEntry& e, int cell, std::vector<int>* out) {
    out->clear();
    if (e.ownCellOnly) {
      out->push_back(cell);
      return;
    }
    const int x = CellX(battleMap, cell), y = CellY(battleMap, cell);
    const int span = kRangeCentre + origins_;
    // The first origin of the body (in the scan's order) that reaches the cell, or -1.
    auto origin = [&](int cx, int cy) {
      if (std::abs(cx - x) > span || std::abs(cy - y) > span) return -1;
      int index = 0;
      for (int oy = -origins_; oy <= origins_; ++oy)
        for (int ox = -origins_; ox <= origins_; ++ox, ++index) {
          const int v = RangeLevel(cx - x - ox, cy - y - oy);
          if (v >= 0 && v <= e.level) return index;
        }
      return -1;
    };
    // The user's body holds a cell unless a later unit stands there too.
    auto inBody = [&](const Spot& s) {
      return std::abs(s.x - x) <= body_ && std::abs(s.y - y) <= body_;
    };
    found_.clear();
    for (const Spot& s : e.cells) {
      if (inBody(s) && base_[s.cell] < a_) continue;
      const int o = origin(s.x, s.y);
      if (o >= 0) found_.push_back({o, s.y, s.x, s.cell});
    }
    bool sorted = origins_ == 0;  // one origin: the cells came in index order
    if (e.selfValid) {
      BodyAt(cell, &body_cells_);
      for (int c : body_cells_) {
        const int cx = CellX(battleMap, c), cy = CellY(battleMap, c);
        if (base_[c] > a_ || !CellOnBoard(battleMap, cx, cy) || battleMap.cells[c].terrain == -1)
          continue;
        const int o = origin(cx, cy);
        if (o >= 0) found_.push_back({o, cy, cx, c});
        sorted = false;
      }
    }
    if (!sorted) std::sort(found_.begin(), found_.end());
    for (const Found& f : found_) out->push_back(f.cell);
  }

  // Stands the user with its centre on `cell`, as MoveUnitTo would.
  void Place(int cell) {
    BattleUnit& unit = units[a_];
    BodyAt(unit.cell, &body_cells_);
    for (int c : body_cells_) unitOccupancy[c] = base_[c];
    unit.cell = cell;
    unit.x = CellX(battleMap, cell);
    unit.y = CellY(battleMap, cell);
    BodyAt(cell, &body_cells_);
    for (int c : body_cells_) unitOccupancy[c] = std::max(base_[c], a_);
    nearest_ = -2;
  }

  // The best of the target cells for skill e from where the user stands.
  CellScore Score(const PlanSkillEntry& e, const std::vector<int>& targets) {
    CellScore best;
    const int wanted = units[a_].target;
    for (int t : targets) {
      int64_t sum = 0;
      bool hasTarget = false;
      auto count = [&](int c) {
        const int v = unitOccupancy[c];
        if (v < 0 || !(v == a_ ? e.selfValid : e.valid[v])) return;
        if (units[v].character == wanted) hasTarget = true;
        if (nearest_ == -2) nearest_ = NearestHostile(a_);
        sum += SkillWorth(e.k, a_, v, nearest_);
      };
      if (e.area <= 0) {
        count(t);
      } else {
        const int cx = CellX(battleMap, t), cy = CellY(battleMap, t);
        const int x0 = std::max(cx - e.area, 0);
        const int x1 = std::min(cx + e.area, battleMap.text.usableColumns - 1);
        const int y0 = std::max(cy - e.area, 0);
        const int y1 = std::min(cy + e.area, battleMap.text.usableRows - 1);
        for (int x = x0; x <= x1; ++x)
          for (int y = y0; y <= y1; ++y) {
            const int c = CellIndex(battleMap, x, y);
            if (CellAt(battleMap, c)->terrain != -1) count(c);
          }
      }
      if (e.hostile && !hasTarget) continue;
      if (sum > best.score) best = {t, sum};
    }
    return best;
  }

  SkillChoice Plan() {
    const PassAttributes remembered;
    SkillChoice choice;
    const int own = units[a_].cell;
    int chosenRest = ActionPoints(a_);
    nearest_ = -2;
    for (const PlanSkillEntry& e : skills_) {
      Targets(e, own, &targets_);
      const CellScore s = Score(e, targets_);
      if (s.score > 0) choice = {e.k, own, s.cell, s.score};
    }
    std::vector<std::vector<int>> lists(skills_.size());
    const int cells = static_cast<int>(moveStores.walkReach.size());
    const UnitWorld* world = GetUnitWorld();
    for (int c = 0; c < cells; ++c) {
      if (c == own) continue;
      const bool walk = moveStores.walkReach[c] == 1, leap = moveStores.leapReach[c] == 1;
      if ((!walk && !leap) || (world && world->BoxAt(c))) continue;
      const int rest = walk && !leap ? moveStores.walkRest[c] : moveStores.leapRest[c];
      bool any = false;
      for (size_t i = 0; i < skills_.size(); ++i) {
        Targets(skills_[i], c, &lists[i]);
        any = any || !lists[i].empty();
      }
      if (!any) continue;
      Place(c);
      for (size_t i = 0; i < skills_.size(); ++i) {
        const CellScore s = Score(skills_[i], lists[i]);
        if (s.score > 0 &&
            (s.score > choice.score || (s.score == choice.score && rest > chosenRest))) {
          choice = {skills_[i].k, c, s.cell, s.score};
          chosenRest = rest;
        }
      }
      Place(own);
    }
    if (choice.score <= 0) return {};
    return choice;
  }

  CellScore ScoreHere(int k) {
    for (const PlanSkillEntry& e : skills_)
      if (e.k == k) {
        Targets(e, units[a_].cell, &targets_);
        nearest_ = -2;
        return Score(e, targets_);
      }
    return {};
  }

 private:
  int a_;
  int body_ = 0, origins_ = 0;
  int nearest_ = -2;  // the user's nearest hostile where it stands; -2 not yet asked
  std::vector<int32_t> saved_, base_;
  std::vector<PlanSkillEntry> skills_;
  std::vector<int> body_cells_, targets_;
  std::vector<Found> found_;
};

// The usable skills of a's list, in list order.
std::vector<int> UsableSkills(int a, SkillSource source) {
  const ManRecord& man = roster[units[a].character];
  const int* list = source == SkillSource::kKnown ? man.skills : man.battleSkills;
  const int n = source == SkillSource::kKnown ? kManSkills : kManBattleSkills;
  std::vector<int> usable;
  for (int i = 0; i < n; ++i)
    if (list[i] >= 0 && CanUseSkill(a, list[i], true)) usable.push_back(list[i]);
  return usable;
}

}  // namespace

CellScore ScoreSkillHere(int a, int k) {
  const BattleUnit* unit = UsedUnit(a);
  if (!unit || !CellAt(battleMap, unit->cell) || k < 0) return {};
  Planner planner(a, {k});
  return planner.ScoreHere(k);
}

SkillChoice PlanSkill(int a, SkillSource source) {
  const BattleUnit* unit = UsedUnit(a);
  if (!unit || !CellAt(battleMap, unit->cell)) return {};
  ComputeWalkReach(a);
  const std::vector<int> usable = UsableSkills(a, source);
  if (usable.empty()) return {};
  Planner planner(a, usable);
  return planner.Plan();
}
