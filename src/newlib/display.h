// The back buffer `screen`, the snapshot, the dirty lists, and the showing of frames.
//
// Every screen draws into `screen` with the Put... operations and ends each frame with
// Present. In a full-redraw frame a Put... operation draws once, clipped to its own
// rectangle; in an incremental frame it draws once for every rectangle of the now list
// (what changed in the previous frame). Tracked operations also record their rectangle
// in the next list, so that it is repainted and shown in the following frame.
#pragma once

#include "a_lib/a_graph.h"
#include "newlib/graph.h"

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kDirtyMax = 63;  // rectangles a dirty list ever holds

struct DirtyList {
  a_rect rects[64];
  int count = 0;
};

extern a_surface screen;
extern a_surface snapshot;
extern DirtyList dirty_now;
extern DirtyList dirty_next;

// Presentation flags shared by all screens.
struct Presentation {
  bool full_redraw = false;
  bool cursor_visible = true;
  int cursor_frame = 0;
  bool snapshot_request = false;
};
extern Presentation present;

// The cursor picture set and the surface that holds what lies under the cursor.
extern PicSet cursor_set;
extern a_surface cursor_back;

// Window and display mode.
int StartDisplay();
int StopDisplay();
int SetDisplayMode(int width, int height, int bits);
void RestoreDisplayMode();
void ShowAll();

// Dirty rectangles.
void AddDirty(int left, int top, int right, int bottom);
void AddDirtyFrame(const PicSet* set, int i, int x, int y);
void AddDirtySurface(const a_surface* s, int x, int y);
// The merge rule of the lists: union with the first entry that overlaps or touches,
// else append while fewer than 63 are held, else drop. Returns 1 when merged or ignored.
int MergeDirty(DirtyList* list, const a_rect& r);
void ClearDirty();  // empties both lists

// Frame protocol helpers: calls `draw` once per rectangle to paint (the whole of `area` in a
// full-redraw frame, else each rectangle of the now list cut to it) with the clip of `screen`
// set to it.
template <typename Draw>
void ForEachPaintRect(const a_rect& area, Draw draw);
// Tracked drawing: calls `draw` once with the clip of `screen` set to `own`, in both frame
// modes, and in an incremental frame records `own` (clamped to the screen) in the next list.
template <typename Draw>
void DrawTracked(const a_rect& own, Draw draw);
inline bool EmptyRect(const a_rect& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

// Drawing into `screen`.
void PutSurface(const a_surface* s, int x, int y);
void PutSurfaceAlpha(const a_surface* s, int x, int y);
void PutSurfaceHalf(const a_surface* s, int x, int y, int w, int h);
void PutFrame(const PicSet* set, int i, int x, int y);
void PutFrameHalf(const PicSet* set, int i, int x, int y);
void PutFrameDirty(const PicSet* set, int i, int x, int y);
void PutFrameHalfDirty(const PicSet* set, int i, int x, int y);
void PutFrameFadeDirty(const PicSet* set, int i, int x, int y, int level);
void PutFrameTintDirty(const PicSet* set, int i, int x, int y, uint16_t colour);
void PutSurfaceDirty(const a_surface* s, int x, int y);
void PutSurfaceAlphaDirty(const a_surface* s, int x, int y);
void PutNumberDirty(const PicSet* set, int value, int x, int y, int first, int step, int sign);
// Draws with the clip set to `area` widened by one pixel right and bottom (or to the frame's
// rectangle when area is null) and always records the frame's rectangle cut to the area.
void PutFrameTracked(const PicSet* set, int i, int x, int y, const a_rect* area);

// Shows the frame: the cursor (frame k of the cursor set) at the mouse, the changed
// rectangles or the whole screen, and the snapshot when it is requested.
void Present(const PicSet* cursor, int k);

// ---- implementation of the template above

template <typename Draw>
void ForEachPaintRect(const a_rect& area, Draw draw) {
  if (present.full_redraw) {
    SetClip(&screen, &area);
    if (!EmptyRect(screen.clip)) draw();
  } else {
    for (int n = 0; n < dirty_now.count; ++n) {
      const a_rect& d = dirty_now.rects[n];
      a_rect cut{d.left > area.left ? d.left : area.left, d.top > area.top ? d.top : area.top,
                 d.right < area.right ? d.right : area.right,
                 d.bottom < area.bottom ? d.bottom : area.bottom};
      if (EmptyRect(cut)) continue;
      SetClip(&screen, &cut);
      draw();
    }
  }
  SetClip(&screen, nullptr);
}

template <typename Draw>
void DrawTracked(const a_rect& own, Draw draw) {
  SetClip(&screen, &own);
  if (!EmptyRect(screen.clip)) draw();
  SetClip(&screen, nullptr);
  if (!present.full_redraw) {
    AddDirty(own.left > 0 ? own.left : 0, own.top > 0 ? own.top : 0,
             own.right < kScreenWidth ? own.right : kScreenWidth,
             own.bottom < kScreenHeight ? own.bottom : kScreenHeight);
  }
}
