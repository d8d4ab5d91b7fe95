// The window of the plain-GDI benchmark programs, made and stripped as the demo makes its own, so
// that Wine treats both alike: a captioned window shown once, then the style WS_VISIBLE alone
// and one pixel more than the canvas each way; maximized, sized as the demo sizes itself then.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>

namespace gdi_bench {

// `max` anywhere on the command line asks for the maximized window.
inline bool MaximizedAsked(const char* command_line) {
  return command_line != nullptr && std::strstr(command_line, "max") != nullptr;
}

// What both window procedures do with the messages they leave: the close request ends the
// program (the benchmarks close through the window manager's message, or kill the process).
inline LRESULT OtherMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

// The window is this much larger than the canvas each way, as the demo's is.
constexpr int kOverCanvas = 1;

// The demo's frame, which the programs that answer the pointer copy: the bar's height; the
// buttons hanging from the bar's right end, 24 px wide, 2 px apart and 2 px inside the bar; the
// corner's reach in from the canvas's right and bottom edges; the least canvas; the canvas as the
// window opens.
constexpr int kBarHeight = 30;
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = kBarHeight - 4;
constexpr int kButtonTop = 2;
constexpr int kCornerSide = 10;
constexpr int kLeastWidth = 20;
constexpr int kLeastHeight = kBarHeight + 20;
constexpr int kStartWidth = 200;
constexpr int kStartHeight = 200;

// The canvas of a maximized window: the width and height the demo takes from the metrics.
inline SIZE MaximizedCanvas() { return SIZE{GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYMAXIMIZED)}; }

// Registers the class (named after the title) and opens the window with a canvas of the size.
inline HWND OpenWindow(const char* title, WNDPROC procedure, UINT class_style, int canvas_width, int canvas_height,
                       bool maximized) {
  constexpr DWORD kCaptionedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  WNDCLASSA wc = {};
  wc.style = class_style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = title;
  RegisterClassA(&wc);
  RECT outer = {0, 0, canvas_width, canvas_height};
  AdjustWindowRectEx(&outer, kCaptionedStyle, FALSE, 0);
  HWND window = CreateWindowExA(0, title, title, kCaptionedStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  SetWindowLongA(window, GWL_STYLE, WS_VISIBLE);
  SetWindowPos(window, nullptr, 0, 0, canvas_width + kOverCanvas, canvas_height + kOverCanvas, SWP_NOMOVE);
  if (maximized) {
    ShowWindow(window, SW_SHOWMAXIMIZED);
    const SIZE canvas = MaximizedCanvas();
    SetWindowPos(window, nullptr, 0, 0, canvas.cx + kOverCanvas, canvas.cy + kOverCanvas, SWP_NOMOVE);
  }
  return window;
}

}  // namespace gdi_bench
