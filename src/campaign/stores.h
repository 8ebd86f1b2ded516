// The stores' rules: the stock of the three stores (equipment, medicines, skill books), rolled
// anew at a new game, every third day and after every battle but the prologue; buying into the
// held item and its refund; selling the held item or a whole bag entry. No drawing: the store
// screens call these. Crafting is in crafting.h.
//
// One stock per kind serves the whole land (GameState::store_equipment, store_medicine,
// store_books); -1 marks a sold-out row until the next roll.
#pragma once

#include "campaign/held_item.h"
#include "rules/game_state.h"

// The store screens. The first three sell from their stock; the crafting shop has none.
enum StoreKind { kEquipmentStore = 0, kMedicineStore = 1, kBookStore = 2, kCraftShop = 3 };

// Only equipment types below this take part in the stock, and only those whose needLevel is 1.
constexpr int kStockEquipmentTypes = 345;

// The three rolls, each drawing from Rand in the order the rules give, and all three in the
// order equipment, medicines, books. A roll whose lists cannot fill every row (no drawable
// entry of positive weight, too few distinct books) stops and leaves the rest -1.
void roll_equipment_stock();
void roll_medicine_stock();
void roll_book_stock();
void RollStores();
// The restock at the end of a battle: every stage but the prologue (stage 0).
void RollStoresAfterBattle(int stage);

// The level the medicine roll compares with each medicine's stockB: 10 x the average of
// (level + 1) over the party, rounded down; 0 for an empty party.
int StockPartyLevel();
// The weight a medicine gets for this roll at party level a with the weight draw `draw`
// (0..99): stockA, adjusted by the distance of a and stockB when the draw falls below
// 100 - distance (always when the distance is above 100); never below 0.
int MedicineStockWeight(const MedicRecord& m, int a, int draw);

// The row count of a store's stock (24, 24, 12; 0 for the crafting shop), its item (-1 for a
// sold-out row or a row out of range), the item kind it sells (kItemEquipment, kItemMedicine,
// kItemSkillBook) and the price of a row's item (0 for none).
int StockRows(int store);
int StockItem(int store, int row);
int StockKind(int store);
int StockPrice(int store, int row);

// Buys a row into the held item: with nothing held, a row that holds an item and money of at
// least its price, the price is paid, the row becomes -1 and the item is held with count 1,
// new (origin kHeldNew, the row as its position; equipment with a copy of its type record).
// Returns 1 when bought, 0 without a change.
int BuyFromStock(int store, int row, HeldItem* held);
// The right release over a purchase not yet stored: the money comes back and the item returns
// to its row. Returns 1 when it was a purchase of this store, 0 without a change.
int CancelPurchase(int store, HeldItem* held);

// The price the held item sells for (SellPrice: half the price times the count, for equipment
// half the piece's price); 0 when nothing sellable is held.
int HeldSalePrice(const HeldItem& held);
// Sells the held item when it came from a bag: its price is added to the money, an equipment
// instance is freed, the held item is dropped and the sale achievements run. Returns 1 when
// sold, 0 without a change (nothing held, or not from a bag).
int SellHeld(HeldItem* held);
// Sells a whole bag entry at once (the Delete key): the stack of a medicine, material or book
// bag, or the instance of an equipment-bag entry. `kind` names the bag (kItemEquipment,
// kItemMedicine, kItemMaterial, kItemSkillBook or kItemRecipe for the book bag). Returns 1 and
// the price in `price` when something was sold.
int SellBagEntry(int kind, int position, int* price);

// The achievement test the stores run after a sale (trigger 5) and a craft (trigger 3); null,
// the default, runs none.
void SetStoreAchievementCheck(void (*check)(int trigger));
void RunStoreAchievementCheck(int trigger);

// The city a store screen shows first: the first open city with a character in its first
// place, or -1.
int StoreOpeningCity();
