// Talk scenes as the stage scripts write them, and the portrait table.
//
// A talk block is the rows of a stage script between "TALK_START_n{" and "}TALK_END_n"; each
// row starts with a keyword (keywords.h) known by its position:
//   23  speaker, expression, side, continuation, text   a line (continuation 0 starts a new
//       entry; otherwise the text is the previous entry's next line, at most four, and this
//       row's speaker, expression and side replace that entry's)
//   24  side           the side is emptied
//   25  music number   the music starts
//   26  number         nothing happens
//   22  frame          the background becomes that frame of the background set, -1 none
// Other rows are ignored; at most 256 entries are kept.
//
// The portrait table "data\talkhead.txt" has a title row, then a row per head: the head
// number and six flags, one per expression, that say whether the portrait sets have a picture
// for it. The pictures are numbered in file order over the set flags; an expression without a
// picture shows the head's expression 0.
#pragma once

#include <string>
#include <vector>

class CExecl;
class ScriptFile;

constexpr int kTalkEntries = 256;
constexpr int kTalkLines = 4;
constexpr int kTalkLineBytes = 96;  // a line of up to 95 bytes and its zero
constexpr int kTalkHeads = 256;
constexpr int kTalkExpressions = 6;
constexpr int kTalkSides = 2;  // 0 left, 1 right

enum TalkKind {
  kTalkEnd = -1,
  kTalkLine = 0,
  kTalkClear = 1,
  kTalkMusic = 2,
  kTalkNothing = 3,
  kTalkBackground = 4,
};

struct TalkEntry {
  int kind = kTalkEnd;
  int speaker = -1;       // character of a line
  int speaker_unit = -1;  // the speaker's unit on the map, -1 when absent (set when played)
  int expression = 0;     // 0..5
  int value = 0;          // side of a line or of a clear; music number; background frame
  int line_count = 0;     // 1..4 for a line
  char lines[kTalkLines][kTalkLineBytes] = {};
};

// A row the reader left out or read otherwise than written.
enum TalkNoteKind {
  kNoteFifthLine,     // a fifth line of one entry: left out
  kNoteEntries,       // past the 256 entries: left out
  kNoteSide,          // a side neither 0 nor 1: left out
  kNoteSpeaker,       // a speaker outside 0..255: left out
  kNoteExpression,    // an expression outside 0..5: shows 0
  kNoteContinuation,  // a continuation without a line before it: starts a line
  kNoteUnclosed,      // the block is not closed: it runs to the end of the script
};
struct TalkNote {
  int row;
  TalkNoteKind kind;
  std::string what;
};

struct TalkScene {
  int count = 0;  // entries; the scene ends after the last
  TalkEntry entries[kTalkEntries];
};

// Reads the talk entries of the rows strictly between `start` and `end` of a script table into
// `scene`, which is emptied first. Rows that cannot be taken (a fifth line of an entry, a side
// other than 0 and 1, a speaker outside 0..255, entries past 256) are left out, and rows read
// otherwise than written (an expression outside 0..5 shows 0; a continuation without a line
// before it starts a line) are kept; each is described in `notes`, or logged without them.
void ReadTalkRows(const CExecl& script, int start, int end, TalkScene* scene,
                  std::vector<TalkNote>* notes = nullptr);
// Reads talk block n (the first of that number) of a script; false (and an empty scene) when it
// has none. A block that is not closed runs to the end of the script, with a note.
bool ReadTalkBlock(const ScriptFile& script, int n, TalkScene* scene,
                   std::vector<TalkNote>* notes = nullptr);

// ---- the portrait table

struct TalkHeadTable {
  TalkHeadTable() { Clear(); }
  void Clear();  // no pictures

  int frame[kTalkHeads][kTalkExpressions];  // -1: no picture
  int frames = 0;                           // pictures the sets must have
  int heads = 0;                            // rows read
};

// Reads a portrait table file. A row whose head number is smaller than its row number minus 1,
// or is 256 or more, ends the table. Returns false (and an empty table) when the file cannot be
// read.
bool ReadTalkHeads(const char* path, TalkHeadTable* table);
// Reads "data\talkhead.txt" (edition path) into the game's table; start-up.
void LoadTalkHeads();
const TalkHeadTable& TalkHeads();
// The portrait frame of a head and expression: the expression's own picture, else the head's
// expression 0, else -1 (also for a head or expression out of range).
int TalkHeadFrame(const TalkHeadTable& table, int head, int expression);
int TalkHeadFrame(int head, int expression);
