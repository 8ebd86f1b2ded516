// The quest rules: which battles the world map offers.
//
// Three quest files, one per kind (main, branch, random), hold rule blocks. A block is a "{"
// line, a header line with the stage, the map node and the days in square brackets, condition
// lines "[keyword(a, b, c, d)]" and a "}" line; lines outside a block are ignored. The keyword
// texts come from the keyword table "questkeyword.txt" (row 0 a title, rows 1..33 the keywords
// 0..32 in column 1). Whenever the rules run, every block whose conditions all hold places its
// battle on its node (gameState.node_battles); main and branch battles are recomputed at each
// run, random battles stay until their days run out.
//
// The reader walks Big5 characters, so that a trail byte 0x5B or 0x5D is never a bracket. A line
// longer than 127 bytes loses its rest. A header without three bracketed numbers, or with a stage
// outside 0..2047 or a node outside 0..93, makes its block ignored; arguments beyond four are
// dropped.
#pragma once

#include <string>
#include <vector>

#include "rules/game_state.h"

constexpr int kQuestKinds = 3;
constexpr int kQuestKeywords = 33;
constexpr int kQuestKeywordBytes = 20;
constexpr int kQuestLineBytes = 127;
constexpr int kQuestArguments = 4;

enum QuestKind { kQuestMain = 0, kQuestBranch = 1, kQuestRandom = 2 };

// The condition keywords with a rule; the others (1 to 4, 18, 26, 29, 30) are never true.
enum QuestKeyword {
  kQkPartyLevel = 0,
  kQkInParty = 5,
  kQkNotInParty = 6,
  kQkMemberLevel = 7,
  kQkMoney = 8,
  kQkCleared = 9,
  kQkNotCleared = 10,
  kQkCityOpen = 11,
  kQkCityClosed = 12,
  kQkDay = 13,
  kQkDayAlso = 14,
  kQkFought = 15,
  kQkNeverFought = 16,
  kQkChance = 17,
  kQkWinsAtLeast = 19,
  kQkLossesAtLeast = 20,
  kQkWinsBelow = 21,
  kQkLossesBelow = 22,
  kQkSectMembers = 23,
  kQkStationed = 24,
  kQkCityCount = 25,
  kQkEarned = 27,
  kQkNotEarned = 28,
  kQkPlaced = 31,
  kQkNotPlaced = 32,
};

struct QuestCondition {
  int keyword = -1;  // -1: not in the keyword table (never true)
  int args[kQuestArguments] = {};
  int argCount = 0;
  std::string word;  // the keyword as written (Big5)
};

struct QuestBlock {
  int stage = -1;
  int node = -1;
  int days = 0;
  int line = 0;  // the line of its "{", from 1
  std::vector<QuestCondition> conditions;
};

// What the reader left out, for the tools: a line and why.
struct QuestIssue {
  int line = 0;  // from 1; 0 for the file as a whole
  std::string what;
};

struct QuestFile {
  bool found = false;  // whether the file could be read
  std::vector<QuestBlock> blocks;
  std::vector<QuestIssue> issues;
};

// The quest files of the edition's data folder by kind: "quest_main.txt", ...
std::string QuestFilePath(int kind);
// The kind a stage number belongs to: 0..99 main, 100..999 branch, 1000 and above random; -1
// for a negative number.
int QuestKindOfStage(int stage);

// The keyword table. Loading reads it from `path` (the edition's "questkeyword.txt" when null);
// a file that cannot be read leaves every keyword without a text, so no condition matches.
void LoadQuestKeywords(const char* path = nullptr);
// Replaces the table (tests and tools); at most 33 texts, each cut to 20 bytes.
void SetQuestKeywords(const char* const* texts, int count);
// The text of keyword n, "" for a position without one.
const char* QuestKeywordText(int n);
// The keyword a text names (byte for byte), or -1. Positions without a text never match.
int MatchQuestKeyword(const std::string& text);

// The blocks of a quest file's bytes, read against the keyword table as it is now; what was
// left out goes to `issues` when it is not null.
std::vector<QuestBlock> ParseQuestRules(const char* bytes, size_t size,
                                        std::vector<QuestIssue>* issues = nullptr);
// A quest file read from the game path (on disk, else in its package).
QuestFile ReadQuestFile(const char* path);

// The keyword table and the three quest files of the edition, kept for the runs; part of the
// loading of the game data.
void load_quests();
// The loaded file of a kind (kind 0..2).
const QuestFile& LoadedQuests(int kind);
// Replaces the loaded file of a kind (tests and tools).
void SetLoadedQuests(int kind, QuestFile file);

// Whether the condition holds for the campaign state now. Keyword 17 draws from the game's
// random generator.
bool QuestConditionHolds(const QuestCondition& condition);

// The rules: main and branch battles are cleared; with a day passed the random battles age
// (one day less; one that had fewer than 2 days left is gone); then every block of the main,
// the branch and the random file in that order has all its conditions tested in file order,
// and one whose conditions all held is placed on its node: a main block over anything, a
// branch block over an empty node or one that is not main, a random block only on an empty
// node. A quest file that could not be read is reported in a message box and skipped.
void run_quest_rules(bool day_passed);
