// The stage scripts: "stage\%.3d\script%.3d.txt", a table whose rows each start with a keyword
// (keywords.h) or a fixed word. The header gives the stage's settings; the sections give the
// outcome conditions, the opening entries, the victory and defeat blocks and the script
// conditions; the numbered command blocks ("EXECUTE_START_n{" .. "}EXECUTE_END_n") run when a
// condition holds, and the talk blocks ("TALK_START_n{" .. "}TALK_END_n") hold the talk scenes.
//
// Where every part lies is found once when a script is opened (ScriptFile); running a section,
// a block or the conditions never scans the file again.
#pragma once

#include <string>
#include <vector>

#include "battle/battle_host.h"
#include "newlib/CExecl.h"
#include "rules/game_state.h"

constexpr int kConditionIds = 16;
constexpr int kSpecialPositions = 32;  // enemy and special positions a script may name
constexpr int kOnceFlags = 4096;       // the event flags of keyword 38
constexpr int kScriptCities = 28;      // keyword 36
constexpr int kEventBannerMs = 1200;   // EXEC_MSG

// The condition types, kinds and operators, by their position in the fixed word lists.
enum ConditionType {
  kCondNone = -1,
  kCondAttack,
  kCondDead,
  kCondAlive,
  kCondPass,
  kCondHp,
  kCondTurn,
  kCondAttackOr,
  kCondDeadOr,
  kCondAliveOr,
  kConditionTypes
};
enum ConditionKind { kKindPercent, kKindRemainder, kKindValue, kConditionKinds };
enum ConditionOperator { kOpGreater, kOpLess, kOpEqual, kConditionOperators };

// The command words of the command blocks.
enum CommandWord {
  kCmdNone = -1,
  kCmdManEnable,
  kCmdManOn,
  kCmdManOff,
  kCmdManWarp,
  kCmdManData,
  kCmdEventEnable,
  kCmdEventDisable,
  kCmdTalkEvent,
  kCmdHateClear,
  kCmdExecMsg,
  kCommandWords
};
// The command a cell names, or kCmdNone.
int MatchCommandWord(const char* cell);
const char* CommandWordText(int command);

const char* ConditionTypeName(int type);  // "ATTACK" .. "ALIVE_OR", "" for none
const char* ConditionKindName(int kind);
const char* ConditionOperatorName(int op);

// A script condition "CONDITION_i": every field -1 until a section names it.
struct ScriptCondition {
  int block = -1;
  int type = kCondNone;
  int kind = -1;
  int op = -1;
  int ids[kConditionIds] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int value1 = -1, value2 = -1;
};

// A section: its keyword-2 row and the row that ends it (its keyword-3 row, or the row count);
// the blocks are the rows strictly between their start and end rows, -1 when absent.
struct ScriptSection {
  int start = 0, end = 0;
  int victoryStart = -1, victoryEnd = -1;
  int defeatStart = -1, defeatEnd = -1;
};

// A numbered block: its start row and its end row (the row count when it is not closed).
struct ScriptBlock {
  int number = -1;
  int start = 0, end = 0;
  bool closed = false;
};

// The path of stage N's script.
std::string ScriptPath(int stage);

// A script table with the place of every part.
class ScriptFile {
 public:
  // Reads the table and locates its parts; false (and an empty script) when it cannot be read.
  bool Open(const char* path);
  void Close();

  const CExecl& Table() const { return table_; }
  int RowCount() const { return table_.RowCount(); }
  const char* Cell(int column, int row) const { return table_.CellText(column, row); }
  // The keyword position of the row's first cell, -1 for none.
  int Keyword(int row) const;
  // The numbers of a value row from `column` on, while they are numbers, at most 32.
  ScriptNumbers Numbers(int row, int column = 1) const;

  int HeaderEnd() const { return header_end_; }  // the first row after the header
  const std::vector<ScriptSection>& Sections() const { return sections_; }
  const ScriptSection* Section(int n) const;
  // Every block in file order, duplicates included; the look-ups give the first of a number.
  const std::vector<ScriptBlock>& CommandBlocks() const { return command_blocks_; }
  const std::vector<ScriptBlock>& TalkBlocks() const { return talk_blocks_; }
  const ScriptBlock* CommandBlock(int number) const;
  const ScriptBlock* TalkBlock(int number) const;

 private:
  void Locate();

  CExecl table_;
  std::vector<signed char> keywords_;
  int header_end_ = 0;
  std::vector<ScriptSection> sections_;
  std::vector<ScriptBlock> command_blocks_, talk_blocks_;
};

// The number of a block's start or end row ("EXECUTE_START_%d{", ...), or -1.
int CommandBlockStart(const char* cell);
int CommandBlockEnd(const char* cell);
int TalkBlockStart(const char* cell);
int TalkBlockEnd(const char* cell);
// The condition number of a "CONDITION_%d" cell (0..31), or -1.
int ConditionNumber(const char* cell);

// The header values of the script.
void ReadScriptHeader(const ScriptFile& script, StageHeader* header);
// The header of stage N's script (battle preparation, the stage information window).
bool ReadScriptHeader(int stage, StageHeader* header);
// The outcome lists of section n (emptied first).
void ReadSectionOutcomes(const ScriptFile& script, int section, SectionOutcomes* outcomes);
// The script conditions section n names, written over the records they name.
void ReadSectionConditions(const ScriptFile& script, int section,
                           ScriptCondition conditions[kScriptConditions]);
// Whether the condition holds in the running battle.
bool ConditionHolds(const ScriptCondition& condition, const BattleControl& battle);

// The stage script of a battle: the script, its condition records and the running of its
// sections, blocks and conditions.
class CStageScript : public StageScript {
 public:
  // Opens stage N's script and resets the condition records (battle preparation).
  bool Load(int stage);
  // The same with the script at `path` (tools and tests).
  bool LoadFile(int stage, const char* path);

  const ScriptFile& File() const { return file_; }
  const ScriptCondition& Condition(int i) const { return conditions_[i]; }

  bool RunSection(int section, SectionOutcomes* outcomes, BattleControl& battle,
                  SceneHost& scenes) override;
  void RunVictoryBlock(int section, BattleControl& battle, SceneHost& scenes,
                       CampaignHooks& campaign) override;
  void RunDefeatBlock(int section, BattleControl& battle, SceneHost& scenes) override;
  void CheckConditions(BattleControl& battle, SceneHost& scenes) override;
  // Runs command block b; a block the script does not have runs nothing.
  void RunCommandBlock(int block, BattleControl& battle, SceneHost& scenes);

 private:
  struct VictoryRun;
  void RunCommand(int row, BattleControl& battle, SceneHost& scenes);
  void RunVictoryRow(int row, VictoryRun& run);

  int stage_ = 0;
  ScriptFile file_;
  ScriptCondition conditions_[kScriptConditions];
};
