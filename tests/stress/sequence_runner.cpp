// Drives the real WinMain with one random-mouse sequence on the simulated host: cursor paths,
// presses, holds, double clicks, scripted messages, box answers and system close requests, with
// the frame window's invariants checked after every step.
#include "tests/stress/sequence_runner.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "demo/demo.h"
#include "frame/frame_lifecycle.h"
#include "frame/frame_lock.h"
#include "frame/frame_tracking_internal.h"
#include "frame/frame_window.h"
#include "platform/kit/kit_testing.h"
#include "platform/sim/sim.h"
#include "tests/unit/wait_until.h"

namespace stress {

namespace {

// How long the program may take to come back before it counts as hung. Generous: the sanitizer
// builds run several times slower, and sequences run many at a time.
constexpr int kHangMs = 20000;
// With the left button held the tracking thread may be polling a corner resize, which ends only
// with the release; a settle then waits this long at most and does not count as a failure.
constexpr int kHeldSettleMs = 150;
// How long a drag step gives the tracking thread to take its press before the cursor moves on.
constexpr int kDragStartMs = 400;
constexpr int kScreenRight = sim::kScreenWidth - 1;
constexpr int kScreenBottom = sim::kScreenHeight - 1;

using Clock = std::chrono::steady_clock;

// Part of a step's input timing (how long a button is held, how long the user takes to answer),
// never a way to wait for the program.
void Pause(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// WinMain's run. Never destroyed: a system close ends the process while WinMain still runs.
struct ProgramRun {
  std::atomic<bool> done{false};
  std::atomic<int> result{-1};
};

// What the record and the window manager said at one moment, read under the frame lock.
struct Layout {
  bool valid = false;
  int32_t width = 0, height = 0;
  Rect bar{}, close{}, max{}, restore{}, min{};
  sim::WindowState win;
  bool dragging = false;  // the system's move loop runs
  sim::Size presented;    // the canvas as last presented; read for the checks alone
  uint64_t presents = 0;
  bool configured = true;  // the demo's settings of the record are as WinMain made them
};

// What a sequence got the window to do, for the run's summary.
struct Coverage {
  bool maximized = false;
  bool minimized = false;
  bool dragged = false;
  bool resized = false;
};

bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string RectText(const Rect& r) {
  char buffer[64];
  snprintf(buffer, sizeof buffer, "(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
  return buffer;
}

// Everything that must hold of the record, the native window and the screen whenever neither
// program thread is inside a drawing sequence (the frame lock is free); empty when it all holds.
std::string Violation(const Layout& l, int max_track_width, int max_track_height) {
  char buffer[256];
  if (!l.win.exists) return "the native window is gone while the program runs";
  // The native frame stays stripped: visible, with no caption, border or system menu (Windows
  // adds WS_CLIPSIBLINGS to a top-level window on its own).
  const LONG frame_bits = WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_MINIMIZEBOX;
  if (!(l.win.style & WS_VISIBLE) || (l.win.style & frame_bits) != 0) {
    snprintf(buffer, sizeof buffer, "the native style is 0x%08X", static_cast<unsigned>(l.win.style));
    return buffer;
  }
  if (l.width < 20) return "width " + std::to_string(l.width) + " is below 20";
  if (l.height < l.bar.bottom + 20) {
    return "height " + std::to_string(l.height) + " is below bar.bottom + 20 = " + std::to_string(l.bar.bottom + 20);
  }
  if (l.bar.left != 0 || l.bar.top != 0 || l.bar.bottom != 30) return "the bar moved: " + RectText(l.bar);
  if (l.bar.right != l.width) {
    return "bar.right " + std::to_string(l.bar.right) + " differs from width " + std::to_string(l.width);
  }
  const int32_t r = l.bar.right, t = l.bar.top, b = l.bar.bottom;
  const Rect close{r - 26, t + 2, r - 2, b - 2};
  const Rect max{r - 52, t + 2, r - 28, b - 2};
  const Rect min{r - 78, t + 2, r - 54, b - 2};
  if (!SameRect(l.close, close)) return "close_button " + RectText(l.close) + ", laid out " + RectText(close);
  if (!SameRect(l.max, max)) return "max_button " + RectText(l.max) + ", laid out " + RectText(max);
  if (!SameRect(l.restore, max)) return "restore_button " + RectText(l.restore) + ", laid out " + RectText(max);
  if (!SameRect(l.min, min)) return "min_button " + RectText(l.min) + ", laid out " + RectText(min);
  const UINT show = l.win.show_cmd;
  if (show != SW_SHOWNORMAL && show != SW_SHOWMINIMIZED && show != SW_SHOWMAXIMIZED) {
    return "show state " + std::to_string(show);
  }
  // Every size change sets the native size to the canvas + 1, which Windows clamps to its
  // maximum tracking size; minimizing alone shrinks the window to the minimized size, until a
  // resize while minimized sets it again.
  const int native_width = std::min(l.width + 1, max_track_width);
  const int native_height = std::min(l.height + 1, max_track_height);
  const bool sized = l.win.width == native_width && l.win.height == native_height;
  const bool minimized_size = l.win.width == sim::kMinimizedWidth && l.win.height == sim::kMinimizedHeight;
  if (!sized && !(show == SW_SHOWMINIMIZED && minimized_size)) {
    snprintf(buffer, sizeof buffer, "native window %d x %d in show state %u for a %d x %d record (expected %d x %d)",
             l.win.width, l.win.height, show, l.width, l.height, native_width, native_height);
    return buffer;
  }
  if (l.presents > 0 && (l.presented.width != l.width || l.presented.height != l.height)) {
    snprintf(buffer, sizeof buffer, "the presented canvas is %d x %d for a %d x %d record", l.presented.width,
             l.presented.height, l.width, l.height);
    return buffer;
  }
  return "";
}

class Runner {
 public:
  Runner(const Sequence& sequence, const char* program) : seq_(sequence), program_(program) {}

  int Run() {
    setvbuf(stdout, nullptr, _IOLBF, 0);  // a crash must not swallow the trace
    printf("sequence seed %" PRIu64 ": %zu steps (replay: %s --seed %" PRIu64 " --steps %d)\n", seq_.seed,
           seq_.list.size(), program_, seq_.seed, seq_.steps);
    max_track_width_ = GetSystemMetrics(SM_CXMAXTRACK);
    max_track_height_ = GetSystemMetrics(SM_CYMAXTRACK);
    full_width_ = GetSystemMetrics(SM_CXFULLSCREEN);
    maximized_height_ = GetSystemMetrics(SM_CYMAXIMIZED);
    run_ = new ProgramRun;
    std::thread([run = run_] {
      const int result = WinMain(nullptr, nullptr, nullptr, 0);
      run->result = result;
      run->done = true;
    }).detach();
    // OpenFrameWindow sets tracked_window before CreateThread, which counts the thread under the
    // window manager's lock: once the count shows, the pointer is there to read.
    if (!WaitUntil([] { return sim::ThreadsStarted() >= 1; }, kHangMs)) Fail("the window did not open", kSequenceHung);
    record_ = tracked_window;
    // The first pass presents the whole frame; later passes present only what changed, so the
    // loop is seen running by its flushes.
    if (!WaitUntil([] { return sim::PresentCount() >= 1 && kit::FlushCount() >= 2; }, kHangMs)) {
      Fail("no frame was presented", kSequenceHung);
    }
    Settle();
    CheckNow();
    for (step_ = 0; step_ < seq_.list.size(); ++step_) {
      if (Quitting()) break;
      const Step& step = seq_.list[step_];
      printf("step %3zu: %s\n", step_, Describe(step).c_str());
      note_.clear();
      const auto began = Clock::now();
      Execute(step);
      AfterStep(step);
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
      printf("          %s%s(%d ms)\n", note_.c_str(), note_.empty() ? "" : " ", static_cast<int>(took));
    }
    return End();
  }

 private:
  // ---- Reading the program ----

  bool Quitting() const { return quit_requested.load() == 1; }

  // Reads the record and the window manager under the frame lock. The record is WinMain's local:
  // once the close is confirmed, WinMain stops the tracking thread and destroys it. quit_requested
  // is set in ConfirmClose, while the tracking thread runs the callback without the lock, and the
  // thread must take the lock again to finish that iteration before it can end; so a record read
  // under the lock while quit_requested is still 0 cannot be going away. Once it reads 1, the
  // record is left alone and the last layout stands in for it.
  //
  // Neither thread holds the lock while it waits (for a message, a press's follow-up, the box or
  // a resize's pause), so it must come free within moments; a lock that stays taken is a failure
  // of its own, not a hang of this driver.
  bool ReadLayout(Layout* out, bool with_picture) {
    std::unique_lock<std::mutex> hold(FrameLock(), std::try_to_lock);
    if (!hold.owns_lock()) {
      const auto deadline = Clock::now() + std::chrono::milliseconds(kHangMs);
      while (!hold.try_lock()) {
        if (Clock::now() > deadline) Fail("the frame lock stayed taken", kSequenceHung);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
    if (Quitting()) return false;
    const FrameWindow& w = *record_;
    out->valid = true;
    out->width = w.width;
    out->height = w.height;
    out->bar = w.bar;
    out->close = w.close_button.rect;
    out->max = w.max_button.rect;
    out->restore = w.restore_button.rect;
    out->min = w.min_button.rect;
    out->win = sim::Window();
    out->dragging = sim::IsDragging();
    out->presents = sim::PresentCount();
    if (with_picture) out->presented = sim::PresentedSize();
    out->configured = w.resizable == 1 && w.show_icon == 0 && w.title_mode == 2 && w.on_close == ConfirmClose &&
                      w.client_color == 0xFFFFFF && w.show_border == 1;
    return true;
  }

  // The current layout, or the last one read while the program is quitting.
  const Layout& Current() {
    Layout now;
    if (ReadLayout(&now, false)) layout_ = now;
    return layout_;
  }

  void CheckNow() {
    Layout now;
    if (!ReadLayout(&now, true)) return;
    layout_ = now;
    if (!now.configured) Fail("the demo's configuration of the record changed");
    const std::string violation = Violation(now, max_track_width_, max_track_height_);
    if (!violation.empty()) Fail(violation);
    if (now.win.show_cmd == SW_SHOWMAXIMIZED) coverage_.maximized = true;
    if (now.win.show_cmd == SW_SHOWMINIMIZED) coverage_.minimized = true;
    if (now.dragging) coverage_.dragged = true;
    const bool initial = now.width == 200 && now.height == 200;
    const bool maximized = now.width == full_width_ && now.height == maximized_height_;
    if (!initial && !maximized) coverage_.resized = true;
  }

  // WinMain may end only after an OK in the box, and then only with 0.
  void CheckEnding() {
    if ((Quitting() || run_->done) && !ok_given_) Fail("the program quit although no close was confirmed");
    if (run_->done && run_->result != 0) Fail("WinMain returned " + std::to_string(run_->result.load()));
  }

  // Waits until the tracking thread can take the next input: it waits on an empty queue (for a
  // message, or for a press's follow-up), or a box holds it, or the program is quitting.
  void Settle() {
    auto settled = [] { return kit::MouseReadersWaiting() > 0 || sim::WaitForBox(0) || quit_requested.load() == 1; };
    if (left_down_) {
      WaitUntil(settled, kHeldSettleMs);
      return;
    }
    if (!WaitUntil(settled, kHangMs)) Fail("the tracking thread did not come back for input", kSequenceHung);
  }

  // The frame loop goes on flushing whatever the tracking thread does (a flush of an unchanged
  // frame presents nothing, so presents alone would not show it).
  void ExpectFrames(int frames) {
    const uint64_t before = kit::FlushCount();
    if (!WaitUntil([&] { return kit::FlushCount() >= before + frames || Quitting(); }, kHangMs)) {
      Fail("the frame loop stopped flushing", kSequenceHung);
    }
  }

  void AfterStep(const Step& step) {
    CheckEnding();
    if (step.settle && !Quitting()) {
      Settle();
      ExpectFrames(1);
    }
    CheckNow();
    CheckEnding();
  }

  // ---- Points ----

  static int Round(double v) { return static_cast<int>(std::lround(v)); }

  static POINT InRect(const Rect& r, const Spot& s) {
    return POINT{r.left + Round(s.fx * (r.right - r.left)), r.top + Round(s.fy * (r.bottom - r.top))};
  }

  // A spot in client (canvas) coordinates of the layout.
  static POINT ClientPoint(const Spot& s, const Layout& l) {
    const int w = l.width, h = l.height;
    switch (s.region) {
      case Region::kClose: return InRect(l.close, s);
      case Region::kMax: return InRect(l.max, s);
      case Region::kMin: return InRect(l.min, s);
      case Region::kBar: return InRect(Rect{l.bar.left, l.bar.top, std::max(l.bar.left, l.min.left), l.bar.bottom}, s);
      case Region::kCorner: return InRect(Rect{w - 10, h - 10, w, h}, s);
      case Region::kClient: return InRect(Rect{0, l.bar.bottom, w, h}, s);
      case Region::kOutside: {
        const int side = static_cast<int>(s.fx * 4) % 4;
        const int off = Round(s.fy * 40);
        if (side == 0) return POINT{-1 - off, Round(s.fy * h)};
        if (side == 1) return POINT{w + 1 + off, Round(s.fy * h)};
        if (side == 2) return POINT{Round(s.fy * w), -1 - off};
        return POINT{Round(s.fy * w), h + 1 + off};
      }
      case Region::kAnywhere: return POINT{-20 + Round(s.fx * (w + 40)), -20 + Round(s.fy * (h + 40))};
    }
    return POINT{0, 0};
  }

  static POINT OnScreen(POINT p) {
    return POINT{std::min(std::max(p.x, 0), kScreenRight), std::min(std::max(p.y, 0), kScreenBottom)};
  }

  // A spot as a screen position the cursor can take: the window's outer origin plus the client
  // point (the borderless window's client area starts at its outer corner), kept on the screen
  // as a real cursor is.
  static POINT ScreenPoint(const Spot& s, const Layout& l) {
    const sim::WindowState& win = l.win;
    if (win.show_cmd == SW_SHOWMINIMIZED) {
      // Nothing of a minimized window is under the cursor: anywhere on the screen will do.
      return POINT{Round(s.fx * kScreenRight), Round(s.fy * kScreenBottom)};
    }
    if (s.region != Region::kOutside) {
      const POINT c = ClientPoint(s, l);
      return OnScreen(POINT{win.x + c.x, win.y + c.y});
    }
    // Just beyond one of the outer edges, the first of them that has screen beyond it.
    const int off = 1 + Round(s.fy * 30);
    const int first = static_cast<int>(s.fx * 4) % 4;
    for (int i = 0; i < 4; ++i) {
      switch ((first + i) % 4) {
        case 0:
          if (win.y + win.height + off <= kScreenBottom) return OnScreen(POINT{win.x + Round(s.fy * win.width), win.y + win.height + off});
          break;
        case 1:
          if (win.x + win.width + off <= kScreenRight) return OnScreen(POINT{win.x + win.width + off, win.y + Round(s.fy * win.height)});
          break;
        case 2:
          if (win.y - off >= 0) return OnScreen(POINT{win.x + Round(s.fy * win.width), win.y - off});
          break;
        default:
          if (win.x - off >= 0) return OnScreen(POINT{win.x - off, win.y + Round(s.fy * win.height)});
          break;
      }
    }
    return POINT{kScreenRight, kScreenBottom};  // the window covers the screen
  }

  // ---- Input ----

  void Note(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[160];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (!note_.empty()) note_ += ' ';
    note_ += buffer;
  }

  void MoveCursor(POINT p) {
    sim::MoveCursor(p.x, p.y);
    cursor_ = p;
    if (left_down_ && !coverage_.dragged && sim::IsDragging()) coverage_.dragged = true;
  }

  // To a spot, through `legs` points on the straight line from where the cursor is.
  void MoveTo(const Spot& spot, int legs, bool settle_each) {
    const POINT target = ScreenPoint(spot, Current());
    const POINT from = cursor_;
    for (int k = 1; k <= legs; ++k) {
      MoveCursor(POINT{from.x + (target.x - from.x) * k / (legs + 1), from.y + (target.y - from.y) * k / (legs + 1)});
      if (settle_each) Settle();
    }
    MoveCursor(target);
    Note("->(%d,%d)", static_cast<int>(target.x), static_cast<int>(target.y));
    if (settle_each) Settle();
  }

  void MoveAlong(const std::vector<Spot>& path, int legs, bool settle_each) {
    for (const Spot& spot : path) MoveTo(spot, legs, settle_each);
  }

  void Press() {
    sim::PressLeft();
    left_down_ = true;
    Note("down");
  }

  void Release() {
    sim::ReleaseLeft();
    left_down_ = false;
    Note("up");
  }

  void Queue(uint32_t code, const Spot& spot) {
    const POINT p = ClientPoint(spot, Current());
    sim::QueueMouse(code, p.x, p.y);
    Note("%s(%d,%d)", MessageName(code), static_cast<int>(p.x), static_cast<int>(p.y));
  }

  void Preset(int answer) {
    if (answer == IDOK) ok_given_ = true;  // before the answer can act
    sim::SetNextBoxAnswer(answer);
    ++presets_;
  }

  // Preset answers not yet taken by a box: every box shown took one, except those answered here
  // and the one open now. Exact while the tracking thread is settled.
  long PendingPresets() {
    const long shown = static_cast<long>(sim::Boxes().size());
    const long open = sim::WaitForBox(0) ? 1 : 0;
    return presets_ - (shown - answered_ - open);
  }

  // Answers the box if one is open now, after the user's `delay_ms`.
  bool AnswerOpenBox(int answer, int delay_ms) {
    if (!sim::WaitForBox(0)) return false;
    Pause(delay_ms);
    if (answer == IDOK) ok_given_ = true;
    sim::AnswerBox(answer);
    ++answered_;
    Note("answered %s", AnswerName(answer));
    return true;
  }

  void Execute(const Step& step) {
    switch (step.kind) {
      case StepKind::kMove:
        MoveAlong(step.path, step.legs, step.settle_each);
        break;
      case StepKind::kPress:
        MoveAlong(step.path, step.legs, step.settle_each);
        Press();
        break;
      case StepKind::kRelease:
        MoveAlong(step.path, step.legs, step.settle_each);
        Release();
        break;
      case StepKind::kClick:
        MoveAlong(step.path, step.legs, step.settle_each);
        Press();
        if (step.settle_each) Settle();
        Release();
        break;
      case StepKind::kHold: {
        MoveAlong(step.path, step.legs, step.settle_each);
        const auto start = Clock::now();
        Press();
        // Part of the hold: the press reaches the tracking thread, which waits for its follow-up,
        // or anchors a corner resize and polls (then this takes the time given to it).
        WaitUntil([] { return kit::MouseReadersWaiting() > 0 || sim::WaitForBox(0); }, step.hold_ms / 2);
        const int gaps = static_cast<int>(step.held_path.size()) + 1;
        for (const Spot& spot : step.held_path) {
          Pause(step.hold_ms / (2 * gaps));
          MoveTo(spot, step.legs, false);
        }
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        Pause(step.hold_ms - static_cast<int>(elapsed));
        Release();
        break;
      }
      case StepKind::kDoubleClick:
        MoveAlong(step.path, step.legs, step.settle_each);
        Press();
        Release();
        if (step.settle_each) Settle();
        Press();
        Release();
        break;
      case StepKind::kDrag:
        MoveAlong(step.path, step.legs, true);
        Press();
        // The tracking thread posts the caption press and comes back for input, and the system's
        // move loop then has the window follow the cursor. A press that lands in the corner starts
        // a resize instead, which polls until the release: so the wait is bounded, not a failure.
        WaitUntil([] { return kit::MouseReadersWaiting() > 0 || sim::IsDragging() || sim::WaitForBox(0); },
                  kDragStartMs);
        MoveAlong(step.held_path, step.legs, step.settle_each);
        Release();
        break;
      case StepKind::kQueue:
        Queue(step.code, step.spot);
        break;
      case StepKind::kQueuePair:
        Queue(step.code, step.spot);
        Queue(step.code2, step.spot2);
        break;
      case StepKind::kPresetAnswer:
        Preset(step.answer);
        break;
      case StepKind::kAnswerBox:
        if (!AnswerOpenBox(step.answer, step.delay_ms)) Note("no box open");
        break;
      case StepKind::kCloseClick:
        if (step.scripted) {
          Queue(WM_LBUTTONDOWN, step.spot);
          Queue(WM_LBUTTONUP, step.spot);
        } else {
          MoveAlong(step.path, step.legs, step.settle_each);
          Press();
          Release();
        }
        if (step.answer_when_open) {
          if (step.settle) Settle();
          if (!AnswerOpenBox(step.answer, step.delay_ms)) Note("no box open");
        }
        break;
      case StepKind::kPause:
        ExpectFrames(step.frames);
        break;
      case StepKind::kSystemClose:
        printf("END system-close after %zu steps; %s\n", step_, CoverageText().c_str());
        fflush(stdout);
        sim::DeliverSystemClose();
        Fail("the system close request returned");
      case StepKind::kFinish:
        Finish(step);
        break;
    }
  }

  // Release, answer a box that is open, then close with the close button until OK has been
  // given and the program quits. Each preset answer still queued from earlier steps takes one
  // click, and a click can be lost on the way (a press that pairs with the last into a double
  // click), so the click is repeated: once for each pending preset and a dozen times more.
  void Finish(const Step& step) {
    finished_ = true;
    if (left_down_) Release();
    Settle();
    if (AnswerOpenBox(step.answer, step.delay_ms)) Settle();
    const long pending = PendingPresets();
    const long attempts = 12 + std::max(0L, pending);
    for (long attempt = 0; attempt < attempts && !Quitting(); ++attempt) {
      Settle();
      if (Quitting()) break;
      const Layout& l = Current();
      if (!step.answer_when_open) Preset(IDOK);
      const POINT client = ClientPoint(step.spot, l);
      const POINT screen{l.win.x + client.x, l.win.y + client.y};
      const bool reachable = l.win.show_cmd != SW_SHOWMINIMIZED && screen.x == OnScreen(screen).x &&
                             screen.y == OnScreen(screen).y;
      if (!step.scripted && attempt % 2 == 0 && reachable) {
        MoveCursor(screen);
        Settle();
        Press();
        Release();
      } else {
        Queue(WM_LBUTTONDOWN, step.spot);
        Queue(WM_LBUTTONUP, step.spot);
      }
      Settle();
      if (step.answer_when_open) {
        if (AnswerOpenBox(IDOK, step.delay_ms)) continue;
      } else if (sim::WaitForBox(0)) {
        AnswerOpenBox(IDOK, step.delay_ms);  // a box from an earlier click that nobody answered
      }
    }
    if (!Quitting()) {
      Fail(std::to_string(attempts) + " clicks on the close button with OK did not end the program (" +
           std::to_string(pending) + " preset answers were pending)");
    }
  }

  // After the steps: WinMain returns 0 and the tracking thread has ended. The left button stays
  // as the sequence left it, held or not: the shutdown must not wait for the user to let go.
  int End() {
    if (!Quitting()) Fail("the sequence ended without a confirmed close");
    if (!WaitUntil([&] { return run_->done.load(); }, kHangMs)) {
      if (sim::WaitForBox(0)) {
        Fail("WinMain did not return after the confirmed close: another confirmation box is open, and WinMain "
             "waits for the tracking thread, which waits in the box",
             kSequenceHung);
      }
      Fail("WinMain did not return after the confirmed close", kSequenceHung);
    }
    CheckEnding();
    if (!sim::WaitForThreads(kHangMs)) Fail("the tracking thread did not end", kSequenceHung);
    if (tracking_stopped.load() != 1) Fail("tracking_stopped is not 1 after WinMain returned");
    printf("END %s after %zu steps; %s\n", finished_ ? "close-ok" : "early-ok", step_, CoverageText().c_str());
    fflush(stdout);
    return kSequencePassed;
  }

  std::string CoverageText() {
    char buffer[160];
    snprintf(buffer, sizeof buffer, "boxes=%zu maximized=%d minimized=%d dragged=%d resized=%d", sim::Boxes().size(),
             coverage_.maximized, coverage_.minimized, coverage_.dragged, coverage_.resized);
    return buffer;
  }

  // ---- Failing ----

  void PrintState() {
    const sim::WindowState win = sim::Window();
    printf("  window: exists=%d %d x %d at (%d,%d) show=%u dragging=%d; box open=%d; reader waiting=%d;\n",
           win.exists, win.width, win.height, win.x, win.y, win.show_cmd, sim::IsDragging(), sim::WaitForBox(0),
           kit::MouseReadersWaiting());
    printf("  left down=%d; quit_requested=%d; WinMain done=%d result=%d; presents=%" PRIu64 "; threads started=%d\n",
           left_down_, quit_requested.load(), run_ ? run_->done.load() : 0, run_ ? run_->result.load() : -1,
           sim::PresentCount(), sim::ThreadsStarted());
    // The lock is not taken by waiting: the program may be wedged holding it.
    std::unique_lock<std::mutex> hold(FrameLock(), std::defer_lock);
    const bool locked = WaitUntil([&] { return hold.try_lock(); }, 1000);
    if (!locked) {
      printf("  the frame lock stayed taken for a second\n");
    } else if (record_ != nullptr && !Quitting()) {
      const FrameWindow& w = *record_;
      printf("  record: %d x %d, bar %s, close %s, max %s, restore %s, min %s\n", w.width, w.height,
             RectText(w.bar).c_str(), RectText(w.close_button.rect).c_str(), RectText(w.max_button.rect).c_str(),
             RectText(w.restore_button.rect).c_str(), RectText(w.min_button.rect).c_str());
    }
  }

  [[noreturn]] void Fail(const std::string& reason, int code = kSequenceFailed) {
    if (failing_) _exit(code);  // a check that failed while reporting
    failing_ = true;
    if (!note_.empty()) printf("          %s\n", note_.c_str());
    printf("FAILED: seed %" PRIu64 " at step %zu of %zu: %s\n", seq_.seed, step_, seq_.list.size(), reason.c_str());
    PrintState();
    printf("replay: %s --seed %" PRIu64 " --steps %d\n", program_, seq_.seed, seq_.steps);
    printf("the sequence of seed %" PRIu64 ":\n", seq_.seed);
    for (size_t i = 0; i < seq_.list.size(); ++i) {
      printf("%s %3zu: %s\n", i == step_ ? "->" : "  ", i, Describe(seq_.list[i]).c_str());
    }
    fflush(stdout);
    _exit(code);  // the program's threads may be wedged: no exit handlers
  }

  const Sequence& seq_;
  const char* program_;
  ProgramRun* run_ = nullptr;
  FrameWindow* record_ = nullptr;
  Layout layout_;
  size_t step_ = 0;
  std::string note_;
  POINT cursor_{0, 0};
  bool left_down_ = false;
  bool ok_given_ = false;
  bool failing_ = false;
  bool finished_ = false;  // the sequence came to its closing step
  long presets_ = 0;        // box answers preset
  long answered_ = 0;       // boxes answered with AnswerBox
  int max_track_width_ = 0;
  int max_track_height_ = 0;
  int full_width_ = 0;
  int maximized_height_ = 0;
  Coverage coverage_;
};

}  // namespace

int RunSequence(const Sequence& sequence, const char* program) {
  // Never destroyed, and kept where the leak checker sees it: a system close ends the process from
  // inside a step, while the program's threads still run.
  static Runner* const runner = new Runner(sequence, program);
  return runner->Run();
}

}  // namespace stress
