// A plain-GDI program that answers the pointer as directly as GDI lets it: the baseline that
// wine_latency sets the demo's hover, press and corner-resize latencies beside.
//
//   gdi_hover.exe        a borderless window of 201 x 201 (a 200 x 200 canvas, as the demo's)
//   gdi_hover.exe max    the same window maximized and sized as the demo sizes itself then
//   gdi_hover.exe snap   (with or without max) the system told of the button: the window answers
//                        its hit test with HTMAXBUTTON there, as the demo does, and takes the
//                        non-client messages the system then sends (WM_NCMOUSEMOVE, the presses,
//                        WM_NCMOUSELEAVE asked for with TrackMouseEvent) for the button's faces
//
// The window is made and stripped as gdi_baseline's is. Where the demo's maximize button lies
// (24 x 26, from the bar's right end) it paints a rectangle, in the demo's hover colour while the
// pointer is inside it, in its pressed colour while the left button is held there and in its
// normal colour otherwise, with FillRect on the window's DC straight from WM_MOUSEMOVE and the
// button messages. A press in the window's bottom-right corner (the demo's corner) captures the
// pointer and every move sizes the window by the pointer's travel, until the release. Nothing
// else runs: the thread waits in GetMessage between messages.
#include <cstring>

#include "gdi_window.h"

namespace {

constexpr char kTitle[] = "TarnwickGdiHover";
// The demo's frame (gdi_window.h), and where the maximize button lies in it: its glyph's colours.
using namespace gdi_bench;
constexpr int kButtonRightInset = 2 + 24 + 2;  // the margin, the close button and the gap
constexpr COLORREF kNormal = 0xBEBEBE;
constexpr COLORREF kHover = 0x969696;
constexpr COLORREF kPressed = 0xFF8000;

// Followed from WM_SIZE.
int canvas_width = kStartWidth;
int canvas_height = kStartHeight;
COLORREF shown = kNormal;  // the rectangle's colour now
bool pressed = false;
bool snap = false;           // the button answers the hit test as the system's maximize button
bool leave_tracked = false;  // WM_NCMOUSELEAVE asked for
// A corner resize: the pointer's screen position and the window's size at the press.
bool resizing = false;
POINT anchor = {};
SIZE start_size = {};

RECT ButtonRect() {
  const int left = canvas_width - kButtonRightInset - kButtonWidth;
  return RECT{left, kButtonTop, left + kButtonWidth, kButtonTop + kButtonHeight};
}

// Strictly inside, as the demo hit-tests its buttons.
bool InButton(int x, int y) {
  const RECT r = ButtonRect();
  return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

bool InCorner(int x, int y) {
  return canvas_width - kCornerSide < x && x < canvas_width && canvas_height - kCornerSide < y && y < canvas_height;
}

void PaintButton(HDC dc) {
  const RECT r = ButtonRect();
  HBRUSH brush = CreateSolidBrush(shown);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Show(HWND window, COLORREF color) {
  if (color == shown) return;
  shown = color;
  HDC dc = GetDC(window);
  PaintButton(dc);
  ReleaseDC(window, dc);
}

POINT ScreenPoint(HWND window, LPARAM lparam) {
  POINT p = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  ClientToScreen(window, &p);
  return p;
}

void ResizeTo(HWND window, POINT now) {
  int width = start_size.cx + (now.x - anchor.x);
  int height = start_size.cy + (now.y - anchor.y);
  if (width < kLeastWidth + kOverCanvas) width = kLeastWidth + kOverCanvas;
  if (height < kLeastHeight + kOverCanvas) height = kLeastHeight + kOverCanvas;
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const int x = static_cast<short>(LOWORD(lparam));
  const int y = static_cast<short>(HIWORD(lparam));
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the window
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      PaintButton(dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SIZE:
      canvas_width = LOWORD(lparam) - kOverCanvas;
      canvas_height = HIWORD(lparam) - kOverCanvas;
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_NCHITTEST: {
      POINT p = {x, y};
      ScreenToClient(window, &p);
      if (snap && InButton(p.x, p.y)) return HTMAXBUTTON;
      return DefWindowProcA(window, message, wparam, lparam);
    }
    case WM_NCMOUSEMOVE:
      if (wparam != HTMAXBUTTON) return DefWindowProcA(window, message, wparam, lparam);
      if (!leave_tracked) {
        TRACKMOUSEEVENT leave = {sizeof leave, TME_LEAVE | TME_NONCLIENT, window, 0};
        leave_tracked = TrackMouseEvent(&leave) != FALSE;
      }
      if (!pressed) Show(window, kHover);
      return 0;
    case WM_NCMOUSELEAVE:
      leave_tracked = false;
      if (!pressed) Show(window, kNormal);
      return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (wparam != HTMAXBUTTON) return DefWindowProcA(window, message, wparam, lparam);
      pressed = true;
      Show(window, kPressed);
      return 0;
    case WM_NCLBUTTONUP:
      if (wparam != HTMAXBUTTON) return DefWindowProcA(window, message, wparam, lparam);
      pressed = false;
      Show(window, kHover);
      return 0;
    case WM_MOUSEMOVE:
      if (resizing) {
        ResizeTo(window, ScreenPoint(window, lparam));
      } else if (!pressed) {
        Show(window, InButton(x, y) ? kHover : kNormal);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (InButton(x, y)) {
        pressed = true;
        Show(window, kPressed);
      } else if (InCorner(x, y)) {
        RECT outer;
        GetWindowRect(window, &outer);
        start_size = SIZE{outer.right - outer.left, outer.bottom - outer.top};
        anchor = ScreenPoint(window, lparam);
        resizing = true;
        SetCapture(window);
      }
      return 0;
    case WM_LBUTTONUP:
      pressed = false;
      if (resizing) {
        resizing = false;
        ReleaseCapture();
      }
      Show(window, InButton(x, y) ? kHover : kNormal);
      return 0;
    case WM_CAPTURECHANGED:
      resizing = false;
      return 0;
    default:
      return gdi_bench::OtherMessage(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  const bool maximized = gdi_bench::MaximizedAsked(command_line);
  snap = command_line != nullptr && std::strstr(command_line, "snap") != nullptr;
  gdi_bench::OpenWindow(kTitle, WindowProc, CS_DBLCLKS, kStartWidth, kStartHeight, maximized);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
