// The kit core's shared state: the canvas, its damage and record of calls, the front buffer, the
// current target, batch mode, the text encoding and the window's phase, under the one kit lock;
// and the mouse and key queues under a lock of their own. Internal to platform/kit; platform/kit/README.md tells how the pieces
// meet.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/kit.h"
#include "platform/kit/kit_call_record.h"
#include "platform/kit/kit_damage.h"
#include "platform/kit/kit_front_buffer.h"
#include "platform/kit/kit_host.h"
#include "platform/kit/kit_target.h"

namespace kit {

enum class WindowPhase { kNeverOpened, kOpen, kClosed };

// Process-wide kit state. Allocated once and never destroyed: a system close request ends the
// process from the window thread while other threads may still draw, so no exit-time destructor
// may pull the state from under them.
struct CoreState {
  std::mutex lock;              // the kit lock: each operation runs whole under it
  Target canvas;                // the window's canvas
  Damage damage;                // where the canvas was drawn since the last flush
  CallRecord calls;             // what the canvas was drawn with since the last flush
  FrontBuffer front;            // the last flushed frame
  KitImage* current = nullptr;  // the current target; null is the window
  bool batching = false;        // KitBeginBatch was called: only KitFlushBatch presents
  // The window's outer size asked for the next flush (KitSizeWindow); 0 x 0 when none is.
  int asked_width = 0;
  int asked_height = 0;
  bool text_utf8 = false;       // KitSetTextEncoding(KIT_TEXT_UTF8): texts are UTF-8
  uint64_t last_refresh_ms = 0;
  WindowPhase phase = WindowPhase::kNeverOpened;
};

CoreState& Core();

// The current target's pixels and state; call with the kit lock held.
Target& CurrentTarget(CoreState& core);

// Puts the canvas and its books back to a fresh window's: a black canvas of width x height (empty
// when that cannot be had) in fresh state as the target, batch drawing off, the whole canvas as
// damage, no calls known, no fill held and no window size asked. Call with the kit lock held.
void StartCanvas(CoreState& core, int width, int height);

// Marks the window closed, once, and has the host close it (waiting for the window thread to end,
// or not); false when it was not open.
bool CloseOnce(bool wait);
// Closes the window from the process's exit without waiting for the window thread.
void CloseAtExit();

// Whether the kit's texts are UTF-8 now (KitSetTextEncoding); takes the kit lock, so call it
// without.
bool TextIsUtf8();

// The mouse queue: a bounded ring of messages with its own small lock (the host's), apart from
// the kit lock, so the window thread can always queue at once, even while another thread draws.
// Allocated once and never destroyed, like the kit state.
struct MouseQueue {
  KitEvent ring[KIT_MOUSE_QUEUE_CAPACITY];  // the window's events, its mouse messages among them
  int head = 0;
  int count = 0;
  bool closed = false;  // the window is gone: no message will ever come
  // The window was opened with KIT_CLOSE_REQUESTS, and a close request waits for the reader. It
  // is no message in the ring: a full ring or a flush of the mouse messages must not lose it.
  bool takes_close_requests = false;
  bool close_pending = false;
  bool wake_pending = false;  // KitWakeEventReader: the next KitNextEvent gives KIT_EVENT_WAKE
  // The one thread that reads the queue, once one claimed it (KitClaimMouseQueue): a frame
  // window's tracking thread. None: any thread reads.
  std::thread::id reader;
};

MouseQueue& Queue();

// The key queue: a ring like the mouse queue's, under the same lock, with readers of its own.
struct KeyQueue {
  KitKeyMessage ring[KIT_KEY_QUEUE_CAPACITY];
  int head = 0;
  int count = 0;
  bool taken = false;   // the window was opened with KIT_KEYS
  bool closed = false;  // the window is gone, or takes no keys: no key will ever come
};

KeyQueue& Keys();
// Holds the mouse queue's lock for a scope.
class QueueHold {
 public:
  QueueHold() { HostLockQueue(); }
  ~QueueHold() { HostUnlockQueue(); }
  QueueHold(const QueueHold&) = delete;
  QueueHold& operator=(const QueueHold&) = delete;
};
// Empties both queues and has them wait for messages again: for a window that opens, as its
// KitOpenWindow flags say (KIT_KEYS, KIT_CLOSE_REQUESTS; a window without KIT_KEYS will queue no
// key, so its key readers are answered at once), or, with no window opening, as before the first.
void ResetInputQueues(bool opening, int flags);

// What the sim build's tests count (kit_testing.h): a reader that starts (+1) or stops (-1)
// waiting in KitNextMouseMessage, told with the queue's lock held; each flush while the window is
// open, whether it presented anything or not; each flush that compared the canvas with the front
// buffer; the pixels each fill painted, on any target. Only the sim build (TARNWICK_KIT_TESTING)
// counts (kit_testing.cpp says why); everywhere else the calls compile away.
#ifdef TARNWICK_KIT_TESTING
void CountWaitingReaders(int change);
void CountFlush();
void CountComparingFlush();
void CountFillPainted(int64_t pixels);
#else
inline void CountWaitingReaders(int) {}
inline void CountFlush() {}
inline void CountComparingFlush() {}
inline void CountFillPainted(int64_t) {}
#endif

}  // namespace kit
