// The kit's mouse queue, which holds the window's other events beside its mouse messages: the
// window thread queues, readers wait without polling. The system's close request, for a window
// that takes it, and a reader's wake-up wait here too, beside the ring: they go to the queue's
// reader, which in a frame window is the thread that answers the window's input.
#include <cassert>
#include <thread>

#include "platform/kit/kit_core.h"
#include "platform/kit/kit_host.h"

namespace kit {

MouseQueue& Queue() {
  static MouseQueue* const queue = new MouseQueue;
  return *queue;
}

namespace {

// Queues one event at the ring's end; a full ring loses it.
void Enqueue(const KitEvent& event) {
  MouseQueue& q = Queue();
  {
    QueueHold hold;
    if (q.count == KIT_MOUSE_QUEUE_CAPACITY) return;  // full: the event is lost
    q.ring[(q.head + q.count) % KIT_MOUSE_QUEUE_CAPACITY] = event;
    ++q.count;
  }
  HostWakeQueue(/*all=*/false);
}

}  // namespace

void QueueMouseMessage(const KitMouseMessage& message) {
  if (!IsMouseMessage(message.message)) return;
  KitEvent event{};
  event.kind = KIT_EVENT_MOUSE;
  event.mouse = message;
  Enqueue(event);
}

void QueueEvent(const KitEvent& event) {
  switch (event.kind) {
    case KIT_EVENT_MENU_KEY:
    case KIT_EVENT_SYSTEM_SIZE:
    case KIT_EVENT_DPI_CHANGE:
    case KIT_EVENT_PART_ACTION:
    case KIT_EVENT_ACTIVATION:
    case KIT_EVENT_SYSTEM_COLORS:
      Enqueue(event);
      return;
    case KIT_EVENT_NONE:
    case KIT_EVENT_MOUSE:
    case KIT_EVENT_CLOSE_REQUEST:
    case KIT_EVENT_WAKE:
      return;  // the queue's own, or a mouse message's, made elsewhere
  }
}

bool QueueCloseRequest() {
  MouseQueue& q = Queue();
  {
    QueueHold hold;
    if (!q.takes_close_requests) return false;
    // A window on its way out takes no request, and must not end the process for one either.
    if (q.closed || q.close_pending) return true;
    q.close_pending = true;
  }
  HostWakeQueue(/*all=*/false);
  return true;
}

void WindowClosed() {
  MouseQueue& q = Queue();
  KeyQueue& k = Keys();
  {
    QueueHold hold;
    q.closed = true;
    q.close_pending = false;  // the window it asked to close is gone
    k.closed = true;
  }
  HostWakeQueue(/*all=*/true);
  HostWakeQueue(/*all=*/true, QueueReaders::kKeys);
}

void ResetInputQueues(bool opening, int flags) {
  MouseQueue& q = Queue();
  KeyQueue& k = Keys();
  {
    QueueHold hold;
    q.head = 0;
    q.count = 0;
    q.closed = false;
    q.takes_close_requests = opening && (flags & KIT_CLOSE_REQUESTS) != 0;
    q.close_pending = false;
    q.wake_pending = false;
    q.reader = std::thread::id();  // a new window's reader claims it anew
    k.head = 0;
    k.count = 0;
    k.taken = opening && (flags & KIT_KEYS) != 0;
    k.closed = opening && !k.taken;
  }
  HostWakeQueue(/*all=*/true, QueueReaders::kKeys);
}

// Whether the calling thread may take from the queue or empty it: the reader that claimed it, or
// any thread while none has. Another thread's call would take the claimed reader's messages (a
// frame window's clicks, its close request) from under it; it is a program's mistake, which a Debug
// build stops at, and which otherwise takes nothing.
bool MayRead(const MouseQueue& q) { return q.reader == std::thread::id() || q.reader == std::this_thread::get_id(); }

// Whether the event tells what the system did to the window (a DPI change, a size of its sizing
// loop), which a flush keeps, rather than the user's input that asks for an action (the mouse, the
// menu key, a part's default action), which a flush drops: input made while the reader was busy
// must not act later.
bool TellsOfTheWindow(KitEventKind kind) {
  switch (kind) {
    case KIT_EVENT_SYSTEM_SIZE:
    case KIT_EVENT_DPI_CHANGE:
    case KIT_EVENT_ACTIVATION:
    case KIT_EVENT_SYSTEM_COLORS:
      return true;
    case KIT_EVENT_NONE:
    case KIT_EVENT_MOUSE:
    case KIT_EVENT_CLOSE_REQUEST:
    case KIT_EVENT_MENU_KEY:
    case KIT_EVENT_PART_ACTION:
    case KIT_EVENT_WAKE:
      return false;
  }
  return false;
}

}  // namespace kit

namespace kit {
namespace {

// The oldest event for the reader, taken off the queue, waiting while there is none: a close
// request first (the one event a busy pointer must not keep from the program), then a wake-up,
// then the ring, oldest first; KIT_EVENT_NONE once the window is closed and nothing is left,
// instead of waiting for ever. With the queue's lock held.
KitEvent TakeEvent(MouseQueue& q) {
  CountWaitingReaders(+1);
  while (q.count == 0 && !q.close_pending && !q.wake_pending && !q.closed) HostWaitForQueue();
  CountWaitingReaders(-1);
  KitEvent event{};
  if (q.close_pending) {
    q.close_pending = false;
    event.kind = KIT_EVENT_CLOSE_REQUEST;
  } else if (q.wake_pending) {
    q.wake_pending = false;
    event.kind = KIT_EVENT_WAKE;
  } else if (q.count > 0) {
    event = q.ring[q.head];
    q.head = (q.head + 1) % KIT_MOUSE_QUEUE_CAPACITY;
    --q.count;
  }
  return event;
}

}  // namespace
}  // namespace kit

KitEvent KitNextEvent() {
  kit::MouseQueue& q = kit::Queue();
  kit::QueueHold hold;
  if (!kit::MayRead(q)) {
    assert(!"KitNextEvent: the mouse queue is another thread's (a frame window's tracking thread)");
    return KitEvent{};
  }
  return kit::TakeEvent(q);
}

// The oldest mouse message, the close request as one, or an empty message once none can come; the
// events of other kinds are another reader's idea of the window, which this one passes by.
KitMouseMessage KitNextMouseMessage() {
  kit::MouseQueue& q = kit::Queue();
  kit::QueueHold hold;
  if (!kit::MayRead(q)) {
    assert(!"KitNextMouseMessage: the mouse queue is another thread's (a frame window's tracking thread)");
    return KitMouseMessage{};
  }
  for (;;) {
    const KitEvent event = kit::TakeEvent(q);
    switch (event.kind) {
      case KIT_EVENT_NONE:
        return KitMouseMessage{};
      case KIT_EVENT_MOUSE:
        return event.mouse;
      case KIT_EVENT_CLOSE_REQUEST: {
        KitMouseMessage request{};
        request.message = KIT_CLOSE_REQUEST;
        return request;
      }
      case KIT_EVENT_MENU_KEY:
      case KIT_EVENT_SYSTEM_SIZE:
      case KIT_EVENT_DPI_CHANGE:
      case KIT_EVENT_PART_ACTION:
      case KIT_EVENT_WAKE:
      case KIT_EVENT_ACTIVATION:
      case KIT_EVENT_SYSTEM_COLORS:
        break;  // passed by
    }
  }
}

int KitPeekEvents(KitEvent* events, int capacity) {
  if (events == nullptr || capacity <= 0) return 0;
  kit::MouseQueue& q = kit::Queue();
  kit::QueueHold hold;
  if (!kit::MayRead(q)) {
    assert(!"KitPeekEvents: the mouse queue is another thread's (a frame window's tracking thread)");
    return 0;
  }
  const int count = q.count < capacity ? q.count : capacity;
  for (int i = 0; i < count; ++i) events[i] = q.ring[(q.head + i) % KIT_MOUSE_QUEUE_CAPACITY];
  return count;
}

void KitWakeEventReader() {
  kit::MouseQueue& q = kit::Queue();
  {
    kit::QueueHold hold;
    q.wake_pending = true;
  }
  kit::HostWakeQueue(/*all=*/false);
}

void KitFlushMouseMessages() {
  kit::MouseQueue& q = kit::Queue();
  kit::QueueHold hold;
  if (!kit::MayRead(q)) {
    assert(!"KitFlushMouseMessages: the mouse queue is another thread's (a frame window's tracking thread)");
    return;
  }
  // What the system tells of the window keeps its order, moved to the ring's front (through a copy:
  // the ring wraps).
  KitEvent kept[KIT_MOUSE_QUEUE_CAPACITY];
  int count = 0;
  for (int i = 0; i < q.count; ++i) {
    const KitEvent& event = q.ring[(q.head + i) % KIT_MOUSE_QUEUE_CAPACITY];
    if (kit::TellsOfTheWindow(event.kind)) kept[count++] = event;
  }
  for (int i = 0; i < count; ++i) q.ring[i] = kept[i];
  q.head = 0;
  q.count = count;
}

bool KitClaimMouseQueue() {
  kit::MouseQueue& q = kit::Queue();
  kit::QueueHold hold;
  if (!kit::MayRead(q)) return false;
  q.reader = std::this_thread::get_id();
  return true;
}

void KitReleaseMouseQueue() {
  kit::MouseQueue& q = kit::Queue();
  kit::QueueHold hold;
  if (q.reader == std::this_thread::get_id()) q.reader = std::thread::id();
}
