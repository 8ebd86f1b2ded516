// Boxes, gained items and the quick row's medicines of the battle.
#include "battle/medicine_battle.h"
#include "battle/model/battle_model.h"
#include "rules/game_state.h"
#include "rules/items.h"
#include "rules/medicine.h"

namespace {

constexpr int kQuickRow = 8;  // medicine bag entries 0..7

}  // namespace

bool BattleModel::BoxAt(int cell) const {
  // The free function gives the index of the box, negative when the cell has none.
  return ::BoxAt(boxes_, cell) >= 0;
}

void BattleModel::OpenBoxAt(int cell) {
  const int box = ::BoxAt(boxes_, cell);
  if (box < 0 || !OpenBox(boxes_, state_.current, gameState, gained_)) return;
  Log("unit " + std::to_string(state_.current) + " opens a box");
  // Once the box is open, the move that led to it can no longer be taken back.
  state_.undoCell = -1;
  const std::vector<ItemReward> items = GainedList(gained_);
  // The rewards are shown before TakeRewards records them.
  if (hosts_.scenes) hosts_.scenes->ShowRewards(items);
  TakeRewards(items);
}

void BattleModel::TakeRewards(const std::vector<ItemReward>& items) {
  for (const ItemReward& item : items) {
    Log("  gained kind " + std::to_string(item.kind) + " item " + std::to_string(item.id) + " x" +
        std::to_string(item.count));
    RecordReward(state_.rewards, item, gameState);
  }
}

void BattleModel::GainItem(const ItemReward& item) {
  // A local list is used, so the items gathered in gained_ by opened boxes are not recorded a
  // second time.
  GainedItems gained;
  ::GainItem(gained, item.kind, item.id, item.count);
  TakeRewards(GainedList(gained));
}

std::vector<ItemReward> BattleModel::RandomLoot(int budget, const int* tables, int count) {
  GainedItems gained;
  RandomLootReward(gained, budget, tables, count);
  std::vector<ItemReward> items = GainedList(gained);
  TakeRewards(items);
  return items;
}

// Uses the medicine in one of the first eight bag entries on the current unit. Returns false, with
// nothing used, when there is no unit, the entry is out of range or empty, or CanUseMedicine
// refuses.
bool BattleModel::UseQuickMedicine(int entry) {
  const int u = state_.current;
  const BattleUnit* unit = UsedUnit(u);
  if (!unit || entry < 0 || entry >= kQuickRow) return false;
  BagEntry& stack = gameState.items.medicine_bag[entry];
  const int m = stack.number;
  // The number is checked against the medicine range before it is used to look anything up.
  if (m < 0 || m >= kMedicines || BagCount(stack) < 1) return false;
  const MedicineUnit view = MedicineUnitOf(u, m);
  if (!CanUseMedicine(m, &view)) return false;
  MedicineUse use;
  use.battle = &unitMedicineBattle;
  use.stack = &stack;
  use.stats = &achievementState;
  use.achievementCheck = [this](int trigger) {
    if (hosts_.campaign) hosts_.campaign->CheckAchievements(trigger);
  };
  const std::vector<ComposedText> lines = UseMedicine(unit->character, m, use);
  std::string text;
  for (const ComposedText& line : lines) text += std::string(line.display) + "\n";
  Log("unit " + std::to_string(u) + " uses medicine " + std::to_string(m) + " (" +
      std::to_string(lines.size()) + " effects)");
  // The effect lines go out as one text, each closed by a line break.
  Present(PresentKind::kMedicineLines, u, m, 0, text);
  return true;
}
