// A frame window that a thread of its own program closes with CloseFrameWindow while the window
// menu is open, for the e2e tests: the close returns as it does without a menu, the menu and the
// window go, and the program ends.
//
//   frame_close.exe
//
// The closing thread watches for a menu window of this process; the test opens the menu (a
// right-click on the bar). Exit codes: frame_close_layout.h.
#include <windows.h>

#include <atomic>
#include <thread>

#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_tracking.h"
#include "frame/frame_window.h"
#include "frame_close_layout.h"

namespace {

using namespace frame_close;

// Finds a shown menu window ("#32768") of this process's.
BOOL CALLBACK FindMenu(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char class_name[16] = {};
  GetClassNameA(window, class_name, sizeof class_name);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window) || lstrcmpA(class_name, "#32768") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// A shown menu window of this process's, or null.
HWND OpenMenu() {
  HWND found = nullptr;
  EnumWindows(FindMenu, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  FrameWindow window;
  InitFrameWindow(&window, kWidth, kHeight, kTitle, /*resizable=*/1, /*show_border=*/1);
  window.show_icon = 0;
  window.client_color = 0xFFFFFF;
  HWND native = OpenFrameWindow(&window);
  if (!native) return kExitNoWindow;
  std::atomic<bool> closed{false};
  std::atomic<int> result{kExitClosed};
  std::thread closer([&] {
    while (!OpenMenu()) Sleep(20);
    Sleep(200);  // the menu's loop runs
    CloseFrameWindow();
    if (IsWindow(native) || OpenMenu()) result = kExitStillOpen;
    closed = true;
  });
  while (!closed) {
    {
      std::lock_guard<std::mutex> hold(FrameLock());
      PaintClientArea(&window);
      KitFlushBatch();
    }
    Sleep(10);
  }
  closer.join();
  StopFrameTracking();
  return result;
}
