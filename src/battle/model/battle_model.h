// The battle model: one battle from its preparation to its result, driven only by commands.
//
// The player (a screen, a command file, a test) gives commands; each is accepted or refused,
// and a refused command changes nothing. After an accepted command the model runs on by itself
// (the computer phases, pending events, the sections, the end of the battle) until it needs the
// player again. Every animation is a presentation request to the BattlePresenter, which returns
// when the animation is over (the screen after drawing it, the headless presenter at once or
// after its duration on the virtual clock); the rules change state only between requests, so a
// battle plays the same with or without a screen. Random draws that go with a picture or a
// sound are made by the model at their points, whoever presents them.
//
// The model writes an event log (each accepted command and each outcome) and gives a hash of
// the state it plays on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_host.h"
#include "battle/combat.h"
#include "battle/treasure.h"
#include "battle/units.h"
#include "newlib/tools.h"

constexpr int kBattleParty = 12;

enum class BattleStep { kCommand, kWalking, kLeaping, kFacing, kTargeting, kSkill, kClosing };
enum class PendingEvent { kNone, kPhaseBanner, kSectionWon, kSectionLost, kSkillBanner, kTalk };

// The state of the running battle.
struct BattleState {
  int stage = -1;
  int section = 0;
  int phaseSide = kSideOurs;
  int32_t turn = CTools::Mask(0);  // masked; completed turns
  int current = -1;
  BattleStep step = BattleStep::kCommand;
  int chosenSkill = -1, chosenSlot = -1;
  int skillTarget = -1;
  int undoCell = -1, undoPoints = 0;
  int hoveredCell = -1, hoveredUnit = -1;
  PendingEvent pending = PendingEvent::kNone;
  int sectionResult = 0;  // 0 none, 1 won, 2 lost
  bool battleOver = false;
  bool leaveBattle = false;
  bool endPhase = false;
  bool sectionDone = false;
  int joined[kJoinedCharacters] = {-1, -1, -1, -1, -1, -1};
  BattleRewards rewards;
  int party[kBattleParty] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  bool conditionsEnabled[kScriptConditions] = {};
  SectionOutcomes outcomes;
};

// What the player may ask. Cells are given as x, y of the grid.
enum class CommandKind {
  kDeploy,         // a: character, cell: where (preparation only)
  kLift,           // a: unit (preparation only)
  kStart,          // the deployment is done: the battle begins
  kSelect,         // a: unit
  kNextActor,      // Tab
  kWalk,           // cell
  kLeap,           // cell
  kSkill,          // a: battle skill slot 0..9
  kTarget,         // cell
  kCancel,         // the right click of targeting and facing
  kFace,           // cell
  kEndAction,      // the left click of facing
  kUndo,           // the right click after a move
  kEndPhase,       // the end-phase button
  kMedicine,       // a: quick-row entry 0..7
  kCharacterData,  // the character data panel of the current unit
  kLoad,           // a: the slot chosen in the system window
  kQuit,           // the system window's end
};
struct BattleCommand {
  CommandKind kind = CommandKind::kNextActor;
  int a = -1;
  int x = -1, y = -1;
};
// One command as text: "deploy C X,Y", "lift U", "start", "select U", "tab", "walk X,Y",
// "leap X,Y", "skill I", "target X,Y", "cancel", "face X,Y", "end", "undo", "endphase",
// "medicine J", "data", "load S", "quit". False for anything else.
bool ParseBattleCommand(const std::string& line, BattleCommand* out);
std::string FormatBattleCommand(const BattleCommand& c);

// Presentation requests: everything a battle animates or plays.
enum class PresentKind {
  kPhaseBanner,     // value: the new phase side
  kSkillName,       // unit, value: skill; 500 ms
  kMessage,         // text; ms
  kWalkStep,        // unit, value: the next cell
  kLeap,            // unit, value: the destination (take-off and flight)
  kLanding,         // unit
  kStartEffect,     // unit, value: skill; text: the effect's pictures
  kAttack,          // unit, value: skill
  kProgressEffect,  // unit, value: skill; text: the effect's pictures
  kNumbers,         // the target list's results rise; 16 steps of 60 ms
  kEndEffects,      // unit: the user, value: an end effect number (one request each)
  kFade,            // the defeated fade out
  kClosingNumbers,  // end-of-action changes rise; 16 steps of 50 ms
  kResult,          // value: 1 victory, 0 defeat; 1000 ms
  kWait,            // ms: the computer's pauses
  kSound,           // text: the file, or value: the sound number
  kMusic,           // value: the music number
  kCharacterData,   // unit: the character data panel (runs until closed)
  kMedicineLines,   // unit, value: medicine; text: the effect lines, one a line (popup 10)
};
struct PresentRequest {
  PresentKind kind;
  int unit = -1;
  int value = 0;
  int ms = 0;  // the duration the animation takes (0: none given)
  std::string text;
};

class BattlePresenter {
 public:
  virtual ~BattlePresenter() = default;
  // Shows the request and returns when it is over.
  virtual void Present(const PresentRequest& request) = 0;
};

// The presenter of a battle without a screen: returns at once, or, timed, after sleeping the
// request's duration (which the headless clock passes at once). Adds up the durations.
class HeadlessPresenter : public BattlePresenter {
 public:
  explicit HeadlessPresenter(bool timed = false) : timed_(timed) {}
  void Present(const PresentRequest& request) override;
  int64_t presentedMs = 0;

 private:
  bool timed_;
};

// The scenes and windows of a battle nobody watches (a simulation, a benchmark): each returns
// at once and shows nothing.
class QuietScenes : public SceneHost {
 public:
  void PlayTalkScene(int, int) override {}
  void ShowEventPicture(int) override {}
  void ShowTalkMessage(const std::string&, int) override {}
  void Announce(const std::string&, int, int) override {}
  void ShowRewards(const std::vector<ItemReward>&) override {}
  void ShowResultPicture(int) override {}
  void ShowConditions(const StageHeader&) override {}
  void ShowLevelUps(const std::vector<int>&) override {}
  void PlayEnding(int) override {}
  void PlayExpansionEnding() override {}
  void OpenEndOfBattleParty(const std::vector<int>&, const std::vector<ItemReward>&) override {}
};

class BattleModel;

// The computer's decisions for a unit of the allied or enemy side (or a wandering unit of
// ours). It gives the model the same commands a player would (ComputerWalk, ComputerLeap,
// ComputerSkill, ComputerFace) and returns true when it started something; false ends the
// unit's action.
// A unit of a skill's target list as it was listed (its side and group stay known when the
// skill removed it).
struct SkillTargetNote {
  int unit = -1, side = 0, group = 0;
};
class EnemyBehaviour {
 public:
  virtual ~EnemyBehaviour() = default;
  virtual bool Decide(BattleModel& battle, int unit) = 0;
  // A skill of any side ended with its user standing: the computer's units it woke wake up (a
  // behaviour without waiting units has nothing to do).
  virtual void SkillUsed(int /*user*/, int /*skill*/,
                         const std::vector<SkillTargetNote>& /*targets*/) {}
};

// How a battle ended.
enum class BattleOutcome { kRunning, kWon, kLost, kNoResult, kLeft };

// The things a battle stands on.
struct BattleHosts {
  StageScript* script = nullptr;
  SceneHost* scenes = nullptr;
  CampaignHooks* campaign = nullptr;
  BattlePresenter* presenter = nullptr;
  EnemyBehaviour* enemy = nullptr;  // null: computer units end their actions at once
};

class BattleModel : public BattleControl, public UnitWorld {
 public:
  explicit BattleModel(const BattleHosts& hosts);
  ~BattleModel() override;
  BattleModel(const BattleModel&) = delete;
  BattleModel& operator=(const BattleModel&) = delete;

  // Where a battle's map, positions and stage characters come from: the stage's files, or
  // what the caller has built into battleMap, stagePositions and the roster (tests, tools).
  enum class StageSource { kFiles, kBuilt };
  // The preparation without a screen, with the stage script's header: the stage's map,
  // positions and characters, the boxes, and for stages 0 and 35 the party at our positions.
  // False (with a log line) when the stage cannot be fought.
  bool Prepare(int stage, const StageHeader& header, StageSource source = StageSource::kFiles);
  // One command; true when accepted. After an accepted command the battle runs on until it
  // needs the player again or is over.
  bool Command(const BattleCommand& command);
  // Runs a prepared battle with commands from `next` (false: no more commands, the battle is
  // left) to its end, as RunBattle does; `refused` hears of each command refused.
  BattleOutcome Run(const std::function<bool(BattleCommand*)>& next,
                    const std::function<void(const BattleCommand&)>& refused = {});

  const BattleState& state() const { return state_; }
  BattleOutcome outcome() const { return outcome_; }
  bool started() const { return started_; }
  bool finished() const { return finished_; }
  // Whether the system window's end was chosen: the game ends.
  bool quitChosen() const { return quit_; }
  int Turn() const { return CTools::Mask(state_.turn); }
  const std::vector<std::string>& log() const { return log_; }
  // A line of the log from outside (a host's note).
  void Log(const std::string& line);
  // Units, the roster's characters, the counters the battle writes and the random state.
  uint64_t StateHash() const;
  // Whether the current unit waits for the player.
  bool AwaitsPlayer() const;
  // "result won turns 3 hash 0123456789abcdef" (or lost, no result, left, running).
  std::string ResultLine() const;

  // ---- the computer's commands (EnemyBehaviour)
  bool ComputerWalk(int cell);
  bool ComputerLeap(int cell);
  bool ComputerSkill(int skill, int cell);
  void ComputerFace(int cell);

  // ---- rules the model owns, for the tests and the enemy behaviour
  int NextActor(int after) const;
  int NearestHostile(int a) const;
  bool ConditionHolds(const OutcomeCondition& c, bool victory) const;
  // The after-battle processing with `turns` as the battle's length.
  void AfterBattle(int turns);

  // ---- BattleControl
  int Stage() const override { return state_.stage; }
  int TurnNumber() const override { return Turn() + 1; }
  const BattleUnit* UnitOfCharacter(int character) const override;
  bool InsideSpecialRectangle(int character, int p, int q) const override;
  int CurrentHp(const BattleUnit& unit) const override;
  int MaximumHp(const BattleUnit& unit) const override;
  bool ConditionEnabled(int i) const override;
  void SetConditionEnabled(int i, bool enabled) override;
  void EnableUnit(int character) override;
  void BringOn(int character, int enemyPosition) override;
  void TakeOff(int character) override;
  void Warp(int character, int specialPosition) override;
  void Transform(int character, int into, int flags) override;
  void ClearHate(int character) override;
  void ShowBanner(const std::string& text, int ms) override;
  bool InParty(int character) const override;
  bool RecordJoin(int character) override;
  void GainItem(const ItemReward& item) override;
  std::vector<ItemReward> RandomLoot(int budget, const int* tables, int count) override;

  // ---- UnitWorld
  bool BoxAt(int cell) const override;
  int StageVictories() const override;
  void UnitTableChanged() override {}
  void CountDefeat(int figure) override;
  void CountLoss() override;
  Modifier FormationModifier(int, int) const override { return {}; }
  bool HasFormationEffect(int, int) const override { return false; }
  void CostsPaid() override {}

 private:
  friend class BattleModelPeer;  // the tests' window on the steps
  void Present(PresentKind kind, int unit = -1, int value = 0, int ms = 0,
               const std::string& text = {});

  // battle_run.cpp: the battle's start, sections and end.
  void StartBattle();
  void Settle();
  void StartSection();
  void FinishSections();
  void DefeatBranch();
  void EndBattle(bool afterBattle);

  // battle_phases.cpp
  void SelectUnit(int u);
  bool AdvancePhase();
  void PhaseBanner();
  void ResetSide(int side);
  bool CheckOutcome();
  void PostActionChecks();
  void EndPhaseSweep();
  void ComputerStep();

  // battle_actions.cpp
  bool StartWalk(int cell);
  bool StartLeap(int cell);
  void Arrive(int cell, int rest, bool leaped);
  bool ChooseSkill(int slot);
  bool TargetCell(int cell);
  // The current unit turns to aim skill k at the cell: toward it for a skill that reaches
  // beyond the user's cell, else toward its nearest hostile for an attack.
  void AimAt(int k, int cell);
  // Whether skill k of unit u aimed at the cell would affect anybody.
  bool AreaHoldsTarget(int u, int k, int cell) const;
  void StartSkill(int skill, int cell);
  // False when nothing needed showing (or u was finished already).
  bool EndAction(int u);
  void FinishUnit(int u);
  void UndoMove();
  void Face(int cell);
  int RemoveAndShare(const std::vector<int>& defeatedUnits, bool shareExperience);

  // battle_rewards.cpp: boxes, rewards and the quick row's medicines.
  void OpenBoxAt(int cell);
  // The gained items go to the party: money at once, the rest into the battle's rewards.
  void TakeRewards(const std::vector<ItemReward>& items);
  bool UseQuickMedicine(int entry);

  // battle_commands.cpp
  bool Deploy(int character, int cell);
  bool Lift(int u);
  bool StartCommand();
  bool PlayerCommand(const BattleCommand& c);
  int CellOf(int x, int y) const;

  BattleHosts hosts_;
  StageHeader header_;
  BattleState state_;
  BattleOutcome outcome_ = BattleOutcome::kRunning;
  bool prepared_ = false, started_ = false, finished_ = false;
  bool loadChosen_ = false;
  bool quit_ = false;
  int music_ = 0;
  int decidingUnit_ = -1, decisions_ = 0;  // the computer's decisions for one action
  TreasureBoxes boxes_;
  GainedItems gained_;
  std::vector<std::string> log_;
};
