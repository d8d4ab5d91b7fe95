// Moves the real pointer at a steady rate for a while, through XTest: the hand that wine_cpu.sh
// keeps moving over a program's client area while it counts the program's CPU time.
//
//   x_motion SECONDS HZ X Y RADIUS    prints "moves N seconds S" for the display in $DISPLAY
//
// The pointer goes round a circle of RADIUS pixels about (X, Y), one motion every 1/HZ s on an
// absolute clock (a late motion does not push the later ones back), each to another pixel so
// that every one reaches the program as a WM_MOUSEMOVE.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 6 || std::atof(argv[1]) <= 0 || std::atof(argv[2]) <= 0 || std::atoi(argv[5]) < 1) {
    std::fprintf(stderr, "usage: %s SECONDS HZ X Y RADIUS\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  const double hz = std::atof(argv[2]);
  const int cx = std::atoi(argv[3]);
  const int cy = std::atoi(argv[4]);
  const int radius = std::atoi(argv[5]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_motion: cannot open the display\n");
    return 1;
  }
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "x_motion: the display has no XTEST extension\n");
    return 1;
  }
  const long period_ns = static_cast<long>(1e9 / hz);
  const long count = static_cast<long>(seconds * hz);
  // One turn of the circle in 64 motions: neighbours are a few pixels apart at any radius >= 4.
  constexpr int kSteps = 64;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  timespec next = start;
  int last_x = -1, last_y = -1;
  long moves = 0;
  for (long i = 0; i < count; ++i) {
    const double angle = 2 * M_PI * static_cast<double>(i % kSteps) / kSteps;
    int x = cx + static_cast<int>(std::lround(radius * std::cos(angle)));
    const int y = cy + static_cast<int>(std::lround(radius * std::sin(angle)));
    if (x == last_x && y == last_y) ++x;
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XFlush(display);
    last_x = x;
    last_y = y;
    ++moves;
    next.tv_nsec += period_ns;
    while (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  XSync(display, False);
  timespec end;
  clock_gettime(CLOCK_MONOTONIC, &end);
  const double elapsed =
      static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
  std::printf("moves %ld seconds %.3f\n", moves, elapsed);
  XCloseDisplay(display);
  return 0;
}
