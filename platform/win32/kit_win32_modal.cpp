// The modal calls the kit makes on the window thread while the asking thread waits: the message
// box (KitMessageBox) and the window menu (KitWindowMenu), each shown as the window's own.
#include <vector>

#include "platform/kit/kit_host.h"
#include "platform/native_window.h"
#include "platform/win32/kit_win32_host.h"
#include "platform/win32/kit_win32_text.h"
#include "platform/win32/kit_win32_menu.h"

using namespace kit_win32;

namespace {

// A modal loop of the window thread's ended. A WM_QUIT ends the loop, which posts it again, and
// under Wine a box then returns IDOK: that is no answer, and the quit is left for the message
// loop, which ends the process. A window gone meanwhile answers nothing either.
int AnswerOfModalLoop(HWND hwnd, int answer) {
  MSG quit;
  if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return 0;
  return IsWindow(hwnd) ? answer : 0;
}

// A box's texts; UTF-8 texts come as UTF-16 (wide set), made by the caller before it asks.
struct BoxArguments {
  const char* text;
  const char* caption;
  UINT type;
  bool wide;
  const wchar_t* wide_text;
  const wchar_t* wide_caption;
};

// Shows the box on the window thread, owned by the window. Its modal loop dispatches the
// window's messages meanwhile (repaints, the refresh timer, a close request).
int ShowBoxHere(HWND hwnd, const void* arguments) {
  const BoxArguments& box = *static_cast<const BoxArguments*>(arguments);
  return AnswerOfModalLoop(hwnd, box.wide ? MessageBoxW(hwnd, box.wide_text, box.wide_caption, box.type)
                                          : MessageBoxA(hwnd, box.text, box.caption, box.type));
}

struct MenuArguments {
  int x;
  int y;
  unsigned enabled;
};

int ShowMenuHere(HWND hwnd, const void* arguments) {
  const MenuArguments& menu = *static_cast<const MenuArguments*>(arguments);
  return AnswerOfModalLoop(hwnd, kit_win32::TrackWindowMenuHere(hwnd, menu.x, menu.y, menu.enabled));
}

}  // namespace

namespace {

// Makes a modal call on the window thread while the caller waits in SendMessage, which returns
// once the window thread has the answer (or the window is gone). One at a time: a second caller
// while one waits gets 0.
int CallOnWindowThread(int (*run)(HWND, const void*), const void* arguments) {
  HWND hwnd = Host().hwnd.load();
  if (!hwnd) return 0;
  if (GetCurrentThreadId() == Host().window_thread_id.load()) return run(hwnd, arguments);
  WindowCall call = {run, arguments, 0, false};
  WindowCall* none = nullptr;
  if (!Host().window_call.compare_exchange_strong(none, &call)) return 0;
  SendMessageA(hwnd, kWindowCall, reinterpret_cast<WPARAM>(&call), 0);
  Host().window_call.store(nullptr);
  return call.answer;
}

}  // namespace

// The window thread shows the box: a box made by another thread opens under Wine with an inactive
// caption, gets the keyboard only once it is on the screen, and comes some 7 ms later than one
// from the window procedure (measured beside a plain-GDI program's: the other thread makes an
// input-method window for each box, and the window's deactivation crosses threads).
int kit::HostMessageBox(const char* text, const char* caption, unsigned type, bool utf8) {
  std::vector<wchar_t> text_buffer, caption_buffer;
  kit_win32::WideText wide_text, wide_caption;
  if (utf8 && !(wide_text.Convert(text, &text_buffer) && wide_caption.Convert(caption, &caption_buffer))) return 0;
  const BoxArguments box = {text, caption, static_cast<UINT>(type), utf8, wide_text.text(), wide_caption.text()};
  return CallOnWindowThread(ShowBoxHere, &box);
}

// The window thread shows the menu, as a menu of the window's own: its modal loop takes the
// window's keyboard and mouse, which another thread's menu could not.
int kit::HostWindowMenu(int x, int y, unsigned enabled) {
  const MenuArguments menu = {x, y, enabled};
  return CallOnWindowThread(ShowMenuHere, &menu);
}

