// Shared pieces of the soak tests of tarnwick.exe under Wine: the program's memory as Linux sees
// it, tallies of outcomes, timing figures, and a fixture that runs the program again and again in
// one session.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_memory.h"
#include "tarnwick_e2e.h"

namespace tarnwick_soak {

using namespace tarnwick_e2e;

// ---------------------------------------------------------------- settings

// A whole-number setting from the environment, or `fallback` when unset or not a number.
inline long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end && *end == '\0' ? value : fallback;
}

// The seed of a randomised soak: TARNWICK_SOAK_SEED replays a run, otherwise a fresh one.
inline uint32_t SoakSeed() {
  const long fixed = EnvNumber("TARNWICK_SOAK_SEED", -1);
  if (fixed >= 0) return static_cast<uint32_t>(fixed);
  std::random_device entropy;
  return entropy();
}

// ---------------------------------------------------------------- the process and its memory
// ReadMemory, MemoryName and FindExeProcess: process_memory.h, which the benchmarks share.

// ---------------------------------------------------------------- figures

// How many runs ended each way ("0" for exit code 0, or a word for a run that did not end).
class Tally {
 public:
  void Add(const std::string& outcome) { ++counts_[outcome]; }
  int Count(const std::string& outcome) const {
    const auto it = counts_.find(outcome);
    return it == counts_.end() ? 0 : it->second;
  }
  int Total() const {
    int total = 0;
    for (const auto& entry : counts_) total += entry.second;
    return total;
  }
  // "{0: 100}", "{0: 98, no exit: 2}".
  std::string Text() const {
    std::string text = "{";
    for (const auto& entry : counts_) {
      if (text.size() > 1) text += ", ";
      text += entry.first + ": " + std::to_string(entry.second);
    }
    return text + "}";
  }

 private:
  std::map<std::string, int> counts_;
};

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Durations of one step over many runs.
class Durations {
 public:
  void Add(Clock::duration d) { ms_.push_back(std::chrono::duration<double, std::milli>(d).count()); }
  // "min 612 ms, median 730 ms, max 1104 ms (100)".
  std::string Text() const {
    if (ms_.empty()) return "none";
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(0);
    out << "min " << *std::min_element(ms_.begin(), ms_.end()) << " ms, median " << Median(ms_) << " ms, max "
        << *std::max_element(ms_.begin(), ms_.end()) << " ms (" << ms_.size() << ")";
    return out.str();
  }

 private:
  std::vector<double> ms_;
};

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---------------------------------------------------------------- the fixture

// Runs tarnwick.exe any number of times, one after another, in the fixture's one session (one
// display and prefix): a fresh session per run would cost seconds and test the rig rather than
// the program. Failures of one run are reported as an outcome instead of ending the test, so that
// a soak always finishes with its counts.
class TarnwickSoak : public TarnwickTest {
 protected:
  // Starts the program and waits for its first frame; empty on success, else what went wrong.
  std::string StartRun() {
    if (!rig().WaitForNoWindow("Tarnwick", 10s)) return "the previous run's window stayed";
    started_ = Clock::now();
    const std::string failure = Launch(20s, 20s);
    if (!failure.empty()) return failure;
    first_frame_ = Clock::now();
    pid_ = FindExeProcess(program(), rig().prefix());
    return "";
  }

  // Starts run number `run` of a soak; when it does not start, reports why, leaves the evidence
  // and ends what is left of it, and returns false (the soak counts it as "no start").
  bool BeginRun(int run) {
    const std::string failed = StartRun();
    if (failed.empty()) return true;
    ADD_FAILURE() << "run " << run << ": " << failed;
    LeaveEvidence("run" + std::to_string(run));
    EndRun();
    return false;
  }

  // Reports a run that did not end with exit code 0, with what it did (`moment`, when there is
  // more than one way), and leaves the evidence.
  void ExpectExitCodeZero(int run, const std::string& outcome, const std::string& moment = "") {
    if (outcome == "0") return;
    ADD_FAILURE() << "run " << run << (moment.empty() ? "" : " (" + moment + ")") << " ended with \"" << outcome
                  << "\"";
    LeaveEvidence("run" + std::to_string(run));
  }

  // Ends whatever is left of the run: a program that did not end is killed (its outcome was
  // already counted), so that the next run starts alone.
  void EndRun() {
    if (launched() && launched()->Running()) launched()->Kill();
    rig().WaitForNoWindow(kBoxCaption, 5s);
    rig().WaitForNoWindow("Tarnwick", 10s);
  }

  // Waits for the exit and names the outcome: the exit code, or "no exit" (then killed).
  std::string AwaitExit(Millis timeout = 10s) {
    const std::optional<int> code = program().WaitForExit(timeout);
    if (!code) return "no exit";
    return std::to_string(*code);
  }

  // The canvas's right end (the record's width; the native window is one pixel wider) and the
  // buttons' points that follow it: the close cross's middle and the centres of the maximize
  // (restore) and minimize buttons, all on the bar's middle line.
  int CanvasRight() { return Window().width - 1; }
  Point CloseGlyph() { return {CanvasRight() - 14, 15}; }
  Point MaxCentre() { return {CanvasRight() - 40, 15}; }
  Point MinCentre() { return {CanvasRight() - 66, 15}; }

  // The close button's hover face once the pointer is over it. The tracking thread drops the
  // messages that arrive while it is busy (and those that came while the box was open, once it is
  // answered), so a move that landed then is answered by a nudge.
  bool HoverClose(Millis timeout = 10s) {
    const auto deadline = Clock::now() + timeout;
    for (int nudge = 0; Clock::now() < deadline; ++nudge) {
      const Point c = CloseGlyph();
      PointAt(c.x + nudge % 2, c.y);
      if (WaitCanvasPixel(c.x, c.y, kHoverGlyph, kNudgeAfter)) return true;
    }
    return false;
  }
  static constexpr Millis kNudgeAfter = 400ms;

  // The pointer over the client area, away from the buttons and the corner, and the faces back
  // to normal.
  bool PointerToClientArea(Millis timeout = 10s) {
    const auto deadline = Clock::now() + timeout;
    for (int nudge = 0; Clock::now() < deadline; ++nudge) {
      const Rect g = Window();
      PointAt(std::min(60, g.width / 3) + nudge % 2, std::min(120, 30 + (g.height - 30) / 2));
      const Point c = CloseGlyph();
      if (WaitCanvasPixel(c.x, c.y, kNormalGlyph, kNudgeAfter)) return true;
    }
    return false;
  }

  // Opens the confirmation box with a click on the close button; its X window, or 0.
  XWindow OpenBox() {
    if (!HoverClose()) return 0;
    rig().Press();
    rig().Release();
    try {
      return rig().WaitForMessageBox(kBoxCaption, 10s);
    } catch (const rig::Error&) {
      return 0;
    }
  }

  // Clicks a button of the open box (0: OK, the first; 1: Cancel) and waits for the box to go.
  bool AnswerBox(XWindow box, size_t button) {
    try {
      const MessageBoxInfo info = rig().ReadMessageBox(kBoxCaption, 10s);
      if (info.buttons.size() <= button) return false;
      ok_text_ = info.buttons[0].text;
      const Point p = info.buttons[button].rect.Center();
      rig().Click(p.x, p.y);
      return rig().WaitForGone(box, 10s);
    } catch (const rig::Error&) {
      return false;
    }
  }

  pid_t pid() const { return pid_; }
  Memory ProgramMemory() { return ReadMemory(pid_); }
  Clock::time_point started() const { return started_; }
  Clock::time_point first_frame() const { return first_frame_; }
  const std::string& ok_text() const { return ok_text_; }

 private:
  pid_t pid_ = -1;
  Clock::time_point started_{};
  Clock::time_point first_frame_{};
  std::string ok_text_;
};

}  // namespace tarnwick_soak
