/*
 * Plays full-screen pictures with text that appears line by line, and shows single event pictures
 * with a sound. PlaySequence owns the loop: it polls input, asks the player for a frame, presents
 * it and sleeps. In the player, Frame first moves a small state machine on by the clock and then
 * draws the state reached, so state changes and drawing stay apart. Fades work from a saved copy
 * of the screen, which has to be taken while the old picture is still drawn there. The ending,
 * title and expansion sequences are only parameter sets for that one player.
 */
#include "scripts/sequences.h"

#include <cstdio>
#include <cstring>

#include "a_lib/a_dsound.h"
#include "a_lib/a_pic.h"
#include "a_lib/a_util.h"
#include "newlib/CExecl.h"
#include "newlib/display.h"
#include "newlib/edition.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "newlib/text.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kFadeStepMs = 10;
constexpr int kFadeInTop = 512;  // the fade-in's alpha runs 0..512
constexpr uint32_t kRampStepMs = 51;
constexpr int kRampSteps = 8;
constexpr uint32_t kLinePauseMs = 800;
constexpr uint32_t kPageWaitMs = 1000;
constexpr uint32_t kFrameSleepMs = 10;
constexpr uint32_t kEventPictureMs = 2000;

const a_rect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

}  // namespace

int ReadPictureText(const char* path, int picture, PictureText* text) {
  *text = PictureText{};
  CExecl table;
  // The text was reset first, so a file that cannot be opened leaves page_count 0. BeginPicture
  // ignores the result, and the picture then plays without text.
  if (!table.Open(path)) return 0;
  bool inside = false;
  for (int row = 0; row < table.RowCount(); ++row) {
    const char* key = table.CellText(0, row);
    if (std::strcmp(key, "PIC_INDEX") == 0) {
      // The next PIC_INDEX ends the section even if it repeats the same number, so only the first
      // section of a picture counts.
      if (inside) break;
      inside = table.CellInt(1, row) == picture;
    } else if (!inside) {
      continue;
    } else if (std::strcmp(key, "PIC_PUT") == 0) {
      text->x = table.CellInt(1, row);
      text->y = table.CellInt(2, row);
    } else if (std::strcmp(key, "PIC_TEXT") == 0) {
      const int page = table.CellInt(1, row);
      if (page < 0 || page >= kPictureTextPages) {
        a_log("%s: row %d: page %d is not 0..3", path, row, page);
      } else if (text->line_count[page] >= kPictureTextLines) {
        a_log("%s: row %d: page %d has four lines already", path, row, page);
      } else {
        CopyField(text->lines[page][text->line_count[page]++], kPictureTextBytes,
                  table.CellText(2, row));
        // Pages may come in any order or be skipped. Rows for page 2 alone give page_count 3, and
        // pages 0 and 1 stay empty but still take their wait.
        if (page + 1 > text->page_count) text->page_count = page + 1;
      }
    }
  }
  return 1;
}

// ---- the player

SequencePlayer::~SequencePlayer() {
  FreePic(&set_);
  Free(&back_);
}

void SequencePlayer::Start(const Sequence& sequence, uint32_t now) {
  sequence_ = sequence;
  // A negative count is replaced by the number of frames in the file. With no pictures at all the
  // player is done at once, and the first Frame returns false.
  count_ = sequence.count >= 0 ? sequence.count : FrameCount(sequence.pictures.c_str());
  if (count_ <= 0) {
    phase_ = Phase::kDone;
    return;
  }
  BeginPicture(0, now);
}

void SequencePlayer::KeepScreen() {
  // The surface is created once and reused by the later fades; the destructor frees it.
  if (!back_.pixels) {
    CreateSurface16(&back_, kScreenWidth, kScreenHeight);
    SetColorKey(&back_, -1);  // every colour of the screen is drawn back
  }
  SetClip(&screen, nullptr);
  Blit(&back_, 0, 0, &screen, 0, 0, kScreenWidth, kScreenHeight);
}

void SequencePlayer::BeginPicture(int i, uint32_t now) {
  picture_ = i;
  page_ = line_ = 0;
  FreePic(&set_);
  // Only picture i is loaded into the set, which is why Draw asks for frame 0 whatever picture_
  // is.
  LoadPic(&set_, sequence_.pictures.c_str(), i, 1);
  ReadPictureText(sequence_.texts.c_str(), i, &text_);
  full_ = true;
  if (sequence_.fade_in) {
    // The picture fades in over what the screen shows now.
    KeepScreen();
    phase_ = Phase::kFadeIn;
    level_ = 0;
    step_ = 1;
    mark_ = now;
  } else {
    BeginPage(0, now);
  }
}

void SequencePlayer::BeginPage(int page, uint32_t now) {
  mark_ = now;
  // page_ and line_ keep their values here, so Draw goes on showing the last page with its lines
  // complete. A picture without text comes here with page 0 and waits only wait_after.
  if (page >= text_.page_count) {
    phase_ = Phase::kAfter;  // the last page stays on the screen
    return;
  }
  full_ = true;  // the page replaces the lines on the screen
  page_ = page;
  line_ = 0;
  ramp_ = 0;
  phase_ = text_.line_count[page] > 0 ? Phase::kLine : Phase::kPageWait;
}

void SequencePlayer::Advance(uint32_t now) {
  // Unsigned subtraction stays right when the clock wraps. Each step restarts mark_ at now, so a
  // late frame makes one step and does not catch up on missed ones.
  const uint32_t passed = now - mark_;
  switch (phase_) {
    case Phase::kFadeIn:
      if (passed >= kFadeStepMs) {
        // The level follows 1, 3, 6, 10 and so on: 496 after 31 steps and 528 after 32, so a
        // fade-in takes at least 320 ms.
        level_ += step_++;
        mark_ = now;
      }
      // The page begins in the same call, so a level past the top is never drawn; the strongest
      // alpha passed on is 496 / 2 = 248.
      if (level_ >= kFadeInTop) BeginPage(0, now);
      break;
    case Phase::kLine:
      if (passed < kRampStepMs) break;
      mark_ = now;
      if (ramp_ < kRampSteps - 1) {
        ++ramp_;
      } else {
        // Ramp step 7 has had its 51 ms here. Raising line_ makes Draw count the line as finished,
        // and the same value is the index of the next line.
        ++line_;  // complete: white from now on
        phase_ = line_ < text_.line_count[page_] ? Phase::kPause : Phase::kPageWait;
      }
      break;
    case Phase::kPause:
      if (passed >= kLinePauseMs) {
        ramp_ = 0;
        mark_ = now;
        phase_ = Phase::kLine;
      }
      break;
    case Phase::kPageWait:
      if (passed >= kPageWaitMs) BeginPage(page_ + 1, now);
      break;
    case Phase::kAfter:
      if (passed < sequence_.wait_after) break;
      // The next picture fades in over this one and the last one fades out, both as drawn
      // without the pointer.
      full_ = true;
      Draw();
      if (picture_ + 1 < count_) {
        BeginPicture(picture_ + 1, now);
      } else {
        // The copy needs the frame that Draw has just painted. After it the fade-out works from
        // back_ alone, so the picture can be freed.
        KeepScreen();
        FreePic(&set_);
        phase_ = Phase::kFadeOut;
        level_ = 256;
        step_ = 1;
        mark_ = now;
      }
      break;
    case Phase::kFadeOut:
      if (passed >= kFadeStepMs) {
        level_ -= step_++;
        mark_ = now;
        // After 22 steps the level is 256 - 253 = 3 and the next step gives -20. It never lands on
        // 0, so the level - 1 that Draw passes on stays within 255 to 2.
        if (level_ < 0) phase_ = Phase::kDone;
      }
      break;
    case Phase::kDone:
      break;
  }
}

void SequencePlayer::Draw() {
  const a_frame* picture = FrameOf(&set_, 0);
  // kDone belongs here so that the frame in which the fade-out ends is painted plain black.
  if (phase_ == Phase::kFadeIn || phase_ == Phase::kFadeOut || phase_ == Phase::kDone) {
    SetClip(&screen, nullptr);
    present.full_redraw = true;
    if (phase_ == Phase::kFadeIn) {
      Blit(&screen, 0, 0, &back_, 0, 0, kScreenWidth, kScreenHeight);
      if (picture) DrawFrameFade(picture, &screen, 0, 0, level_ / 2);
    } else {
      FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, 0);
      // BlitFade weighs the source with its level + 1.
      if (phase_ == Phase::kFadeOut)
        BlitFade(&screen, 0, 0, &back_, 0, 0, kScreenWidth, kScreenHeight, level_ - 1);
    }
    full_ = true;  // what follows a fade draws the whole picture again
    return;
  }
  if (full_) {
    present.full_redraw = true;
    full_ = false;
  }
  ForEachPaintRect(kWholeScreen, [&] {
    FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, 0);
    if (picture) DrawFrame(picture, &screen, 0, 0);
  });
  if (page_ >= text_.page_count) return;
  ctext.SetFont(GameFont(kFontWeibai20));
  const int shown = phase_ == Phase::kLine ? line_ + 1 : line_;
  for (int l = 0; l < shown && l < text_.line_count[page_]; ++l) {
    const bool current = phase_ == Phase::kLine && l == line_;
    ctext.ScreenTextOutlineTracked(text_.lines[page_][l], text_.x, text_.y + kPictureLineStep * l,
                                   current ? PictureRampColour(ramp_) : kPictureTextWhite, 0);
  }
}

bool SequencePlayer::Frame(uint32_t now) {
  if (phase_ == Phase::kDone) return false;
  Advance(now);
  Draw();
  return phase_ != Phase::kDone;
}

namespace {

bool Skipped() {
  // The close request is only read and not reset, so the caller still finds it set. A click counts
  // when the button is released.
  return input.close_requested || input.left == kButtonReleased || KeyPressed(plat::VK_ESCAPE) ||
         KeyPressed(plat::VK_RETURN);
}

}  // namespace

void PlaySequence(const Sequence& sequence) {
  if (sequence.music >= 0) sound.PlayMusicNumber(sequence.music);
  FlushInput();
  KeyPressed(plat::VK_ESCAPE);
  KeyPressed(plat::VK_RETURN);
  const bool cursor = present.cursor_visible;
  present.cursor_visible = false;
  ClearDirty();
  SequencePlayer player;
  player.Start(sequence, Elapsed());
  for (;;) {
    PollInput();
    // Leaving here bypasses the Present below, so this branch clears and presents the black screen
    // itself.
    if (sequence.skippable && Skipped()) {
      SetClip(&screen, nullptr);
      Clear(&screen);
      present.full_redraw = true;
      Present(&cursor_set, present.cursor_frame);
      break;
    }
    const bool more = player.Frame(Elapsed());
    Present(&cursor_set, present.cursor_frame);
    // Tested after Present, because the last frame, for which Frame returns false, is the black
    // one and still has to reach the display.
    if (!more) break;
    plat::Sleep(kFrameSleepMs);
  }
  present.cursor_visible = cursor;
  present.full_redraw = true;
}

// ---- the event picture

void ShowEventPicture(int e) {
  // The gb edition is tested first, so its pictures are used even if plus is set too.
  const char* name = Edition().gb     ? "gbeventpic\\event"
                     : Edition().plus ? "eventpic\\plus_event"
                                      : "eventpic\\event";
  PicSet set;
  if (e >= 0) LoadPic(&set, name, e, 1);
  char sound_path[32];
  std::snprintf(sound_path, sizeof sound_path, "snd\\event%.2d.wav", e);
  sound.PlayEffect(sound_path);
  FlushInput();
  ClearDirty();
  present.full_redraw = true;
  // Taken after loading and starting the sound, so the time these need does not shorten the 2000
  // ms.
  const uint32_t start = Elapsed();
  for (;;) {
    PollInput();
    // Both conditions must hold in the same poll: a release seen only at 1500 ms does not close
    // the picture.
    if (Elapsed() - start >= kEventPictureMs && input.left == kButtonReleased) break;
    ForEachPaintRect(kWholeScreen, [&] {
      FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, 0);
      if (const a_frame* f = FrameOf(&set, 0)) DrawFrame(f, &screen, 0, 0);
    });
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(kFrameSleepMs);
  }
  FreePic(&set);
  present.full_redraw = true;
}

// ---- the sequences

Sequence EndingSequence(int e) {
  char name[32];
  std::snprintf(name, sizeof name, "%s\\end%d", Edition().gb ? "gbeventpic" : "eventpic", e);
  char text[32];
  std::snprintf(text, sizeof text, "end%d.txt", e);
  // The fields go by position: -1 takes every frame of the set, and skippable is left at false, so
  // input cannot cut an ending short.
  return Sequence{name, DataPath(text), -1, true, 1000, e == 2 ? 31 : 30};
}

void PlayEnding(int e) {
  PlaySequence(EndingSequence(e));
}

// The extern declaration in the header gives these constants external linkage; a const at
// namespace scope would otherwise be private to its source file.
const Sequence kTitleSequence{"eventpic\\title", "plusdata\\title.txt", 5, false, 1000, 6, true};
const Sequence kExpansionOpening{
    "eventpic\\plus_title", "plusdata\\plus_title.txt", 6, true, 1000, 201};
const Sequence kExpansionEnding{
    "eventpic\\plus_end", "plusdata\\plus_end.txt", 11, true, 2000, 202};

void play_title_sequence() {
  PlaySequence(kTitleSequence);
}

void play_expansion_ending() {
  PlaySequence(kExpansionEnding);
}
