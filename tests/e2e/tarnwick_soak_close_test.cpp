// Soak tests of tarnwick.exe's two ways out under Wine, run many times over: the close button
// confirmed with OK, and the system's close request at varied moments of a run.
#include "tarnwick_soak_support.h"

namespace {

using namespace tarnwick_soak;

// Runs per soak; TARNWICK_SOAK_RUNS shortens or lengthens them.
int Runs() { return static_cast<int>(EnvNumber("TARNWICK_SOAK_RUNS", 100)); }

TEST_F(TarnwickSoak, ConfirmedCloseEndsWithExitCodeZeroEveryTime) {
  const int runs = Runs();
  Tally codes;
  Durations start_to_frame, ok_to_exit, whole_run;
  for (int run = 0; run < runs; ++run) {
    if (!BeginRun(run)) {
      codes.Add("no start");
      continue;
    }
    start_to_frame.Add(first_frame() - started());
    std::string outcome;
    try {
      if (!PointerToClientArea()) {
        outcome = "no faces";
      } else if (const XWindow box = OpenBox(); box == 0) {
        outcome = "no box";
      } else if (!AnswerBox(box, 0)) {
        outcome = "box not answered";
      } else {
        const auto answered = Clock::now();
        outcome = AwaitExit(10s);
        if (outcome != "no exit") ok_to_exit.Add(Clock::now() - answered);
      }
    } catch (const rig::Error& e) {
      outcome = "rig error";
      ADD_FAILURE() << "run " << run << ": " << e.what();
    }
    codes.Add(outcome);
    ExpectExitCodeZero(run, outcome);
    whole_run.Add(Clock::now() - started());
    EndRun();
  }
  std::cout << "confirm-close: " << codes.Total() << " runs, exit codes " << codes.Text() << "\n"
            << "  OK button: \"" << ok_text() << "\"\n"
            << "  start to first frame: " << start_to_frame.Text() << "\n"
            << "  OK to exit: " << ok_to_exit.Text() << "\n"
            << "  whole run: " << whole_run.Text() << std::endl;
  EXPECT_EQ(codes.Total(), runs);
  EXPECT_EQ(codes.Count("0"), runs) << codes.Text();
}

// When, within a run, the system's close request arrives.
enum class Moment {
  kFirstFrame,       // as soon as the first frame shows, with the pointer coming in just after
  kDuringMotion,     // between two motions of a glide across the bar and the client area
  kButtonHeld,       // while the close button is held down: the tracking thread waits for its follow-up
  kBoxOpen,          // while the confirmation box is open: the window is its disabled owner
  kBoxOpenAtTheBox,  // while the box is open, sent to the box itself
};
constexpr Moment kMoments[] = {Moment::kFirstFrame, Moment::kDuringMotion, Moment::kButtonHeld, Moment::kBoxOpen,
                               Moment::kBoxOpenAtTheBox};
const char* MomentName(Moment m) {
  switch (m) {
    case Moment::kFirstFrame:
      return "first frame";
    case Moment::kDuringMotion:
      return "during motion";
    case Moment::kButtonHeld:
      return "close button held";
    case Moment::kBoxOpen:
      return "box open";
    case Moment::kBoxOpenAtTheBox:
      return "box open, request to the box";
  }
  return "?";
}

class TarnwickSoakSystemClose : public TarnwickSoak {
 protected:
  // A glide across the window from the left end of the bar to the client area's lower right,
  // with the close request sent after motion `request_at` of `steps` (or never, when out of range).
  // Returns when the request went out.
  Clock::time_point GlideAcross(int steps, int request_at) {
    const Rect g = Window();
    const Point from{g.x + 10, g.y + 10};
    const Point to{g.x + 180, g.y + 180};
    Clock::time_point requested{};
    for (int i = 1; i <= steps; ++i) {
      rig().MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      if (i == request_at) {
        rig().RequestClose(window());
        requested = Clock::now();
      }
      std::this_thread::sleep_for(8ms);
    }
    return requested;
  }
};

TEST_F(TarnwickSoakSystemClose, ASystemCloseRequestEndsItWithExitCodeZeroAtAnyMoment) {
  const int runs = Runs();
  const uint32_t seed = SoakSeed();
  std::cout << "system close: seed " << seed << " (TARNWICK_SOAK_SEED=" << seed << " replays it)" << std::endl;
  std::mt19937 random(seed);
  Tally codes;
  std::map<Moment, Tally> by_moment;
  // What the request did while the box was open: ended the program, or left it (and the box).
  std::map<Moment, Tally> box_effect;
  Durations start_to_frame, request_to_exit;
  int ignored_with_box = 0;
  for (int run = 0; run < runs; ++run) {
    const Moment moment = kMoments[run % std::size(kMoments)];
    if (!BeginRun(run)) {
      codes.Add("no start");
      by_moment[moment].Add("no start");
      continue;
    }
    start_to_frame.Add(first_frame() - started());
    std::string outcome;
    // When the request went out, and when the program it ended was seen gone.
    Clock::time_point requested{}, ended{};
    bool ended_by_request = false;
    auto request = [&] {
      rig().RequestClose(window());
      requested = Clock::now();
    };
    auto await_exit = [&] {
      outcome = AwaitExit(10s);
      ended = Clock::now();
      ended_by_request = outcome != "no exit";
    };
    try {
      switch (moment) {
        case Moment::kFirstFrame: {
          const Rect g = Window();
          std::this_thread::sleep_for(Millis(random() % 60));
          request();
          for (int i = 0; i < 6; ++i) rig().MoveTo(g.x + 40 + 20 * i, g.y + 20 + 25 * i);
          await_exit();
          break;
        }
        case Moment::kDuringMotion: {
          const int steps = 24;
          const int at = 2 + static_cast<int>(random() % (steps - 3));
          requested = GlideAcross(steps, at);
          await_exit();
          break;
        }
        case Moment::kButtonHeld: {
          if (!PointerToClientArea() || !HoverClose()) {
            outcome = "no faces";
            break;
          }
          rig().Press();
          const Point c = CloseGlyph();
          if (!WaitCanvasPixel(c.x, c.y, kClosePressed, 5s)) {
            rig().Release();
            outcome = "no pressed face";
            break;
          }
          const Rect g = Window();
          std::this_thread::sleep_for(Millis(random() % 100));
          request();
          await_exit();
          // The button is let go in every case, away from the button so that nothing would run.
          rig().MoveTo(g.x + 60, g.y + 120);
          rig().Release();
          break;
        }
        case Moment::kBoxOpen:
        case Moment::kBoxOpenAtTheBox: {
          if (!PointerToClientArea()) {
            outcome = "no faces";
            break;
          }
          const XWindow box = OpenBox();
          if (box == 0) {
            outcome = "no box";
            break;
          }
          std::this_thread::sleep_for(Millis(random() % 200));
          if (moment == Moment::kBoxOpen) {
            request();
          } else {
            rig().RequestClose(box);
            requested = Clock::now();
          }
          // A request that is honoured ends the program within a second (see the other moments'
          // figures); three are allowed before it counts as ignored.
          const std::optional<int> code = program().WaitForExit(3s);
          if (code) {
            box_effect[moment].Add("ended the program");
            outcome = std::to_string(*code);
            ended = Clock::now();
            ended_by_request = true;
            break;
          }
          const bool box_stayed = rig().Viewable(box);
          if (!box_stayed) {
            box_effect[moment].Add("closed the box, program ran on");
          } else if (++ignored_with_box % 2 == 0) {
            box_effect[moment].Add("ignored, box stayed");
          } else {
            // Every other time Cancel instead: a request that was only put off would end the
            // program now, one that was dropped leaves it running.
            if (!AnswerBox(box, 1)) {
              outcome = "box not answered";
              break;
            }
            const std::optional<int> later = program().WaitForExit(3s);
            box_effect[moment].Add(later ? "ignored, box stayed; ended after Cancel"
                                         : "ignored, box stayed; ran on after Cancel");
            if (later) {
              outcome = std::to_string(*later);
              break;
            }
          }
          XWindow answer_box = rig().Viewable(box) ? box : OpenBox();
          if (answer_box == 0) {
            outcome = "no box after the request";
          } else if (!AnswerBox(answer_box, 0)) {
            outcome = "box not answered";
          } else {
            outcome = AwaitExit(10s);
          }
          break;
        }
      }
    } catch (const rig::Error& e) {
      outcome = "rig error";
      ADD_FAILURE() << "run " << run << ": " << e.what();
    }
    if (ended_by_request) request_to_exit.Add(ended - requested);
    codes.Add(outcome);
    by_moment[moment].Add(outcome);
    ExpectExitCodeZero(run, outcome, MomentName(moment));
    EndRun();
  }
  std::cout << "system close: " << codes.Total() << " runs, exit codes " << codes.Text() << "\n";
  for (const Moment m : kMoments) {
    std::cout << "  " << MomentName(m) << ": exit codes " << by_moment[m].Text();
    if (box_effect.count(m)) std::cout << "; the request " << box_effect[m].Text();
    std::cout << "\n";
  }
  std::cout << "  start to first frame: " << start_to_frame.Text() << "\n"
            << "  request to exit (when the request ended it; during motion the rest of the glide counts too): "
            << request_to_exit.Text() << std::endl;
  EXPECT_EQ(codes.Total(), runs);
  EXPECT_EQ(codes.Count("0"), runs) << codes.Text();
}

}  // namespace
