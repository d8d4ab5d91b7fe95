// What the system sees of the caption the program draws. The rule it keeps: the system is told a
// caption button's code only where the program told the kit a part has one, and every mouse
// message it then sends there reaches the program as the client message it stands for, never the
// system's own caption-button handling, which would draw its own buttons over the program's and
// act on a release by itself.
#include "platform/win32/kit_win32_caption.h"

#include "platform/kit/kit_host.h"
#include "platform/kit/kit_parts.h"
#include "platform/win32/kit_win32_host.h"
#include "platform/win32/kit_win32_tooltips.h"

namespace kit_win32 {

namespace {

// The window thread's: whether WM_NCMOUSELEAVE is asked for (TrackMouseEvent), which the system
// sends once and forgets.
bool leave_tracked = false;

POINT ClientPointOf(HWND hwnd, LPARAM screen) {
  POINT p = {static_cast<SHORT>(LOWORD(screen)), static_cast<SHORT>(HIWORD(screen))};
  ScreenToClient(hwnd, &p);
  return p;
}

// The keys and buttons held now, as a client mouse message's wparam has them: a non-client one
// carries the hit code there instead.
WPARAM KeysHeld() {
  WPARAM keys = 0;
  const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
  if (down(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (down(VK_RBUTTON)) keys |= MK_RBUTTON;
  if (down(VK_MBUTTON)) keys |= MK_MBUTTON;
  if (down(VK_SHIFT)) keys |= MK_SHIFT;
  if (down(VK_CONTROL)) keys |= MK_CONTROL;
  return keys;
}

// Queues a client mouse message at the client point, and shows it to the tooltips.
void ForwardAsClient(HWND hwnd, UINT code, POINT at) {
  const WPARAM keys = KeysHeld();
  const LPARAM point = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
  RelayToPartTooltips(hwnd, code, keys, point);
  ForwardMouseMessage(hwnd, code, keys, point);
}

}  // namespace

LRESULT AnswerHitTest(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  if (IsIconic(hwnd)) return HTCAPTION;
  const POINT at = ClientPointOf(hwnd, lparam);
  const int32_t hit = kit::PartHitAt(at.x, at.y);
  if (hit != KIT_HIT_CLIENT) return hit;
  return DefWindowProcW(hwnd, WM_NCHITTEST, wparam, lparam);
}

bool ForwardNonClientMouse(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  const uint32_t code = kit::ClientMessageForNonClient(message, static_cast<int32_t>(wparam));
  if (code == 0) return false;
  ForwardAsClient(hwnd, code, ClientPointOf(hwnd, lparam));
  if (code == WM_MOUSEMOVE && !leave_tracked) {
    TRACKMOUSEEVENT leave = {sizeof leave, TME_LEAVE | TME_NONCLIENT, hwnd, 0};
    leave_tracked = TrackMouseEvent(&leave) != FALSE;
  }
  return true;
}

void EndNonClientHover(HWND hwnd) {
  leave_tracked = false;
  POINT at = {};
  if (!GetCursorPos(&at)) return;
  ScreenToClient(hwnd, &at);
  ForwardAsClient(hwnd, WM_MOUSEMOVE, at);
}

}  // namespace kit_win32
