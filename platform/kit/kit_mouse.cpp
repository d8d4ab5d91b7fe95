// The kit's mouse queue: the window thread queues, readers wait without polling. The system's
// close request, for a window that takes it, waits here too, beside the ring: it goes to the
// mouse queue's reader, which in a frame window is the thread that answers the window's input.
#include <cassert>
#include <thread>

#include "platform/kit/kit_core.h"
#include "platform/kit/kit_host.h"

namespace kit {

MouseQueue& Queue() {
  static MouseQueue* const queue = new MouseQueue;
  return *queue;
}

void QueueMouseMessage(const KitMouseMessage& message) {
  if (!IsQueuedCode(message.message)) return;
  MouseQueue& q = Queue();
  {
    QueueHold hold;
    if (q.count == KIT_MOUSE_QUEUE_CAPACITY) return;  // full: the message is lost
    q.ring[(q.head + q.count) % KIT_MOUSE_QUEUE_CAPACITY] = message;
    ++q.count;
  }
  HostWakeQueue(/*all=*/false);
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

}  // namespace kit

// The oldest message; waits while none is queued. A close request that waits comes first: it is
// the one message a busy pointer must not keep from the program. Once the window is closed and
// the queue is empty no message can come, so a reader gets an empty message (code 0) instead of
// waiting forever.
KitMouseMessage KitNextMouseMessage() {
  kit::MouseQueue& q = kit::Queue();
  kit::QueueHold hold;
  if (!kit::MayRead(q)) {
    assert(!"KitNextMouseMessage: the mouse queue is another thread's (a frame window's tracking thread)");
    return KitMouseMessage{};
  }
  kit::CountWaitingReaders(+1);
  while (q.count == 0 && !q.close_pending && !q.closed) kit::HostWaitForQueue();
  kit::CountWaitingReaders(-1);
  if (q.close_pending) {
    q.close_pending = false;
    KitMouseMessage request{};
    request.message = KIT_CLOSE_REQUEST;
    return request;
  }
  if (q.count == 0) return KitMouseMessage{};
  KitMouseMessage message = q.ring[q.head];
  q.head = (q.head + 1) % KIT_MOUSE_QUEUE_CAPACITY;
  --q.count;
  return message;
}

void KitFlushMouseMessages() {
  kit::MouseQueue& q = kit::Queue();
  kit::QueueHold hold;
  if (!kit::MayRead(q)) {
    assert(!"KitFlushMouseMessages: the mouse queue is another thread's (a frame window's tracking thread)");
    return;
  }
  q.head = 0;
  q.count = 0;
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
