// The kit's window host on Windows: the window thread and its message loop, presenting the canvas
// with one blit, and the font's glyphs rendered with GDI.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/kit/kit_host.h"
#include "platform/native_window.h"

namespace {

constexpr DWORD kCaptionedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr UINT kCloseRequest = WM_APP + 1;  // another thread asks the window thread to close
constexpr UINT_PTR kRefreshTimer = 1;

// Everything the host keeps; allocated once and never destroyed, like the kit's own state.
struct Win32Host {
  std::atomic<HWND> window{nullptr};
  std::atomic<DWORD> window_thread_id{0};
  std::atomic<int> canvas_width{0};
  std::atomic<int> canvas_height{0};
  // Text rendering; used only under the kit lock.
  HDC text_dc = nullptr;
  HFONT font = nullptr;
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

// Turns one mouse message into the kit's record and queues it.
void QueueMouse(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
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
    ScreenToClient(window, &p);  // the wheel comes in screen coordinates
  }
  m.x = static_cast<int16_t>(p.x);
  m.y = static_cast<int16_t>(p.y);
  KitCoreQueueMouseMessage(m);
}

LRESULT CALLBACK KitWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= 0x200 && message <= 0x20A) {
    QueueMouse(window, message, wparam, lparam);
    return 0;
  }
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the canvas covers the client area; erasing first would flicker
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      PaintOutsideCanvas(dc, client);
      EndPaint(window, &ps);
      KitCorePresentNow();
      return 0;
    }
    case WM_TIMER:
      // Batch drawing never ends: from then on the timer would only wake this thread for nothing.
      if (wparam == kRefreshTimer && !KitCoreRefreshTick(NowMs())) KillTimer(window, kRefreshTimer);
      return 0;
    case WM_CLOSE:
      // A close request from the system: close and end the process through the normal exit,
      // without asking the program. The kit's state outlives exit, so threads that still draw
      // until the process ends find it intact.
      KitCloseWindow();
      std::exit(0);
    case kCloseRequest:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kRefreshTimer);
      Host().window.store(nullptr);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

// What the window thread needs to create the window, and how it reports back.
struct OpenRequest {
  int width;
  int height;
  int flags;
  HANDLE shown;  // set once the window is shown
};

// Registers the window class; double clicks need their own class style.
const char* RegisterKitClass(bool double_clicks) {
  const char* name = double_clicks ? "TarnwickKitWindowDbl" : "TarnwickKitWindow";
  WNDCLASSA wc = {};
  if (GetClassInfoA(GetModuleHandleA(nullptr), name, &wc)) return name;
  wc.style = double_clicks ? CS_DBLCLKS : 0;
  wc.lpfnWndProc = KitWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.lpszClassName = name;
  RegisterClassA(&wc);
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
  HWND window = CreateWindowExA(0, class_name, title, kCaptionedStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                outer.cx, outer.cy, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  Host().window.store(window);
  Host().window_thread_id.store(GetCurrentThreadId());
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  SetTimer(window, kRefreshTimer, 16, nullptr);
  SetEvent(request->shown);  // the request lives on the opener's stack only until this point

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  Host().window_thread_id.store(0);
  KitCoreWindowClosed();
  return 0;
}

}  // namespace

KitNativeHandle HostOpenWindow(int width, int height, int flags) {
  if (Host().window.load()) HostCloseWindow();
  Host().canvas_width.store(width);
  Host().canvas_height.store(height);
  OpenRequest request = {width, height, flags, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  HANDLE thread = CreateThread(nullptr, 0, WindowThread, &request, 0, nullptr);
  WaitForSingleObject(request.shown, INFINITE);
  CloseHandle(request.shown);
  CloseHandle(thread);
  return Host().window.load();
}

void HostCloseWindow() {
  HWND window = Host().window.load();
  if (!window) return;
  if (GetCurrentThreadId() == Host().window_thread_id.load()) {
    DestroyWindow(window);
  } else {
    // The window belongs to the window thread: it must destroy it itself. SendMessage returns
    // once it has, also while that thread runs a modal loop (a drag).
    SendMessageA(window, kCloseRequest, 0, 0);
  }
}

KitNativeHandle HostWindowHandle() { return Host().window.load(); }

void HostPresent(const uint32_t* pixels, int width, int height) {
  HWND window = Host().window.load();
  if (!window || width <= 0 || height <= 0) return;
  Host().canvas_width.store(width);
  Host().canvas_height.store(height);
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;  // top-down rows, as the canvas keeps them
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(window);
  if (!dc) return;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                    static_cast<UINT>(height), pixels, &bmi, DIB_RGB_COLORS);
  ReleaseDC(window, dc);
  // Wine draws on a window into a window surface and copies that to the screen when a thread of
  // the program looks at its message queue and finds nothing pending, otherwise only now and then
  // (about 14 times a second under Wine 8); the presenting thread looks here so that each present
  // shows at once. On Windows the call only finds this thread's empty queue.
  MSG pending;
  PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE);
}

void HostSizeWindowForClient(int width, int height) {
  HWND window = Host().window.load();
  if (!window) return;
  Host().canvas_width.store(width);
  Host().canvas_height.store(height);
  const SIZE outer = CaptionedOuterSize(width, height);
  SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Renders the text with GDI's TextOut (the glyphs DrawText draws for one line; '&' is not taken
// as a prefix) in white on black into a scratch DIB, and reads the ink back as a mask.
KitTextMask HostRenderText(const char* text) {
  Win32Host& h = Host();
  if (!h.text_dc) {
    h.text_dc = CreateCompatibleDC(nullptr);
    h.font = CreateFontA(16, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "System");
    SelectObject(h.text_dc, h.font);
    SetBkMode(h.text_dc, TRANSPARENT);
    SetTextColor(h.text_dc, RGB(255, 255, 255));
  }
  const int length = lstrlenA(text);
  SIZE size = {0, 0};
  GetTextExtentPoint32A(h.text_dc, text, length, &size);
  if (size.cx > h.text_bitmap_w || size.cy > h.text_bitmap_h) {
    // Grows only: steady redraws of the same texts allocate nothing.
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = size.cx > h.text_bitmap_w ? size.cx : h.text_bitmap_w;
    bmi.bmiHeader.biHeight = -(size.cy > h.text_bitmap_h ? size.cy : h.text_bitmap_h);
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(h.text_dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(h.text_dc, bitmap);
    if (h.text_bitmap) DeleteObject(old);
    h.text_bitmap = bitmap;
    h.text_bits = static_cast<uint32_t*>(bits);
    h.text_bitmap_w = bmi.bmiHeader.biWidth;
    h.text_bitmap_h = -bmi.bmiHeader.biHeight;
    h.mask.resize(static_cast<size_t>(h.text_bitmap_w) * h.text_bitmap_h);
  }
  RECT box = {0, 0, size.cx, size.cy};
  FillRect(h.text_dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  TextOutA(h.text_dc, 0, 0, text, length);
  GdiFlush();
  for (int y = 0; y < size.cy; ++y) {
    const uint32_t* row = h.text_bits + static_cast<size_t>(y) * h.text_bitmap_w;
    uint8_t* out = h.mask.data() + static_cast<size_t>(y) * size.cx;
    for (int x = 0; x < size.cx; ++x) out[x] = (row[x] & 0xFFFFFF) != 0;
  }
  KitTextMask mask;
  mask.width = size.cx;
  mask.height = size.cy;
  mask.bits = h.mask.data();
  return mask;
}
