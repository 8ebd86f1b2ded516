// The skill tables of the data set, made from the skill source "skills.txt": one row per skill
// with its number, name, sect, tier, kind, element, whether it is a story skill and the skill
// its enhanced mode makes ready again (-1 none). Costs, cooldowns, reach, powers, buffers, the
// enhanced modes and the books follow from these by the rules below, so the five tables stay
// consistent when a row is edited.
//
// Kinds: a strike, b area strike, x draining strike, p pushing strike, l pulling strike,
// d weakening strike, h healing, u own buffer, f buffer of friends, r removal of buffers.
// Rows of numbers 200 and up are enemy skills; story skills and enemy skills have no book.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "jwtool/mkdata/mkdata.h"
#include "newlib/edition.h"
#include "rules/skills.h"

namespace jwtool {
namespace {

constexpr int kPlayerSkills = kMaxMartialSkills;
constexpr int kFirstEnemy = 200;
constexpr int kBooks = kSkillBooks;
constexpr int kTopSkill = kSkillSlots - 1;
constexpr int kTopTier = 7;
const std::string kKinds = "abhufdplrx";  // in the order of their start effects 0..9

struct Skill {
  int number, sect, tier, element, story, reset;
  char kind;
  std::string name;
};

// Buffer code and amount of a kind's buffer, by element; a skill takes one by its number.
struct Effect {
  int code, amount;
};
const std::vector<Effect> kOwnBuffers[3] = {
    {{24, 15}, {34, 15}, {32, 10}, {74, 20}, {90, 30}}, {{26, 15}, {36, 15}}, {{28, 15}, {38, 15}}};
const std::vector<Effect> kWeakenings[3] = {
    {{25, 15}, {35, 15}, {33, 10}, {72, 40}, {69, 0}, {71, 0}, {68, 0}},
    {{27, 15}, {33, 15}, {89, 0}},
    {{29, 15}, {73, 40}, {39, 15}}};
constexpr int kCooldown[kTopTier + 1] = {0, 0, 100, 100, 200, 200, 300, 400};
constexpr int kBookLevel[kTopTier + 1] = {0, 1, 5, 10, 18, 26, 35, 45};

using Cells = std::vector<int>;

bool ParseSkill(const std::vector<std::string>& cells, int line, Skill* s, std::string* error) {
  auto bad = [&](const std::string& what) {
    *error = "skills.txt:" + std::to_string(line) + ": " + what;
    return false;
  };
  if (cells.size() != 8) return bad("a row has 8 cells");
  if (!ParseInt(cells[0], 0, kTopSkill, &s->number) || !ParseInt(cells[2], 0, 8, &s->sect) ||
      !ParseInt(cells[3], 1, kTopTier, &s->tier) || !ParseInt(cells[5], 0, 2, &s->element) ||
      !ParseInt(cells[6], 0, 1, &s->story) || !ParseInt(cells[7], -1, kTopSkill, &s->reset))
    return bad("a number is out of its range");
  if (cells[4].size() != 1 || kKinds.find(cells[4][0]) == std::string::npos)
    return bad("the kind is one of " + kKinds);
  if (s->number >= kPlayerSkills && s->number < kFirstEnemy)
    return bad("player skills are 0.." + std::to_string(kPlayerSkills - 1) +
               ", enemy skills from " + std::to_string(kFirstEnemy));
  s->kind = cells[4][0];
  s->name = cells[1];
  return true;
}

// A buffer group: target bits, code, chance, duration, percent flag, amount.
void AddBuffer(Cells* cells, int targets, int code, int chance, int duration, int percent,
               int amount) {
  cells->insert(cells->end(), {targets, code, chance, duration, percent, amount});
}

// The main-table cells after the name column's place (columns 8 on) and before it (1 to 6).
std::string MainRow(const Skill& s) {
  const int k = s.number, t = s.tier, el = s.element;
  int targets = 4, reach = 1, area = 0, push = 0, pull = 0, hate = 0, group = -1;
  int cooldown = kCooldown[t], mp = 6 + 6 * t, rage = 0;
  int powers[6] = {};  // phys, ice, fire fixed; phys, ice, fire percent
  int vital[6] = {};   // hp, rage, mp fixed; hp, rage, mp percent
  int drain[3] = {};
  int removal[4] = {};
  Cells buffers;
  const int choice = (k * 7 + t) % 5;
  auto power = [&](int p) { powers[3 + el] = p; };
  switch (s.kind) {
    case 'a':
      power(90 + 15 * t);
      reach = el == 0 ? 1 : 3;
      if (t >= 5) {
        rage = 10 * (t - 3);
        mp /= 2;
      }
      break;
    case 'b':
      power(70 + 12 * t);
      reach = 3;
      area = t < 5 ? 1 : 2;
      cooldown = std::max(cooldown, 200);
      mp += 10;
      break;
    case 'x':
      power(80 + 10 * t);
      drain[k % 3] = 5 + 2 * t;
      break;
    case 'p':
      power(80 + 12 * t);
      push = t < 4 ? 2 : 3;
      break;
    case 'l':
      power(60 + 10 * t);
      reach = 4;
      pull = 1;
      break;
    case 'd': {
      power(60 + 10 * t);
      reach = 3;
      const Effect e = kWeakenings[el][choice % kWeakenings[el].size()];
      // Harm over time is a plain amount; the rest weaken by a percent.
      const bool over_time = e.code == 72 || e.code == 73;
      AddBuffer(&buffers, 4, e.code, 50 + 5 * t, 200 + 50 * (t / 2), e.amount && !over_time ? 1 : 0,
                over_time ? 20 + 15 * t : e.amount);
      hate = 10;
      break;
    }
    case 'h':
      targets = 3;
      reach = 3;
      area = t < 4 ? 0 : 1;
      vital[0] = 60 * t;
      vital[3] = 3 * t;
      hate = 20;
      mp += 4;
      break;
    case 'u': {
      targets = 1;
      reach = 0;
      cooldown = 300 + 100 * (t / 3);
      group = 10 + s.sect;  // a sect's own buffers share their cooldown
      const Effect e = kOwnBuffers[el][choice % kOwnBuffers[el].size()];
      AddBuffer(&buffers, 1, e.code, 100, 300, 1, e.amount + 2 * t);
      if (t >= 4) AddBuffer(&buffers, 1, 0, 100, 300, 1, 3 + t);
      break;
    }
    case 'f': {
      targets = 3;
      reach = 3;
      area = 1;
      cooldown = 300;
      const Effect e = kOwnBuffers[el][(choice + 1) % kOwnBuffers[el].size()];
      AddBuffer(&buffers, 3, e.code, 100, 300, 1, e.amount + 2 * t);
      hate = 10;
      break;
    }
    case 'r':
      targets = 3;
      reach = 3;
      area = t < 4 ? 0 : 1;
      cooldown = 200;
      // Codes 67, 72 and 73 (stun, poison, burn); from tier 4 the seven of 67..73.
      removal[0] = 3;
      removal[1] = t >= 4 ? 0x7F : 0x61;
      removal[3] = 50 + 10 * t;
      vital[0] = 20 * t;
      break;
  }
  if (s.story) {
    mp += 20;
    if (powers[3 + el]) powers[3 + el] += 40;
  }
  const int icon = k < kPlayerSkills ? k : kPlayerSkills + (k - kFirstEnemy);
  const bool weapon = std::string("apxl").find(s.kind) != std::string::npos && el == 0;
  const int anim = weapon ? 0 : std::string("abpxld").find(s.kind) != std::string::npos ? 1 : 2;
  const int progress = s.kind == 'b' ? 22 + el : s.kind == 'h' ? 25 : -1;
  const int start = static_cast<int>(kKinds.find(s.kind));
  Cells before = {k, icon, anim, start, progress, 0, t};
  Cells after = {s.sect, targets, group, cooldown, 0, reach, area, hate, 0, rage, mp};
  after.insert(after.end(), std::begin(powers), std::end(powers));
  after.insert(after.end(), std::begin(vital), std::end(vital));
  after.insert(after.end(), {0, 0, 0});  // no sharing
  after.insert(after.end(), std::begin(drain), std::end(drain));
  after.insert(after.end(), {push, pull});
  after.insert(after.end(), std::begin(removal), std::end(removal));
  after.insert(after.end(), {0, 0, 0, 0});  // no second removal
  after.insert(after.end(), buffers.begin(), buffers.end());
  std::string line;
  for (int v : before) line += std::to_string(v) + "\t";
  line += s.name;
  for (int v : after) line += "\t" + std::to_string(v);
  return line + "\n";
}

// The enhanced mode: strikes from behind or on a weak target, healing of a weak target, and
// weakenings while the user's inner energy is high.
std::string ExtRow(const Skill& s) {
  const int t = s.tier;
  int cond[5] = {};     // who, type 1, value 1, type 2, value 2
  int values[15] = {};  // columns 9 to 23
  values[1] = s.reset;
  Cells buffers;
  constexpr int kNever = 7;
  if (std::string("apx").find(s.kind) != std::string::npos && (t >= 2 || s.reset != -1)) {
    const int c[5] = {2, 1, 0, 3, 30};
    std::copy(c, c + 5, cond);
    values[6 + s.element] = 90 + 15 * t + 40;  // the percent power of its element
  } else if (s.kind == 'h' && t >= 2) {
    const int c[5] = {2, 3, 30, kNever, 0};
    std::copy(c, c + 5, cond);
    values[9] = 100 * t;  // HP healed
  } else if (s.kind == 'd' && t >= 3) {
    const int c[5] = {1, 6, 80, kNever, 0};
    std::copy(c, c + 5, cond);
    AddBuffer(&buffers, 4, 43, 60, 200, 1, 10 + 2 * t);
  }
  std::string line = std::to_string(s.number) + "\t0\t0\t" + s.name;
  for (int v : cond) line += "\t" + std::to_string(v);
  for (int v : values) line += "\t" + std::to_string(v);
  for (int v : buffers) line += "\t" + std::to_string(v);
  return line + "\n";
}

// Book k: level, points and price by tier; the skills of the tier below in the same sect, in
// source order, as prerequisites (a tier-7 book needs the first and the last of them).
std::string BookRow(int k, const std::map<int, Skill>& skills, const std::vector<Skill>& order) {
  auto it = skills.find(k);
  Cells cells = {k, 1, 0, -1, 0, 0, 0, -1, -1};
  if (it != skills.end() && !it->second.story) {
    const Skill& s = it->second;
    const int t = s.tier;
    std::vector<int> lower;
    for (const Skill& o : order)
      if (o.number < kPlayerSkills && !o.story && o.sect == s.sect && o.tier == t - 1)
        lower.push_back(o.number);
    int p1 = lower.empty() ? -1 : lower[0];
    int p2 = lower.size() > 1 ? lower[1] : -1;
    if (t == kTopTier && !lower.empty()) p2 = lower.back();
    const int weight = t == 1 ? 10 : t == 2 ? 6 : 2;
    cells = {k, kBookLevel[t], t, s.sect, 0, 150 * t * t + 50 * t, weight, p1, p2};
  }
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + std::to_string(cells[i]);
  return line + "\n";
}

std::string Titles(const std::vector<std::string>& names) {
  std::string line, numbers;
  for (size_t i = 0; i < names.size(); ++i) {
    line += (i ? "\t" : "") + names[i];
    numbers += (i ? "\t" : "") + std::to_string(i);
  }
  return line + "\n" + numbers + "\n";
}

const std::vector<std::string> kMainTitles = {
    "編號",       "圖示",       "動作",     "起手效果", "過程效果",   "保留",     "層級",
    "名稱",       "門派",       "對象",     "冷卻組",   "冷卻",       "保留",     "距離",
    "範圍",       "仇恨",       "耗血",     "耗怒",     "耗氣",       "外功定值", "寒勁定值",
    "炎勁定值",   "外功比例",   "寒勁比例", "炎勁比例", "氣血定值",   "怒氣定值", "真氣定值",
    "氣血比例",   "怒氣比例",   "真氣比例", "渡血",     "渡怒",       "渡氣",     "吸血",
    "吸怒",       "吸氣",       "擊退",     "牽引",     "驅除一對象", "驅除一類", "保留",
    "驅除一強度", "驅除二對象", "驅除二類", "保留",     "驅除二強度", "狀態對象", "狀態",
    "機率",       "時間",       "比例",     "數值"};
const std::vector<std::string> kExtTitles = {
    "編號",     "保留",     "保留",     "名稱",     "強化對象", "條件一",   "數值一",   "條件二",
    "數值二",   "保留",     "重置招式", "仇恨",     "外功定值", "寒勁定值", "炎勁定值", "外功比例",
    "寒勁比例", "炎勁比例", "氣血定值", "怒氣定值", "真氣定值", "氣血比例", "怒氣比例", "真氣比例",
    "狀態對象", "狀態",     "機率",     "時間",     "比例",     "數值"};
const std::vector<std::string> kBookTitles = {"編號", "等級", "點數",   "圖",    "保留",
                                              "價格", "進貨", "前置一", "前置二"};

}  // namespace

bool MakeSkills(MkData& data, std::string* error) {
  TsvRows rows;
  if (!ReadTsv(data.source / "skills.txt", &rows, error)) return false;
  std::vector<Skill> order;
  std::map<int, Skill> skills;
  for (size_t i = 1; i < rows.size(); ++i) {
    Skill s;
    if (!ParseSkill(rows[i], static_cast<int>(i) + 1, &s, error)) return false;
    if (!skills.emplace(s.number, s).second) {
      *error = "skills.txt:" + std::to_string(i + 1) + ": skill " + std::to_string(s.number) +
               " is given twice";
      return false;
    }
    order.push_back(s);
  }
  for (int k = 0; k < kPlayerSkills; ++k)
    if (!skills.count(k)) {
      *error = "skills.txt: player skill " + std::to_string(k) + " is missing";
      return false;
    }
  std::string main = Titles(kMainTitles), ext = Titles(kExtTitles);
  std::string enemy = main, enemy_ext = ext, books = Titles(kBookTitles);
  // The tables list the skills by number.
  for (const auto& [k, s] : skills) {
    (k < kPlayerSkills ? main : enemy) += MainRow(s);
    (k < kPlayerSkills ? ext : enemy_ext) += ExtRow(s);
  }
  for (int k = 0; k < kBooks; ++k) books += BookRow(k, skills, order);
  return WriteGameTable(data, "plusdata\\kfdata.txt", main, error) &&
         WriteGameTable(data, "plusdata\\exkfdata.txt", ext, error) &&
         WriteGameTable(data, "plusdata\\kfdata-enemy.txt", enemy, error) &&
         WriteGameTable(data, "plusdata\\exkfdata-enemy.txt", enemy_ext, error) &&
         WriteGameTable(data, "plusdata\\kfbookdata.txt", books, error);
}

}  // namespace jwtool
