// The talk scene player: the lines of a talk scene typing themselves out beside the speakers'
// portraits, over the battle map or a background picture.
//
// Layout (screen pixels): the left side's portrait at (0, 114), its text frame (frame 0 of the
// frame set) at (-6, 460), its name plate (frame 2, or 3 for a speaker whose unit is on the
// enemy side) at (245, 583), the name at (314, 587) and line k at (32, 615 + 17 k); the right
// side's at (524, 114), frame 1 at (605, 460), (639, 583), (708, 587) and (650, 615 + 17 k).
// Lines are white with a near-black outline.
//
// Timing: every 40 ms the typed part of the current line grows by one character (two bytes, or
// one for a single-byte character); a complete line hands over to the next, and after the last
// the entry is complete. Each frame in which the left button is held pushes the typing 40 ms
// back, to 40 ms after that frame at most, so that it waits while the button is held and goes
// on 40 ms after it is released. A right click while typing shows the whole entry; a right click or
// a left click (the button released) on a complete entry ends it. While Ctrl is held every line is
// complete at once. Esc ends the scene, still starting the music and changing the background as its
// remaining rows say.
#pragma once

#include <cstdint>
#include <memory>

#include "a_lib/a_graph.h"
#include "newlib/graph.h"
#include "scripts/talk.h"

constexpr uint32_t kTalkTypeMs = 40;
constexpr uint16_t kTalkTextColour = 0x7FFF;  // white
constexpr uint16_t kTalkOutline = 0x0842;     // (16, 16, 16)
constexpr int kTalkLineStep = 17;

// The side rectangles: what a side's drawing covers.
constexpr a_rect kTalkSideRect[kTalkSides] = {{0, 114, 420, 719}, {608, 114, 1024, 719}};

// What lies behind a talk scene, and what the scene asks of the battle it plays in.
class TalkView {
 public:
  virtual ~TalkView() = default;
  // Draws the battle map at the focus cell into `screen`, within its clip.
  virtual void DrawMap() = 0;
  // Moves the unit animations on to `now`; true when the map must be drawn again.
  virtual bool Advance(uint32_t now) = 0;
  // The unit of a character on the map, -1 when it has none; and the side of a unit.
  virtual int FindUnit(int character) const = 0;
  virtual int UnitSide(int unit) const = 0;
  // The battle's pending event "talk scene running", set while a line entry shows.
  virtual void SetTalkRunning(bool running) = 0;
};

// What the player reads of the input in a frame.
struct TalkInput {
  int left = 0, right = 0;  // kButtonUp, kButtonHeld or kButtonReleased
  bool escape = false;      // Esc went down since the last frame
  bool control = false;     // Ctrl is held
};

class TalkPlayer {
 public:
  TalkPlayer() = default;
  ~TalkPlayer();
  TalkPlayer(const TalkPlayer&) = delete;
  TalkPlayer& operator=(const TalkPlayer&) = delete;

  // Starts the scene at time `now`. Without a view the screen as it is now stands for the map.
  // The entries' speaker units are looked up here.
  void Start(const TalkScene& scene, TalkView* view, uint32_t now);
  // One frame: the input, the typing, the drawing into `screen`. False once the scene is over
  // (portraits, background and frames released; nothing drawn in that call).
  bool Frame(uint32_t now, const TalkInput& in);
  bool Running() const { return entry_ < count_; }
  // The next frame draws the whole screen (after something else drew over it).
  void Invalidate() { full_ = true; }

  // For tests and tools: the entry shown, the line typed and its typed bytes.
  int Entry() const { return entry_; }
  int TypingLine() const { return line_; }
  int TypedBytes() const { return typed_; }
  bool EntryComplete() const { return complete_; }
  // The background frame (-1 none) and the music last started (-1 none), also once the scene
  // is over.
  int Background() const { return background_frame_; }
  int Music() const { return music_; }

 private:
  struct Side {
    int speaker = -1;  // -1: the side is empty
    bool enemy = false;
    PicSet portrait;
    int portrait_frame = -1;
    const TalkEntry* entry = nullptr;  // the lines shown
  };

  void Release();
  // Runs entries from entry_ on until a line entry (which starts typing) or the end.
  void Begin(uint32_t now);
  void EndEntry(uint32_t now);
  void Skip();
  void StartMusic(int n);
  void Complete();
  void Type();    // one step of the typing
  void Settle();  // from a complete line on to the next one, or the entry complete
  void Draw();
  void DrawSide(int s);

  std::unique_ptr<TalkScene> scene_;
  int count_ = 0;
  int entry_ = 0;
  TalkView* view_ = nullptr;
  a_surface kept_;  // the screen at the start, when there is no view
  PicSet frames_;
  PicSet background_;
  int background_frame_ = -1;
  int music_ = -1;
  Side sides_[kTalkSides];
  int side_ = 0;  // the side the current entry types on
  int line_ = 0, typed_ = 0;
  bool complete_ = false;
  int32_t mark_ = 0;  // when the typing last moved (or is due from, when pushed back)
  bool full_ = true;  // the next frame draws the whole screen
  bool grew_ = false;
};

// Plays talk scene n of stage N's script "stage\%.3d\script%.3d.txt" in its own frame loop and
// returns when it ends; a scene the script does not have ends at once.
void PlayTalkScene(int stage, int n, TalkView* view = nullptr);
void PlayTalkScene(const TalkScene& scene, TalkView* view = nullptr);
