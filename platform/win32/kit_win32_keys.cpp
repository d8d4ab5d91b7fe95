// The kit window's keys into the kit's key queue (kit_win32_keys.h).
#include "platform/win32/kit_win32_keys.h"

#include "platform/kit/kit_host.h"

namespace kit_win32 {

namespace {

// The kit's window is an "A" window: WM_CHAR gives it a character of the system's code page. A
// double-byte one (code page 936's Chinese) comes as its lead byte, then its trail byte, in two
// messages (or, under some systems, as both bytes in one wparam, lead byte high); the lead byte
// waits here. Only the window thread touches it.
BYTE waiting_lead = 0;

// The character of a WM_CHAR as a Unicode code point; 0 while a lead byte waits for its trail.
uint32_t CharacterOf(WPARAM wparam) {
  const BYTE low = static_cast<BYTE>(wparam & 0xFF);
  const BYTE high = static_cast<BYTE>((wparam >> 8) & 0xFF);
  char bytes[2] = {static_cast<char>(low), 0};
  int count = 1;
  if (high != 0) {
    bytes[0] = static_cast<char>(high);
    bytes[1] = static_cast<char>(low);
    count = 2;
    waiting_lead = 0;
  } else if (waiting_lead != 0) {
    bytes[0] = static_cast<char>(waiting_lead);
    bytes[1] = static_cast<char>(low);
    count = 2;
    waiting_lead = 0;
  } else if (low < 0x80) {
    return low;  // ASCII is itself in every code page Windows has for "A" windows
  } else if (IsDBCSLeadByte(low)) {
    waiting_lead = low;
    return 0;
  }
  wchar_t wide[2] = {};
  const int units = MultiByteToWideChar(CP_ACP, 0, bytes, count, wide, 2);
  return units >= 1 ? wide[0] : 0xFFFD;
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
