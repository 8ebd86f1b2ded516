#include "campaign/startmenu.h"

#include <cstring>

#include "a_lib/a_dsound.h"
#include "campaign/flow.h"
#include "rules/gametext.h"
#include "newlib/CExecl.h"
#include "newlib/display.h"
#include "newlib/edition.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "newlib/text.h"
#include "newlib/tools.h"
#include "platform/platform.h"

namespace {

constexpr int kMenuMusic = 200;
constexpr int kPointSound = 0;  // a button pressed
constexpr int kVersionColour = 32736;
constexpr int kTipColour = 32736;
constexpr int kShadow = 0;

// Buttons 0 new game, 1 load game, 2 exit: faces 1, 3 and 5 (pressed + 1); the background
// carries their idle faces.
constexpr int kButtons = 3;
constexpr int kButtonX = 430, kButtonY = 440, kButtonStep = 34;

constexpr int kLoadingPictures = 7;
constexpr int kTipX = 497, kTipY = 520;
constexpr uint32_t kLoadingWait = 1000;

void DrawMenu(const PicSet* pics, Button* buttons) {
  PutFrame(pics, 0, 0, 0);
  ctext.SetFont(GameFont(kFontFix16));
  if (Edition().plus) {
    ctext.ScreenText(game_text(92), 10, 748, kVersionColour);
    ctext.ScreenText(kDataVersion, 52, 748, kVersionColour);
  } else {
    ctext.ScreenText(kDataVersion, 10, 748, kVersionColour);
  }
  for (int k = 0; k < kButtons; ++k) DrawButton(pics, &buttons[k], true);
}

}  // namespace

void read_tips(TipList* tips) {
  *tips = TipList{};
  CExecl table;
  table.Open(DataPath("tips.txt").c_str());
  for (int line = 0; line < table.RowCount() && tips->count < kTipCount; ++line) {
    table.SetRow(line);
    const int number = table.ReadInt(line);
    if (line > 0 && number < line) break;
    CopyField(tips->text[tips->count++], kTipBytes, table.ReadText(line));
  }
}

int run_start_menu() {
  PicSet pics;
  LoadPic(&pics, "interface\\plus_startmenu", -1, 0);
  Button buttons[kButtons];
  for (int k = 0; k < kButtons; ++k)
    InitButton(&buttons[k], kButtonX, kButtonY + k * kButtonStep, 1 + 2 * k, 1, 0, 0);
  sound.PlayMusicNumber(kMenuMusic);

  if (std::strcmp(game_text(91), kDataVersion) != 0) {
    FreePic(&pics);
    flow.quit = true;
    flow.leave_campaign = true;
    plat::MessageBox("Data Version Error", "");
    return 2;
  }

  FlushInput();
  present.full_redraw = true;
  present.cursor_visible = true;
  present.cursor_frame = 0;
  ClearDirty();
  for (;;) {
    PollInput();
    int chosen = -1;
    if (input.left == kButtonHeld) {
      for (int k = 0; k < kButtons; ++k)
        if (PressButton(&pics, &buttons[k], true)) sound.PlaySoundNumber(kPointSound);
    } else if (input.left == kButtonReleased) {
      for (int k = 0; k < kButtons; ++k)
        if (ReleasedOnButton(&pics, &buttons[k])) chosen = k;
      ReleaseLatch();
    }
    if (chosen >= 0) {
      // The last frame, without the cursor, stays in the snapshot for the slot screen.
      present.full_redraw = true;
      present.snapshot_request = true;
      DrawMenu(&pics, buttons);
      Present(&cursor_set, present.cursor_frame);
      present.snapshot_request = false;
      FreePic(&pics);
      return chosen;
    }
    DrawMenu(&pics, buttons);
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(10);
  }
}

void show_loading_screen() {
  sound.StopMusic();
  TipList tips;
  read_tips(&tips);
  const char* tip = tips.count > 0 ? tips.text[tools.Rand(tips.count)] : "";
  PicSet pics;
  LoadPic(&pics, "interface\\plus_loading", -1, 0);
  present.full_redraw = true;
  ClearDirty();
  SetClip(&screen, nullptr);
  Clear(&screen);
  PutFrame(&pics, tools.Rand(kLoadingPictures), 0, 0);
  ctext.SetFont(GameFont(kFontFix16));
  ctext.ScreenTextCenteredShadow(tip, kTipX, kTipY, kTipColour, kShadow);
  Present(&cursor_set, present.cursor_frame);
  plat::Sleep(kLoadingWait);
  FreePic(&pics);
  present.full_redraw = true;
}
