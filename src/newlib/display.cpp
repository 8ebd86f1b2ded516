#include "newlib/display.h"

#include <algorithm>

#include "a_lib/a_dsound.h"
#include "a_lib/a_wingdi.h"
#include "newlib/input.h"
#include "platform/platform.h"

a_surface screen;
a_surface snapshot;
DirtyList dirty_now;
DirtyList dirty_next;
Presentation present;
PicSet cursor_set;
a_surface cursor_back;

namespace {

constexpr const char* kWindowTitle = "jadeway";
constexpr a_rect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

a_rect SurfaceRect(const a_surface* s, int x, int y) {
  return a_rect{x, y, x + s->width, y + s->height};
}

void SaveCursorBackground(int mx, int my) {
  if (!cursor_back.pixels) return;
  Blit(&cursor_back, 0, 0, &screen, mx, my, cursor_back.width, cursor_back.height);
}

void TakeSnapshot(int mx, int my) {
  if (!snapshot.pixels) return;
  SetClip(&snapshot, nullptr);
  Blit(&snapshot, 0, 0, &screen, 0, 0, kScreenWidth, kScreenHeight);
  if (cursor_back.pixels)
    Blit(&snapshot, mx, my, &cursor_back, 0, 0, cursor_back.width, cursor_back.height);
}

void ShowList(const DirtyList& list) {
  plat::Rect rects[64];
  for (int i = 0; i < list.count; ++i) {
    const a_rect& r = list.rects[i];
    rects[i] = plat::Rect{r.left, r.top, r.right, r.bottom};
  }
  plat::ShowRects(reinterpret_cast<const uint16_t*>(screen.pixels), screen.pitch, rects,
                  list.count);
}

int64_t WindowProc(uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case plat::WM_CLOSE:
      // The screen on show answers it: nothing quits without the game's own order.
      input.close_requested = true;
      return 0;
    case plat::WM_DESTROY:
      plat::PostQuit(0);
      return 0;
    case plat::WM_PAINT:
      ShowAll();
      break;
    case plat::WM_SYSCOMMAND: {
      uint64_t command = wParam & ~static_cast<uint64_t>(0xF);
      if (command == plat::SC_SCREENSAVE || command == plat::SC_MONITORPOWER) return 0;
      break;
    }
    default:
      break;
  }
  return plat::DefWindowProc(message, wParam, lParam);
}

}  // namespace

int StartDisplay() {
  if (!plat::OpenWindow(kWindowTitle, kScreenWidth, kScreenHeight)) return 0;
  plat::SetWndProc(WindowProc);
  if (!CreateDibSurface(&screen, kScreenWidth, kScreenHeight, 16) ||
      !Create(&snapshot, kScreenWidth, kScreenHeight, 16, nullptr)) {
    FreeDibSurface(&screen);
    plat::CloseWindow();
    return 0;
  }
  plat::SetBackBuffer(reinterpret_cast<const uint16_t*>(screen.pixels), screen.pitch, screen.width,
                      screen.height);
  sound.Init();
  plat::ShowSystemCursor(false);
  return 1;
}

int StopDisplay() {
  sound.StopEffects();
  sound.CloseMusic();
  sound.Shutdown();
  Free(&snapshot);
  plat::SetBackBuffer(nullptr, 0, 0, 0);
  FreeDibSurface(&screen);
  plat::ShowSystemCursor(true);
  plat::CloseWindow();
  return 1;
}

int SetDisplayMode(int width, int height, int bits) {
  // The picture is always 1024x768 in 16 bits; "switching" means the scaled full-screen
  // desktop, so a modern monitor keeps its own mode.
  if (width != kScreenWidth || height != kScreenHeight || bits != 16) return 0;
  return plat::SetFullscreen(true) ? 1 : 0;
}

void RestoreDisplayMode() {
  plat::SetFullscreen(false);
}

void ShowAll() {
  if (!screen.pixels) return;
  plat::Rect whole{0, 0, kScreenWidth, kScreenHeight};
  plat::ShowRects(reinterpret_cast<const uint16_t*>(screen.pixels), screen.pitch, &whole, 1);
}

int MergeDirty(DirtyList* list, const a_rect& r) {
  if (EmptyRect(r)) return 1;
  for (int i = 0; i < list->count; ++i) {
    a_rect& e = list->rects[i];
    if (e.left <= r.right && e.top <= r.bottom && e.right >= r.left && e.bottom >= r.top) {
      e = a_rect{std::min(e.left, r.left), std::min(e.top, r.top), std::max(e.right, r.right),
                 std::max(e.bottom, r.bottom)};
      return 1;
    }
  }
  if (list->count < kDirtyMax) list->rects[list->count++] = r;
  return 0;
}

void AddDirty(int left, int top, int right, int bottom) {
  if (right < 1 || bottom < 1 || left > kScreenWidth || top > kScreenHeight || left >= right ||
      top >= bottom)
    return;
  MergeDirty(&dirty_next, a_rect{left, top, right, bottom});
}

void AddDirtyFrame(const PicSet* set, int i, int x, int y) {
  const a_frame* f = FrameOf(set, i);
  if (!f || f->width <= 0 || f->height <= 0) return;
  MergeDirty(&dirty_next, a_rect{x, y, x + f->width, y + f->height});
}

void AddDirtySurface(const a_surface* s, int x, int y) {
  if (!s || s->width <= 0 || s->height <= 0) return;
  MergeDirty(&dirty_next, SurfaceRect(s, x, y));
}

void ClearDirty() {
  dirty_now.count = 0;
  dirty_next.count = 0;
}

void PutSurface(const a_surface* s, int x, int y) {
  ForEachPaintRect(SurfaceRect(s, x, y),
                   [&] { Blit(&screen, x, y, s, 0, 0, s->width, s->height); });
}

void PutSurfaceAlpha(const a_surface* s, int x, int y) {
  ForEachPaintRect(SurfaceRect(s, x, y),
                   [&] { BlitAlpha(&screen, x, y, s, 0, 0, s->width, s->height); });
}

void PutSurfaceHalf(const a_surface* s, int x, int y, int w, int h) {
  if (w == 0) w = s->width;
  if (h == 0) h = s->height;
  ForEachPaintRect(a_rect{x, y, x + w, y + h}, [&] { BlitHalf(&screen, x, y, s, 0, 0, w, h); });
}

void PutFrame(const PicSet* set, int i, int x, int y) {
  if (const a_frame* f = FrameOf(set, i))
    ForEachPaintRect(FrameRect(*f, x, y), [&] { DrawFrame(f, &screen, x, y); });
}

void PutFrameHalf(const PicSet* set, int i, int x, int y) {
  if (const a_frame* f = FrameOf(set, i))
    ForEachPaintRect(FrameRect(*f, x, y), [&] { DrawFrameHalf(f, &screen, x, y); });
}

void PutFrameDirty(const PicSet* set, int i, int x, int y) {
  if (const a_frame* f = FrameOf(set, i))
    DrawTracked(FrameRect(*f, x, y), [&] { DrawFrame(f, &screen, x, y); });
}

void PutFrameHalfDirty(const PicSet* set, int i, int x, int y) {
  if (const a_frame* f = FrameOf(set, i))
    DrawTracked(FrameRect(*f, x, y), [&] { DrawFrameHalf(f, &screen, x, y); });
}

void PutFrameFadeDirty(const PicSet* set, int i, int x, int y, int level) {
  if (const a_frame* f = FrameOf(set, i))
    DrawTracked(FrameRect(*f, x, y), [&] { DrawFrameFade(f, &screen, x, y, level); });
}

void PutFrameTintDirty(const PicSet* set, int i, int x, int y, uint16_t colour) {
  if (const a_frame* f = FrameOf(set, i))
    DrawTracked(FrameRect(*f, x, y), [&] { DrawFrameTint(f, &screen, x, y, colour); });
}

void PutSurfaceDirty(const a_surface* s, int x, int y) {
  DrawTracked(SurfaceRect(s, x, y), [&] { Blit(&screen, x, y, s, 0, 0, s->width, s->height); });
}

void PutSurfaceAlphaDirty(const a_surface* s, int x, int y) {
  DrawTracked(SurfaceRect(s, x, y),
              [&] { BlitAlpha(&screen, x, y, s, 0, 0, s->width, s->height); });
}

void PutNumberDirty(const PicSet* set, int value, int x, int y, int first, int step, int sign) {
  ForEachNumberFrame(value, x, first, step, sign,
                     [&](int frame, int at) { PutFrameDirty(set, frame, at, y); });
}

void PutFrameTracked(const PicSet* set, int i, int x, int y, const a_rect* area) {
  const a_frame* f = FrameOf(set, i);
  if (!f) return;
  a_rect own = FrameRect(*f, x, y);
  a_rect clip = area ? a_rect{area->left, area->top, area->right + 1, area->bottom + 1} : own;
  SetClip(&screen, &clip);
  if (!EmptyRect(screen.clip)) DrawFrame(f, &screen, x, y);
  SetClip(&screen, nullptr);
  a_rect bound = area ? *area : kWholeScreen;
  a_rect cut{std::max(own.left, bound.left), std::max(own.top, bound.top),
             std::min(own.right, bound.right), std::min(own.bottom, bound.bottom)};
  AddDirty(cut.left, cut.top, cut.right, cut.bottom);
}

void Present(const PicSet* cursor, int k) {
  int mx = input.mouse_x, my = input.mouse_y;
  const a_frame* f = FrameOf(cursor, k);
  bool draw_cursor = present.cursor_visible && !present.snapshot_request;
  auto draw_cursor_frame = [&] {
    if (!f) return;
    a_rect r = FrameRect(*f, mx, my);
    SetClip(&screen, &r);
    SaveCursorBackground(mx, my);
    DrawFrame(f, &screen, mx, my);
    SetClip(&screen, nullptr);
  };

  if (present.full_redraw) {
    if (draw_cursor)
      draw_cursor_frame();
    else
      SaveCursorBackground(mx, my);
    ShowAll();
    present.full_redraw = false;
    dirty_next.count = 0;
    dirty_now.count = 1;
    dirty_now.rects[0] = kWholeScreen;
  } else {
    if (draw_cursor) {
      draw_cursor_frame();
      if (f) {
        a_rect r = FrameRect(*f, mx, my);
        AddDirty(r.left, r.top, r.right, r.bottom);
      }
      ShowList(dirty_now);
    } else {
      ShowList(dirty_now);
      SaveCursorBackground(mx, my);
    }
    if (dirty_next.count == 0) {
      dirty_now.count = 0;
    } else {
      for (;;) {
        dirty_now.count = 0;
        bool merged = false;
        for (int i = 0; i < dirty_next.count; ++i)
          if (MergeDirty(&dirty_now, dirty_next.rects[i])) merged = true;
        if (!merged) break;
        dirty_next = dirty_now;
      }
      dirty_next.count = 0;
    }
  }
  if (present.snapshot_request) TakeSnapshot(mx, my);
}
