// A plain-GDI twin of the demo that the system itself resizes: the baseline that wine_resize sets
// the demo's corner drag and its memory beside, and, with its bare build, the baselines of
// wine_footprint's memory and start-up.
//
//   gdi_twin.exe    a window of 201 x 201 that shows the demo's picture on a 200 x 200 canvas
//
// The window is made as gdi_baseline's is, then styled WS_VISIBLE | WS_THICKFRAME and told that
// all of it is client area (WM_NCCALCSIZE), so that it looks as the demo's does while the system
// knows it as a sizable window. Its bottom-right corner (the demo's corner: 9 px in from the
// canvas's right and bottom edges) answers HTBOTTOMRIGHT, so a press there runs the system's own
// sizing loop, which sizes the window at every motion and has it repaint, with the whole window
// shown as it goes (SPI_SETDRAGFULLWINDOWS, for this process). It paints only on change, from
// WM_PAINT, the whole picture into a memory bitmap of the window's size and one BitBlt: the bar
// with its outline and centred title, the three buttons' faces (each face rendered once, as the
// demo renders its own), the client area with its outline, the two greetings, the border and the
// black column and row outside the canvas. The faces answer the pointer as the demo's do: hover,
// pressed, and on a release the button's action (the demo's close question in a box owned by the
// window, maximize or restore as the demo maximizes and restores, minimize). A press on the bar
// elsewhere drags the window, a double click on it maximizes. It carries the demo's application
// manifest, as gdi_box does, so that its box is the demo's, and what the demo carries beside its
// picture: the common controls' tooltips over its three buttons, named as the demo names them,
// and an accessible object for its window (the system's standard one for a client area).
//
//   gdi_bare.exe    the same built with TARNWICK_TWIN_BARE: the picture, the faces, the box and
//                   the sizes alone, without the tooltips and the accessible object, and linked
//                   without the common controls and the accessibility libraries, so that the
//                   footprint benchmark has the least a program of this picture loads and holds.
#include "gdi_window.h"

#ifndef TARNWICK_TWIN_BARE
#include <commctrl.h>
#include <oleacc.h>

#include "platform/win32/tooltip_relay.h"
#endif

namespace {

#ifdef TARNWICK_TWIN_BARE
constexpr char kTitle[] = "TarnwickGdiBare";
#else
constexpr char kTitle[] = "TarnwickGdiTwin";
#endif
// The demo's texts: the title, the greetings, and the box's, as bytes in code page 936:
// "确实要关闭窗口吗？" and "关闭窗口".
constexpr char kBarTitle[] = "Tarnwick";
constexpr char kConfirmText[] = "\xC8\xB7\xCA\xB5\xD2\xAA\xB9\xD8\xB1\xD5\xB4\xB0\xBF\xDA\xC2\xF0\xA3\xBF";
constexpr char kConfirmCaption[] = "\xB9\xD8\xB1\xD5\xB4\xB0\xBF\xDA";
#ifndef TARNWICK_TWIN_BARE
// The buttons' names as the demo gives them (code page 936): close, maximize, restore, minimize.
constexpr const char* kButtonNames[] = {"\xB9\xD8\xB1\xD5", "\xD7\xEE\xB4\xF3\xBB\xAF",
                                        "\xCF\xF2\xCF\xC2\xBB\xB9\xD4\xAD", "\xD7\xEE\xD0\xA1\xBB\xAF"};
#endif

// The demo's frame: gdi_window.h.
using namespace gdi_bench;

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kTitleGrey = 0x787878;

// The buttons from the right end: close, maximize (restore while maximized), minimize.
enum Button { kClose, kMax, kRestore, kMin, kButtons };
enum Face { kNormal, kHover, kPressed, kFaces };
constexpr COLORREF kFaceColors[kButtons][kFaces] = {
    {0xBEBEBE, 0x969696, 0x0000FF},
    {0xBEBEBE, 0x969696, 0xFF8000},
    {0xBEBEBE, 0x969696, 0xFF8000},
    {0xBEBEBE, 0x969696, 0x3CE600},
};

struct Twin {
  HWND window = nullptr;
  int canvas_width = kStartWidth;
  int canvas_height = kStartHeight;
  SIZE normal = {kStartWidth, kStartHeight};  // the canvas to restore to
  HFONT font = nullptr;
  // The faces, rendered once; the picture, remade whenever the window's size changes.
  HDC faces_dc = nullptr;
  HBITMAP faces[kButtons][kFaces] = {};
  HDC picture_dc = nullptr;
  HBITMAP picture = nullptr;
  SIZE picture_size = {0, 0};
  Face shown[kButtons] = {};
  int pressed = -1;  // the button a press went down on, until the release
  HWND tooltips = nullptr;
};
Twin twin;

bool Maximized() { return IsZoomed(twin.window) != FALSE; }

// Where each button lies on a canvas of the width.
RECT ButtonRect(int button, int canvas_width) {
  const int slot = button == kClose ? 0 : button == kMin ? 2 : 1;
  const int right = canvas_width - 2 - slot * (kButtonWidth + 2);
  return RECT{right - kButtonWidth, kButtonTop, right, kButtonTop + kButtonHeight};
}

// The buttons shown now: maximize or restore, by the show state.
bool Shown(int button) { return button == kClose || button == kMin || (button == kMax) != Maximized(); }

// Strictly inside, as the demo hit-tests.
bool Inside(const RECT& r, int x, int y) { return r.left < x && x < r.right && r.top < y && y < r.bottom; }

int ButtonAt(int x, int y) {
  for (int b = 0; b < kButtons; ++b) {
    if (Shown(b) && Inside(ButtonRect(b, twin.canvas_width), x, y)) return b;
  }
  return -1;
}

bool InCorner(int x, int y) {
  return twin.canvas_width - kCornerSide < x && x < twin.canvas_width && twin.canvas_height - kCornerSide < y &&
         y < twin.canvas_height;
}

// Each button's three faces, drawn once with a 3-pixel round pen on the bar's white: the demo's
// glyphs (the close cross corner to corner, the maximize square, the restore's two squares, the
// minimize bar).
void RenderFaces() {
  HDC screen = GetDC(nullptr);
  twin.faces_dc = CreateCompatibleDC(screen);
  const int w = kButtonWidth, h = kButtonHeight;
  for (int b = 0; b < kButtons; ++b) {
    for (int f = 0; f < kFaces; ++f) {
      twin.faces[b][f] = CreateCompatibleBitmap(screen, w, h);
      HGDIOBJ old_bitmap = SelectObject(twin.faces_dc, twin.faces[b][f]);
      RECT all = {0, 0, w, h};
      FillRect(twin.faces_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      HPEN pen = CreatePen(PS_SOLID, 3, kFaceColors[b][f]);
      HGDIOBJ old_pen = SelectObject(twin.faces_dc, pen);
      HGDIOBJ old_brush = SelectObject(twin.faces_dc, GetStockObject(NULL_BRUSH));
      switch (b) {
        case kClose:
          MoveToEx(twin.faces_dc, 0, 0, nullptr);
          LineTo(twin.faces_dc, w, h);
          MoveToEx(twin.faces_dc, w, 0, nullptr);
          LineTo(twin.faces_dc, 0, h);
          break;
        case kMax:
          Rectangle(twin.faces_dc, 3, 3, w - 3, h - 3);
          break;
        case kRestore:
          Rectangle(twin.faces_dc, 3, 3, w - 10, h - 10);
          SelectObject(twin.faces_dc, GetStockObject(WHITE_BRUSH));
          Rectangle(twin.faces_dc, 8, 8, w - 3, h - 3);
          break;
        default:
          MoveToEx(twin.faces_dc, 3, h / 2, nullptr);
          LineTo(twin.faces_dc, w - 3, h / 2);
          break;
      }
      SelectObject(twin.faces_dc, old_brush);
      SelectObject(twin.faces_dc, old_pen);
      DeleteObject(pen);
      SelectObject(twin.faces_dc, old_bitmap);
    }
  }
  ReleaseDC(nullptr, screen);
}

// The picture's bitmap has the window's size: a new size gets a new one, and the old one goes.
void FitPicture(HDC window_dc, int width, int height) {
  if (twin.picture && twin.picture_size.cx == width && twin.picture_size.cy == height) return;
  if (!twin.picture_dc) {
    twin.picture_dc = CreateCompatibleDC(window_dc);
    SelectObject(twin.picture_dc, twin.font);
    SetBkMode(twin.picture_dc, TRANSPARENT);
  }
  HBITMAP fresh = CreateCompatibleBitmap(window_dc, width, height);
  HGDIOBJ old = SelectObject(twin.picture_dc, fresh);
  if (twin.picture) DeleteObject(old);
  twin.picture = fresh;
  twin.picture_size = SIZE{width, height};
}

void Line(HDC dc, int left, int top, int right, int bottom) {
  RECT r = {left, top, right, bottom};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// The whole picture, as the demo's canvas shows it after a pass and its faces, with the window's
// column and row outside the canvas black.
void PaintPicture(HDC dc) {
  const int w = twin.canvas_width, h = twin.canvas_height;
  RECT all = {0, 0, w, h};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Line(dc, 0, 0, w + kOverCanvas, 1);                       // the border's and the bar's top
  Line(dc, 0, 0, 1, h + kOverCanvas);                       // their left
  Line(dc, 0, kBarHeight, w, kBarHeight + 1);               // the bar's bottom, the client's top
  Line(dc, w, 0, w + kOverCanvas, h + kOverCanvas);         // outside the canvas
  Line(dc, 0, h, w + kOverCanvas, h + kOverCanvas);
  RECT bar = {0, 0, w, kBarHeight};
  SetTextColor(dc, kTitleGrey);
  DrawTextA(dc, kBarTitle, -1, &bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT client = {0, kBarHeight, w, h};
  SetTextColor(dc, kBlack);
  DrawTextA(dc, "hello world", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DrawTextA(dc, "Good morning!", -1, &client, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
  for (int b = 0; b < kButtons; ++b) {
    if (!Shown(b)) continue;
    const RECT r = ButtonRect(b, w);
    HGDIOBJ old = SelectObject(twin.faces_dc, twin.faces[b][twin.shown[b]]);
    BitBlt(dc, r.left, r.top, kButtonWidth, kButtonHeight, twin.faces_dc, 0, 0, SRCCOPY);
    SelectObject(twin.faces_dc, old);
  }
}

#ifdef TARNWICK_TWIN_BARE
// Nothing to lay: the bare twin has no tooltips.
void LayTooltips() {}
#else
// The tooltips' tools: one a shown button, at its rectangle, named as the demo names it; laid
// again when the window's size or show state moves the buttons.
void LayTooltips() {
  if (!twin.window) return;  // still being made: its first sizes come before it has a handle
  if (!twin.tooltips) {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    twin.tooltips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, twin.window, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
    if (!twin.tooltips) return;
  }
  for (int b = 0; b < kButtons; ++b) {
    TOOLINFOA info = {};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.uFlags = 0;  // the window procedure relays the mouse messages, as the demo's kit does
    info.hwnd = twin.window;
    info.uId = static_cast<UINT_PTR>(b);
    SendMessageA(twin.tooltips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    if (!Shown(b)) continue;
    info.rect = ButtonRect(b, twin.canvas_width);
    info.hinst = GetModuleHandleA(nullptr);
    info.lpszText = const_cast<char*>(kButtonNames[b]);
    SendMessageA(twin.tooltips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  }
}
#endif

// A button whose face changes is repainted, and nothing else.
void ShowFace(int button, Face face) {
  if (twin.shown[button] == face) return;
  twin.shown[button] = face;
  const RECT r = ButtonRect(button, twin.canvas_width);
  InvalidateRect(twin.window, &r, FALSE);
}

void FollowPointer(int x, int y) {
  for (int b = 0; b < kButtons; ++b) {
    if (twin.pressed == b) continue;
    ShowFace(b, Shown(b) && Inside(ButtonRect(b, twin.canvas_width), x, y) ? kHover : kNormal);
  }
}

void Maximize() {
  ShowWindow(twin.window, SW_SHOWMAXIMIZED);
  const SIZE canvas = gdi_bench::MaximizedCanvas();
  SetWindowPos(twin.window, nullptr, 0, 0, canvas.cx + kOverCanvas, canvas.cy + kOverCanvas, SWP_NOMOVE);
}

void Restore() {
  ShowWindow(twin.window, SW_SHOWNORMAL);
  SetWindowPos(twin.window, nullptr, 0, 0, twin.normal.cx + kOverCanvas, twin.normal.cy + kOverCanvas, SWP_NOMOVE);
}

void Act(int button) {
  switch (button) {
    case kClose:
      if (MessageBoxA(twin.window, kConfirmText, kConfirmCaption, MB_OKCANCEL) == IDOK) DestroyWindow(twin.window);
      break;
    case kMax:
      Maximize();
      break;
    case kRestore:
      Restore();
      break;
    default:
      ShowWindow(twin.window, SW_SHOWMINIMIZED);
      break;
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const int x = static_cast<short>(LOWORD(lparam));
  const int y = static_cast<short>(HIWORD(lparam));
#ifndef TARNWICK_TWIN_BARE
  // The tooltips see the pointer as the demo's do: relayed, not by subclassing the window.
  kit_win32::RelayToTooltip(twin.tooltips, window, message, wparam, lparam);
#endif
  switch (message) {
    case WM_NCCALCSIZE:
      return 0;  // the whole window is client area: the system draws no frame
    case WM_NCHITTEST: {
      POINT p = {x, y};
      ScreenToClient(window, &p);
      return !Maximized() && InCorner(p.x, p.y) ? HTBOTTOMRIGHT : HTCLIENT;
    }
    case WM_GETMINMAXINFO: {
      MINMAXINFO* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      limits->ptMinTrackSize = POINT{kLeastWidth + kOverCanvas, kLeastHeight + kOverCanvas};
      return 0;
    }
    case WM_SIZE:
      twin.canvas_width = LOWORD(lparam) - kOverCanvas;
      twin.canvas_height = HIWORD(lparam) - kOverCanvas;
      if (wparam == SIZE_RESTORED) twin.normal = SIZE{twin.canvas_width, twin.canvas_height};
      InvalidateRect(window, nullptr, FALSE);
      LayTooltips();
      return 0;
#ifndef TARNWICK_TWIN_BARE
    case WM_GETOBJECT:
      // The id as the header gives it: the 64-bit MinGW-w64 oleacc library exports IID_IAccessible
      // as a function.
      if (static_cast<LONG>(lparam) == static_cast<LONG>(OBJID_CLIENT)) {
        IAccessible* accessible = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&accessible)))) {
          const LRESULT result = LresultFromObject(__uuidof(IAccessible), wparam, accessible);
          accessible->Release();
          return result;
        }
      }
      return DefWindowProcA(window, message, wparam, lparam);
#endif
    case WM_ERASEBKGND:
      return 1;  // the picture covers the window
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      const int width = twin.canvas_width + kOverCanvas, height = twin.canvas_height + kOverCanvas;
      FitPicture(dc, width, height);
      PaintPicture(twin.picture_dc);
      BitBlt(dc, 0, 0, width, height, twin.picture_dc, 0, 0, SRCCOPY);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
      FollowPointer(x, y);
      return 0;
    case WM_LBUTTONDOWN: {
      const int button = ButtonAt(x, y);
      if (button >= 0) {
        twin.pressed = button;
        ShowFace(button, kPressed);
        SetCapture(window);
      } else if (y > 0 && y < kBarHeight && x > 0 && x < twin.canvas_width) {
        PostMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, lparam);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (ButtonAt(x, y) < 0 && y > 0 && y < kBarHeight && x > 0 && x < twin.canvas_width) Maximize();
      return 0;
    case WM_LBUTTONUP: {
      const int button = twin.pressed;
      twin.pressed = -1;
      if (button < 0) return 0;
      ReleaseCapture();
      ShowFace(button, kNormal);
      if (Inside(ButtonRect(button, twin.canvas_width), x, y)) Act(button);
      FollowPointer(x, y);
      return 0;
    }
    default:
      return gdi_bench::OtherMessage(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The system's sizing loop shows the window itself as it goes, not an outline.
  SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
  // The kit's font: "System", 16 pixels, not antialiased.
  twin.font = CreateFontA(16, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "System");
  RenderFaces();
  twin.window = gdi_bench::OpenWindow(kTitle, WindowProc, CS_DBLCLKS, kStartWidth, kStartHeight, /*maximized=*/false);
  SetWindowLongA(twin.window, GWL_STYLE, WS_VISIBLE | WS_THICKFRAME);
  SetWindowPos(twin.window, nullptr, 0, 0, kStartWidth + kOverCanvas, kStartHeight + kOverCanvas,
               SWP_NOMOVE | SWP_FRAMECHANGED);
  LayTooltips();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
