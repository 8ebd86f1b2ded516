// Running a stage script: the sections with their opening entries, the victory and defeat
// blocks, the script conditions and the command blocks.
#include <algorithm>
#include <cstring>

#include "a_lib/a_util.h"
#include "newlib/edition.h"
#include "newlib/text.h"
#include "newlib/tools.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/game_state.h"
#include "rules/gametext.h"
#include "rules/skills.h"
#include "rules/statistics.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"

namespace {

// Game messages, sounds and popup kinds of the announcements.
constexpr int kMessageCityOpens = 4;
constexpr int kMessageJoins = 9;
constexpr int kMessageLearns = 13;
constexpr int kMessageUnlockedJoins = 19;
constexpr int kSoundJoin = 7;
constexpr int kSoundCity = 9;
constexpr int kSoundLearn = 26;
constexpr int kPopupJoin = 8;
constexpr int kPopupCity = 7;
constexpr int kPopupLearn = 17;
constexpr int kBaseEditionUnlocks = 3;  // the base edition knows unlocks 0..2

// Returns a std::string, since the composed record ends with this call.
std::string Composed(int message, const char* word1, const char* word2 = nullptr) {
  ComposedText record;
  const std::string format = game_message(message);
  ctext.Compose(&record, format.c_str(), word1, word2);
  return record.full;
}

// Accepts any roster slot, stage characters included, and so guards indexing the roster. Joining
// needs the narrower JoinableCharacter.
bool ValidCharacter(int c) {
  return c >= 0 && c < kRosterSlots;
}

// Whether c may join the party: only characters of the character table (a stage character
// would be overwritten by the next stage's load).
bool JoinableCharacter(int c) {
  return c >= 0 && c < Edition().characters;
}

bool ValidSkill(int k) {
  // The range test must come before the table is indexed.
  return k >= 0 && k < kSkillSlots && skillTable[k].inUse;
}

// Character c learns skill k unless it knows it; true when it learnt it.
bool Learn(int c, int k, int row) {
  // Both numbers come from the script, so they are checked before they serve as indexes.
  if (!ValidCharacter(c) || !ValidSkill(k)) {
    a_log("script: row %d teaches skill %d to character %d, which do not exist", row, k, c);
    return false;
  }
  // A known skill returns false, so it is neither counted nor announced again.
  if (characters.KnowsSkill(c, k)) return false;
  characters.LearnSkill(c, k);
  CountSkillLearned(k);
  return true;
}

// Indexes both tables unchecked; call it only after Learn has returned true for the same pair.
std::string LearnText(int c, int k) {
  return Composed(kMessageLearns, roster[c].name, skillTable[k].name);
}

}  // namespace

// The state of one victory block as it runs.
struct CStageScript::VictoryRun {
  VictoryRun(BattleControl& b, SceneHost& s, CampaignHooks& c)
      : battle(b), scenes(s), campaign(c) {}

  // References to the caller's objects: a run must not outlive the RunVictoryBlock call that
  // creates it.
  BattleControl& battle;
  SceneHost& scenes;
  CampaignHooks& campaign;
  std::vector<ItemReward> pending;  // items gained since the reward window was last shown
  bool recruitTried = false;        // keyword 42 acts once a block

  // Does nothing when no item is waiting, so it can be called before any row.
  void ShowPending() {
    if (pending.empty()) return;
    scenes.ShowRewards(pending);
    pending.clear();
  }
  // The item is handed over at once, but the window waits for ShowPending, which lets neighbouring
  // item rows share one window.
  void Gain(const ItemReward& item) {
    battle.GainItem(item);
    pending.push_back(item);
  }
  // Character c joins at level (0: the level it has) with the announcement of `message`.
  bool Join(int c, int level, int message, int row) {
    if (!JoinableCharacter(c)) {
      a_log("script: row %d lets character %d join, which is not of the character table", row, c);
      return false;
    }
    // Someone already in the party is left as they are, with no reload and no announcement.
    if (battle.InParty(c)) return false;
    // The join is recorded before the character is touched, so a full list leaves the roster entry
    // unchanged.
    if (!battle.RecordJoin(c)) {
      a_log("script: row %d: character %d does not join, the joined list is full", row, c);
      return false;
    }
    // The reload must precede the level steps, which are counted from the level now in the roster.
    characters.ReloadCharacter(c);
    if (level > 0) {
      // Stored levels start at 0 for level 1. Level 5 gives wanted 4, so a character stored at 0
      // gets four LevelUp calls; one already at or above 4 gets none and is not lowered.
      const int wanted = std::clamp(level, 1, LevelCap()) - 1;
      for (int step = ManRecord::Get(roster[c].level); step < wanted; ++step) attributes.LevelUp(c);
    }
    scenes.Announce(Composed(message, roster[c].name), kSoundJoin, kPopupJoin);
    return true;
  }
};

bool CStageScript::Load(int stage) {
  return LoadFile(stage, ScriptPath(stage).c_str());
}

bool CStageScript::LoadFile(int stage, const char* path) {
  // The conditions are reset before the file is opened, so even a failed load leaves none from the
  // previous stage.
  stage_ = stage;
  std::fill(std::begin(conditions_), std::end(conditions_), ScriptCondition{});
  return file_.Open(path);
}

bool CStageScript::RunSection(int section, SectionOutcomes* outcomes, BattleControl&,
                              SceneHost& scenes) {
  const ScriptSection* s = file_.Section(section);
  // A missing section returns false before anything is read, so the outcomes keep their old
  // contents.
  if (!s) return false;
  // Outcomes and conditions are read before the opening entries play.
  ReadSectionOutcomes(file_, section, outcomes);
  ReadSectionConditions(file_, section, conditions_);
  const ScriptSection& part = *s;
  // Includes the end row; a negative start means that the section has no such block.
  auto inside = [](int r, int start, int end) { return start >= 0 && r >= start && r <= end; };
  for (int r = part.start + 1; r < part.end; ++r) {
    // Rows of the two outcome blocks are skipped here, because RunVictoryBlock and RunDefeatBlock
    // play them later.
    if (inside(r, part.victoryStart, part.victoryEnd) ||
        inside(r, part.defeatStart, part.defeatEnd))
      continue;
    const ScriptNumbers n = file_.Numbers(r);
    switch (file_.Keyword(r)) {
      case kKwTalk:
        if (n.count >= 1) scenes.PlayTalkScene(stage_, n.value[0]);
        break;
      case kKwEventPicture:
        if (n.count >= 1) scenes.ShowEventPicture(n.value[0]);
        break;
      case kKwLearn:
        // Learn comes last in the test, so it runs only on a complete row, and the message appears
        // only for a skill really learnt.
        if (n.count >= 2 && Learn(n.value[0], n.value[1], r))
          scenes.ShowTalkMessage(LearnText(n.value[0], n.value[1]), kSoundLearn);
        break;
      default:
        break;
    }
  }
  return true;
}

void CStageScript::RunVictoryBlock(int section, BattleControl& battle, SceneHost& scenes,
                                   CampaignHooks& campaign) {
  const ScriptSection* s = file_.Section(section);
  if (!s || s->victoryStart < 0) return;
  VictoryRun run(battle, scenes, campaign);
  // Start and end are the marker rows themselves, so only the rows between them run.
  for (int r = s->victoryStart + 1; r < s->victoryEnd; ++r) RunVictoryRow(r, run);
  // Shows the items of the last rows, which no later keyword row would bring up.
  run.ShowPending();
}

void CStageScript::RunVictoryRow(int row, VictoryRun& run) {
  const int keyword = file_.Keyword(row);
  // A row without a keyword returns before ShowPending, so it does not split a group of item rows.
  if (keyword < 0) return;
  // Any keyword outside the item group first shows the collected rewards, so they appear ahead of
  // the next scene or announcement. Keyword 39 has no action but does not break up a group either.
  if (keyword != kKwItem && keyword != kKwRandomLoot && keyword != kKwOnceItem &&
      keyword != kKwIgnored39)
    run.ShowPending();
  const ScriptNumbers n = file_.Numbers(row);
  const int* v = n.value;
  switch (keyword) {
    case kKwJoin:
      // A row without a level passes 0, which keeps the level the character has. A written level
      // is raised to at least 1 so that a written 0 does not take on that meaning.
      if (n.count >= 1) run.Join(v[0], n.count >= 2 ? std::max(v[1], 1) : 0, kMessageJoins, row);
      break;
    case kKwItem:
      if (n.count >= 3) run.Gain({v[0], v[1], v[2]});
      break;
    case kKwRandomLoot:
      // These items go straight into pending, without the GainItem call that Gain makes. The first
      // number and the rest of the row are passed on separately.
      if (n.count >= 1)
        for (const ItemReward& item : run.battle.RandomLoot(v[0], v + 1, n.count - 1))
          run.pending.push_back(item);
      break;
    case kKwOnceItem:
      if (n.count < 4) break;
      // Guards the index into event_seen, which the next branch reads.
      if (v[0] < 0 || v[0] >= kOnceFlags) {
        a_log("script: row %d names event flag %d, outside 0 to %d", row, v[0], kOnceFlags - 1);
      } else if (!gameState.event_seen[v[0]]) {
        run.Gain({v[1], v[2], v[3]});
        // With the flag set, later rows naming the same flag give nothing.
        gameState.event_seen[v[0]] = 1;
      }
      break;
    case kKwCityOpens:
      if (n.count < 1) break;
      if (v[0] < 0 || v[0] >= kScriptCities) {
        a_log("script: row %d opens city %d, outside 0 to %d", row, v[0], kScriptCities - 1);
      } else if (run.campaign.OpenCity(v[0])) {
        run.scenes.Announce(Composed(kMessageCityOpens, run.campaign.NodeName(v[0]).c_str()),
                            kSoundCity, kPopupCity);
      }
      break;
    case kKwLearn:
      if (n.count >= 2 && Learn(v[0], v[1], row))
        run.scenes.Announce(LearnText(v[0], v[1]), kSoundLearn, kPopupLearn);
      break;
    case kKwEventPicture:
      if (n.count >= 1) run.scenes.ShowEventPicture(v[0]);
      break;
    case kKwRandomRecruit:
      if (run.recruitTried) break;
      // Set before any roll, so a second such row in the block does nothing even when nobody
      // joined.
      run.recruitTried = true;
      // The range test protects the index; a stage outside the table is simply not held back by
      // the flag.
      if (stage_ >= 0 && stage_ < kStages && gameState.stage_recruited[stage_]) break;
      // Reads triples of chance, character and level; an incomplete triple at the end is dropped.
      // With 30, 12, 5, 50, 14, 3, character 12 joins at level 5 if the roll is below 30,
      // otherwise 14 is tried at level 3 with its own roll below 50.
      for (int t = 0; t + 2 < n.count; t += 3) {
        const int c = v[t + 1];
        // Skipped before the roll, so a character who cannot join uses up no random number.
        if (!JoinableCharacter(c) || run.battle.InParty(c)) continue;
        // The loop ends with the first character who joins; a failed roll or a refused join moves
        // on to the next triple.
        if (tools.Rand(100) < v[t] && run.Join(c, std::max(v[t + 2], 1), kMessageJoins, row)) break;
      }
      break;
    case kKwVictoryPicture:
      run.scenes.ShowResultPicture(1);
      break;
    case kKwUnlock:
      if (n.count < 1) break;
      if (v[0] < 0 || v[0] >= kUnlockFlags)
        a_log("script: row %d sets unlock %d, outside 0 to %d", row, v[0], kUnlockFlags - 1);
      else
        run.campaign.SetUnlock(v[0]);
      break;
    case kKwUnlockedJoin:
      if (n.count < 3) break;
      // The flag number is checked before UnlockSet sees it. An edition without plus also passes
      // over unlocks from 3 up, without a log entry.
      if (v[0] < 0 || v[0] >= kUnlockFlags || (!Edition().plus && v[0] >= kBaseEditionUnlocks))
        break;
      if (run.campaign.UnlockSet(v[0]))
        run.Join(v[1], std::max(v[2], 1), kMessageUnlockedJoins, row);
      break;
    case kKwTalk:
      if (n.count >= 1) run.scenes.PlayTalkScene(stage_, v[0]);
      break;
    default:
      break;
  }
}

void CStageScript::RunDefeatBlock(int section, BattleControl&, SceneHost& scenes) {
  const ScriptSection* s = file_.Section(section);
  if (!s || s->defeatStart < 0) return;
  for (int r = s->defeatStart + 1; r < s->defeatEnd; ++r) {
    // Talk rows are the only ones with an effect in a defeat block.
    if (file_.Keyword(r) != kKwTalk) continue;
    const ScriptNumbers n = file_.Numbers(r);
    if (n.count >= 1) scenes.PlayTalkScene(stage_, n.value[0]);
  }
}

void CStageScript::CheckConditions(BattleControl& battle, SceneHost& scenes) {
  // Conditions are tested one after another, so what an earlier one's commands change is already
  // seen by the later ones in the same pass.
  for (int i = 0; i < kScriptConditions; ++i) {
    const ScriptCondition& c = conditions_[i];
    if (!battle.ConditionEnabled(i) || c.type == kCondNone || !ConditionHolds(c, battle)) continue;
    RunCommandBlock(c.block, battle, scenes);
    // Disabled after its block has run, so a condition fires once until it is enabled again. An
    // EVENT_ENABLE of itself inside that block is undone here.
    battle.SetConditionEnabled(i, false);
  }
}

void CStageScript::RunCommandBlock(int block, BattleControl& battle, SceneHost& scenes) {
  const ScriptBlock* b = file_.CommandBlock(block);
  // A condition that names no existing block runs nothing, yet CheckConditions still disables it.
  if (!b) return;
  for (int r = b->start + 1; r < b->end; ++r) RunCommand(r, battle, scenes);
}

void CStageScript::RunCommand(int row, BattleControl& battle, SceneHost& scenes) {
  const int command = MatchCommandWord(file_.Cell(0, row));
  // Handled before the numbers are read, because its first cell is a text.
  if (command == kCmdExecMsg) {
    battle.ShowBanner(file_.Cell(1, row), kEventBannerMs);
    return;
  }
  const ScriptNumbers n = file_.Numbers(row);
  const int* v = n.value;
  // The range test comes first, so the battle is asked only about characters that have a roster
  // slot.
  auto on_map = [&](int c) { return ValidCharacter(c) && battle.UnitOfCharacter(c); };
  // Logs as well as tests. The callers put it last in their conditions, so a row that is skipped
  // for its character logs nothing about its position.
  auto position = [&](int p) {
    if (p >= 0 && p < kSpecialPositions) return true;
    a_log("script: row %d names position %d, outside 0 to %d", row, p, kSpecialPositions - 1);
    return false;
  };
  auto condition = [&](int i) {
    if (i >= 0 && i < kScriptConditions) return true;
    a_log("script: row %d names condition %d, outside 0 to %d", row, i, kScriptConditions - 1);
    return false;
  };
  switch (command) {
    case kCmdManEnable:
      // Takes a whole list; characters not on the map are passed over and the rest still handled.
      for (int i = 0; i < n.count; ++i)
        if (on_map(v[i])) battle.EnableUnit(v[i]);
      break;
    case kCmdManOn:
      // Only a character who is not yet on the map is brought on, which keeps one unit to a
      // character.
      if (n.count >= 2 && ValidCharacter(v[0]) && !on_map(v[0]) && position(v[1]))
        battle.BringOn(v[0], v[1]);
      break;
    case kCmdManOff:
      for (int i = 0; i < n.count; ++i)
        if (on_map(v[i])) battle.TakeOff(v[i]);
      break;
    case kCmdManWarp:
      if (n.count >= 2 && on_map(v[0]) && position(v[1])) battle.Warp(v[0], v[1]);
      break;
    case kCmdManData:
      // Two units never share a character: a character that is on the map takes no other.
      if (n.count >= 2 && on_map(v[0]) && ValidCharacter(v[1]) && !on_map(v[1]))
        battle.Transform(v[0], v[1], n.count >= 3 ? v[2] : 0);
      break;
    case kCmdEventEnable:
      // Takes effect at once: a condition with a higher number than the one being run can still
      // fire in the same CheckConditions pass.
      if (n.count >= 1 && condition(v[0])) battle.SetConditionEnabled(v[0], true);
      break;
    case kCmdEventDisable:
      if (n.count >= 1 && condition(v[0])) battle.SetConditionEnabled(v[0], false);
      break;
    case kCmdTalkEvent:
      if (n.count >= 1) scenes.PlayTalkScene(stage_, v[0]);
      break;
    case kCmdHateClear:
      if (n.count >= 1 && on_map(v[0])) battle.ClearHate(v[0]);
      break;
    default:
      break;
  }
}
