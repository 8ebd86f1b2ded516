// Reading a stage script: locating its parts, the header, the outcome lists of a section, its
// script conditions, and the test of a condition.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "a_lib/a_util.h"
#include "battle/units.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"

namespace {

// Turns the table of a stage script into data and tests script conditions against a battle.
// ScriptFile::Open loads the table and has Locate index it once: the keyword of each row, the
// header end, the sections and the numbered blocks. The Read functions then walk just the rows of
// the header or of one section, and ConditionHolds evaluates a condition read that way. A name's
// index in these tables is the value stored as type, kind, operator or command, so their order
// must agree with the constants the switches use.
constexpr const char* kTypeNames[kConditionTypes] = {
    "ATTACK", "DEAD", "ALIVE", "PASS", "HP", "TURN", "ATTACK_OR", "DEAD_OR", "ALIVE_OR"};
constexpr const char* kCommandNames[kCommandWords] = {
    "MAN_ENABLE",   "MAN_ON",        "MAN_OFF",    "MAN_WARP",   "MAN_DATA",
    "EVENT_ENABLE", "EVENT_DISABLE", "TALK_EVENT", "HATE_CLEAR", "EXEC_MSG"};
constexpr const char* kKindNames[kConditionKinds] = {"PERCENT", "REMAINDER", "VALUE"};
constexpr const char* kOperatorNames[kConditionOperators] = {">", "<", "="};

constexpr int kDescriptionBytes = 255;
constexpr int kTitleBytes = 31;
constexpr int kObjectiveBytes = 127;
constexpr int kGridNameBytes = 63;

// The number n of a cell that reads prefix, the decimal digits of n (no sign, no leading zero
// but for 0 itself) and suffix; -1 otherwise.
int MarkerNumber(const char* cell, const char* prefix, const char* suffix) {
  const size_t p = std::strlen(prefix);
  if (std::strncmp(cell, prefix, p) != 0) return -1;
  // With prefix "EXECUTE_START_" and suffix "{", the cell "EXECUTE_START_12{" leaves "12{": the
  // digits give 12 and the rest equals the suffix. "EXECUTE_START_07{" gives -1 for its leading
  // zero.
  const char* digits = cell + p;
  const char* end = digits;
  // At most nine digits are taken, which keeps n within an int; a tenth digit is left over and
  // fails the suffix comparison.
  long n = 0;
  while (*end >= '0' && *end <= '9' && end - digits < 9) n = n * 10 + (*end++ - '0');
  if (end == digits || (*digits == '0' && end - digits > 1)) return -1;
  return std::strcmp(end, suffix) == 0 ? static_cast<int>(n) : -1;
}

// bytes must not exceed kDescriptionBytes, because the local buffer is sized for that limit.
std::string Field(const char* text, int bytes) {
  char field[kDescriptionBytes + 1];
  CopyField(field, bytes + 1, text);
  return field;
}

// Compares whole texts with case, and returns the index in names, or -1 when none is equal.
int Lookup(const char* text, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::strcmp(text, names[i])) return i;
  return -1;
}

// The cells of one row read in turn, as a row of the table reader is read.
class RowCursor {
 public:
  RowCursor(const ScriptFile& file, int row) : file_(file), row_(row) {}
  int Int() {
    int value;
    CExecl::Number(file_.Cell(column_++, row_), &value);
    return value;
  }
  const char* Text() { return file_.Cell(column_++, row_); }
  // Moves on only when the cell holds a number, so a failed read leaves the cell for the next one
  // and *value as it was. Int and Text move on in any case.
  bool TryInt(int* value) {
    int read;
    if (!CExecl::Number(file_.Cell(column_, row_), &read)) return false;
    *value = read;
    ++column_;
    return true;
  }

 private:
  // Held by reference: the file must outlive the cursor.
  const ScriptFile& file_;
  int row_;
  // Starts at 1 because column 0 holds the word that identifies the row.
  int column_ = 1;
};

// Reads the cells in the order block, type, character, then what the type needs. For example 5,
// HP, 12, PERCENT, <, 30 gives block 5, ids[0] 12, the percent kind, the less operator and value1
// 30. The condition is reset first, so fields the row does not supply keep their initial values.
void ReadCondition(const ScriptFile& file, int row, ScriptCondition* c) {
  *c = ScriptCondition{};
  RowCursor cells(file, row);
  c->block = cells.Int();
  const char* type = cells.Text();
  c->type = Lookup(type, kTypeNames, kConditionTypes);
  if (c->type == kCondNone) {
    a_log("script: row %d names an unknown condition type \"%s\"", row, type);
    return;
  }
  // A TURN row names no character, so its kind follows the type directly.
  if (c->type != kCondTurn) c->ids[0] = cells.Int();
  if (c->type == kCondPass) {
    c->value1 = cells.Int();
    c->value2 = cells.Int();
  } else if (c->type == kCondHp || c->type == kCondTurn) {
    c->kind = Lookup(cells.Text(), kKindNames, kConditionKinds);
    const char* op = cells.Text();
    // The operator cell only has to contain a sign. They are tried in the order >, <, = and the
    // first one found ends the loop, so "<=" is read as <.
    for (int i = 0; i < kConditionOperators && c->op < 0; ++i)
      if (std::strstr(op, kOperatorNames[i])) c->op = i;
    c->value1 = cells.Int();
    // A remainder compares the value modulo value 1 with value 2, which follows it.
    if (c->kind == kKindRemainder) cells.TryInt(&c->value2);
  } else {
    // Further characters follow until a cell is not a number or the array is full.
    for (int n = 1; n < kConditionIds && cells.TryInt(&c->ids[n]); ++n) {
    }
  }
}

// Takes 64-bit values so that callers can pass scaled products; an operator that was not
// recognised makes the comparison false.
bool Compare(long long x, int op, long long v) {
  switch (op) {
    case kOpGreater:
      return x > v;
    case kOpLess:
      return x < v;
    case kOpEqual:
      return x == v;
    default:
      return false;
  }
}

// Compares a value by the condition's kind and operator.
bool CompareByKind(const ScriptCondition& c, long long value) {
  // The test of value1 comes first because a zero divisor is undefined. With value1 3, operator =
  // and value2 0, a value of 6 gives 6 % 3 = 0 and holds, while 7 gives 1 and does not.
  if (c.kind == kKindRemainder) return c.value1 > 0 && Compare(value % c.value1, c.op, c.value2);
  return Compare(value, c.op, c.value1);
}

bool OnMap(const BattleControl& battle, int character) {
  return battle.UnitOfCharacter(character) != nullptr;
}

bool Attacked(const BattleControl& battle, int character) {
  // A character without a unit counts as not having attacked.
  const BattleUnit* unit = battle.UnitOfCharacter(character);
  return unit && unit->attacked;
}

bool ValidPosition(int p) {
  return p >= 0 && p < kSpecialPositions;
}

}  // namespace

int MatchCommandWord(const char* cell) {
  return Lookup(cell, kCommandNames, kCommandWords);
}
const char* CommandWordText(int command) {
  return command >= 0 && command < kCommandWords ? kCommandNames[command] : "";
}

const char* ConditionTypeName(int type) {
  return type >= 0 && type < kConditionTypes ? kTypeNames[type] : "";
}
const char* ConditionKindName(int kind) {
  return kind >= 0 && kind < kConditionKinds ? kKindNames[kind] : "";
}
const char* ConditionOperatorName(int op) {
  return op >= 0 && op < kConditionOperators ? kOperatorNames[op] : "";
}

std::string ScriptPath(int stage) {
  char path[64];
  // The precision pads with zeros to three digits: stage 7 gives "stage\007\script007.txt".
  std::snprintf(path, sizeof(path), "stage\\%.3d\\script%.3d.txt", stage, stage);
  return path;
}

int CommandBlockStart(const char* cell) {
  return MarkerNumber(cell, "EXECUTE_START_", "{");
}
int CommandBlockEnd(const char* cell) {
  return MarkerNumber(cell, "}EXECUTE_END_", "");
}
int TalkBlockStart(const char* cell) {
  return MarkerNumber(cell, "TALK_START_", "{");
}
int TalkBlockEnd(const char* cell) {
  return MarkerNumber(cell, "}TALK_END_", "");
}
int ConditionNumber(const char* cell) {
  const int i = MarkerNumber(cell, "CONDITION_", "");
  // A cell that is no condition marker is already -1 and passes through; a number past the table
  // becomes -1 as well. ReadSectionConditions therefore checks the prefix again to tell the two
  // apart for its log.
  return i < kScriptConditions ? i : -1;
}

// ---- ScriptFile

bool ScriptFile::Open(const char* path) {
  // Clears the previous script's index first, since Locate appends to the section and block lists.
  Close();
  const bool read = table_.Open(path) == 1;
  // Runs after a failed open too, so that the index agrees with whatever rows the table reports.
  Locate();
  return read;
}

void ScriptFile::Close() {
  table_.Close();
  keywords_.clear();
  sections_.clear();
  command_blocks_.clear();
  talk_blocks_.clear();
  header_end_ = 0;
}

int ScriptFile::Keyword(int row) const {
  return row >= 0 && row < static_cast<int>(keywords_.size()) ? keywords_[row] : -1;
}

// Collects consecutive numbers from the given column and stops at the first cell that is not one,
// so a gap hides the numbers behind it. The count is tested before the cell is read, which keeps
// the write inside the array.
ScriptNumbers ScriptFile::Numbers(int row, int column) const {
  ScriptNumbers numbers;
  while (numbers.count < kScriptRowNumbers &&
         CExecl::Number(Cell(column + numbers.count, row), &numbers.value[numbers.count]))
    ++numbers.count;
  return numbers;
}

// The pointer refers into sections_ and is good only until the next Open or Close.
const ScriptSection* ScriptFile::Section(int n) const {
  return n >= 0 && n < static_cast<int>(sections_.size()) ? &sections_[n] : nullptr;
}

const ScriptBlock* ScriptFile::CommandBlock(int number) const {
  // If two blocks carry the same number, the earlier one in the file is returned.
  for (const ScriptBlock& b : command_blocks_)
    if (b.number == number) return &b;
  return nullptr;
}

const ScriptBlock* ScriptFile::TalkBlock(int number) const {
  for (const ScriptBlock& b : talk_blocks_)
    if (b.number == number) return &b;
  return nullptr;
}

// The order matters: next searches keywords_, so every row must be matched before the header and
// the sections are located.
void ScriptFile::Locate() {
  const int rows = RowCount();
  keywords_.resize(rows);
  // A signed char is enough, as matches run from -1 to 47.
  for (int r = 0; r < rows; ++r) keywords_[r] = static_cast<signed char>(MatchKeyword(Cell(0, r)));

  // Searches the rows from `from` up to but not including `to`.
  auto next = [&](int from, int to, int keyword) {
    for (int r = from; r < to; ++r)
      if (keywords_[r] == keyword) return r;
    return -1;
  };
  // Without a header-end row the header stops at the first section start, and without that it
  // takes in all rows.
  header_end_ = next(0, rows, kKwHeaderEnd);
  if (header_end_ < 0) header_end_ = next(0, rows, kKwSectionStart);
  if (header_end_ < 0) header_end_ = rows;

  // The scan does not jump to a section's end, so each start row yields a section, numbered from 0
  // in file order.
  for (int r = 0; r < rows; ++r) {
    if (keywords_[r] != kKwSectionStart) continue;
    ScriptSection s;
    s.start = r;
    s.end = next(r + 1, rows, kKwSectionEnd);
    // An unclosed section runs to the end of the table; end is exclusive for the readers.
    if (s.end < 0) s.end = rows;
    // The search is bounded by s.end so that a section without a victory block does not pick up
    // the block of a later section. The defeat search below is bounded the same way.
    s.victoryStart = next(r + 1, s.end, kKwVictoryStart);
    if (s.victoryStart >= 0) {
      s.victoryEnd = next(s.victoryStart + 1, s.end, kKwVictoryEnd);
      // An unclosed block ends with its section.
      if (s.victoryEnd < 0) s.victoryEnd = s.end;
    }
    s.defeatStart = next(r + 1, s.end, kKwDefeatStart);
    if (s.defeatStart >= 0) {
      s.defeatEnd = next(s.defeatStart + 1, s.end, kKwDefeatEnd);
      if (s.defeatEnd < 0) s.defeatEnd = s.end;
    }
    sections_.push_back(s);
  }

  auto blocks = [&](int (*start)(const char*), int (*end)(const char*),
                    std::vector<ScriptBlock>* out) {
    for (int r = 0; r < rows; ++r) {
      const int n = start(Cell(0, r));
      if (n < 0) continue;
      // Presumed unclosed and running to the last row until an end marker with the same number is
      // found; markers with other numbers do not end it.
      ScriptBlock b{n, r, rows, false};
      for (int e = r + 1; e < rows; ++e)
        if (end(Cell(0, e)) == n) {
          b.end = e;
          b.closed = true;
          break;
        }
      out->push_back(b);
    }
  };
  blocks(CommandBlockStart, CommandBlockEnd, &command_blocks_);
  blocks(TalkBlockStart, TalkBlockEnd, &talk_blocks_);
}

// ---- reading

void ReadScriptHeader(const ScriptFile& script, StageHeader* header) {
  *header = StageHeader{};
  // A later row of the same keyword replaces a text or a single number, while box rows add up.
  for (int r = 0; r < script.HeaderEnd(); ++r) {
    const char* text = script.Cell(1, r);
    switch (script.Keyword(r)) {
      case kKwDescription:
        header->description = Field(text, kDescriptionBytes);
        break;
      case kKwTitle:
        header->title = Field(text, kTitleBytes);
        break;
      case kKwVictoryText:
        header->victoryText = Field(text, kObjectiveBytes);
        break;
      case kKwDefeatText:
        header->defeatText = Field(text, kObjectiveBytes);
        break;
      case kKwGridName:
        header->gridName = Field(text, kGridNameBytes);
        break;
      case kKwRequired:
        header->required = script.Table().CellInt(1, r);
        break;
      case kKwStored:
        header->stored = script.Table().CellInt(1, r);
        break;
      case kKwRequiredCharacters: {
        const ScriptNumbers n = script.Numbers(r);
        // Reset for each row, so the last such row decides. Negative numbers are passed over: 5,
        // -1, 8 gives the two characters 5 and 8.
        header->requiredCount = 0;
        for (int i = 0; i < n.count && header->requiredCount < kRequiredCharacters; ++i)
          if (n.value[i] >= 0) header->requiredCharacters[header->requiredCount++] = n.value[i];
        break;
      }
      case kKwFixedBox:
        header->fixedBoxes.push_back(script.Numbers(r));
        break;
      case kKwRandomBox:
        header->randomBoxes.push_back(script.Numbers(r));
        break;
      default:
        break;
    }
  }
}

bool ReadScriptHeader(int stage, StageHeader* header) {
  ScriptFile script;
  // When the read fails, the header is still reset and filled from the rows the table has; the
  // result tells the caller.
  const bool read = script.Open(ScriptPath(stage).c_str());
  ReadScriptHeader(script, header);
  return read;
}

void ReadSectionOutcomes(const ScriptFile& script, int section, SectionOutcomes* outcomes) {
  // Cleared before the section is looked up, so a missing section leaves empty lists and not those
  // of the section before.
  outcomes->victory.clear();
  outcomes->defeat.clear();
  const ScriptSection* s = script.Section(section);
  if (!s) return;
  for (int r = s->start + 1; r < s->end; ++r) {
    const int keyword = script.Keyword(r);
    if (keyword != kKwVictoryCondition && keyword != kKwDefeatCondition) continue;
    std::vector<OutcomeCondition>& list =
        keyword == kKwVictoryCondition ? outcomes->victory : outcomes->defeat;
    const ScriptNumbers n = script.Numbers(r);
    // The count is tested first, because value[0] is only meaningful when the row has a number.
    if (n.count < 1 || n.value[0] < kOutcomeTurn || n.value[0] > kOutcomeReach) {
      a_log("script: row %d has no outcome kind 0 to 2", r);
      continue;
    }
    if (list.size() >= kOutcomeConditions) {
      a_log("script: row %d is past the %d outcome conditions of a list", r, kOutcomeConditions);
      continue;
    }
    OutcomeCondition c;
    c.kind = n.value[0];
    int wanted = 1;
    if (c.kind == kOutcomeReach) wanted = 3;
    // In the defeat list this kind takes several numbers, ended by -1, by the row's end or by
    // kOutcomeNumbers. After the kind, 12, 15, -1 gives wanted 2.
    if (c.kind == kOutcomeDefeat && keyword == kKwDefeatCondition) {
      wanted = 0;
      while (1 + wanted < n.count && n.value[1 + wanted] != -1 && wanted < kOutcomeNumbers)
        ++wanted;
    }
    // A short row supplies fewer numbers than wanted; the count says how many were really there.
    c.count = std::min(wanted, n.count - 1);
    std::copy_n(n.value + 1, c.count, c.value);
    list.push_back(c);
  }
}

// Overwrites only the conditions the section lists. The others keep what an earlier section gave
// them, until LoadFile resets them all.
void ReadSectionConditions(const ScriptFile& script, int section,
                           ScriptCondition conditions[kScriptConditions]) {
  const ScriptSection* s = script.Section(section);
  if (!s) return;
  bool listed = false;
  for (int r = s->start + 1; r < s->end; ++r) {
    // Condition rows count only after this keyword, and from there to the end of the section.
    if (script.Keyword(r) == kKwConditions) {
      listed = true;
      continue;
    }
    if (!listed) continue;
    const char* cell = script.Cell(0, r);
    const int i = ConditionNumber(cell);
    if (i >= 0) {
      ReadCondition(script, r, &conditions[i]);
    } else if (!std::strncmp(cell, "CONDITION_", 10)) {
      a_log("script: row %d names a condition outside 0 to %d", r, kScriptConditions - 1);
    }
  }
}

bool ConditionHolds(const ScriptCondition& c, const BattleControl& battle) {
  // The list of characters ends at the first -1. On an empty list `all` is true and `any` is
  // false.
  int count = 0;
  while (count < kConditionIds && c.ids[count] != -1) ++count;
  const int* ids = c.ids;
  const auto all = [&](auto test) { return std::all_of(ids, ids + count, test); };
  const auto any = [&](auto test) { return std::any_of(ids, ids + count, test); };
  const auto on_map = [&](int id) { return OnMap(battle, id); };
  const auto off_map = [&](int id) { return !OnMap(battle, id); };
  switch (c.type) {
    case kCondAttack:
      return all([&](int id) {
        const BattleUnit* unit = battle.UnitOfCharacter(id);
        return unit && unit->present && unit->attacked;
      });
    case kCondAttackOr:
      return any([&](int id) { return Attacked(battle, id); });
    case kCondDead:
      // Tests only that no unit carries the character, so one that has not been brought on passes
      // as well.
      return all(off_map);
    case kCondDeadOr:
      return any(off_map);
    case kCondAlive:
      return all(on_map);
    case kCondAliveOr:
      return any(on_map);
    case kCondPass:
      // The positions are checked first, so the rectangle is asked about only with indexes in
      // range.
      return ValidPosition(c.value1) && ValidPosition(c.value2) &&
             battle.InsideSpecialRectangle(c.ids[0], c.value1, c.value2);
    case kCondHp: {
      const BattleUnit* unit = battle.UnitOfCharacter(c.ids[0]);
      if (!unit) return false;
      const long long hp = battle.CurrentHp(*unit);
      if (c.kind == kKindPercent) {
        const long long maximum = battle.MaximumHp(*unit);
        // Whole percent, rounded down: 45 of 120 gives 4500 / 120 = 37, so "< 38" holds. A maximum
        // of 0 counts as 0 percent and avoids the division.
        return Compare(maximum > 0 ? hp * 100 / maximum : 0, c.op, c.value1);
      }
      // An unknown kind is negative and makes the condition false, instead of being compared as a
      // plain value.
      return c.kind >= 0 && CompareByKind(c, hp);
    }
    case kCondTurn:
      return c.kind >= 0 && CompareByKind(c, battle.TurnNumber());
    default:
      return false;
  }
}
