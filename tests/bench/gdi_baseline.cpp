// A plain-GDI program that shows what one pass of the demo's frame loop shows, made by hand with
// GDI every 10 ms: the baseline that tests/bench/wine_cpu.sh sets the demo's CPU time beside.
//
//   gdi_baseline.exe        a borderless window of 201 x 201 drawn as a 200 x 200 canvas
//   gdi_baseline.exe max    the same window maximized and sized as the demo sizes itself then
//
// The window is made and stripped as the demo's is (a captioned window, then the style
// WS_VISIBLE alone and one pixel more than the canvas each way). Each pass fills the client area,
// draws the two greetings with DrawText into a memory DC and copies it to the window with one
// BitBlt, then sleeps 10 ms; between passes it empties its message queue.
#include "gdi_window.h"

namespace {

constexpr int kBarHeight = 30;
constexpr char kTitle[] = "TarnwickGdiBaseline";

// What the window procedure needs to repaint an exposed window between passes.
HDC memory_dc = nullptr;
int canvas_width = 200;
int canvas_height = 200;

void Present(HWND window) {
  HDC dc = GetDC(window);
  BitBlt(dc, 0, 0, canvas_width, canvas_height, memory_dc, 0, 0, SRCCOPY);
  ReleaseDC(window, dc);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // every pass covers the window
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      if (memory_dc) Present(window);
      return 0;
    }
    default:
      return gdi_bench::OtherMessage(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  const bool maximized = gdi_bench::MaximizedAsked(command_line);
  HWND window = gdi_bench::OpenWindow(kTitle, WindowProc, 0, canvas_width, canvas_height, maximized);
  if (maximized) {
    const SIZE canvas = gdi_bench::MaximizedCanvas();
    canvas_width = canvas.cx;
    canvas_height = canvas.cy;
  }

  HDC window_dc = GetDC(window);
  memory_dc = CreateCompatibleDC(window_dc);
  HBITMAP bitmap = CreateCompatibleBitmap(window_dc, canvas_width, canvas_height);
  ReleaseDC(window, window_dc);
  SelectObject(memory_dc, bitmap);
  // The kit's font: "System", 16 pixels, not antialiased.
  HFONT font = CreateFontA(16, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "System");
  SelectObject(memory_dc, font);
  SetBkMode(memory_dc, TRANSPARENT);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));

  // The bar once, as the demo paints it only when the window opens or changes size.
  RECT bar = {0, 0, canvas_width, kBarHeight};
  FillRect(memory_dc, &bar, white);
  SetTextColor(memory_dc, RGB(120, 120, 120));
  DrawTextA(memory_dc, "Tarnwick", -1, &bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 0;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    RECT client = {0, kBarHeight, canvas_width, canvas_height};
    FillRect(memory_dc, &client, white);
    SetTextColor(memory_dc, RGB(0, 0, 0));
    DrawTextA(memory_dc, "hello world", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawTextA(memory_dc, "Good morning!", -1, &client, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    Present(window);
    Sleep(10);
  }
}
