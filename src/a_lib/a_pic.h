// Frame files and the frame cache.
//
// A frame file is a base name such as interface\cursor: BASE.idx1 holds the frame count and
// the offset of every frame in BASE.pic1 (-1 for a missing frame), BASE.pic1 holds each frame
// as a 22-byte header followed by its zlib-packed spans, and BASE.ch1 is the cache's index of
// unpacked sizes, written by the game itself.
//
// Every frame is checked before it is used: its index entry against the index file, its
// packed bytes against the frame file, its unpacked length against its header, and every
// span against the frame's rectangle and its data. A frame that fails is not loaded.
#pragma once

#include <cstdint>

#include "a_lib/a_bytes.h"
#include "a_lib/a_graph.h"

// Loads of frames that own their data, and releases of such frames.
extern int picload_count;
extern int picfree_count;

// Frame header as stored in the .pic1 file.
constexpr int kFrameHeaderBytes = 22;

// N from BASE.idx1: 0 when it cannot be read, never more than the entries the file holds.
int FrameCount(const char* name);

// Loads frame `index` of BASE.pic1 into `frame`. With a buffer of `capacity` bytes the spans
// are unpacked into it and the frame does not own them; without one the frame gets memory of
// its own. Returns 1, or 0 with the frame's data and size cleared.
int LoadFrame(a_frame* frame, const char* name, int index, void* buffer = nullptr,
              uint32_t capacity = 0);

// Releases the frame's data if it owns it, and clears the pointer and the size.
void FreeFrame(a_frame* frame);

// The header of frame `index` without its spans (data stays null); `packed` gets the length
// of its zlib stream. Returns 1, or 0 when the frame is missing or its header is not sound.
int ReadFrameHeader(const char* name, int index, a_frame* header, uint32_t* packed);

// The picture leak report run at exit once a frame was loaded: a box when the counters differ.
void PicLeakReport();

// Walks the spans of a frame from its top-left corner, calling span(x, y, n, pixels) for each
// (pixels is null for kind -1). Returns false, at the first fault and before calling `span` for
// it, when a span leaves the frame's rectangle or its data, or the data goes on after the last
// span.
template <typename Span>
bool WalkSpans(const a_frame& f, Span&& span);

// A cache of unpacked frames over one frame file, in a pool of equal slots. A frame takes a
// run of consecutive slots; a miss evicts the runs of the oldest window that holds it. Frames
// from Get stay valid until a later Get evicts them.
class a_pic {
 public:
  a_pic() = default;
  ~a_pic() { Close(); }
  a_pic(const a_pic&) = delete;
  a_pic& operator=(const a_pic&) = delete;

  // Opens the cache over frame file `name` with `slots` slots of `slot_size` bytes (0: chosen
  // from the frame sizes). Returns 1, or 0 when the file has no frames or the pool cannot be
  // made. Ends the program when a frame needs more slots than the cache has.
  int Open(const char* name, int slots, int slot_size);
  // The cached frame `index` (loaded on a miss), or null for an index out of range. Ends the
  // program when the .ch1 index proves stale, after deleting it.
  a_frame* Get(int index);
  void Close();

  bool loaded() const { return loaded_; }
  int frame_count() const { return count_; }
  int slot_count() const { return slots_; }
  int slot_size() const { return slot_size_; }
  // The first slot of a cached frame, or -1.
  int slot_of(int index) const;

 private:
  struct Slot {
    a_frame frame;
    uint32_t last_use = 0;
    int held = -1;  // frame held, -1 none
    int run = 1;    // slots in the run that starts here
  };

  uint32_t Now() const;
  int ChooseWindow(int k, uint32_t now) const;
  void Evict(int first, int k);

  char name_[256] = {};
  int count_ = 0;
  int slots_ = 0;
  int slot_size_ = 0;
  int32_t* offsets_ = nullptr;  // frame offsets in .pic1
  int32_t* slot_of_ = nullptr;  // first slot of each cached frame, or -1
  int32_t* needed_ = nullptr;   // slots each frame takes
  uint8_t* pool_ = nullptr;
  Slot* slot_ = nullptr;
  uint32_t clock_bump_ = 0;  // added to the clock when it stands still
  bool loaded_ = false;
};

// ---- implementation of the template above

template <typename Span>
bool WalkSpans(const a_frame& f, Span&& span) {
  if (f.spans == 0) return f.size == 0;
  if (!f.data) return false;
  const int pixel = f.kind == -1 ? 0 : f.bits / 8;
  const uint8_t* p = f.data;
  uint32_t left = f.size;
  int64_t x = 0, y = 0;
  for (int s = 0; s < f.spans; ++s) {
    if (left < 6) return false;
    int16_t dx = GetLE16s(p);
    int16_t dy = GetLE16s(p + 2);
    int16_t n = GetLE16s(p + 4);
    p += 6;
    left -= 6;
    x += dx;
    y += dy;
    if (n < 0) return false;
    uint32_t bytes = static_cast<uint32_t>(n) * pixel;
    if (bytes > left) return false;
    if (n > 0 && (y < 0 || y >= f.height || x < 0 || x + n > f.width)) return false;
    span(static_cast<int>(x), static_cast<int>(y), static_cast<int>(n), pixel ? p : nullptr);
    p += bytes;
    left -= bytes;
    x += n;
  }
  return left == 0;
}
