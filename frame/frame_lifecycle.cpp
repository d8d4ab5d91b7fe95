// The frame window's lifecycle: open, apply a size, maximize, close.
#include "frame/frame_lifecycle.h"

#include <condition_variable>
#include <mutex>

#include "frame/frame_tracking.h"

std::atomic<uint8_t> tracking_stopped{1};
FrameWindow* tracked_window = nullptr;
std::atomic<HANDLE> tracker_thread{nullptr};

namespace {

// Whether a tracking thread runs, and the signal of its end; never destroyed, like the frame
// lock, since the process may end while the thread runs.
struct TrackerLife {
  std::mutex lock;
  std::condition_variable ended;
  bool running = false;
};

TrackerLife& Life() {
  static TrackerLife* const life = new TrackerLife;
  return *life;
}

// The native window one pixel wider and taller than the canvas, at the top of the z-order, where
// it stands.
void SizeNativeWindow(HWND native, const FrameWindow* window) {
  SetWindowPos(native, nullptr, 0, 0, SaturatedInt32(int64_t{window->width} + 1),
               SaturatedInt32(int64_t{window->height} + 1), SWP_NOMOVE);
}

}  // namespace

HWND OpenFrameWindow(FrameWindow* window) {
  HWND handle = static_cast<HWND>(KitOpenWindow(window->width, window->height, KIT_DBLCLKS));
  tracking_stopped = 0;
  KitBeginBatch();
  HWND native = static_cast<HWND>(KitWindowHandle());
  SetWindowLongA(native, GWL_STYLE, WS_VISIBLE);
  SizeNativeWindow(native, window);
  SetWindowTextA(native, window->title);
  const int side = SaturatedInt32(int64_t{window->bar.bottom} - window->bar.top - 6);
  KitResize(&window->icon, side, side);
  PaintFrameWindow(window);
  KitFlushBatch();
  tracked_window = window;
  {
    std::lock_guard<std::mutex> hold(Life().lock);
    Life().running = true;
  }
  tracker_thread = CreateThread(nullptr, 0, TrackFrameMouse, nullptr, 0, nullptr);
  return handle;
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

void StopFrameTracking() {
  tracking_stopped = 1;
  // A thread waiting for a message needs one to see the flag: a move outside every button, the
  // bar and the corner, which the window thread queues like any other.
  const LPARAM outside = static_cast<LPARAM>(0xFFFFFFFFu);  // x = y = -1
  PostMessageA(static_cast<HWND>(KitWindowHandle()), WM_MOUSEMOVE, 0, outside);
  std::unique_lock<std::mutex> hold(Life().lock);
  Life().ended.wait(hold, [] { return !Life().running; });
}

void NoteTrackingEnded() {
  {
    std::lock_guard<std::mutex> hold(Life().lock);
    Life().running = false;
  }
  Life().ended.notify_all();
}
