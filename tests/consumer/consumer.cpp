// A program of its own on the installed frame window: one 320 x 240 window titled "Hello frame"
// with its title on the left, a pale client area with a blue square in its middle, redrawn every
// 10 ms until the close button is released; then it returns 0.
#include <atomic>
#include <mutex>

#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_tracking.h"
#include "frame/frame_window.h"
#include "platform/tarnwick_version.h"

// This program is written for Tarnwick 0.15 (CMakeLists.txt asks for it): the headers it compiles
// with are that or later, and they are the very version CMake took Tarnwick in as
// (TARNWICK_FOUND_VERSION_*, from CMakeLists.txt: the package's version file, or the tree's project()).
static_assert(TARNWICK_VERSION_ATLEAST(0, 15, 0), "the headers are older than Tarnwick 0.15");
static_assert(TARNWICK_VERSION == TARNWICK_MAKE_VERSION(TARNWICK_FOUND_VERSION_MAJOR, TARNWICK_FOUND_VERSION_MINOR,
                                                        TARNWICK_FOUND_VERSION_PATCH),
              "the headers are not the version CMake took Tarnwick in as");

namespace {

constexpr uint32_t kPale = 0xF0F0F0;  // colours are 0x00BBGGRR
constexpr uint32_t kBlue = 0xC06000;
constexpr int32_t kSquareHalf = 20;

std::atomic<bool> close_released{false};

// Runs on the tracking thread, without the frame lock: it only tells the main loop to end.
void OnClose() { close_released = true; }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  FrameWindow window;  // stays put while the window is open: the tracking thread holds its address
  InitFrameWindow(&window, 320, 240, "Hello frame", /*resizable=*/1, /*show_border=*/1);
  window.title_mode = kTitleLeft;
  window.show_icon = 0;
  window.client_color = kPale;
  window.on_close = OnClose;
  if (!OpenFrameWindow(&window)) return 1;  // the system could not make the window

  while (!close_released) {
    {
      // The tracking thread resizes and repaints the bar under the same lock.
      std::lock_guard<std::mutex> hold(FrameLock());
      PaintClientArea(&window);
      const Rect area = FrameClientRect(&window);
      const int32_t x = (area.left + area.right) / 2;
      const int32_t y = (area.top + area.bottom) / 2;
      KitSetFillColor(kBlue);
      KitSolidRectangle(x - kSquareHalf, y - kSquareHalf, x + kSquareHalf, y + kSquareHalf);
      KitFlushBatch();
    }
    Sleep(10);
  }
  // The tracking thread may still be finishing the iteration that ran OnClose; the record must
  // outlive it.
  StopFrameTracking();
  return 0;
}
