// Measures under Wine how soon the demo's close confirmation box shows after the release on its
// close button, beside the plain-GDI program gdi_box.exe, which shows the same box straight from
// its window procedure on a release. Both programs run at once, side by side, and their boxes are
// asked for in turn, so that each pair of figures meets the same moment of the machine.
//
//   wine_box [ROUNDS [STARTS [BOXES]]]
//     ROUNDS rounds (5 unless given; at least 5), each of STARTS starts of the two programs (3
//     unless given), with BOXES boxes of each program in each start (4 unless given; at least 2).
//     The first box of a start and the later ones are figures of their own: the first pays for
//     whatever a program's first box costs, once. Which program goes first alternates from box to
//     box and from start to start. A round's figure is the median over its boxes, so that one
//     box's luck with the system's scheduling does not make a round; the ratios are taken round
//     by round.
//
// Input goes through XTest on the rig's display (a private Xvfb and copy of the Wine prefix, as
// the e2e tests use). A box's clock starts when the release has been flushed to the X server and
// stops when a second connection, watching the virtual desktop's children, receives the MapNotify
// of a window titled as the box. Before that, a click on the program's client area, away from the
// button, makes its window the active one, as it is when a user closes the window they work in,
// so that no figure holds another program's deactivation. Each box is closed with the window
// manager's close request (the box's Cancel), which needs neither the keyboard nor the box's
// position, and every press waits out the double-click time. Each press on the close button comes
// after a random 20-40 ms, so that the releases fall evenly on the demo's 10 ms frame loop.
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/extensions/XTest.h>

#include "rig.h"

namespace {

using rig::Clock;
using rig::Millis;
using namespace std::chrono_literals;

// The box's caption as the X window's title (UTF-8; the programs pass it in code page 936).
const std::string kCaption = "\xE5\x85\xB3\xE9\x97\xAD\xE7\xAA\x97\xE5\x8F\xA3";  // 关闭窗口
// Canvas points of the 200 x 200 windows: the close button (gdi_box's lies where the demo's does),
// and a rest in the client area away from every button.
constexpr rig::Point kClose = {186, 15};
constexpr rig::Point kRest = {60, 120};
constexpr auto kBoxTimeout = 3s;
constexpr auto kPressHold = 120ms;
constexpr auto kAfterBox = 700ms;  // past the double-click time before the next press

struct Program {
  const char* name;
  std::string exe;
  std::vector<std::string> args;
  std::string title;
};

// Where gdi_box.exe's window goes: beside the demo's, which the system puts at the top left.
constexpr rig::Point kPlainAt = {400, 0};

// The boxes of a program: the first of each start, then the later ones; -1 for a box that did not
// show.
struct Boxes {
  std::vector<double> first;
  std::vector<double> later;
};

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Bench {
 public:
  explicit Bench(rig::Session& session) : session_(session), rng_(7) {
    watch_ = XOpenDisplay(session.display_name().c_str());
    if (!watch_) throw rig::Error("no second connection to " + session.display_name());
  }
  ~Bench() { XCloseDisplay(watch_); }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // One start of both programs, side by side: `boxes` boxes of each, in turn, each from a release
  // on the close button; `demo_first` says which program goes first with the first box.
  void Run(const Program& demo, const Program& plain, int boxes, bool demo_first, Boxes* demo_boxes,
           Boxes* plain_boxes) {
    struct Shown {
      const Program* program;
      Boxes* boxes;
      rig::Program* running = nullptr;
      rig::XWindow window = 0;
      rig::Rect g;
    };
    Shown both[2] = {{&demo, demo_boxes, nullptr, 0, {}}, {&plain, plain_boxes, nullptr, 0, {}}};
    if (!demo_first) std::swap(both[0], both[1]);
    for (Shown& s : both) {
      s.running = &session_.Run(s.program->exe, s.program->args);
      s.window = session_.WaitForWindow(s.program->title);
      if (!rig::WaitUntil([&] { return session_.Geometry(s.window).width == 201; }, 5s)) {
        throw rig::Error(s.program->title + " is not 201 px wide");
      }
      s.g = session_.Geometry(s.window);
      if (!session_.WaitForPixel(s.g.x + 100, s.g.y + 100, 0xFFFFFF)) {
        throw rig::Error(s.program->title + " shows no picture");
      }
    }
    // gdi_box.exe moves its window beside the demo's once it is shown.
    const auto apart = [&] {
      for (Shown& s : both) s.g = session_.Geometry(s.window);
      const rig::Rect& a = both[0].g;
      const rig::Rect& b = both[1].g;
      return a.x >= b.x + b.width || b.x >= a.x + a.width || a.y >= b.y + b.height || b.y >= a.y + a.height;
    };
    if (!rig::WaitUntil(apart, 5s)) {
      throw rig::Error("the windows overlap: " + rig::RectName(both[0].g) + " and " + rig::RectName(both[1].g));
    }
    WatchSiblingsOf(both[0].window);
    std::this_thread::sleep_for(1s);  // settled: the programs' start-up work is done
    for (int i = 0; i < boxes; ++i) {
      for (int turn = 0; turn < 2; ++turn) {
        Shown& s = both[(i + turn) % 2];
        const double ms = OneBox(s.g);
        std::fprintf(stderr, "  %s box %d: %.1f ms\n", s.program->name, i + 1, ms);
        (i == 0 ? s.boxes->first : s.boxes->later).push_back(ms);
      }
    }
    for (Shown& s : both) {
      s.running->Kill();
      session_.WaitForGone(s.window, 5s);
    }
    std::this_thread::sleep_for(500ms);
  }

 private:
  // The box's X window is a sibling of the program's (children of the virtual desktop's window).
  void WatchSiblingsOf(rig::XWindow window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(watch_, window, &root, &parent, &children, &count)) throw rig::Error("no window tree");
    if (children) XFree(children);
    if (parent != desktop_) {
      if (desktop_) XSelectInput(watch_, desktop_, NoEventMask);
      desktop_ = parent;
      XSelectInput(watch_, desktop_, SubstructureNotifyMask);
    }
    XSync(watch_, False);
  }

  void Drain() {
    XSync(watch_, False);
    while (XPending(watch_)) {
      XEvent event;
      XNextEvent(watch_, &event);
    }
  }

  // Milliseconds from `start` to the MapNotify of a window titled as the box, or -1 on timeout;
  // the box's window in `box`.
  double WaitForBoxMap(Clock::time_point start, rig::XWindow* box) {
    const auto deadline = start + kBoxTimeout;
    for (;;) {
      while (XPending(watch_)) {
        XEvent event;
        XNextEvent(watch_, &event);
        if (event.type != MapNotify) continue;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (session_.Title(event.xmap.window) != kCaption) continue;
        *box = event.xmap.window;
        return ms;
      }
      const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
      if (left <= 0) return -1;
      pollfd fd = {ConnectionNumber(watch_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left));
    }
  }

  // A press and a release, held as a hand holds them.
  void ClickHere() {
    Display* input = session_.x_display();
    XTestFakeButtonEvent(input, 1, True, CurrentTime);
    XSync(input, False);
    std::this_thread::sleep_for(kPressHold);
    XTestFakeButtonEvent(input, 1, False, CurrentTime);
    XSync(input, False);
  }

  double OneBox(const rig::Rect& g) {
    Display* input = session_.x_display();
    session_.MoveTo(g.x + kRest.x, g.y + kRest.y);
    std::this_thread::sleep_for(150ms);
    ClickHere();  // the window active
    std::this_thread::sleep_for(kAfterBox);
    session_.MoveTo(g.x + kClose.x, g.y + kClose.y);
    std::this_thread::sleep_for(150ms);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(20000, 40000)(rng_)));
    XTestFakeButtonEvent(input, 1, True, CurrentTime);
    XSync(input, False);
    std::this_thread::sleep_for(kPressHold);
    Drain();
    XTestFakeButtonEvent(input, 1, False, CurrentTime);
    XFlush(input);
    const auto released = Clock::now();
    rig::XWindow box = 0;
    const double ms = WaitForBoxMap(released, &box);
    if (box) {
      session_.RequestClose(box);
      if (!session_.WaitForGone(box, 5s)) throw rig::Error("the box stayed after its close request");
    } else {
      // A box that mapped too late must not count towards the next trial.
      std::this_thread::sleep_for(1s);
      for (const rig::XWindow late : session_.FindWindows(kCaption)) {
        session_.RequestClose(late);
        session_.WaitForGone(late, 5s);
      }
    }
    std::this_thread::sleep_for(kAfterBox);
    return ms;
  }

  rig::Session& session_;
  Display* watch_ = nullptr;
  Window desktop_ = 0;
  std::mt19937 rng_;
};

std::string Ms(double ms) {
  if (ms < 0) return "missed";
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", ms);
  return text;
}

// "median [min - max]" of values, each printed by `show`.
template <typename Show>
std::string Spread(std::vector<double> values, Show show) {
  if (values.empty()) return "-";
  std::sort(values.begin(), values.end());
  return show(Median(values)) + " [" + show(values.front()) + " - " + show(values.back()) + "]";
}

std::string Ratio(double ratio) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2fx", ratio);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const int starts = argc > 2 ? std::atoi(argv[2]) : 3;
  const int boxes = argc > 3 ? std::atoi(argv[3]) : 4;
  if (rounds < 5 || starts < 1 || boxes < 2) {
    std::fprintf(stderr, "usage: %s [ROUNDS (at least 5) [STARTS (at least 1) [BOXES (at least 2)]]]\n", argv[0]);
    return 2;
  }
  constexpr double kGoal = 1.2;
  try {
    rig::Session session;
    Bench bench(session);
    const Program demo = {"demo", rig::Win32Dir() + "/demo/tarnwick.exe", {}, "Tarnwick"};
    const Program plain = {"gdi_box", rig::Win32Dir() + "/tests/bench/gdi_box.exe",
                           {std::to_string(kPlainAt.x), std::to_string(kPlainAt.y)}, "TarnwickGdiBox"};
    // Per round: each program's median first box and median later box, and their ratios.
    std::vector<double> demo_first, plain_first, demo_later, plain_later, first_ratio, later_ratio;
    int missed = 0;
    std::printf("From the release on the close button to the box mapped on X, ms (%d rounds of %d starts, %d "
                "boxes of each program a start)\n",
                rounds, starts, boxes);
    std::printf("%-6s %-12s %-12s %-8s %-12s %-12s %s\n", "round", "demo first", "gdi first", "ratio", "demo later",
                "gdi later", "ratio");
    const auto shown = [&missed](const std::vector<double>& all) {
      std::vector<double> kept;
      for (const double ms : all) {
        if (ms < 0) {
          ++missed;
        } else {
          kept.push_back(ms);
        }
      }
      return kept;
    };
    for (int round = 0; round < rounds; ++round) {
      Boxes d, p;
      for (int start = 0; start < starts; ++start) {
        std::fprintf(stderr, "round %d, start %d\n", round + 1, start + 1);
        bench.Run(demo, plain, boxes, (round * starts + start) % 2 == 0, &d, &p);
      }
      const std::vector<double> firsts[2] = {shown(d.first), shown(p.first)};
      const std::vector<double> laters[2] = {shown(d.later), shown(p.later)};
      const double df = Median(firsts[0]), pf = Median(firsts[1]);
      const double dl = Median(laters[0]), pl = Median(laters[1]);
      std::string fr = "-", lr = "-";
      if (df >= 0 && pf > 0) {
        demo_first.push_back(df);
        plain_first.push_back(pf);
        first_ratio.push_back(df / pf);
        fr = Ratio(first_ratio.back());
      }
      if (dl >= 0 && pl > 0) {
        demo_later.push_back(dl);
        plain_later.push_back(pl);
        later_ratio.push_back(dl / pl);
        lr = Ratio(later_ratio.back());
      }
      std::printf("%-6d %-12s %-12s %-8s %-12s %-12s %s\n", round + 1, Ms(df).c_str(), Ms(pf).c_str(), fr.c_str(),
                  Ms(dl).c_str(), Ms(pl).c_str(), lr.c_str());
      std::fflush(stdout);
    }
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
      if (std::fscanf(f, "%lf", &load) != 1) load = 0;
      std::fclose(f);
    }
    std::printf("\nMedian [range] over the rounds (%u cores, load %.2f at the end; %d boxes missed):\n",
                std::thread::hardware_concurrency(), load, missed);
    std::printf("  first box:  demo %s ms, gdi_box %s ms, ratio %s\n", Spread(demo_first, Ms).c_str(),
                Spread(plain_first, Ms).c_str(), Spread(first_ratio, Ratio).c_str());
    std::printf("  later box:  demo %s ms, gdi_box %s ms, ratio %s\n", Spread(demo_later, Ms).c_str(),
                Spread(plain_later, Ms).c_str(), Spread(later_ratio, Ratio).c_str());
    for (const auto& [name, ratios] : {std::pair{"first box", &first_ratio}, std::pair{"later box", &later_ratio}}) {
      if (ratios->size() != static_cast<size_t>(rounds)) {
        std::printf("  goal %s within %.1fx of gdi_box in every round: not met (a round without figures)\n", name,
                    kGoal);
        continue;
      }
      const double worst = *std::max_element(ratios->begin(), ratios->end());
      std::printf("  goal %s within %.1fx of gdi_box in every round: %s (worst round %s)\n", name, kGoal,
                  worst <= kGoal && missed == 0 ? "met" : "not met", Ratio(worst).c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wine_box: %s\n", e.what());
    return 1;
  }
  return 0;
}
