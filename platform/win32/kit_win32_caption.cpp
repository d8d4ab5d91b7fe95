// What the system sees of the caption the program draws, and of the sizing frame of a window
// opened with KIT_NATIVE_FRAME. The rule it keeps: the system is told a caption button's code only
// where the program told the kit a part has one, and every mouse message it then sends there
// reaches the program as the client message it stands for, never the system's own caption-button
// handling, which would draw its own buttons over the program's and act on a release by itself;
// and a window with a sizing frame shows none of it, maximized or not.
#include "platform/win32/kit_win32_caption.h"

#include <shellapi.h>

#include <algorithm>

#include "platform/kit/kit_hit_test.h"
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
// carries the hit code there instead. Read in one call: under Wine each GetKeyState is a request to
// the server, and a move over the button is the hover's path.
WPARAM KeysHeld() {
  BYTE state[256] = {};
  if (!GetKeyboardState(state)) return 0;
  WPARAM keys = 0;
  const auto down = [&state](int key) { return (state[key] & 0x80) != 0; };
  if (down(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (down(VK_RBUTTON)) keys |= MK_RBUTTON;
  if (down(VK_MBUTTON)) keys |= MK_MBUTTON;
  if (down(VK_SHIFT)) keys |= MK_SHIFT;
  if (down(VK_CONTROL)) keys |= MK_CONTROL;
  return keys;
}

// Queues a client mouse message at the client point, and then shows it to the tooltips (whose first
// move may make the control, which the face must not wait for).
void ForwardAsClient(HWND hwnd, UINT code, POINT at) {
  const WPARAM keys = KeysHeld();
  const LPARAM point = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
  ForwardMouseMessage(hwnd, code, keys, point);
  RelayToPartTooltips(hwnd, code, keys, point);
}

}  // namespace

LRESULT AnswerHitTest(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  if (IsIconic(hwnd)) return HTCAPTION;
  const POINT at = ClientPointOf(hwnd, lparam);
  RECT client = {};
  // Outside the client area (nothing of a window whose whole rectangle is client), the system's.
  if (!GetClientRect(hwnd, &client) || !PtInRect(&client, at)) return DefWindowProcW(hwnd, WM_NCHITTEST, wparam, lparam);
  const bool sizable = Host().native_frame.load() && !IsZoomed(hwnd);
  return kit::HitAt(at.x, at.y, client.right, client.bottom, sizable);
}

LRESULT AnswerClientSize(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  // The rectangle proposed (the window's, in either form of the message) stays the client area.
  if (Host().native_frame.load()) return 0;
  return DefWindowProcW(hwnd, WM_NCCALCSIZE, wparam, lparam);
}

namespace {

// The window thread's: the auto-hiding taskbars' edges of the monitor last asked about, asked again
// after a change of the system's settings or displays.
HMONITOR edges_monitor = nullptr;
unsigned edges_known = 0;

// SHAppBarMessage, loaded at the first maximize that needs it: shell32 is large, and only a window
// with a sizing frame asks.
using AppBarCall = UINT_PTR(WINAPI*)(DWORD, PAPPBARDATA);
AppBarCall AppBarMessage() {
  static HMODULE shell = LoadLibraryW(L"shell32.dll");
  static AppBarCall call =
      shell ? reinterpret_cast<AppBarCall>(reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHAppBarMessage"))) : nullptr;
  return call;
}

unsigned EdgeBit(UINT edge) {
  switch (edge) {
    case ABE_LEFT:
      return kit::kEdgeLeft;
    case ABE_TOP:
      return kit::kEdgeTop;
    case ABE_RIGHT:
      return kit::kEdgeRight;
    case ABE_BOTTOM:
      return kit::kEdgeBottom;
    default:
      return 0;
  }
}

// The edges of the monitor where a taskbar auto-hides: each app bar the system reports there; or,
// where it reports none but says the taskbar auto-hides (as Wine does), the taskbar's own edge when
// it lies on this monitor.
unsigned AutoHideEdgesOf(HMONITOR monitor, const RECT& whole) {
  const AppBarCall call = AppBarMessage();
  if (!call) return 0;
  APPBARDATA state = {};
  state.cbSize = sizeof state;
  if ((call(ABM_GETSTATE, &state) & ABS_AUTOHIDE) == 0) return 0;
  unsigned edges = 0;
  for (UINT edge : {ABE_LEFT, ABE_TOP, ABE_RIGHT, ABE_BOTTOM}) {
    APPBARDATA bar = {};
    bar.cbSize = sizeof bar;
    bar.uEdge = edge;
    bar.rc = whole;
    if (call(ABM_GETAUTOHIDEBAREX, &bar)) edges |= EdgeBit(edge);
  }
  if (edges != 0) return edges;
  APPBARDATA taskbar = {};
  taskbar.cbSize = sizeof taskbar;
  if (call(ABM_GETTASKBARPOS, &taskbar) && MonitorFromRect(&taskbar.rc, MONITOR_DEFAULTTONULL) == monitor) {
    edges = EdgeBit(taskbar.uEdge);
  }
  return edges;
}

kit::PixelRect Pixels(const RECT& r) { return kit::PixelRect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

void ForgetTaskbarEdges() { edges_monitor = nullptr; }

void AnswerMaximizedPlace(HWND hwnd, MINMAXINFO* limits) {
  if (!Host().native_frame.load()) return;
  const HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
  MONITORINFO on = {};
  on.cbSize = sizeof on;
  if (!monitor || !GetMonitorInfoW(monitor, &on)) return;
  if (monitor != edges_monitor) {
    edges_known = AutoHideEdgesOf(monitor, on.rcMonitor);
    edges_monitor = monitor;
  }
  const kit::PixelRect place = kit::MaximizedRect(Pixels(on.rcMonitor), Pixels(on.rcWork), edges_known);
  // The maximized position is the monitor's own coordinates; the system moves it for another one.
  limits->ptMaxPosition = POINT{place.left - on.rcMonitor.left, place.top - on.rcMonitor.top};
  limits->ptMaxSize = POINT{place.right - place.left, place.bottom - place.top};
  limits->ptMaxTrackSize.x = std::max(limits->ptMaxTrackSize.x, limits->ptMaxSize.x);
  limits->ptMaxTrackSize.y = std::max(limits->ptMaxTrackSize.y, limits->ptMaxSize.y);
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
