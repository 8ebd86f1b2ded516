/*
 * Runs the windows for battle conditions, rewards, level-ups and talk messages, and hands control
 * back to the caller once they are closed. The first three build a OneButtonWindow and loop on its
 * Frame, which polls input, lets the host draw its scene, and then draws the window and the
 * caller's contents on top. The talk message and the announcements go through the shared `popup`
 * state and its own loop instead. PopupScenes forwards the scene host's calls to these functions
 * with the draw function it was built with.
 */
#include "campaign/screens/popup_windows.h"

#include <algorithm>
#include <cstdio>

#include "a_lib/a_dsound.h"
#include "campaign/achievements.h"
#include "campaign/gamestate.h"
#include "campaign/screens/popup.h"
#include "newlib/display.h"
#include "newlib/fonts.h"
#include "newlib/text.h"
#include "platform/platform.h"
#include "rules/attributes.h"
#include "rules/character.h"
#include "rules/gametext.h"
#include "rules/items.h"
#include "rules/skills.h"

namespace {

constexpr int kPointSound = 0, kLevelUpSound = 3, kRewardSound = 6;
constexpr int kLevelTrigger = 4, kRewardTrigger = 5;
constexpr int kKindNames = 62;  // game text 62 + the reward kind
constexpr int kMoney = 6;
constexpr int kConditionBytes = 24;  // a line of the conditions window
constexpr int kTalkButtonX = 441, kTalkButtonY = 362, kTalkTextX = 390, kTalkTextY = 316;
constexpr uint16_t kInk = 0x0000, kItemColour = (30 << 10) | (30 << 5) | 2;

// A window of one picture set with one button that runs until the button (or Enter, or Esc).
class OneButtonWindow {
 public:
  // The object loads its picture set here and its destructor frees it, so one window can serve
  // many entries with a single load.
  OneButtonWindow(const char* set, int frame, int x, int y, int button_x, int button_y,
                  int button_base)
      : frame_(frame), x_(x), y_(y) {
    LoadPic(&set_, set, -1, 0);
    InitButton(&button_, button_x, button_y, button_base, 0, 0, 0);
  }
  ~OneButtonWindow() { FreePic(&set_); }
  // One frame: true when the button was clicked.
  template <typename Draw>
  bool Frame(const std::function<void()>& draw_below, Draw draw_contents) {
    PollInput();
    // A close request counts as an answer, so a loop over Frame also ends when the player closes
    // the program's window.
    bool done = input.close_requested || KeyPressed(plat::VK_RETURN) || KeyPressed(plat::VK_ESCAPE);
    if (input.left == kButtonHeld && PressButton(&set_, &button_, true))
      sound.PlaySoundNumber(kPointSound);
    if (input.left == kButtonReleased) {
      // The release is tested against the button before ReleaseLatch ends the press. A release
      // elsewhere leaves the window open.
      done = done || ReleasedOnButton(&set_, &button_);
      ReleaseLatch();
    }
    // The scene below is drawn afresh each frame, then the window, then its contents, then the
    // button, so this order decides what covers what.
    present.full_redraw = true;
    draw_below();
    PutFrame(&set_, frame_, x_, y_);
    draw_contents(x_, y_);
    DrawButton(&set_, &button_, true);
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(10);
    // The closing frame is still drawn, but the body of the caller's loop does not run for it.
    return done;
  }
  // Run before each entry's loop: it drops input left from before, so the click or key that closed
  // one window does not close the next at once. The KeyPressed results are thrown away on purpose.
  static void Begin() {
    FlushInput();
    KeyPressed(plat::VK_RETURN);
    KeyPressed(plat::VK_ESCAPE);
  }

 private:
  PicSet set_;
  Button button_;
  int frame_, x_, y_;
};

// Draws with whatever font the caller has set. Lines lie 24 pixels apart: three lines from y 270
// go to 270, 294 and 318.
void Lines(const std::string& text, int x, int y, int bytes) {
  const std::vector<std::string> lines = LayoutLines(text, bytes);
  for (size_t k = 0; k < lines.size(); ++k)
    ctext.Text(lines[k].c_str(), x, y + 24 * static_cast<int>(k), kInk, &screen);
}

// The name of a reward's item, "" for money or an unknown item.
std::string ItemName(const ItemReward& r) {
  // Each id is checked against its own table, so an id out of range gives an empty name and no
  // read outside the table.
  switch (r.kind) {
    case kItemMedicine:
      return r.id >= 0 && r.id < kMedicines ? medicines[r.id].name : "";
    case kItemEquipment:
      return r.id >= 0 && r.id < kMaxEquipment ? equipTypes[r.id].name : "";
    case kItemMaterial:
      return r.id >= 0 && r.id < kMaterials ? materials[r.id].name : "";
    case kItemSkillBook:
      return r.id >= 0 && r.id < kSkillSlots ? skillTable[r.id].name : "";
    case kItemRecipe:
      return r.id >= 0 && r.id < kRecipes ? recipes[r.id].name : "";
    default:
      return "";
  }
}

// The icon of a reward's kind from the shared icon sets, when the kind has one.
void DrawIcon(const ItemReward& r, int x, int y) {
  // Medicines and materials use their id as the frame, while books and recipes look up a picture
  // number. Equipment and money fall to the default, keep set at -1 and draw nothing.
  int set = -1, frame = r.id;
  switch (r.kind) {
    case kItemMedicine:
      set = kPicMedicIcons;
      break;
    case kItemMaterial:
      set = kPicMaterialIcon;
      break;
    case kItemSkillBook:
      set = kPicKfBook;
      frame = r.id >= 0 && r.id < kSkillBooks ? skillBooks[r.id].picture : -1;
      break;
    case kItemRecipe:
      set = kPicMakeBook;
      frame = r.id >= 0 && r.id < kRecipes ? recipes[r.id].picture : -1;
      break;
    default:
      break;
  }
  // Medicine and material ids have not been range-checked before this line; the set's own count is
  // what stops a bad one.
  if (set >= 0 && frame >= 0 && frame < campaignPictures.sets[set].count)
    PutFrame(&campaignPictures.sets[set], frame, x, y);
}

}  // namespace

void show_conditions(const std::string& victory, const std::string& defeat,
                     const std::function<void()>& draw_below) {
  // With the window at (356, 233) the victory text starts at (373, 270) and the defeat text at
  // (373, 355). Three victory lines take 72 of the 85 pixels between them.
  OneButtonWindow window("fightinter\\plus_popwin_condition", 0, 356, 233, 407, 410, 1);
  OneButtonWindow::Begin();
  // The font is set inside the callback because draw_below runs before it in each frame and may
  // have chosen another.
  while (!window.Frame(draw_below, [&](int x, int y) {
    ctext.SetFont(GameFont(kFontFix16));
    Lines(victory, x + 17, y + 37, kConditionBytes);
    Lines(defeat, x + 17, y + 122, kConditionBytes);
  })) {
  }
  FlushInput();
}

void show_rewards(const std::vector<ItemReward>& list,
                  const std::function<void(const ItemReward&)>& hand_on,
                  const std::function<void()>& draw_below) {
  // An empty list gives no sound, no window and no achievement check.
  if (list.empty()) return;
  sound.PlaySoundNumber(kRewardSound);
  // Calling an empty std::function throws, and ShowRewards passes one, hence the test.
  auto record = [&](const ItemReward& r) {
    if (hand_on) hand_on(r);
  };
  OneButtonWindow::Begin();
  // Three rewards are shown singly, four already go to the list.
  if (list.size() < kRewardListFrom) {
    OneButtonWindow window("fightinter\\plus_popwin_getstuff", 0, 392, 300, 465, 392, 1);
    for (const ItemReward& r : list) {
      while (!window.Frame(draw_below, [&](int x, int y) {
        ctext.SetFont(GameFont(kFontFix16));
        ctext.TextCentered(game_text(kKindNames + r.kind), x + 124, y + 31, kInk, &screen);
        char count[24];
        if (r.kind == kMoney) {
          std::snprintf(count, sizeof count, "%d", r.count);
          ctext.Text(count, x + 87, y + 58, kInk, &screen);
          return;
        }
        DrawIcon(r, x + 40, y + 50);
        ctext.Text(ItemName(r).c_str(), x + 87, y + 58, kInk, &screen);
        std::snprintf(count, sizeof count, "x %d", r.count);
        ctext.Text(count, x + 218, y + 58, kInk, &screen);
      })) {
      }
      // An entry is handed on once its own window is closed. If a close request stays set, the
      // remaining entries pass after one frame each but are still handed on.
      record(r);
      OneButtonWindow::Begin();
    }
  } else {
    OneButtonWindow window("fightinter\\plus_popwin_getstuff", 3, 335, 96, 450, 509, 4);
    int first = 0;
    const int rows = static_cast<int>(list.size());
    while (!window.Frame(draw_below, [&](int x, int y) {
      ctext.SetFont(GameFont(kFontFix16));
      // Draws the visible part of the list, beginning at `first`. Row 0 has its top at 96 + 40 =
      // 136 and row 7 at 486.
      for (int k = 0; k < kRewardListRows && first + k < rows; ++k) {
        const ItemReward& r = list[first + k];
        const int top = y + 40 + 50 * k;
        DrawIcon(r, x + 20, top + 8);
        char text[96];
        if (r.kind == kMoney)
          std::snprintf(text, sizeof text, "%s %d", game_text(kKindNames + r.kind), r.count);
        else
          std::snprintf(text, sizeof text, "%s %s", game_text(kKindNames + r.kind),
                        ItemName(r).c_str());
        ctext.Text(text, x + 64, top + 15, kItemColour, &screen);
        if (r.kind != kMoney) {
          std::snprintf(text, sizeof text, "x %2d", r.count);
          ctext.Text(text, x + 270, top + 15, kItemColour, &screen);
        }
      }
    })) {
      // One row per frame of wheel movement, kept in range. Ten rewards let `first` reach 10 - 8 =
      // 2; with five the inner max keeps it at 0.
      if (input.wheel > 0) first = std::max(0, first - 1);
      if (input.wheel < 0) first = std::min(std::max(0, rows - kRewardListRows), first + 1);
    }
    for (const ItemReward& r : list) record(r);
  }
  FlushInput();
  // Runs after the last entry is handed on, so the check can see what hand_on recorded.
  check_achievements(kRewardTrigger);
}

void show_level_ups(const std::vector<int>& characters, bool raise,
                    const std::function<void()>& draw_below) {
  if (characters.empty()) return;
  OneButtonWindow window("fightinter\\plus_manlevelup", 0, 373, 191, 395, 420, 1);
  PicSet heads;
  LoadPic(&heads, "man\\plus_manhead", -1, 0);
  for (int c : characters) {
    // A number outside the roster is skipped without a window, a sound or a raise.
    if (c < 0 || c >= kRosterSlots) continue;
    sound.PlaySoundNumber(kLevelUpSound);
    int gains[kLevelUpGains];
    // The gains are computed before the loop and before any raise, so the window shows what is to
    // come, and the same numbers in each frame.
    attributes.LevelUpPreview(c, 1, gains);
    OneButtonWindow::Begin();
    while (!window.Frame(draw_below, [&](int x, int y) {
      if (roster[c].head >= 0 && roster[c].head < heads.count)
        PutFrame(&heads, roster[c].head, x + 22, y + 20);
      ctext.SetFont(GameFont(kFontFix16));
      ctext.Text(roster[c].name, x + 158, y + 34, kInk, &screen);
      // The level has not been raised yet at this point: a Level of 4 is shown as 6.
      ctext.Number(attributes.Level(c) + 2, x + 163, y + 60, kInk, &screen);
      // Two columns of six: gain 7 goes to the right column (x + 201), second row (y + 122).
      for (int k = 0; k < kLevelUpGains; ++k)
        ctext.Number(gains[k], x + (k < 6 ? 102 : 201), y + 102 + 20 * (k % 6), kInk, &screen);
    })) {
    }
    // With `raise`, a character listed twice gets a second window worked out from the raised
    // level. Without it both windows show the same gains.
    if (!raise) continue;
    attributes.LevelUp(c);
    check_achievements(kLevelTrigger);
  }
  // The window frees its own pictures, but `heads` is a plain local and must be freed here.
  FreePic(&heads);
  FlushInput();
}

void show_talk_message(const std::string& text, int sound_number,
                       const std::function<void()>& draw_below) {
  sound.PlaySoundNumber(sound_number);
  open_popup(kPopupPartyMessage2, text);
  // open_popup centres the window, so it is moved afterwards. The corner becomes (441 - 160, 362 -
  // 134) = (281, 228), which puts the button at its fixed screen place.
  PlacePopup(kTalkButtonX - kTalkButtonLeft, kTalkButtonY - kTalkButtonTop);
  // Layout offsets count from the window's corner, so they are taken after PlacePopup: 390 - 281 =
  // 109 and 316 - 228 = 88.
  popup.layout.text_x = kTalkTextX - popup.x;
  popup.layout.text_y = kTalkTextY - popup.y;
  run_open_popup(draw_below);
}

void PopupScenes::ShowTalkMessage(const std::string& text, int sound_number) {
  show_talk_message(text, sound_number, draw_below_);
}

void PopupScenes::Announce(const std::string& text, int sound_number, int popupKind) {
  sound.PlaySoundNumber(sound_number);
  // Blocks until the window is answered; the result is dropped, so the scene cannot tell which
  // button it was.
  run_popup(popupKind, text, draw_below_);
}

void PopupScenes::ShowRewards(const std::vector<ItemReward>& items) {
  show_rewards(items, {}, draw_below_);
}

void PopupScenes::ShowConditions(const StageHeader& header) {
  show_conditions(header.victoryText, header.defeatText, draw_below_);
}

void PopupScenes::ShowLevelUps(const std::vector<int>& characters) {
  show_level_ups(characters, false, draw_below_);
}
