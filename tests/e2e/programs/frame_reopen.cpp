// A frame-window program that closes and opens its window again and again, for the e2e tests:
// every round opens a window, checks that an opening meanwhile is refused, has its tracking
// thread answer a click on the close button, and closes it, alternately by the built-in close
// (followed by the program's own CloseFrameWindow on its way, as a careless program does) and by
// CloseFrameWindow alone. The next round opens at once, while the closed window's tracking thread
// may still be ending.
//
//   frame_reopen.exe
//
// Exit codes: frame_reopen::kExitAllRounds when every round worked, else the code of what failed.
#include <windows.h>

#include <atomic>

#include "frame/frame_lifecycle.h"
#include "frame/frame_tracking.h"
#include "frame/frame_window.h"
#include "frame_reopen_layout.h"

namespace {

using namespace frame_reopen;

std::atomic<int> close_releases{0};
void CountCloseRelease() { ++close_releases; }

// Polls the condition for up to five seconds.
template <typename Condition>
bool WaitFor(Condition condition) {
  for (int waited = 0; waited < 5000; waited += 5) {
    if (condition()) return true;
    Sleep(5);
  }
  return condition();
}

// A press and a release on the close button, as the window thread queues the mouse's own.
void ClickClose(HWND window) {
  const LPARAM at = MAKELPARAM(kWidth - 14, 15);
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(window, WM_LBUTTONUP, 0, at);
}

int Round(FrameWindow* window, FrameWindow* other, bool built_in_close) {
  window->on_close = built_in_close ? nullptr : CountCloseRelease;
  HWND native = OpenFrameWindow(window);
  if (!native) return kExitNotOpened;
  if (OpenFrameWindow(other)) return kExitSecondOpened;

  close_releases = 0;
  ClickClose(native);
  if (built_in_close) {
    if (!WaitFor([] { return tracking_stopped == 1; })) return kExitNoAnswer;
    if (!WaitFor([native] { return !IsWindow(native); })) return kExitNotClosed;
    CloseFrameWindow();  // again, on the program's way out: it must do nothing more
  } else {
    if (!WaitFor([] { return close_releases == 1; })) return kExitNoAnswer;
    CloseFrameWindow();
  }
  return kExitAllRounds;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // A record for every round, all initialised before the first window opens: rendering faces
  // switches the kit's drawing target, which no other thread may be drawing on meanwhile, and a
  // closed window's tracking thread may still be finishing its iteration when the next round
  // begins.
  static FrameWindow records[kRounds];
  static FrameWindow refused;
  for (FrameWindow& record : records) InitFrameWindow(&record, kWidth, kHeight, kTitle, 1, 1);
  InitFrameWindow(&refused, kWidth, kHeight, kTitle, 1, 1);
  for (int round = 0; round < kRounds; ++round) {
    const int result = Round(&records[round], &refused, round % 2 == 0);
    if (result != kExitAllRounds) return result;
  }
  StopFrameTracking();
  return kExitAllRounds;
}
