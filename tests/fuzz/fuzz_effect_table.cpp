// The effect table reader over arbitrary bytes: rows stay within the table, every number reads
// a row, and the progress effect of a skill naming any number is chosen from one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "battle/effect_table.h"
#include "common/fuzz_files.h"
#include "newlib/CExecl.h"
#include "rules/skills.h"

namespace {

bool Nothing(const char*) {
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The log lines of left-out rows go to the scratch folder.
  static const bool moved = chdir(fuzz::Folder().c_str()) == 0;
  fuzz::Check(moved);
  const std::string path = fuzz::Folder() + "/progressdata.txt";
  fuzz::WriteBytes(path, data, size);
  CExecl table;
  table.Open(path.c_str());
  static EffectTable effects;
  ReadEffectTable(table, &effects);
  fuzz::Check(effects.count >= 0 && effects.count <= kEffectRows);
  static BattleMap map;
  for (int n = -2; n <= kEffectRows; ++n) {
    const EffectRow& row = EffectRowOf(effects, n);
    fuzz::Check(n >= 0 && n < kEffectRows ? &row == &effects.rows[n] : row.speed == 0);
  }
  KfRecord& skill = skillTable[0];
  skill.progressEffect = size ? static_cast<int8_t>(data[0]) * 3 : -1;
  const ProgressEffectChoice c = ChooseProgressEffect(effects, map, 0, 0, 0, Nothing);
  fuzz::Check(c.variant == kProgressPlain && !c.pictures.empty());
  return 0;
}
