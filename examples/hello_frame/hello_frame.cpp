// The smallest frame-window program: a 320 x 200 window with the frame's own title bar and a
// greeting in its client area, repainted every 10 ms until the bar's close button is released.
// The built-in close closes the window and ends the tracking thread, which the loop sees as
// tracking_stopped == 1.
#include <mutex>

#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_tracking.h"
#include "frame/frame_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  FrameWindow window;  // stays put while the window is open: the tracking thread holds its address
  InitFrameWindow(&window, 320, 200, "Hello frame", /*resizable=*/1, /*show_border=*/1);
  window.show_icon = 0;  // no icon drawn: without this the bar would show its empty square, black
  if (!OpenFrameWindow(&window)) return 1;  // the system could not make the window

  while (tracking_stopped != 1) {
    {
      // The tracking thread resizes the window and repaints the bar under the same lock.
      std::lock_guard<std::mutex> hold(FrameLock());
      PaintClientArea(&window);
      const KitRect area = AsKitRect(FrameClientRect(&window));
      KitSetTextColor(0xFFFFFF);  // colours are 0x00BBGGRR
      KitSetBackgroundMode(KIT_TRANSPARENT);
      KitTextInRect("Hello, frame", &area, KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE);
      KitFlushBatch();
    }
    Sleep(10);
  }
  // The tracking thread may still be finishing the iteration that closed the window; the record
  // must outlive it.
  StopFrameTracking();
  return 0;
}
