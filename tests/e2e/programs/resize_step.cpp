// A Windows program that makes corner-resize steps on a frame window of about 900 x 700, as the
// tracking thread makes them (record fields and ApplyFrameSizeWithFlush under the frame lock), and
// writes how long each took; it fails when a step leaves the window at any size but the canvas
// and one pixel each way once the window thread has given the window the step's size
// (SettleFrameSize, which the tracking thread calls once a resize ends, and which is not timed).
// For the e2e test of a step's end state, and for measuring a step under Wine.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_window.h"
#include "resize_step_layout.h"

namespace {

using namespace resize_step;

bool WindowFitsTheCanvas(HWND window, const FrameWindow& record) {
  RECT outer = {};
  RECT client = {};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  const int want_w = record.width + 1, want_h = record.height + 1;
  return outer.right - outer.left == want_w && outer.bottom - outer.top == want_h && client.right == want_w &&
         client.bottom == want_h;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  static FrameWindow record;
  InitFrameWindow(&record, kStartWidth, kStartHeight, kTitle, 1, 1);
  OpenFrameWindow(&record);
  const HWND window = static_cast<HWND>(KitWindowHandle());

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> micros;
  micros.reserve(kSteps);
  bool fits = WindowFitsTheCanvas(window, record);
  // Out and back, a few pixels a step, as a hand drags the corner.
  for (int i = 0; i < kSteps; ++i) {
    const int k = i < kSteps / 2 ? i + 1 : kSteps - i - 1;
    LARGE_INTEGER before, after;
    {
      std::lock_guard<std::mutex> hold(FrameLock());
      record.width = kStartWidth + kStepX * k;
      record.height = kStartHeight + kStepY * k;
      QueryPerformanceCounter(&before);
      ApplyFrameSizeWithFlush(&record);
      QueryPerformanceCounter(&after);
      SettleFrameSize(&record);
    }
    micros.push_back(1e6 * static_cast<double>(after.QuadPart - before.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
    fits = fits && WindowFitsTheCanvas(window, record);
  }

  std::vector<double> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (double m : micros) total += m;
  char path[MAX_PATH] = {};
  if (__argc > 1) lstrcpynA(path, __argv[1], MAX_PATH);
  if (path[0] != '\0') {
    if (FILE* out = std::fopen(path, "w")) {
      std::fprintf(out, "steps %d median_us %.0f mean_us %.0f max_us %.0f\n", kSteps, sorted[sorted.size() / 2],
                   total / kSteps, sorted.back());
      std::fclose(out);
    }
  }
  CloseFrameWindow();
  return fits ? kExitFits : kExitWrongSize;
}
