// The achievement table of the data set, from achievements.txt: one row per achievement after
// a title row (number, trigger class, name, points, description, list tab, condition type,
// threshold, and the parameters as one cell of numbers separated by spaces). The game's table
// takes the parameters one to a cell from column 8 on.
#include <sstream>
#include <string>

#include "campaign/achievements.h"
#include "jwtool/mkdata/mkdata.h"

namespace jwtool {

bool MakeAchievements(MkData& data, std::string* error) {
  const fs::path source = data.source / "achievements.txt";
  TsvRows rows;
  if (!ReadTsv(source, &rows, error)) return false;
  std::string text = "編號\t觸發\t名稱\t點數\t說明\t分頁\t條件\t門檻\t參數\r\n";
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    if (row.size() == 1 && row[0].empty()) continue;
    const std::string where = source.string() + ": row " + std::to_string(r);
    if (row.size() < 8) {
      *error = where + ": eight cells and the parameters expected";
      return false;
    }
    std::string line;
    for (size_t i = 0; i < 8; ++i) line += (i ? "\t" : "") + row[i];
    int count = 0;
    if (row.size() > 8) {
      std::istringstream params(row[8]);
      std::string word;
      while (params >> word) {
        int value;
        if (!ParseInt(word, -9999999, 9999999, &value) || ++count > kAchievementParams) {
          *error = where + ": the parameters are up to " + std::to_string(kAchievementParams) +
                   " whole numbers";
          return false;
        }
        line += "\t" + word;
      }
    }
    text += line + "\r\n";
  }
  return WriteGameTable(data, "plusdata\\achidata.txt", text, error);
}

}  // namespace jwtool
