// The party screen's model: the shown character and its city or battle list, the three pages
// (character, skills, items), the joined characters to place and the battle's rewards to take
// after a battle. Every operation is a call that the screen maps the mouse to and tests drive
// directly; changes go into the game state and the roster at once.
//
// The confirmation windows go through PartyHost::Ask, which shows the popup and returns its
// button; the model then carries out what the first button means.
#pragma once

#include <string>
#include <vector>

#include "battle/battle_host.h"
#include "campaign/held_item.h"
#include "campaign/screens/popup.h"

enum PartyMode { kPartyMapMode = 0, kPartyEndOfBattle = 1, kPartyBattleMode = 2 };
enum PartyPage { kPageCharacter = 0, kPageSkills = 1, kPageItems = 2, kPartyPages = 3 };

constexpr int kPartyListMax = 20;    // characters listed
constexpr int kPartyHeads = 12;      // heads shown, two a row
constexpr int kJoinedMax = 6;        // the joined list of a battle
constexpr int kRewardEntries = 24;   // the battle's reward list
constexpr int kSkillRowsShown = 10;  // entries of the skill list shown at a time

// The game messages of the popups the screen opens (their kinds are PopupKind's).
enum PartyMessage {
  kMsgLearn = 0,
  kMsgMedicine = 3,
  kMsgDiscard = 5,
  kMsgDismiss = 6,
  kMsgRewardsLeft = 7,
  kMsgPlaceJoined = 16,
  kMsgReset = 17,
  kMsgBagFull = 22,  // the rewards left would not all fit
};

// Sounds of the screen.
enum PartySound {
  kSoundClick = 0,
  kSoundTab = 2,
  kSoundPlaced = 8,
  kSoundDismiss = 24,
  kSoundCarry = 27,
};

// What a popup is asked to show: its kind and game message, the character and the item it
// concerns, the reset's price, and for kind 10 the effect lines.
struct PartyAsk {
  int kind = -1;
  int message = -1;
  int character = -1;
  int itemKind = -1;
  int itemId = -1;
  int price = 0;
  bool firstDisabled = false;  // the reset that the money cannot pay
  std::vector<std::string> lines;
};

// What the screen needs from outside: the popups, sounds and the world map's pictures.
class PartyHost {
 public:
  virtual ~PartyHost() = default;
  // Shows the popup until it is closed; 0 for the first button, 1 for the second.
  virtual int Ask(const PartyAsk& ask) = 0;
  virtual void Sound(int /*number*/) {}
  // A joined character was placed: the world map redraws its character pictures.
  virtual void CitiesChanged() {}
  // The achievement check of a trigger class.
  virtual void CheckAchievements(int /*trigger*/) {}
};

class PartyScreen {
 public:
  explicit PartyScreen(PartyHost& host, HeldItem* held = &heldItem) : host_(host), held_(held) {}

  // The opening steps: map and end-of-battle modes show the first open city with a character
  // in its first place; battle mode shows the given character (and its unit) on the items page.
  // End-of-battle mode takes the joined list, the battle's rewards and the stage fought (whose
  // recruited mark a placement sets).
  void Open(PartyMode mode, int character, const std::vector<int>& joined = {},
            const std::vector<ItemReward>& rewards = {}, int stage = -1);

  // ---- state
  PartyMode mode() const { return mode_; }
  int page() const { return page_; }
  int shown() const { return shown_; }
  int shownUnit() const { return unit_; }
  int city() const { return city_; }
  int listCount() const { return count_; }
  int listed(int k) const { return k >= 0 && k < kPartyListMax ? list_[k] : -1; }
  int listPosition() const { return position_; }
  int rowOffset() const { return rowOffset_; }
  int carried() const { return carried_; }
  bool warnPending() const { return warnPending_; }
  int joined(int k) const { return k >= 0 && k < kJoinedMax ? joined_[k] : -1; }
  const ItemReward& reward(int e) const;
  int heldSkill() const { return heldSkill_; }
  bool heldSkillFromSlot() const { return heldFromSlot_; }
  int tab() const { return tab_; }
  int tabOffset(int t) const { return t >= 0 && t < kBagTabs ? tabOffset_[t] : 0; }
  const std::vector<int>& skillList() const { return skillList_; }
  int skillOffset() const { return skillOffset_; }
  const HeldItem& held() const { return *held_; }

  // ---- buttons. Each returns whether the press was accepted.
  // The close button: true when the screen closes (in end-of-battle mode the rewards left in the
  // list then go into the bags); false while it stays open.
  bool PressClose();
  bool PressPage(int page);
  void PressDismiss();
  void PressReset();

  // ---- list and city
  bool PressCity(int city);
  bool PressHead(int head);  // head 0..11 of the shown rows
  bool RowUp();
  bool RowDown();
  bool TakeJoined(int k);  // joined-list entry k becomes the carried character
  bool PlaceCarried();     // a press on the heads panel
  bool PutBackCarried();   // the right release

  // ---- skills page
  bool PressSkillEntry(int k);  // list entry k (from the list's start)
  bool PressSkillSlot(int slot);
  bool RightReleaseSkill(int slot);  // slot under the pointer, -1 none
  void ScrollSkills(int offset);

  // ---- bag panel
  bool PressTab(int tab);
  bool PressCell(int position, bool ctrl);  // a bag position of the shown tab
  bool PressBagArea();  // a press in the bag away from the cells: stores new or reward items
  bool RightReleaseBag();
  void PressSort();
  void ScrollTab(int offset);

  // ---- the card
  bool PressEquipSlot(int slot);
  bool PressCard();  // medicine or book on the character
  bool RightReleaseCard();
  // The slot that fits the held equipment (its type's slot), -1 none.
  int HighlightedSlot() const;

  // ---- reward list
  bool PickReward(int e, bool ctrl);
  bool StoreReward(int e);  // the right release on an entry
  bool PutBackReward();     // the right release while holding a reward

  // ---- beyond the buttons
  // A right click on a medicine or book of the bag: used on the shown character through the
  // same popups, as if it had been dropped on the card.
  bool UseFromBag(int position);

 private:
  void ShowCharacter(int c);
  void BuildList(int shownPosition);
  void BuildSkillList();
  void PlayHeldSound() { host_.Sound(HeldSound(*held_)); }
  bool BlocksButtons() const { return !held_->empty() || heldSkill_ >= 0; }
  void ScrollToShow(int position);
  bool UseMedicineOnShown();
  bool LearnBookOnShown();
  void Discard();
  void Dismiss();
  void StoreRewardsLeft();
  bool JoinedUnplacedBlocking() const;

  PartyHost& host_;
  HeldItem* held_;
  PartyMode mode_ = kPartyMapMode;
  int page_ = kPageCharacter;
  int shown_ = -1;
  int unit_ = -1;
  int city_ = -1;
  int list_[kPartyListMax];
  int count_ = 0;
  int position_ = 0;
  int rowOffset_ = 0;
  int carried_ = -1;
  int carriedFrom_ = -1;  // its joined-list position, -1 when taken from a city
  bool warnPending_ = false;
  bool bagWarned_ = false;  // the close told once that rewards would be lost
  int stage_ = -1;
  int joined_[kJoinedMax];
  ItemReward rewards_[kRewardEntries];
  int heldSkill_ = -1;
  bool heldFromSlot_ = false;
  int heldSlot_ = -1;
  int tab_ = kTabMedicines;
  int tabOffset_[kBagTabs] = {};
  std::vector<int> skillList_;
  int skillOffset_ = 0;
};
