// A plain Win32 GDI program of known pixels and echoes, against which the e2e rig tests itself.
#include <windows.h>

#include <vector>

#include "rig_selftest_layout.h"

namespace {

using namespace rig_selftest;

// Everything the picture depends on beyond the fixed layout: WindowProc updates it and Paint only
// reads it, so any repaint can rebuild the whole client area, earlier presses included.
struct State {
  std::vector<POINT> presses;  // client points of left presses, each echoed as one pixel
  uint32_t last_mouse = kBlack;
  bool any_mouse = false;
  unsigned downs = 0, ups = 0, double_clicks = 0;
  uint32_t key = kBlack;
  uint32_t answer = kBottomRight;
};

State state;

// Right and bottom are exclusive, as FillRect takes them, so neighbouring quadrants can share an
// edge value without overlapping.
void Fill(HDC dc, int left, int top, int right, int bottom, uint32_t color) {
  RECT r = {left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Cell(HDC dc, int y, uint32_t color) { Fill(dc, kCellX, y, kCellX + kCellSize, y + kCellSize, color); }

// Later drawing covers earlier, so the order matters: the quadrants go first and the click echoes
// last, which keeps a press inside a status cell or on a corner pixel visible.
void Paint(HDC dc) {
  const int mx = kWidth / 2, my = kHeight / 2;
  Fill(dc, 0, 0, mx, my, kTopLeft);
  Fill(dc, mx, 0, kWidth, my, kTopRight);
  Fill(dc, 0, my, mx, kHeight, kBottomLeft);
  Fill(dc, mx, my, kWidth, kHeight, kBottomRight);
  SetPixelV(dc, 0, 0, kOriginPixel);
  SetPixelV(dc, kWidth - 1, kHeight - 1, kLastPixel);
  if (state.any_mouse) Cell(dc, kLastMouseCellY, state.last_mouse);
  // Three presses, two releases and one double click give 0x00010203; the masks keep a count above
  // 255 from spilling into the next colour byte.
  Cell(dc, kCountCellY, (state.downs & 0xFF) | (state.ups & 0xFF) << 8 | (state.double_clicks & 0xFF) << 16);
  Cell(dc, kKeyCellY, state.key);
  Cell(dc, kAnswerCellY, state.answer);
  for (const POINT& p : state.presses) SetPixelV(dc, p.x, p.y, kClickEcho);
}

// UpdateWindow delivers WM_PAINT directly instead of leaving it queued, so the new state is
// painted before the message handler returns.
void Changed(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Claims the background as erased; Paint covers every client pixel anyway.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      Paint(dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      // The casts keep the sign of the 16-bit coordinates: 0xFFFF becomes -1, not 65535.
      state.presses.push_back(POINT{static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))});
      state.last_mouse = kLastDown;
      state.any_mouse = true;
      ++state.downs;
      Changed(window);
      return 0;
    case WM_LBUTTONUP:
      state.last_mouse = kLastUp;
      state.any_mouse = true;
      ++state.ups;
      Changed(window);
      return 0;
    // Replaces the second WM_LBUTTONDOWN of a pair, so a double click counts one press, two
    // releases and one double click, and echoes one pixel.
    case WM_LBUTTONDBLCLK:
      state.last_mouse = kLastDoubleClick;
      state.any_mouse = true;
      ++state.double_clicks;
      Changed(window);
      return 0;
    case WM_RBUTTONUP: {
      // Blocks here in the box's own message loop, which can still re-enter WindowProc to paint;
      // the answer cell changes only after the box closes.
      const int answer = MessageBoxA(window, kBoxTextGbk, kBoxCaptionGbk, MB_OKCANCEL);
      state.answer = answer == IDOK ? kAnswerOk : answer == IDCANCEL ? kAnswerCancel : kBlack;
      Changed(window);
      return 0;
    }
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) state.key = kKeyReturn;
      if (wparam == VK_ESCAPE) state.key = kKeyEscape;
      Changed(window);
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        const bool bottom_left = p.x >= 0 && p.x < kWidth / 2 && p.y >= kHeight / 2 && p.y < kHeight;
        SetCursor(LoadCursorA(nullptr, bottom_left ? IDC_SIZENWSE : IDC_ARROW));
        // TRUE ends the processing; DefWindowProcA would put the class's arrow back.
        return TRUE;
      }
      break;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // Becomes WM_QUIT's wParam, which ends the loop in WinMain and is returned there as the exit
      // code.
      PostQuitMessage(kExitCode);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;  // so that clicks paired into a double click would show
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "RigSelftest";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, kTitle, WS_POPUP | WS_SYSMENU, kLeft, kTop, kWidth,
                                kHeight, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
