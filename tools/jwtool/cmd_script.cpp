// jwtool script dump: a stage script as the game reads it: the header, each section with its
// outcome lists, opening entries, conditions and blocks, the command blocks and the talk blocks.
#include <cstdio>
#include <memory>
#include <string>

#include "jwtool/big5.h"
#include "jwtool/command.h"
#include "newlib/edition.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"
#include "scripts/talk.h"

namespace jwtool {
namespace {

// What a keyword's row does, by position; "" for positions without a role.
const char* Role(int keyword) {
  switch (keyword) {
    case kKwTalk:
      return "talk scene";
    case kKwTalkBackground:
      return "background";
    case kKwTalkLine:
      return "line";
    case kKwTalkClear:
      return "clear side";
    case kKwTalkMusic:
      return "music";
    case kKwTalkNothing:
      return "nothing";
    case kKwJoin:
      return "joins";
    case kKwItem:
      return "item";
    case kKwRandomLoot:
      return "random loot";
    // These three rows share one role, so their numbers are still printed although the row is
    // marked as ignored.
    case kKwIgnored34:
    case kKwIgnored35:
    case kKwIgnored39:
      return "ignored";
    case kKwCityOpens:
      return "city opens";
    case kKwLearn:
      return "learns";
    case kKwOnceItem:
      return "one-time item";
    case kKwEventPicture:
      return "event picture";
    case kKwRandomRecruit:
      return "random recruit";
    case kKwVictoryPicture:
      return "victory picture";
    case kKwUnlock:
      return "unlock";
    case kKwUnlockedJoin:
      return "unlocked join";
    // The empty text, rather than a null pointer, lets PrintRow test the first character and fall
    // back to showing the cells.
    default:
      return "";
  }
}

std::string Numbers(const ScriptNumbers& n) {
  std::string text;
  for (int i = 0; i < n.count; ++i) text += (i ? " " : "") + std::to_string(n.value[i]);
  return text;
}

// A row of a block: its role and numbers, or its cells when it has no role.
void PrintRow(const ScriptFile& file, int row) {
  const int keyword = file.Keyword(row);
  const char* role = Role(keyword);
  std::printf("    row %d: ", row);
  if (*role) {
    std::printf("%s %s\n", role, Numbers(file.Numbers(row)).c_str());
  } else {
    std::string cells;
    // The row is rebuilt with tabs between its cells, each converted from Big5 by itself. Cell
    // takes the column first and the row second.
    for (int c = 0; c < file.Table().CellCount(row); ++c)
      cells += (c ? "\t" : "") + Big5ToUtf8(file.Cell(c, row));
    std::printf("%s\n", cells.c_str());
  }
}

void PrintOutcomes(const char* name, const std::vector<OutcomeCondition>& list) {
  // Indexed directly by the condition's kind, so the order has to follow the numbering of the
  // kinds in the script reader. A new kind needs a new text here, or the lookup runs past the end
  // of the array.
  static const char* kinds[] = {"turn", "defeat", "reach"};
  for (const OutcomeCondition& c : list) {
    std::printf("  %s: %s", name, kinds[c.kind]);
    for (int i = 0; i < c.count; ++i) std::printf(" %d", c.value[i]);
    std::printf("\n");
  }
}

// Which parts are printed depends on the type: hit points and turn conditions get a kind, an
// operator and a value, while the other types go straight to their values or characters.
void PrintCondition(int i, const ScriptCondition& c) {
  std::printf("  CONDITION_%d: block %d, %s", i, c.block,
              c.type == kCondNone ? "no type" : ConditionTypeName(c.type));
  // A negative kind or operator has no name to look up, so a placeholder is printed instead of
  // calling the name function.
  if (c.type == kCondHp || c.type == kCondTurn)
    std::printf(" %s %s %d", c.kind < 0 ? "(no kind)" : ConditionKindName(c.kind),
                c.op < 0 ? "(no operator)" : ConditionOperatorName(c.op), c.value1);
  // The second value is shown only where it is used: for pass conditions and for the remainder
  // kind. A turn condition with a remainder therefore prints value1 twice, once after the operator
  // and once here.
  if (c.type == kCondPass || c.kind == kKindRemainder)
    std::printf(", values %d %d", c.value1, c.value2);
  // Turn conditions and those without a type have no characters to list. In the others, the first
  // -1 ends the list, even if the array goes on.
  if (c.type != kCondTurn && c.type != kCondNone) {
    std::printf(", characters");
    for (int id : c.ids) {
      if (id == -1) break;
      std::printf(" %d", id);
    }
  }
  std::printf("\n");
}

void PrintBlock(const ScriptFile& file, const char* name, const ScriptBlock& b) {
  std::printf("%s %d: rows %d..%d%s\n", name, b.number, b.start, b.end,
              b.closed ? "" : " (not closed)");
  // The start and end rows are the block's own bounds and hold no content. For rows 10..14, rows
  // 11, 12 and 13 are printed.
  for (int r = b.start + 1; r < b.end; ++r) PrintRow(file, r);
}

// A talk block as the talk player reads it: its entries, and the rows it reads otherwise than
// written or leaves out.
void PrintTalk(const ScriptFile& file, const ScriptBlock& b) {
  std::printf("talk scene %d: rows %d..%d%s\n", b.number, b.start, b.end,
              b.closed ? "" : " (not closed)");
  auto scene = std::make_unique<TalkScene>();
  std::vector<TalkNote> notes;
  // The rows are interpreted by the talk reader and not by PrintRow, so the entries show what the
  // reader made of them, and the notes collect its remarks on single rows.
  ReadTalkRows(file.Table(), b.start, b.end, scene.get(), &notes);
  for (int i = 0; i < scene->count; ++i) {
    const TalkEntry& e = scene->entries[i];
    // The meaning of the entry's value changes with its kind: for a line or a clear it is the
    // side, non-zero being right; for music and background it is a number.
    switch (e.kind) {
      case kTalkLine:
        std::printf("  line: speaker %d, expression %d, %s\n", e.speaker, e.expression,
                    e.value ? "right" : "left");
        for (int k = 0; k < e.line_count; ++k)
          std::printf("    \"%s\"\n", Big5ToUtf8(e.lines[k]).c_str());
        break;
      case kTalkClear:
        std::printf("  clear: %s\n", e.value ? "right" : "left");
        break;
      case kTalkMusic:
        std::printf("  music %d\n", e.value);
        break;
      case kTalkNothing:
        std::printf("  nothing\n");
        break;
      case kTalkBackground:
        std::printf("  background %d\n", e.value);
        break;
      default:
        break;
    }
  }
  for (const TalkNote& note : notes)
    std::printf("  note: row %d: %s\n", note.row, note.what.c_str());
}

int Dump(const std::string& dir, int stage) {
  const std::string keywords = dir + "/" + DataPath("fskeyword.txt");
  // The list is loaded before the script is opened, so it is in place when rows are matched to
  // keywords. The existence check comes first and stops the loading when it fails.
  if (!CanRead("keyword file", keywords) || !LoadKeywordFile(keywords.c_str()))
    return Fail(keywords + ": cannot read the keyword list");
  const std::string path = dir + "/" + ScriptPath(stage);
  // CanRead has already printed a message, so this returns 1 without calling Fail.
  if (!CanRead("script", path)) return 1;
  ScriptFile file;
  if (!file.Open(path.c_str())) return Fail(path + ": cannot read the script");

  std::printf("script %s: %d rows, %d keywords\n", ScriptPath(stage).c_str(), file.RowCount(),
              KeywordCount());
  StageHeader h;
  ReadScriptHeader(file, &h);
  // HeaderEnd is the first row after the header: with 12 it prints rows 0..11.
  std::printf("header: rows 0..%d\n", file.HeaderEnd() - 1);
  std::printf("  description: %s\n", Big5ToUtf8(h.description.c_str()).c_str());
  std::printf("  title: %s\n", Big5ToUtf8(h.title.c_str()).c_str());
  std::printf("  victory: %s\n", Big5ToUtf8(h.victoryText.c_str()).c_str());
  std::printf("  defeat: %s\n", Big5ToUtf8(h.defeatText.c_str()).c_str());
  std::printf("  required: %d\n  required characters:", h.required);
  for (int i = 0; i < h.requiredCount; ++i) std::printf(" %d", h.requiredCharacters[i]);
  std::printf("\n  stored: %d\n", h.stored);
  for (const ScriptNumbers& b : h.fixedBoxes) std::printf("  fixed box: %s\n", Numbers(b).c_str());
  for (const ScriptNumbers& b : h.randomBoxes)
    std::printf("  random box: %s\n", Numbers(b).c_str());
  std::printf("  grid: %s\n", Big5ToUtf8(h.gridName.c_str()).c_str());

  for (int n = 0; n < static_cast<int>(file.Sections().size()); ++n) {
    const ScriptSection& s = file.Sections()[n];
    std::printf("section %d: rows %d..%d\n", n, s.start, s.end);
    SectionOutcomes outcomes;
    ReadSectionOutcomes(file, n, &outcomes);
    PrintOutcomes("victory condition", outcomes.victory);
    PrintOutcomes("defeat condition", outcomes.defeat);
    // Looks for the rows that stand directly in the section. Rows of the victory and defeat
    // blocks, bounds included, are left out, since they are printed with their block below. A
    // negative start means that the section has no such block, so the range test is skipped.
    for (int r = s.start + 1; r < s.end; ++r) {
      const bool in_block = (s.victoryStart >= 0 && r >= s.victoryStart && r <= s.victoryEnd) ||
                            (s.defeatStart >= 0 && r >= s.defeatStart && r <= s.defeatEnd);
      const int k = file.Keyword(r);
      // Only talk scenes, event pictures and learning count as opening entries; other rows outside
      // the blocks are not printed here.
      if (!in_block && (k == kKwTalk || k == kKwEventPicture || k == kKwLearn))
        std::printf("  opening row %d: %s %s\n", r, Role(k), Numbers(file.Numbers(r)).c_str());
    }
    ScriptCondition conditions[kScriptConditions];
    ReadSectionConditions(file, n, conditions);
    // A slot is unused only when it has neither a block nor a type. One with just one of the two
    // is still printed, which shows conditions that are incomplete in the script.
    for (int i = 0; i < kScriptConditions; ++i)
      if (conditions[i].block != -1 || conditions[i].type != kCondNone)
        PrintCondition(i, conditions[i]);
    // As in PrintBlock, the rows strictly between the bounds are printed; a negative start means
    // there is no block.
    if (s.victoryStart >= 0) {
      std::printf("  victory block: rows %d..%d\n", s.victoryStart, s.victoryEnd);
      for (int r = s.victoryStart + 1; r < s.victoryEnd; ++r) PrintRow(file, r);
    }
    if (s.defeatStart >= 0) {
      std::printf("  defeat block: rows %d..%d\n", s.defeatStart, s.defeatEnd);
      for (int r = s.defeatStart + 1; r < s.defeatEnd; ++r) PrintRow(file, r);
    }
  }
  // Command and talk blocks belong to the whole file, not to a section, so they follow after all
  // sections.
  for (const ScriptBlock& b : file.CommandBlocks()) PrintBlock(file, "command block", b);
  for (const ScriptBlock& b : file.TalkBlocks()) PrintTalk(file, b);
  return 0;
}

int RunScript(const Args& args) {
  // One to four digits and nothing else may stand for the stage, which keeps std::stoi from
  // throwing on text or on numbers out of range. "0012" gives stage 12; "-1", "12345" and an empty
  // word lead to the usage message.
  if (args.size() == 3 && args[0] == "dump" && !args[2].empty() && args[2].size() <= 4 &&
      args[2].find_first_not_of("0123456789") == std::string::npos)
    return Dump(args[1], std::stoi(args[2]));
  return Fail("usage: jwtool script dump DIR STAGE (a stage number 0..9999)");
}

}  // namespace

JW_COMMAND("script",
           "jwtool script dump DIR N   stage N's script of the game folder DIR as the game reads "
           "it",
           RunScript);

}  // namespace jwtool
