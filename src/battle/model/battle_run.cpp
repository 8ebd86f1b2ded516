// The battle from its preparation to its end: the start, the sections, the end with its counts
// and endings, the after-battle processing, the log and the state hash.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "battle/battle_map.h"
#include "battle/effect_table.h"
#include "battle/model/battle_model.h"
#include "battle/movement.h"
#include "battle/reach.h"
#include "battle/stage.h"
#include "battle/units_adapters.h"
#include "newlib/edition.h"
#include "newlib/strtool.h"
#include "platform/platform.h"
#include "rules/attributes.h"
#include "rules/game_state.h"
#include "rules/gametext.h"
#include "rules/skills.h"
#include "rules/statistics.h"

namespace {

constexpr int kRenamedStage = 9, kRenamedCharacter = 2, kRenameText = 88;
constexpr int kVictoryMusic = 8, kDefeatMusic = 9;
constexpr int kBattleEndTrigger = 8;
constexpr int kBonusCode = 91;
constexpr int kHomeNode = 4;
constexpr int kIdleBanners = 60;  // two a turn

// The battle music by the map number of the stage's grid.
int BattleMusic(int map) {
  static constexpr int kPlus[10] = {102, 103, 104, 105, 106, 107, 102, 103, 104, 105};
  static constexpr int kBase[kMapNumbers] = {14, 16, 16, 13, 12, 16, 12, 13, 14, 16, 16, 13, 13, 16,
                                             16, 14, 14, 16, 13, 15, 16, 15, 13, 16, 14, 13, 16, 15,
                                             15, 13, 16, 15, 13, 16, 14, 13, 16, 15, 15, 13};
  // The map number is held inside the table. The plus edition goes by its last digit: map 14 gives
  // 106 there and 16 in the base edition.
  const int m = std::clamp(map, 0, kMapNumbers - 1);
  return Edition().plus ? kPlus[m % 10] : kBase[m];
}

// The 64-bit FNV-1a step: each byte is xored in before the multiplication. Passing the previous h
// on chains several blocks into one hash, so their order counts.
uint64_t Mix(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace

void HeadlessPresenter::Present(const PresentRequest& request) {
  // The time is added up even when nothing sleeps, so an untimed run still knows how long its
  // presentation would last.
  presentedMs += request.ms;
  if (timed_ && request.ms > 0) plat::Sleep(static_cast<uint32_t>(request.ms));
}

BattleModel::BattleModel(const BattleHosts& hosts) : hosts_(hosts) {
  for (bool& e : state_.conditionsEnabled) e = true;
}

BattleModel::~BattleModel() {
  // The unit world is released only if it is still this model, so that a model set up later keeps
  // its place.
  if (GetUnitWorld() == this) SetUnitWorld(nullptr);
  attributes.SetBattle(nullptr);
  skills.SetBattle(nullptr);
}

void BattleModel::Log(const std::string& line) {
  log_.push_back(line);
}

void BattleModel::Present(PresentKind kind, int unit, int value, int ms, const std::string& text) {
  // Without a presenter the request is dropped, and the battle itself goes on the same.
  if (hosts_.presenter) hosts_.presenter->Present({kind, unit, value, ms, text});
}

// Sets up the shared unit, attribute and skill state for a stage and places its characters and the
// fixed party. It works once per model. An unreadable grid returns false with prepared_ still
// unset, and Run then gives no result.
bool BattleModel::Prepare(int stage, const StageHeader& header, StageSource source) {
  if (prepared_) return false;
  header_ = header;
  state_ = BattleState{};
  // The fresh state above discards what the constructor enabled, so it is set again.
  for (bool& e : state_.conditionsEnabled) e = true;
  state_.stage = stage;
  ClearUnits();
  SetUnitWorld(this);
  SetUnitItems(&gameState.items);
  attributes.SetItems(&gameState.items);
  // The adapters go in before the stage characters load, because the callback below grows their
  // levels through attributes.
  attributes.SetBattle(&unitAttributeBattle);
  skills.SetBattle(&unitSkillBattle);
  // With any other source nothing is read: the map, positions and characters are used as they
  // already stand.
  if (source == StageSource::kFiles) {
    if (!LoadStageMap(header.gridName.c_str())) {
      Log("stage " + std::to_string(stage) + ": the grid \"" + header.gridName +
          "\" cannot be read; the stage is not fought");
      return false;
    }
    LoadPositions(stage);
    LoadStageCharacters(stage, [](int c, int r) { attributes.GrowLevel(c, r); });
  }
  RebuildOccupancy();
  ClearMoveStores();
  ClearGained(gained_);
  PlaceBoxes(boxes_, header, stagePositions, battleMap, gameState);
  // The stage's characters at their enemy positions, in id order.
  for (int c = kFirstStageCharacter; c < kRosterSlots; ++c) {
    const int p = stageCharacterAI[c].startPosition;
    // A start position outside the table, or one without a cell, leaves the character off the map.
    // So does a roster slot that is not in use.
    if (!roster[c].inUse || p < 0 || p >= kEnemyPositions || stagePositions.enemy[p] < 0) continue;
    if (PlaceUnit(c, stagePositions.enemy[p]) < 0)
      Log("stage character " + std::to_string(c) + " finds no cell");
  }
  // These two stages have a fixed party: character 0 alone, or characters 0 and 84 in the plus
  // edition's prologue.
  if (stage == 0) {
    state_.party[0] = 0;
  } else if (stage == kExpansionPrologue && Edition().plus) {
    state_.party[0] = 0;
    state_.party[1] = 84;
  }
  for (int i = 0; i < 2; ++i) {
    const int c = state_.party[i];
    if (c >= 0 && stagePositions.our[i] >= 0 && PlaceUnit(c, stagePositions.our[i]) < 0)
      Log("party member " + std::to_string(c) + " finds no cell");
  }
  prepared_ = true;
  Log("prepared stage " + std::to_string(stage));
  return true;
}

// Resets what belongs to one battle, loads the tables, turns the units to face each other and
// begins section 0. Prepare must have placed the units before this.
void BattleModel::StartBattle() {
  started_ = true;
  // 1 to 3
  std::fill(std::begin(state_.joined), std::end(state_.joined), -1);
  ClearBattleRewards(state_.rewards);
  gameState.inBattle = 1;
  state_.leaveBattle = false;
  state_.pending = PendingEvent::kNone;
  state_.step = BattleStep::kCommand;
  state_.chosenSkill = state_.chosenSlot = -1;
  state_.phaseSide = kSideOurs;
  state_.undoCell = -1;
  state_.hoveredUnit = -1;
  state_.sectionResult = 0;
  state_.battleOver = false;
  state_.turn = CTools::Mask(0);
  ClearLatestAction();
  BeginCombat();
  // 4
  LoadRangeTable();
  LoadLevelConstants();
  // 6
  if (Edition().plus && gameState.stage_cleared[kExpansionPrologue]) {
    const int u = FindUnit(0);
    if (u >= 0) AddBuffer(u, kBonusCode, 1, 50, 9900, kBonusCode, 0);
  }
  // 7 to 9
  LoadEffectTable();
  ClearAllHate();
  for (int u = 0; u < kUnitSlots; ++u) {
    const int h = NearestHostile(u);
    // Each unit looks towards its nearest hostile. A unit without one keeps the facing it has.
    if (h >= 0) units[u].facing = FacingTowards(units[u].x, units[u].y, units[h].x, units[h].y);
  }
  // 11, 12
  SelectUnit(NextActor(-1));
  RebuildOccupancy();
  Log("battle starts on stage " + std::to_string(state_.stage));
  for (int u = 0; u < kUnitSlots; ++u) {
    const BattleUnit* unit = UsedUnit(u);
    if (!unit) continue;
    Log("unit " + std::to_string(u) + ": character " + std::to_string(unit->character) + ", side " +
        std::to_string(unit->side) + ", at " + std::to_string(unit->x) + "," +
        std::to_string(unit->y) + ", hp " +
        std::to_string(attributes.Hp(unit->character, true, true)) + ", points " +
        std::to_string(ActionPoints(u)));
  }
  if (hosts_.scenes) hosts_.scenes->ShowConditions(header_);
  music_ = BattleMusic(battleMap.mapNumber);
  Present(PresentKind::kMusic, -1, music_);
  state_.section = 0;
  StartSection();
}

// Asks the script for the section's conditions. When there is no such section, or no script or
// scenes, the battle ends with the last sectionResult: 1 after a won section makes the battle won,
// while a missing section 0 leaves 0 and gives no result.
void BattleModel::StartSection() {
  if (finished_) return;
  state_.sectionDone = false;
  const bool exists =
      hosts_.script && hosts_.scenes &&
      hosts_.script->RunSection(state_.section, &state_.outcomes, *this, *hosts_.scenes);
  if (!exists) {
    Log("no section " + std::to_string(state_.section) + ": the battle is over");
    state_.battleOver = true;
    FinishSections();
    return;
  }
  Log("section " + std::to_string(state_.section) + " begins");
  // The section goes on where the previous one ended, and never on a finished actor.
  if (!AdvancePhase()) {
    const BattleUnit* unit = UsedUnit(state_.current);
    // The search starts after the current slot, so the turn order continues across the section
    // change.
    if (!unit || unit->actionState != kStateReady) SelectUnit(NextActor(state_.current));
  }
}

// Drives the battle until it needs the player or is finished. Each pass handles one thing and
// starts over, so the order of the tests is a priority: leaving, a finished section, a banner, a
// decided section, and only then a unit's action.
void BattleModel::Settle() {
  // Thirty whole turns in which no unit could act end a battle that no condition ends.
  int idleBanners = 0;
  while (!finished_) {
    if (state_.leaveBattle) {
      Log("the battle is left");
      outcome_ = BattleOutcome::kLeft;
      EndBattle(false);
      return;
    }
    if (state_.sectionDone) {
      state_.sectionDone = false;
      // A lost section ends the battle here. Any other result moves on to the next section, which
      // may turn out not to exist.
      if (state_.sectionResult == 2) {
        DefeatBranch();
        return;
      }
      ++state_.section;
      StartSection();
      continue;
    }
    if (state_.pending == PendingEvent::kPhaseBanner) {
      state_.pending = PendingEvent::kNone;
      PhaseBanner();
      // PhaseBanner leaves -1 when the side has nobody ready. The 61st such banner in a row ends
      // the battle, and one banner with an actor sets the count back to zero.
      if (state_.current == -1) {
        if (++idleBanners > kIdleBanners) {
          Log("nobody can act for thirty turns: the battle ends without a result");
          state_.sectionResult = 0;
          state_.battleOver = true;
          FinishSections();
          return;
        }
      } else {
        idleBanners = 0;
      }
      continue;
    }
    if (state_.pending == PendingEvent::kSectionWon ||
        state_.pending == PendingEvent::kSectionLost) {
      const bool won = state_.pending == PendingEvent::kSectionWon;
      state_.pending = PendingEvent::kNone;
      Log(std::string("section ") + std::to_string(state_.section) + (won ? " won" : " lost"));
      if (hosts_.script && hosts_.scenes && hosts_.campaign) {
        if (won)
          hosts_.script->RunVictoryBlock(state_.section, *this, *hosts_.scenes, *hosts_.campaign);
        else
          hosts_.script->RunDefeatBlock(state_.section, *this, *hosts_.scenes);
      }
      // The section is closed on the next pass, after leaveBattle has been tested. If that is set
      // by then, the battle counts as left and neither won nor lost.
      state_.sectionDone = true;
      continue;
    }
    if (state_.phaseSide == kSideOurs) {
      if (state_.endPhase) {
        EndPhaseSweep();
        continue;
      }
      // Control goes back to the caller here, with the state waiting for a command.
      if (AwaitsPlayer()) return;
      // Our phase with nobody to command: the checks find a next unit or pass the phase on.
      PostActionChecks();
      continue;
    }
    // The allied and enemy phases move one decision at a time, so pending events are seen between
    // decisions.
    ComputerStep();
  }
}

bool BattleModel::AwaitsPlayer() const {
  if (!started_ || finished_ || state_.phaseSide != kSideOurs || state_.endPhase ||
      state_.pending != PendingEvent::kNone || state_.sectionDone || state_.leaveBattle)
    return false;
  const BattleUnit* unit = UsedUnit(state_.current);
  if (!unit) return false;
  // After the current unit has finished the player is still awaited while another of ours is
  // ready; otherwise the phase has to move on.
  if (unit->actionState == kStateFinished) return NextActor(state_.current) != -1;
  return state_.step == BattleStep::kCommand || state_.step == BattleStep::kTargeting ||
         state_.step == BattleStep::kFacing;
}

// Ends the battle straight after a lost section, without looking for a further one. The
// after-battle processing still runs, so a defeat costs vigour too.
void BattleModel::DefeatBranch() {
  const int n = state_.stage;
  // The bounds check keeps a stage number outside the table from writing past the counters.
  if (n >= 0 && n < kStages) ++gameState.stage_losses[n];
  if (n == 0) state_.leaveBattle = true;
  Present(PresentKind::kMusic, -1, kDefeatMusic);
  Present(PresentKind::kResult, -1, 0, 1000);
  if (hosts_.scenes) hosts_.scenes->ShowResultPicture(0);
  state_.battleOver = true;
  outcome_ = BattleOutcome::kLost;
  AddTurnsFought(Turn());
  Log("the battle is lost after " + std::to_string(Turn()) + " turns");
  if (hosts_.campaign) hosts_.campaign->CheckAchievements(kBattleEndTrigger);
  EndBattle(true);
}

// Closes a battle that has run out of sections, by the last section's result: the stage counters,
// the music, the outcome and any ending.
void BattleModel::FinishSections() {
  const int n = state_.stage;
  const bool inRange = n >= 0 && n < kStages;
  if (state_.sectionResult == 1) {
    if (inRange) {
      gameState.stage_cleared[n] = 1;
      ++gameState.stage_wins[n];
    }
    // A missing text leaves the name as it is.
    const char* name = game_text(kRenameText);
    // The first character of the text is tested because an empty text would wipe the name.
    if (n == kRenamedStage && *name)
      CopyBig5(roster[kRenamedCharacter].name, kManNameBytes, name, kManNameBytes - 1);
    Present(PresentKind::kMusic, -1, kVictoryMusic);
    outcome_ = BattleOutcome::kWon;
  } else if (state_.sectionResult == 2) {
    if (inRange) ++gameState.stage_losses[n];
    if (n == 0) state_.leaveBattle = true;
    Present(PresentKind::kMusic, -1, kDefeatMusic);
    Present(PresentKind::kResult, -1, 0, 1000);
    if (hosts_.scenes) hosts_.scenes->ShowResultPicture(0);
    outcome_ = BattleOutcome::kLost;
  } else {
    outcome_ = BattleOutcome::kNoResult;
  }
  // A battle without a result adds nothing to the turns fought.
  if (state_.sectionResult != 0) AddTurnsFought(Turn());
  Log(std::string("the battle ends: ") +
      (state_.sectionResult == 1   ? "won"
       : state_.sectionResult == 2 ? "lost"
                                   : "no result") +
      " after " + std::to_string(Turn()) + " turns");
  if (hosts_.campaign) hosts_.campaign->CheckAchievements(kBattleEndTrigger);
  // Winning stage 28, 31 or 34 plays ending 0, 1 or 2. EndBattle then gets false, so the party
  // screen, the vigour costs and the save are skipped.
  const bool ending = state_.sectionResult == 1 && (n == 28 || n == 31 || n == 34);
  EndBattle(!ending);
  if (ending) {
    Log("ending " + std::to_string(n == 28 ? 0 : n == 31 ? 1 : 2));
    if (hosts_.scenes) hosts_.scenes->PlayEnding(n == 28 ? 0 : n == 31 ? 1 : 2);
    if (!Edition().plus) state_.leaveBattle = true;
  }
  // Stage 45 is not one of those endings, so its after-battle processing has already run when this
  // scene plays.
  if (state_.sectionResult == 1 && n == 45) {
    Log("the expansion ending");
    if (hosts_.scenes) hosts_.scenes->PlayExpansionEnding();
  }
}

void BattleModel::EndBattle(bool afterBattle) {
  finished_ = true;
  // The battle adapters are detached first, so what follows reads attributes without them.
  attributes.SetBattle(nullptr);
  skills.SetBattle(nullptr);
  if (afterBattle) {
    std::vector<int> joined;
    for (int c : state_.joined)
      if (c >= 0) joined.push_back(c);
    // The party screen opens before AfterBattle changes vigour and refills hp, mp and rage.
    if (hosts_.scenes) hosts_.scenes->OpenEndOfBattleParty(joined, RewardList(state_.rewards));
    AfterBattle(Turn());
  }
  if (GetUnitWorld() == this) SetUnitWorld(nullptr);
  if (battleMap.loaded) FreeStageMap();
  // Loading comes last: AfterBattle ends by saving the current slot, and a load before it would
  // let that save write the loaded game.
  if (loadChosen_ && hosts_.campaign) {
    Log("the chosen slot is loaded");
    hosts_.campaign->LoadChosenSlot();
    state_.leaveBattle = false;
  }
}

void BattleModel::AfterBattle(int turns) {
  gameState.inBattle = 0;
  attributes.SetBattle(nullptr);
  skills.SetBattle(nullptr);
  if (state_.stage != 0) {
    // Longer battles cost more vigour: 500 up to turn 30, 600 up to 60, 700 up to 90 and 800
    // beyond.
    const int cost = turns <= 30 ? -500 : turns <= 60 ? -600 : turns <= 90 ? -700 : -800;
    for (int c : state_.party) {
      if (c < 0 || c >= kRosterSlots) continue;
      attributes.AddVigour(c, cost);
      // A member who ended without hp loses another 1000, so 45 turns cost such a member 1600.
      // This must be read before the next line refills hp.
      if (ManRecord::Get(roster[c].hp) <= 0) attributes.AddVigour(c, -1000);
      ManRecord::Set(roster[c].hp, attributes.MaxHp(c, true, false));
      ManRecord::Set(roster[c].mp, attributes.MaxMp(c, true, false));
      ManRecord::Set(roster[c].rage, attributes.MaxRage(c, true, false));
    }
    for (int city = 0; city < kCities; ++city) {
      if (!gameState.city_open[city]) continue;
      for (int c : gameState.city_members[city]) {
        if (c < 0 || c >= kRosterSlots) continue;
        // Party members have already paid for the battle, so they gain no rest even if a city
        // lists them.
        if (std::find(std::begin(state_.party), std::end(state_.party), c) !=
            std::end(state_.party))
          continue;
        // Those who stayed in an open city rest by the length of the battle: 10 turns with a
        // regeneration of 20 give 33 * 20 * 40 / 100 = 264. The product is formed in 64 bits and
        // only then cut down to an int.
        const int64_t gain =
            (3 * static_cast<int64_t>(turns) + 3) * roster[c].vigourRegen * 40 / 100;
        attributes.AddVigour(c, SaturateInt(gain));
      }
    }
    if (hosts_.campaign) hosts_.campaign->RestockStores();
  } else {
    if (hosts_.campaign) hosts_.campaign->CentreOnNode(kHomeNode);
    // Stage 0 refills character 0 alone, with no vigour cost and no restocking of stores.
    ManRecord::Set(roster[0].hp, attributes.MaxHp(0, true, false));
    ManRecord::Set(roster[0].mp, attributes.MaxMp(0, true, false));
    ManRecord::Set(roster[0].rage, attributes.MaxRage(0, true, false));
  }
  if (hosts_.campaign) {
    // The quest rules run before the save, so what they change is in the saved slot.
    hosts_.campaign->RunQuestRules();
    hosts_.campaign->SaveCurrentSlot();
  }
  Log("after the battle: " + std::to_string(turns) + " turns");
}

// Feeds commands from next until the battle finishes or next returns false. A refused command is
// only reported, and the loop goes on.
BattleOutcome BattleModel::Run(const std::function<bool(BattleCommand*)>& next,
                               const std::function<void(const BattleCommand&)>& refused) {
  if (!prepared_) return BattleOutcome::kNoResult;
  // The stages with a fixed party need no preparation by the player, so they start at once.
  if (!started_ && (state_.stage == 0 || (state_.stage == kExpansionPrologue && Edition().plus)))
    StartCommand();
  while (!finished_) {
    BattleCommand c;
    if (!next(&c)) {
      Log("no more commands");
      state_.leaveBattle = true;
      if (started_) {
        // With leaveBattle set, the first pass of Settle ends the battle as left. A battle not yet
        // started has nothing to settle and is closed directly.
        Settle();
      } else {
        outcome_ = BattleOutcome::kLeft;
        finished_ = true;
      }
      break;
    }
    if (!Command(c) && refused) refused(c);
  }
  return outcome_;
}

// Condenses the units, roster, achievements, stage counters, items, turn and random state into one
// number, so that two runs can be compared.
uint64_t BattleModel::StateHash() const {
  uint64_t h = 14695981039346656037ull;
  for (int u = 0; u < kUnitSlots; ++u) {
    if (units[u].character < 0) continue;
    BattleUnit copy;
    // The raw bytes are copied, padding included, so hashes compare only between builds with the
    // same layout and byte order.
    std::memcpy(&copy, &units[u], sizeof copy);
    copy.frameTime = 0;  // the clock of the pictures
    // The slot number goes in as well, so the same unit in another slot gives a different hash.
    h = Mix(h, &u, sizeof u);
    h = Mix(h, &copy, sizeof copy);
  }
  h = Mix(h, roster, sizeof roster);
  h = Mix(h, &achievementState, sizeof achievementState);
  h = Mix(h, gameState.stage_cleared, sizeof gameState.stage_cleared);
  h = Mix(h, gameState.stage_wins, sizeof gameState.stage_wins);
  h = Mix(h, gameState.stage_losses, sizeof gameState.stage_losses);
  h = Mix(h, &gameState.items, sizeof gameState.items);
  const int turn = Turn();
  h = Mix(h, &turn, sizeof turn);
  // The random state shows up runs that look equal now but would draw differently later.
  const uint32_t rand = tools.RandState();
  h = Mix(h, &rand, sizeof rand);
  return h;
}

std::string BattleModel::ResultLine() const {
  const char* result = outcome_ == BattleOutcome::kWon        ? "won"
                       : outcome_ == BattleOutcome::kLost     ? "lost"
                       : outcome_ == BattleOutcome::kNoResult ? "no result"
                       : outcome_ == BattleOutcome::kLeft     ? "left"
                                                              : "running";
  char line[128];
  // The longest line is 56 characters, well within the buffer. The hash is padded to 16 hex
  // digits, which keeps its width fixed.
  std::snprintf(line, sizeof line, "result %s turns %d hash %016llx", result, Turn(),
                static_cast<unsigned long long>(StateHash()));
  return line;
}
