// Measures under Wine a continuous corner drag of the demo beside the plain-GDI twin gdi_twin.exe,
// which the system's own sizing loop resizes, in the same run: how many new sizes the picture
// shows a second, how far the picture and the window's size lag behind the pointer, and how many
// screen reads show a strip of the window that is not the client colour; then each program's
// memory once it has been maximized and restored.
//
//   wine_resize [ROUNDS]
//     ROUNDS rounds (6 unless given; at least 5 are worth reading), each one start of each program,
//     which of the two goes first alternating from round to round.
//
// The drag (tests/e2e/corner_drag.h): the real pointer pressed in the bottom-right corner of the
// 200 x 200 window, then moved through XTest 100 times a second in 3 px steps along the
// diagonal, 100 steps out and 100 back, twice; meanwhile the screen is read back to back, each
// read the window's X geometry, a row and a column of the screen through its client area, and the
// geometry again.
//
// The figures of a program in a round:
//   sizes/s     the picture sizes it showed a second: changes of the picture's size from one read
//               to the next, over the time from the first motion to the last (the pointer asks for
//               100 a second)
//   picture     for each motion, the time from its reaching the X server to the first read whose
//               picture has the size it asks for or one past it (on the way out larger, on the way
//               back smaller), p50 and p95 over the motions
//   size        the same for the X window's size
//   unpainted   the reads in which, inside the window, the row or the column shows something else
//               than the client colour up to the picture's reach and black beyond it, of all reads
//   ahead       the reads in which the window was larger than its picture (black beyond the
//               picture: under Wine the window grows first and its new surface reaches the screen
//               after the program's repaint), of all reads
//   memory      VmRSS of the program's process after a double click on its bar maximized it and
//               its restore button restored it (the pointer then leaving the button at once),
//               once it is back at 201 x 201 (and RssAnon); and a second after the window opened
// Each figure is given per round, then as the median and range over the rounds, and the ratio demo
// / twin, taken round by round, likewise.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "corner_drag.h"
#include "process_memory.h"
#include "rig.h"
#include "spread.h"

namespace {

using rig::Clock;
using namespace std::chrono_literals;

constexpr rig::Color kWhite = 0xFFFFFF;
constexpr int kStepPixels = 3;
constexpr int kStepsOut = 100;
constexpr int kRoundsOfTravel = 2;
constexpr auto kStep = 10ms;
constexpr auto kLagTimeout = 1s;

struct Figures {
  double sizes_per_second = 0;
  double picture_p50 = 0, picture_p95 = 0;
  double size_p50 = 0, size_p95 = 0;
  int missed = 0;  // motions whose picture never came within kLagTimeout
  double unpainted_percent = 0;
  long reads = 0;
  long unpainted_reads = 0;
  double behind_percent = 0;  // reads in which the window was larger than its picture
  double read_period_us = 0;
  long rss_kib = 0, anon_kib = 0;
  long opened_rss_kib = 0, opened_anon_kib = 0;  // the same a second after the window opened
};

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size()) + 0.999999);
  rank = std::clamp<size_t>(rank, 1, sorted.size());
  return sorted[rank - 1];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// For each motion, the time to the first read that shows what `shown` reads of it at the size the
// motion asks for or one past it; motions that saw none within kLagTimeout are counted as missed.
template <typename Shown>
std::vector<double> Lags(const corner_drag::Record& record, Shown shown, int* missed) {
  std::vector<double> lags;
  size_t first = 0;
  int last_width = record.motions.empty() ? 0 : record.motions.front().canvas_width - kStepPixels;
  for (const corner_drag::Motion& m : record.motions) {
    const bool growing = m.canvas_width > last_width;
    last_width = m.canvas_width;
    while (first < record.reads.size() && record.reads[first].at < m.at) ++first;
    bool found = false;
    for (size_t i = first; i < record.reads.size() && record.reads[i].at - m.at < kLagTimeout; ++i) {
      int width = 0, height = 0;
      shown(record.reads[i], &width, &height);
      const bool reached = growing ? width >= m.canvas_width && height >= m.canvas_height
                                   : width <= m.canvas_width && height <= m.canvas_height;
      if (reached) {
        lags.push_back(Ms(record.reads[i].at - m.at));
        found = true;
        break;
      }
    }
    if (!found) ++*missed;
  }
  std::sort(lags.begin(), lags.end());
  return lags;
}

Figures Summarize(const corner_drag::Record& record) {
  Figures f;
  if (record.motions.empty() || record.reads.empty()) return f;
  const Clock::time_point from = record.motions.front().at, to = record.motions.back().at;
  // Pictures that fill their window, one size after the other: a window ahead of its picture, or a
  // picture whose last column is still the last size's, is no new size shown yet.
  int changes = 0;
  int last_width = -1;
  for (const corner_drag::Read& r : record.reads) {
    if (r.at < from || r.at > to) continue;
    if (r.picture_width != r.window_width - 1 || r.picture_height != r.window_height - 1) continue;
    if (last_width >= 0 && r.picture_width != last_width) ++changes;
    last_width = r.picture_width;
  }
  f.sizes_per_second = changes / std::chrono::duration<double>(to - from).count();
  const std::vector<double> picture = Lags(record, [](const corner_drag::Read& r, int* w, int* h) {
    *w = r.picture_width;
    *h = r.picture_height;
  }, &f.missed);
  int size_missed = 0;
  const std::vector<double> size = Lags(record, [](const corner_drag::Read& r, int* w, int* h) {
    *w = r.window_width - 1;
    *h = r.window_height - 1;
  }, &size_missed);
  f.picture_p50 = Percentile(picture, 50);
  f.picture_p95 = Percentile(picture, 95);
  f.size_p50 = Percentile(size, 50);
  f.size_p95 = Percentile(size, 95);
  f.reads = static_cast<long>(record.reads.size());
  for (const corner_drag::Read& r : record.reads) f.unpainted_reads += r.unpainted ? 1 : 0;
  f.unpainted_percent = 100.0 * static_cast<double>(f.unpainted_reads) / static_cast<double>(f.reads);
  long behind = 0;
  for (const corner_drag::Read& r : record.reads) {
    behind += r.picture_width < r.window_width - 1 || r.picture_height < r.window_height - 1 ? 1 : 0;
  }
  f.behind_percent = 100.0 * static_cast<double>(behind) / static_cast<double>(f.reads);
  const Clock::duration span = record.reads.back().at - record.reads.front().at;
  f.read_period_us = std::chrono::duration<double, std::micro>(span).count() /
                     static_cast<double>(f.reads + record.moving_reads);
  return f;
}

struct Program {
  const char* name;
  std::string exe;
  std::string title;
};

// Waits until the window has the size, or throws.
void WaitForSize(rig::Session& session, rig::XWindow window, int width, int height, const std::string& what) {
  if (!rig::WaitUntil([&] {
        const rig::Rect g = session.Geometry(window);
        return g.width == width && g.height == height;
      }, 10s)) {
    throw rig::Error(what + ": the window stayed " + rig::RectName(session.Geometry(window)));
  }
}

// One start of the program: the drag, then a maximize and a restore and the memory after them.
Figures RunOnce(rig::Session& session, const Program& program) {
  rig::Program& running = session.Run(program.exe);
  const rig::XWindow window = session.WaitForWindow(program.title);
  const rig::Rect shown = session.Geometry(window);
  if (!session.WaitForPixel(shown.x + 100, shown.y + 100, kWhite)) throw rig::Error(program.title + ": no picture");
  std::this_thread::sleep_for(1s);  // settled: the program's start-up work is done
  const rig::Rect start = session.Geometry(window);
  const rig::Memory opened = rig::ReadMemory(rig::FindExeProcess(running, session.prefix()));

  const corner_drag::Record record = corner_drag::Drag(session.display_name(), window, start, kWhite,
                                                       corner_drag::OutAndBack(kStepsOut, kStepPixels, kRoundsOfTravel),
                                                       kStep, 300ms);
  Figures f = Summarize(record);
  WaitForSize(session, window, start.width, start.height, std::string(program.name) + " after the drag");

  // Maximized by a double click on the bar, restored by the restore button (where the maximize
  // button lies: 28 to 52 px in from the canvas's right end).
  std::this_thread::sleep_for(700ms);
  session.DoubleClick(start.x + 60, start.y + 12);
  if (!rig::WaitUntil([&] { return session.Geometry(window).width == rig::kScreenWidth + 1; }, 10s)) {
    throw rig::Error(std::string(program.name) + " did not maximize");
  }
  std::this_thread::sleep_for(1s);
  const rig::Rect maximized = session.Geometry(window);
  session.Click(maximized.x + maximized.width - 1 - 40, maximized.y + 15);
  // Off the button at once: a tooltip shown meanwhile would be no part of the maximize and restore.
  session.MoveTo(start.x + start.width / 2, start.y + start.height / 2);
  WaitForSize(session, window, start.width, start.height, std::string(program.name) + " after the restore");
  std::this_thread::sleep_for(1500ms);
  const rig::Memory memory = rig::ReadMemory(rig::FindExeProcess(running, session.prefix()));
  f.rss_kib = memory.rss_kib;
  f.anon_kib = memory.anon_kib;
  f.opened_rss_kib = opened.rss_kib;
  f.opened_anon_kib = opened.anon_kib;
  running.Kill();
  session.WaitForGone(window, 5s);
  std::this_thread::sleep_for(500ms);
  return f;
}

using bench::Show;
using bench::Spread;
using bench::SpreadOf;

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 6;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: %s [ROUNDS]\n", argv[0]);
    return 2;
  }
  try {
    rig::Session session;
    const Program demo{"demo", rig::Win32Dir() + "/demo/tarnwick.exe", "Tarnwick"};
    const Program twin{"twin", rig::Win32Dir() + "/tests/bench/gdi_twin.exe", "TarnwickGdiTwin"};
    std::vector<Figures> demo_figures, twin_figures;
    for (int round = 0; round < rounds; ++round) {
      const bool demo_first = round % 2 == 0;
      for (const bool demo_turn : {demo_first, !demo_first}) {
        const Program& p = demo_turn ? demo : twin;
        std::fprintf(stderr, "round %d: %s\n", round + 1, p.name);
        (demo_turn ? demo_figures : twin_figures).push_back(RunOnce(session, p));
      }
    }
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
      if (std::fscanf(f, "%lf", &load) != 1) load = 0;
      std::fclose(f);
    }
    std::printf("\nCorner drag under Wine: 100 Hz, %d px steps, %d out and back twice; %d rounds (%u cores, load %.2f)\n",
                kStepPixels, kStepsOut, rounds, std::thread::hardware_concurrency(), load);
    std::printf("%-5s %-4s %8s %15s %15s %9s %9s %8s %13s %13s %6s\n", "round", "prog", "sizes/s", "picture p50/p95",
                "size p50/p95", "unpainted", "reads", "read us", "opened KiB", "restored KiB", "missed");
    for (int round = 0; round < rounds; ++round) {
      for (const auto* figures : {&demo_figures, &twin_figures}) {
        const Figures& f = (*figures)[static_cast<size_t>(round)];
        std::printf("%-5d %-4s %8.1f %7.2f/%-7.2f %7.2f/%-7.2f %8.2f%% %9ld %8.0f %6ld/%-6ld %6ld/%-6ld %6d\n",
                    round + 1, figures == &demo_figures ? "demo" : "twin", f.sizes_per_second, f.picture_p50,
                    f.picture_p95, f.size_p50, f.size_p95, f.unpainted_percent, f.reads, f.read_period_us,
                    f.opened_rss_kib, f.opened_anon_kib, f.rss_kib, f.anon_kib, f.missed);
      }
    }
    struct Column {
      const char* name;
      double Figures::*member;
      const char* format;
    };
    const Column columns[] = {
        {"sizes shown per second", &Figures::sizes_per_second, "%.1f"},
        {"picture lag p50, ms", &Figures::picture_p50, "%.2f"},
        {"picture lag p95, ms", &Figures::picture_p95, "%.2f"},
        {"size lag p50, ms", &Figures::size_p50, "%.2f"},
        {"size lag p95, ms", &Figures::size_p95, "%.2f"},
        {"unpainted reads, %", &Figures::unpainted_percent, "%.2f"},
        {"window ahead, % of reads", &Figures::behind_percent, "%.2f"},
    };
    std::printf("\nmedian [range] over the rounds; the ratio demo / twin taken round by round\n");
    std::printf("%-26s %-24s %-24s %s\n", "figure", "demo", "twin", "demo / twin");
    for (const Column& c : columns) {
      std::vector<double> d, t, ratio;
      for (int round = 0; round < rounds; ++round) {
        const double dv = demo_figures[static_cast<size_t>(round)].*c.member;
        const double tv = twin_figures[static_cast<size_t>(round)].*c.member;
        d.push_back(dv);
        t.push_back(tv);
        if (tv > 0) ratio.push_back(dv / tv);
      }
      std::printf("%-26s %-24s %-24s %s\n", c.name, Show(SpreadOf(d), c.format).c_str(),
                  Show(SpreadOf(t), c.format).c_str(), ratio.empty() ? "-" : Show(SpreadOf(ratio), "%.2fx").c_str());
    }
    std::vector<double> d, t, ratio;
    for (int round = 0; round < rounds; ++round) {
      const double dv = static_cast<double>(demo_figures[static_cast<size_t>(round)].rss_kib) / 1024.0;
      const double tv = static_cast<double>(twin_figures[static_cast<size_t>(round)].rss_kib) / 1024.0;
      d.push_back(dv);
      t.push_back(tv);
      if (tv > 0) ratio.push_back(dv / tv);
    }
    std::printf("%-26s %-24s %-24s %s\n", "memory restored, MiB", Show(SpreadOf(d), "%.1f").c_str(),
                Show(SpreadOf(t), "%.1f").c_str(), ratio.empty() ? "-" : Show(SpreadOf(ratio), "%.2fx").c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wine_resize: %s\n", e.what());
    return 1;
  }
  return 0;
}
