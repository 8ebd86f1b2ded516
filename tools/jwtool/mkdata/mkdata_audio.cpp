// The sounds and the music of the data set: the effects the screens name, the end effects
// that the status table gives its codes, and the music of every screen.
#include <algorithm>
#include <cstdlib>

#include "jwtool/mkdata/gen_audio.h"
#include "jwtool/mkdata/mkdata.h"

namespace jwtool {

bool MakeAudio(MkData& data, std::string* error) {
  AudioPlan plan = BaseAudioPlan();
  // Column 4 of the status table is the end effect of each code (from row 1).
  const fs::path status = data.source / "tables" / "plusdata" / "statusdata.txt";
  TsvRows rows;
  std::error_code ec;
  if (fs::exists(status, ec)) {
    if (!ReadTsv(status, &rows, error)) return false;
    for (size_t r = 1; r < rows.size(); ++r) {
      if (rows[r].size() <= 4) continue;
      char* end = nullptr;
      long effect = std::strtol(rows[r][4].c_str(), &end, 10);
      if (*end || effect < 0 || effect > 999) continue;
      if (std::find(plan.effect_end.begin(), plan.effect_end.end(), effect) ==
          plan.effect_end.end())
        plan.effect_end.push_back(static_cast<int>(effect));
    }
  }
  std::sort(plan.effect_end.begin(), plan.effect_end.end());
  for (int e = 0; e < kEventPictures; ++e) plan.events.push_back(e);
  // The sounds of the skill effect pictures (battle/mkdata_effects.cpp): the ten start effects
  // and the progress effects besides 21.
  for (int n = 0; n < 10; ++n) plan.effect_start.push_back(n);
  for (int n : {22, 23, 24, 25}) plan.effect_progress.push_back(n);
  const std::string out = data.stage.string();
  return GenerateEffects(out, plan, *error) && GenerateMusic(out, DataSetMusic(), *error);
}

}  // namespace jwtool
