// The achievement table reader over arbitrary bytes, and the achievement test over what it
// read: texts end inside their fields, at most 16 parameters, and checking every trigger class
// earns only achievements that exist.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "campaign/achievements.h"
#include "common/fuzz_files.h"
#include "rules/statistics.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::Folder() + "/achidata.txt";
  fuzz::WriteBytes(path, data, size);
  const int count = load_achievements(path.c_str());
  int exists = 0;
  for (const AchievementRecord& a : achievements) {
    Check(std::memchr(a.name, 0, sizeof a.name) && std::memchr(a.text, 0, sizeof a.text));
    Check(a.paramCount >= 0 && a.paramCount <= kAchievementParams);
    exists += a.exists;
  }
  Check(count == exists && count <= kAchievements);

  std::memset(&achievementState, 0, sizeof achievementState);
  SetMoney(static_cast<int>(size * 1000));
  for (int trigger = -1; trigger <= kAchievementTriggers; ++trigger) check_achievements(trigger);
  for (int n = 0; n < kAchievements; ++n) {
    AchievementCount(n);
    Check(!AchievementEarned(n) || achievements[n].exists);
  }
  Check(AchievementsEarned() <= exists);
  return 0;
}
