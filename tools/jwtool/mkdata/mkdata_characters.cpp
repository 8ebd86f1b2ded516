// The character tables of the data set, made from the roster source "characters.txt": one
// row per character with its number, name, sect, element, level, class (the formation class,
// 0..7), body kind, whether it may leave the party and an optional list of skill numbers.
// Attributes, growth curves and the skills of a character without a list follow from its
// class and level, so the three tables stay consistent when a row is edited.
#include <sstream>

#include "jwtool/mkdata/mkdata.h"

namespace jwtool {
namespace {

constexpr int kClasses = 8;
constexpr int kTopLevel = 60;
constexpr int kTopSkill = 177;

// Level-1 values of each class: hp, rage, mp, physAtk, iceAtk, fireAtk, insight, speed (the
// action points of a phase; a cell of flat ground costs 100), physDef, iceDef, fireDef, str,
// con, dex, wis.
constexpr int kBase[kClasses][15] = {
    {260, 100, 80, 30, 10, 10, 8, 1200, 18, 10, 10, 14, 12, 10, 6},     // vanguard
    {340, 100, 60, 20, 8, 8, 6, 900, 28, 16, 16, 12, 16, 8, 6},         // guard
    {220, 100, 90, 26, 12, 12, 8, 1600, 14, 10, 10, 10, 10, 16, 8},     // ranger
    {180, 100, 160, 8, 28, 28, 12, 1100, 8, 18, 18, 6, 8, 10, 16},      // adept
    {200, 100, 150, 8, 14, 14, 26, 1100, 10, 16, 16, 6, 10, 8, 16},     // healer
    {200, 100, 100, 24, 14, 14, 8, 1400, 12, 12, 12, 10, 10, 14, 8},    // archer
    {280, 100, 120, 26, 16, 16, 14, 1200, 18, 14, 14, 12, 12, 12, 12},  // leader
    {240, 100, 110, 20, 20, 20, 12, 1300, 14, 14, 14, 10, 10, 12, 12},  // wanderer
};

struct Character {
  int number, sect, element, level, cls, body, leaves;
  std::string name;
  std::vector<int> skills;
};

bool ParseRow(const std::vector<std::string>& cells, int line, Character* c, std::string* error) {
  auto bad = [&](const std::string& what) {
    *error = "characters.txt:" + std::to_string(line) + ": " + what;
    return false;
  };
  if (cells.size() < 8) return bad("a row needs 8 or 9 cells");
  if (!ParseInt(cells[0], 0, 255, &c->number) || !ParseInt(cells[2], 0, 8, &c->sect) ||
      !ParseInt(cells[3], 0, 2, &c->element) || !ParseInt(cells[4], 1, kTopLevel, &c->level) ||
      !ParseInt(cells[5], 0, kClasses - 1, &c->cls) || !ParseInt(cells[6], 1, 9, &c->body) ||
      !ParseInt(cells[7], 0, 1, &c->leaves))
    return bad("a number is out of its range");
  c->name = cells[1];
  c->skills.clear();
  if (cells.size() > 8) {
    std::istringstream list(cells[8]);
    std::string word;
    while (list >> word) {
      int k;
      if (!ParseInt(word, 0, kTopSkill, &k)) return bad("skill \"" + word + "\" is not 0..177");
      c->skills.push_back(k);
    }
  }
  if (c->skills.empty()) {
    // Two skills of the class, one more at levels 10, 20 and 30.
    const int first = c->cls * 5;
    const int n = 2 + (c->level >= 10) + (c->level >= 20) + (c->level >= 30);
    for (int i = 0; i < n; ++i) c->skills.push_back(first + i);
  }
  return true;
}

std::string Join(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
  return line + "\n";
}

std::string ManDataRow(const Character& c) {
  const int* base = kBase[c.cls];
  const int grow = 100 + 12 * (c.level - 1), stat_grow = 100 + 6 * (c.level - 1);
  auto value = [&](int i) {
    int v = base[i] * grow / 100;
    if ((i == 4 && c.element == 1) || (i == 5 && c.element == 2)) v = v * 130 / 100;
    return v;
  };
  auto curve = [&](int i) { return std::to_string((c.cls * 12 + i) % 101); };
  std::vector<std::string> cells(68, "0");
  cells[0] = std::to_string(c.number);
  cells[1] = c.name;
  cells[2] = std::to_string(CharacterFigure(c.cls, c.body));
  cells[3] = std::to_string(c.number);  // the head portrait
  cells[4] = std::to_string(c.body);
  cells[6] = std::to_string(c.sect);
  cells[7] = std::to_string(c.element);
  cells[8] = std::to_string(c.level);
  cells[11] = std::to_string(value(0));
  cells[12] = std::to_string(base[1]);
  cells[13] = std::to_string(value(2));
  cells[17] = c.cls == 4 ? "3" : "2";
  cells[18] = "10";
  cells[19] = "5";
  for (int i = 0; i < 8; ++i) cells[20 + i] = std::to_string(value(3 + i));
  cells[28] = "85";
  cells[29] = c.cls == 0 || c.cls == 5 ? "10" : "5";
  cells[30] = cells[31] = cells[32] = "100";
  for (int e = 0; e < 3; ++e) cells[34 + e] = e == c.element ? "30" : "10";
  cells[37] = c.cls == 1 ? "150" : c.cls == 3 || c.cls == 4 ? "80" : "100";
  cells[38] = cells[39] = cells[40] = "100";
  for (int i = 0; i < 4; ++i) cells[41 + i] = std::to_string(base[11 + i] * stat_grow / 100);
  cells[45] = std::to_string(2 * (c.level - 1));  // skill points minus 1
  for (int i = 0; i < 4; ++i) cells[46 + i] = curve(11 + i);
  cells[50] = curve(0);
  cells[51] = curve(1);
  cells[52] = curve(2);
  for (int i = 0; i < 5; ++i) cells[53 + i] = curve(3 + i);
  for (int i = 0; i < 3; ++i) cells[59 + i] = curve(8 + i);
  cells[65] = "50";
  cells[67] = std::to_string(c.leaves);
  return Join(cells);
}

}  // namespace

bool MakeCharacters(MkData& data, std::string* error) {
  TsvRows rows;
  if (!ReadTsv(data.source / "characters.txt", &rows, error)) return false;
  std::string mandata =
      "編號\t名字\t造型\t頭像\t體型\t陣營\t門派\t屬性\t等級\t經驗\t附加\t體力\t怒氣\t真氣\t\t\t\t"
      "體力回復\t怒氣回復\t真氣回復\t物理\t冰系\t火系\t慧根\t速度\t物防\t冰防\t火防\t命中\t暴擊\t"
      "增益時長甲\t增益時長乙\t增益強度\t減益命中\t抗性0\t抗性1\t抗性2\t仇恨\t冷卻\t真氣消耗\t"
      "怒氣消耗\t力\t體\t敏\t智\t武學點\t力成長\t體成長\t敏成長\t智成長\t體力成長\t怒氣成長\t"
      "真氣成長\t物理成長\t冰系成長\t火系成長\t慧根成長\t速度成長\t附加二\t物防成長\t冰防成長\t"
      "火防成長\t附成長0\t附成長1\t附成長2\t精力回復\t\t可離隊\n";
  std::string header2;
  for (int column = 0; column < 68; ++column)
    header2 += (column ? "\t" : "") + std::to_string(column);
  mandata += header2 + "\n";
  std::string mankfdata = "編號\t武學\nid\tskills\n";
  std::string battledata = "編號\t名字\t陣法\nid\tname\tformation\n";
  int expected = 0;
  for (size_t line = 1; line < rows.size(); ++line) {
    if (rows[line].size() == 1 && rows[line][0].empty()) continue;
    Character c;
    if (!ParseRow(rows[line], static_cast<int>(line) + 1, &c, error)) return false;
    if (c.number != expected) {
      *error = "characters.txt:" + std::to_string(line + 1) + ": character " +
               std::to_string(expected) + " must come next";
      return false;
    }
    ++expected;
    mandata += ManDataRow(c);
    std::string kf = std::to_string(c.number);
    for (int k : c.skills) kf += "\t" + std::to_string(k);
    mankfdata += kf + "\n";
    battledata += std::to_string(c.number) + "\t" + c.name + "\t" + std::to_string(c.cls) + "\n";
  }
  return WriteGameTable(data, "plusdata\\mandata.txt", mandata, error) &&
         WriteGameTable(data, "plusdata\\mankfdata.txt", mankfdata, error) &&
         WriteGameTable(data, "plusdata\\manbattledata.txt", battledata, error);
}

}  // namespace jwtool
