// The achievement table, the conditions and the earning of achievements.
#include "campaign/achievements.h"

#include <algorithm>
#include <string>

#include "a_lib/a_util.h"
#include "battle/figures.h"
#include "campaign/world.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "rules/items.h"
#include "rules/skills.h"
#include "rules/statistics.h"

// Indexed by achievement number; numbers the table leaves out keep exists false.
AchievementRecord achievements[kAchievements];

namespace {

constexpr int kEndingStages[] = {28, 31, 34};
constexpr int kCountedSkills = kMaxMartialSkills;  // the skills the learning counts look at

// Not owned: whoever sets it must keep it alive or reset it to null.
AchievementAnnouncer* announcer = nullptr;

template <size_t N>
int64_t Sum(const int32_t (&table)[N]) {
  int64_t sum = 0;
  for (int32_t v : table) sum += v;
  return sum;
}

// The sum of the skill-use counts of the skills the test picks.
template <typename Test>
int64_t SkillUses(Test test) {
  int64_t sum = 0;
  for (int k = 0; k < kLearnedFlags; ++k)
    if (skillTable[k].inUse && test(skillTable[k], k)) sum += achievementState.skillUsed[k];
  return sum;
}

// Skills among the first 178 that exist and have been learned and that the test picks.
template <typename Test>
int64_t SkillsLearned(Test test) {
  int64_t n = 0;
  for (int k = 0; k < kCountedSkills; ++k)
    if (skillTable[k].inUse && achievementState.skillLearned[k] && test(skillTable[k])) ++n;
  return n;
}

// The figure numbers come from the table's parameters, so one outside the counters adds 0 instead
// of reading past them.
int64_t DefeatedOfFigure(int figure) {
  return figure >= 0 && figure < kFigureCounts ? achievementState.defeatedByFigure[figure] : 0;
}

bool Exists(int n) {
  return n >= 0 && n < kAchievements && achievements[n].exists;
}

// The window is shown before the flag is set, so during Announce the achievement still reads as
// unearned. The shared first flag limits the redraw to once per check, however many achievements
// follow.
void Earn(int n, bool* first) {
  if (announcer) {
    if (*first) announcer->Redraw();
    announcer->Announce(n);
  }
  *first = false;
  achievementState.earned[n] = 1;
}

}  // namespace

int load_achievements(const char* path) {
  std::fill(std::begin(achievements), std::end(achievements), AchievementRecord());
  const std::string name = path ? path : DataPath("achidata.txt");
  CExecl table;
  if (!table.Open(name.c_str())) return 0;
  int count = 0;
  for (int row = 1; row < table.RowCount(); ++row) {
    table.SetRow(row);
    const int n = table.ReadInt(row);
    // Row 5 must hold number 4 or higher. Gaps are allowed, and as row starts at 1 the test also
    // keeps negative numbers out of the index.
    if (n < row - 1 || n >= kAchievements) break;
    AchievementRecord& a = achievements[n];
    a.trigger = table.ReadInt(row);
    CopyField(a.name, sizeof a.name, table.ReadText(row));
    a.points = table.ReadInt(row);
    CopyField(a.text, sizeof a.text, table.ReadText(row));
    a.tab = table.ReadInt(row);
    a.condition = table.ReadInt(row);
    a.threshold = table.ReadInt(row);
    a.paramCount = 0;
    int value;
    // Stops at the first column without a whole number or when the parameters are full.
    while (a.paramCount < kAchievementParams && table.TryReadInt(row, &value))
      a.params[a.paramCount++] = value;
    // A number given twice overwrites its record but counts once, which is why exists is tested
    // before it is set.
    if (!a.exists) ++count;
    a.exists = true;
  }
  return count;
}

void SetAchievementAnnouncer(AchievementAnnouncer* a) {
  announcer = a;
}

int64_t AchievementCount(int n) {
  if (!Exists(n)) return 0;
  const AchievementRecord& a = achievements[n];
  const int p = a.paramCount > 0 ? a.params[0] : 0;
  switch (a.condition) {
    case kAchFiguresDefeated: {
      int64_t sum = 0;
      for (int i = 0; i < a.paramCount; ++i) sum += DefeatedOfFigure(a.params[i]);
      return sum;
    }
    case kAchCrafted:
      return achievementState.itemsCrafted;
    case kAchSectSkillsLearned:
      return SkillsLearned([p](const KfRecord& k) { return k.sect == p; });
    case kAchLeaps:
      return achievementState.flaggedTurns;
    case kAchHarmfulUses:
      return SkillUses([](const KfRecord& r, int k) {
        return (r.targets & kTargetHostiles) && skills.HasHarmfulBuffer(k);
      });
    case kAchMedicineCategory: {
      int64_t sum = 0;
      for (int m = 0; m < kMedicines; ++m)
        if (medicines[m].category == p) sum += achievementState.medicineUsed[m];
      return sum;
    }
    case kAchSectRecruits: {
      int64_t n_recruits = 0;
      for (int c = 0; c < kRosterSlots; ++c)
        if (achievementState.recruited[c] && roster[c].sect == p) ++n_recruits;
      return n_recruits;
    }
    // Money, party level, latest damage and latest walk are momentary values, not running totals.
    // They can fall again, so such a goal counts only if it is met when its trigger is checked.
    case kAchMoney:
      return Money();
    case kAchDefeated:
      return Sum(achievementState.defeatedByFigure);
    case kAchPartyLevel:
      return PartyAverageLevel();
    case kAchLargestDamage:
      return LastLargestDamage();
    case kAchWalkLength:
      return LastWalkLength();
    case kAchTurns:
      return achievementState.turnsTotal;
    case kAchEnding:
      // The bool becomes a count of 0 or 1.
      return std::any_of(std::begin(kEndingStages), std::end(kEndingStages),
                         [](int s) { return gameState.stage_cleared[s] != 0; });
    case kAchOurLosses:
      return achievementState.ourDefeated;
    case kAchEquipmentType: {
      int64_t types = 0;
      // Counts different equipment types, not pieces: a type obtained five times adds 1.
      for (int t = 0; t < kBaseEquipment; ++t)
        if (achievementState.equipmentCollected[t] && equipTypes[t].type == p) ++types;
      return types;
    }
    case kAchMedicines:
      return Sum(achievementState.medicineUsed);
    case kAchSupportUses:
      return SkillUses(
          [](const KfRecord& r, int) { return (r.targets & (kTargetSelf | kTargetFriends)) != 0; });
    case kAchSectUses:
      return SkillUses([p](const KfRecord& r, int) { return r.sect == p; });
    case kAchSkillsLearned:
      return SkillsLearned([](const KfRecord&) { return true; });
    case kAchWins:
      return Sum(gameState.stage_wins);
    case kAchLosses:
      return Sum(gameState.stage_losses);
    case kAchEarned:
      return AchievementsEarned();
    case kAchFigureClass: {
      int64_t sum = 0;
      // Both limits are needed, as the loop indexes the figure table and the defeat counters with
      // the same number.
      for (int f = 0; f < kFigures && f < kFigureCounts; ++f)
        if (figures[f].figureClass == p) sum += achievementState.defeatedByFigure[f];
      return sum;
    }
    default:
      return 0;
  }
}

bool AchievementReached(int n) {
  if (!Exists(n)) return false;
  const AchievementRecord& a = achievements[n];
  // The type is tested separately because an unknown one counts 0, which would meet a threshold of
  // 0 or less.
  return a.condition >= 0 && a.condition < kAchievementConditions &&
         AchievementCount(n) >= a.threshold;
}

// Looks only at the flag, so it can be true for a number the loaded table does not define; the
// callers here pair it with Exists.
bool AchievementEarned(int n) {
  return n >= 0 && n < kAchievements && achievementState.earned[n] != 0;
}

// Earned achievements are skipped, so repeating a trigger announces nothing twice. The flags are
// set during the pass, and a later number is tested against the state the earlier ones left.
int check_achievements(int trigger) {
  bool first = true;
  int earned = 0;
  for (int n = 0; n < kAchievements; ++n) {
    if (!Exists(n) || AchievementEarned(n) || achievements[n].trigger != trigger) continue;
    if (!AchievementReached(n)) continue;
    Earn(n, &first);
    ++earned;
  }
  if (earned == 0) return 0;
  // One unearned achievement of any other class ends the check here. Past this loop, whatever is
  // still unearned belongs to class 9.
  for (int n = 0; n < kAchievements; ++n)
    if (Exists(n) && !AchievementEarned(n) && achievements[n].trigger != kTriggerAllOthers)
      return earned;
  for (int n = 0; n < kAchievements; ++n)
    if (Exists(n) && !AchievementEarned(n)) {
      // Only the first of class 9 is earned per check; a further one waits for another check that
      // earns something.
      Earn(n, &first);
      return earned + 1;
    }
  return earned;
}

int AchievementsOnTab(int tab, int out[kAchievements]) {
  const bool all = tab < 0 || tab >= kAchievementTabs;
  int count = 0;
  for (int n = 0; n < kAchievements; ++n)
    if (Exists(n) && (all || achievements[n].tab == tab)) out[count++] = n;
  return count;
}

int AchievementPointsEarned() {
  // Added in 64 bits and clamped at the end, so extreme points in the table cannot wrap the
  // result.
  int64_t sum = 0;
  for (int n = 0; n < kAchievements; ++n)
    if (Exists(n) && AchievementEarned(n)) sum += achievements[n].points;
  return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int AchievementPointsTotal() {
  int64_t sum = 0;
  for (int n = 0; n < kAchievements; ++n)
    if (Exists(n)) sum += achievements[n].points;
  return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}
