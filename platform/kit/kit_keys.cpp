// The kit's key queue, for a window opened with KIT_KEYS: the window thread queues the window's
// key and character messages, readers wait for them without polling or take them once a pass.
// Its rule: a window that did not ask for keys queues none, so a program that never asks sees the
// kit as it was without keys. Beside it, the keyboard's ways into the window menu, which every
// window has.
#include <atomic>

#include "platform/kit/kit_core.h"
#include "platform/kit/kit_host.h"

namespace kit {

KeyQueue& Keys() {
  static KeyQueue* const keys = new KeyQueue;  // never destroyed, like the mouse queue
  return *keys;
}

bool TakesKeys() {
  QueueHold hold;
  return Keys().taken && !Keys().closed;
}

void QueueKeyMessage(const KitKeyMessage& message) {
  if (!IsKeyMessage(message.message)) return;
  KeyQueue& k = Keys();
  {
    QueueHold hold;
    if (!k.taken || k.closed || k.count == KIT_KEY_QUEUE_CAPACITY) return;  // full: the key is lost
    k.ring[(k.head + k.count) % KIT_KEY_QUEUE_CAPACITY] = message;
    ++k.count;
  }
  HostWakeQueue(/*all=*/false, QueueReaders::kKeys);
}

namespace {

// The oldest key, taken off the ring; call with the queues' lock held and a key queued.
KitKeyMessage TakeOldest(KeyQueue& k) {
  const KitKeyMessage message = k.ring[k.head];
  k.head = (k.head + 1) % KIT_KEY_QUEUE_CAPACITY;
  --k.count;
  return message;
}

// The last key pressed, F10 only when pressed without Shift; the window thread's, atomic for the
// simulated host's scripting threads.
std::atomic<uint32_t> last_key_down{0};
constexpr uint32_t kF10 = 0x79;             // VK_F10
constexpr uintptr_t kKeyMenu = 0xF100;      // SC_KEYMENU
constexpr uintptr_t kCommandMask = 0xFFF0;  // the low four bits of a system command are the system's

}  // namespace

void NoteKeyDown(uint32_t key, bool shift) { last_key_down = (key == kF10 && shift) ? 0 : key; }

bool AsksForWindowMenu(uintptr_t command, intptr_t character) {
  if ((command & kCommandMask) != kKeyMenu) return false;
  return character == ' ' || (character == 0 && last_key_down.load() == kF10);
}

}  // namespace kit

// A window that takes no keys will never queue one: its reader is answered at once, as a closed
// window's is.
KitKeyMessage KitNextKeyMessage() {
  kit::KeyQueue& k = kit::Keys();
  kit::QueueHold hold;
  while (k.count == 0 && !k.closed) kit::HostWaitForQueue(kit::QueueReaders::kKeys);
  if (k.count == 0) return KitKeyMessage{};
  return kit::TakeOldest(k);
}

bool KitTakeKeyMessage(KitKeyMessage* message) {
  if (!message) return false;
  kit::KeyQueue& k = kit::Keys();
  kit::QueueHold hold;
  if (k.count == 0) return false;
  *message = kit::TakeOldest(k);
  return true;
}
