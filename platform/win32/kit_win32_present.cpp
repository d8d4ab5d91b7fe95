// Presenting on Windows: the kit's flushed rectangles copied to the window with a blit each, a
// frame of a new size whole with the black strips beyond the canvas in one blit, and a sized frame
// given its size and shown by the window thread in one turn.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/kit/kit_host.h"
#include "platform/native_window.h"
#include "platform/win32/kit_win32_host.h"

using namespace kit_win32;

namespace {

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

}  // namespace

namespace kit_win32 {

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

}  // namespace kit_win32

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

