// Talk blocks and the portrait table.
#include "scripts/talk.h"

#include "a_lib/a_util.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"

namespace {

TalkHeadTable gameHeads;

// With a list the note goes to the caller, without one to the log, so reading never stops for a
// bad row.
void Note(std::vector<TalkNote>* notes, int row, TalkNoteKind kind, const char* what) {
  if (notes)
    notes->push_back({row, kind, what});
  else
    a_log("talk block: row %d: %s", row, what);
}

// A new entry of the scene, or null when it holds 256.
TalkEntry* NewEntry(TalkScene* scene, int row, std::vector<TalkNote>* notes) {
  if (scene->count >= kTalkEntries) {
    Note(notes, row, kNoteEntries, "the scene holds 256 entries; the row is left out");
    return nullptr;
  }
  // Reading a scene only sets count back to 0, so this slot may still hold an entry of an earlier
  // scene and is reset before use.
  TalkEntry* e = &scene->entries[scene->count++];
  *e = TalkEntry{};
  return e;
}

// Speaker and side are checked before an entry is taken, so a rejected row leaves the scene
// unchanged. A bad expression is replaced by 0 and the row is kept.
void ReadLine(const CExecl& script, int row, TalkScene* scene, std::vector<TalkNote>* notes) {
  const int speaker = script.CellInt(1, row);
  int expression = script.CellInt(2, row);
  const int side = script.CellInt(3, row);
  const bool continuation = script.CellInt(4, row) != 0;
  if (speaker < 0 || speaker > 255) {
    Note(notes, row, kNoteSpeaker, "the speaker is not a character 0..255; the row is left out");
    return;
  }
  if (side != 0 && side != 1) {
    Note(notes, row, kNoteSide, "the side is neither 0 (left) nor 1 (right); the row is left out");
    return;
  }
  if (expression < 0 || expression >= kTalkExpressions) {
    Note(notes, row, kNoteExpression, "the expression is not 0..5; expression 0 is shown");
    expression = 0;
  }
  TalkEntry* e = nullptr;
  if (continuation) {
    TalkEntry* last = scene->count > 0 ? &scene->entries[scene->count - 1] : nullptr;
    // Only a talk line directly before can be continued; after a clear or music entry the row
    // starts a new line entry.
    if (last && last->kind == kTalkLine) {
      if (last->line_count >= kTalkLines) {
        Note(notes, row, kNoteFifthLine, "a fifth line of one entry; the row is left out");
        return;
      }
      e = last;
    } else {
      Note(notes, row, kNoteContinuation, "a continuation without a line before it starts a line");
    }
  }
  if (!e) {
    e = NewEntry(scene, row, notes);
    if (!e) return;
    e->kind = kTalkLine;
  }
  // A continuation overwrites these for the whole entry, so the last row wins: a line with
  // expression 1 continued with expression 3 ends as two lines shown with 3.
  e->speaker = speaker;
  e->expression = expression;
  e->value = side;
  CopyField(e->lines[e->line_count++], kTalkLineBytes, script.CellText(5, row));
}

}  // namespace

// Both bounds are exclusive, so a block's start and end rows are not read as content; start -1
// reads from row 0.
void ReadTalkRows(const CExecl& script, int start, int end, TalkScene* scene,
                  std::vector<TalkNote>* notes) {
  scene->count = 0;
  if (start < -1) start = -1;
  if (end > script.RowCount()) end = script.RowCount();
  for (int row = start + 1; row < end; ++row) {
    const int keyword = MatchKeyword(script.CellText(0, row));
    int kind;
    switch (keyword) {
      case kKwTalkLine:
        ReadLine(script, row, scene, notes);
        continue;
      case kKwTalkClear:
        kind = kTalkClear;
        break;
      case kKwTalkMusic:
        kind = kTalkMusic;
        break;
      case kKwTalkNothing:
        kind = kTalkNothing;
        break;
      case kKwTalkBackground:
        kind = kTalkBackground;
        break;
      default:
        continue;
    }
    const int value = script.CellInt(1, row);
    if (kind == kTalkClear && value != 0 && value != 1) {
      Note(notes, row, kNoteSide, "the side to clear is neither 0 nor 1; the row is left out");
      continue;
    }
    TalkEntry* e = NewEntry(scene, row, notes);
    // Goes on instead of stopping, because a full scene can still take continuation rows for its
    // last line.
    if (!e) continue;
    e->kind = kind;
    e->value = value;
  }
}

bool ReadTalkBlock(const ScriptFile& script, int n, TalkScene* scene,
                   std::vector<TalkNote>* notes) {
  scene->count = 0;
  const ScriptBlock* block = script.TalkBlock(n);
  if (!block) return false;
  // An unclosed block has the row count as its end, so it is read to the end of the table.
  if (!block->closed) Note(notes, block->start, kNoteUnclosed, "the talk block is not closed");
  ReadTalkRows(script.Table(), block->start, block->end, scene, notes);
  return true;
}

// ---- the portrait table

void TalkHeadTable::Clear() {
  for (auto& head : frame)
    for (int& f : head) f = -1;
  frames = 0;
  heads = 0;
}

bool ReadTalkHeads(const char* path, TalkHeadTable* table) {
  table->Clear();
  CExecl file;
  if (!file.Open(path)) return false;
  for (int row = 1; row <= kTalkHeads && row < file.RowCount(); ++row) {
    const int h = file.CellInt(0, row);
    // Row 0 is skipped, and row r must name head r - 1 or higher: head 1 in row 3 ends the table.
    // This also stops negative numbers before they are used as an index.
    if (h < row - 1) break;
    if (h >= kTalkHeads) {
      a_log("%s: row %d: head %d is not 0..255; the table ends", path, row, h);
      break;
    }
    // Frames are numbered across the whole table, counting only nonzero cells. A first row with 1
    // 1 0 0 0 1 gets frames 0, 1, -1, -1, -1, 2, and the next head starts at 3.
    for (int e = 0; e < kTalkExpressions; ++e)
      table->frame[h][e] = file.CellInt(1 + e, row) != 0 ? table->frames++ : -1;
    ++table->heads;
  }
  return true;
}

void LoadTalkHeads() {
  // The table is cleared before the file is opened, so without the file every look-up gives -1.
  ReadTalkHeads(DataPath("talkhead.txt").c_str(), &gameHeads);
}

const TalkHeadTable& TalkHeads() {
  return gameHeads;
}

int TalkHeadFrame(const TalkHeadTable& table, int head, int expression) {
  if (head < 0 || head >= kTalkHeads || expression < 0 || expression >= kTalkExpressions) return -1;
  const int own = table.frame[head][expression];
  // A missing expression falls back to expression 0, which may itself be -1, so callers must
  // expect -1 even for a valid head.
  return own >= 0 ? own : table.frame[head][0];
}

int TalkHeadFrame(int head, int expression) {
  return TalkHeadFrame(gameHeads, head, expression);
}
