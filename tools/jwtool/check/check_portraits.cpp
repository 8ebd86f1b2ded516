// The portraits of a game folder against what the talk scenes read: the portrait table
// "plusdata\talkhead.txt" read to its last row, the two portrait sets holding every frame it
// numbers, the talk frames, and every talk block of every stage script: its rows as the reader
// takes them, a portrait for every speaker's head, and the background frames it names.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "a_lib/a_pic.h"
#include "jwtool/check/check.h"
#include "newlib/CExecl.h"
#include "newlib/edition.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"
#include "scripts/talk.h"

namespace jwtool {
namespace {

const std::string kHeads = "plusdata\\talkhead.txt";
const char* const kPortraitSets[] = {"interface\\plus_talkhead_l", "interface\\plus_talkhead_r"};
const std::string kFrames = "fightinter\\talkframe", kBackgrounds = "eventpic\\plustalkbackground";
constexpr int kTalkFrames = 4;

// Frames of a set that load; a set without its index is reported.
int LoadableFrames(const GameFolder& folder, const std::string& name, CheckReport* report) {
  const std::string host = folder.Path(name);
  const int count = FrameCount(host.c_str());
  if (count <= 0) {
    report->Add(name + ".idx1", "cannot be read, or has no frames");
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    a_frame f;
    if (!LoadFrame(&f, host.c_str(), i)) {
      report->Add(name + ".pic1", "frame " + std::to_string(i) + " cannot be loaded");
      return i;
    }
    FreeFrame(&f);
  }
  return count;
}

void CheckHeadTable(const GameFolder& folder, TalkHeadTable* heads, CheckReport* report) {
  CExecl t;
  if (!OpenTable(folder, kHeads, &t, report)) return;
  ReadTalkHeads(folder.Path(kHeads).c_str(), heads);
  // The rows after the one that ends the table are never read.
  const int last = heads->heads;  // the table's last row
  for (int row = last + 1; row < t.RowCount(); ++row) {
    if (t.CellCount(row) <= 1 && !*t.CellText(0, row)) continue;
    report->Add(kHeads, row, 0,
                row > kTalkHeads ? "a row past the 256 heads is never read"
                                 : "the table ends before this row (a head number below its row "
                                   "number minus 1, or past 255, ends it)");
    break;
  }
  for (int row = 1; row <= last; ++row)
    for (int e = 0; e < kTalkExpressions; ++e) {
      const int flag = t.CellInt(1 + e, row);
      if (flag != 0 && flag != 1) report->Add(kHeads, row, 1 + e, "an expression's flag is 0 or 1");
    }
  for (const char* set : kPortraitSets) {
    const int frames = LoadableFrames(folder, set, report);
    if (frames < heads->frames)
      report->Add(std::string(set) + ".idx1", "has " + std::to_string(frames) +
                                                  " frames; the portrait table numbers " +
                                                  std::to_string(heads->frames));
  }
}

// The head of a character as the game reads it: the character table for 0..199, the stage's
// characters (their rows, or their enemy template) for 200..255; -1 when it has no row.
class Heads {
 public:
  Heads(const GameFolder& folder, int stage) : folder_(folder) {
    Open(&men_, "plusdata\\mandata.txt");
    char path[40];
    std::snprintf(path, sizeof path, "stage\\%.3d\\mandata%.3d.txt", stage, stage);
    Open(&stage_, path);
  }
  int Of(int c) {
    if (c < 200) {
      for (int row = 2; row < men_.RowCount(); ++row)
        if (men_.CellInt(0, row) == c && *men_.CellText(0, row)) return men_.CellInt(3, row);
      return -1;
    }
    for (int row = 2; row < stage_.RowCount(); ++row) {
      if (stage_.CellInt(0, row) != c || !*stage_.CellText(0, row)) continue;
      if (!stage_.CellInt(1, row)) return stage_.CellInt(5, row);
      if (!enemies_open_) {
        Open(&enemies_, "plusdata\\enemydata.txt");
        enemies_open_ = true;
      }
      const int t = stage_.CellInt(2, row);
      for (int r = 2; r < enemies_.RowCount(); ++r)
        if (enemies_.CellInt(0, r) == t && *enemies_.CellText(0, r)) return enemies_.CellInt(3, r);
      return -1;
    }
    return -1;
  }

 private:
  // A table the character check reports when it is missing.
  void Open(CExecl* table, const std::string& path) {
    if (Readable(folder_, path)) table->Open(folder_.Path(path).c_str());
  }

  const GameFolder& folder_;
  CExecl men_, stage_, enemies_;
  bool enemies_open_ = false;
};

void CheckScript(const GameFolder& folder, int stage, const TalkHeadTable& heads, int backgrounds,
                 CheckReport* report) {
  const std::string path = ScriptPath(stage);
  if (!Readable(folder, path)) return;  // the script check reports it
  ScriptFile script;
  script.Open(folder.Path(path).c_str());
  Heads characters(folder, stage);
  const CExecl& t = script.Table();
  auto scene = std::make_unique<TalkScene>();
  for (const ScriptBlock& block : script.TalkBlocks()) {
    // The rows the reader leaves out or starts anew that the script check does not see.
    std::vector<TalkNote> notes;
    ReadTalkRows(t, block.start, block.end, scene.get(), &notes);
    for (const TalkNote& note : notes)
      if (note.kind == kNoteFifthLine || note.kind == kNoteEntries ||
          note.kind == kNoteContinuation)
        report->Add(path, note.row, 0, note.what);
    for (int r = block.start + 1; r < block.end; ++r) {
      const int keyword = script.Keyword(r);
      if (keyword == kKwTalkLine) {
        const int speaker = t.CellInt(1, r), expression = t.CellInt(2, r);
        const int head = characters.Of(speaker);  // no character: the script check says so
        const int shown = expression < 0 || expression >= kTalkExpressions ? 0 : expression;
        if (head >= 0 && TalkHeadFrame(heads, head, shown) < 0)
          report->Add(path, r, 1,
                      "the head " + std::to_string(head) + " of speaker " +
                          std::to_string(speaker) + " has no portrait");
      } else if (keyword == kKwTalkBackground) {
        const int frame = t.CellInt(1, r);
        if (frame >= backgrounds)
          report->Add(path, r, 1,
                      "background " + std::to_string(frame) + " is not a frame of " + kBackgrounds);
      }
    }
  }
}

}  // namespace

void CheckPortraits(const GameFolder& folder, CheckReport* report) {
  TalkHeadTable heads;
  CheckHeadTable(folder, &heads, report);
  if (LoadableFrames(folder, kFrames, report) < kTalkFrames)
    report->Add(kFrames + ".idx1", "needs frames 0..3: two text frames and two name plates");
  if (!LoadKeywordFile(folder.Path(DataPath("fskeyword.txt")).c_str()))
    return;  // the script check reports the keyword list
  const int backgrounds =
      Readable(folder, kBackgrounds + ".idx1") ? FrameCount(folder.Path(kBackgrounds).c_str()) : 0;
  for (int stage : Stages(folder)) CheckScript(folder, stage, heads, backgrounds, report);
}

}  // namespace jwtool
