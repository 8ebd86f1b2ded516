// The item tables of the data set, made by rule from the word lists of items/items.txt:
// "plusdata\equipdata.txt" (1380 equipment types), "plusdata\medicdata.txt" (46 medicines) and
// "plusdata\makebookdata.txt" (144 recipes).
//
// Equipment: four blocks of 345 types (the fourth holds the plus edition's types 1035..1379).
// Inside a block the seven equipment types follow each other: 50 body pieces (type 0), 50 head
// pieces (1), 50 ornaments (2), 50 boots (3), 45 fist weapons (4), 50 swords (5) and 50 staves
// (6), five variants of each tier. The tier (block x 10 + position / 5, 0..39) gives the
// material word of the name, the level and stat needs and the size of every value; the
// variant gives the noun and a leaning (1 physical, 2 ice, 3 fire, 4 rare: exclusive, with a
// buffer on weapons). So types 0, 50, 100 and 245, the first body piece, head piece, ornament
// and sword, need nothing and go to four different slots, and tier 0 of every type is what
// the equipment store offers (level 1, positive weight, types 0..344).
//
// Recipes: recipe r is for equipment type r % 7 and raises the craft bonus r % 16 at grade
// r / 16. Medicines: one row of the source each, name, category, effects, store level, price.
#include <algorithm>
#include <map>
#include <sstream>

#include "jwtool/mkdata/mkdata.h"
#include "newlib/edition.h"
#include "rules/items.h"

namespace jwtool {
namespace {

constexpr int kEquipTypes = kMaxEquipment;
constexpr int kBlock = 345;
constexpr int kTiers = 40;
constexpr int kVariants = 5;
constexpr int kKinds = kEquipTypeKinds;
constexpr int kKindStart[kKinds] = {0, 50, 100, 150, 200, 245, 295};
constexpr int kBonuses = 16;
constexpr int kGrades = 9;

struct Words {
  std::vector<std::string> tiers;                  // 40 material words
  std::vector<std::string> nouns[kKinds];          // 5 per equipment type
  std::vector<std::string> kind_words;             // 7, for recipe names
  std::vector<std::string> bonus_words;            // 16
  std::vector<std::string> grades;                 // 9
  std::vector<std::vector<std::string>> medicine;  // name, category, effects, level, price
};

bool ReadWords(const fs::path& path, Words* w, std::string* error) {
  TsvRows rows;
  if (!ReadTsv(path, &rows, error)) return false;
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    if (row.empty() || row[0].empty()) continue;
    const std::vector<std::string> rest(row.begin() + 1, row.end());
    const std::string where = path.string() + ":" + std::to_string(r + 1) + ": ";
    int kind = -1;
    if (row[0] == "tier") {
      w->tiers = rest;
    } else if (row[0] == "kind" && row.size() == 2 + kVariants &&
               ParseInt(row[1], 0, kKinds - 1, &kind)) {
      w->nouns[kind].assign(row.begin() + 2, row.end());
    } else if (row[0] == "kindword") {
      w->kind_words = rest;
    } else if (row[0] == "bonusword") {
      w->bonus_words = rest;
    } else if (row[0] == "grade") {
      w->grades = rest;
    } else if (row[0] == "medicine" && rest.size() == 5) {
      w->medicine.push_back(rest);
    } else {
      *error = where + "not a row of the word lists";
      return false;
    }
  }
  bool nouns = true;
  for (const auto& n : w->nouns) nouns = nouns && n.size() == kVariants;
  if (w->tiers.size() != kTiers || !nouns || w->kind_words.size() != kKinds ||
      w->bonus_words.size() != kBonuses || w->grades.size() != kGrades ||
      w->medicine.size() != kMedicines) {
    *error = path.string() + ": needs 40 tiers, 5 nouns of each of the 7 kinds, 7 kind words, " +
             "16 bonus words, 9 grades and 46 medicines";
    return false;
  }
  return true;
}

// A table being written: cells of the current row by column.
class Table {
 public:
  explicit Table(int width) : width_(width) {}
  void Title(const std::string& line) { text_ << line << "\n"; }
  std::vector<std::string> Row() const { return std::vector<std::string>(width_, "0"); }
  void Add(const std::vector<std::string>& cells) {
    for (size_t c = 0; c < cells.size(); ++c) text_ << (c ? "\t" : "") << cells[c];
    text_ << "\n";
  }
  std::string text() const { return text_.str(); }

 private:
  int width_;
  std::ostringstream text_;
};

std::string N(int v) {
  return std::to_string(v);
}

// One buffer group of six cells from column c: target bits, code, chance, duration, percent
// flag, amount.
void Group(std::vector<std::string>& row, int c, int targets, int code, int chance, int duration,
           int percent, int amount) {
  const int cells[] = {targets, code, chance, duration, percent, amount};
  for (int k = 0; k < 6; ++k) row[c + k] = N(cells[k]);
}

std::string Equipment(const Words& w) {
  Table table(68);
  table.Title(
      "編號\t圖示\t名稱\t類型\t等級\t圖層\t店鋪權重\t保留\t品階\t價格\t力量\t根骨\t身法\t悟性\t"
      "距離\t氣血\t怒氣\t內力\t氣血%\t怒氣%\t內力%\t氣血回復\t怒氣回復\t內力回復\t氣血回復%\t"
      "怒氣回復%\t內力回復%\t物攻\t冰攻\t火攻\t物攻%\t火攻%\t冰攻%\t慧根\t速度\t物防\t冰防\t"
      "火防\t歷練\t仇恨\t命中\t延勢甲\t延勢乙\t破勢\t抗剛\t抗寒\t抗炎\t克剛\t克寒\t克炎\t會心\t"
      "吸血\t奪怒\t吸氣\t對象一\t狀態一\t機率一\t時間一\t比例一\t數值一\t對象二\t狀態二\t"
      "機率二\t時間二\t比例二\t數值二\t專屬\t主人");
  table.Title("由 jwtool mkdata 依 items/items.txt 的規則生成");
  for (int t = 0; t < kEquipTypes; ++t) {
    const int block = t / kBlock, idx = t % kBlock;
    int kind = kKinds - 1;
    while (idx < kKindStart[kind]) --kind;
    const int p = idx - kKindStart[kind];
    const int variant = p % kVariants;
    const int tier = block * 10 + p / kVariants;
    const int s = tier + 1;
    const bool weapon = kind >= 4;
    std::vector<std::string> row = table.Row();
    std::map<int, int> v;
    v[1] = idx;
    v[3] = kind;
    v[4] = tier == 0 ? 1 : 1 + tier * 3 / 2;
    v[5] = 2 + tier / 14;
    v[6] = 12 - 2 * variant;
    v[8] = tier;
    v[9] = (30 + tier * tier * 25 + tier * 40 + variant * 5) * (variant == 4 ? 2 : 1);
    static constexpr int kNeed[kKinds] = {11, 13, 12, 12, 10, 12, 10};  // con, wis, dex, str
    v[kNeed[kind]] = tier * 3;
    switch (kind) {
      case 0:
        v[15] = 30 * s + variant * 5;
        v[18] = tier / 4;
        v[35] = 4 * s;
        v[36] = 2 * s + (variant == 2 ? s : 0);
        v[37] = 2 * s + (variant == 3 ? s : 0);
        break;
      case 1:
        v[17] = 20 * s;
        v[23] = s / 2;
        v[33] = 2 * s;
        v[36] = s;
        v[37] = s;
        break;
      case 2:
        v[16] = 2 + s / 2;
        v[38] = variant == 0 ? 5 + tier / 2 : 0;
        v[40] = 1 + tier / 8;
        v[44 + variant % 3] = 1 + tier / 5;
        v[50] = 1 + tier / 8;
        break;
      case 3:
        v[21] = s;
        v[34] = 1 + tier / 4;
        v[35] = 2 * s;
        break;
      case 4:
        v[27] = 6 * s;
        v[34] = 1 + tier / 8;
        v[50] = tier / 10;
        break;
      case 5:
        v[27] = 8 * s;
        v[40] = tier / 8;
        v[50] = 2 + tier / 6;
        v[51] = variant == 4 ? 1 + tier / 10 : 0;
        break;
      case 6:
        v[14] = tier >= 10 ? 1 : 0;
        v[15] = 10 * s;
        v[27] = 7 * s;
        break;
    }
    if (weapon && variant == 1) v[30] = 2 + tier / 4;
    if (weapon && variant == 2) v[28] = 4 * s;
    if (weapon && variant == 3) v[29] = 4 * s;
    for (const auto& [c, value] : v) row[c] = N(value);
    row[0] = N(t);
    row[2] = w.tiers[tier] + w.nouns[kind][variant];
    // Rare weapons from tier 5 on wear the target's HP away (code 1) on a hit.
    if (weapon && variant == 4 && tier >= 5)
      Group(row, 54, 4, 1, 10 + tier, 300, 0, 10 + 5 * tier);
    else
      Group(row, 54, 0, -1, 0, 0, 0, 0);
    Group(row, 60, 0, -1, 0, 0, 0, 0);
    row[66] = N(variant == 4 && tier >= 10 ? 1 : 0);
    row[67] = "-1";
    table.Add(row);
  }
  return table.text();
}

// The effect words of the medicine rows and the column each fills.
const std::map<std::string, int> kMedicineEffects = {
    {"hp", 9},       {"rage", 10},    {"mp", 11},    {"hppct", 12}, {"ragepct", 13}, {"mppct", 14},
    {"hpmax", 15},   {"ragemax", 16}, {"mpmax", 17}, {"phys", 18},  {"fire", 19},    {"ice", 20},
    {"insight", 21}, {"speed", 22},   {"pdef", 23},  {"idef", 24},  {"fdef", 25},
};

bool Medicines(const Words& w, std::string* out, std::string* error) {
  Table table(44);
  table.Title(
      "編號\t名稱\t類別\t店鋪權重\t店鋪等級\t限戰鬥\t價格\t冷卻組\t冷卻\t氣血\t怒氣\t內力\t"
      "氣血%\t怒氣%\t內力%\t氣血上限\t怒氣上限\t內力上限\t物攻\t火攻\t冰攻\t慧根\t速度\t物防\t"
      "冰防\t火防\t解除值一\t解除組一\t強度一\t解除值二\t解除組二\t強度二\t對象一\t狀態一\t"
      "機率一\t時間一\t比例一\t數值一\t對象二\t狀態二\t機率二\t時間二\t比例二\t數值二");
  table.Title("由 jwtool mkdata 依 items/items.txt 的藥品列生成");
  for (int m = 0; m < kMedicines; ++m) {
    const auto& src = w.medicine[m];
    int category, level, price;
    if (!ParseInt(src[1], 0, 5, &category) || !ParseInt(src[3], 0, 9999, &level) ||
        !ParseInt(src[4], 0, 9999999, &price)) {
      *error = "items.txt: medicine " + N(m) + ": category 0..5, level and price are numbers";
      return false;
    }
    std::vector<std::string> row = table.Row();
    row[0] = N(m);
    row[1] = src[0];
    row[2] = N(category);
    row[3] = N(category <= 3 ? 90 : 30);
    row[4] = N(level);
    row[5] = N(category == 4 ? 1 : 0);
    row[6] = N(price);
    row[7] = N(category <= 4 ? category : -1);
    row[8] = N(category == 4 ? 300 : 100);
    Group(row, 32, 0, -1, 0, 0, 0, 0);
    Group(row, 38, 0, -1, 0, 0, 0, 0);
    std::stringstream effects(src[2]);
    for (std::string effect; std::getline(effects, effect, ',');) {
      const size_t colon = effect.find(':');
      int value;
      const std::string word = effect.substr(0, colon);
      if (colon == std::string::npos || !ParseInt(effect.substr(colon + 1), 0, 9999999, &value)) {
        *error = "items.txt: medicine " + N(m) + ": an effect is WORD:NUMBER";
        return false;
      }
      if (word == "cure") {
        row[27] = N(value);  // the groups removed, at full strength
        row[28] = "100";
      } else if (word == "buff") {
        Group(row, 32, 1, value, 100, 300, 1, 20);
      } else if (auto it = kMedicineEffects.find(word); it != kMedicineEffects.end()) {
        row[it->second] = N(value);
      } else {
        *error = "items.txt: medicine " + N(m) + ": no effect \"" + word + "\"";
        return false;
      }
    }
    table.Add(row);
  }
  *out = table.text();
  return true;
}

std::string Recipes(const Words& w) {
  Table table(46);
  table.Title(
      "編號\t圖示\t名稱\t裝備類型\t保留\t品階\t價格\t歷練\t仇恨\t命中\t延勢甲\t延勢乙\t破勢\t"
      "抗剛\t抗寒\t抗炎\t克剛\t克寒\t克炎\t會心\t吸血\t奪怒\t吸氣\t對象一\t狀態一\t機率一\t"
      "時間一\t比例一\t數值一\t對象二\t狀態二\t機率二\t時間二\t比例二\t數值二\t工錢\t材料一\t"
      "數量一\t材料二\t數量二\t材料三\t數量三\t材料四\t數量四\t材料五\t數量五");
  for (int r = 0; r < kRecipes; ++r) {
    const int type = r % kKinds, bonus = r % kBonuses, grade = r / kBonuses;
    std::vector<std::string> row = table.Row();
    row[0] = N(r);
    row[1] = N(type);
    row[2] = w.kind_words[type] + w.bonus_words[bonus] + "譜" + w.grades[grade];
    row[3] = N(type);
    row[5] = N(grade);
    row[6] = N(300 * (grade + 1));
    const int size = bonus >= 13                 ? 1 + grade / 3
                     : bonus >= 6 && bonus <= 11 ? 2 + grade
                                                 : 2 + 2 * grade;
    row[7 + bonus] = N(size);
    Group(row, 23, 0, -1, 0, 0, 0, 0);
    Group(row, 29, 0, -1, 0, 0, 0, 0);
    row[35] = N(100 * (grade + 1));
    const int first = grade + r % 3, second = 11 + r % 4;  // 0..10 and 11..14
    const int pairs[5][2] = {
        {first, 1 + grade / 2}, {second, 1 + grade / 4}, {-1, 0}, {-1, 0}, {-1, 0}};
    for (int k = 0; k < 5; ++k) {
      row[36 + 2 * k] = N(pairs[k][0]);
      row[37 + 2 * k] = N(pairs[k][1]);
    }
    table.Add(row);
  }
  static_assert(kGrades * kBonuses == kRecipes && kMaterials > 14);
  return table.text();
}

}  // namespace

bool MakeItems(MkData& data, std::string* error) {
  Words words;
  if (!ReadWords(data.source / "items" / "items.txt", &words, error)) return false;
  std::string medicines;
  return Medicines(words, &medicines, error) &&
         WriteGameTable(data, "plusdata\\equipdata.txt", Equipment(words), error) &&
         WriteGameTable(data, "plusdata\\medicdata.txt", medicines, error) &&
         WriteGameTable(data, "plusdata\\makebookdata.txt", Recipes(words), error);
}

}  // namespace jwtool
