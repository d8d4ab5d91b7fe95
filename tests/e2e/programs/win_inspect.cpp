// A console helper that lists the desktop's windows as Windows sees them, for the e2e rig.
// It writes the visible top-level windows and their child controls, in UTF-8, into a file.
//
//   win_inspect.exe OUT_FILE
//
// First the colours the system draws captions in, then one line per window, fields separated by
// tabs, with tab, newline and backslash escaped:
//   colors ACTIVE INACTIVE
//   top    HWND PID STYLE EXSTYLE L T R B CL CT CR CB CLASS TITLE FOREGROUND
//   child  HWND PARENT ID STYLE L T R B CLASS TEXT FOCUS
// ACTIVE and INACTIVE are GetSysColor of COLOR_ACTIVECAPTION and COLOR_INACTIVECAPTION, hex
// 0x00BBGGRR. Rectangles are screen coordinates, right and bottom exclusive; CL..CB is the client
// area. FOREGROUND is 1 for the foreground window, FOCUS 1 for the control that holds the keyboard
// focus of its thread, else 0. Message boxes are read this way because Wine's do not copy their
// text on Ctrl+C.
#include <windows.h>

#include <cstdio>
#include <string>

#include "helper_output.h"

namespace {

using helper_output::Escaped;
using helper_output::Utf8;

std::string TextOf(HWND window) {
  wchar_t text[1024] = {};
  // WM_GETTEXT rather than GetWindowText: it reaches the controls of other processes too.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, &ignored);
  text[1023] = L'\0';
  return Escaped(Utf8(text));
}

std::string ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return Escaped(Utf8(name));
}

std::string RectText(const RECT& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%ld\t%ld\t%ld\t%ld", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right), static_cast<long>(r.bottom));
  return buf;
}

FILE* out = nullptr;

// A window handle as the number the listing prints: as wide as a pointer, a 64-bit build's too.
unsigned long long Handle(HWND window) { return reinterpret_cast<UINT_PTR>(window); }

// Whether the control holds the keyboard focus of the thread it belongs to.
bool HasFocus(HWND child) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(child, nullptr), &info) && info.hwndFocus == child;
}

BOOL CALLBACK ListChild(HWND child, LPARAM) {
  if (!IsWindowVisible(child)) return TRUE;
  RECT r;
  GetWindowRect(child, &r);
  std::fprintf(out, "child\t%llx\t%llx\t%ld\t%lx\t%s\t%s\t%s\t%d\n", Handle(child), Handle(GetParent(child)),
               static_cast<long>(GetDlgCtrlID(child)), static_cast<unsigned long>(GetWindowLongW(child, GWL_STYLE)),
               RectText(r).c_str(), ClassOf(child).c_str(), TextOf(child).c_str(), HasFocus(child) ? 1 : 0);
  return TRUE;
}

BOOL CALLBACK ListTop(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId()) return TRUE;
  RECT r, c;
  GetWindowRect(window, &r);
  GetClientRect(window, &c);
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  OffsetRect(&c, origin.x, origin.y);
  std::fprintf(out, "top\t%llx\t%lu\t%lx\t%lx\t%s\t%s\t%s\t%s\t%d\n", Handle(window), static_cast<unsigned long>(pid),
               static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
               static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)), RectText(r).c_str(),
               RectText(c).c_str(), ClassOf(window).c_str(), TextOf(window).c_str(),
               GetForegroundWindow() == window ? 1 : 0);
  EnumChildWindows(window, ListChild, 0);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: win_inspect.exe OUT_FILE\n");
    return 2;
  }
  out = helper_output::Open(argv[1]);
  if (!out) return 1;
  std::fprintf(out, "colors\t%lx\t%lx\n", static_cast<unsigned long>(GetSysColor(COLOR_ACTIVECAPTION)),
               static_cast<unsigned long>(GetSysColor(COLOR_INACTIVECAPTION)));
  EnumWindows(ListTop, 0);
  return helper_output::Publish(out, argv[1]) ? 0 : 1;
}
