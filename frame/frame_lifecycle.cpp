// The frame window's lifecycle: open, apply a size, maximize, close.
#include "frame/frame_lifecycle.h"

#include <mutex>

#include "frame/frame_tracking.h"

namespace {

// Serialises openings: two threads opening at once must not both find no frame window open.
std::mutex& OpeningLock() {
  static std::mutex* const lock = new std::mutex;  // never destroyed, like the frame lock
  return *lock;
}

// The native window kNativeOverCanvas larger than the canvas each way, at the top of the z-order,
// where it stands.
void SizeNativeWindow(HWND native, const FrameWindow* window) {
  SetWindowPos(native, nullptr, 0, 0, SaturatedInt32(int64_t{window->width} + kNativeOverCanvas),
               SaturatedInt32(int64_t{window->height} + kNativeOverCanvas), SWP_NOMOVE);
}

// Tells the kit the least size the native window takes, whoever sizes it.
void HoldLeastSize(const FrameWindow* window) {
  KitSetLeastWindowSize(SaturatedInt32(FrameLeastWidth(window) + kNativeOverCanvas),
                        SaturatedInt32(FrameLeastHeight(window) + kNativeOverCanvas));
}

// A maximized window is the size the system makes it, not always the size asked for: under Wine
// a maximized window asked to be 1025 x 807 is held at 1025 x 780. The record and the canvas take
// the size the window has, so that the first picture after a maximize is laid out for it.
void TakeMaximizedSize(HWND native, FrameWindow* window) {
  if (!IsZoomed(native)) return;
  RECT r = {};
  if (!GetWindowRect(native, &r)) return;
  const int32_t width = CanvasLengthFor(int64_t{r.right} - r.left, FrameLeastWidth(window));
  const int32_t height = CanvasLengthFor(int64_t{r.bottom} - r.top, FrameLeastHeight(window));
  if (width == window->width && height == window->height) return;
  window->width = width;
  window->height = height;
  KitResize(nullptr, width, height);
}

// The kit window's flags for the record: double clicks always (the bar's double click), and the
// keys and the system's close request when the program takes them.
int KitFlagsFor(const FrameWindow* window) {
  int flags = KIT_DBLCLKS;
  if (window->queue_keys) flags |= KIT_KEYS;
  if (window->on_close_request) flags |= KIT_CLOSE_REQUESTS;
  return flags;
}

// The native window's text: the title in the system's code page through SetWindowTextA, as the
// frame always gave it, or, once the program made the kit's texts UTF-8, through the kit's wide
// call, so that it shows as written as the bar's title does.
void SetNativeTitle(HWND native, const char* title) {
  if (KitGetTextEncoding() == KIT_TEXT_UTF8) {
    KitSetWindowText(title);
  } else {
    SetWindowTextA(native, title);
  }
}

}  // namespace

HWND OpenFrameWindow(FrameWindow* window) {
  std::lock_guard<std::mutex> opening(OpeningLock());
  if (tracking_stopped != 1 || OnTrackingThread()) return nullptr;
  // The thread of a window closed or stopped before must be gone before the new window's mouse
  // queue starts: it would take the new window's messages for its old record.
  EndFrameTracking();
  HWND opened = static_cast<HWND>(KitOpenWindow(window->width, window->height, KitFlagsFor(window)));
  if (!opened) return nullptr;
  tracking_stopped = 0;
  KitBeginBatch();
  // The same window: like every frame operation, the native calls take the kit's current handle;
  // the one the opening returned is only handed back to the caller.
  HWND native = static_cast<HWND>(KitWindowHandle());
  SetWindowLongA(native, GWL_STYLE, WS_VISIBLE);
  HoldLeastSize(window);
  SizeNativeWindow(native, window);
  SetNativeTitle(native, window->title);
  const int side = SaturatedInt32(int64_t{window->bar.bottom} - window->bar.top - 2 * int64_t{FrameIconInset(window)});
  KitResize(&window->icon, side, side);
  PaintFrameWindow(window);
  KitFlushBatch();
  if (!StartFrameTracking(window)) {
    // Without its thread the window would never answer the mouse: it goes again.
    CloseFrameWindow();
    return nullptr;
  }
  return opened;
}

namespace {

// Whether the native window is one pixel larger than the record each way.
bool NativeHasRecordSize(HWND native, const FrameWindow* window) {
  RECT outer = {};
  if (!GetWindowRect(native, &outer)) return false;
  return int64_t{outer.right} - outer.left == int64_t{window->width} + kNativeOverCanvas &&
         int64_t{outer.bottom} - outer.top == int64_t{window->height} + kNativeOverCanvas;
}

void ApplySize(FrameWindow* window, bool native_may_have_it) {
  KitResize(nullptr, window->width, window->height);
  HWND native = static_cast<HWND>(KitWindowHandle());
  if (!native_may_have_it || !NativeHasRecordSize(native, window)) SizeNativeWindow(native, window);
  TakeMaximizedSize(native, window);
  window->bar.right = window->width;
  PaintTitleBar(window);
  LayoutFrameWindow(window);
  KitFlushBatch();
}

}  // namespace

void ApplyFrameSize(FrameWindow* window) { ApplySize(window, false); }

void FollowFrameSize(FrameWindow* window) { ApplySize(window, true); }

void MaximizeFrameWindow(FrameWindow* window) {
  if (window->resizable != 1) return;
  ShowWindow(static_cast<HWND>(KitWindowHandle()), SW_SHOWMAXIMIZED);
  window->width = GetSystemMetrics(SM_CXFULLSCREEN);
  window->height = GetSystemMetrics(SM_CYMAXIMIZED);
  ApplyFrameSize(window);
}

void CloseFrameWindow() {
  KitCloseWindow();
  // Taken, not read: a program with the built-in close that also closes on its way out must not
  // close, with the old value, a handle it was given since.
  const HANDLE thread = tracker_thread.exchange(nullptr);
  if (thread) CloseHandle(thread);
  tracking_stopped = 1;
}
