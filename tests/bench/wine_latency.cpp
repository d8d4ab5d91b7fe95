// Measures under Wine how long the demo takes to answer the real pointer, beside the plain-GDI
// program gdi_hover.exe in the same run, as it is and as `gdi_hover.exe snap`, which answers the
// system's hit test over its button with HTMAXBUTTON as the demo does, so that the pointer's moves
// and presses there come to both as non-client messages: from a pointer move onto the maximize button to its hover
// face on the screen, from a press on it to its pressed face, and from a pointer step with the
// left button held in the bottom-right corner to the window's new size, at 200 x 200, maximized
// and as large as a corner drag makes it.
//
//   wine_latency [TRIALS [STARTS]]
//     TRIALS of each figure (200 unless given; at least 50 are worth reading), taken over STARTS
//     starts of each program at each size (4 unless given), the three programs in turn. Where the
//     system places a program's threads holds for one start and moves its figures by about 0.1x
//     from one start to the next, so the figures pool several.
//
// Input goes through XTest; a trial's clock starts when the fake event has been flushed to the X
// server and stops when the first read after it shows the change: a read of the button's 24 x 26
// pixels for the faces, XGetGeometry of the program's X window for the size. The reads run back to
// back, so a figure is late by at most one read; the output gives the reads' mean period. Each
// trial waits a random 20-40 ms first, so that the trials fall evenly on the demo's 10 ms loops.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frame_colors.h"
#include "rig.h"

namespace {

using rig::Clock;
using rig::Color;
using rig::Millis;
using rig::Rect;
using namespace std::chrono_literals;

// The demo's faces of the maximize (and restore) button, and its frame's geometry: the canvas
// one pixel smaller than the window each way, the buttons hanging from the bar's right end, 24 px
// wide, 2 px apart and 2 px inside the bar's right, top and bottom, the corner reaching 10 px in.
// gdi_hover.exe paints its rectangle in the same colours at the same place.
using frame_colors::kHoverGlyph;
using frame_colors::kNormalGlyph;
constexpr Color kPressedGlyph = frame_colors::kMaxPressed;
constexpr int kOverCanvas = 1;
constexpr int kBarHeight = 30;
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 26;
constexpr int kMaxButtonRightInset = 2 + 24 + 2;
constexpr int kCornerInset = 5;  // a point this far in from the canvas's right and bottom edges
constexpr auto kTrialTimeout = 1s;
// Two presses closer than this pair into a double click unless they lie apart; the presses
// alternate between two points 8 px apart as well.
constexpr auto kPressSpacing = 300ms;

struct Figure {
  std::vector<double> ms;   // one per trial that saw the change
  int missed = 0;           // trials that saw no change within kTrialTimeout
  bool off_screen = false;  // the corner lies below or beside the screen: no trials
};

struct Results {
  Figure hover, press, resize;
  Rect window;
};

// Adds the trials of another start of the program to those already taken.
void Pool(Results* into, const Results& more) {
  for (const auto member : {&Results::hover, &Results::press, &Results::resize}) {
    Figure& to = into->*member;
    const Figure& from = more.*member;
    to.ms.insert(to.ms.end(), from.ms.begin(), from.ms.end());
    to.missed += from.missed;
    to.off_screen = to.off_screen || from.off_screen;
  }
  into->window = more.window;
}

// Back-to-back reads of the screen, counted so that their mean period can be told.
struct ReadClock {
  long reads = 0;
  Clock::duration spent{};
  double MeanMicros() const {
    return reads ? std::chrono::duration<double, std::micro>(spent).count() / static_cast<double>(reads) : 0;
  }
};

class Bench {
 public:
  explicit Bench(rig::Session& session) : session_(session), display_(session.x_display()), rng_(12) {}
  ~Bench() {
    if (image_) XDestroyImage(image_);
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // Runs the three figures on the program's window, which shows its first picture.
  Results Measure(rig::XWindow window, int trials) {
    window_ = window;
    Results results;
    results.window = session_.Geometry(window);
    const int canvas_width = results.window.width - kOverCanvas;
    const int canvas_height = results.window.height - kOverCanvas;
    button_ = Rect{results.window.x + canvas_width - kMaxButtonRightInset - kButtonWidth, results.window.y + 2,
                   kButtonWidth, kButtonHeight};
    rest_ = rig::Point{results.window.x + canvas_width / 2,
                       results.window.y + kBarHeight + (canvas_height - kBarHeight) / 2};
    PrepareImage();
    for (int i = 0; i < trials; ++i) {
      ShowNormalFace();
      const rig::Point target{button_.x + kButtonWidth / 2 + (i % 2 ? 4 : -4), button_.y + kButtonHeight / 2};
      Jitter();
      Move(target.x, target.y);
      Record(&results.hover, WaitForFace(kHoverGlyph));
      if (!FaceShows(kHoverGlyph)) continue;  // a missed hover: the press would land elsewhere
      WaitOutPressSpacing();
      Jitter();
      XTestFakeButtonEvent(display_, 1, True, CurrentTime);
      XFlush(display_);
      Record(&results.press, WaitForFace(kPressedGlyph));
      // Off the button before the release, so that the button does not act.
      std::this_thread::sleep_for(20ms);
      Move(rest_.x, rest_.y);
      std::this_thread::sleep_for(30ms);
      XTestFakeButtonEvent(display_, 1, False, CurrentTime);
      XSync(display_, False);
      last_release_ = Clock::now();
    }
    MeasureResize(canvas_width, canvas_height, trials, &results.resize);
    return results;
  }

  const ReadClock& face_reads() const { return face_reads_; }
  const ReadClock& size_reads() const { return size_reads_; }

 private:
  void PrepareImage() {
    if (image_) XDestroyImage(image_);
    const int screen = DefaultScreen(display_);
    const unsigned depth = static_cast<unsigned>(DefaultDepth(display_, screen));
    image_ = XCreateImage(display_, DefaultVisual(display_, screen), depth, ZPixmap, 0, nullptr, kButtonWidth,
                          kButtonHeight, 32, 0);
    image_->data = static_cast<char*>(std::calloc(static_cast<size_t>(image_->bytes_per_line) * kButtonHeight, 1));
    const Visual* visual = DefaultVisual(display_, screen);
    red_shift_ = LowestBit(visual->red_mask);
    green_shift_ = LowestBit(visual->green_mask);
    blue_shift_ = LowestBit(visual->blue_mask);
  }
  static int LowestBit(unsigned long mask) {
    int bit = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++bit;
    }
    return bit;
  }

  // One read of the button's pixels: whether any of them has the colour.
  bool FaceShows(Color color) {
    const auto start = Clock::now();
    XGetSubImage(display_, DefaultRootWindow(display_), button_.x, button_.y, kButtonWidth, kButtonHeight, AllPlanes,
                 ZPixmap, image_, 0, 0);
    face_reads_.spent += Clock::now() - start;
    ++face_reads_.reads;
    for (int y = 0; y < kButtonHeight; ++y) {
      for (int x = 0; x < kButtonWidth; ++x) {
        const unsigned long p = XGetPixel(image_, x, y);
        const Color c = static_cast<Color>(((p >> red_shift_) & 0xFF) | ((p >> green_shift_) & 0xFF) << 8 |
                                           ((p >> blue_shift_) & 0xFF) << 16);
        if (c == color) return true;
      }
    }
    return false;
  }

  // Milliseconds from now until a read shows the colour, or a negative value on timeout.
  double WaitForFace(Color color) {
    const auto start = Clock::now();
    while (Clock::now() - start < kTrialTimeout) {
      if (FaceShows(color)) return Since(start);
    }
    return -1;
  }

  double WaitForWidth(int width) {
    const auto start = Clock::now();
    while (Clock::now() - start < kTrialTimeout) {
      if (Width() == width) return Since(start);
    }
    return -1;
  }

  int Width() {
    const auto start = Clock::now();
    Window root;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display_, window_, &root, &x, &y, &width, &height, &border, &depth);
    size_reads_.spent += Clock::now() - start;
    ++size_reads_.reads;
    return static_cast<int>(width);
  }

  static double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  static void Record(Figure* figure, double ms) {
    if (ms < 0) {
      ++figure->missed;
    } else {
      figure->ms.push_back(ms);
    }
  }

  void Move(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XFlush(display_);
  }
  void Jitter() {
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(20000, 40000)(rng_)));
  }
  void WaitOutPressSpacing() {
    const auto ready = last_release_ + kPressSpacing;
    if (Clock::now() < ready) std::this_thread::sleep_until(ready);
  }

  // The pointer at rest in the client area and the button's normal face shown; a move that
  // the program dropped is made again, a pixel aside.
  void ShowNormalFace() {
    for (int attempt = 0; attempt < 20; ++attempt) {
      Move(rest_.x + attempt % 2, rest_.y);
      const auto start = Clock::now();
      while (Clock::now() - start < 200ms) {
        if (FaceShows(kNormalGlyph) && !FaceShows(kHoverGlyph) && !FaceShows(kPressedGlyph)) return;
        std::this_thread::sleep_for(1ms);
      }
    }
    throw rig::Error("the button's normal face does not show");
  }

  // With the left button held in the corner, steps of 4 px out and back in, each timed to the
  // X window's new width.
  void MeasureResize(int canvas_width, int canvas_height, int trials, Figure* figure) {
    const Rect g = session_.Geometry(window_);
    const int cx = g.x + canvas_width - kCornerInset;
    const int cy = g.y + canvas_height - kCornerInset;
    if (cx + 4 >= rig::kScreenWidth || cy + 4 >= rig::kScreenHeight) {
      figure->off_screen = true;
      return;
    }
    Move(cx, cy);
    std::this_thread::sleep_for(100ms);
    Move(cx + 1, cy);  // the sizing cursor shows from the next motion
    std::this_thread::sleep_for(100ms);
    Move(cx, cy);
    std::this_thread::sleep_for(100ms);
    WaitOutPressSpacing();
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(200ms);
    int step = 0;  // the pointer's travel from the press
    for (int i = 0; i < trials; ++i) {
      const int before = Width();
      const int next = step == 0 ? 4 : 0;
      Jitter();
      Move(cx + next, cy + next);
      const double ms = WaitForWidth(before + next - step);
      Record(figure, ms);
      step = next;
      if (ms < 0) std::this_thread::sleep_for(100ms);  // let a late change land before the next trial
    }
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
    last_release_ = Clock::now();
    std::this_thread::sleep_for(200ms);
  }

  rig::Session& session_;
  Display* display_;
  std::mt19937 rng_;
  rig::XWindow window_ = 0;
  Rect button_;
  rig::Point rest_;
  XImage* image_ = nullptr;
  int red_shift_ = 16, green_shift_ = 8, blue_shift_ = 0;
  ReadClock face_reads_, size_reads_;
  Clock::time_point last_release_{};
};

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size()) + 0.999999);
  rank = std::clamp<size_t>(rank, 1, sorted.size());
  return sorted[rank - 1];
}

struct Summary {
  double p50 = 0, p95 = 0, max = 0;
  size_t n = 0;
  int missed = 0;
  bool off_screen = false;
};

Summary Summarize(Figure figure) {
  std::sort(figure.ms.begin(), figure.ms.end());
  Summary s;
  s.n = figure.ms.size();
  s.missed = figure.missed;
  s.off_screen = figure.off_screen;
  if (!figure.ms.empty()) {
    s.p50 = Percentile(figure.ms, 50);
    s.p95 = Percentile(figure.ms, 95);
    s.max = figure.ms.back();
  }
  return s;
}

std::string Triple(const Summary& s) {
  if (s.off_screen) return "corner off the screen";
  if (s.n == 0) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f / %.2f / %.2f", s.p50, s.p95, s.max);
  return text;
}

std::string Ratio(double a, double b) {
  if (b <= 0) return "n/a";
  char text[16];
  std::snprintf(text, sizeof text, "%.2fx", a / b);
  return text;
}

std::string Ratios(const Summary& a, const Summary& b) {
  if (a.n == 0 || b.n == 0) return "-";
  return Ratio(a.p50, b.p50) + " / " + Ratio(a.p95, b.p95) + " / " + Ratio(a.max, b.max);
}

std::string SizeName(const Rect& r) { return std::to_string(r.width) + "x" + std::to_string(r.height); }

// The sizes the figures are taken at: the demo's own, maximized (where the corner lies below the
// screen under Wine: the window is 780 px high on the 768 px screen), and as large as a corner
// drag makes it with the corner still on the screen.
enum class Size { kNormal, kMaximized, kLarge };

const char* SizeLabel(Size size) {
  switch (size) {
    case Size::kNormal:
      return "200x200";
    case Size::kMaximized:
      return "maximized";
    case Size::kLarge:
      return "large";
  }
  return "";
}

// Drags the window's corner with the real pointer until the corner lies near the screen's
// bottom-right, and waits for the window to stay at its new size.
void GrowByCorner(rig::Session& session, rig::XWindow window) {
  const Rect g = session.Geometry(window);
  const int cx = g.x + g.width - kOverCanvas - kCornerInset;
  const int cy = g.y + g.height - kOverCanvas - kCornerInset;
  session.MoveTo(cx, cy);
  std::this_thread::sleep_for(100ms);
  session.MoveTo(cx + 1, cy);
  std::this_thread::sleep_for(100ms);
  session.MoveTo(cx, cy);
  std::this_thread::sleep_for(100ms);
  session.Press();
  session.Glide(rig::kScreenWidth - 16, rig::kScreenHeight - 16, 20);
  std::this_thread::sleep_for(100ms);
  session.Release();
  const int width = g.width + (rig::kScreenWidth - 16 - cx);
  if (!rig::WaitUntil([&] { return session.Geometry(window).width == width; }, 5s)) {
    throw rig::Error("the corner drag left the window " + rig::RectName(session.Geometry(window)));
  }
}

// Starts the program at the size (maximized: the demo by a double click on its bar, gdi_hover.exe
// by its command line) and measures it; the program is ended afterwards.
Results RunProgram(rig::Session& session, Bench& bench, const std::string& exe, const std::string& title, Size size,
                   bool demo, int trials, std::vector<std::string> args = {}) {
  if (size == Size::kMaximized && !demo) args.push_back("max");
  rig::Program& program = session.Run(exe, args);
  const rig::XWindow window = session.WaitForWindow(title);
  rig::Rect g = session.Geometry(window);
  // The first picture: the client area white.
  if (!session.WaitForPixel(g.x + 100, g.y + 100, 0xFFFFFF)) throw rig::Error(title + " shows no first picture");
  const auto maximized = [&] { return session.Geometry(window).width == rig::kScreenWidth + kOverCanvas; };
  if (size == Size::kMaximized && demo) {
    session.DoubleClick(g.x + 60, g.y + 12);
    if (!rig::WaitUntil(maximized, 5s)) throw rig::Error("the demo did not maximize");
  } else if (size == Size::kMaximized) {
    if (!rig::WaitUntil(maximized, 5s)) throw rig::Error(title + " did not maximize");
  } else if (size == Size::kLarge) {
    std::this_thread::sleep_for(500ms);
    GrowByCorner(session, window);
  }
  std::this_thread::sleep_for(1s);  // settled: the program's start-up work is done
  Results results = bench.Measure(window, trials);
  program.Kill();
  session.WaitForGone(window, 5s);
  std::this_thread::sleep_for(500ms);
  return results;
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = argc > 1 ? std::atoi(argv[1]) : 200;
  const int starts = argc > 2 ? std::atoi(argv[2]) : 4;
  if (trials < 1 || starts < 1 || starts > trials) {
    std::fprintf(stderr, "usage: %s [TRIALS [STARTS]]\n", argv[0]);
    return 2;
  }
  try {
    rig::Session session;
    Bench bench(session);
    const std::string demo = rig::Win32Dir() + "/demo/tarnwick.exe";
    const std::string baseline = rig::Win32Dir() + "/tests/bench/gdi_hover.exe";
    struct Row {
      const char* size;
      Results demo, baseline, snap;
    };
    std::vector<Row> rows;
    for (const Size size : {Size::kNormal, Size::kMaximized, Size::kLarge}) {
      Results d, b, n;
      for (int start = 0; start < starts; ++start) {
        // Each start takes its share of the trials; which program goes first turns round.
        const int share = trials / starts + (start < trials % starts ? 1 : 0);
        for (int turn = 0; turn < 3; ++turn) {
          const int who = (start + turn) % 3;
          std::fprintf(stderr, "%s, start %d: %s\n", SizeLabel(size), start + 1,
                       who == 0 ? "demo" : (who == 1 ? "gdi_hover" : "gdi_hover snap"));
          if (who == 0) {
            Pool(&d, RunProgram(session, bench, demo, "Tarnwick", size, true, share));
          } else if (who == 1) {
            Pool(&b, RunProgram(session, bench, baseline, "TarnwickGdiHover", size, false, share));
          } else {
            Pool(&n, RunProgram(session, bench, baseline, "TarnwickGdiHover", size, false, share, {"snap"}));
          }
        }
      }
      rows.push_back(Row{SizeLabel(size), d, b, n});
    }
    long cores = std::thread::hardware_concurrency();
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
      if (std::fscanf(f, "%lf", &load) != 1) load = 0;
      std::fclose(f);
    }
    std::printf(
        "\nLatency under Wine, ms as p50 / p95 / max over %d trials each in %d starts of each program (%ld "
        "cores, load %.2f)\n",
        trials, starts, cores, load);
    std::printf("Screen reads back to back: the button's pixels every %.0f us, the window's size every %.0f us\n",
                bench.face_reads().MeanMicros(), bench.size_reads().MeanMicros());
    std::printf("%-10s %-7s %-10s %-24s %-10s %-24s %-25s %-24s %-25s %s\n", "size", "figure", "demo win", "demo",
                "gdi win", "gdi_hover", "demo / gdi_hover", "gdi_hover snap", "demo / snap", "missed demo/gdi/snap");
    for (const Row& row : rows) {
      const std::pair<const char*, const Figure Results::*> figures[] = {
          {"hover", &Results::hover}, {"press", &Results::press}, {"resize", &Results::resize}};
      for (const auto& [name, member] : figures) {
        const Summary d = Summarize(row.demo.*member);
        const Summary b = Summarize(row.baseline.*member);
        const Summary n = Summarize(row.snap.*member);
        std::printf("%-10s %-7s %-10s %-24s %-10s %-24s %-25s %-24s %-25s %d/%d/%d\n", row.size, name,
                    SizeName(row.demo.window).c_str(), Triple(d).c_str(), SizeName(row.baseline.window).c_str(),
                    Triple(b).c_str(), Ratios(d, b).c_str(), Triple(n).c_str(), Ratios(d, n).c_str(), d.missed,
                    b.missed, n.missed);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wine_latency: %s\n", e.what());
    return 1;
  }
  return 0;
}
