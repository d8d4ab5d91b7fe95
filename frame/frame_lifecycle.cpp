// The frame window's lifecycle: open, apply a size, maximize, close.
#include "frame/frame_lifecycle.h"

#include "frame/frame_tracking.h"

namespace {

// The native window kNativeOverCanvas larger than the canvas each way, at the top of the z-order,
// where it stands.
void SizeNativeWindow(HWND native, const FrameWindow* window) {
  SetWindowPos(native, nullptr, 0, 0, SaturatedInt32(int64_t{window->width} + kNativeOverCanvas),
               SaturatedInt32(int64_t{window->height} + kNativeOverCanvas), SWP_NOMOVE);
}

}  // namespace

HWND OpenFrameWindow(FrameWindow* window) {
  HWND opened = static_cast<HWND>(KitOpenWindow(window->width, window->height, KIT_DBLCLKS));
  tracking_stopped = 0;
  KitBeginBatch();
  // The same window: like every frame operation, the native calls take the kit's current handle;
  // the one the opening returned is only handed back to the caller.
  HWND native = static_cast<HWND>(KitWindowHandle());
  SetWindowLongA(native, GWL_STYLE, WS_VISIBLE);
  SizeNativeWindow(native, window);
  SetWindowTextA(native, window->title);
  const int side = SaturatedInt32(int64_t{window->bar.bottom} - window->bar.top - 2 * kIconInset);
  KitResize(&window->icon, side, side);
  PaintFrameWindow(window);
  KitFlushBatch();
  StartFrameTracking(window);
  return opened;
}

void ApplyFrameSize(FrameWindow* window) {
  KitResize(nullptr, window->width, window->height);
  SizeNativeWindow(static_cast<HWND>(KitWindowHandle()), window);
  window->bar.right = window->width;
  PaintTitleBar(window);
  LayoutFrameWindow(window);
  KitFlushBatch();
}

void MaximizeFrameWindow(FrameWindow* window) {
  if (window->resizable != 1) return;
  ShowWindow(static_cast<HWND>(KitWindowHandle()), SW_SHOWMAXIMIZED);
  window->width = GetSystemMetrics(SM_CXFULLSCREEN);
  window->height = GetSystemMetrics(SM_CYMAXIMIZED);
  ApplyFrameSize(window);
}

void CloseFrameWindow() {
  KitCloseWindow();
  CloseHandle(tracker_thread.load());
  tracking_stopped = 1;
}
