// Measures under Wine what the demo costs to hold and to start, beside its plain-GDI twins in the
// same run: gdi_twin.exe (the demo's picture, faces, tooltips, accessible object and box) and
// gdi_bare.exe (the same without the tooltips and the accessible object, nor their libraries).
// The rule it keeps: every figure is a ratio to a peer measured in the same round, the programs'
// order alternating from round to round, and every step has a timeout instead of a wait for ever.
//
//   wine_footprint [ROUNDS]
//     ROUNDS rounds (5 unless given; at least 5 are worth reading). In each round every program
//     gets a session of its own (a private Xvfb and a fresh copy of the Wine prefix) and starts
//     twice in it: once fresh, the prefix's first program, then once warm, as soon as the first
//     start's window has gone, while the prefix's server, services and desktop still run. Odd
//     rounds run demo, twin, bare; even rounds bare, twin, demo.
//
// The demo is TARNWICK_WIN32_DIR's (the rig's Win32Dir()); the twins come from the Windows build
// this benchmark was configured with (TARNWICK_FOOTPRINT_PEER_DIR overrides it), so that another
// build's demo is set beside the same twins.
//
// The figures of a program in a round:
//   start-up    from the launch (`wine launch.exe prog.exe`) to the first of the window's captures
//               from which on every capture equals the settled picture: the window's area read
//               back to back (a capture about every 1.5 ms) until it has not changed for 1.5 s, the
//               last of them being the settled picture; fresh for the first start, warm for the
//               second
//   at rest     VmRSS of the program's Linux process a second after its picture settled, the
//               pointer resting in the middle of the client area, away from the buttons (placed
//               there before the launch, so that the demo's first mouse message comes at once)
//   restored    VmRSS after a double click on the bar maximized the window and its restore button
//               restored it, the pointer then leaving the button at once, 1.5 s after the window
//               is back at 201 x 201 (the warm start)
// The per-round lines also give the time to the window's first being viewable, the captures' mean
// period, RssAnon, the starts whose pointer had to be moved in, the restores clicked again, and
// whether the desktop still ran as the warm start began ("gone": that start was not warm).
// Each is given per round, then as the median and range over the rounds, and the ratio of the
// demo to a peer, taken round by round, likewise; a goal counts as met only when its worst round
// meets it.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "process_memory.h"
#include "rig.h"
#include "spread.h"

#ifndef TARNWICK_FOOTPRINT_PEER_DIR
#define TARNWICK_FOOTPRINT_PEER_DIR ""
#endif

namespace {

using rig::Clock;
using namespace std::chrono_literals;

constexpr auto kStill = 1500ms;       // a picture unchanged this long has settled
constexpr auto kStartTimeout = 30s;   // a fresh prefix's first start takes a few seconds
constexpr auto kReadPause = 1ms;      // between two captures: the X server draws the program's frames too
constexpr auto kRestAfterSettle = 1s;
constexpr unsigned kProgramAlarm = 240;  // seconds for one program's session, should every timeout fail
// The pointer's place before a launch: Wine's virtual desktop opens each of these windows at
// (0, 0), so this is the middle of a 201 x 201 window's client area, below the bar.
constexpr rig::Point kRestPointer = {100, 115};
constexpr int kBarHeight = 30;

struct Program {
  const char* name;
  std::string exe;
  std::string title;
};

struct Startup {
  double picture_ms = 0;  // launch to the first capture of the settled picture that stayed
  double window_ms = 0;   // launch to the window's first being viewable
  long captures = 0;
  double read_us = 0;  // the captures' mean period
  rig::Rect settled;
};

struct Figures {
  Startup fresh, warm;
  rig::Memory fresh_rest, rest, restored;
  int pointer_moves = 0;  // starts whose window opened elsewhere, so that the pointer was moved in
  int restore_retries = 0;
  bool warm_desktop = false;  // the prefix's desktop (explorer.exe) still ran as the warm start began
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The part of the rectangle on the screen, which is all a capture can read.
rig::Rect OnScreen(const rig::Rect& r) {
  const int left = std::max(r.x, 0), top = std::max(r.y, 0);
  const int right = std::min(r.x + r.width, rig::kScreenWidth), bottom = std::min(r.y + r.height, rig::kScreenHeight);
  return rig::Rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// FNV-1a over the area and its pixels: two captures are the same picture when these agree.
uint64_t PictureHash(const rig::Capture& capture) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  const rig::Rect& a = capture.area();
  for (const int v : {a.x, a.y, a.width, a.height}) mix(static_cast<uint32_t>(v));
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) mix(capture.AtLocal(x, y));
  }
  return h;
}

// Reads the program's window back to back from the launch until its picture has settled.
Startup WatchStartup(rig::Session& session, const Program& program, Clock::time_point launched,
                     rig::XWindow* window_out) {
  struct Sample {
    Clock::time_point at;
    uint64_t hash;
  };
  std::vector<Sample> samples;
  samples.reserve(8192);
  Startup s;
  rig::XWindow window = 0;
  Clock::time_point changed = launched;
  uint64_t last = 0;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now - launched > kStartTimeout) {
      throw rig::Error(program.title + ": no settled picture within " + std::to_string(kStartTimeout.count()) + " s");
    }
    if (window == 0) {
      const std::vector<rig::XWindow> found = session.FindWindows(program.title);
      if (found.empty()) {
        std::this_thread::sleep_for(kReadPause);
        continue;
      }
      window = found.back();
      s.window_ms = Ms(now - launched);
    }
    rig::Rect area;
    try {
      area = OnScreen(session.Geometry(window));
    } catch (const rig::Error&) {
      window = 0;  // gone again: Wine may make the window anew while it opens
      continue;
    }
    if (area.width == 0 || area.height == 0) continue;
    const rig::Capture capture = session.Grab(area);
    const Clock::time_point at = Clock::now();
    const uint64_t hash = PictureHash(capture);
    if (samples.empty() || hash != last) {
      changed = at;
      last = hash;
    }
    samples.push_back(Sample{at, hash});
    if (at - changed >= kStill) {
      s.settled = area;
      break;
    }
    std::this_thread::sleep_for(kReadPause);
  }
  size_t first = samples.size() - 1;
  while (first > 0 && samples[first - 1].hash == last) --first;
  s.picture_ms = Ms(samples[first].at - launched);
  s.captures = static_cast<long>(samples.size());
  s.read_us = std::chrono::duration<double, std::micro>(samples.back().at - samples.front().at).count() /
              static_cast<double>(std::max<long>(s.captures - 1, 1));
  *window_out = window;
  return s;
}

void WaitForSize(rig::Session& session, rig::XWindow window, int width, int height, const std::string& what,
                 rig::Millis timeout = 10s) {
  if (!rig::WaitUntil([&] {
        const rig::Rect g = session.Geometry(window);
        return g.width == width && g.height == height;
      }, timeout)) {
    throw rig::Error(what + ": the window stayed " + rig::RectName(session.Geometry(window)));
  }
}

// One start: the launch with the pointer at rest over where the client area will be, the picture
// until it settles, and the memory at rest. The window is returned for what the caller does next.
Startup StartOnce(rig::Session& session, const Program& program, rig::Program** running, rig::XWindow* window,
                  rig::Memory* rest, Figures* f) {
  session.MoveTo(kRestPointer.x, kRestPointer.y);
  std::this_thread::sleep_for(100ms);
  const Clock::time_point launched = Clock::now();
  *running = &session.Run(program.exe);
  const Startup s = WatchStartup(session, program, launched, window);
  const rig::Rect g = s.settled;
  // The client area below the bar, clear of the border and the corner.
  const rig::Rect client{g.x + 2, g.y + kBarHeight + 2, g.width - 2 - 12, g.height - kBarHeight - 2 - 12};
  const rig::Point pointer = session.PointerPosition();
  if (!client.Contains(pointer.x, pointer.y)) {
    // Elsewhere than the first window's place: the pointer goes to the client area's middle now,
    // and the picture it makes there has its time to settle before the memory is read.
    ++f->pointer_moves;
    session.MoveTo(client.x + client.width / 2, client.y + client.height / 2);
    std::this_thread::sleep_for(kStill);
  }
  std::this_thread::sleep_for(kRestAfterSettle);
  *rest = rig::ReadMemory(rig::FindExeProcess(**running, session.prefix()));
  if (!rest->valid()) throw rig::Error(program.title + ": no memory to read");
  return s;
}

// Whether a process of the prefix runs the program (Wine's own, such as its desktop).
bool PrefixRuns(const std::string& prefix, const std::string& exe_name) {
  DIR* proc = opendir("/proc");
  if (!proc) return false;
  bool found = false;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (!end || *end != '\0' || pid <= 0) continue;
    if (rig::RunsExe(static_cast<pid_t>(pid), exe_name) && rig::InPrefix(static_cast<pid_t>(pid), prefix)) {
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

// The last start of a round ends before its session does, so that the teardown finds the prefix
// winding down rather than a window still answering.
void End(rig::Session& session, rig::Program& running, rig::XWindow window) {
  running.Kill();
  session.WaitForGone(window, 5s);
  std::this_thread::sleep_for(500ms);
}

// The program's round: a session of its own, a fresh start, then a warm one with the maximize
// and the restore.
Figures RunProgram(const Program& program) {
  Figures f;
  rig::Session session;
  rig::Program* running = nullptr;
  rig::XWindow window = 0;
  f.fresh = StartOnce(session, program, &running, &window, &f.fresh_rest, &f);
  // The warm start follows at once: a second after a prefix's last program ends, its server
  // shuts down the desktop and the services, and a start then would make them anew, as a fresh
  // one does, or race with their going.
  running->Kill();
  session.WaitForGone(window, 5s);
  f.warm_desktop = PrefixRuns(session.prefix(), "explorer.exe");
  f.warm = StartOnce(session, program, &running, &window, &f.rest, &f);

  // Maximized by a double click on the bar, restored by the restore button (where the maximize
  // button lies: 28 to 52 px in from the canvas's right end), as wine_resize does.
  const rig::Rect start = session.Geometry(window);
  std::this_thread::sleep_for(700ms);
  session.DoubleClick(start.x + 60, start.y + 12);
  if (!rig::WaitUntil([&] { return session.Geometry(window).width == rig::kScreenWidth + 1; }, 10s)) {
    throw rig::Error(std::string(program.name) + " did not maximize");
  }
  std::this_thread::sleep_for(1s);
  for (int attempt = 0;; ++attempt) {
    const rig::Rect maximized = session.Geometry(window);
    session.Click(maximized.x + maximized.width - 1 - 40, maximized.y + 15);
    // Off the button at once: a tooltip shown meanwhile would be no part of the maximize and restore.
    session.MoveTo(start.x + start.width / 2, start.y + start.height / 2);
    if (rig::WaitUntil([&] {
          const rig::Rect g = session.Geometry(window);
          return g.width == start.width && g.height == start.height;
        }, 3s)) {
      break;
    }
    if (attempt == 2) WaitForSize(session, window, start.width, start.height, std::string(program.name) + " restored");
    ++f.restore_retries;
    std::this_thread::sleep_for(700ms);
  }
  std::this_thread::sleep_for(1500ms);
  f.restored = rig::ReadMemory(rig::FindExeProcess(*running, session.prefix()));
  if (!f.restored.valid()) throw rig::Error(program.title + ": no memory to read after the restore");
  End(session, *running, window);
  return f;
}

using bench::Show;
using bench::Spread;
using bench::SpreadOf;

double Mib(const rig::Memory& m) { return static_cast<double>(m.rss_kib) / 1024.0; }

struct Row {
  const char* figure;
  const char* peer;  // "twin" or "bare"
  double (*value)(const Figures&);
  const char* format;
  double goal;  // the most the demo / peer ratio may be in its worst round; 0: no goal
};

void OnAlarm(int) {
  static const char message[] = "wine_footprint: a program's session ran past its time; giving up\n";
  const ssize_t ignored = write(2, message, sizeof message - 1);
  (void)ignored;
  _exit(3);
}

std::string PeerDir() {
  const char* dir = std::getenv("TARNWICK_FOOTPRINT_PEER_DIR");
  return dir && *dir ? dir : TARNWICK_FOOTPRINT_PEER_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: %s [ROUNDS]\n", argv[0]);
    return 2;
  }
  signal(SIGALRM, OnAlarm);
  try {
    const Program demo{"demo", rig::Win32Dir() + "/demo/tarnwick.exe", "Tarnwick"};
    const Program twin{"twin", PeerDir() + "/tests/bench/gdi_twin.exe", "TarnwickGdiTwin"};
    const Program bare{"bare", PeerDir() + "/tests/bench/gdi_bare.exe", "TarnwickGdiBare"};
    const Program* programs[] = {&demo, &twin, &bare};
    std::vector<Figures> figures[3];
    for (int round = 0; round < rounds; ++round) {
      for (int turn = 0; turn < 3; ++turn) {
        const int which = round % 2 == 0 ? turn : 2 - turn;
        const Program& p = *programs[which];
        std::optional<Figures> f;
        for (int attempt = 0; attempt < 2 && !f; ++attempt) {
          std::fprintf(stderr, "round %d: %s%s\n", round + 1, p.name, attempt ? " (again)" : "");
          alarm(kProgramAlarm);
          try {
            f = RunProgram(p);
          } catch (const rig::Error& e) {
            std::fprintf(stderr, "wine_footprint: round %d, %s: %s\n", round + 1, p.name, e.what());
          }
          alarm(0);
        }
        if (!f) throw rig::Error(std::string(p.name) + " failed twice in round " + std::to_string(round + 1));
        figures[which].push_back(*f);
      }
    }

    double load = 0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
      if (std::fscanf(file, "%lf", &load) != 1) load = 0;
      std::fclose(file);
    }
    std::printf("\nFootprint under Wine: %d rounds, a session per program and round (%u cores, load %.2f)\n", rounds,
                std::thread::hardware_concurrency(), load);
    std::printf("demo: %s\ntwins: %s\n", demo.exe.c_str(), PeerDir().c_str());
    std::printf("%-5s %-4s %9s %9s %11s %9s %14s %16s %17s %6s %6s %7s\n", "round", "prog", "fresh ms", "warm ms",
                "window ms", "read us", "fresh rest KiB", "rest KiB/anon", "restored KiB/anon", "moved", "retry", "desktop");
    for (int round = 0; round < rounds; ++round) {
      for (int which = 0; which < 3; ++which) {
        const Figures& f = figures[which][static_cast<size_t>(round)];
        std::printf("%-5d %-4s %9.1f %9.1f %5.0f/%-5.0f %4.0f/%-4.0f %14ld %8ld/%-7ld %8ld/%-8ld %6d %6d %7s\n",
                    round + 1, programs[which]->name, f.fresh.picture_ms, f.warm.picture_ms, f.fresh.window_ms,
                    f.warm.window_ms, f.fresh.read_us, f.warm.read_us, f.fresh_rest.rss_kib, f.rest.rss_kib, f.rest.anon_kib, f.restored.rss_kib,
                    f.restored.anon_kib, f.pointer_moves, f.restore_retries,
                    f.warm_desktop ? "up" : "gone");
      }
    }

    const Row rows[] = {
        {"memory at rest, MiB", "twin", [](const Figures& f) { return Mib(f.rest); }, "%.2f", 1.10},
        {"memory at rest, MiB", "bare", [](const Figures& f) { return Mib(f.rest); }, "%.2f", 1.20},
        {"memory after maximize+restore, MiB", "twin", [](const Figures& f) { return Mib(f.restored); }, "%.2f", 1.10},
        {"start-up warm, ms", "bare", [](const Figures& f) { return f.warm.picture_ms; }, "%.0f", 1.00},
        {"start-up fresh, ms", "bare", [](const Figures& f) { return f.fresh.picture_ms; }, "%.0f", 1.00},
        {"memory after maximize+restore, MiB", "bare", [](const Figures& f) { return Mib(f.restored); }, "%.2f", 0},
        {"memory at rest (fresh start), MiB", "twin", [](const Figures& f) { return Mib(f.fresh_rest); }, "%.2f", 0},
        {"start-up warm, ms", "twin", [](const Figures& f) { return f.warm.picture_ms; }, "%.0f", 0},
        {"start-up fresh, ms", "twin", [](const Figures& f) { return f.fresh.picture_ms; }, "%.0f", 0},
    };
    std::printf("\nmedian [min-max] over the rounds; the ratio demo / peer taken round by round; a goal is met when "
                "the worst round meets it\n");
    std::printf("%-36s %-22s %-5s %-22s %-22s %s\n", "figure", "demo", "peer", "peer's", "demo / peer", "goal");
    for (const Row& row : rows) {
      const int peer = std::strcmp(row.peer, "twin") == 0 ? 1 : 2;
      std::vector<double> d, p, ratio;
      for (int round = 0; round < rounds; ++round) {
        const double dv = row.value(figures[0][static_cast<size_t>(round)]);
        const double pv = row.value(figures[peer][static_cast<size_t>(round)]);
        d.push_back(dv);
        p.push_back(pv);
        if (pv > 0) ratio.push_back(dv / pv);
      }
      const Spread r = SpreadOf(ratio);
      char goal[64] = "";
      if (row.goal > 0) {
        std::snprintf(goal, sizeof goal, "<= %.2fx: %s (worst %.2fx)", row.goal, r.high <= row.goal ? "met" : "missed",
                      r.high);
      }
      std::printf("%-36s %-22s %-5s %-22s %-22s %s\n", row.figure, Show(SpreadOf(d), row.format).c_str(),
                  peer == 1 ? "twin" : "bare", Show(SpreadOf(p), row.format).c_str(),
                  ratio.empty() ? "-" : Show(r, "%.3fx").c_str(), goal);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wine_footprint: %s\n", e.what());
    return 1;
  }
  return 0;
}
