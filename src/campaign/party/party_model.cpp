// The party screen's model.
#include "campaign/party/party_model.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "battle/medicine_battle.h"
#include "battle/units.h"
#include "campaign/achievements.h"
#include "campaign/savegame.h"
#include "campaign/world.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/medicine.h"
#include "rules/skills.h"

namespace {

// Handed to PartyHost::CheckAchievements once a book has been learned; the 6 below goes out once a
// joined character has been placed.
constexpr int kLearnTrigger = 1;
constexpr int kPlacedTrigger = 6;
constexpr int kEmptyCity = kStartCity;  // shown when no open city has a character

// Empty places and list entries hold -1, so this test comes before a number is used as an index
// into roster.
bool ValidCharacter(int c) {
  return c >= 0 && c < kRosterSlots;
}

// Whether some open city has a free place (a joined character can still be placed).
bool AnyFreePlace() {
  for (int city = 0; city < kCities; ++city) {
    if (!gameState.city_open[city]) continue;
    for (int p = 0; p < CityPlaces(city); ++p)
      if (gameState.city_members[city][p] < 0) return true;
  }
  return false;
}

// Whether the rewards left would all find room in their bags.
bool RewardsFit(const ItemReward* rewards) {
  // The rewards are stored into a copy, so asking changes nothing in the game state. Each reward
  // stored uses up room in the copy, which makes the later ones compete for what is left, as they
  // will in the real bags.
  const auto trial = std::make_unique<ItemHoldings>(gameState.items);
  bool fit = true;
  for (int e = 0; e < kRewardEntries && fit; ++e) {
    const ItemReward& r = rewards[e];
    if (r.kind < 0 || r.count < 1) continue;
    if (r.kind == kItemEquipment) {
      // Pieces of equipment do not stack: a count of 3 needs three free bag slots and three
      // instances, and running out of either ends the trial.
      for (int n = 0; n < r.count && fit; ++n) {
        const int slot = FreeEquipSlot(*trial);
        const int instance = slot < 0 ? -1 : NewInstance(*trial, r.id);
        if (instance < 0)
          fit = false;
        else
          trial->equipment_bag[slot] = instance;
      }
    } else if (BagAddItems(*trial, r.kind, r.id, r.count) > 0) {
      fit = false;
    }
  }
  return fit;
}

// The other fields keep their defaults, so callers set only the character, item or price that
// their message names.
PartyAsk AskOf(int kind, int message) {
  PartyAsk ask;
  ask.kind = kind;
  ask.message = message;
  return ask;
}

}  // namespace

// The result is a reference, so an index out of range needs an object that outlives the call; the
// static empty reward serves for that.
const ItemReward& PartyScreen::reward(int e) const {
  static const ItemReward kNone{-1, -1, 0};
  return e >= 0 && e < kRewardEntries ? rewards_[e] : kNone;
}

// Resets what belongs to one visit but leaves held_ alone, so an item already in the hand stays
// there. mode_ must be set before ShowCharacter and BuildList, because both choose their behaviour
// by it.
void PartyScreen::Open(PartyMode mode, int character, const std::vector<int>& joined,
                       const std::vector<ItemReward>& rewards, int stage) {
  mode_ = mode;
  stage_ = stage;
  carried_ = carriedFrom_ = -1;
  heldSkill_ = heldSlot_ = -1;
  heldFromSlot_ = false;
  bagWarned_ = false;
  std::fill(std::begin(tabOffset_), std::end(tabOffset_), 0);
  std::fill(std::begin(joined_), std::end(joined_), -1);
  std::fill(std::begin(rewards_), std::end(rewards_), ItemReward{-1, -1, 0});
  // Invalid numbers are skipped without leaving a gap: with 4 and 7 valid, {4, -1, 7} becomes 4, 7
  // and then -1 to the end. Entries past the sixth valid one are ignored.
  for (size_t k = 0, n = 0; k < joined.size() && n < kJoinedMax; ++k)
    if (ValidCharacter(joined[k])) joined_[n++] = joined[k];
  for (size_t k = 0; k < rewards.size() && k < kRewardEntries; ++k) rewards_[k] = rewards[k];
  rowOffset_ = 0;
  // ShowCharacter must come before BuildList(-1), which finds the list position by comparing
  // entries with shown_.
  if (mode_ == kPartyBattleMode) {
    page_ = kPageItems;
    tab_ = kTabMedicines;
    ShowCharacter(character);
    BuildList(-1);
  } else {
    page_ = kPageCharacter;
    city_ = -1;
    // Only place 0 is looked at, so a city whose members all stand in later places is passed over
    // here.
    for (int c = 0; c < kCities && city_ < 0; ++c)
      if (gameState.city_open[c] && gameState.city_members[c][0] >= 0) city_ = c;
    // Falls back to the first open city, and keeps kEmptyCity only if no city is open. Either way
    // city_ becomes a usable index before city_members is read with it.
    if (city_ < 0) {
      city_ = kEmptyCity;
      for (int c = 0; c < kCities; ++c)
        if (gameState.city_open[c]) {
          city_ = c;
          break;
        }
    }
    ShowCharacter(gameState.city_members[city_][0]);
    position_ = 0;
    BuildList(-1);
  }
  // Testing entry 0 is enough because the joined list was packed from the front. PressClose uses
  // the flag up with one message.
  warnPending_ = mode_ == kPartyEndOfBattle && joined_[0] >= 0;
}

// An invalid number becomes -1, which the other methods test before they index roster. The skill
// list is rebuilt only while its page is up; PressPage rebuilds it on the way there, so it follows
// the shown character in both cases.
void PartyScreen::ShowCharacter(int c) {
  shown_ = ValidCharacter(c) ? c : -1;
  unit_ = mode_ == kPartyBattleMode && shown_ >= 0 ? FindUnit(shown_) : -1;
  if (page_ == kPageSkills) BuildSkillList();
}

// A shownPosition of 0 or more sets the position directly; -1 leaves it to the search for shown_.
// Battle mode ignores the argument and always searches.
void PartyScreen::BuildList(int shownPosition) {
  std::fill(std::begin(list_), std::end(list_), -1);
  count_ = 0;
  if (mode_ == kPartyBattleMode) {
    // The battle list is packed in unit order and takes only units of side 0 that have a roster
    // character, so its indexes are not unit numbers.
    for (int u = 0; u < kUnitSlots && count_ < kPartyListMax; ++u) {
      const BattleUnit* unit = UsedUnit(u);
      if (unit && unit->side == 0 && ValidCharacter(unit->character))
        list_[count_++] = unit->character;
    }
    for (int k = 0; k < count_; ++k)
      if (list_[k] == shown_) position_ = k;
    // Picks the first row that brings the shown head into the twelve visible. Position 11 gives
    // row 0; position 12 gives (12 - 11 + 1) / 2 = 1, which shows entries 2 to 13.
    rowOffset_ = std::max(0, (position_ - (kPartyHeads - 1) + 1) / 2);
    return;
  }
  // A city list keeps its holes: index p is the place in the city, so entries of -1 can stand
  // between heads and count_ is not the end of the list. kCityPlaces must not exceed
  // kPartyListMax.
  for (int p = 0; p < kCityPlaces; ++p) {
    list_[p] = gameState.city_members[city_][p];
    if (list_[p] >= 0) ++count_;
    if (list_[p] >= 0 && list_[p] == shown_) position_ = p;
  }
  if (shownPosition >= 0) position_ = shownPosition;
  rowOffset_ = 0;
}

// Starts the scroll at the top again on each rebuild, since an old offset could lie past the end
// of a shorter list.
void PartyScreen::BuildSkillList() {
  skillList_.clear();
  skillOffset_ = 0;
  if (shown_ < 0) return;
  int out[kManSkills];
  const int n = characters.ListSkills(shown_, out);
  skillList_.assign(out, out + n);
}

// ---- buttons

bool PartyScreen::PressClose() {
  // An item or skill in the hand has to be put down first. A carried character is not covered by
  // this test; JoinedUnplacedBlocking looks at it in end-of-battle mode.
  if (BlocksButtons()) return false;
  host_.Sound(kSoundClick);
  if (mode_ != kPartyEndOfBattle) return true;
  // This refusal repeats on each press until it is resolved, while the two messages after it come
  // once each. With someone joined and placed and too many rewards left, the first press tells of
  // the rewards, the second of the full bag, and the third stores and closes.
  if (JoinedUnplacedBlocking()) {
    host_.Ask(AskOf(kPopupPartyMessage2, kMsgPlaceJoined));
    return false;
  }
  if (warnPending_) {
    warnPending_ = false;
    host_.Ask(AskOf(kPopupPartyMessage, kMsgRewardsLeft));
    return false;
  }
  if (!bagWarned_ && !RewardsFit(rewards_)) {
    bagWarned_ = true;
    host_.Ask(AskOf(kPopupPartyMessage, kMsgBagFull));
    return false;
  }
  StoreRewardsLeft();
  return true;
}

// Blocks only while a free place exists, so full cities cannot lock the player in the screen. The
// carried character is tested apart because TakeJoined has already removed it from joined_.
bool PartyScreen::JoinedUnplacedBlocking() const {
  for (int c : joined_)
    if (c >= 0 && roster[c].battleFlag == 0 && AnyFreePlace()) return true;
  return carried_ >= 0 && roster[carried_].battleFlag == 0 && AnyFreePlace();
}

// Sends each reward through StoreHeld in a temporary item, the same way a reward in the hand is
// stored.
void PartyScreen::StoreRewardsLeft() {
  for (ItemReward& r : rewards_) {
    if (r.kind < 0 || r.count < 1) continue;
    // One piece of equipment at a time: each becomes an instance of its own.
    while (r.count > 0) {
      HeldItem item;
      item.kind = r.kind;
      item.id = r.id;
      item.count = r.kind == kItemEquipment ? 1 : r.count;
      item.origin = kHeldReward;
      if (r.kind == kItemEquipment && r.id >= 0 && r.id < kMaxEquipment)
        item.equipment = equipTypes[r.id];
      if (StoreHeld(&item) < 0) break;
      // Equipment counts down one piece per pass, so 3 takes three passes. A stack takes over the
      // count StoreHeld left in the item, and anything still there ends the loop.
      r.count = r.kind == kItemEquipment ? r.count - 1 : item.count;
      if (!item.empty()) break;
    }
    // The entry is emptied even if part of it was not stored; that rest is given up, which is what
    // kMsgBagFull announces beforehand.
    r = ItemReward{-1, -1, 0};
  }
}

// Pressing the current page is accepted but rebuilds nothing, so the skill list keeps its scroll
// position.
bool PartyScreen::PressPage(int page) {
  if (BlocksButtons() || page < 0 || page >= kPartyPages) return false;
  host_.Sound(kSoundTab);
  if (page == page_) return true;
  page_ = page;
  if (page_ == kPageSkills) BuildSkillList();
  return true;
}

// One button with two uses: an item in the hand is discarded, and with an empty hand the character
// is dismissed. That is why only a held skill blocks it, not BlocksButtons.
void PartyScreen::PressDismiss() {
  if (heldSkill_ >= 0) return;
  host_.Sound(kSoundDismiss);
  if (!held_->empty()) {
    PartyAsk ask = AskOf(kPopupDiscard, kMsgDiscard);
    ask.itemKind = held_->kind;
    ask.itemId = held_->id;
    if (host_.Ask(ask) == 0) Discard();
    return;
  }
  if (shown_ < 0 || roster[shown_].battleFlag == 0 || mode_ == kPartyBattleMode) return;
  // With nobody carried, the shown character must belong to a city, or there is no list to remove
  // it from.
  if (carried_ < 0 && CityOf(shown_) < 0) return;
  PartyAsk ask = AskOf(kPopupDismiss, kMsgDismiss);
  ask.character = carried_ >= 0 ? carried_ : shown_;
  if (host_.Ask(ask) == 0) Dismiss();
}

// Only equipment taken from the bag or a slot has an instance to free. For new and reward items
// held_->id is still the equipment type, and freeing that number would hit an unrelated instance.
void PartyScreen::Discard() {
  if (held_->kind == kItemEquipment && held_->origin != kHeldNew && held_->origin != kHeldReward)
    FreeInstance(gameState.items, held_->id);
  held_->Clear();
}

// A carried character is in neither joined_ nor a city, so forgetting the carry is enough to let
// it go; its roster record is not touched.
void PartyScreen::Dismiss() {
  if (carried_ >= 0) {  // the character being placed leaves instead
    carried_ = carriedFrom_ = -1;
    return;
  }
  ManRecord& man = roster[shown_];
  // The equipment moves to the bag before the character is removed. The free slot is looked up
  // again for each piece because the previous one may have filled it; with the bag full, a piece
  // stays on the record.
  for (int slot = 0; slot < kManEquipSlots; ++slot) {
    const int free = FreeEquipSlot(gameState.items);
    if (man.equip[slot] < 0 || free < 0) continue;
    gameState.items.equipment_bag[free] = TakeOff(man, slot);
  }
  remove_character(shown_);
  ShowCharacter(gameState.city_members[city_][0]);
  BuildList(0);
}

void PartyScreen::PressReset() {
  if (BlocksButtons() || shown_ < 0) return;
  host_.Sound(kSoundClick);
  PartyAsk ask = AskOf(kPopupSkillReset, kMsgReset);
  ask.character = shown_;
  // Read once, before the reset and the resets counter change anything, so the amount charged is
  // the amount the popup showed.
  ask.price = characters.SkillResetPrice(shown_);
  ask.firstDisabled = Money() < ask.price;
  // The money is tested again besides the disabled button, so an answer of 0 alone cannot make the
  // player pay more than he has.
  if (host_.Ask(ask) != 0 || Money() < ask.price) return;
  SkillResetInputs in;
  in.storyVariable35 = gameState.stage_cleared[kExpansionPrologue];
  in.levelSkillPoints = levelTables.skillPoints;
  in.levelCount = LevelCap();
  characters.ResetSkills(shown_, in);
  AddMoney(-ask.price);
  ++roster[shown_].resets;
  if (page_ == kPageSkills) BuildSkillList();
}

// ---- list and city

bool PartyScreen::PressCity(int city) {
  // A carried character does not block the change: this is how it is brought to another city,
  // since PlaceCarried uses city_.
  if (heldSkill_ >= 0 || mode_ == kPartyBattleMode || city < 0 || city >= kCities ||
      !gameState.city_open[city] || city == city_)
    return false;
  host_.Sound(kSoundTab);
  city_ = city;
  ShowCharacter(gameState.city_members[city_][0]);
  BuildList(0);
  return true;
}

bool PartyScreen::PressHead(int head) {
  if (heldSkill_ >= 0 || head < 0 || head >= kPartyHeads) return false;
  // Heads count from the first visible row, two a row: with rowOffset_ 1, head 0 is list entry 2.
  const int k = rowOffset_ * 2 + head;
  const int c = listed(k);
  if (c < 0 || c == shown_) return false;
  host_.Sound(kSoundClick);
  position_ = k;
  carried_ = carriedFrom_ = -1;
  ShowCharacter(c);
  return true;
}

bool PartyScreen::RowUp() {
  if (!Edition().plus || mode_ != kPartyBattleMode || count_ <= kPartyHeads || rowOffset_ <= 0)
    return false;
  host_.Sound(kSoundTab);
  --rowOffset_;
  return true;
}

// Stops once the last entry is visible: with 15 characters it goes from row 0 to 1 (12 < 15) and
// to 2 (14 < 15), then refuses (16 >= 15).
bool PartyScreen::RowDown() {
  if (!Edition().plus || mode_ != kPartyBattleMode || count_ <= kPartyHeads ||
      rowOffset_ * 2 + kPartyHeads >= count_)
    return false;
  host_.Sound(kSoundTab);
  ++rowOffset_;
  return true;
}

// Moves the character out of joined_ into carried_, so it is never in both, and remembers the
// entry for PutBackCarried. Only one can be carried at a time.
bool PartyScreen::TakeJoined(int k) {
  if (mode_ == kPartyMapMode || page_ != kPageCharacter || carried_ >= 0 || heldSkill_ >= 0 ||
      joined(k) < 0)
    return false;
  carried_ = joined_[k];
  carriedFrom_ = k;
  joined_[k] = -1;
  host_.Sound(kSoundCarry);
  ShowCharacter(carried_);
  return true;
}

bool PartyScreen::PlaceCarried() {
  if (carried_ < 0 || mode_ != kPartyEndOfBattle) return false;
  // A negative result means the character was not placed. Nothing has changed by then, so it stays
  // carried and another city can be tried.
  const int place = place_character(city_, carried_);
  if (place < 0) return false;
  // Kept in a local because carried_ is cleared before the character is shown and the achievements
  // are checked.
  const int c = carried_;
  roster[c].joined = 1;
  if (stage_ >= 0 && stage_ < kStages) gameState.stage_recruited[stage_] = 1;
  achievementState.recruited[c] = 1;
  carried_ = carriedFrom_ = -1;
  host_.CitiesChanged();
  ShowCharacter(c);
  BuildList(place);
  host_.Sound(kSoundPlaced);
  host_.CheckAchievements(kPlacedTrigger);
  return true;
}

bool PartyScreen::PutBackCarried() {
  if (carried_ < 0) return false;
  int k = carriedFrom_;
  // Prefers the entry it came from, otherwise the first free one. std::find gives kJoinedMax when
  // none is free, and the test below then keeps the write inside the array.
  if (k < 0 || joined_[k] >= 0)
    k = static_cast<int>(std::find(joined_, joined_ + kJoinedMax, -1) - joined_);
  if (k < kJoinedMax) joined_[k] = carried_;
  carried_ = carriedFrom_ = -1;
  return true;
}

// ---- skills page

bool PartyScreen::PressSkillEntry(int k) {
  if (page_ != kPageSkills || shown_ < 0) return false;
  if (heldSkill_ >= 0) {  // dropped on the list: nothing changes
    // Picking a skill from a slot has already emptied that slot, so letting it go over the list is
    // how a battle skill is taken off.
    heldSkill_ = heldSlot_ = -1;
    heldFromSlot_ = false;
    return true;
  }
  if (k < 0 || k >= static_cast<int>(skillList_.size())) return false;
  heldSkill_ = skillList_[k];
  heldFromSlot_ = false;
  heldSlot_ = -1;
  return true;
}

// Picks up, places or swaps, writing straight into the roster. Picking up empties the slot at
// once, so until it is put somewhere the skill exists only in the hand.
bool PartyScreen::PressSkillSlot(int slot) {
  if (page_ != kPageSkills || shown_ < 0 || slot < 0 || slot >= kManBattleSkills) return false;
  int32_t& s = roster[shown_].battleSkills[slot];
  if (heldSkill_ < 0) {
    if (s < 0) return false;
    heldSkill_ = s;
    heldFromSlot_ = true;
    heldSlot_ = slot;
    s = -1;
    return true;
  }
  const int put = heldSkill_;
  const int back = s;
  s = put;
  // Skill 17 put on a slot holding 40 leaves 17 there and 40 in the hand. An empty slot, or one
  // with the same skill, leaves the hand empty.
  if (back < 0 || back == put) {
    heldSkill_ = heldSlot_ = -1;
    heldFromSlot_ = false;
  } else {
    heldSkill_ = back;
    heldFromSlot_ = true;
    heldSlot_ = slot;
  }
  return true;
}

bool PartyScreen::RightReleaseSkill(int slot) {
  if (page_ != kPageSkills || shown_ < 0) return false;
  int32_t* slots = roster[shown_].battleSkills;
  if (heldSkill_ >= 0) {
    if (!heldFromSlot_) return false;
    // After a swap the origin slot already holds the new skill, so the one in the hand is let go
    // instead of overwriting it.
    if (slots[heldSlot_] < 0) slots[heldSlot_] = heldSkill_;
    heldSkill_ = heldSlot_ = -1;
    heldFromSlot_ = false;
    return true;
  }
  if (slot < 0 || slot >= kManBattleSkills || slots[slot] < 0) return false;
  slots[slot] = -1;
  return true;
}

void PartyScreen::ScrollSkills(int offset) {
  // Offsets count rows of two skills, five rows shown: 13 skills make 7 rows, so the offset runs
  // from 0 to 2.
  const int rows = (static_cast<int>(skillList_.size()) + 1) / 2;
  skillOffset_ = std::clamp(offset, 0, std::max(rows - kSkillRowsShown / 2, 0));
}

// ---- bag panel

bool PartyScreen::PressTab(int tab) {
  if (tab < 0 || tab >= kBagTabs) return false;
  host_.Sound(kSoundTab);
  tab_ = tab;
  return true;
}

void PartyScreen::ScrollTab(int offset) {
  tabOffset_[tab_] = std::clamp(offset, 0, kBagEntries - 1);
}

// Scrolls as little as needed. The medicine tab's quick row is always visible, so it needs no
// scrolling and leaves two rows to scroll; the other tabs have three. On the equipment tab
// position 35 is row 4, and offset 0 becomes 2 to show rows 2 to 4.
void PartyScreen::ScrollToShow(int position) {
  if (position < 0) return;
  const int first = tab_ == kTabMedicines ? kQuickRow : 0;
  const int rows = tab_ == kTabMedicines ? 2 : 3;
  if (position < first) return;
  const int row = (position - first) / 8;
  int& offset = tabOffset_[tab_];
  if (row < offset) offset = row;
  if (row >= offset + rows) offset = row - rows + 1;
}

bool PartyScreen::PressBagArea() {
  if (held_->empty() || (held_->origin != kHeldNew && held_->origin != kHeldReward)) return false;
  // Taken before StoreHeld, which can empty the item and with it the kind.
  const int tab = TabOfKind(held_->kind);
  const int p = StoreHeld(held_);
  if (p < 0) return false;
  tab_ = tab;
  ScrollToShow(p);
  return true;
}

// New and reward items go wherever StoreHeld finds room, whatever cell was pressed. Items picked
// up earlier are dropped on the very cell, but only on the tab of their kind.
bool PartyScreen::PressCell(int position, bool ctrl) {
  if (position < 0 || position >= kBagEntries) return false;
  if (held_->empty()) {
    if (!PickFromBag(tab_, position, ctrl, held_)) return false;
    PlayHeldSound();
    return true;
  }
  if (held_->origin == kHeldNew || held_->origin == kHeldReward) return PressBagArea();
  if (TabOfKind(held_->kind) != tab_) return false;
  // Played before the drop, because the sound depends on the held item and the drop can change it.
  PlayHeldSound();
  return DropOnBag(position, held_) != 0;
}

bool PartyScreen::RightReleaseBag() {
  if (held_->empty() || held_->origin != kHeldFromBag) return false;
  const int p = StoreHeld(held_);
  if (p < 0) return false;
  ScrollToShow(p);
  return true;
}

void PartyScreen::PressSort() {
  host_.Sound(kSoundClick);
  SortBag(tab_);
}

// ---- the card

int PartyScreen::HighlightedSlot() const {
  if (held_->empty() || held_->kind != kItemEquipment) return -1;
  return SlotOfType(held_->equipment.type);
}

// With an empty hand takes the piece off; a medicine or book is passed to PressCard. Held
// equipment goes to the slot of its type, whichever slot was pressed.
bool PartyScreen::PressEquipSlot(int slot) {
  if (page_ != kPageItems || shown_ < 0 || slot < 0 || slot >= kManEquipSlots) return false;
  ManRecord& man = roster[shown_];
  if (held_->empty()) {
    const int instance = man.equip[slot];
    if (!UsedInstance(gameState.items, instance)) return false;
    TakeOff(man, slot);
    held_->Clear();
    held_->kind = kItemEquipment;
    held_->id = instance;
    held_->count = 1;
    held_->origin = kHeldFromSlot;
    held_->originPosition = slot;
    held_->originCharacter = shown_;
    held_->equipment = gameState.items.equipment_instances[instance];
    tab_ = kTabEquipment;
    PlayHeldSound();
    return true;
  }
  if (held_->kind != kItemEquipment) return PressCard();
  const bool created = held_->origin == kHeldNew || held_->origin == kHeldReward;
  // A new or reward piece gets its instance now, because CanWear and Wear work on one. If it is
  // refused the instance is freed again and the item stays in the hand as it was.
  const int instance = created ? NewInstance(gameState.items, held_->id) : held_->id;
  const EquipRecord* piece = UsedInstance(gameState.items, instance);
  if (!piece) return false;
  if (!CanWear(shown_, WearerOf(man), *piece)) {
    if (created) FreeInstance(gameState.items, instance);
    host_.Sound(kSoundRefused);
    return false;
  }
  const int own = SlotOfType(piece->type);
  const int before = TakeOff(man, own);
  Wear(man, shown_, gameState.items, instance);
  host_.Sound(HeldSound(*held_));
  held_->Clear();
  // The piece worn before moves into the hand, marked as coming from this slot, so
  // RightReleaseCard can put it back while the slot is empty.
  if (UsedInstance(gameState.items, before)) {
    held_->kind = kItemEquipment;
    held_->id = before;
    held_->count = 1;
    held_->origin = kHeldFromSlot;
    held_->originPosition = own;
    held_->originCharacter = shown_;
    held_->equipment = gameState.items.equipment_instances[before];
  }
  return true;
}

bool PartyScreen::RightReleaseCard() {
  if (held_->empty() || held_->kind != kItemEquipment || held_->origin != kHeldFromSlot)
    return false;
  // Goes back to the character it was taken from, who need not be the one shown now.
  const int c = held_->originCharacter;
  const int slot = held_->originPosition;
  if (!ValidCharacter(c) || slot < 0 || slot >= kManEquipSlots || roster[c].equip[slot] >= 0)
    return false;
  roster[c].equip[slot] = held_->id;
  held_->Clear();
  return true;
}

bool PartyScreen::PressCard() {
  // Medicines and books are used singly, so a stack in the hand is refused.
  if (shown_ < 0 || held_->empty() || held_->count != 1) return false;
  if (held_->kind == kItemMedicine) return UseMedicineOnShown();
  if (held_->kind == kItemSkillBook) return LearnBookOnShown();
  return false;
}

bool PartyScreen::UseMedicineOnShown() {
  const int m = held_->id;
  MedicineUnit view;
  // The unit's view is filled and passed only in battle; elsewhere CanUseMedicine gets a null
  // pointer.
  if (mode_ == kPartyBattleMode) view = MedicineUnitOf(unit_, m);
  if (!CanUseMedicine(m, mode_ == kPartyBattleMode ? &view : nullptr)) return false;
  PartyAsk ask = AskOf(kPopupMedicine, kMsgMedicine);
  ask.character = shown_;
  ask.itemKind = kItemMedicine;
  ask.itemId = m;
  // Declining still counts as an accepted press, and the medicine stays in the hand. UseFromBag
  // therefore looks at the hand and not only at the result.
  if (host_.Ask(ask) != 0) return true;
  MedicineUse use;
  if (mode_ == kPartyBattleMode) use.battle = &unitMedicineBattle;
  use.stats = &achievementState;
  use.achievementCheck = [this](int trigger) { host_.CheckAchievements(trigger); };
  const std::vector<ComposedText> lines = UseMedicine(shown_, m, use);
  held_->Clear();
  // The popup's text comes from these lines, so it has no message number.
  PartyAsk shown = AskOf(kPopupMedicineEffect, -1);
  for (const ComposedText& line : lines) shown.lines.emplace_back(line.display);
  host_.Ask(shown);
  return true;
}

bool PartyScreen::LearnBookOnShown() {
  const int k = held_->id;
  if (!skills.CanLearnFromBook(shown_, k)) {
    host_.Sound(kSoundRefused);
    return false;
  }
  PartyAsk ask = AskOf(kPopupLearn, kMsgLearn);
  ask.character = shown_;
  ask.itemKind = kItemSkillBook;
  ask.itemId = k;
  if (host_.Ask(ask) != 0) return true;
  skills.LearnFromBook(shown_, k, achievementState.skillLearned);
  held_->Clear();
  host_.CheckAchievements(kLearnTrigger);
  if (page_ == kPageSkills) BuildSkillList();
  return true;
}

bool PartyScreen::UseFromBag(int position) {
  if (!held_->empty() || shown_ < 0 || (tab_ != kTabMedicines && tab_ != kTabBooks)) return false;
  if (!PickFromBag(tab_, position, false, held_)) return false;
  // Puts the item back in three cases: a recipe, which shares the books tab, a refused press, and
  // a popup answered with no, where PressCard returns true but the hand is still full.
  if (held_->kind == kItemRecipe || !PressCard() || !held_->empty()) {
    StoreHeld(held_);
    return false;
  }
  return true;
}

// ---- reward list

bool PartyScreen::PickReward(int e, bool ctrl) {
  if (mode_ == kPartyMapMode || page_ != kPageItems || !held_->empty() || e < 0 ||
      e >= kRewardEntries)
    return false;
  ItemReward& r = rewards_[e];
  if (r.kind < 0 || r.kind > kItemRecipe || r.count < 1) return false;
  held_->Clear();
  held_->kind = r.kind;
  held_->id = r.id;
  // Equipment comes one piece at a time; other kinds come singly, or with ctrl up to kStackMax.
  held_->count = r.kind == kItemEquipment || !ctrl ? 1 : std::min(r.count, kStackMax);
  held_->origin = kHeldReward;
  held_->originPosition = e;
  if (r.kind == kItemEquipment && r.id >= 0 && r.id < kMaxEquipment)
    held_->equipment = equipTypes[r.id];
  r.count -= held_->count;
  if (r.count <= 0) r = ItemReward{-1, -1, 0};
  tab_ = TabOfKind(held_->kind);
  PlayHeldSound();
  return true;
}

bool PartyScreen::StoreReward(int e) {
  if (!held_->empty() || !PickReward(e, true)) return false;
  const int p = StoreHeld(held_);
  // Whatever StoreHeld could not take returns to the reward entry, so the hand ends up empty.
  if (!held_->empty()) PutBackReward();
  if (p >= 0) ScrollToShow(p);
  return p >= 0;
}

bool PartyScreen::PutBackReward() {
  if (held_->empty() || held_->origin != kHeldReward) return false;
  const int e = held_->originPosition;
  if (e < 0 || e >= kRewardEntries) return false;
  ItemReward& r = rewards_[e];
  // The entry is either used up and is filled again, or still has the same item and grows: 3 left
  // and 1 held make 4. Any other content keeps the item in the hand.
  if (r.kind < 0) {
    r = ItemReward{held_->kind, held_->id, held_->count};
  } else if (r.kind == held_->kind && r.id == held_->id) {
    r.count += held_->count;
  } else {
    return false;
  }
  held_->Clear();
  return true;
}
