// The stock rolls of the three stores.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "campaign/stores.h"
#include "campaign/world.h"
#include "newlib/tools.h"
#include "rules/skills.h"

namespace {

constexpr int kListMax = 24;        // entries of one category's list
constexpr int kRandRange = 0x8000;  // Rand(n) for n above it gives 0..32767 only
constexpr int kEquipmentBounds[kEquipTypeKinds] = {20, 39, 59, 59, 76, 93, 110};
constexpr int kMedicineCategories = 6;
constexpr int kMedicineBounds[kMedicineCategories] = {30, 45, 60, 100, 100, 100};
// The weight adjustment by the tens of the distance between the party's level and stockB.
constexpr int kMedicineAdjust[] = {40, 30, 20, 10, 0, -10, -20, -30, -40, -50, -85};

// A list of items with the running sum of their weights.
struct WeightedList {
  struct Entry {
    int id;
    int64_t sum;
  };
  std::vector<Entry> entries;

  void Add(int id, int weight) { entries.push_back({id, Total() + std::max(weight, 0)}); }
  int64_t Total() const { return entries.empty() ? 0 : entries.back().sum; }
  // The entry draw: x = Rand(total), the first entry whose running sum exceeds x; -1 when the
  // list is empty (no draw is made) or has no weight.
  int Draw() const {
    if (Total() <= 0) return -1;
    const int x = tools.Rand(static_cast<int>(std::min<int64_t>(Total(), INT32_MAX)));
    for (const Entry& e : entries)
      if (e.sum > x) return e.id;
    return -1;
  }
};

// Fills `rows` by category draws: r = Rand(range), the first category whose bound exceeds r,
// then an entry draw from its list. Ends when every row is placed, or when no category that
// can be drawn has a positive weight. The placed rows are sorted, the rest stay -1.
template <int N>
void FillByCategory(int32_t* rows, int count, const WeightedList (&lists)[N],
                    const int (&bounds)[N]) {
  std::fill(rows, rows + count, -1);
  bool drawable = false;
  for (int c = 0; c < N; ++c)
    if (bounds[c] > (c ? bounds[c - 1] : 0) && lists[c].Total() > 0) drawable = true;
  int placed = 0;
  while (drawable && placed < count) {
    const int r = tools.Rand(bounds[N - 1]);
    int c = 0;
    while (c < N - 1 && bounds[c] <= r) ++c;
    const int id = lists[c].Draw();
    if (id >= 0) rows[placed++] = id;
  }
  std::sort(rows, rows + placed);
}

}  // namespace

void roll_equipment_stock() {
  WeightedList lists[kEquipTypeKinds];
  const int types = std::min(kStockEquipmentTypes, EquipmentTypeCount());
  for (int t = 0; t < types; ++t) {
    const EquipRecord& e = equipTypes[t];
    if (e.needLevel != 1 || e.type < 0 || e.type >= kEquipTypeKinds) continue;
    WeightedList& list = lists[e.type];
    if (static_cast<int>(list.entries.size()) < kListMax) list.Add(t, e.value14);
  }
  FillByCategory(gameState.store_equipment, kStoreEquipment, lists, kEquipmentBounds);
}

int StockPartyLevel() {
  const int n = PartySize();
  return n > 0 ? static_cast<int>((PartyLevelSum() + n) * 10 / n) : 0;
}

int MedicineStockWeight(const MedicRecord& m, int a, int draw) {
  const int64_t d = std::llabs(int64_t{a} - m.stockB);
  if (d <= 100 && draw >= 100 - d) return std::max(m.stockA, 0);
  const int adjust = kMedicineAdjust[std::min<int64_t>(d / 10, 10)];
  return static_cast<int>(std::max<int64_t>(int64_t{m.stockA} + adjust, 0));
}

void roll_medicine_stock() {
  const int a = StockPartyLevel();
  WeightedList lists[kMedicineCategories];
  for (int c = 0; c < kMedicineCategories; ++c)
    for (int i = 0; i < kMedicines; ++i) {
      const MedicRecord& m = medicines[i];
      if (m.category != c || static_cast<int>(lists[c].entries.size()) >= kListMax) continue;
      lists[c].Add(i, MedicineStockWeight(m, a, tools.Rand(100)));
    }
  FillByCategory(gameState.store_medicine, kStoreMedicine, lists, kMedicineBounds);
}

void roll_book_stock() {
  WeightedList list;
  for (int k = 0; k < kSkillBooks; ++k) {
    const int tier = skillTable[k].tier;
    if (skillBooks[k].picture == -1 || (tier != 1 && tier != 2)) continue;
    list.Add(k, skillBooks[k].stockWeight / tier);
  }
  int32_t* rows = gameState.store_books;
  std::fill(rows, rows + kStoreBooks, -1);
  // Books that a draw can give (Rand gives at most 32767); once all of them are placed no
  // draw can add one.
  const int64_t reach = std::min<int64_t>(list.Total(), kRandRange);
  int drawable = 0;
  int64_t previous = 0;
  for (const WeightedList::Entry& e : list.entries) {
    if (e.sum > previous && previous < reach) ++drawable;
    previous = e.sum;
  }
  const int goal = std::min(kStoreBooks, drawable);
  int placed = 0;
  while (placed < goal) {
    const int id = list.Draw();
    if (id >= 0 && std::find(rows, rows + placed, id) == rows + placed) rows[placed++] = id;
  }
  std::sort(rows, rows + placed);
}

void RollStores() {
  roll_equipment_stock();
  roll_medicine_stock();
  roll_book_stock();
}

void RollStoresAfterBattle(int stage) {
  if (stage != 0) RollStores();
}
