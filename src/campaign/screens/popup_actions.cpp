#include "campaign/screens/popup_actions.h"

#include "campaign/achievements.h"
#include "campaign/stores.h"
#include "campaign/world.h"
#include "rules/game_state.h"
#include "rules/items.h"
#include "rules/medicine.h"
#include "rules/skills.h"

namespace {

constexpr int kLearnTrigger = 1;

// One of the held stack is used up; the last one empties the hand.
void UseOne(HeldItem* held) {
  if (--held->count <= 0) held->Clear();
}

}  // namespace

bool PopupLearnBook(int character, HeldItem* held) {
  if (!held || held->empty() || held->kind != kItemSkillBook) return false;
  const int skill = held->id;
  if (!skills.CanLearnFromBook(character, skill)) return false;
  skills.LearnFromBook(character, skill, achievementState.skillLearned);
  UseOne(held);
  check_achievements(kLearnTrigger);
  return true;
}

bool PopupSell(HeldItem* held) {
  return held && SellHeld(held) != 0;
}

std::vector<std::string> PopupUseMedicine(int character, HeldItem* held) {
  std::vector<std::string> lines;
  if (!held || held->empty() || held->kind != kItemMedicine || !CanUseMedicine(held->id, nullptr))
    return lines;
  MedicineUse use;
  use.stats = &achievementState;
  use.achievementCheck = [](int trigger) { check_achievements(trigger); };
  const int medicine = held->id;
  for (const ComposedText& line : UseMedicine(character, medicine, use))
    lines.emplace_back(line.display);
  UseOne(held);
  return lines;
}

bool PopupDiscard(HeldItem* held) {
  if (!held || held->empty()) return false;
  // Equipment from a bag or a slot is an instance of its own; new equipment is only its type.
  if (held->kind == kItemEquipment && held->origin != kHeldNew && held->origin != kHeldReward)
    FreeInstance(gameState.items, held->id);
  held->Clear();
  return true;
}

int PopupDismiss(int character) {
  return remove_character(character);
}
