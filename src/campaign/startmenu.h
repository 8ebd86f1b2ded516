// The start menu with its data version check, and the loading screen with a random tip that
// is shown before the world map and before each deployment.
#pragma once

// Game text 91 must read this, or the start menu ends the game.
constexpr const char* kDataVersion = "1.068";

// The tips of the loading screen, "tips.txt" of the edition's data folder.
constexpr int kTipCount = 64;
constexpr int kTipBytes = 128;  // texts of at most 127 bytes
struct TipList {
  int count = 0;
  char text[kTipCount][kTipBytes] = {};
};
// Reads the tips from the first line on; reading stops at the end of the table, at the 64th
// tip, or at a line (other than the first) whose number is below its line index. A missing
// file gives no tips.
void read_tips(TipList* tips);

// The start menu: 0 new game, 1 load game, 2 exit. Buttons are taken with the mouse, or with
// Up and Down (the focused button drawn as hovered) and Enter; Esc and a close request of the
// window give 2. A data version other than kDataVersion
// ends the game (the flow's end requests and the box "Data Version Error") and gives 2. The
// frame it leaves on the way out is also left in `snapshot` without the cursor, as the
// backdrop of the slot screen.
int run_start_menu();

// Stops the music and shows one of the seven loading pictures with a random tip for a second,
// without the cursor.
void show_loading_screen();
