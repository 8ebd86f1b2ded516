// The level tables of the data set, made by rule so that they stay consistent for 60 levels:
// the experience to leave each level, the experience enemies yield, the growth rates of the
// 101 curves and the level constants of combat.
//
// Growth: curve k gains 3.5 % + (k mod 10) x 0.1 % per level up to level 39 and two thirds of
// that from level 40 on. Row r of a growth table takes a value from level 0 to level r in
// one step; row 1 is one level (the plus table's row 1 is the rate of the levels from 40 on).
// Level constants follow a character of the middle curve at that level: K0 its attack, K1 a
// fixed 60, K2 the damage scale and K3 the healing scale; 2 skill points a level, 3 from
// level 40 on.
#include <algorithm>
#include <cmath>

#include "jwtool/mkdata/mkdata.h"

namespace jwtool {
namespace {

constexpr int kLevels = 60;
constexpr int kBaseRows = 40;  // manattiup.txt; the levels from 40 on grow with the plus table
constexpr int kCurves = 101;

// The rate of one level of curve k from the given level on.
double LevelRate(int k, int level) {
  const double gain = 0.035 + (k % 10) * 0.001;
  return 1.0 + (level < kBaseRows ? gain : gain * 2 / 3);
}

// The factor from level 0 to level r on curve k.
double Factor(int k, int r) {
  double f = 1.0;
  for (int level = 1; level <= r; ++level) f *= LevelRate(k, level);
  return f;
}

int Rate(double factor) {
  return static_cast<int>(std::lround(factor * 10000));
}

// Rows 0 .. rows - 1 of a growth table; in the plus table row 1 is the rate of a later level.
std::string GrowthTable(int rows, bool plus) {
  std::string text = "成長\t說明";
  for (int k = 0; k < kCurves; ++k) text += "\t曲線" + std::to_string(k);
  text += "\nrow\tnote";
  for (int k = 0; k < kCurves; ++k) text += "\t" + std::to_string(k);
  text += "\n";
  for (int r = 0; r < rows; ++r) {
    text += std::to_string(r) + "\t" + (r == 1 ? "每級" : "升至" + std::to_string(r + 1) + "級");
    for (int k = 0; k < kCurves; ++k)
      text += "\t" +
              std::to_string(r == 1 && plus ? Rate(LevelRate(k, kBaseRows)) : Rate(Factor(k, r)));
    text += "\n";
  }
  return text;
}

int EnemyExp(int level) {
  return 10 * (level + 2) + level * level / 2;
}

std::string ExpTable(bool enemy) {
  std::string text = enemy ? "等級\t敵方經驗\n" : "等級\t升級經驗\n";
  for (int level = 0; level < kLevels; ++level) {
    const int value = enemy ? EnemyExp(level) : EnemyExp(level) * (20 + level) / 10;
    text += std::to_string(level + 1) + "\t" + std::to_string(value) + "\n";
  }
  return text;
}

std::string LevelConstants() {
  std::string text;
  for (int level = 0; level < kLevels; ++level) {
    const double g = Factor(50, level);
    const long k0 = std::max(2L, std::lround(28 * g));
    const long k2 = std::lround(47 * g * g);
    const long k3 = std::max(2L, std::lround(35 * std::pow(g, 1.5)));
    text += std::to_string(k0) + "\t60\t" + std::to_string(k2) + "\t" + std::to_string(k3) + "\t" +
            (level < kBaseRows ? "2" : "3") + "\n";
  }
  return text;
}

}  // namespace

bool MakeLevels(MkData& data, std::string* error) {
  return WriteGameTable(data, "plusdata\\exptable.txt", ExpTable(false), error) &&
         WriteGameTable(data, "plusdata\\newenemyexptable.txt", ExpTable(true), error) &&
         WriteGameTable(data, "plusdata\\manattiup.txt", GrowthTable(kBaseRows, false), error) &&
         WriteGameTable(data, "plusdata\\manattiupplus.txt", GrowthTable(kLevels, true), error) &&
         WriteGameTable(data, "plusdata\\kftable.txt", LevelConstants(), error);
}

}  // namespace jwtool
