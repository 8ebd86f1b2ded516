// The quest keyword table and the quest file reader.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "campaign/quests.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"

namespace {

constexpr const char* kQuestFileNames[kQuestKinds] = {"quest_main.txt", "quest_branch.txt",
                                                      "quest_random.txt"};
// Stages 0 to 99 are main quests, 100 to 999 branch quests, and those from 1000 on random quests.
constexpr int kFirstBranchStage = 100;
constexpr int kFirstRandomStage = 1000;
// A quest file is read whole; a larger one is cut here (no quest file comes near it).
constexpr int kQuestFileMax = 1 << 24;

char keyword_texts[kQuestKeywords][kQuestKeywordBytes + 1];
size_t keyword_lengths[kQuestKeywords];  // of the texts, for the matching of every condition
QuestFile loaded[kQuestKinds];

bool Space(char c) {
  return c == ' ' || c == '\t';
}

// The position of the first `c` at a character boundary from `at`, or npos.
size_t FindChar(std::string_view line, size_t at, char c) {
  while (at < line.size()) {
    if (line[at] == c) return at;
    // The second byte of a two-byte character can have the same value as the searched character,
    // so both bytes are stepped over together. A lead byte at the very end counts as one byte. The
    // starting position must itself be a character boundary.
    at += IsLeadByte(line[at]) && at + 1 < line.size() ? 2 : 1;
  }
  return std::string_view::npos;
}

// The result points into the bytes of the argument and is valid only as long as they are. A text
// of blanks alone gives an empty view.
std::string_view Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && Space(text[begin])) ++begin;
  while (end > begin && Space(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// A whole number written in the text (spaces around it allowed), saturated to 32 bits.
bool ParseNumber(std::string_view text, int* value) {
  const std::string_view t = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  // Rejects an empty text and a lone sign. On every failure *value is left untouched, which
  // ParseCondition relies on for its default of 0.
  if (i == t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    // Capping at each digit keeps v * 10 within 64 bits however many digits follow. The cap is
    // INT_MAX + 1 so that -2147483648 is still read exactly, while 2147483648 without a sign is
    // clamped to 2147483647.
    v = std::min<int64_t>(v * 10 + (t[i] - '0'), int64_t{INT_MAX} + 1);
  }
  if (negative) v = -v;
  *value = static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
  return true;
}

// The header: three numbers, each in square brackets; text before each bracket is skipped.
bool ParseHeader(std::string_view line, QuestBlock* block) {
  // For example, "a[12] b[3] c[5]" gives stage 12, node 3 and 5 days.
  int values[3];
  size_t at = 0;
  for (int& value : values) {
    const size_t open = FindChar(line, at, '[');
    if (open == std::string_view::npos) return false;
    const size_t close = FindChar(line, open + 1, ']');
    if (close == std::string_view::npos) return false;
    if (!ParseNumber(line.substr(open + 1, close - open - 1), &value)) return false;
    at = close + 1;
  }
  // Place uses the node as an index without another check, so a bad one must be stopped here. The
  // days are taken as they are.
  if (values[0] < 0 || values[0] >= kStages || values[1] < 0 || values[1] >= kMapNodes)
    return false;
  block->stage = values[0];
  block->node = values[1];
  block->days = values[2];
  return true;
}

// A condition "[keyword(a, b, c, d)]" after any text; false for a line without one. An argument
// that is not a number reads as 0.
bool ParseCondition(std::string_view line, QuestCondition* condition) {
  const size_t open = FindChar(line, 0, '[');
  if (open == std::string_view::npos) return false;
  // A missing "]" is tolerated: the condition then runs to the end of the line, and a missing ")"
  // below is treated the same way.
  size_t close = FindChar(line, open + 1, ']');
  if (close == std::string_view::npos) close = line.size();
  const std::string_view inside = line.substr(open + 1, close - open - 1);
  const size_t paren = FindChar(inside, 0, '(');
  condition->word = std::string(Trim(inside.substr(0, paren)));
  // A word that matches no keyword gets -1, and the condition is still kept with its word rather
  // than dropped.
  condition->keyword = MatchQuestKeyword(condition->word);
  condition->argCount = 0;
  if (paren == std::string_view::npos) return true;
  size_t end = FindChar(inside, paren + 1, ')');
  if (end == std::string_view::npos) end = inside.size();
  const std::string_view list = inside.substr(paren + 1, end - paren - 1);
  // Without this test "[word()]" would get one argument of 0 from the loop below instead of none.
  if (Trim(list).empty()) return true;
  size_t at = 0;
  for (;;) {
    // Each comma starts another argument, even an empty one: "3,,x" gives 3, 0, 0 and a count of
    // 3, and "5," gives 5, 0. The count matters to DayHolds, which reads one argument differently
    // from two.
    const size_t comma = FindChar(list, at, ',');
    int value = 0;  // stays 0 for an argument that is not a number
    ParseNumber(
        list.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at),
        &value);
    // Arguments beyond kQuestArguments are read but not stored.
    if (condition->argCount < kQuestArguments) condition->args[condition->argCount++] = value;
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return true;
}

void ClearKeywords() {
  std::memset(keyword_texts, 0, sizeof keyword_texts);
  std::fill(std::begin(keyword_lengths), std::end(keyword_lengths), 0);
}

void SetKeyword(int k, const char* text) {
  CopyField(keyword_texts[k], sizeof keyword_texts[k], text);
  // Measured on the stored copy, not on the given text, so that the length agrees with the bytes
  // MatchQuestKeyword compares.
  keyword_lengths[k] = std::strlen(keyword_texts[k]);
}

}  // namespace

std::string QuestFilePath(int kind) {
  if (kind < 0 || kind >= kQuestKinds) return "";
  return DataPath(kQuestFileNames[kind]);
}

int QuestKindOfStage(int stage) {
  if (stage < 0) return -1;
  if (stage < kFirstBranchStage) return kQuestMain;
  return stage < kFirstRandomStage ? kQuestBranch : kQuestRandom;
}

// A null path selects the default table. The old keywords are cleared before the file is opened,
// so a failed open leaves them all empty and no word matches.
void LoadQuestKeywords(const char* path) {
  ClearKeywords();
  const std::string name = path ? path : DataPath("questkeyword.txt");
  CExecl table;
  if (!table.Open(name.c_str())) return;
  for (int k = 0; k < kQuestKeywords; ++k) SetKeyword(k, table.CellText(1, k + 1));
}

// Replaces the whole table: keywords beyond count and null entries become empty, and texts beyond
// kQuestKeywords are ignored.
void SetQuestKeywords(const char* const* texts, int count) {
  ClearKeywords();
  for (int k = 0; k < std::min(count, kQuestKeywords); ++k) SetKeyword(k, texts[k] ? texts[k] : "");
}

const char* QuestKeywordText(int n) {
  return n >= 0 && n < kQuestKeywords ? keyword_texts[n] : "";
}

// The match is exact, byte for byte, and the lowest number wins among equal keywords. Empty text
// is refused first because it would match an unset keyword, whose length is 0.
int MatchQuestKeyword(const std::string& text) {
  if (text.empty()) return -1;
  for (int k = 0; k < kQuestKeywords; ++k)
    if (text.size() == keyword_lengths[k] &&
        std::memcmp(text.data(), keyword_texts[k], text.size()) == 0)
      return k;
  return -1;
}

std::vector<QuestBlock> ParseQuestRules(const char* bytes, size_t size,
                                        std::vector<QuestIssue>* issues) {
  std::vector<QuestBlock> blocks;
  QuestBlock block;
  // The line after "{" must be the header, so even a blank line there makes the block kSkipped.
  // Lines in kOutside and kSkipped are ignored until the next brace.
  enum { kOutside, kHeader, kConditions, kSkipped } state = kOutside;
  int number = 0;
  auto issue = [&](int line, std::string what) {
    if (issues) issues->push_back({line, std::move(what)});
  };
  size_t at = 0;
  while (at < size) {
    const char* start = bytes + at;
    const void* lf = std::memchr(start, '\n', size - at);
    const size_t length = lf ? static_cast<const char*>(lf) - start : size - at;
    // Steps over the newline too. For a last line without one this goes past size, which ends the
    // loop.
    at += length + 1;
    ++number;
    std::string_view line(start, std::min<size_t>(length, kQuestLineBytes));
    // Cuts at the first carriage return or zero byte; when neither is found the minimum is npos
    // and the line stays whole.
    line = line.substr(0, std::min(line.find('\r'), line.find('\0')));
    // The carriage return of a CRLF ending is not counted, so a line of exactly kQuestLineBytes
    // bytes before it is not reported as too long.
    const bool cr_end = length > 0 && start[length - 1] == '\r';
    if (length - cr_end > kQuestLineBytes && line.size() == kQuestLineBytes)
      issue(number,
            "longer than " + std::to_string(kQuestLineBytes) + " bytes; the rest is dropped");
    const std::string_view trimmed = Trim(line);

    if (trimmed == "{") {
      if (state == kHeader || state == kConditions)
        issue(block.line, "the block is not closed before the next \"{\"");
      // Drops whatever an unclosed block had gathered, and gives a fresh object after the previous
      // one was moved into the list.
      block = QuestBlock();
      block.line = number;
      state = kHeader;
    } else if (trimmed == "}") {
      // Only a closed block with a valid header is stored. In kSkipped the brace is silent, as the
      // bad header was already reported.
      if (state == kConditions) blocks.push_back(std::move(block));
      if (state == kHeader) issue(number, "the block has no header");
      state = kOutside;
    } else if (state == kHeader) {
      state = ParseHeader(line, &block) ? kConditions : kSkipped;
      if (state == kSkipped)
        issue(number, "not a header of three bracketed numbers with a stage of 0 to " +
                          std::to_string(kStages - 1) + " and a node of 0 to " +
                          std::to_string(kMapNodes - 1) + "; the block is ignored");
    } else if (state == kConditions) {
      QuestCondition condition;
      // A line without "[" adds nothing and is not reported.
      if (ParseCondition(line, &condition)) block.conditions.push_back(std::move(condition));
    }
  }
  if (state == kHeader || state == kConditions)
    issue(block.line, "the block is not closed at the end of the file");
  return blocks;
}

QuestFile ReadQuestFile(const char* path) {
  QuestFile file;
  a_file in;
  if (!in.OpenRO(path)) return file;
  const int in_size = in.Size();
  // A negative size counts as 0, which also skips the read below.
  const int size = std::min(std::max(in_size, 0), kQuestFileMax);
  std::string bytes(static_cast<size_t>(size), '\0');
  const int got = size ? in.Read(bytes.data(), size) : 0;
  in.Close();
  // Cuts the buffer to what was really read, so a short read leaves no zero bytes to parse. A
  // failed read gives an empty file that still counts as found.
  bytes.resize(static_cast<size_t>(std::max(got, 0)));
  file.found = true;
  file.blocks = ParseQuestRules(bytes.data(), bytes.size(), &file.issues);
  if (in_size > kQuestFileMax)
    file.issues.push_back(
        {0, "longer than " + std::to_string(kQuestFileMax) + " bytes; the rest is not read"});
  return file;
}

// The keywords must be loaded first, because conditions are matched to them while the files are
// parsed. Changing the keywords later does not renumber conditions already loaded.
void load_quests() {
  LoadQuestKeywords();
  for (int kind = 0; kind < kQuestKinds; ++kind)
    loaded[kind] = ReadQuestFile(QuestFilePath(kind).c_str());
}

// A kind out of range is clamped to the nearest one. The reference is to the shared slot, whose
// content changes with the next load_quests or SetLoadedQuests.
const QuestFile& LoadedQuests(int kind) {
  return loaded[std::clamp(kind, 0, kQuestKinds - 1)];
}

void SetLoadedQuests(int kind, QuestFile file) {
  if (kind >= 0 && kind < kQuestKinds) loaded[kind] = std::move(file);
}
