// A kit program that races its two ways out, for the kit's e2e tests: WinMain returns (the
// run-time's exit then closes the kit window) while the window handles a WM_CLOSE (the system's
// close request, which ends the process itself).
//
//   kit_race.exe OFFSET_US
//
// Once the window is shown and drawn, WinMain returns kit_race::kMainExitCode at a moment T, and a
// second thread posts WM_CLOSE to the window at T + OFFSET_US (negative: before T). Busy waits on
// the performance counter place both to a few microseconds. Whichever way out wins, the process
// must end: with kMainExitCode, or with the close request's 0.
#include <windows.h>

#include <cstdlib>
#include <thread>

#include "kit_race_layout.h"
#include "platform/kit.h"

namespace {

long long Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

void SpinUntil(long long when) {
  while (Now() < when) {
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  const long long offset_us = std::strtoll(command_line, nullptr, 10);
  KitOpenWindow(kit_race::kWidth, kit_race::kHeight, 0);
  HWND window = static_cast<HWND>(KitWindowHandle());
  KitBeginBatch();
  KitSetBackgroundColor(kit_race::kColor);
  KitClear();
  KitFlushBatch();

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const long long t = Now() + frequency.QuadPart * kit_race::kLeadMs / 1000;
  const long long close_at = t + frequency.QuadPart * offset_us / 1000000;
  std::thread([window, close_at] {
    SpinUntil(close_at);
    PostMessageA(window, WM_CLOSE, 0, 0);
  }).detach();
  SpinUntil(t);
  return kit_race::kMainExitCode;
}
