// The kit's hooks for the simulated host's tests (kit_testing.h); built into the sim host only.
//
// The count of waiting readers lives here rather than in the mouse queue, so the shipped program
// keeps no trace of it: the queue reports a reader's wait through CountWaitingReaders (kit_core.h),
// which only this build (TARNWICK_KIT_TESTING) defines and which compiles away elsewhere. The
// count is read together with the queue's own count, under the queue's lock, so a reader woken
// by a message it has yet to take is not reported as idle.
#include <atomic>
#include <mutex>

#include "platform/kit/kit_core.h"
#include "platform/kit/kit_testing.h"
#include "platform/kit/kit_text_cache.h"

namespace kit {

namespace {
int waiting_readers = 0;           // guarded by the mouse queue's lock
std::atomic<uint64_t> flushes{0};  // counted under the kit lock, read without it
std::atomic<uint64_t> comparing_flushes{0};
std::atomic<int64_t> fill_painted{0};
}  // namespace

void CountWaitingReaders(int change) { waiting_readers += change; }

void CountFlush() { flushes.fetch_add(1, std::memory_order_relaxed); }

uint64_t FlushCount() { return flushes.load(std::memory_order_relaxed); }

void CountComparingFlush() { comparing_flushes.fetch_add(1, std::memory_order_relaxed); }

uint64_t ComparingFlushCount() { return comparing_flushes.load(std::memory_order_relaxed); }

void CountFillPainted(int64_t pixels) { fill_painted.fetch_add(pixels, std::memory_order_relaxed); }

int64_t FillPaintedPixels() { return fill_painted.load(std::memory_order_relaxed); }

int MouseReadersWaiting() {
  MouseQueue& q = Queue();
  QueueHold hold;
  return q.count == 0 ? waiting_readers : 0;
}

CanvasLook LookAtCanvas() {
  CoreState& core = Core();
  std::lock_guard<std::mutex> hold(core.lock);
  CanvasLook look;
  const Target& canvas = core.canvas;
  look.width = canvas.width;
  look.height = canvas.height;
  for (int y = 0; y < canvas.height; ++y) {
    const uint32_t* row = canvas.pixels().data() + static_cast<size_t>(y) * canvas.stride;
    look.pixels.insert(look.pixels.end(), row, row + canvas.width);
  }
  for (int i = 0; i < core.damage.Count(); ++i) look.damage.push_back(core.damage[i]);
  look.calls = core.calls.Digest();
  return look;
}

StorageRoom LookAtStorage() {
  CoreState& core = Core();
  std::lock_guard<std::mutex> hold(core.lock);
  std::lock_guard<std::mutex> front_hold(core.front.lock);
  return StorageRoom{core.canvas.pixels().capacity(), core.front.pixels.capacity()};
}

void ForgetHeldFill() {
  CoreState& core = Core();
  std::lock_guard<std::mutex> hold(core.lock);
  CurrentTarget(core).fill.Forget();
}

void Reset() {
  CoreState& core = Core();
  {
    std::lock_guard<std::mutex> hold(core.lock);
    StartCanvas(core, 0, 0);  // what a new window starts from, and then no window at all
    core.canvas.Free();
    core.calls = CallRecord{};
    {
      std::lock_guard<std::mutex> front_hold(core.front.lock);
      FreeFrontBuffer(&core.front);
    }
    core.last_refresh_ms = 0;
    flushes.store(0, std::memory_order_relaxed);
    comparing_flushes.store(0, std::memory_order_relaxed);
    fill_painted.store(0, std::memory_order_relaxed);
    core.phase = WindowPhase::kNeverOpened;
    core.text_utf8 = false;
    ForgetTexts();
  }
  ResetInputQueues(/*opening=*/false, 0);
}

}  // namespace kit
