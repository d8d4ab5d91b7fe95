// The window menu on Windows: a menu of the system's own items for restore, move, size, minimize,
// maximize and close, with the system menu's texts (so they are in the program's language), made
// afresh for each showing. The system menu itself is not shown: it carries what the system adds
// to it (Wine adds an item of its own), its items' states follow the window's style, which for a
// window without a caption greys nearly all of them, and its close item names Alt+F4, which does
// not do what the program's close does.
#include "platform/win32/kit_win32_menu.h"

#include <cstring>

#include "platform/kit.h"

namespace {

struct MenuItem {
  UINT command;
  unsigned bit;
  const char* fallback;  // the text when the system menu has no such item
};

// Windows' order.
constexpr MenuItem kItems[] = {
    {SC_RESTORE, KIT_MENU_RESTORE, "&Restore"},   {SC_MOVE, KIT_MENU_MOVE, "&Move"},
    {SC_SIZE, KIT_MENU_SIZE, "&Size"},            {SC_MINIMIZE, KIT_MENU_MINIMIZE, "Mi&nimize"},
    {SC_MAXIMIZE, KIT_MENU_MAXIMIZE, "Ma&ximize"}, {SC_CLOSE, KIT_MENU_CLOSE, "&Close"},
};

// The system menu's text for the command, without the shortcut after a tab.
void ItemText(HMENU system_menu, const MenuItem& item, char* out, int size) {
  out[0] = '\0';
  if (system_menu) GetMenuStringA(system_menu, item.command, out, size, MF_BYCOMMAND);
  if (out[0] == '\0') lstrcpynA(out, item.fallback, size);
  if (char* tab = strchr(out, '\t')) *tab = '\0';
}

// Wine's menu loop takes a WM_QUIT off the queue and drops it: the menu stayed open, and the quit
// never reached the message loop, whose end ends the program. The loop hands every message it takes
// to the thread's message filters first (MSGF_MENU): a quit seen there closes the menu, and is
// posted again once the menu is gone, as a message box's loop does. The window thread's alone, one
// menu at a time.
struct QuitDuringMenu {
  bool seen = false;
  int exit_code = 0;
};
QuitDuringMenu quit_during_menu;

LRESULT CALLBACK WatchForQuit(int code, WPARAM wparam, LPARAM lparam) {
  const MSG* message = reinterpret_cast<const MSG*>(lparam);
  if (code == MSGF_MENU && message != nullptr && message->message == WM_QUIT) {
    quit_during_menu.seen = true;
    quit_during_menu.exit_code = static_cast<int>(message->wParam);
    EndMenu();
    // Left to the loop, which drops it and then sees the end EndMenu asked for. Taken here (a
    // non-zero answer), the loop would wait for its next message, and with the window gone (a close
    // while the menu is open) the one EndMenu posts it reaches no one.
    return 0;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// A press outside the menu ends its loop and stays in the queue for the window under it. One in
// this window's client area is dispatched now, before the caller learns how the menu ended, so that
// the kit's queue holds it by then: a second press on the caption's icon, within the double-click
// time, is the icon's double click, which closes the window. Only the client area's mouse messages:
// a press on a sizing edge would start the system's loop here, inside the menu's call. A bounded
// number: the pointer may go on moving.
void DeliverInputLeftForTheWindow(HWND hwnd) {
  MSG message;
  for (int i = 0; i < 64 && PeekMessageW(&message, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE); ++i) {
    DispatchMessageW(&message);
  }
}

}  // namespace

int kit_win32::TrackWindowMenuHere(HWND hwnd, int x, int y, unsigned enabled) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return 0;
  HMENU system_menu = GetSystemMenu(hwnd, FALSE);
  for (const MenuItem& item : kItems) {
    if (item.command == SC_CLOSE) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    char text[128];
    ItemText(system_menu, item, text, sizeof text);
    AppendMenuA(menu, MF_STRING | ((enabled & item.bit) ? MF_ENABLED : MF_GRAYED), item.command, text);
  }
  SetMenuDefaultItem(menu, SC_CLOSE, FALSE);  // in bold, as the system's close item is
  POINT at = {x, y};
  ClientToScreen(hwnd, &at);
  // The menu's window must belong to the foreground window for a click elsewhere to dismiss it.
  SetForegroundWindow(hwnd);
  quit_during_menu = QuitDuringMenu{};
  HHOOK watch = SetWindowsHookExW(WH_MSGFILTER, WatchForQuit, nullptr, GetCurrentThreadId());
  const int command = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                                                      at.x, at.y, 0, hwnd, nullptr));
  if (watch) UnhookWindowsHookEx(watch);
  DestroyMenu(menu);
  if (quit_during_menu.seen) {
    PostQuitMessage(quit_during_menu.exit_code);
    return 0;  // the program is ending: no command of the menu's runs
  }
  if (command == 0) DeliverInputLeftForTheWindow(hwnd);
  return command;
}
