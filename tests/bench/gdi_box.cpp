// A plain-GDI program that asks the demo's close question as directly as Windows lets it: the
// baseline that wine_box sets the demo's confirmation box beside.
//
//   gdi_box.exe [X Y]    a borderless window of 201 x 201 (a 200 x 200 canvas, as the demo's),
//                        at the screen position X, Y when given (else where the system puts it)
//
// The window is made and stripped as gdi_baseline's is and painted white. A release of the left
// button where the demo's close button lies (24 x 26, 2 px in from the canvas's top-right corner)
// shows, straight from the window procedure on the window's own thread, the box the demo shows:
// MessageBoxA owned by the window, with the demo's two texts in code page 936 and MB_OKCANCEL.
// OK ends the program with 0; Cancel (or closing the box) leaves it running. A click elsewhere
// does nothing, as on the demo's client area.
// The program carries the demo's application manifest, so that both boxes are the same common
// controls' boxes.
#include <cstdio>

#include "gdi_window.h"

namespace {

constexpr char kTitle[] = "TarnwickGdiBox";
// The demo's texts, as bytes in code page 936: "确实要关闭窗口吗？" and "关闭窗口".
constexpr char kConfirmText[] = "\xC8\xB7\xCA\xB5\xD2\xAA\xB9\xD8\xB1\xD5\xB4\xB0\xBF\xDA\xC2\xF0\xA3\xBF";
constexpr char kConfirmCaption[] = "\xB9\xD8\xB1\xD5\xB4\xB0\xBF\xDA";

constexpr int kCanvasWidth = 200;
constexpr int kCanvasHeight = 200;
// The demo's close button at this canvas size; a point strictly inside it is on the button, as the
// demo hit-tests.
constexpr RECT kCloseButton = {kCanvasWidth - 2 - 24, 2, kCanvasWidth - 2, 2 + 26};

bool OnCloseButton(LPARAM lparam) {
  const int x = static_cast<short>(LOWORD(lparam));
  const int y = static_cast<short>(HIWORD(lparam));
  return kCloseButton.left < x && x < kCloseButton.right && kCloseButton.top < y && y < kCloseButton.bottom;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the window
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONUP:
      if (OnCloseButton(lparam) && MessageBoxA(window, kConfirmText, kConfirmCaption, MB_OKCANCEL) == IDOK) {
        DestroyWindow(window);
      }
      return 0;
    default:
      return gdi_bench::OtherMessage(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  HWND window = gdi_bench::OpenWindow(kTitle, WindowProc, 0, kCanvasWidth, kCanvasHeight, /*maximized=*/false);
  int x = 0, y = 0;
  if (command_line != nullptr && std::sscanf(command_line, "%d %d", &x, &y) == 2) {
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
