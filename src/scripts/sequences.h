// Full-screen story pictures: the event picture that interrupts a battle, and the picture
// sequences (the endings, the title sequence of a new game and the expansion's story), whose
// pictures carry pages of text lines that fade in one after another.
//
// A picture text file is a table read from row 0; only the first cell of a row decides what
// it is:
//   PIC_INDEX  n         starts the section of picture n (the next PIC_INDEX ends it)
//   PIC_PUT    x  y      where the first line of the picture's text goes
//   PIC_TEXT   page  t   appends t as the next line of that page (pages 0..3, 4 lines each)
// Other rows, and every row outside the wanted picture's section, are ignored.
#pragma once

#include <cstdint>
#include <string>

#include "a_lib/a_graph.h"
#include "newlib/graph.h"

constexpr int kPictureTextPages = 4;
constexpr int kPictureTextLines = 4;   // per page
constexpr int kPictureTextBytes = 64;  // a line of up to 63 bytes and its zero
constexpr int kPictureLineStep = 24;   // pixels between lines
constexpr uint16_t kPictureTextWhite = 32767;

// One picture's text.
struct PictureText {
  int x = 0, y = 0;    // the first line's position
  int page_count = 0;  // highest page number used + 1
  int line_count[kPictureTextPages] = {};
  char lines[kPictureTextPages][kPictureTextLines][kPictureTextBytes] = {};
};

// Fills `text` with the text of picture `picture` from the picture text file at `path`. A row
// for a page outside 0..3 or a fifth line of a page is left out with a log line. A picture
// without a section gets no text. Returns 1 when the file was read.
int ReadPictureText(const char* path, int picture, PictureText* text);

// Step k (0..7) of the grey ramp the lines fade in with.
constexpr uint16_t PictureRampColour(int k) {
  return static_cast<uint16_t>((4 * k) << 10 | (4 * k) << 5 | 4 * k);
}

// A sequence: the frames 0 .. count - 1 of the picture set, each with its text from the picture
// text file, shown in order; then the whole screen fades out to black.
struct Sequence {
  std::string pictures;        // frame file (base name)
  std::string texts;           // picture text file
  int count = 0;               // pictures, or -1 for every frame of the set
  bool fade_in = true;         // each picture fades in over what was on the screen
  uint32_t wait_after = 1000;  // ms after each picture's last page
  int music = -1;              // music number started first, -1 none
  bool skippable = false;      // Esc, Enter, a click or a close request of the window end it
};

// A sequence played frame by frame: Start at a time, then Frame once a frame with the time of
// that frame; Frame draws into `screen` (a full redraw where the whole picture changes) and
// returns false when the sequence has ended, the screen cleared to black.
//
// Timings: a fade-in raises its alpha s by 1, 2, 3, ... (out of 512) every 10 ms until s
// reaches 512; a line shows ramp step 0 and moves one step each 51 ms or more, is white after
// step 7, and 800 ms pass before the page's next line; 1000 ms after a page's last line (an
// empty page shows no lines for that long), then the next page replaces it; `wait_after` after
// the last page. The fade-out lowers the weight d from 256 by 1, 2, 3, ... every 10 ms, the
// last screen drawn over black with weight d out of 256, until d is below 0.
class SequencePlayer {
 public:
  SequencePlayer() = default;
  ~SequencePlayer();
  SequencePlayer(const SequencePlayer&) = delete;
  SequencePlayer& operator=(const SequencePlayer&) = delete;

  void Start(const Sequence& sequence, uint32_t now);
  bool Frame(uint32_t now);

 private:
  enum class Phase { kFadeIn, kLine, kPause, kPageWait, kAfter, kFadeOut, kDone };

  void KeepScreen();  // copies the screen into back_
  void BeginPicture(int i, uint32_t now);
  void BeginPage(int page, uint32_t now);
  void Advance(uint32_t now);
  void Draw();

  Sequence sequence_;
  int count_ = 0;    // pictures of the sequence
  int picture_ = 0;  // the one shown
  PicSet set_;       // its frame
  PictureText text_;
  a_surface back_;  // the screen under a fade
  Phase phase_ = Phase::kDone;
  uint32_t mark_ = 0;  // when the current step began
  int level_ = 0;      // the fade's alpha s (fade-in) or weight d (fade-out)
  int step_ = 1;       // what the fade's level moves by next
  int page_ = 0, line_ = 0, ramp_ = 0;
  bool full_ = true;  // the next frame redraws the whole screen
};

// Runs a sequence in its own frame loop, without the game's cursor: nothing in it can be
// clicked. A skippable sequence ends at Esc, Enter, a click or a close request (which stays for
// the next screen to answer), the screen cleared to black; input does nothing else.
void PlaySequence(const Sequence& sequence);

// Shows frame e of the event pictures with the sound "snd\event%.2d.wav" for 2000 ms, then
// until the left mouse button is released; script keyword 41 calls it.
void ShowEventPicture(int e);

// The ending sequence e (0, 1, 2): every frame of "eventpic\end%d" with "data\end%d.txt",
// music 31 for ending 2 and 30 otherwise.
void PlayEnding(int e);
// The ending's sequence as PlayEnding plays it.
Sequence EndingSequence(int e);

// The title sequence as play_title_sequence plays it.
extern const Sequence kTitleSequence;
// The title sequence of a new game: music 6, pictures 0 to 4 of "eventpic\title" with
// "plusdata\title.txt", each drawn at once, 1000 ms after each, then the fade-out; skippable.
void play_title_sequence();
// The pictures of the expansion opening (music 201, pictures 0 to 5 of "eventpic\plus_title"
// with "plusdata\plus_title.txt", fading in). The opening's roster changes are its caller's.
extern const Sequence kExpansionOpening;
// The expansion ending's sequence, and its player: music 202, pictures 0 to 10 of
// "eventpic\plus_end" with "plusdata\plus_end.txt", fading in, 2000 ms after each, then the
// fade-out.
extern const Sequence kExpansionEnding;
void play_expansion_ending();
