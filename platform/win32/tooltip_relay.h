// Hands a window's mouse message to a common-controls tooltip control (TTM_RELAYEVENT), for a
// window that relays rather than letting the control subclass it: the control's subclass looks its
// data up in a window property at every message the window gets, under Wine a request to the
// server each. Header-only and plain Win32, so that a plain-GDI program can relay the same way.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace kit_win32 {

// The messages a tooltip looks at, the pointer's moves and the buttons, are relayed; any other
// is not. A null control takes nothing.
inline void RelayToTooltip(HWND control, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!control) return;
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      break;
    default:
      return;
  }
  MSG relayed = {};
  relayed.hwnd = window;
  relayed.message = message;
  relayed.wParam = wparam;
  relayed.lParam = lparam;
  relayed.time = static_cast<DWORD>(GetMessageTime());
  const DWORD at = GetMessagePos();
  relayed.pt = POINT{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
  SendMessageW(control, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

}  // namespace kit_win32
