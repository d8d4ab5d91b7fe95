// The kit window's procedure: the window's mouse and key messages queued for the program, the
// system's requests answered (its limits, a repaint, a close, the window menu's keys, a DPI change,
// the sizing loop's sizes), and the kit's own private messages, each taken only as the kit sent it.
#include <chrono>
#include <cstdlib>

#include "platform/kit/kit_host.h"
#include "platform/native_window.h"
#include "platform/win32/kit_win32_host.h"
#include "platform/win32/kit_win32_keys.h"
#include "platform/win32/kit_win32_accessible.h"
#include "platform/win32/kit_win32_automation.h"
#include "platform/win32/kit_win32_caption.h"
#include "platform/win32/kit_win32_tooltips.h"

using namespace kit_win32;

namespace {

uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Holds the window to the least client area the kit was given, in the frame it has: the system
// asks for the limits whenever anyone sizes the window, the user, another program or this one.
void AnswerLimits(HWND hwnd, MINMAXINFO* limits) {
  const int width = Host().least_width.load(), height = Host().least_height.load();
  if (width <= 0 && height <= 0) return;
  RECT outer = {0, 0, width, height};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
  limits->ptMinTrackSize.x = outer.right - outer.left;
  limits->ptMinTrackSize.y = outer.bottom - outer.top;
}

// Queues an event of the window's that is no mouse message, of a kind with no fields (the menu
// key) or with those given.
void QueueWindowEvent(KitEventKind kind, int32_t width = 0, int32_t height = 0, int32_t dpi = 0) {
  KitEvent event{};
  event.kind = kind;
  event.width = width;
  event.height = height;
  event.dpi = dpi;
  kit::QueueEvent(event);
}

// The window became the active one, or stopped being it.
void QueueActivation(bool active) {
  KitEvent event{};
  event.kind = KIT_EVENT_ACTIVATION;
  event.active = active ? 1 : 0;
  kit::QueueEvent(event);
}

// The rectangle a WM_DPICHANGED's lParam points at, copied without trusting the pointer: another
// program's message carries an address of its own, which may lie nowhere in this process (or
// anywhere). False when it cannot be read.
bool ReadSuggestedRect(LPARAM lparam, RECT* out) {
  if (lparam == 0) return false;
  SIZE_T read = 0;
  return ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(lparam), out, sizeof *out, &read) &&
         read == sizeof *out;
}

// The window moved to a display of another scale, or someone says so: when the system's DPI for
// the window really changed, it takes the rectangle the system suggests there (when that is sane,
// kit::JudgeDpiChange), and the program lays itself out again at the new DPI.
void FollowDpiChange(HWND hwnd, LPARAM lparam) {
  RECT suggested = {};
  const bool readable = ReadSuggestedRect(lparam, &suggested);
  const kit::PixelRect asked{suggested.left, suggested.top, suggested.right, suggested.bottom};
  const bool on_display = readable && MonitorFromRect(&suggested, MONITOR_DEFAULTTONULL) != nullptr;
  RECT now = {};
  GetWindowRect(hwnd, &now);
  const kit::DpiChange change = kit::JudgeDpiChange(kit::HostWindowDpi(), readable ? &asked : nullptr, on_display,
                                                    kit::PixelRect{now.left, now.top, now.right, now.bottom},
                                                    IsZoomed(hwnd) != FALSE);
  if (!change.changed) return;
  if (change.size) {
    SetWindowPos(hwnd, nullptr, change.rect.left, change.rect.top, change.rect.right - change.rect.left,
                 change.rect.bottom - change.rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  QueueWindowEvent(KIT_EVENT_DPI_CHANGE, 0, 0, change.dpi);
}

// Whether the program draws the window's caption and shows its window menu itself: the window has
// no caption of the system's (WS_CAPTION), whatever else its style keeps for the system (a sizing
// frame and WS_SYSMENU, with KIT_NATIVE_FRAME).
bool DrawsItsOwnCaption(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION; }

}  // namespace

namespace kit_win32 {

void ForwardMouseMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  KitMouseMessage m{};
  m.message = message;
  const WORD keys = LOWORD(wparam);
  m.ctrl = (keys & MK_CONTROL) != 0;
  m.shift = (keys & MK_SHIFT) != 0;
  m.lbutton = (keys & MK_LBUTTON) != 0;
  m.mbutton = (keys & MK_MBUTTON) != 0;
  m.rbutton = (keys & MK_RBUTTON) != 0;
  POINT p = {static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))};
  if (message == WM_MOUSEWHEEL) {
    m.wheel = static_cast<int16_t>(HIWORD(wparam));
    ScreenToClient(hwnd, &p);  // the wheel comes in screen coordinates
  }
  m.x = static_cast<int16_t>(p.x);
  m.y = static_cast<int16_t>(p.y);
  kit::QueueMouseMessage(m);
}

// A close request from the system, or the window's end behind the kit's back: close and end the
// process through the normal exit, without asking the program. The kit's state outlives exit,
// so threads that still draw until the process ends find it intact.
[[noreturn]] void EndAsSystemClose() {
  KitCloseWindow();
  std::exit(0);
}

LRESULT CALLBACK KitWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (kit::IsMouseMessage(message)) {
    // Queued first: the button's face must not wait for the tooltips' relay.
    ForwardMouseMessage(hwnd, message, wparam, lparam);
    kit_win32::RelayToPartTooltips(hwnd, message, wparam, lparam);
    return 0;
  }
  if (kit::IsKeyMessage(message)) {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
      kit::NoteKeyDown(static_cast<uint32_t>(wparam), GetKeyState(VK_SHIFT) < 0);
    }
    kit_win32::ForwardKeyMessage(message, wparam, lparam);
    return DefWindowProcW(hwnd, message, wparam, lparam);  // the system's keys stay the system's
  }
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the canvas covers the client area; erasing first would flicker
    case WM_GETMINMAXINFO:
      // Code of this process may send it with no record at all (the system does not deliver that
      // from another process).
      if (lparam != 0) {
        AnswerLimits(hwnd, reinterpret_cast<MINMAXINFO*>(lparam));
        kit_win32::AnswerMaximizedPlace(hwnd, reinterpret_cast<MINMAXINFO*>(lparam));
      }
      return 0;
    case WM_NCCALCSIZE:
      return kit_win32::AnswerClientSize(hwnd, wparam, lparam);
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
      kit_win32::ForgetTaskbarEdges();
      // A setting may be high contrast's, which changes the colours the program draws in.
      if (message == WM_SETTINGCHANGE) QueueWindowEvent(KIT_EVENT_SYSTEM_COLORS);
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_SYSCOLORCHANGE:
      QueueWindowEvent(KIT_EVENT_SYSTEM_COLORS);
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_ACTIVATE:
      QueueActivation(LOWORD(wparam) != WA_INACTIVE);
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_PAINT: {
      // Other programs can send WM_PAINT at any time, also while this thread presents; nothing
      // here holds a lock across a call that could dispatch one. The area asked for is painted
      // from the last flushed frame, never from a canvas a drawing pass is working on.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) {
        RECT client;
        GetClientRect(hwnd, &client);
        PaintOutsideCanvas(dc, client);
      }
      EndPaint(hwnd, &ps);
      kit::PresentNow(kit::PixelRect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom});
      return 0;
    }
    case WM_TIMER:
      // Batch drawing never ends: from then on the timer would only wake this thread for nothing.
      if (wparam == kRefreshTimer && !kit::RefreshTick(NowMs())) KillTimer(hwnd, kRefreshTimer);
      if (wparam == kTooltipRestTimer) kit_win32::EndFirstRest(hwnd);
      return 0;
    case WM_CLOSE:
      // A window that takes close requests leaves this one to the program; the others end here.
      if (kit::QueueCloseRequest()) return 0;
      EndAsSystemClose();
    case kCloseRequest:
      if (!Host().closing.load()) return 0;
      EndMenu();  // an open window menu's loop would go on without its window
      DestroyWindow(hwnd);
      return 0;
    case kSizeRequest:
      ShowSizedFrame(hwnd);
      return 0;
    case WM_GETOBJECT: {
      bool answered = false;
      LRESULT object = kit_win32::AnswerAutomation(hwnd, wparam, lparam, &answered);
      if (!answered) object = kit_win32::AnswerGetObject(hwnd, wparam, lparam, &answered);
      return answered ? object : DefWindowProcW(hwnd, message, wparam, lparam);
    }
    case kPartsChanged:
      kit_win32::SyncPartTooltips(hwnd);
      kit_win32::TellAccessibilityClients(hwnd);
      return 0;
    case WM_SETFOCUS:
      kit_win32::TellFocus(hwnd);
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case kWindowCall: {
      WindowCall* call = Host().window_call.load();
      if (call == nullptr || wparam != reinterpret_cast<WPARAM>(call) || call->taken) return 0;
      call->taken = true;
      kit_win32::HoldPartTooltips(hwnd);
      call->answer = call->run(hwnd, call->arguments);
      kit_win32::ReleasePartTooltips(hwnd);
      // The window may have gone while the loop ran (a close from another thread): the message
      // loop, waiting in GetMessage for a posted message, is woken to see it.
      if (!IsWindow(hwnd)) PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
      return 0;
    }
    case WM_SYSCOMMAND:
      // Alt+Space or F10: the system shows no menu for a window without one of its own.
      if (kit::AsksForWindowMenu(wparam, lparam) && DrawsItsOwnCaption(hwnd)) {
        QueueWindowEvent(KIT_EVENT_MENU_KEY);
        return 0;
      }
      if ((wparam & 0xFFF0) == SC_SIZE || (wparam & 0xFFF0) == SC_MOVE) {
        // The system's move or size loop runs inside this call, on this thread: the sizes it
        // gives meanwhile are the loop's (a WM_ENTERSIZEMOVE another program sends proves none).
        Host().in_size_move = true;
        const LRESULT result = DefWindowProcW(hwnd, message, wparam, lparam);
        Host().in_size_move = false;
        return result;
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_CONTEXTMENU:
      // Shift+F10 or the menu key (a right-click is the program's own mouse message).
      if (lparam == -1 && DrawsItsOwnCaption(hwnd)) {
        QueueWindowEvent(KIT_EVENT_MENU_KEY);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_NCHITTEST:
      return kit_win32::AnswerHitTest(hwnd, wparam, lparam);
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_NCMBUTTONDBLCLK:
      if (kit_win32::ForwardNonClientMouse(hwnd, message, wparam, lparam)) return 0;
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_NCMOUSELEAVE:
      kit_win32::EndNonClientHover(hwnd);
      return 0;
    case WM_DPICHANGED:
      FollowDpiChange(hwnd, lparam);
      return 0;
    case WM_SIZE:
      // The system's sizing loop delivers no mouse message while it runs: the program lays out
      // from these. Sizes outside it (the program's own, another program's) are not queued, so
      // that a program that acts at mouse messages alone sees nothing new; but a window that keeps
      // the system's frame is sized and maximized by the system itself (Aero Snap, Win+arrows),
      // with no mouse message after it, so each of its sizes is queued.
      if ((Host().in_size_move && wparam == SIZE_RESTORED) ||
          (Host().native_frame.load() && (wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED))) {
        QueueWindowEvent(KIT_EVENT_SYSTEM_SIZE, LOWORD(lparam), HIWORD(lparam));
      }
      return 0;
    case WM_DESTROY:
      if (!Host().closing.load()) {
        // Not the kit's own DestroyWindow: anyone can send WM_DESTROY. The message loop looks
        // after the next message (this wakes it) whether the window really went.
        PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
        return 0;
      }
      KillTimer(hwnd, kRefreshTimer);
      kit_win32::ForgetPartTooltips();
      kit_win32::EndAutomation(hwnd);
      Host().hwnd.store(nullptr);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace kit_win32
