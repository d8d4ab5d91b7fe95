// The kit's mouse queue: the window thread queues, readers wait without polling.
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

void WindowClosed() {
  MouseQueue& q = Queue();
  {
    QueueHold hold;
    q.closed = true;
  }
  HostWakeQueue(/*all=*/true);
}

void ResetMouseQueue() {
  MouseQueue& q = Queue();
  QueueHold hold;
  q.head = 0;
  q.count = 0;
  q.closed = false;
}

}  // namespace kit

// The oldest message; waits while none is queued. Once the window is closed and the queue is
// empty no message can come, so a reader gets an empty message (code 0) instead of waiting
// forever.
KitMouseMessage KitNextMouseMessage() {
  kit::MouseQueue& q = kit::Queue();
  kit::QueueHold hold;
  kit::CountWaitingReaders(+1);
  while (q.count == 0 && !q.closed) kit::HostWaitForQueue();
  kit::CountWaitingReaders(-1);
  if (q.count == 0) return KitMouseMessage{};
  KitMouseMessage message = q.ring[q.head];
  q.head = (q.head + 1) % KIT_MOUSE_QUEUE_CAPACITY;
  --q.count;
  return message;
}

void KitFlushMouseMessages() {
  kit::MouseQueue& q = kit::Queue();
  kit::QueueHold hold;
  q.head = 0;
  q.count = 0;
}
