// The kit's window host on Windows: the window thread and its message loop, presenting the
// changed rectangles of the kit's frame with a blit each, and the font's glyphs rendered with GDI
// (the "A" calls for the system's code page, the "W" calls for UTF-8).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/kit/kit_host.h"
#include "platform/native_window.h"
#include "platform/win32/kit_win32_keys.h"
#include "platform/win32/kit_win32_text.h"
#include "platform/win32/window_accessible.h"
#include "platform/win32/window_menu.h"
#include "platform/win32/window_parts.h"

namespace {

constexpr DWORD kCaptionedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The kit asks the window thread to close its window. Any program can post any number to a
// window, so the request carries no authority of its own: it is honoured only while `closing`
// says the kit made it.
constexpr UINT kCloseRequest = WM_APP + 1;
// The kit asks the window thread to run a modal call of its own (KitMessageBox, KitWindowMenu).
// The message's wparam names the call the kit made, which the window thread takes only when it is
// the one pending and only once: another program's WM_APP + 2, or the same message sent again
// while the box or menu is open, shows nothing and reads nothing.
constexpr UINT kWindowCall = WM_APP + 2;
// The caption's parts changed (KitSetParts): the window thread brings its tooltips in line. From
// another program it only makes the window thread look again.
constexpr UINT kPartsChanged = WM_APP + 3;
// The kit asks the window thread to size the window and show the frame flushed for that size
// (KitSizeWindow). It carries nothing: the size and the frame are the kit's, read when the request
// is served, so another program's WM_APP + 4 at most shows the last frame once more.
constexpr UINT kSizeRequest = WM_APP + 4;
constexpr UINT_PTR kRefreshTimer = 1;
static_assert(kit::kFirstMouseMessage == WM_MOUSEFIRST && kit::kLastMouseMessage == WM_MOUSEWHEEL,
              "the kit's mouse codes are the window system's");

// A modal call another thread asks the window thread to make, and what it answered.
struct WindowCall {
  int (*run)(HWND hwnd, const void* arguments);
  const void* arguments;
  int answer;
  bool taken;  // the window thread's alone: set as it makes the call
};

// Everything the host keeps; allocated once and never destroyed, like the kit's own state.
struct Win32Host {
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<DWORD> window_thread_id{0};
  // The window thread, until a close has waited for its end: a window opened next must not start
  // before the thread of the last one has stopped looking at the host's state.
  std::atomic<HANDLE> window_thread{nullptr};
  // The least client area the window takes (0 x 0: the system's own), answered to
  // WM_GETMINMAXINFO.
  std::atomic<int> least_width{0};
  std::atomic<int> least_height{0};
  std::atomic<int> canvas_width{0};
  std::atomic<int> canvas_height{0};
  // The call a thread waits for the window thread to make, while it waits.
  std::atomic<WindowCall*> window_call{nullptr};
  // The system's own move or size loop runs (inside WM_SYSCOMMAND's SC_MOVE or SC_SIZE; the
  // window thread's alone).
  bool in_size_move = false;
  // A size request is posted and not yet taken: the flushes meanwhile post none, as the request
  // reads the last size and frame when it is served. The number of the last sized frame shown, so
  // that a request for one already shown does nothing.
  std::atomic<bool> size_request_posted{false};
  uint64_t sized_shown = 0;  // the window thread's alone
  // The canvas size whose outside strips were last painted black; under the front buffer's lock,
  // as HostPresent runs.
  int outside_painted_width = -1;
  int outside_painted_height = -1;
  // Set once the kit has asked for the window to go (KitCloseWindow or the process's exit). The
  // window ending any other way (a WM_QUIT from another program, a destruction the kit did not
  // ask for) ends the process, as a system close request does.
  std::atomic<bool> closing{false};
  // Text rendering; used only under the kit lock.
  bool text_ready = false;  // the DC was made (it may have failed)
  HDC text_dc = nullptr;
  HFONT font = nullptr;  // the font of font_height, selected into text_dc; null: the DC's own
  int font_height = 0;   // 0: none made yet
  std::vector<wchar_t> wide;  // a UTF-8 text made UTF-16 for the wide calls
  HBITMAP text_bitmap = nullptr;
  uint32_t* text_bits = nullptr;
  int text_bitmap_w = 0;
  int text_bitmap_h = 0;
  std::vector<uint8_t> mask;
};

Win32Host& Host() {
  static Win32Host* const host = new Win32Host;
  return *host;
}

uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The outer size of a captioned window whose client area is width x height.
SIZE CaptionedOuterSize(int width, int height) {
  RECT r = {0, 0, width, height};
  AdjustWindowRectEx(&r, kCaptionedStyle, FALSE, 0);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Wine shows what was drawn on a window when any thread of the program waits for its messages
// (HostPresentDone), whichever window it drew on. The window thread's sizing and presenting of a
// sized frame is one picture: the other threads leave their waits out while it runs, or the screen
// could get the new size with the old frame. They never wait for it (a wait could stand in a sizing
// that sends to a window of theirs, one a callback opened): the window thread marks its turn and
// lets the waits already under way end, each a wait of no time; a thread that finds the turn
// marked leaves its wait out, and the window thread shows every surface, that thread's present
// too, as it goes back to its loop.
std::atomic<bool> showing_sized{false};
std::atomic<int> waits_under_way{0};

void BeginShowingSized() {
  showing_sized.store(true);
  while (waits_under_way.load() != 0) SwitchToThread();
}

void EndShowingSized() { showing_sized.store(false); }

// Paints the client area outside the canvas (the frame makes the window one pixel larger).
void PaintOutsideCanvas(HDC dc, const RECT& client) {
  const int w = Host().canvas_width.load(), h = Host().canvas_height.load();
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (client.right > w) {
    RECT right = {w, 0, client.right, client.bottom};
    FillRect(dc, &right, black);
  }
  if (client.bottom > h) {
    RECT below = {0, h, client.right, client.bottom};
    FillRect(dc, &below, black);
  }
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

// Turns one mouse message of the window into the kit's record and queues it for the program.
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

// Gives the window the size asked with the last flushed frame and then shows it the whole frame,
// with the client area outside the canvas black, on the window thread and before it goes back to
// its loop: Wine copies the window's surface to the screen only once the thread waits for messages
// again, so the screen gets the new size and its picture together, as it does for a window sized
// from its own window procedure. A frame flushed with another size meanwhile is sized for first.
void ShowSizedFrame(HWND hwnd) {
  Host().size_request_posted.store(false);
  BeginShowingSized();
  bool shown = false;
  for (;;) {
    const kit::SizedFrame asked = kit::AskedWindowSize();
    if (asked.serial == 0 || asked.serial == Host().sized_shown) break;
    SetWindowPos(hwnd, nullptr, 0, 0, asked.width, asked.height, SWP_NOMOVE);
    // The whole frame, and the strips outside it in the same present (HostPresent).
    if (!kit::PresentSized(asked.serial)) continue;
    Host().sized_shown = asked.serial;
    shown = true;
    break;
  }
  EndShowingSized();
  // All of the client area is painted: what the sizing exposed needs no WM_PAINT of its own.
  if (shown) ValidateRect(hwnd, nullptr);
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

// Whether the window lacks a system menu of its own: its program draws the caption and shows the
// window menu itself.
bool HasNoSystemMenu(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & WS_SYSMENU) == 0; }

// A modal loop of the window thread's ended. A WM_QUIT ends the loop, which posts it again, and
// under Wine a box then returns IDOK: that is no answer, and the quit is left for the message
// loop, which ends the process. A window gone meanwhile answers nothing either.
int AnswerOfModalLoop(HWND hwnd, int answer) {
  MSG quit;
  if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return 0;
  return IsWindow(hwnd) ? answer : 0;
}

// A box's texts; UTF-8 texts come as UTF-16 (wide set), made by the caller before it asks.
struct BoxArguments {
  const char* text;
  const char* caption;
  UINT type;
  bool wide;
  const wchar_t* wide_text;
  const wchar_t* wide_caption;
};

// Shows the box on the window thread, owned by the window. Its modal loop dispatches the
// window's messages meanwhile (repaints, the refresh timer, a close request).
int ShowBoxHere(HWND hwnd, const void* arguments) {
  const BoxArguments& box = *static_cast<const BoxArguments*>(arguments);
  return AnswerOfModalLoop(hwnd, box.wide ? MessageBoxW(hwnd, box.wide_text, box.wide_caption, box.type)
                                          : MessageBoxA(hwnd, box.text, box.caption, box.type));
}

struct MenuArguments {
  int x;
  int y;
  unsigned enabled;
};

int ShowMenuHere(HWND hwnd, const void* arguments) {
  const MenuArguments& menu = *static_cast<const MenuArguments*>(arguments);
  return AnswerOfModalLoop(hwnd, kit::TrackWindowMenuHere(hwnd, menu.x, menu.y, menu.enabled));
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
    kit::RelayToPartTooltips(hwnd, message, wparam, lparam);
    ForwardMouseMessage(hwnd, message, wparam, lparam);
    return 0;
  }
  if (kit::IsKeyMessage(message)) {
    kit_win32::ForwardKeyMessage(message, wparam, lparam);
    return DefWindowProcW(hwnd, message, wparam, lparam);  // the system's keys stay the system's
  }
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the canvas covers the client area; erasing first would flicker
    case WM_GETMINMAXINFO:
      // Code of this process may send it with no record at all (the system does not deliver that
      // from another process).
      if (lparam != 0) AnswerLimits(hwnd, reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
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
      const LRESULT object = kit::AnswerGetObject(hwnd, wparam, lparam, &answered);
      return answered ? object : DefWindowProcW(hwnd, message, wparam, lparam);
    }
    case kPartsChanged:
      kit::SyncPartTooltips(hwnd);
      return 0;
    case kWindowCall: {
      WindowCall* call = Host().window_call.load();
      if (call == nullptr || wparam != reinterpret_cast<WPARAM>(call) || call->taken) return 0;
      call->taken = true;
      kit::HoldPartTooltips(hwnd);
      call->answer = call->run(hwnd, call->arguments);
      kit::ReleasePartTooltips(hwnd);
      // The window may have gone while the loop ran (a close from another thread): the message
      // loop, waiting in GetMessage for a posted message, is woken to see it.
      if (!IsWindow(hwnd)) PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
      return 0;
    }
    case WM_SYSCOMMAND:
      // Alt+Space: the system shows no menu for a window without one of its own.
      if ((wparam & 0xFFF0) == SC_KEYMENU && lparam == ' ' && HasNoSystemMenu(hwnd)) {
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
      if (lparam == -1 && HasNoSystemMenu(hwnd)) {
        QueueWindowEvent(KIT_EVENT_MENU_KEY);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_NCHITTEST:
      // Minimized where there is no taskbar (Wine's virtual desktop), the window is a small bar
      // that no click brings back unless it is hit as a caption: a double click then restores it.
      if (IsIconic(hwnd)) return HTCAPTION;
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_DPICHANGED:
      FollowDpiChange(hwnd, lparam);
      return 0;
    case WM_SIZE:
      // The system's sizing loop delivers no mouse message while it runs: the program lays out
      // from these. Sizes outside it (the program's own, another program's) are not queued, so
      // that a program that acts at mouse messages alone sees nothing new.
      if (Host().in_size_move && wparam == SIZE_RESTORED) QueueWindowEvent(KIT_EVENT_SYSTEM_SIZE, LOWORD(lparam), HIWORD(lparam));
      return 0;
    case WM_DESTROY:
      if (!Host().closing.load()) {
        // Not the kit's own DestroyWindow: anyone can send WM_DESTROY. The message loop looks
        // after the next message (this wakes it) whether the window really went.
        PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
        return 0;
      }
      KillTimer(hwnd, kRefreshTimer);
      kit::ForgetPartTooltips();
      Host().hwnd.store(nullptr);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

// What the window thread needs to create the window, and how it reports back.
struct OpenRequest {
  int width;
  int height;
  int flags;
  HANDLE shown;  // set once the window is shown
};

// The program's own icon resource 1 at the size the system uses for the metric, else null. Shared,
// so the class can keep it for the rest of the process without owning it.
HICON ProgramIcon(int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON,
                                       GetSystemMetrics(width_metric), GetSystemMetrics(height_metric),
                                       LR_DEFAULTCOLOR | LR_SHARED));
}

// Registers the window class; double clicks need their own class style. The class carries the
// program's icon (the taskbar and Alt+Tab show it), in both sizes so that the small one is drawn
// from its own image rather than shrunk; a program without one gets the system's.
//
// A Unicode window (a "W" class, its procedure answered by DefWindowProcW, its messages taken by
// GetMessageW): the system keeps its text in UTF-16 and answers WM_GETTEXT in it, so a UTF-8 title
// that SetWindowTextW gave it reads back as written wherever anyone asks (an "A" window's procedure
// gets WM_SETTEXT and WM_GETTEXT in the system's code page, which loses what that code page
// lacks), and WM_CHAR brings UTF-16. The program's "A" calls on it (SetWindowTextA of a title in
// the system's code page) are converted by the system as they were for an "A" window.
const char* RegisterKitClass(bool double_clicks) {
  const char* name = double_clicks ? "TarnwickKitWindowDbl" : "TarnwickKitWindow";
  const wchar_t* wide_name = double_clicks ? L"TarnwickKitWindowDbl" : L"TarnwickKitWindow";
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(GetModuleHandleW(nullptr), wide_name, &wc)) return name;
  wc.style = double_clicks ? CS_DBLCLKS : 0;
  wc.lpfnWndProc = KitWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hIcon = ProgramIcon(SM_CXICON, SM_CYICON);
  wc.hIconSm = ProgramIcon(SM_CXSMICON, SM_CYSMICON);
  if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.lpszClassName = wide_name;
  RegisterClassExW(&wc);
  return name;
}

// The program's file name without folder and extension: the window's text until it is changed.
void ProgramName(char* out, DWORD size) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') base = p + 1;
  }
  lstrcpynA(out, base, static_cast<int>(size));
  char* dot = strrchr(out, '.');
  if (dot) *dot = '\0';
}

// The kit's window thread: creates and shows the window, then runs its message loop.
DWORD WINAPI WindowThread(LPVOID parameter) {
  OpenRequest* request = static_cast<OpenRequest*>(parameter);
  const char* class_name = RegisterKitClass((request->flags & KIT_DBLCLKS) != 0);
  const SIZE outer = CaptionedOuterSize(request->width, request->height);
  char title[MAX_PATH];
  ProgramName(title, sizeof title);
  HWND hwnd = CreateWindowExA(0, class_name, title, kCaptionedStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              outer.cx, outer.cy, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!hwnd) {
    SetEvent(request->shown);  // no window: the opener finds none and waits for this thread's end
    return 0;
  }
  Host().hwnd.store(hwnd);
  Host().window_thread_id.store(GetCurrentThreadId());
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  SetTimer(hwnd, kRefreshTimer, kit::kRefreshIntervalMs, nullptr);
  SetEvent(request->shown);  // the request lives on the opener's stack only until this point

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // The system sends WM_DPICHANGED; one posted is another program's, whose lParam points at
    // nothing of this process's.
    if (msg.message == WM_DPICHANGED) msg.lParam = 0;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (!IsWindow(hwnd)) break;
  }
  // The loop ends when the kit closed the window, or else behind its back (a WM_QUIT posted by
  // another program, the window destroyed by someone else): a process whose window is gone must
  // not live on without it.
  if (!Host().closing.load()) EndAsSystemClose();
  Host().window_thread_id.store(0);
  kit::EndAccessibility();
  kit::WindowClosed();
  return 0;
}

// Waits for the window thread of the last window to end, once; the caller is not that thread.
void AwaitWindowThread() {
  HANDLE thread = Host().window_thread.exchange(nullptr);
  if (!thread) return;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

}  // namespace

KitNativeHandle kit::HostOpenWindow(int width, int height, int flags) {
  if (Host().hwnd.load()) HostCloseWindow(true);
  AwaitWindowThread();
  Host().closing.store(false);
  Host().size_request_posted.store(false);
  Host().least_width.store(0);
  Host().least_height.store(0);
  Host().outside_painted_width = -1;  // no present runs while no window is open
  Host().outside_painted_height = -1;
  Host().canvas_width.store(width);
  Host().canvas_height.store(height);
  OpenRequest request = {width, height, flags, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  if (!request.shown) return nullptr;
  HANDLE thread = CreateThread(nullptr, 0, WindowThread, &request, 0, nullptr);
  if (!thread) {
    CloseHandle(request.shown);
    return nullptr;
  }
  WaitForSingleObject(request.shown, INFINITE);
  CloseHandle(request.shown);
  HWND hwnd = Host().hwnd.load();
  if (!hwnd) {
    // The window could not be made: nothing of it may be left running.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return nullptr;
  }
  Host().window_thread.store(thread);
  return hwnd;
}

void kit::HostCloseWindow(bool wait) {
  HWND hwnd = Host().hwnd.load();
  if (!hwnd) return;
  Host().closing.store(true);
  if (GetCurrentThreadId() == Host().window_thread_id.load()) {
    DestroyWindow(hwnd);
  } else if (wait) {
    // The window belongs to the window thread: it must destroy it itself. SendMessage returns
    // once it has, also while that thread runs a modal loop (a drag); the thread then leaves its
    // loop and ends, and a window opened next starts only after that.
    SendMessageA(hwnd, kCloseRequest, 0, 0);
    AwaitWindowThread();
  }
  // Without waiting (the process is exiting) the window is left to go with the process: a window
  // thread set to destroying it would be inside the window system while the exit ends it, and
  // under Wine that can hold the rest of the exit up until the server kills the process.
}

KitNativeHandle kit::HostWindowHandle() { return Host().hwnd.load(); }

namespace {

// A USER32 call that older systems lack (the per-monitor DPI calls came with Windows 10), found
// once; null where the system has none.
template <typename Function>
Function User32Call(const char* name) {
  HMODULE user32 = GetModuleHandleA("user32.dll");
  FARPROC found = user32 ? GetProcAddress(user32, name) : nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

// The window's own DPI where the system keeps one per window (it follows the monitor the window
// is on), else the system's; before Windows 10, the screen's LOGPIXELSX, which is the one DPI such
// a system has.
int kit::HostWindowDpi() {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  using DpiForSystem = UINT(WINAPI*)();
  static const DpiForWindow for_window = User32Call<DpiForWindow>("GetDpiForWindow");
  static const DpiForSystem for_system = User32Call<DpiForSystem>("GetDpiForSystem");
  HWND hwnd = Host().hwnd.load();
  if (hwnd && for_window) {
    const UINT dpi = for_window(hwnd);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  if (for_system) {
    const UINT dpi = for_system();
    if (dpi != 0) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

namespace {

// Makes a modal call on the window thread while the caller waits in SendMessage, which returns
// once the window thread has the answer (or the window is gone). One at a time: a second caller
// while one waits gets 0.
int CallOnWindowThread(int (*run)(HWND, const void*), const void* arguments) {
  HWND hwnd = Host().hwnd.load();
  if (!hwnd) return 0;
  if (GetCurrentThreadId() == Host().window_thread_id.load()) return run(hwnd, arguments);
  WindowCall call = {run, arguments, 0, false};
  WindowCall* none = nullptr;
  if (!Host().window_call.compare_exchange_strong(none, &call)) return 0;
  SendMessageA(hwnd, kWindowCall, reinterpret_cast<WPARAM>(&call), 0);
  Host().window_call.store(nullptr);
  return call.answer;
}

}  // namespace

void kit::HostPartsChanged() {
  if (HWND hwnd = Host().hwnd.load()) PostMessageA(hwnd, kPartsChanged, 0, 0);
}

// The system sends the window thread WM_SETTEXT; the window is a Unicode one (RegisterKitClass),
// so the text shows as given wherever the system shows or gives the window's name.
void kit::HostSetWindowText(const char* text, bool utf8) {
  HWND hwnd = Host().hwnd.load();
  if (!hwnd) return;
  if (!utf8) {
    SetWindowTextA(hwnd, text);
    return;
  }
  std::vector<wchar_t> buffer;
  kit_win32::WideText wide;
  if (wide.Convert(text, &buffer)) SetWindowTextW(hwnd, wide.text());
}

// The window thread shows the box: a box made by another thread opens under Wine with an inactive
// caption, gets the keyboard only once it is on the screen, and comes some 7 ms later than one
// from the window procedure (measured beside a plain-GDI program's: the other thread makes an
// input-method window for each box, and the window's deactivation crosses threads).
int kit::HostMessageBox(const char* text, const char* caption, unsigned type, bool utf8) {
  std::vector<wchar_t> text_buffer, caption_buffer;
  kit_win32::WideText wide_text, wide_caption;
  if (utf8 && !(wide_text.Convert(text, &text_buffer) && wide_caption.Convert(caption, &caption_buffer))) return 0;
  const BoxArguments box = {text, caption, static_cast<UINT>(type), utf8, wide_text.text(), wide_caption.text()};
  return CallOnWindowThread(ShowBoxHere, &box);
}

// The window thread shows the menu, as a menu of the window's own: its modal loop takes the
// window's keyboard and mouse, which another thread's menu could not.
int kit::HostWindowMenu(int x, int y, unsigned enabled) {
  const MenuArguments menu = {x, y, enabled};
  return CallOnWindowThread(ShowMenuHere, &menu);
}

namespace {

// Copies the whole frame with the client area beyond it black (the frame makes the window one
// pixel larger) in one blit. One drawing call is one picture: Wine may copy the window's surface to
// the screen after any drawing call that took long (a preempted thread, on a loaded machine), and a
// frame and its black strips drawn by two calls could reach the screen apart. False when GDI could
// not make the scratch bitmap; nothing is drawn then.
bool PresentWithStrips(HDC dc, const uint32_t* frame, int width, int height, int stride, const RECT& client) {
  const int out_width = std::max<int>(width, client.right), out_height = std::max<int>(height, client.bottom);
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = out_width;
  bmi.bmiHeader.biHeight = -out_height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return false;
  }
  HDC scratch = CreateCompatibleDC(dc);
  if (!scratch) {
    DeleteObject(bitmap);
    return false;
  }
  uint32_t* out = static_cast<uint32_t*>(bits);
  const size_t out_stride = static_cast<size_t>(out_width);
  for (int y = 0; y < out_height; ++y) {
    uint32_t* row = out + y * out_stride;
    const int copied = y < height ? width : 0;
    if (copied > 0) std::memcpy(row, frame + static_cast<size_t>(y) * stride, static_cast<size_t>(copied) * sizeof *row);
    std::memset(row + copied, 0, static_cast<size_t>(out_width - copied) * sizeof *row);
  }
  HGDIOBJ old = SelectObject(scratch, bitmap);
  BitBlt(dc, 0, 0, out_width, out_height, scratch, 0, 0, SRCCOPY);
  SelectObject(scratch, old);
  DeleteDC(scratch);
  DeleteObject(bitmap);
  return true;
}

}  // namespace

void kit::HostPresent(const uint32_t* frame, int width, int height, int stride, const PixelRect* rects, int count) {
  HWND hwnd = Host().hwnd.load();
  if (!hwnd || width <= 0 || height <= 0) return;
  Host().canvas_width.store(width);
  Host().canvas_height.store(height);
  if (count <= 0) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  // A frame of a new size comes whole: it goes with the window's column and row beyond the canvas
  // black again, in the same picture (a window that shrank is sent no WM_PAINT, and what it showed
  // there was canvas).
  const bool new_size = width != Host().outside_painted_width || height != Host().outside_painted_height;
  RECT client = {};
  if (new_size && GetClientRect(hwnd, &client) && PresentWithStrips(dc, frame, width, height, stride, client)) {
    Host().outside_painted_width = width;
    Host().outside_painted_height = height;
    ReleaseDC(hwnd, dc);
    return;
  }
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = stride;  // the rows' length in memory; only the rectangles' columns are drawn
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  for (int i = 0; i < count; ++i) {
    const PixelRect& r = rects[i];
    // Each rectangle is given as a top-down DIB of just its rows, starting at its first: a
    // top-down DIB's source row numbers count from the bottom, which this way stays out of play.
    const int rows = r.bottom - r.top;
    bmi.bmiHeader.biHeight = -rows;
    SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(r.right - r.left), static_cast<DWORD>(rows), r.left, 0, 0,
                      static_cast<UINT>(rows), frame + static_cast<size_t>(r.top) * stride, &bmi, DIB_RGB_COLORS);
  }
  if (new_size) {
    // No scratch bitmap to be had: the strips after the frame, as near to it as can be.
    if (GetClientRect(hwnd, &client)) PaintOutsideCanvas(dc, client);
    Host().outside_painted_width = width;
    Host().outside_painted_height = height;
  }
  ReleaseDC(hwnd, dc);
}

// Wine draws on a window into a window surface and copies that to the screen when a thread of the
// program waits for its messages, or looks for one and finds none, otherwise only now and then
// (about 14 times a second under Wine 8); the presenting thread asks here so that each present
// shows at once. A wait of no time copies the surfaces before it asks the server anything:
// PeekMessage asks the server for a message first, which under Wine kept a hover's face from the
// screen some 60 us longer. Unlike PeekMessage the wait delivers no message sent to this thread's
// windows; it still happens with the kit lock released. The window thread waits anyway when it
// goes back to its loop. On Windows the call only finds this thread's queue empty.
void kit::HostPresentDone() {
  if (GetCurrentThreadId() == Host().window_thread_id.load()) return;
  // Left out while the window thread shows a sized frame (BeginShowingSized says why).
  waits_under_way.fetch_add(1);
  if (!showing_sized.load()) MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
  waits_under_way.fetch_sub(1);
}

// Asks the window thread once; it reads the size and the frame when it gets there, so a flush
// while a request waits needs no request of its own. PostMessage waits for nothing.
void kit::HostShowSized() {
  HWND hwnd = Host().hwnd.load();
  if (!hwnd || Host().size_request_posted.exchange(true)) return;
  if (!PostMessageA(hwnd, kSizeRequest, 0, 0)) Host().size_request_posted.store(false);
}

// The mouse queue's lock and wake-up: the system's slim lock and condition variable, statically
// initialised, so that they are ready before any thread queues or reads.
namespace {
SRWLOCK queue_lock = SRWLOCK_INIT;
CONDITION_VARIABLE queue_arrived[2] = {CONDITION_VARIABLE_INIT, CONDITION_VARIABLE_INIT};  // mouse, keys
CONDITION_VARIABLE* Arrived(kit::QueueReaders readers) {
  return &queue_arrived[readers == kit::QueueReaders::kKeys ? 1 : 0];
}
}  // namespace

void kit::HostLockQueue() { AcquireSRWLockExclusive(&queue_lock); }
void kit::HostUnlockQueue() { ReleaseSRWLockExclusive(&queue_lock); }
void kit::HostWaitForQueue(QueueReaders readers) {
  SleepConditionVariableSRW(Arrived(readers), &queue_lock, INFINITE, 0);
}

void kit::HostWakeQueue(bool all, QueueReaders readers) {
  if (all) {
    WakeAllConditionVariable(Arrived(readers));
  } else {
    WakeConditionVariable(Arrived(readers));
  }
}

void kit::HostSetLeastClientSize(int width, int height) {
  Host().least_width.store(width);
  Host().least_height.store(height);
}

void kit::HostSizeWindowForClient(int width, int height) {
  HWND hwnd = Host().hwnd.load();
  if (!hwnd) return;
  Host().canvas_width.store(width);
  Host().canvas_height.store(height);
  // Under Wine every SetWindowPos reaches the X server and waits for the window thread, a few
  // milliseconds each: one that would change nothing, or that the program is about to undo, is
  // not made at all.
  const RECT client_only = {0, 0, width, height};
  RECT outer = client_only;
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
  if (EqualRect(&outer, &client_only)) return;  // no frame: the program sizes the window
  RECT client = {};
  if (GetClientRect(hwnd, &client) && EqualRect(&client, &client_only)) return;
  SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The memory DC that text is measured and rendered with, made on first use, with the font of the
// height asked for selected into it: one font at a time, made again only when another height is
// asked for (a program draws its texts at one height, its DPI's); false when GDI could not make
// the DC.
bool TextReady(int height) {
  Win32Host& h = Host();
  if (!h.text_ready) {
    h.text_ready = true;
    h.text_dc = CreateCompatibleDC(nullptr);
    if (!h.text_dc) return false;
    SetBkMode(h.text_dc, TRANSPARENT);
    SetTextColor(h.text_dc, RGB(255, 255, 255));
  }
  if (!h.text_dc) return false;
  if (h.font_height != height) {
    HFONT font = CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "System");
    // Without it the DC keeps the font it has (its own at worst): text still shows.
    if (font) {
      SelectObject(h.text_dc, font);
      if (h.font) DeleteObject(h.font);
      h.font = font;
    }
    h.font_height = height;
  }
  return true;
}

// A scratch DIB of at least width x height selected into the text DC. Grows only, so steady
// redraws of the same texts allocate nothing; when GDI cannot make a larger one, false, and the
// old one stays.
bool TextBitmapAtLeast(int width, int height) {
  Win32Host& h = Host();
  if (width <= h.text_bitmap_w && height <= h.text_bitmap_h) return true;
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width > h.text_bitmap_w ? width : h.text_bitmap_w;
  bmi.bmiHeader.biHeight = -(height > h.text_bitmap_h ? height : h.text_bitmap_h);
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(h.text_dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return false;
  }
  const size_t mask_size = static_cast<size_t>(bmi.bmiHeader.biWidth) * static_cast<size_t>(-bmi.bmiHeader.biHeight);
  try {
    h.mask.resize(mask_size);
  } catch (const std::bad_alloc&) {
    DeleteObject(bitmap);
    return false;
  }
  HGDIOBJ old = SelectObject(h.text_dc, bitmap);
  if (h.text_bitmap) DeleteObject(old);
  h.text_bitmap = bitmap;
  h.text_bits = static_cast<uint32_t*>(bits);
  h.text_bitmap_w = bmi.bmiHeader.biWidth;
  h.text_bitmap_h = -bmi.bmiHeader.biHeight;
  return true;
}

// GDI's own coordinates have 27 bits on Windows NT: a line whose box is wider cannot be placed
// by its left end, and draws nothing.
constexpr int kWidestText = 1 << 26;

}  // namespace

kit::TextSize kit::HostMeasureText(const char* text, bool utf8, int height) {
  TextSize box;
  if (!TextReady(height)) return box;
  SIZE size = {0, 0};
  kit_win32::WideText wide;
  if (utf8 && !wide.Convert(text, &Host().wide)) return box;
  const BOOL measured = utf8 ? GetTextExtentPoint32W(Host().text_dc, wide.text(), wide.length(), &size)
                             : GetTextExtentPoint32A(Host().text_dc, text, lstrlenA(text), &size);
  if (!measured) return box;
  if (size.cx <= 0 || size.cy <= 0 || size.cx > kWidestText) return box;
  box.width = size.cx;
  box.height = size.cy;
  return box;
}

// Renders the columns with GDI's TextOut (the glyphs DrawText draws for one line; '&' is not taken
// as a prefix), shifted left by first_column, in white on black into the scratch DIB, and reads
// the ink back as a mask.
kit::TextMask kit::HostRenderText(const char* text, TextSize box, int first_column, int columns, bool utf8,
                                  int height) {
  TextMask mask;
  if (box.width <= 0 || box.height <= 0 || columns <= 0 || first_column < 0 || first_column >= box.width) {
    return mask;
  }
  if (columns > box.width - first_column) columns = box.width - first_column;
  if (!TextReady(height) || !TextBitmapAtLeast(columns, box.height)) return mask;
  Win32Host& h = Host();
  kit_win32::WideText wide;
  if (utf8 && !wide.Convert(text, &h.wide)) return mask;
  RECT area = {0, 0, columns, box.height};
  FillRect(h.text_dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (utf8) {
    TextOutW(h.text_dc, -first_column, 0, wide.text(), wide.length());
  } else {
    TextOutA(h.text_dc, -first_column, 0, text, lstrlenA(text));
  }
  GdiFlush();
  for (int y = 0; y < box.height; ++y) {
    const uint32_t* row = h.text_bits + static_cast<size_t>(y) * h.text_bitmap_w;
    uint8_t* out = h.mask.data() + static_cast<size_t>(y) * columns;
    for (int x = 0; x < columns; ++x) out[x] = (row[x] & 0xFFFFFF) != 0;
  }
  mask.width = columns;
  mask.height = box.height;
  mask.bits = h.mask.data();
  return mask;
}
