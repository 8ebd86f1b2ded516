// The stores' trade: buying into the held item, the refund, selling.
#include "campaign/stores.h"

#include "rules/skills.h"
#include "rules/statistics.h"

namespace {

constexpr int kSaleTrigger = 5;

void (*storeAchievementCheck)(int trigger) = nullptr;

// Points into gameState itself, so writing through it changes the stock. Callers check the row
// against StockRows first, which is 0 where this gives null.
int32_t* StockList(int store) {
  switch (store) {
    case kEquipmentStore:
      return gameState.store_equipment;
    case kMedicineStore:
      return gameState.store_medicine;
    case kBookStore:
      return gameState.store_books;
    default:
      return nullptr;
  }
}

int BookPrice(int book) {
  return book >= 0 && book < kSkillBooks ? skillBooks[book].price : 0;
}

}  // namespace

int StockRows(int store) {
  switch (store) {
    case kEquipmentStore:
      return kStoreEquipment;
    case kMedicineStore:
      return kStoreMedicine;
    case kBookStore:
      return kStoreBooks;
    default:
      return 0;
  }
}

int StockItem(int store, int row) {
  // For a store without stock StockRows is 0, so each row is turned away here before the null list
  // could be read.
  if (row < 0 || row >= StockRows(store)) return -1;
  const int id = StockList(store)[row];
  // Equipment rows name types, the other rows medicines and books.
  const bool known = store == kEquipmentStore
                         ? id >= 0 && id < EquipmentTypeCount() && equipTypes[id].picture >= 0
                         : ValidItem(StockKind(store), id);
  return known ? id : -1;
}

// The crafting shop falls into the default too; its lack of rows keeps StockItem from using that
// kind.
int StockKind(int store) {
  switch (store) {
    case kEquipmentStore:
      return kItemEquipment;
    case kMedicineStore:
      return kItemMedicine;
    default:
      return kItemSkillBook;
  }
}

int StockPrice(int store, int row) {
  const int id = StockItem(store, row);
  if (id < 0) return 0;
  switch (store) {
    case kEquipmentStore:
      return equipTypes[id].price;
    case kMedicineStore:
      return medicines[id].price;
    default:
      return BookPrice(id);
  }
}

int BuyFromStock(int store, int row, HeldItem* held) {
  const int id = StockItem(store, row);
  if (!held->empty() || id < 0) return 0;
  // The price is looked up through the row, so it must be read before the row becomes -1.
  const int price = StockPrice(store, row);
  if (Money() < price) return 0;
  AddMoney(-price);
  StockList(store)[row] = -1;
  held->Clear();
  held->kind = StockKind(store);
  held->id = id;
  held->count = 1;
  held->origin = kHeldNew;
  held->originPosition = row;
  // The held id is a type number here, not an instance number as for a piece from the bag.
  if (store == kEquipmentStore) held->equipment = equipTypes[id];
  return 1;
}

// The row must still be sold out: if a new roll has filled it meanwhile, the purchase stays in
// hand and no money comes back.
int CancelPurchase(int store, HeldItem* held) {
  const int row = held->originPosition;
  if (held->empty() || held->origin != kHeldNew || held->kind != StockKind(store) ||
      StockList(store) == nullptr || row < 0 || row >= StockRows(store) ||
      StockList(store)[row] != -1)
    return 0;
  // The item goes back before the refund, because StockPrice reads the row; with -1 still there it
  // would give 0.
  StockList(store)[row] = held->id;
  AddMoney(StockPrice(store, row));
  held->Clear();
  return 1;
}

int HeldSalePrice(const HeldItem& held) {
  if (held.empty()) return 0;
  return SellPrice(gameState.items, held.kind, held.id, held.count, BookPrice);
}

int SellHeld(HeldItem* held) {
  // The origin test also protects the instances: a new purchase holds a type number, which
  // FreeInstance below would take for an instance.
  if (held->empty() || held->origin != kHeldFromBag) return 0;
  // Priced before the instance is freed, since SellPrice is given the instance's number.
  AddMoney(HeldSalePrice(*held));
  if (held->kind == kItemEquipment) FreeInstance(gameState.items, held->id);
  held->Clear();
  RunStoreAchievementCheck(kSaleTrigger);
  return 1;
}

int SellBagEntry(int kind, int position, int* price) {
  *price = 0;
  if (position < 0 || position >= kBagEntries) return 0;
  ItemHoldings& items = gameState.items;
  if (kind == kItemEquipment) {
    int32_t& entry = items.equipment_bag[position];
    if (!UsedInstance(items, entry)) return 0;
    *price = SellPrice(items, kItemEquipment, entry, 1, BookPrice);
    // The order matters: the price is taken from the instance, then it is freed by the number in
    // the entry, and only then is the entry emptied.
    FreeInstance(items, entry);
    entry = -1;
  } else {
    BagEntry* bag = BagOfKind(items, kind);
    if (!bag) return 0;
    BagEntry& e = bag[position];
    const int count = BagCount(e);
    // The kind comes from the entry, not from the argument, since one bag can hold both skill
    // books and recipes.
    if (count == 0 || !ValidItem(e.kind, e.number)) return 0;
    *price = SellPrice(items, e.kind, e.number, count, BookPrice);
    BagSetCount(e, 0);
  }
  AddMoney(*price);
  RunStoreAchievementCheck(kSaleTrigger);
  return 1;
}

void SetStoreAchievementCheck(void (*check)(int trigger)) {
  storeAchievementCheck = check;
}

void RunStoreAchievementCheck(int trigger) {
  if (storeAchievementCheck) storeAchievementCheck(trigger);
}

int StoreOpeningCity() {
  // Cities are tried in index order, so the lowest one that fits is given.
  for (int city = 0; city < kCities; ++city)
    if (gameState.city_open[city] == 1 && gameState.city_members[city][0] >= 0) return city;
  return -1;
}
