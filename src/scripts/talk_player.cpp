// The talk scene player.
#include "scripts/talk_player.h"

#include <cstring>

#include "a_lib/a_dsound.h"
#include "a_lib/a_util.h"
#include "newlib/display.h"
#include "newlib/edition.h"
#include "newlib/fonts.h"
#include "newlib/input.h"
#include "newlib/text.h"
#include "platform/platform.h"
#include "rules/character.h"
#include "scripts/stage_script.h"

namespace {

constexpr uint32_t kFrameSleepMs = 10;
const a_rect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

struct SidePlace {
  int portrait_x, frame, frame_x, plate_x, name_x, line_x;
};
constexpr SidePlace kPlace[kTalkSides] = {{0, 0, -6, 245, 314, 32}, {524, 1, 605, 639, 708, 650}};
constexpr int kPortraitY = 114, kFrameY = 460, kPlateY = 583, kNameY = 587, kLineY = 615;
constexpr int kPlateFrame = 2, kEnemyPlateFrame = 3;
constexpr int kEnemySide = 2;

const char* PortraitSet(int side) {
  if (Edition().gb) return side ? "gbinterface\\talkhead_r" : "gbinterface\\talkhead_l";
  if (Edition().plus) return side ? "interface\\plus_talkhead_r" : "interface\\plus_talkhead_l";
  return side ? "interface\\talkhead_r" : "interface\\talkhead_l";
}

const char* FrameSet() {
  return Edition().gb ? "gbfightinter\\talkframe" : "fightinter\\talkframe";
}

const char* BackgroundSet() {
  return Edition().gb     ? "gbeventpic\\talkbackground"
         : Edition().plus ? "eventpic\\plustalkbackground"
                          : "eventpic\\talkbackground";
}

// The length of the first `want` bytes of a text moved on to a character boundary: a lead byte
// takes its trail byte with it, never the terminator.
int CharacterEnd(const char* text, int want) {
  // The scan starts at the first byte because a trail byte can be told from a lead byte only by
  // what precedes it. For two double-byte characters and want 3, i goes 0, 2, 4 and 4 is returned.
  int i = 0;
  while (i < want && text[i]) i += IsLeadByte(text[i]) && text[i + 1] ? 2 : 1;
  return i;
}

void Outlined(const char* text, int bytes, int x, int y) {
  char part[kTalkLineBytes];
  if (bytes >= kTalkLineBytes) bytes = kTalkLineBytes - 1;
  std::memcpy(part, text, bytes);
  part[bytes] = 0;
  ctext.TextOutline(part, x, y, kTalkTextColour, kTalkOutline, &screen);
}

}  // namespace

TalkPlayer::~TalkPlayer() {
  Release();
}

void TalkPlayer::Release() {
  // background_frame_ and music_ are left alone here, as Background() and Music() still answer
  // after the scene. Resetting the sides also drops their pointers into scene_.
  for (Side& s : sides_) {
    FreePic(&s.portrait);
    s = Side{};
  }
  FreePic(&frames_);
  FreePic(&background_);
  Free(&kept_);
}

void TalkPlayer::Start(const TalkScene& scene, TalkView* view, uint32_t now) {
  // Comes before the copy below: the sides of a scene still running point into the entries that
  // get overwritten.
  Release();
  background_frame_ = -1;
  music_ = -1;
  if (!scene_) scene_ = std::make_unique<TalkScene>();
  *scene_ = scene;
  count_ = scene.count < 0 ? 0 : scene.count > kTalkEntries ? kTalkEntries : scene.count;
  entry_ = 0;
  view_ = view;
  if (count_ == 0) return;
  for (int i = 0; i < count_; ++i) {
    TalkEntry& e = scene_->entries[i];
    e.speaker_unit = view && e.kind == kTalkLine ? view->FindUnit(e.speaker) : -1;
  }
  LoadPic(&frames_, FrameSet(), 0, 4);
  if (!view_) {
    CreateSurface16(&kept_, kScreenWidth, kScreenHeight);
    SetColorKey(&kept_, -1);
    SetClip(&screen, nullptr);
    Blit(&kept_, 0, 0, &screen, 0, 0, kScreenWidth, kScreenHeight);
  }
  full_ = true;
  // Begin may run through all the entries: a scene without a line is already over when Start
  // returns.
  Begin(now);
}

void TalkPlayer::Begin(uint32_t now) {
  // On a line entry the loop returns without advancing, so entry_ stays on the entry being shown;
  // other kinds take effect at once and are passed over.
  for (; entry_ < count_; ++entry_) {
    const TalkEntry& e = scene_->entries[entry_];
    switch (e.kind) {
      case kTalkLine: {
        side_ = e.value ? 1 : 0;
        Side& s = sides_[side_];
        s.speaker = e.speaker;
        s.enemy = view_ && e.speaker_unit >= 0 && view_->UnitSide(e.speaker_unit) == kEnemySide;
        // The pointer stays after the entry ends, so this side keeps its text while the other side
        // speaks, until a new line or a clear replaces it.
        s.entry = &e;
        // A slot without a character has no portrait and no name.
        const bool known = e.speaker >= 0 && e.speaker < kRosterSlots && roster[e.speaker].inUse;
        const int frame = known ? TalkHeadFrame(roster[e.speaker].head, e.expression) : -1;
        // A speaker who goes on with the same picture needs no reload. The wanted picture is
        // loaded alone, so DrawSide finds it as frame 0 of the set, whatever its number in the
        // file.
        if (frame != s.portrait_frame) {
          FreePic(&s.portrait);
          if (frame >= 0) LoadPic(&s.portrait, PortraitSet(side_), frame, 1);
          s.portrait_frame = frame;
        }
        line_ = typed_ = 0;
        complete_ = false;
        mark_ = static_cast<int32_t>(now);
        full_ = true;
        if (view_) view_->SetTalkRunning(true);
        Settle();  // steps over lines that are empty from the start
        return;
      }
      case kTalkClear:
        // portrait and portrait_frame stay: DrawSide skips a side whose speaker is -1, and the
        // same picture need not be loaded again if the speaker returns.
        sides_[e.value ? 1 : 0].speaker = -1;
        sides_[e.value ? 1 : 0].entry = nullptr;
        full_ = true;
        break;
      case kTalkMusic:
        StartMusic(e.value);
        break;
      case kTalkBackground:
        FreePic(&background_);
        background_frame_ = e.value;
        if (e.value >= 0) LoadPic(&background_, BackgroundSet(), e.value, 1);
        full_ = true;
        break;
      default:
        break;
    }
  }
}

void TalkPlayer::EndEntry(uint32_t now) {
  if (view_) view_->SetTalkRunning(false);
  ++entry_;
  Begin(now);
}

void TalkPlayer::Skip() {
  if (view_) view_->SetTalkRunning(false);
  // The current entry has already taken effect, so the walk begins after it. Backgrounds are noted
  // but not loaded, since Frame releases the pictures next. The loop leaves entry_ at count_,
  // which makes Running() false.
  for (++entry_; entry_ < count_; ++entry_) {
    const TalkEntry& e = scene_->entries[entry_];
    if (e.kind == kTalkMusic) StartMusic(e.value);
    if (e.kind == kTalkBackground) background_frame_ = e.value;
  }
}

void TalkPlayer::StartMusic(int n) {
  sound.PlayMusicNumber(n);
  music_ = n;
}

void TalkPlayer::Complete() {
  const TalkEntry& e = scene_->entries[entry_];
  line_ = e.line_count - 1;
  typed_ = line_ >= 0 ? static_cast<int>(std::strlen(e.lines[line_])) : 0;
  complete_ = true;
  grew_ = true;
}

void TalkPlayer::Type() {
  const TalkEntry& e = scene_->entries[entry_];
  const char* text = e.lines[line_];
  if (text[typed_]) {
    // Two bytes are added and the end is moved on to a character boundary: "abcd" grows 0, 2, 4,
    // while "a" followed by a double-byte character goes from 0 to 3 at once.
    typed_ = CharacterEnd(text, typed_ + 2);
    grew_ = true;
  }
  Settle();
}

void TalkPlayer::Settle() {
  // A complete line hands over to the next one; lines without text are complete at once.
  const TalkEntry& e = scene_->entries[entry_];
  // Afterwards either complete_ is set or line_ and typed_ point at a byte still to be typed. With
  // the lines "ab", "" and "cd", finishing "ab" moves straight to line_ 2.
  while (!e.lines[line_][typed_]) {
    if (line_ + 1 >= e.line_count) {
      complete_ = true;
      return;
    }
    ++line_;
    typed_ = 0;
  }
}

bool TalkPlayer::Frame(uint32_t now, const TalkInput& in) {
  if (!Running()) {
    Release();
    return false;
  }
  grew_ = false;
  if (in.escape) {
    Skip();
    Release();
    return false;
  }
  if (complete_) {
    if (in.left == kButtonReleased || in.right == kButtonReleased) {
      EndEntry(now);
      if (!Running()) {
        Release();
        return false;
      }
    }
  } else if (in.right == kButtonReleased || in.control) {
    Complete();
  } else {
    // A held button pushes the next step 40 ms back, but never past 40 ms after this frame:
    // the typing waits while the button is held and goes on once it is released, however long
    // it was held.
    if (in.left == kButtonHeld) {
      mark_ += static_cast<int32_t>(kTalkTypeMs);
      if (mark_ > static_cast<int32_t>(now)) mark_ = static_cast<int32_t>(now);
    }
    while (!complete_ && static_cast<int32_t>(now) - mark_ >= static_cast<int32_t>(kTalkTypeMs)) {
      // mark_ moves by whole steps rather than to now, so a slow frame catches up: with mark_ 1000
      // and now 1095, two steps are typed, mark_ becomes 1080 and 15 ms carry over.
      mark_ += static_cast<int32_t>(kTalkTypeMs);
      Type();
    }
  }
  if (view_ && view_->Advance(now)) full_ = true;
  Draw();
  return true;
}

void TalkPlayer::DrawSide(int i) {
  const Side& s = sides_[i];
  if (s.speaker < 0) return;
  const SidePlace& p = kPlace[i];
  if (const a_frame* f = FrameOf(&s.portrait, 0)) DrawFrame(f, &screen, p.portrait_x, kPortraitY);
  if (const a_frame* f = FrameOf(&frames_, p.frame)) DrawFrame(f, &screen, p.frame_x, kFrameY);
  if (const a_frame* f = FrameOf(&frames_, s.enemy ? kEnemyPlateFrame : kPlateFrame))
    DrawFrame(f, &screen, p.plate_x, kPlateY);
  if (s.speaker < kRosterSlots && roster[s.speaker].inUse) {
    ctext.SetFont(GameFont(kFontWeibai18));
    ctext.TextOutline(roster[s.speaker].name, p.name_x, kNameY, kTalkTextColour, kTalkOutline,
                      &screen);
  }
  if (!s.entry) return;
  ctext.SetFont(GameFont(kFontFix16));
  // Running() is tested first because entry_ may equal count_, past the last entry. Only the
  // current entry is cut at line_ and typed_; text left on the other side is drawn in full.
  const bool typing = Running() && s.entry == &scene_->entries[entry_];
  for (int k = 0; k < s.entry->line_count; ++k) {
    const char* text = s.entry->lines[k];
    int bytes = static_cast<int>(std::strlen(text));
    if (typing && k > line_) break;
    if (typing && k == line_) bytes = typed_;
    Outlined(text, bytes, p.line_x, kLineY + kTalkLineStep * k);
  }
}

void TalkPlayer::Draw() {
  auto draw = [&] {
    if (const a_frame* b = FrameOf(&background_, 0); b && background_frame_ >= 0) {
      FillRect(&screen, 0, 0, kScreenWidth, kScreenHeight, 0);
      DrawFrame(b, &screen, 0, 0);
    } else if (view_) {
      view_->DrawMap();
    } else if (kept_.pixels) {
      Blit(&screen, 0, 0, &kept_, 0, 0, kScreenWidth, kScreenHeight);
    }
    for (int i = 0; i < kTalkSides; ++i) DrawSide(i);
  };
  if (full_) {
    present.full_redraw = true;
    full_ = false;
  } else if (grew_) {
    // Typing changes only the text of one side, so its rectangle is enough; a new line entry, a
    // clear or a new background sets full_ instead.
    const a_rect& own = kTalkSideRect[side_];
    DrawTracked(own, draw);
  }
  ForEachPaintRect(kWholeScreen, draw);
}

// ---- the frame loop

void PlayTalkScene(const TalkScene& scene, TalkView* view) {
  TalkPlayer player;
  player.Start(scene, view, Elapsed());
  if (!player.Running()) return;
  FlushInput();
  plat::AsyncKeyState(plat::VK_ESCAPE);  // an Esc from before the scene does not skip it
  for (;;) {
    PollInput();
    TalkInput in;
    in.left = input.left;
    in.right = input.right;
    // The low bit reports a press since the previous call, so a tap that falls between two frames
    // still counts; Ctrl below is tested only for being down now.
    in.escape = (plat::AsyncKeyState(plat::VK_ESCAPE) & 0x8001) != 0;
    in.control = (plat::AsyncKeyState(plat::VK_CONTROL) & 0x8000) != 0;
    if (!player.Frame(Elapsed(), in)) break;
    Present(&cursor_set, present.cursor_frame);
    plat::Sleep(kFrameSleepMs);
  }
  present.full_redraw = true;
}

void PlayTalkScene(int stage, int n, TalkView* view) {
  ScriptFile script;
  script.Open(ScriptPath(stage).c_str());
  // On the heap, as a TalkScene holds 256 entries of 408 bytes, about 104 KB. If block n is
  // missing, the scene stays empty and the call returns at once.
  auto scene = std::make_unique<TalkScene>();
  ReadTalkBlock(script, n, scene.get());
  PlayTalkScene(*scene, view);
}
