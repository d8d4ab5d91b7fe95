// The kit's window: opening and closing through the host, batch drawing, and flushing the canvas
// into the front buffer, of which only what changed is presented.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/kit/kit_core.h"
#include "platform/kit/kit_host.h"

namespace kit {

namespace {

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

// The bounding box of the pixels that differ between the canvas and the front buffer inside the
// area; empty when none do. Rows that agree are passed over by the C library's comparison, which
// looks at many pixels per step.
PixelRect Differing(const uint32_t* canvas, const uint32_t* front, int stride, const PixelRect& area) {
  PixelRect out{area.right, 0, area.left, 0};
  bool any = false;
  const size_t span = static_cast<size_t>(area.right - area.left);
  for (int y = area.top; y < area.bottom; ++y) {
    const uint32_t* c = canvas + static_cast<size_t>(y) * stride + area.left;
    const uint32_t* f = front + static_cast<size_t>(y) * stride + area.left;
    if (std::memcmp(c, f, span * sizeof(uint32_t)) == 0) continue;
    if (!any) out.top = y;
    any = true;
    out.bottom = y + 1;
    int first = 0;
    while (c[first] == f[first]) ++first;
    int last = static_cast<int>(span) - 1;
    while (c[last] == f[last]) --last;
    out.left = std::min(out.left, area.left + first);
    out.right = std::max(out.right, area.left + last + 1);
  }
  return any ? out : PixelRect{};
}

void CopyArea(const uint32_t* from, uint32_t* to, int stride, const PixelRect& area) {
  const size_t span = static_cast<size_t>(area.right - area.left) * sizeof(uint32_t);
  for (int y = area.top; y < area.bottom; ++y) {
    const size_t at = static_cast<size_t>(y) * stride + area.left;
    std::memcpy(to + at, from + at, span);
  }
}

// Gives the front buffer room for the canvas's storage. It grows as the canvas's did, so a
// window resized back and forth allocates for its largest size only. False, with the front
// buffer as it was, when the memory cannot be had.
bool FrontRoom(const Target& canvas, FrontBuffer* front) {
  const size_t count = canvas.pixels.size();
  if (count > front->pixels.capacity()) {
    try {
      front->pixels.reserve(std::max(count, canvas.pixels.capacity()));
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  return true;
}

// Gives the front buffer the canvas's size and its whole picture; false, with the front buffer
// as it was, when the memory cannot be had.
bool TakeWholeCanvas(const Target& canvas, FrontBuffer* front) {
  if (!FrontRoom(canvas, front)) return false;
  front->pixels.assign(canvas.pixels.begin(), canvas.pixels.end());
  front->width = canvas.width;
  front->height = canvas.height;
  front->stride = canvas.stride;
  front->stale = false;
  return true;
}

// Gives the front buffer the canvas's new size when the rows of both still lie the same stride
// apart: outside the damage the canvas kept the pixels it had at the last flush, so only the
// damaged areas are copied. False, with the front buffer as it was, when the memory cannot be
// had.
bool TakeResizedCanvas(const Target& canvas, const Damage& damage, FrontBuffer* front) {
  if (!FrontRoom(canvas, front)) return false;
  front->pixels.resize(canvas.pixels.size());  // within the room made: allocates nothing
  for (int i = 0; i < damage.Count(); ++i) CopyArea(canvas.pixels.data(), front->pixels.data(), canvas.stride, damage[i]);
  front->width = canvas.width;
  front->height = canvas.height;
  return true;
}

}  // namespace

void Damage::AddNew(const PixelRect& area) {
  PixelRect grown = area;
  // Merging can make the area worth merging with others it was not: look again until none is.
  for (int i = 0; i < count_;) {
    const PixelRect both = Union(areas_[i], grown);
    if (both.Area() <= areas_[i].Area() + grown.Area()) {
      grown = both;
      areas_[i] = areas_[--count_];
      i = 0;
    } else {
      ++i;
    }
  }
  if (count_ < kMaxPresentRects) {
    areas_[count_++] = grown;
    return;
  }
  int best = 0;
  long long least = -1;
  for (int i = 0; i < count_; ++i) {
    const long long growth = Union(areas_[i], grown).Area() - areas_[i].Area();
    if (least < 0 || growth < least) {
      least = growth;
      best = i;
    }
  }
  areas_[best] = Union(areas_[best], grown);
}

bool Damage::Meets(const Damage& other) const {
  for (int i = 0; i < count_; ++i) {
    for (int j = 0; j < other.count_; ++j) {
      const PixelRect& a = areas_[i];
      const PixelRect& b = other.areas_[j];
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) return true;
    }
  }
  return false;
}

void Damage::Clip(int width, int height) {
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    const PixelRect& a = areas_[i];
    const PixelRect clipped{a.left, a.top, std::min(a.right, width), std::min(a.bottom, height)};
    if (!clipped.Empty()) areas_[kept++] = clipped;
  }
  count_ = kept;
}

void Damage::All(int width, int height) {
  count_ = 0;
  Add(PixelRect{0, 0, width, height});
}

bool FlushCanvas(CoreState& core) {
  if (core.phase != WindowPhase::kOpen) {
    core.drawn.Flushed(false, core.damage);
    core.damage.Clear();  // a window opened later starts from the whole canvas in any case
    return false;
  }
  CountFlush();
  const Target& canvas = core.canvas;
  FrontBuffer& front = core.front;
  std::lock_guard<std::mutex> hold(front.lock);
  PixelRect sent[kMaxPresentRects];
  int count = 0;
  if (front.stale || front.stride != canvas.stride || front.width != canvas.width || front.height != canvas.height) {
    // The window shows nothing of this frame yet: all of it goes, compared or not.
    const bool taken = front.stale || front.stride != canvas.stride ? TakeWholeCanvas(canvas, &front)
                                                                     : TakeResizedCanvas(canvas, core.damage, &front);
    if (!taken) {
      core.drawn.Flushed(false, core.damage);
      return false;  // the damage stays for the next flush
    }
    if (canvas.width > 0 && canvas.height > 0) sent[count++] = PixelRect{0, 0, canvas.width, canvas.height};
  } else if (core.drawn.Repeat(core.damage)) {
    // The same calls as a run flushed before, on the frame they made: nothing can differ.
    core.drawn.Flushed(true, core.damage);
    core.damage.Clear();
    return false;
  } else {
    CountComparingFlush();
    for (int i = 0; i < core.damage.Count(); ++i) {
      const PixelRect changed = Differing(canvas.pixels.data(), front.pixels.data(), canvas.stride, core.damage[i]);
      if (changed.Empty()) continue;
      CopyArea(canvas.pixels.data(), front.pixels.data(), canvas.stride, changed);
      sent[count++] = changed;
    }
    if (count == 0) {
      core.drawn.Flushed(true, core.damage);
      core.damage.Clear();
      return false;
    }
  }
  core.drawn.Flushed(true, core.damage);
  core.damage.Clear();
  HostPresent(front.pixels.data(), front.width, front.height, front.stride, sent, count);
  return true;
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
  if (!core.damage.Any() && !core.front.stale) return true;
  if (core.last_refresh_ms != 0 && now_ms - core.last_refresh_ms < kRefreshIntervalMs) return true;
  core.last_refresh_ms = now_ms;
  FlushCanvas(core);  // on the window thread, which shows its presents when back in its loop
  return true;
}

void PresentNow(const PixelRect& area) {
  FrontBuffer& front = Core().front;
  std::lock_guard<std::mutex> hold(front.lock);
  const PixelRect clipped{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, front.width),
                          std::min(area.bottom, front.height)};
  if (clipped.Empty()) return;
  HostPresent(front.pixels.data(), front.width, front.height, front.stride, &clipped, 1);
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
    core.canvas.width = core.canvas.height = core.canvas.stride = 0;
    core.canvas.pixels.clear();
    core.canvas.ForgetFill();
    if (width > 0 && height > 0) core.canvas.Resize(width, height);
    canvas_width = core.canvas.width;
    canvas_height = core.canvas.height;
    core.current = nullptr;
    core.batching = false;
    core.damage.All(canvas_width, canvas_height);
    core.drawn.Lose();
    // Until the first flush, a repaint of the new window shows its black canvas; the flush then
    // sends the whole frame, as the window has shown none of it.
    std::lock_guard<std::mutex> front_hold(core.front.lock);
    if (!kit::TakeWholeCanvas(core.canvas, &core.front)) core.front.width = core.front.height = core.front.stride = 0;
    core.front.stale = true;
  }
  kit::ResetMouseQueue();
  // The window thread is started and waited for outside the locks: it repaints under the front
  // buffer's lock, and its refresh timer takes the kit lock.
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

// The box waits for its answer, and the window thread's repaints and refresh timer go on
// meanwhile: no lock of the kit's is held.
int KitMessageBox(const char* text, const char* caption, unsigned type) { return kit::HostMessageBox(text, caption, type); }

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
