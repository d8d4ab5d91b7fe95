// The kit window's keys into the kit's key queue (kit_win32_keys.h).
#include "platform/win32/kit_win32_keys.h"

#include "platform/kit/kit_host.h"

namespace kit_win32 {

namespace {

// The kit's window is a Unicode window: WM_CHAR gives it a UTF-16 unit. A character beyond the
// basic plane comes as its high surrogate, then its low one, in two messages; the high one waits
// here. Only the window thread touches it.
uint32_t waiting_high = 0;

constexpr uint32_t kReplacement = 0xFFFD;
bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character of a WM_CHAR as a Unicode code point; 0 while a high surrogate waits for its low
// one. A low surrogate without its high one is the replacement character; a high one that anything
// else follows is dropped.
uint32_t CharacterOf(WPARAM wparam) {
  const uint32_t unit = static_cast<uint32_t>(wparam & 0xFFFF);
  const uint32_t high = waiting_high;
  waiting_high = 0;
  if (IsHighSurrogate(unit)) {
    waiting_high = unit;
    return 0;
  }
  if (IsLowSurrogate(unit)) return high ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : kReplacement;
  return unit;
}

bool Held(int key) { return GetKeyState(key) < 0; }  // the top bit: down as the message came

}  // namespace

void ForwardKeyMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!kit::TakesKeys()) return;
  KitKeyMessage k{};
  k.message = message;
  if (message == WM_CHAR) {
    k.character = CharacterOf(wparam);
    if (k.character == 0) return;  // half a character: the rest comes with the next WM_CHAR
  } else {
    k.key = static_cast<uint32_t>(wparam);
  }
  k.flags = static_cast<uint32_t>(lparam);
  k.ctrl = Held(VK_CONTROL);
  k.shift = Held(VK_SHIFT);
  k.alt = Held(VK_MENU);
  kit::QueueKeyMessage(k);
}

}  // namespace kit_win32
