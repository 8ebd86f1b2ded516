// The stage script reader and runner over arbitrary bytes: the file's parts are located inside
// it, every read stays within its limits, and running every section, block and condition
// against a quiet host neither crashes nor loops.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/fuzz_files.h"
#include "common/quiet_script_host.h"
#include "scripts/keywords.h"
#include "scripts/stage_script.h"

namespace {

// Checks the row ranges the reader found. Ends are exclusive, so an end may equal the row count
// while a start must be below it. A negative victory or defeat start means the section has no such
// part, and its end is then not looked at.
void CheckParts(const ScriptFile& f) {
  const int rows = f.RowCount();
  fuzz::Check(f.HeaderEnd() >= 0 && f.HeaderEnd() <= rows);
  for (const ScriptSection& s : f.Sections()) {
    fuzz::Check(s.start >= 0 && s.start < s.end && s.end <= rows);
    if (s.victoryStart >= 0) fuzz::Check(s.victoryStart < s.victoryEnd && s.victoryEnd <= s.end);
    if (s.defeatStart >= 0) fuzz::Check(s.defeatStart < s.defeatEnd && s.defeatEnd <= s.end);
  }
  // A block that was never closed must run to the last row; only a closed one may end earlier.
  for (const auto* blocks : {&f.CommandBlocks(), &f.TalkBlocks()})
    for (const ScriptBlock& b : *blocks)
      fuzz::Check(b.number >= 0 && b.start < b.end && b.end <= rows && (b.closed || b.end == rows));
  for (int r = 0; r < rows; ++r) {
    fuzz::Check(f.Keyword(r) >= -1 && f.Keyword(r) < KeywordCount());
    const ScriptNumbers n = f.Numbers(r);
    fuzz::Check(n.count >= 0 && n.count <= kScriptRowNumbers);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs once per process. The texts are static so that the pointers handed to SetKeywords outlive
  // this lambda, and the pointers are collected in a second loop because a growing vector moves
  // its strings, which would leave earlier pointers dangling.
  static const bool ready = [] {
    if (chdir(fuzz::Folder().c_str()) != 0) std::abort();
    static std::vector<std::string> texts;
    std::vector<const char*> pointers;
    for (int k = 0; k < 46; ++k) texts.push_back("k" + std::to_string(k));
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    SetKeywords(pointers.data(), static_cast<int>(pointers.size()));
    return true;
  }();
  (void)ready;
  fuzz::WriteBytes("script.txt", data, size);
  CStageScript script;
  script.LoadFile(0, "script.txt");
  const ScriptFile& f = script.File();
  CheckParts(f);
  StageHeader header;
  ReadScriptHeader(f, &header);
  fuzz::Check(header.description.size() <= 255 && header.title.size() <= 31 &&
              header.victoryText.size() <= 127 && header.defeatText.size() <= 127 &&
              header.requiredCount >= 0 && header.requiredCount <= kRequiredCharacters);
  fuzz::QuietHost host;
  const int sections = static_cast<int>(f.Sections().size());
  // Goes one past the last section on purpose: with two sections, 0 and 1 must run and 2 must be
  // refused. The cap of 8 bounds the work for a file with many sections.
  for (int n = 0; n <= sections && n < 8; ++n) {
    SectionOutcomes outcomes;
    fuzz::Check(script.RunSection(n, &outcomes, host, host) == (n < sections));
    for (const auto* list : {&outcomes.victory, &outcomes.defeat}) {
      fuzz::Check(list->size() <= kOutcomeConditions);
      for (const OutcomeCondition& c : *list)
        fuzz::Check(c.kind >= kOutcomeTurn && c.kind <= kOutcomeReach && c.count >= 0 &&
                    c.count <= kOutcomeNumbers);
    }
    // Every condition is switched on again for each section, so that the checks over turns 1 to 4
    // are not skipped because of what an earlier section left disabled.
    for (int i = 0; i < kScriptConditions; ++i) host.SetConditionEnabled(i, true);
    for (host.turn = 1; host.turn <= 4; ++host.turn) script.CheckConditions(host, host);
    // Also reached with the refused section number, which both block runners must tolerate.
    script.RunVictoryBlock(n, host, host, host);
    script.RunDefeatBlock(n, host, host);
  }
  return 0;
}
