// The front buffer and the flush (kit_front_buffer.h says the rule).
#include "platform/kit/kit_front_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/kit/kit_core.h"

namespace kit {

namespace {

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

// Gives the front buffer room for the canvas's pixels. It grows as the canvas's storage did, so a
// window resized back and forth allocates for its largest size only.
bool FrontRoom(const Target& canvas, FrontBuffer* front) {
  return MakeRoom(&front->pixels, canvas.pixels().size(), canvas.pixels().capacity());
}

// Gives the front buffer the canvas's size and its whole picture; false, with the front buffer
// as it was, when the memory cannot be had. Storage far larger than the canvas's goes back, as the
// canvas's own does.
bool TakeWholeCanvas(const Target& canvas, FrontBuffer* front) {
  if (GiveBack(front->pixels.capacity(), canvas.pixels().capacity())) {
    PixelBuffer fresh;
    if (FreshRoom(&fresh, canvas.pixels().capacity())) front->pixels.swap(fresh);
  }
  if (!FrontRoom(canvas, front)) return false;
  front->pixels.assign(canvas.pixels().begin(), canvas.pixels().end());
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
  front->pixels.resize(canvas.pixels().size());  // within the room made: allocates nothing
  for (int i = 0; i < damage.Count(); ++i) {
    CopyArea(canvas.pixels().data(), front->pixels.data(), canvas.stride, damage[i]);
  }
  front->width = canvas.width;
  front->height = canvas.height;
  return true;
}

// The number of a flush that asks for a window size: higher than every one before, for the whole
// run, so that a host tells a request it has served from a newer one across windows too.
uint64_t NextSizedSerial() {
  static uint64_t last = 0;  // under the kit lock
  return ++last;
}

// What a flush does with the canvas.
enum class FlushWay {
  kNoWindow,  // nothing shows the canvas: a window opened later starts from the whole of it
  kWhole,     // the window shows nothing of this frame yet (a new window, size or stride): all of
              // it goes, uncompared
  kRepeat,    // the calls since the last flush repeat a run flushed before, on the frame it made:
              // nothing can differ
  kCompare,   // the damaged areas are compared, and what differs goes
};

FlushWay Decide(const CoreState& core) {
  if (core.phase != WindowPhase::kOpen) return FlushWay::kNoWindow;
  const Target& canvas = core.canvas;
  const FrontBuffer& front = core.front;  // read under the kit lock, which is enough to read it
  if (front.stale || front.stride != canvas.stride || front.width != canvas.width || front.height != canvas.height) {
    return FlushWay::kWhole;
  }
  if (core.calls.RepeatsAFlushedRun(core.damage)) return FlushWay::kRepeat;
  return FlushWay::kCompare;
}

// Copies what differs inside the damage into the front buffer; returns how many rectangles of it
// there are in `sent`.
int TakeDiffering(const Target& canvas, const Damage& damage, FrontBuffer* front, PixelRect* sent) {
  int count = 0;
  for (int i = 0; i < damage.Count(); ++i) {
    const PixelRect changed = Differing(canvas.pixels().data(), front->pixels.data(), canvas.stride, damage[i]);
    if (changed.Empty()) continue;
    CopyArea(canvas.pixels().data(), front->pixels.data(), canvas.stride, changed);
    sent[count++] = changed;
  }
  return count;
}

}  // namespace

bool FlushCanvas(CoreState& core) {
  const FlushWay way = Decide(core);
  const Target& canvas = core.canvas;
  FrontBuffer& front = core.front;
  std::unique_lock<std::mutex> hold(front.lock, std::defer_lock);
  bool taken = way == FlushWay::kRepeat;  // the front buffer holds the canvas afterwards
  PixelRect sent[kMaxPresentRects];
  int count = 0;
  bool present = false;
  if (way != FlushWay::kNoWindow) CountFlush();
  if (way == FlushWay::kWhole) {
    hold.lock();
    taken = front.stale || front.stride != canvas.stride ? TakeWholeCanvas(canvas, &front)
                                                         : TakeResizedCanvas(canvas, core.damage, &front);
    if (taken && canvas.width > 0 && canvas.height > 0) sent[count++] = PixelRect{0, 0, canvas.width, canvas.height};
    present = taken;  // the window learns the frame's size even when it is empty
  } else if (way == FlushWay::kCompare) {
    hold.lock();
    CountComparingFlush();
    count = TakeDiffering(canvas, core.damage, &front, sent);
    taken = true;
    present = count > 0;
  }
  // The books, once: a canvas the front buffer could not take keeps its damage for the next flush;
  // otherwise the damage has been dealt with (or, with no window, will be whole when one opens).
  core.calls.Flushed(taken, core.damage);
  if (taken || way == FlushWay::kNoWindow) core.damage.Clear();
  if (way == FlushWay::kNoWindow) core.asked_width = core.asked_height = 0;  // no window to size
  if (taken && core.asked_width > 0) {
    // The window size asked goes with this frame to the window's thread, which shows all of it
    // once the window has the size: presented here, it would reach a window of the old size.
    if (!hold.owns_lock()) hold.lock();
    front.sized = SizedFrame{core.asked_width, core.asked_height, NextSizedSerial()};
    front.sized_pending = true;
    core.asked_width = core.asked_height = 0;
    hold.unlock();
    HostShowSized();
    return false;
  }
  if (present && front.sized_pending) {
    // Shown with the size it waits for, as the window thread presents the last flushed frame.
    hold.unlock();
    HostShowSized();
    return false;
  }
  if (present) HostPresent(front.pixels.data(), front.width, front.height, front.stride, sent, count);
  return present;
}

void StartFrontBuffer(CoreState& core) {
  if (!TakeWholeCanvas(core.canvas, &core.front)) core.front.width = core.front.height = core.front.stride = 0;
  core.front.stale = true;
  core.front.sized = SizedFrame{};
  core.front.sized_pending = false;
}

void FreeFrontBuffer(FrontBuffer* front) {
  front->width = front->height = front->stride = 0;
  PixelBuffer().swap(front->pixels);
  front->stale = true;
  front->sized = SizedFrame{};
  front->sized_pending = false;
}

SizedFrame AskedWindowSize() {
  FrontBuffer& front = Core().front;
  std::lock_guard<std::mutex> hold(front.lock);
  return front.sized;
}

bool PresentSized(uint64_t serial) {
  FrontBuffer& front = Core().front;
  std::lock_guard<std::mutex> hold(front.lock);
  if (front.sized.serial != serial) return false;
  front.sized_pending = false;
  // An empty frame is presented too, so that the host learns its size.
  const PixelRect whole{0, 0, front.width, front.height};
  HostPresent(front.pixels.data(), front.width, front.height, front.stride, &whole, whole.Empty() ? 0 : 1);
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
