// The kit's window: opening and closing through the host, batch drawing and presenting.
#include <cstring>

#include "platform/kit/kit_core.h"
#include "platform/kit/kit_host.h"

namespace kit {

void PresentCanvas(CoreState& core) {
  core.canvas_dirty = false;
  if (core.phase != WindowPhase::kOpen) return;
  HostPresent(core.canvas.pixels.data(), core.canvas.width, core.canvas.height);
}

namespace {

// Marks the window closed, once, and has the host close it; false when it was not open.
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

}  // namespace

// The process is exiting on this thread and holds the run-time's exit lock. The window thread
// may be handling a system close request, whose own exit waits for that lock: waiting here for
// the window thread would leave each way out waiting for the other. So the window is closed
// without waiting; it goes with the process in any case.
void CloseAtExit() { CloseOnce(false); }

bool RefreshTick(uint64_t now_ms) {
  CoreState& core = Core();
  std::lock_guard<std::mutex> hold(core.lock);
  if (core.batching) return false;
  if (!core.canvas_dirty) return true;
  if (core.last_refresh_ms != 0 && now_ms - core.last_refresh_ms < kRefreshIntervalMs) return true;
  core.last_refresh_ms = now_ms;
  PresentCanvas(core);
  return true;
}

void PresentNow() {
  std::lock_guard<std::mutex> hold(Core().lock);
  PresentCanvas(Core());
}

}  // namespace kit

// Opens the window with a black canvas of width x height as the target, in fresh state. A side
// <= 0, a size beyond the limits or memory that cannot be had gives an empty canvas, and the
// window is made for the canvas there is.
KitNativeHandle KitOpenWindow(int width, int height, int flags) {
  kit::CoreState& core = kit::Core();
  int canvas_width = 0, canvas_height = 0;
  {
    std::lock_guard<std::mutex> hold(core.lock);
    core.canvas.state = kit::DrawState{};
    core.canvas.width = core.canvas.height = 0;
    core.canvas.pixels.clear();
    if (width > 0 && height > 0) core.canvas.Resize(width, height);
    canvas_width = core.canvas.width;
    canvas_height = core.canvas.height;
    core.current = nullptr;
    core.batching = false;
    core.canvas_dirty = true;
  }
  kit::ResetMouseQueue();
  // The window thread is started and waited for outside the lock: it repaints under the lock.
  KitNativeHandle handle = kit::HostOpenWindow(canvas_width, canvas_height, flags);
  {
    std::lock_guard<std::mutex> hold(core.lock);
    core.phase = kit::WindowPhase::kOpen;
  }
  return handle;
}

KitNativeHandle KitWindowHandle() { return kit::HostWindowHandle(); }

// Hides and closes the window from any thread, and returns once it is gone; the canvas and its
// state stay usable.
void KitCloseWindow() { kit::CloseOnce(true); }

void KitBeginBatch() {
  std::lock_guard<std::mutex> hold(kit::Core().lock);
  kit::Core().batching = true;
}

// Copies the whole canvas to the screen, whatever the current target is.
void KitFlushBatch() {
  {
    std::lock_guard<std::mutex> hold(kit::Core().lock);
    kit::PresentCanvas(kit::Core());
  }
  kit::HostPresentDone();
}
