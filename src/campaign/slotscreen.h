// The slot screen: the eight save slots, to pick the slot of a new game (mode 0) or a game to
// load (mode 1). It opens over `snapshot`, the frozen last frame of the screen that opened it.
#pragma once

#include <string>

#include "campaign/savegame.h"

// The slot 0..7 chosen, or -1 when cancelled. A new game's slot that holds a save, or a damaged
// one, is only taken after the player agreed to overwrite it; a load is refused (and the screen
// stays) for a save of the plus edition in the base edition and for a save that fails its check.
// Keys: the digits 1 to 8 pick a row, Up and Down move between rows, Enter confirms and Esc goes
// back; in its windows Enter is yes (or the only button) and Esc no. A close request of the
// window leaves the game (leave_game) and gives -1.
int run_slot_screen(int mode);

// What a row shows of an existing slot.
struct SlotRowTexts {
  std::string label;        // game text 92 for a save of the plus edition, else game text 70
  bool plus_label = false;  // the label is drawn in red
  std::string year;         // the year in Chinese numerals
  std::string season;       // the season's game text
  int day = 0;              // day of the season, from 1
  int money = 0;
  std::string date;
};
SlotRowTexts slot_row_texts(const SaveSlotInfo& info);
// What the row of a damaged slot shows (in red); choosing it for a new game asks first.
const char* damaged_slot_label();
