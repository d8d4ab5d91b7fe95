// The kit's window host on Windows: the window thread, which makes and shows the window and runs
// its message loop, the window's opening and closing, and the host calls that read or set the
// window (its handle, DPI, text, least size, the queues' lock). The rest of the host is one concern
// a file (kit_win32_host.h lists them).
#include <cstring>
#include <vector>

#include "platform/kit/kit_host.h"
#include "platform/native_window.h"
#include "platform/win32/kit_win32_host.h"
#include "platform/win32/kit_win32_text.h"
#include "platform/win32/kit_win32_libraries.h"
#include "platform/win32/kit_win32_tooltips.h"

using namespace kit_win32;

namespace kit_win32 {

Win32Host& Host() {
  static Win32Host* const host = new Win32Host;
  return *host;
}

}  // namespace kit_win32

namespace {

// The outer size of a captioned window whose client area is width x height.
SIZE CaptionedOuterSize(int width, int height) {
  RECT r = {0, 0, width, height};
  AdjustWindowRectEx(&r, kCaptionedStyle, FALSE, 0);
  return SIZE{r.right - r.left, r.bottom - r.top};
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
  kit_win32::EndComOnWindowThread();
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
  Host().native_frame.store((flags & KIT_NATIVE_FRAME) != 0);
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

