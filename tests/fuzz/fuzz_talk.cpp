// The talk block reader and the portrait table reader over arbitrary bytes: every block the
// script names reads within the entry and line limits, every line ends inside its field, and
// every portrait frame looked up is one the table numbers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/fuzz_files.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"
#include "scripts/talk.h"

// Feeds the same bytes to two readers through one file on disk. The input is first opened as a
// script, and blocks 0 to 3 are read into a single scene, whose count, entries and notes are
// checked after each read. The file is then read again as a portrait table and its frames are
// looked up. The keywords are set once, before the first read, and stay for all later inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool keywords = [] {
    static std::vector<std::string> texts;
    // The pointers are taken only once texts is full, because a growing vector moves its strings
    // and would leave earlier pointers dangling.
    static std::vector<const char*> pointers;
    for (int n = 0; n < kKeywords; ++n) texts.push_back("k" + std::to_string(n));
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    SetKeywords(pointers.data(), static_cast<int>(pointers.size()));
    return true;
  }();
  fuzz::Check(keywords);
  const std::string path = fuzz::Folder() + "/talk.txt";
  fuzz::WriteBytes(path, data, size);

  ScriptFile script;
  script.Open(path.c_str());
  static auto scene = std::make_unique<TalkScene>();
  for (int n = 0; n < 4; ++n) {
    std::vector<TalkNote> notes;
    const bool found = ReadTalkBlock(script, n, scene.get(), &notes);
    // The scene is reused between blocks and inputs, so a block that isn't found must leave it
    // empty, not holding the previous entries.
    fuzz::Check(found || scene->count == 0);
    fuzz::Check(scene->count >= 0 && scene->count <= kTalkEntries);
    for (int i = 0; i < scene->count; ++i) {
      const TalkEntry& e = scene->entries[i];
      fuzz::Check(e.kind >= kTalkLine && e.kind <= kTalkBackground);
      if (e.kind != kTalkLine) continue;
      fuzz::Check(e.line_count >= 1 && e.line_count <= kTalkLines);
      fuzz::Check(e.value == 0 || e.value == 1);
      fuzz::Check(e.expression >= 0 && e.expression < kTalkExpressions);
      fuzz::Check(e.speaker >= 0 && e.speaker < kTalkHeads);
      for (int k = 0; k < e.line_count; ++k)
        fuzz::Check(std::memchr(e.lines[k], 0, kTalkLineBytes) != nullptr);
    }
    for (const TalkNote& note : notes) fuzz::Check(note.row >= 0 && note.row < script.RowCount());
  }

  static TalkHeadTable heads;
  if (ReadTalkHeads(path.c_str(), &heads)) {
    fuzz::Check(heads.heads >= 0 && heads.heads <= kTalkHeads);
    fuzz::Check(heads.frames >= 0 && heads.frames <= kTalkHeads * kTalkExpressions);
    // Both loops run one step outside the range at each end; such a look-up may give -1 but no
    // frame beyond the table.
    for (int h = -1; h <= kTalkHeads; ++h)
      for (int e = -1; e <= kTalkExpressions; ++e) {
        const int f = TalkHeadFrame(heads, h, e);
        fuzz::Check(f >= -1 && f < heads.frames);
      }
  }
  return 0;
}
