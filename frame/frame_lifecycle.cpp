// The frame window's lifecycle: open and close; its sizes are frame_size.cpp's.
#include "frame/frame_lifecycle.h"

#include <cassert>
#include <mutex>

#include "frame/frame_caption.h"
#include "frame/frame_size_internal.h"
#include "frame/frame_tracking_internal.h"

namespace {

// The calling thread's last FrameError (FrameLastError).
thread_local int32_t last_error = kFrameErrorNone;

// Fails the call with the error: the caller returns what this does.
std::nullptr_t Fail(FrameError error) {
  last_error = error;
  return nullptr;
}

// Serialises openings: two threads opening at once must not both find no frame window open.
std::mutex& OpeningLock() {
  static std::mutex* const lock = new std::mutex;  // never destroyed, like the frame lock
  return *lock;
}

// The kit window's flags for the record: double clicks always (the bar's double click), and the
// keys and the system's close request when the program takes them.
int KitFlagsFor(const FrameWindow* window) {
  int flags = KIT_DBLCLKS;
  if (window->queue_keys) flags |= KIT_KEYS;
  if (window->on_close_request) flags |= KIT_CLOSE_REQUESTS;
  if (window->native_frame) flags |= KIT_NATIVE_FRAME;
  return flags;
}

// The native window's style: WS_VISIBLE alone, so that the system draws nothing of a frame; or,
// with native_frame, the styles by which the system knows a sizable, maximizable window, whose
// frame the kit keeps from showing (KIT_NATIVE_FRAME). The system takes the new frame at once.
void StyleNativeWindow(HWND native, const FrameWindow* window) {
  if (!window->native_frame) {
    SetWindowLongA(native, GWL_STYLE, WS_VISIBLE);
    return;
  }
  LONG style = WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX;
  if (ResizableSetting(window->resizable)) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
  SetWindowLongA(native, GWL_STYLE, style);
  SetWindowPos(native, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The native window's text: the title in the system's code page through SetWindowTextA, or, once
// the program made the kit's texts UTF-8, through the kit's wide call, so that it shows as written
// as the bar's title does.
void SetNativeTitle(HWND native, const char* title) {
  if (KitGetTextEncoding() == KIT_TEXT_UTF8) {
    KitSetWindowText(title);
  } else {
    SetWindowTextA(native, title);
  }
}

}  // namespace

int32_t FrameLastError() { return last_error; }

const char* FrameErrorText(int32_t error) {
  switch (error) {
    case kFrameErrorNone:
      return "no error";
    case kFrameErrorAlreadyOpen:
      return "a frame window is open";
    case kFrameErrorOnTrackingThread:
      return "called on the tracking thread";
    case kFrameErrorNoWindow:
      return "the system could not make the window";
    case kFrameErrorNoTrackingThread:
      return "the system could not start the tracking thread";
    default:
      return "unknown error";
  }
}

HWND OpenFrameWindow(FrameWindow* window) {
  assert(window != nullptr && "OpenFrameWindow: no record");
  std::lock_guard<std::mutex> opening(OpeningLock());
  if (OnTrackingThread()) return Fail(kFrameErrorOnTrackingThread);
  if (tracking_stopped != 1) return Fail(kFrameErrorAlreadyOpen);
  // The thread of a window closed or stopped before must be gone before the new window's mouse
  // queue starts: it would take the new window's messages for its old record.
  EndFrameTracking();
  HWND opened = static_cast<HWND>(KitOpenWindow(window->width, window->height, KitFlagsFor(window)));
  if (!opened) return Fail(kFrameErrorNoWindow);
  tracking_stopped = 0;
  KitBeginBatch();
  // The same window: like every frame operation, the native calls take the kit's current handle;
  // the one the opening returned is only handed back to the caller.
  HWND native = static_cast<HWND>(KitWindowHandle());
  StyleNativeWindow(native, window);
  // The opening window is the active one; its colours are the system's under high contrast, the
  // dark theme's where it follows that.
  window->active = 1;
  window->high_contrast = SystemHighContrastOn() ? 1 : 0;
  window->dark_theme = window->follow_app_theme && SystemAppThemeDark() ? 1 : 0;
  if (window->high_contrast || window->dark_theme) RenderButtonFaces(window);
  HoldLeastSize(window);
  SizeNativeWindow(native, window);
  SetNativeTitle(native, window->title);
  SizeIcon(window);
  PaintFrameWindow(window);
  KitFlushBatch();
  if (!StartFrameTracking(window)) {
    // Without its thread the window would never answer the mouse: it goes again.
    CloseFrameWindow();
    return Fail(kFrameErrorNoTrackingThread);
  }
  last_error = kFrameErrorNone;
  return opened;
}

void CloseFrameWindow() {
  KitCloseWindow();
  // Taken, not read: a program with the built-in close that also closes on its way out must not
  // close, with the old value, a handle it was given since.
  const HANDLE thread = tracker_thread.exchange(nullptr);
  if (thread) CloseHandle(thread);
  tracking_stopped = 1;
}
