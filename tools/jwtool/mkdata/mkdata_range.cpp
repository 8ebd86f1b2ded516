// The range table of the data set, made by rule: the reach level of an offset is its distance
// on an octagon that stands for a circle, the longer side plus half the shorter one, so that
// level 1 covers the eight cells around the user, level 2 the cells two steps out along the
// axes and one beside them, and so on. Offsets beyond the highest reach level are never reached.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "jwtool/mkdata/mkdata.h"
#include "rules/skills.h"

namespace jwtool {
namespace {

int RangeTableLevel(int dx, int dy) {
  const int ax = std::abs(dx), ay = std::abs(dy);
  const int d = std::max(ax, ay) + std::min(ax, ay) / 2;
  return d <= kMaxSkillReach ? d : -1;
}

}  // namespace

bool MakeRange(MkData& data, std::string* error) {
  std::string text;
  for (int dy = -15; dy <= 15; ++dy) {
    for (int dx = -15; dx <= 15; ++dx)
      text += (dx > -15 ? "\t" : "") + std::to_string(RangeTableLevel(dx, dy));
    text += "\n";
  }
  return WriteGameTable(data, "plusdata\\range.txt", text, error);
}

}  // namespace jwtool
