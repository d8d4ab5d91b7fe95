// A table of the two button messages that are not a press, a bare release and a double click, on
// each of the three title-bar buttons: what runs, what the window does and which faces show.
#include <atomic>
#include <ostream>
#include <string>

#include "tests/unit/frame_test_support.h"

namespace {

constexpr uint32_t kPressedColors[] = {kRedPressed, kBluePressed, kGreenPressed};  // close, maximize, minimize


struct Runs {
  int close, maximize, minimize;
  bool operator==(const Runs& o) const { return close == o.close && maximize == o.maximize && minimize == o.minimize; }
};
std::ostream& operator<<(std::ostream& out, const Runs& r) {
  return out << "{close " << r.close << ", maximize " << r.maximize << ", minimize " << r.minimize << "}";
}

struct ClickCase {
  const char* name;
  uint32_t code;
  int x, y;  // canvas point strictly inside the button
  // What must follow.
  Runs runs;
  UINT show_cmd;
  Faces faces;
};
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

// The callbacks stand for the buttons' actions, so that a run is counted and the bar's own
// double-click maximize (built in, not a callback) shows apart from them.
// A bare release acts: the press before it is not asked for. A double click is no press and no
// release to a button, which only shows its hover face; it reaches the bar, which contains the
// buttons, and maximizes; the new bar is painted with every face normal, at the buttons' new places.
const ClickCase kCases[] = {
    {"BareReleaseOnClose", WM_LBUTTONUP, 186, 15, {1, 0, 0}, SW_SHOWNORMAL, {kHover, kNormal, kNormal}},
    {"BareReleaseOnMaximize", WM_LBUTTONUP, 160, 15, {0, 1, 0}, SW_SHOWNORMAL, {kNormal, kHover, kNormal}},
    {"BareReleaseOnMinimize", WM_LBUTTONUP, 134, 15, {0, 0, 1}, SW_SHOWNORMAL, {kNormal, kNormal, kHover}},
    {"DoubleClickOnClose", WM_LBUTTONDBLCLK, 186, 15, {0, 0, 0}, SW_SHOWMAXIMIZED, {kNormal, kNormal, kNormal}},
    {"DoubleClickOnMaximize", WM_LBUTTONDBLCLK, 160, 15, {0, 0, 0}, SW_SHOWMAXIMIZED, {kNormal, kNormal, kNormal}},
    {"DoubleClickOnMinimize", WM_LBUTTONDBLCLK, 134, 15, {0, 0, 0}, SW_SHOWMAXIMIZED, {kNormal, kNormal, kNormal}},
};

class ButtonClicks : public FrameTest, public ::testing::WithParamInterface<ClickCase> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    close_runs = maximize_runs = minimize_runs = 0;
    InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
    w.client_color = kWhite;
    w.on_close = CountClose;
    w.on_maximize = CountMaximize;
    w.on_minimize = CountMinimize;
  }
  // Queues one message and waits until the tracking thread waits on an empty queue again.
  void Deliver(uint32_t code, int x, int y) {
    sim::QueueMouse(code, x, y);
    ASSERT_TRUE(WaitForIdleReader()) << "message " << code << " at " << x << "," << y;
  }
  static Runs RunsSoFar() { return Runs{close_runs.load(), maximize_runs.load(), minimize_runs.load()}; }
  int PressedInkOnTheBar() {
    std::lock_guard<std::mutex> hold(FrameLock());
    const sim::Picture p = sim::Presented();
    int n = 0;
    for (uint32_t color : kPressedColors) n += CountOf(p, color, 0, 0, p.width, w.bar.bottom);
    return n;
  }
  int Posts() {
    int n = 0;
    for (const sim::Call& c : sim::Calls()) n += c.name == "PostMessageA";
    return n;
  }
};

TEST_P(ButtonClicks, RunWhatTheTableSays) {
  const ClickCase& c = GetParam();
  Open(&w);
  Deliver(WM_MOUSEMOVE, 100, 100);  // all faces normal first, so that any change shows
  ASSERT_EQ(FacesShown(w), (Faces{kNormal, kNormal, kNormal}));
  sim::ClearCalls();

  Deliver(c.code, c.x, c.y);
  EXPECT_EQ(RunsSoFar(), c.runs);
  EXPECT_EQ(sim::Window().show_cmd, c.show_cmd);
  const bool maximized = c.show_cmd == static_cast<UINT>(SW_SHOWMAXIMIZED);
  EXPECT_EQ(w.width, maximized ? GetSystemMetrics(SM_CXFULLSCREEN) : 200);
  EXPECT_EQ(w.height, maximized ? GetSystemMetrics(SM_CYMAXIMIZED) : 200);
  EXPECT_EQ(FacesShown(w), c.faces);
  EXPECT_EQ(PressedInkOnTheBar(), 0) << "no pressed face: neither message is a press";
  EXPECT_EQ(Posts(), 0) << "no drag of the bar";

  // Nor does the thread wait for a press's follow-up: a release far from every button, which a
  // press would have taken as its follow-up and acted on, runs nothing more.
  Deliver(WM_LBUTTONUP, 100, 150);
  EXPECT_EQ(RunsSoFar(), c.runs);
  EXPECT_EQ(sim::Window().show_cmd, c.show_cmd);
}

INSTANTIATE_TEST_SUITE_P(TitleButtons, ButtonClicks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

}  // namespace
