// Benchmarks of the frame loop, the tracking thread and the kit on the simulated host, each run
// beside the physical floor of the same work, then a count of the heap allocations per pass and
// per mouse move with the places that made them.
//
// Run by hand (see README.md, "Benchmarks"); the test command builds this program but never runs
// it, because timings vary with the machine and its load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "demo/demo.h"
#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_tracking.h"
#include "frame/frame_window.h"
#include "platform/kit.h"
#include "platform/kit/kit_pixel_buffer.h"
#include "platform/kit/kit_testing.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_font.h"
#include "tests/bench/alloc_count.h"

namespace {

struct Size {
  int w;
  int h;
};
constexpr Size kSmall = {200, 200};
constexpr Size kFullHd = {1920, 1080};
constexpr int kBarHeight = 30;  // the bar InitFrameWindow lays out

std::string Name(const char* what, Size s) {
  return std::string(what) + "/" + std::to_string(s.w) + "x" + std::to_string(s.h);
}

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// ---- The demo's window ----

// The record lives as long as the process, like WinMain's local does for the program's run.
FrameWindow demo_window;

void KeepOpen() {}  // the close callback: a benchmark never clicks close

// Opens the frame window configured exactly as WinMain configures it. The tracking thread runs
// from here on, waiting for mouse messages, as in the running program.
void OpenDemoWindow() {
  sim::Reset();
  FrameWindow* w = &demo_window;
  InitFrameWindow(w, 200, 200, "Tarnwick", 0, 1);
  w->resizable = 1;
  w->title_mode = 2;
  w->show_icon = 0;
  w->on_close = KeepOpen;
  w->client_color = 0xFFFFFF;
  OpenFrameWindow(w);
  KitSetBackgroundColor(0xAA0000);
}

// Waits until the tracking thread is blocked on an empty mouse queue, that is, until it has
// finished the iteration for the last message queued. The question takes the queue's lock, which
// the tracking thread needs twice per iteration; asking back to back would make it wait for
// that lock (and sleep on it), so the asks are spaced by a short spin.
void WaitForTracker() {
  while (kit::MouseReadersWaiting() == 0) {
    for (int i = 0; i < 4; ++i) CpuRelax();
  }
}

void CloseDemoWindow() {
  WaitForTracker();
  StopFrameTracking();
  sim::WaitForThreads(5000);
}

// A point in the client area away from the buttons, the bar and the resize corner.
void QueueMoveElsewhere(Size s) { sim::QueueMouse(WM_MOUSEMOVE, s.w / 2, s.h / 2); }

// Gives the window a size the way the tracking thread does (fields and ApplyFrameSize under the
// frame lock), paints one pass and lets the tracking thread put the faces at their new places.
void SizeWindow(Size s) {
  WaitForTracker();
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    demo_window.width = s.w;
    demo_window.height = s.h;
    ApplyFrameSize(&demo_window);
  }
  DrawFramePass(&demo_window);
  QueueMoveElsewhere(s);
  WaitForTracker();
  sim::ClearCalls();
}

// The simulated window manager logs every native call for the tests to read; a long benchmark
// would grow that log without end, so it is emptied now and then, outside the timing.
void TrimCallLog(benchmark::State& state, int64_t iteration) {
  if ((iteration & 4095) != 4095) return;
  state.PauseTiming();
  sim::ClearCalls();
  state.ResumeTiming();
}

// Allocations per iteration, counted over the whole timed loop and every thread.
class AllocationCounter {
 public:
  explicit AllocationCounter(benchmark::State& state) : state_(state), before_(alloc_count::Total()) {}
  ~AllocationCounter() {
    state_.counters["allocs"] =
        benchmark::Counter(static_cast<double>(alloc_count::Total() - before_), benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  uint64_t before_;
};

// Buffers the size of a canvas, written once so that no page is first touched inside a timing.
// In the kit's own pixel storage, on 64-byte boundaries: where a buffer lies within its cache lines
// and pages changes how fast rows copy between two buffers, and a floor held in other storage
// (the heap's 16-byte boundaries) moved by a third from one run to the next on its own.
struct Pixels {
  explicit Pixels(Size s) : data(static_cast<size_t>(s.w) * s.h, 0u) { benchmark::DoNotOptimize(data.data()); }
  size_t bytes() const { return data.size() * sizeof(uint32_t); }
  kit::PixelBuffer data;
};

// ---- The frame loop ----

void FramePass(benchmark::State& state, Size s) {
  SizeWindow(s);
  AllocationCounter count(state);
  for (auto _ : state) DrawFramePass(&demo_window);
}

// The least a pass can do: write the client area once and copy the canvas to the screen once.
void FloorFramePass(benchmark::State& state, Size s) {
  Pixels canvas(s), screen(s);
  const size_t client_bytes = static_cast<size_t>(s.w) * (s.h - kBarHeight) * sizeof(uint32_t);
  for (auto _ : state) {
    std::memset(canvas.data.data() + static_cast<size_t>(kBarHeight) * s.w, 0xFF, client_bytes);
    std::memcpy(screen.data.data(), canvas.data.data(), canvas.bytes());
    benchmark::ClobberMemory();
  }
}

// ---- The tracking thread's answer to a mouse move ----

// The real tracking thread: a move elsewhere is queued as the kit's window thread queues it, and
// the iteration is over when the thread waits on the empty queue again.
void MouseMove(benchmark::State& state, Size s) {
  SizeWindow(s);
  AllocationCounter count(state);
  int64_t i = 0;
  for (auto _ : state) {
    QueueMoveElsewhere(s);
    WaitForTracker();
    TrimCallLog(state, i++);
  }
}

// The calls of that iteration made on this thread, without the wake-up: they mirror
// TrackOneMessage in frame/frame_tracking.cpp for a move outside the buttons, the bar and the
// corner (three faces, as only one of maximize and restore is shown; the arrow cursor; both
// flushes). The tracking thread stays blocked meanwhile.
void MouseMoveCalls(benchmark::State& state, Size s) {
  SizeWindow(s);
  FrameWindow* w = &demo_window;
  const HWND window = static_cast<HWND>(KitWindowHandle());
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  int32_t normal_width = 0, normal_height = 0;
  AllocationCounter count(state);
  int64_t i = 0;
  for (auto _ : state) {
    WINDOWPLACEMENT placement = {};
    placement.length = 44;
    GetWindowPlacement(window, &placement);
    {
      std::unique_lock<std::mutex> hold(FrameLock());
      if (placement.showCmd == SW_SHOWNORMAL) {
        normal_width = w->width;
        normal_height = w->height;
      }
      KitPutImage(w->close_button.rect.left, w->close_button.rect.top, &w->close_button.faces[kFaceNormal],
                  KIT_SRCCOPY);
      KitPutImage(w->max_button.rect.left, w->max_button.rect.top, &w->max_button.faces[kFaceNormal], KIT_SRCCOPY);
      KitPutImage(w->min_button.rect.left, w->min_button.rect.top, &w->min_button.faces[kFaceNormal], KIT_SRCCOPY);
      SetClassLongPtrA(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(arrow));
      KitFlushMouseMessages();
      KitFlushBatch();
    }
    TrimCallLog(state, i++);
  }
  benchmark::DoNotOptimize(normal_width);
  benchmark::DoNotOptimize(normal_height);
}

// The least an answer can do: copy the canvas to the screen once.
void FloorMemcpyCanvas(benchmark::State& state, Size s) {
  Pixels canvas(s), screen(s);
  for (auto _ : state) {
    std::memcpy(screen.data.data(), canvas.data.data(), canvas.bytes());
    benchmark::ClobberMemory();
  }
}

// The least an answer from another thread can do: wake a thread blocked on a condition variable
// (as the mouse queue's reader is), let it copy the canvas once, and see it done.
class Answerer {
 public:
  explicit Answerer(Size s) : canvas_(s), screen_(s), thread_([this] { Run(); }) {}
  ~Answerer() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Answer() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      asked_ = true;
    }
    wake_.notify_one();
    while (!done_.load(std::memory_order_acquire)) CpuRelax();
    done_.store(false, std::memory_order_relaxed);
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [this] { return asked_ || quit_; });
      if (quit_) return;
      asked_ = false;
      hold.unlock();
      std::memcpy(screen_.data.data(), canvas_.data.data(), canvas_.bytes());
      done_.store(true, std::memory_order_release);
      hold.lock();
    }
  }
  Pixels canvas_, screen_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool asked_ = false;
  bool quit_ = false;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

void FloorWakeAndMemcpy(benchmark::State& state, Size s) {
  Answerer answerer(s);
  for (auto _ : state) answerer.Answer();
}

// ---- One step of a corner resize ----

constexpr Size kResizeFrom = {1900, 1060};

// Two corner-resize steps as ResizeFromCorner makes them (the fields, then ApplyFrameSizeWithFlush,
// under the frame lock): full HD to 1900 x 1060 and back.
void ResizeStep(benchmark::State& state) {
  SizeWindow(kFullHd);
  AllocationCounter count(state);
  int64_t i = 0;
  for (auto _ : state) {
    for (Size s : {kResizeFrom, kFullHd}) {
      std::lock_guard<std::mutex> hold(FrameLock());
      demo_window.width = s.w;
      demo_window.height = s.h;
      ApplyFrameSizeWithFlush(&demo_window);
    }
    TrimCallLog(state, i++);
  }
}

// The least a resize step can do: show the canvas at each of its two sizes once.
void FloorResizeStep(benchmark::State& state) {
  Pixels canvas(kFullHd), screen(kFullHd);
  const size_t small_bytes = static_cast<size_t>(kResizeFrom.w) * kResizeFrom.h * sizeof(uint32_t);
  for (auto _ : state) {
    std::memcpy(screen.data.data(), canvas.data.data(), small_bytes);
    std::memcpy(screen.data.data(), canvas.data.data(), canvas.bytes());
    benchmark::ClobberMemory();
  }
}

// ---- Single kit operations ----

// The close button's normal face, put where the demo puts it (on a 200 x 200 window).
void PutFaceOnce() {
  const TitleButton& b = demo_window.close_button;
  KitPutImage(b.rect.left, b.rect.top, &b.faces[kFaceNormal], KIT_SRCCOPY);
}

void PutFace(benchmark::State& state) {
  SizeWindow(kSmall);
  AllocationCounter count(state);
  for (auto _ : state) PutFaceOnce();
}

// A 24 x 26 face copied row by row into a 200-pixel-wide canvas.
struct FaceRowsFloor {
  static constexpr int kFaceW = 24, kFaceH = 26;
  Pixels canvas{kSmall}, face{Size{kFaceW, kFaceH}};
  void operator()() {
    for (int y = 0; y < kFaceH; ++y) {
      std::memcpy(canvas.data.data() + static_cast<size_t>(y + 2) * kSmall.w + 174,
                  face.data.data() + static_cast<size_t>(y) * kFaceW, kFaceW * sizeof(uint32_t));
    }
    benchmark::ClobberMemory();
  }
};

void FloorPutFace(benchmark::State& state) {
  FaceRowsFloor floor;
  for (auto _ : state) floor();
}

// Each fill in another colour than the one before, so that each paints the whole canvas: the
// same fill again would paint only what was drawn over it since.
void FillCanvas(benchmark::State& state, Size s) {
  SizeWindow(s);
  AllocationCounter count(state);
  bool other = false;
  for (auto _ : state) {
    KitSetFillColor(other ? 0x00FF00 : 0xFFFFFF);
    other = !other;
    KitFillRectangle(0, 0, s.w, s.h);
  }
}

void FloorMemsetCanvas(benchmark::State& state, Size s) {
  Pixels canvas(s);
  for (auto _ : state) {
    std::memset(canvas.data.data(), 0xFF, canvas.bytes());
    benchmark::ClobberMemory();
  }
}

// "hello world" centred in the client area, as the demo draws it (on a 200 x 200 window).
struct TextOnce {
  KitRect rect{};
  TextOnce() {
    const Rect area = FrameClientRect(&demo_window);
    rect = KitRect{area.left, area.top, area.right, area.bottom};
  }
  void operator()() const { KitTextInRect("hello world", &rect, KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE); }
};

void TextHelloWorld(benchmark::State& state) {
  SizeWindow(kSmall);
  const TextOnce text;
  AllocationCounter count(state);
  for (auto _ : state) text();
}

// The least text can cost: copying the text's box, already rendered, row by row into the canvas.
struct TextBoxFloor {
  const int text_w = sim::FontTextWidth("hello world");
  const int text_h = sim::kFontCellHeight;
  Pixels canvas{kSmall}, box{Size{text_w, text_h}};
  void operator()() {
    for (int y = 0; y < text_h; ++y) {
      std::memcpy(canvas.data.data() + static_cast<size_t>(y + 107) * kSmall.w + 60,
                  box.data.data() + static_cast<size_t>(y) * text_w, static_cast<size_t>(text_w) * sizeof(uint32_t));
    }
    benchmark::ClobberMemory();
  }
};

void FloorTextBox(benchmark::State& state) {
  TextBoxFloor floor;
  for (auto _ : state) floor();
}

// ---- Registration and the summary ----

// A figure, its floor, and the goal on their ratio (0: none set).
struct Pairing {
  std::string figure;
  std::string floor;
  double goal;
};
std::vector<Pairing> pairings;

void Register(const std::string& name, std::function<void(benchmark::State&)> run) {
  benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) { run(state); })
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
}

void RegisterAll() {
  for (Size s : {kSmall, kFullHd}) {
    Register(Name("frame_pass", s), [s](benchmark::State& st) { FramePass(st, s); });
    Register(Name("floor/memset_client+memcpy_canvas", s), [s](benchmark::State& st) { FloorFramePass(st, s); });
    pairings.push_back({Name("frame_pass", s), Name("floor/memset_client+memcpy_canvas", s), s.w == 1920 ? 1.5 : 0});
  }
  for (Size s : {kSmall, kFullHd}) {
    Register(Name("mouse_move", s), [s](benchmark::State& st) { MouseMove(st, s); });
    Register(Name("mouse_move_calls", s), [s](benchmark::State& st) { MouseMoveCalls(st, s); });
    Register(Name("floor/memcpy_canvas", s), [s](benchmark::State& st) { FloorMemcpyCanvas(st, s); });
    Register(Name("floor/wake_thread+memcpy_canvas", s), [s](benchmark::State& st) { FloorWakeAndMemcpy(st, s); });
    pairings.push_back({Name("mouse_move", s), Name("floor/memcpy_canvas", s), 1.5});
    pairings.push_back({Name("mouse_move", s), Name("floor/wake_thread+memcpy_canvas", s), 0});
    pairings.push_back({Name("mouse_move_calls", s), Name("floor/memcpy_canvas", s), 0});
  }
  Register("resize_step/1920x1080", ResizeStep);
  Register("floor/memcpy_1900x1060+memcpy_1920x1080", FloorResizeStep);
  pairings.push_back({"resize_step/1920x1080", "floor/memcpy_1900x1060+memcpy_1920x1080", 1.5});

  Register("put_face/24x26", PutFace);
  Register("floor/memcpy_rows/24x26", FloorPutFace);
  pairings.push_back({"put_face/24x26", "floor/memcpy_rows/24x26", 2.0});
  for (Size s : {kSmall, kFullHd}) {
    Register(Name("fill_rectangle_canvas", s), [s](benchmark::State& st) { FillCanvas(st, s); });
    Register(Name("floor/memset_canvas", s), [s](benchmark::State& st) { FloorMemsetCanvas(st, s); });
    pairings.push_back({Name("fill_rectangle_canvas", s), Name("floor/memset_canvas", s), 0});
  }
  Register("text_in_rect/hello_world", TextHelloWorld);
  Register("floor/memcpy_text_box", FloorTextBox);
  pairings.push_back({"text_in_rect/hello_world", "floor/memcpy_text_box", 3.0});
}

// The console report as usual, keeping each benchmark's time per iteration (the median when it
// ran repeatedly), its spread and its allocation counter for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  struct Result {
    double ns = 0;
    double cv = -1;      // coefficient of variation of the repetitions; -1: ran once
    double allocs = -1;  // -1: not counted
    bool median = false;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      Result& r = results_[run.run_name.function_name];
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "cv") r.cv = run.real_accumulated_time;
        if (run.aggregate_name != "median") continue;
        r.median = true;
      } else if (r.median) {
        continue;
      }
      r.ns = run.GetAdjustedRealTime() * NanosecondsPer(run.time_unit);
      const auto found = run.counters.find("allocs");
      if (found != run.counters.end()) r.allocs = found->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, Result>& results() const { return results_; }

 private:
  static double NanosecondsPer(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1;
      case benchmark::kMicrosecond: return 1e3;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kSecond: return 1e9;
    }
    return 1;
  }
  std::map<std::string, Result> results_;
};

std::string Time(double ns) {
  char text[32];
  if (ns >= 1e6) {
    std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
  } else if (ns >= 1e3) {
    std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.0f ns", ns);
  }
  return text;
}

std::string Spread(double cv) {
  if (cv < 0) return "";
  char text[16];
  std::snprintf(text, sizeof text, "+-%.0f%%", cv * 100);
  return text;
}

void PrintSummary(const SummaryReporter& reporter) {
  const auto& results = reporter.results();
  std::printf("\nFigures against their floors (real time per iteration, median of the repetitions; "
              "+-: their coefficient of variation; ratio = figure / floor)\n");
  std::printf("%-31s %10s %5s  %-43s %10s %5s %7s  %-13s %s\n", "figure", "time", "", "floor", "time", "", "ratio",
              "goal", "allocs/iter");
  for (const Pairing& p : pairings) {
    const auto f = results.find(p.figure);
    const auto fl = results.find(p.floor);
    if (f == results.end() || fl == results.end() || fl->second.ns <= 0) continue;
    const double ratio = f->second.ns / fl->second.ns;
    char goal[32] = "";
    if (p.goal > 0) std::snprintf(goal, sizeof goal, "<=%.1fx %s", p.goal, ratio <= p.goal ? "met" : "MISSED");
    char allocs[16] = "";
    if (f->second.allocs >= 0) std::snprintf(allocs, sizeof allocs, "%.2f", f->second.allocs);
    // Three significant digits, so that a figure far below its floor does not read as 0.
    char ratio_text[16];
    std::snprintf(ratio_text, sizeof ratio_text, ratio < 0.01 ? "%.3gx" : "%.2fx", ratio);
    std::printf("%-31s %10s %5s  %-43s %10s %5s %7s  %-13s %s\n", p.figure.c_str(), Time(f->second.ns).c_str(),
                Spread(f->second.cv).c_str(), p.floor.c_str(), Time(fl->second.ns).c_str(),
                Spread(fl->second.cv).c_str(), ratio_text, goal, allocs);
  }
}

// ---- The single operations against their floors, timed in alternation ----

// How long one call takes, over a batch of `calls`.
template <typename Step>
double NanosecondsPerCall(Step& step, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) step();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / calls;
}

// The figure and its floor in short batches, one after the other (which goes first alternating),
// the ratio taken batch by batch: both meet the same moment's load. Google Benchmark's
// repetitions of the two lie a fifth of a second and more apart, and on a shared machine a
// processor's speed changes in that time by more than these ratios' goals allow.
struct AlternatedRatio {
  double median = 0, low = 0, high = 0;  // the batches' ratios: median, 10th and 90th percentile
  double figure_ns = 0, floor_ns = 0;     // the batches' medians
};

template <typename Figure, typename Floor>
AlternatedRatio TimeInAlternation(Figure& figure, Floor& floor) {
  constexpr int kBatches = 401, kCalls = 400;
  for (int i = 0; i < kCalls; ++i) figure(), floor();  // warm: the caches, the text cache, the clock
  std::vector<double> ratios, figures, floors;
  for (int b = 0; b < kBatches; ++b) {
    double figure_ns = 0, floor_ns = 0;
    if (b % 2 == 0) {
      figure_ns = NanosecondsPerCall(figure, kCalls);
      floor_ns = NanosecondsPerCall(floor, kCalls);
    } else {
      floor_ns = NanosecondsPerCall(floor, kCalls);
      figure_ns = NanosecondsPerCall(figure, kCalls);
    }
    ratios.push_back(figure_ns / floor_ns);
    figures.push_back(figure_ns);
    floors.push_back(floor_ns);
  }
  const auto at = [](std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
  };
  return AlternatedRatio{at(ratios, 0.5), at(ratios, 0.1), at(ratios, 0.9), at(figures, 0.5), at(floors, 0.5)};
}

void PrintAlternatedRatio(const char* figure, const char* floor, double goal, const AlternatedRatio& r) {
  std::printf("%-26s %7.0f ns  %-26s %7.0f ns  %5.2fx [%.2fx-%.2fx]  <=%.1fx %s\n", figure, r.figure_ns, floor,
              r.floor_ns, r.median, r.low, r.high, goal, r.median <= goal ? "met" : "MISSED");
}

void PrintAlternatedRatios() {
  std::printf("\nSingle operations against their floors timed in alternation (batches of 400 calls, one of each "
              "in turn, 401 times; ratio = figure / floor batch by batch: median [10th-90th percentile])\n");
  SizeWindow(kSmall);
  FaceRowsFloor face_floor;
  PrintAlternatedRatio("put_face/24x26", "floor/memcpy_rows/24x26", 2.0, TimeInAlternation(PutFaceOnce, face_floor));
  TextOnce text;
  TextBoxFloor text_floor;
  PrintAlternatedRatio("text_in_rect/hello_world", "floor/memcpy_text_box", 3.0, TimeInAlternation(text, text_floor));
}

// Counts the allocations of `iterations` steps after a few warm-up steps and names the places
// that made them, telling the simulated host's own (its log of native calls, which the Windows
// build does not have) from the program's.
void AuditAllocations(const char* what, int iterations, const std::function<void()>& step) {
  for (int i = 0; i < 5; ++i) step();
  sim::ClearCalls();
  const uint64_t before = alloc_count::Total();
  alloc_count::StartRecording();
  for (int i = 0; i < iterations; ++i) step();
  alloc_count::StopRecording();
  const uint64_t made = alloc_count::Total() - before;
  const std::vector<alloc_count::Site> sites = alloc_count::RecordedSites(TARNWICK_SOURCE_DIR);
  int in_sim = 0;
  for (const auto& site : sites) in_sim += site.in_simulated_host ? site.count : 0;
  const double n = iterations;
  std::printf("%-38s %6.2f per iteration: %.2f in the program, %.2f in the simulated host\n", what, made / n,
              (static_cast<double>(made) - in_sim) / n, in_sim / n);
  for (const auto& site : sites) {
    std::printf("    %6.2f  [%s] ", site.count / n, site.in_simulated_host ? "sim host" : "program");
    for (size_t i = 0; i < site.chain.size(); ++i) std::printf("%s%s", i ? " <- " : "", site.chain[i].c_str());
    std::printf("\n");
  }
}

void PrintAllocationAudit() {
  std::printf("\nHeap allocations once the window is open (operator new, all threads, after 5 warm-up steps)\n");
  for (Size s : {kSmall, kFullHd}) {
    SizeWindow(s);
    AuditAllocations(Name("frame_pass", s).c_str(), 200, [] { DrawFramePass(&demo_window); });
    AuditAllocations(Name("mouse_move (tracking thread)", s).c_str(), 200, [s] {
      QueueMoveElsewhere(s);
      WaitForTracker();
    });
  }
  SizeWindow(kFullHd);
  AuditAllocations("resize_step/1920x1080", 20, [] {
    for (Size s : {kResizeFrom, kFullHd}) {
      std::lock_guard<std::mutex> hold(FrameLock());
      demo_window.width = s.w;
      demo_window.height = s.h;
      ApplyFrameSizeWithFlush(&demo_window);
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults that make the ratios steady on a busy machine: repetitions run in random order, so
  // a figure and its floor see the same spells of load; the summary takes their medians. Flags
  // given on the command line come later and win.
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_display_aggregates_only=true";
  static char min_time[] = "--benchmark_min_time=0.2";
  std::vector<char*> args = {argv[0], repetitions, interleave, aggregates, min_time};
  args.insert(args.end(), argv + 1, argv + argc);
  args.push_back(nullptr);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  bool audit = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no_alloc_audit") == 0) {
      audit = false;
    } else {
      std::fprintf(stderr, "%s: unknown argument %s\n", argv[0], argv[i]);
      return 1;
    }
  }
  alloc_count::PrimeStackWalks();
  std::printf("cores (std::thread::hardware_concurrency): %u\n", std::thread::hardware_concurrency());
  OpenDemoWindow();
  RegisterAll();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  PrintAlternatedRatios();
  if (audit) PrintAllocationAudit();
  CloseDemoWindow();
  benchmark::Shutdown();
  return 0;
}
