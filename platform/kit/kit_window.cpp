// The kit's window: opening and closing it through the host, one window at a time, batch drawing
// and the automatic refresh before it, and flushing (kit_front_buffer.cpp does the flush).
#include <algorithm>
#include <atomic>
#include <limits>

#include "platform/kit/kit_core.h"
#include "platform/kit/kit_host.h"
#include "platform/kit/kit_hit_test.h"
#include "platform/kit/kit_parts.h"

namespace kit {

bool CloseOnce(bool wait) {
  CoreState& core = Core();
  {
    std::lock_guard<std::mutex> hold(core.lock);
    if (core.phase != WindowPhase::kOpen) return false;
    core.phase = WindowPhase::kClosed;
  }
  HostCloseWindow(wait);
  WindowClosed();
  return true;
}

// The process is exiting on this thread and holds the run-time's exit lock. The window thread
// may be handling a system close request, whose own exit waits for that lock: waiting here for
// the window thread would leave each way out waiting for the other. So the window is closed
// without waiting; it goes with the process in any case.
void CloseAtExit() { CloseOnce(false); }

void StartCanvas(CoreState& core, int width, int height) {
  core.canvas.state = DrawState{};
  core.canvas.Clear();
  if (width > 0 && height > 0) core.canvas.Resize(width, height);
  core.current = nullptr;
  core.batching = false;
  core.asked_width = core.asked_height = 0;
  core.damage.All(core.canvas.width, core.canvas.height);
  core.calls.CanvasChangedOutsideCalls();
}

// The DPI the program was last told of (KIT_EVENT_DPI_CHANGE), or the window's when it opened.
std::atomic<int> told_dpi{KIT_DEFAULT_DPI};

// A host that gives no DPI is taken at 100 %; one beyond the range no display has is held to it,
// so that lengths scaled by it stay within what a canvas can hold.
int UsableDpi(int dpi) {
  if (dpi <= 0) return KIT_DEFAULT_DPI;
  return std::clamp(dpi, int{KIT_MIN_DPI}, int{KIT_MAX_DPI});
}

// A length scaled from one DPI to another, rounded, in 64 bits: no side of a window overflows it.
int64_t Rescaled(int64_t length, int from_dpi, int to_dpi) { return (length * to_dpi + from_dpi / 2) / from_dpi; }

// The system suggests the window's size scaled by the change, give or take its rounding and a
// frame of another thickness: within an eighth and two pixels.
bool CloseTo(int64_t length, int64_t expected) {
  const int64_t off = length > expected ? length - expected : expected - length;
  return off <= expected / 8 + 2;
}

DpiChange JudgeDpiChange(int system_dpi, const PixelRect* suggested, bool suggested_on_display, const PixelRect& window,
                         bool maximized) {
  DpiChange change;
  const int dpi = UsableDpi(system_dpi);
  const int old_dpi = told_dpi.exchange(dpi);
  if (dpi == old_dpi) return change;
  change.changed = true;
  change.dpi = dpi;
  if (maximized) return change;
  const int64_t width = std::clamp<int64_t>(Rescaled(int64_t{window.right} - window.left, old_dpi, dpi), 1, KIT_MAX_SIDE);
  const int64_t height =
      std::clamp<int64_t>(Rescaled(int64_t{window.bottom} - window.top, old_dpi, dpi), 1, KIT_MAX_SIDE);
  change.size = true;
  if (suggested && suggested_on_display && !suggested->Empty() &&
      CloseTo(int64_t{suggested->right} - suggested->left, width) &&
      CloseTo(int64_t{suggested->bottom} - suggested->top, height)) {
    change.rect = *suggested;
    return change;
  }
  const auto end = [](int start, int64_t length) {
    return static_cast<int>(std::min<int64_t>(int64_t{start} + length, std::numeric_limits<int>::max()));
  };
  change.rect = PixelRect{window.left, window.top, end(window.left, width), end(window.top, height)};
  return change;
}

bool RefreshTick(uint64_t now_ms) {
  CoreState& core = Core();
  std::lock_guard<std::mutex> hold(core.lock);
  if (core.batching) return false;
  if (!core.damage.Any() && !core.front.stale) return true;
  if (core.last_refresh_ms != 0 && now_ms - core.last_refresh_ms < kRefreshIntervalMs) return true;
  core.last_refresh_ms = now_ms;
  FlushCanvas(core);  // on the window thread, which shows its presents when back in its loop
  return true;
}

}  // namespace kit

// Opens the window with a black canvas of width x height as the target, in fresh state. A side
// <= 0, a size beyond the limits or memory that cannot be had gives an empty canvas, and the
// window is made for the canvas there is.
KitNativeHandle KitOpenWindow(int width, int height, int flags) {
  kit::CoreState& core = kit::Core();
  // A window still open goes first, and its end, which tells the readers of the mouse queue that
  // no message will come, is over before the queue starts again for the new window.
  kit::CloseOnce(true);
  int canvas_width = 0, canvas_height = 0;
  {
    std::lock_guard<std::mutex> hold(core.lock);
    kit::StartCanvas(core, width, height);
    canvas_width = core.canvas.width;
    canvas_height = core.canvas.height;
    // Until the first flush, a repaint of the new window shows its black canvas; the flush then
    // sends the whole frame, as the window has shown none of it.
    std::lock_guard<std::mutex> front_hold(core.front.lock);
    kit::StartFrontBuffer(core);
  }
  kit::ResetInputQueues(/*opening=*/true, flags);
  kit::ForgetParts();
  kit::ForgetSizingFrame();
  // The window thread is started and waited for outside the locks: it repaints under the front
  // buffer's lock, and its refresh timer takes the kit lock.
  KitNativeHandle handle = kit::HostOpenWindow(canvas_width, canvas_height, flags);
  if (!handle) {
    // The system made no window: the canvas is given back, and a reader of the mouse queue is
    // told that no message will come rather than wait for ever.
    {
      std::lock_guard<std::mutex> hold(core.lock);
      core.canvas.Free();
      core.damage.Clear();
      std::lock_guard<std::mutex> front_hold(core.front.lock);
      kit::FreeFrontBuffer(&core.front);
    }
    kit::WindowClosed();
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> hold(core.lock);
    core.phase = kit::WindowPhase::kOpen;
  }
  kit::told_dpi = KitWindowDpi();
  return handle;
}

// Within [0, KIT_MAX_SIDE]: a least size no canvas can have would hold the window larger than
// any the kit can draw.
void KitSetLeastWindowSize(int width, int height) {
  kit::HostSetLeastClientSize(std::clamp(width, 0, KIT_MAX_SIDE), std::clamp(height, 0, KIT_MAX_SIDE));
}

// Taken by the next flush, which hands it to the window thread with the frame (FlushCanvas).
void KitSizeWindow(int width, int height) {
  kit::CoreState& core = kit::Core();
  std::lock_guard<std::mutex> hold(core.lock);
  core.asked_width = std::clamp(width, 1, KIT_MAX_SIDE);
  core.asked_height = std::clamp(height, 1, KIT_MAX_SIDE);
}

KitNativeHandle KitWindowHandle() { return kit::HostWindowHandle(); }

int KitWindowDpi() { return kit::UsableDpi(kit::HostWindowDpi()); }

// Hides and closes the window from any thread, and returns once it is gone; the canvas and its
// state stay usable.
void KitCloseWindow() { kit::CloseOnce(true); }

// The box waits for its answer, and the window thread's repaints and refresh timer go on
// meanwhile: no lock of the kit's is held.
int KitMessageBox(const char* text, const char* caption, unsigned type) {
  return kit::HostMessageBox(text ? text : "", caption ? caption : "", type, kit::TextIsUtf8());
}

int KitWindowMenu(int x, int y, unsigned enabled) {
  constexpr unsigned kEveryItem = KIT_MENU_RESTORE | KIT_MENU_MOVE | KIT_MENU_SIZE | KIT_MENU_MINIMIZE |
                                  KIT_MENU_MAXIMIZE | KIT_MENU_CLOSE;
  return kit::HostWindowMenu(x, y, enabled & kEveryItem);
}

void KitBeginBatch() {
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  kit::Core().batching = true;
}

// Shows the canvas as it now is, whatever the current target is: what changed since the last
// flush is presented, and nothing when nothing did.
void KitFlushBatch() {
  bool presented = false;
  {
    std::lock_guard<std::mutex> hold(kit::Core().lock);
    presented = kit::FlushCanvas(kit::Core());
  }
  if (presented) kit::HostPresentDone();
}
