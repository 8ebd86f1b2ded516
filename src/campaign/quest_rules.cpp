// The quest conditions and the placing of the quest battles on the map nodes.
#include <algorithm>

#include "campaign/quests.h"
#include "campaign/world.h"
#include "newlib/tools.h"
#include "platform/platform.h"
#include "rules/attributes.h"
#include "rules/character.h"

namespace {

// Guards the table lookups below. The sign is tested before the cast, because a negative index
// cast to size_t would become a huge value.
template <typename T, size_t N>
bool InTable(const T (&)[N], int i) {
  return i >= 0 && static_cast<size_t>(i) < N;
}

// The test for b.stage >= 0 matters when the argument is negative: free nodes hold a negative
// stage, so -1 would otherwise match a free node and count as placed.
bool StagePlaced(int stage) {
  return std::any_of(std::begin(gameState.node_battles), std::end(gameState.node_battles),
                     [stage](const NodeBattle& b) { return b.stage >= 0 && b.stage == stage; });
}

// Keywords 13 and 14: one argument asks for a day number divisible by it (never for 0), two or
// more for a day number from a to b.
bool DayHolds(const QuestCondition& c) {
  const int day = Day();
  // The zero test has to come first, since a remainder by 0 is undefined.
  if (c.argCount == 1) return c.args[0] != 0 && day % c.args[0] == 0;
  return c.args[0] <= day && day <= c.args[1];
}

void Place(const QuestBlock& block, int kind) {
  NodeBattle& b = gameState.node_battles[block.node];
  // A main battle takes the node whatever stands there, a branch battle takes a free node or one
  // without a main battle, and any other kind needs a free node. Among main blocks for one node
  // the last one wins. The node indexes the table unchecked, so it must already be in range, as
  // ParseHeader ensures.
  const bool place =
      kind == kQuestMain || b.stage < 0 || (kind == kQuestBranch && b.questKind != kQuestMain);
  if (place) b = {block.stage, block.days, kind};
}

}  // namespace

bool QuestConditionHolds(const QuestCondition& c) {
  const int a = c.args[0], b = c.args[1], d = c.args[2];
  // An index outside its table makes the condition false, for the negated keywords too:
  // kQkNotCleared with an unknown stage does not hold.
  const bool character = InTable(roster, a);
  const bool stage = InTable(gameState.stage_cleared, a);
  const bool city = InTable(gameState.city_open, a);
  switch (c.keyword) {
    case kQkPartyLevel: {
      const int level = PartyAverageLevel();
      return a <= level && level <= b;
    }
    case kQkInParty:
      return character && InParty(a);
    case kQkNotInParty:
      return character && !InParty(a);
    case kQkMemberLevel: {
      if (!character || !InParty(a)) return false;
      const int level = attributes.Level(a);
      return b <= level && level <= d;
    }
    case kQkMoney:
      return Money() >= a;
    case kQkCleared:
      return stage && gameState.stage_cleared[a] != 0;
    case kQkNotCleared:
      return stage && gameState.stage_cleared[a] == 0;
    case kQkCityOpen:
      return city && gameState.city_open[a] == 1;
    case kQkCityClosed:
      return city && gameState.city_open[a] != 1;
    case kQkDay:
    case kQkDayAlso:
      return DayHolds(c);
    case kQkFought:
      // Summed in 64 bits so that two large counts cannot overflow an int.
      return stage && int64_t{gameState.stage_wins[a]} + gameState.stage_losses[a] >= 1;
    case kQkNeverFought:
      return stage && int64_t{gameState.stage_wins[a]} + gameState.stage_losses[a] < 1;
    case kQkChance:
      return tools.Rand(a) == 0;
    case kQkWinsAtLeast:
      return stage && gameState.stage_wins[a] >= b;
    case kQkLossesAtLeast:
      return stage && gameState.stage_losses[a] >= b;
    case kQkWinsBelow:
      return stage && gameState.stage_wins[a] < b;
    case kQkLossesBelow:
      return stage && gameState.stage_losses[a] < b;
    case kQkSectMembers:
      return PartySectCount(a) >= b;
    case kQkStationed:
      return city && InTable(roster, b) && CityOf(b) == a;
    case kQkCityCount:
      return city && CityMemberCount(a) >= b;
    case kQkEarned:
      return InTable(achievementState.earned, a) && achievementState.earned[a] != 0;
    case kQkNotEarned:
      return InTable(achievementState.earned, a) && achievementState.earned[a] == 0;
    case kQkPlaced:
      return StagePlaced(a);
    case kQkNotPlaced:
      return !StagePlaced(a);
    default:
      return false;
  }
}

// Main and branch battles are taken off and placed anew from their conditions on each run, while
// the others stay until their days run out. Conditions that look at placed stages see what earlier
// blocks of the same run have put down.
void run_quest_rules(bool day_passed) {
  for (NodeBattle& b : gameState.node_battles)
    if (b.questKind == kQuestMain || b.questKind == kQuestBranch) b.stage = -1;
  if (day_passed)
    for (NodeBattle& b : gameState.node_battles) {
      if (b.stage < 0) continue;
      // With 3 days left, two passed days bring the count to 2 and then 1, and the third frees the
      // node. New battles are placed after this step, so they lose no day in the run that places
      // them.
      if (b.daysLeft < 2) b.stage = -1;
      --b.daysLeft;
    }
  for (int kind = 0; kind < kQuestKinds; ++kind) {
    const QuestFile& file = LoadedQuests(kind);
    if (!file.found) {
      plat::MessageBox(QuestFilePath(kind) + " not found!", "error");
      continue;
    }
    for (const QuestBlock& block : file.blocks) {
      bool all = true;
      // The call stands before && so that every condition is evaluated even after one has failed,
      // including the random draw of kQkChance. A block without conditions is always placed.
      for (const QuestCondition& c : block.conditions) all = QuestConditionHolds(c) && all;
      if (all) Place(block, kind);
    }
  }
}
