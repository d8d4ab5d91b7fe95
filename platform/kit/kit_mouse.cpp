// The kit's mouse queue: the window thread queues, readers wait without polling.
#include <condition_variable>
#include <mutex>

#include "platform/kit/kit_core.h"
#include "platform/kit/kit_host.h"

namespace {

// A bounded ring of messages with its own small lock, apart from the kit lock, so the window
// thread can always queue at once, even while another thread draws.
struct MouseQueue {
  std::mutex lock;
  std::condition_variable arrived;
  KitMouseMessage ring[KIT_MOUSE_QUEUE_CAPACITY];
  int head = 0;
  int count = 0;
  bool closed = false;  // the window is gone: no message will ever come
  int waiting = 0;      // readers blocked in KitNextMouseMessage
};

MouseQueue& Queue() {
  static MouseQueue* const queue = new MouseQueue;  // never destroyed, like the kit state
  return *queue;
}

}  // namespace

void KitCoreQueueMouseMessage(const KitMouseMessage& message) {
  if (message.message < 0x200 || message.message > 0x20A) return;
  MouseQueue& q = Queue();
  {
    std::lock_guard<std::mutex> hold(q.lock);
    if (q.count == KIT_MOUSE_QUEUE_CAPACITY) return;  // full: the message is lost
    q.ring[(q.head + q.count) % KIT_MOUSE_QUEUE_CAPACITY] = message;
    ++q.count;
  }
  q.arrived.notify_one();
}

void KitCoreWindowClosed() {
  MouseQueue& q = Queue();
  {
    std::lock_guard<std::mutex> hold(q.lock);
    q.closed = true;
  }
  q.arrived.notify_all();
}

void ResetMouseQueue() {
  MouseQueue& q = Queue();
  std::lock_guard<std::mutex> hold(q.lock);
  q.head = 0;
  q.count = 0;
  q.closed = false;
}

// The oldest message; waits while none is queued. Once the window is closed and the queue is
// empty no message can come, so a reader gets an empty message (code 0) instead of waiting
// forever.
KitMouseMessage KitNextMouseMessage() {
  MouseQueue& q = Queue();
  std::unique_lock<std::mutex> hold(q.lock);
  ++q.waiting;
  q.arrived.wait(hold, [&] { return q.count > 0 || q.closed; });
  --q.waiting;
  if (q.count == 0) return KitMouseMessage{};
  KitMouseMessage message = q.ring[q.head];
  q.head = (q.head + 1) % KIT_MOUSE_QUEUE_CAPACITY;
  --q.count;
  return message;
}

void KitFlushMouseMessages() {
  MouseQueue& q = Queue();
  std::lock_guard<std::mutex> hold(q.lock);
  q.head = 0;
  q.count = 0;
}

int KitCoreMouseReadersWaiting() {
  MouseQueue& q = Queue();
  std::lock_guard<std::mutex> hold(q.lock);
  return q.count == 0 ? q.waiting : 0;
}
