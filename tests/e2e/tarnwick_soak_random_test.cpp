// Soak test of tarnwick.exe under Wine: minutes of seeded random pointer activity over its bar,
// buttons, corner and client area, with the process alive and its memory flat throughout.
#include <deque>
#include <functional>

#include "tarnwick_soak_support.h"

namespace {

using namespace tarnwick_soak;

constexpr uint32_t kWsMaximize = 0x01000000;
constexpr uint32_t kWsMinimize = 0x20000000;

// A memory sample, always taken in the same state: normal show state, 201 x 201, a box opened and
// cancelled at that size, the pointer over the client area. The canvas and Wine's window surface
// follow the window's size (maximized, the two come to 6 MiB), so samples at other sizes would not
// be comparable. And after a box that was opened over the maximized window, one screen-sized
// buffer stays (3072 KiB of address space, measured to the KiB: 1024 x 768 x 4, the screen clipped
// window surface of Wine rather than the 1024 x 806 canvas) until the next box opens: the box in
// the normalised state lets it go, so that the samples do not depend on the last box's history.
struct Sample {
  double at_s;  // seconds since the measured part began
  Memory memory;
};

// How far the median of the last minute's samples may lie above the first minute's. In the
// normalised state the samples were measured to spread over at most 420 KiB (heap pages of
// earlier sizes stay in use for a while), their medians a minute apart within 100 KiB. A leak per
// mouse message or per size change would pass 512 KiB within the run: it makes thousands of mouse
// messages and hundreds of size changes.
constexpr long kFlatToleranceKib = 512;

class TarnwickSoakRandom : public TarnwickSoak {
 public:  // the test takes the gestures by member pointer
  // Its gestures follow one another closer than the scripted tests' steps.
  TarnwickSoakRandom() { SetHandPause(150ms); }

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

  bool LooksMaximized() { return Window().width >= kScreen.width; }
  // Something Wine did that is not a failure of the program, counted for the report.
  void Note(const std::string& what) { ++notes_[what]; }

  // A free point of the bar: left of the minimize button, right of the border; none on a window
  // too narrow to have one (its minimize button reaches the left end).
  //
  // In the maximized show state, only right of where the normal-size window would end (corner
  // resizes keep that within kMaxNormalWidth), or none. A press on the bar then brings the window
  // back to its normal size at once, and under Wine no move loop follows for a window that is still
  // maximized, so the release is not swallowed: it lands on whatever of the small window is under
  // the pointer, and on its minimize or close button it minimizes or opens the box. The show state
  // stays maximized after that press, at the normal size, until the restore button is clicked.
  std::optional<Point> BarSpot() {
    if (LooksMaximized() || ShowsRestoreFace()) {
      const int low = kMaxNormalWidth + 20, high = CanvasRight() - 85;
      if (high < low) return std::nullopt;
      return At(Uniform(low, high), Uniform(4, 26));
    }
    const int right = CanvasRight() - 80;
    if (right < 3) return std::nullopt;
    return At(Uniform(3, right), Uniform(4, 26));
  }
  // The maximize button shows the restore glyph in the maximized show state: the left edge of its
  // front square lies where the maximize glyph's square is empty. The pointer goes over the client
  // area first, so that the faces are on the screen.
  bool ShowsRestoreFace() {
    if (!PointerToClientArea()) failures_.push_back("the faces did not follow the pointer");
    const Point front_square_edge{CanvasRight() - 52 + 8, 2 + 20};
    return CanvasPixel(front_square_edge.x, front_square_edge.y) == kNormalGlyph;
  }
  static constexpr int kMaxNormalWidth = 700;
  static constexpr int kMaxNormalHeight = 560;
  Point ScreenOf(Point canvas) { return At(canvas.x, canvas.y); }

  // ---- the gestures; each names itself for the log ----

  std::string Wander() {
    const int moves = Uniform(1, 4);
    for (int i = 0; i < moves; ++i) {
      const Rect g = Window();
      int x, y;
      if (Chance(0.7)) {  // over or near the window
        x = std::clamp(g.x + Uniform(-30, g.width + 30), 0, kScreen.width - 1);
        y = std::clamp(g.y + Uniform(-30, g.height + 30), 0, kScreen.height - 1);
      } else {
        x = Uniform(0, kScreen.width - 1);
        y = Uniform(0, kScreen.height - 1);
      }
      rig().Glide(x, y, Uniform(2, 20));
    }
    return "wander";
  }

  std::string HoverButtons() {
    for (const Point b : {CloseGlyph(), MaxCentre(), MinCentre()}) {
      rig().Glide(ScreenOf(b).x, ScreenOf(b).y, Uniform(2, 8));
      Pause();
    }
    // The close button's hover face says the tracking thread still follows the pointer.
    if (!HoverClose()) failures_.push_back("no hover face on the close button");
    return "hover buttons";
  }

  // A press on a button, moved away before the release: nothing runs.
  std::string PressAndLeave() {
    const int which = Uniform(0, 2);
    const Point b = which == 0 ? CloseGlyph() : which == 1 ? MaxCentre() : MinCentre();
    const Point on = ScreenOf(b);
    rig().PressAt(on.x, on.y);
    const Point away = ScreenOf({std::min(60, CanvasRight() / 2), Uniform(60, std::max(61, Window().height - 20))});
    rig().Glide(away.x, away.y, Uniform(2, 6));
    Pause();
    rig().MoveTo(away.x + 1, away.y + 1);
    Pause();
    rig().Release();
    return which == 0 ? "press close, leave" : which == 1 ? "press maximize, leave" : "press minimize, leave";
  }

  // A gesture at a free point of the bar (see BarSpot), or a wander where there is none.
  std::string OnBar(const char* name, const std::function<void(Point)>& gesture) {
    const std::optional<Point> spot = BarSpot();
    if (!spot) return Wander();
    gesture(*spot);
    return name;
  }

  std::string ClickBar() {
    return OnBar("click bar", [&](Point p) {
      rig().Click(p.x, p.y);
      Pause();
    });
  }

  std::string DoubleClickBar() {
    return OnBar("double-click bar", [&](Point p) {
      rig().DoubleClick(p.x, p.y);
      WaitForQuiet();
    });
  }

  // The maximize button when normal, the restore button when maximized: a full click.
  std::string ClickMaxButton() {
    const Point p = ScreenOf(MaxCentre());
    rig().Click(p.x, p.y);
    WaitForQuiet();
    return "click maximize/restore";
  }

  // Drags the bar to a new place that keeps the window on the screen; from a maximized window
  // the drag first brings it back to its normal size.
  std::string DragBar() {
    const bool maximized = LooksMaximized();
    return OnBar(maximized ? "drag from maximized" : "drag", [&](Point grab) {
      rig().PressAt(grab.x, grab.y);
      const Rect g = Window();
      const int width = maximized ? kMaxNormalWidth : g.width, height = maximized ? kMaxNormalHeight : g.height;
      const int dx = grab.x - g.x, dy = grab.y - g.y;
      const int new_x = Uniform(0, std::max(0, kScreen.width - width));
      const int new_y = Uniform(0, std::max(0, kScreen.height - height));
      rig().Glide(std::clamp(new_x + dx, 0, kScreen.width - 1), std::clamp(new_y + dy, 0, kScreen.height - 1),
                  Uniform(4, 16));
      EndDrag();
    });
  }

  // The end of a drag of the bar: the button let go and the move played out.
  void EndDrag() {
    std::this_thread::sleep_for(Session::kSettle);
    rig().Release();
    Pause();
    WaitForQuiet();
  }

  // Resizes from the corner to a size that keeps the window on the screen and its bar usable.
  std::string ResizeCorner() {
    if (LooksMaximized()) return ClickMaxButton();
    const Rect g = Window();
    const int max_width = std::min(kMaxNormalWidth, kScreen.width - g.x);
    const int max_height = std::min(kMaxNormalHeight, kScreen.height - g.y);
    if (max_width < 160 || max_height < 110) return DragBar();
    ResizeTo(Uniform(160, max_width), Uniform(110, max_height));
    return "corner resize";
  }

  // A corner resize to a window of width x height (the canvas is one pixel less each way).
  ::testing::AssertionResult ResizeTo(int width, int height) {
    const Rect g = Window();
    const Point corner{g.x + g.width - 5, g.y + g.height - 5};
    rig().MoveTo(corner.x, corner.y);
    Pause();
    rig().MoveTo(corner.x + 1, corner.y + 1);  // the sizing cursor shows from the next motion
    Pause();
    rig().Press();
    rig().Glide(corner.x + 1 + width - g.width, corner.y + 1 + height - g.height, Uniform(4, 12));
    std::this_thread::sleep_for(50ms);
    rig().Release();
    // The resize polls the cursor every 10 ms and applies the position it reads after the pause in
    // which the button went up: a motion within that pause would still resize. A hand rests.
    Pause();
    return WaitForSize(width, height, 5s);
  }

  // Opens the box and answers Cancel, by the button or, after a click on its text, by Escape.
  std::string BoxAndCancel() { return Box(Chance(0.5)); }

  std::string Box(bool by_escape) {
    if (!PointerToClientArea()) failures_.push_back("faces did not come back before the box");
    const XWindow box = OpenBox();
    if (box == 0) {
      failures_.push_back("no box");
      return "box: none";
    }
    // While the box is open the window behind it keeps being painted.
    if (!WaitCanvasPixel(1, 100, kWhite, 2s) && !WaitCanvasPixel(CanvasRight() - 2, Window().height - 3, kWhite, 2s)) {
      failures_.push_back("the client area was not painted while the box was open");
    }
    if (!by_escape) {
      if (!AnswerBox(box, 1)) failures_.push_back("Cancel did not close the box");
      return "box, Cancel";
    }
    // Wine opens the box from the tracking thread without activating it; a click on its text gives
    // it the keyboard. Now and then that click leaves the box inactive (its caption stays grey) and
    // Escape goes nowhere: a second click, and last the Cancel button, answer it then.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const MessageBoxInfo info = rig().ReadMessageBox(kBoxCaption);
      rig().Click(info.rect.x + 20 + 5 * attempt, info.rect.y + info.rect.height / 2 - 10);
      rig().Key("Escape");
      if (rig().WaitForGone(box, 3s)) {
        if (attempt > 0) Note("Escape needed a second click on the box");
        return "box, Escape";
      }
    }
    Note("Escape left the box open after two clicks on it; Cancel answered it");
    if (!AnswerBox(box, 1)) failures_.push_back("neither Escape nor Cancel closed the box");
    return "box, Escape";
  }

  std::string ClickClientArea() {
    const Rect g = Window();
    const Point p = At(Uniform(5, std::max(6, g.width - 20)), Uniform(40, std::max(41, g.height - 20)));
    rig().Click(p.x, p.y);
    return "click client area";
  }

  // Until the screen round the window stops changing (a maximize or drag has played out).
  void WaitForQuiet() { rig().WaitForStill(kScreen, 150ms, 5s); }

  // ---- the normalised state for a memory sample ----

  // Restored, 201 x 201, the pointer over the client area; empty on success.
  std::string Normalise() {
    std::optional<NativeWindow> n = Native();
    if (!n) return "the window is not listed";
    if (n->style & kWsMinimize) {
      // Minimized shows as a small bar at the desktop's bottom left; a click there restores it.
      failures_.push_back("minimized, though no release was made on the minimize button");
      const Rect bar = Window();
      rig().DoubleClick(bar.x + bar.width / 2, bar.y + bar.height / 2);
      WaitForQuiet();
      n = Native();
      if (!n) return "the window is not listed";
    }
    if (n->style & kWsMaximize) {
      const Point restore = ScreenOf(MaxCentre());
      rig().Click(restore.x, restore.y);
      if (!WaitUntil(
              [&] {
                const std::optional<NativeWindow> now = Native();
                return now && (now->style & kWsMaximize) == 0;
              },
              10s)) {
        return "the restore button did not restore";
      }
      WaitForQuiet();
    }
    const Rect g = Window();
    if (g.x < 0 || g.y < 0 || g.x + g.width > kScreen.width - 8 || g.y + g.height > kScreen.height - 8) {
      // The corner must be on the screen to be taken: drag the window up and left first.
      const std::optional<Point> spot = BarSpot();
      if (!spot) return "no free bar to drag the window back by";
      const Point grab = *spot;
      rig().PressAt(grab.x, grab.y);
      rig().Glide(grab.x - g.x + 100, grab.y - g.y + 100, 10);
      EndDrag();
    }
    if ((Window().width != 201 || Window().height != 201) && !ResizeTo(201, 201)) {
      return "the corner did not bring the size back to 201 x 201 but " + RectName(Window());
    }
    Box(false);
    if (!PointerToClientArea()) return "the faces did not follow the pointer";
    // The main thread's passes have repainted the client area at the new size.
    if (!WaitCanvasPixel(100, 100, kWhite, 5s)) return "no white client area";
    return "";
  }

  void Seed(uint32_t seed) { random_.seed(seed); }

  std::vector<std::string> failures_;  // what went wrong in the last gesture, reported after it
  std::map<std::string, int> notes_;

 private:
  std::mt19937 random_;
};

std::string SampleText(const Sample& s) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(1);
  out << s.at_s << " s: " << MemoryName(s.memory);
  return out.str();
}

std::string TrailText(const std::deque<std::string>& trail) {
  std::string text = "\n  the last gestures (time, gesture -> window):";
  for (const std::string& t : trail) text += "\n    " + t;
  return text;
}

TEST_F(TarnwickSoakRandom, MinutesOfRandomPointerActivityKeepItAliveWithFlatMemory) {
  const long seconds = EnvNumber("TARNWICK_SOAK_SECONDS", 600);
  const bool verbose = EnvNumber("TARNWICK_SOAK_VERBOSE", 0) != 0;  // every gesture, the window and VmRSS
  const uint32_t seed = SoakSeed();
  std::cout << "random activity: " << seconds << " s, seed " << seed << " (TARNWICK_SOAK_SEED=" << seed
            << " replays the gestures; timing makes each run differ in detail)" << std::endl;
  Seed(seed);
  ASSERT_EQ(StartRun(), "");
  ASSERT_GT(pid(), 0) << "no Linux process runs tarnwick.exe";
  const Memory at_start = ProgramMemory();

  // Warm-up: one of each size-changing gesture and a box, so that first-time allocations (the
  // largest canvas, the box's resources, Wine's caches) are made before anything is measured.
  ASSERT_TRUE(PointerToClientArea()) << "the faces did not follow the pointer";
  DoubleClickBar();
  ASSERT_TRUE(LooksMaximized()) << "a double click on the bar did not maximize: " << RectName(Window());
  Box(false);
  ClickMaxButton();
  ASSERT_FALSE(LooksMaximized()) << "the restore button did not restore: " << RectName(Window());
  ASSERT_TRUE(ResizeTo(600, 500));
  Box(true);
  ASSERT_EQ(Normalise(), "");
  for (const std::string& f : failures_) ADD_FAILURE() << "warm-up: " << f;
  failures_.clear();
  const Memory after_warm_up = ProgramMemory();
  std::cout << "  at the first frame: " << MemoryName(at_start) << "\n"
            << "  after the warm-up: " << MemoryName(after_warm_up) << std::endl;

  using Gesture = std::string (TarnwickSoakRandom::*)();
  struct Weighted {
    Gesture gesture;
    int weight;
  };
  const std::vector<Weighted> gestures = {
      {&TarnwickSoakRandom::Wander, 30},         {&TarnwickSoakRandom::HoverButtons, 10},
      {&TarnwickSoakRandom::PressAndLeave, 10},  {&TarnwickSoakRandom::ClickBar, 8},
      {&TarnwickSoakRandom::DoubleClickBar, 6},  {&TarnwickSoakRandom::ClickMaxButton, 5},
      {&TarnwickSoakRandom::DragBar, 10},        {&TarnwickSoakRandom::ResizeCorner, 10},
      {&TarnwickSoakRandom::ClickClientArea, 6}, {&TarnwickSoakRandom::BoxAndCancel, 2},
  };
  int total_weight = 0;
  for (const Weighted& w : gestures) total_weight += w.weight;

  std::vector<Sample> samples;
  std::map<std::string, int> done;
  const auto begin = Clock::now();
  const auto end = begin + std::chrono::seconds(seconds);
  auto next_sample = begin;
  bool alive = true;
  std::string last_gesture = "warm-up";
  std::deque<std::string> trail;  // the last gestures and the window after each, for a failure
  while (alive) {
    const auto now = Clock::now();
    if (now >= next_sample || now >= end) {
      const std::string normal = Normalise();
      if (!normal.empty()) {
        ADD_FAILURE() << "at " << Seconds(Clock::now() - begin) << " s after \"" << last_gesture << "\": " << normal
                      << TrailText(trail);
        LeaveEvidence("normalise");
        alive = program().Running();
        if (!alive) {
          ADD_FAILURE() << "the program ended, status " << program().WaitForExit(0ms).value_or(-1);
          break;
        }
      } else {
        samples.push_back({Seconds(Clock::now() - begin), ProgramMemory()});
        if (verbose) std::cout << "  sample " << SampleText(samples.back()) << std::endl;
      }
      next_sample = Clock::now() + 10s;
      if (Clock::now() >= end) break;
    }
    int pick = Uniform(0, total_weight - 1);
    size_t i = 0;
    while (pick >= gestures[i].weight) pick -= gestures[i++].weight;
    try {
      last_gesture = (this->*gestures[i].gesture)();
    } catch (const rig::Error& e) {
      ADD_FAILURE() << "after \"" << last_gesture << "\": " << e.what();
      last_gesture = "rig error";
    }
    ++done[last_gesture];
    // No gesture but the box's own leaves the box open: if it is, a release acted where none was
    // made on the close button. It is answered with Cancel so that the run goes on.
    if (const std::vector<XWindow> boxes = rig().FindWindows(kBoxCaption); !boxes.empty()) {
      failures_.push_back("the box is open, though no release was made on the close button");
      if (!AnswerBox(boxes.back(), 1)) failures_.push_back("the unexpected box did not go on Cancel");
    }
    std::string where;
    try {
      where = RectName(Window());
    } catch (const rig::Error&) {
      where = "no window";
    }
    trail.push_back(std::to_string(Seconds(Clock::now() - begin)) + " s: " + last_gesture + " -> " + where + ", " +
                    std::to_string(ProgramMemory().rss_kib) + " KiB");
    if (verbose) std::cout << "    " << trail.back() << std::endl;
    if (trail.size() > 30) trail.pop_front();
    for (const std::string& f : failures_) ADD_FAILURE() << "\"" << last_gesture << "\": " << f << TrailText(trail);
    if (!failures_.empty()) LeaveEvidence("gesture");
    failures_.clear();
    if (!program().Running()) {
      alive = false;
      ADD_FAILURE() << "the program ended after \"" << last_gesture << "\" at " << Seconds(Clock::now() - begin)
                    << " s with status " << program().WaitForExit(0ms).value_or(-1) << TrailText(trail);
      LeaveEvidence("ended");
    }
  }
  const double ran_s = Seconds(Clock::now() - begin);

  std::cout << "random activity: ran " << ran_s << " s, " << samples.size() << " samples; gestures:";
  for (const auto& d : done) std::cout << " " << d.first << " " << d.second << ";";
  std::cout << "\n  Wine's ways:";
  if (notes_.empty()) std::cout << " none";
  for (const auto& n : notes_) std::cout << "\n    " << n.first << ": " << n.second;
  std::cout << "\n  samples (in the normalised state):";
  for (const Sample& s : samples) std::cout << "\n    " << SampleText(s);
  std::cout << std::endl;
  ASSERT_TRUE(alive) << "the program did not survive";
  ASSERT_FALSE(samples.empty());

  // Memory: the first minute's samples against the last minute's, by their medians; the resident
  // size as a whole and its anonymous part, where a leak would go.
  auto flat = [&](const char* name, long Memory::*field) {
    std::vector<double> first_minute, last_minute, all;
    for (const Sample& s : samples) {
      const double kib = static_cast<double>(s.memory.*field);
      all.push_back(kib);
      if (s.at_s <= 60) first_minute.push_back(kib);
      if (s.at_s >= ran_s - 60) last_minute.push_back(kib);
    }
    const double first = Median(first_minute), last = Median(last_minute);
    std::cout << "  " << name << ": start " << samples.front().memory.*field << " KiB, end "
              << samples.back().memory.*field << " KiB, min " << *std::min_element(all.begin(), all.end())
              << " KiB, max " << *std::max_element(all.begin(), all.end()) << " KiB; median of the first minute "
              << first << " KiB (" << first_minute.size() << " samples), of the last minute " << last << " KiB ("
              << last_minute.size() << " samples), change " << last - first << " KiB (tolerance " << kFlatToleranceKib
              << " KiB)" << std::endl;
    EXPECT_FALSE(first_minute.empty() || last_minute.empty()) << name << ": no samples to compare";
    EXPECT_LE(last - first, static_cast<double>(kFlatToleranceKib)) << name << " grew";
  };
  flat("VmRSS", &Memory::rss_kib);
  flat("RssAnon", &Memory::anon_kib);
  std::cout << "  VmSize start " << samples.front().memory.size_kib << " KiB, end " << samples.back().memory.size_kib
            << " KiB" << std::endl;

  // The end: the close button and OK.
  ASSERT_TRUE(PointerToClientArea()) << "the faces did not follow the pointer";
  const XWindow box = OpenBox();
  ASSERT_NE(box, 0u) << "no box at the end";
  ASSERT_TRUE(AnswerBox(box, 0)) << "OK did not close the box";
  EXPECT_EQ(AwaitExit(10s), "0");
}

}  // namespace
