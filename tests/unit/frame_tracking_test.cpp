// Tests of the mouse tracking thread, driven by scripted mouse messages, cursor and button state
// on the simulated host: faces, button actions, dragging, double clicks and corner resizing.
#include <atomic>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/frame_test_support.h"

namespace {


// A callback that holds the tracking thread until the test lets it go.
std::atomic<bool> callback_entered{false};
std::atomic<bool> callback_released{false};
void HoldingCallback() {
  callback_entered = true;
  WaitUntil([] { return callback_released.load(); }, 10000);
}

class Tracking : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    close_runs = maximize_runs = minimize_runs = 0;
    callback_entered = callback_released = false;
    InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
    w.client_color = kWhite;
  }
  void OpenIt() {
    Open(&w);
    origin_x = sim::Window().x;
    origin_y = sim::Window().y;
  }
  // Runs a scripted input and waits in the same way.
  template <typename Input>
  void Step(Input input) {
    input();
    ASSERT_TRUE(WaitForIdleReader());
  }
  // Presses the left button over the corner and waits until the resize polls: it has anchored
  // at the cursor, so a move from now on resizes.
  void PressAndWaitForResize() {
    const int sleeps = sim::SleepCount();
    sim::PressLeft();
    ASSERT_TRUE(WaitUntil([&] { return sim::SleepCount() > sleeps; })) << "the resize never polled: no Sleep";
  }
  // Queues a press and its follow-up together, as a quick click gives them.
  void Click(uint32_t first, int x1, int y1, uint32_t then, int x2, int y2) {
    sim::QueueMouse(first, x1, y1);
    sim::QueueMouse(then, x2, y2);
    ASSERT_TRUE(WaitForIdleReader());
  }
  // The colour at the centre of a button's glyph on the screen.
  uint32_t GlyphAt(const TitleButton& b, int dx, int dy) {
    std::lock_guard<std::mutex> hold(FrameLock());
    return sim::Presented().At(b.rect.left + dx, b.rect.top + dy);
  }
  uint32_t CloseGlyph() { return GlyphAt(w.close_button, 12, 13); }
  uint32_t MaxGlyph() { return GlyphAt(w.max_button, 3, 12); }        // the left edge: max and restore
  uint32_t RestoreOnlyGlyph() { return GlyphAt(w.max_button, 8, 20); }  // front square's left edge
  uint32_t MinGlyph() { return GlyphAt(w.min_button, 12, 13); }
  int MaxButtonCentre() {
    std::lock_guard<std::mutex> hold(FrameLock());
    return (w.max_button.rect.left + w.max_button.rect.right) / 2;
  }
  int Count(const std::string& name) {
    int n = 0;
    for (const sim::Call& c : sim::Calls()) n += c.name == name;
    return n;
  }
  int origin_x = 0, origin_y = 0;
};

TEST_F(Tracking, FacesAppearWithTheFirstMessageAndFollowThePointer) {
  OpenIt();
  EXPECT_EQ(CloseGlyph(), kWhite);  // no faces before the first message
  Send(WM_MOUSEMOVE, 50, 100);
  EXPECT_EQ(CloseGlyph(), kNormal);
  EXPECT_EQ(MaxGlyph(), kNormal);
  EXPECT_EQ(MinGlyph(), kNormal);

  const struct {
    int x, y;
    uint32_t close, max, min;
  } moves[] = {
      {186, 15, kHover, kNormal, kNormal},
      {160, 15, kNormal, kHover, kNormal},
      {134, 15, kNormal, kNormal, kHover},
      {174, 15, kNormal, kNormal, kNormal},  // on an edge: outside
      {186, 28, kNormal, kNormal, kNormal},
      {147, 10, kNormal, kNormal, kNormal},  // between minimize (right edge 146) and maximize
      {20, 100, kNormal, kNormal, kNormal},
  };
  for (const auto& m : moves) {
    Send(WM_MOUSEMOVE, m.x, m.y);
    EXPECT_EQ(CloseGlyph(), m.close) << m.x << "," << m.y;
    EXPECT_EQ(MaxGlyph(), m.max) << m.x << "," << m.y;
    EXPECT_EQ(MinGlyph(), m.min) << m.x << "," << m.y;
  }
}

// The system sends no message once the pointer has left the window: the faces stay as the last
// message put them, a hover face too, until the next message comes.
TEST_F(Tracking, TheFacesStayAsLastPutWhenThePointerLeavesTheWindowUntilTheNextMessage) {
  OpenIt();
  const struct {
    const char* button;
    int x, y;          // client point over the button
    int out_x, out_y;  // client point outside the window, where the pointer goes next
    uint32_t close, max, min;
  } cases[] = {
      {"close", 186, 15, 215, 15, kHover, kNormal, kNormal},
      {"maximize", 160, 15, 160, -10, kNormal, kHover, kNormal},
      {"minimize", 134, 15, 134, -10, kNormal, kNormal, kHover},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Step([&] { sim::MoveCursor(origin_x + c.x, origin_y + c.y); });
    const Faces hovered{c.close, c.max, c.min};
    ASSERT_EQ(FacesShown(w), hovered);
    Step([&] { sim::MoveCursor(origin_x + c.out_x, origin_y + c.out_y); });
    EXPECT_FALSE(WaitUntil([&] { return FacesShown(w) != hovered; }, 100))
        << "the faces changed to " << FacesShown(w) << " with no message";
    Step([&] { sim::MoveCursor(origin_x + 100, origin_y + 100); });  // back in: the next message
    EXPECT_EQ(FacesShown(w), (Faces{kNormal, kNormal, kNormal}));
  }
}

TEST_F(Tracking, PressShowsThePressedFaceAndReleaseRunsEachCallbackOnce) {
  w.on_close = CountClose;
  w.on_maximize = CountMaximize;
  w.on_minimize = CountMinimize;
  OpenIt();
  struct Case {
    const char* name;
    int x;
    std::atomic<int>* calls;
    uint32_t pressed;
    uint32_t (Tracking::*glyph)();
  };
  const Case cases[] = {{"close", 186, &close_runs, kRedPressed, &Tracking::CloseGlyph},
                        {"maximize", 160, &maximize_runs, kBluePressed, &Tracking::MaxGlyph},
                        {"minimize", 134, &minimize_runs, kGreenPressed, &Tracking::MinGlyph}};
  for (const Case& c : cases) {
    sim::QueueMouse(WM_LBUTTONDOWN, c.x, 15);
    // The thread waits for the follow-up without flushing; another flush shows the pressed face.
    ASSERT_TRUE(WaitUntil([&] {
      { std::lock_guard<std::mutex> hold(FrameLock()); KitFlushBatch(); }
      return (this->*c.glyph)() == c.pressed;
    })) << c.name << ": the glyph is " << ColorText((this->*c.glyph)()) << ", not " << ColorText(c.pressed);
    EXPECT_EQ(c.calls->load(), 0) << c.name;
    Send(WM_LBUTTONUP, c.x, 15);
    EXPECT_EQ(c.calls->load(), 1) << c.name;
  }
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));  // callbacks replace the actions
  EXPECT_EQ(w.width, 200);
}

TEST_F(Tracking, OnlyAReleaseRightAfterThePressActsWhereverItLies) {
  w.on_close = CountClose;
  OpenIt();
  // A release directly after the press runs the action even far from the button.
  Click(WM_LBUTTONDOWN, 186, 15, WM_LBUTTONUP, 50, 150);
  EXPECT_EQ(close_runs.load(), 1);
  // A move in between: the release comes in a later iteration, outside the button: nothing.
  Click(WM_LBUTTONDOWN, 186, 15, WM_MOUSEMOVE, 100, 100);
  Send(WM_LBUTTONUP, 50, 150);
  EXPECT_EQ(close_runs.load(), 1);
  // A release on the button's edge is outside it.
  Send(WM_LBUTTONUP, 174, 15);
  Send(WM_LBUTTONUP, 186, 2);
  EXPECT_EQ(close_runs.load(), 1);
  // A release strictly inside with no press before it acts.
  Send(WM_LBUTTONUP, 175, 3);
  EXPECT_EQ(close_runs.load(), 2);
}

TEST_F(Tracking, BuiltInActionsMinimizeMaximizeAndRestoreToTheLastNormalSize) {
  OpenIt();
  Click(WM_LBUTTONDOWN, 160, 15, WM_LBUTTONUP, 160, 15);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(w.width, GetSystemMetrics(SM_CXFULLSCREEN));
  EXPECT_EQ(w.height, GetSystemMetrics(SM_CYMAXIMIZED));

  // Maximized: the restore faces stand at the same rectangle, which moved with the bar's end.
  Send(WM_MOUSEMOVE, 500, 500);
  const int restore_x = w.max_button.rect.left + 12;
  EXPECT_EQ(MaxGlyph(), kNormal);
  EXPECT_EQ(RestoreOnlyGlyph(), kNormal);
  Send(WM_MOUSEMOVE, restore_x, 15);
  EXPECT_EQ(RestoreOnlyGlyph(), kHover);
  Click(WM_LBUTTONDOWN, restore_x, 15, WM_LBUTTONUP, restore_x, 15);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(w.width, 200);
  EXPECT_EQ(w.height, 200);
  EXPECT_EQ(sim::Window().width, 201);

  Click(WM_LBUTTONDOWN, 134, 15, WM_LBUTTONUP, 134, 15);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  // Minimized: the maximize button restores.
  Click(WM_LBUTTONDOWN, 160, 15, WM_LBUTTONUP, 160, 15);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(w.width, 200);
}

TEST_F(Tracking, OnMaximizeRunsInEveryShowStateAndMinimizeIgnoresIt) {
  w.on_maximize = CountMaximize;
  OpenIt();
  const int commands[] = {SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_SHOWNORMAL};
  int expected = 0;
  for (int command : commands) {
    ShowWindow(static_cast<HWND>(KitWindowHandle()), command);
    // A show state set from outside moves the button with the window's new size at the next
    // message: the click goes where the button is then.
    Send(WM_MOUSEMOVE, 100, 100);
    const int x = MaxButtonCentre();
    Click(WM_LBUTTONDOWN, x, 15, WM_LBUTTONUP, x, 15);
    EXPECT_EQ(maximize_runs.load(), ++expected) << command;
    EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(command)) << command;
  }
  Click(WM_LBUTTONDOWN, 134, 15, WM_LBUTTONUP, 134, 15);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(maximize_runs.load(), expected);
}

TEST_F(Tracking, AWindowThatIsNotResizableIgnoresItsMaximizeButtonAndCorner) {
  w.on_maximize = CountMaximize;
  for (int resizable : {0, 2}) {
    w.resizable = resizable;
    if (resizable == 0) OpenIt();
    Send(WM_MOUSEMOVE, 100, 100);
    EXPECT_EQ(MaxGlyph(), kNormal);
    Send(WM_MOUSEMOVE, 160, 15);
    EXPECT_EQ(MaxGlyph(), kNormal) << "no hover face on " << resizable;
    Click(WM_LBUTTONDOWN, 160, 15, WM_LBUTTONUP, 160, 15);
    EXPECT_EQ(maximize_runs.load(), 0);
    Send(WM_LBUTTONDBLCLK, 100, 15);
    EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
    Send(WM_MOUSEMOVE, 195, 195);
  }
  EXPECT_EQ(Count("SetClassLongPtrA"), 0);
  // A press on the maximize button of such a window starts a drag.
  sim::ClearCalls();
  Click(WM_LBUTTONDOWN, 160, 15, WM_LBUTTONUP, 160, 15);
  EXPECT_EQ(Count("PostMessageA"), 1);
}

// Over the maximize button of a window that is not resizable nothing is put: the button keeps the
// face it had, none before the first message, the hover face a resizable window put before its
// resizable changed. Outside the button its normal face is put, as for any button.
TEST_F(Tracking, OverTheMaximizeButtonOfAWindowThatIsNotResizableTheButtonKeepsItsLastFace) {
  w.resizable = 0;
  OpenIt();
  Send(WM_MOUSEMOVE, 160, 15);  // the first message: the other buttons get their normal faces
  EXPECT_EQ(FacesShown(w), (Faces{kNormal, kWhite, kNormal})) << "a face over the button, not resizable";
  Send(WM_MOUSEMOVE, 100, 100);
  EXPECT_EQ(MaxGlyph(), kNormal);
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    w.resizable = 1;
  }
  Send(WM_MOUSEMOVE, 160, 15);
  ASSERT_EQ(MaxGlyph(), kHover);
  for (int resizable : {0, 2}) {
    {
      std::lock_guard<std::mutex> hold(FrameLock());
      w.resizable = resizable;
    }
    Send(WM_MOUSEMOVE, 161, 16);
    EXPECT_EQ(MaxGlyph(), kHover) << "a face over the button of a window whose resizable is " << resizable;
  }
  Send(WM_MOUSEMOVE, 100, 100);
  EXPECT_EQ(MaxGlyph(), kNormal);
}

// The maximize button's built-in action follows the show state: a normal window maximizes, a
// minimized or maximized one restores. In any other (0: the window went while the release
// waited for the thread) the release runs nothing.
TEST_F(Tracking, TheMaximizeButtonsReleaseRunsNoBuiltInActionInAnyOtherShowState) {
  OpenIt();
  ASSERT_TRUE(WaitForIdleReader());
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    sim::QueueMouse(WM_LBUTTONUP, 160, 15);
    // Taken: the thread waits for the lock with the release, and the window goes meanwhile.
    ASSERT_TRUE(WaitUntil([] { return kit::MouseReadersWaiting() == 0; })) << "the release was not taken";
    KitCloseWindow();
    sim::ClearCalls();
  }
  // The thread ends at the closed window's empty queue once its iteration is done.
  ASSERT_TRUE(sim::WaitForThreads(5000)) << "the tracking thread did not end within 5 s";
  EXPECT_EQ(Count("ShowWindow"), 0) << "a maximize or restore ran";
  EXPECT_EQ(Count("SetWindowPos"), 0) << "the window was sized";
  EXPECT_EQ(w.width, 200);
  EXPECT_EQ(w.height, 200);
}

TEST_F(Tracking, APressOnTheBarStartsTheSystemsDragFromThePressPoint) {
  OpenIt();
  sim::ClearCalls();
  Send(WM_LBUTTONDOWN, 60, 12);
  const std::vector<sim::Call> calls = sim::Calls();
  int posts = 0;
  for (const sim::Call& c : calls) {
    if (c.name != "PostMessageA") continue;
    ++posts;
    EXPECT_EQ(c.args[1], static_cast<int64_t>(WM_NCLBUTTONDOWN));
    EXPECT_EQ(c.args[2], static_cast<int64_t>(HTCAPTION));
    EXPECT_EQ(c.args[3], (12 << 16) | 60);
  }
  EXPECT_EQ(posts, 1);
  // On the bar's edge, below it, or on a button: no drag.
  for (const auto& p : {std::pair<int, int>{60, 0}, {60, 30}, {0, 12}, {60, 100}}) {
    Send(WM_LBUTTONDOWN, p.first, p.second);
    Send(WM_LBUTTONUP, p.first, p.second);
  }
  Click(WM_LBUTTONDOWN, 186, 15, WM_MOUSEMOVE, 186, 15);
  EXPECT_EQ(Count("PostMessageA"), 1);
}

TEST_F(Tracking, TheSimulatedDragMovesTheWindowWithTheCursorAndSwallowsTheRelease) {
  w.on_close = CountClose;
  OpenIt();
  Step([&] { sim::MoveCursor(origin_x + 60, origin_y + 12); });
  Step([] { sim::PressLeft(); });  // queues the press over the bar
  ASSERT_TRUE(sim::IsDragging());
  sim::MoveCursor(origin_x + 160, origin_y + 62);
  EXPECT_EQ(sim::Window().x, origin_x + 100);
  EXPECT_EQ(sim::Window().y, origin_y + 50);
  sim::ReleaseLeft();
  EXPECT_FALSE(sim::IsDragging());
  // The release was swallowed: the next message the thread sees is this move.
  Send(WM_MOUSEMOVE, 10, 100);
  EXPECT_EQ(w.width, 200);
}

// A press on the bar of a maximized window brings it back to its normal size and show state, with
// the pressed point of the bar under the pointer at the same share of the bar's width, and the
// system's drag then moves it: the system leaves a maximized window where it is.
TEST_F(Tracking, APressOnAMaximizedBarRestoresItUnderThePointerAndDragsIt) {
  OpenIt();
  Click(WM_LBUTTONDOWN, 160, 15, WM_LBUTTONUP, 160, 15);
  ASSERT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  int maximized_width = 0;
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    maximized_width = w.width;
  }
  const sim::WindowState maximized = sim::Window();
  const int press_x = 300, press_y = 10;
  Step([&] { sim::MoveCursor(maximized.x + press_x, maximized.y + press_y); });
  Step([] { sim::PressLeft(); });
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(w.width, 200);
    EXPECT_EQ(w.height, 200);
  }
  const int left = maximized.x + press_x - press_x * 200 / maximized_width;
  EXPECT_EQ(sim::Window().x, left);
  EXPECT_EQ(sim::Window().y, maximized.y);
  EXPECT_EQ(sim::Window().width, 201);
  ASSERT_TRUE(sim::IsDragging());
  sim::MoveCursor(maximized.x + press_x + 100, maximized.y + press_y + 50);
  EXPECT_EQ(sim::Window().x, left + 100);
  EXPECT_EQ(sim::Window().y, maximized.y + 50);
  sim::ReleaseLeft();
  // Normal: the maximize faces show, and the normal size follows the record again.
  Send(WM_MOUSEMOVE, 100, 100);
  EXPECT_EQ(RestoreOnlyGlyph(), kWhite);
  EXPECT_EQ(MaxGlyph(), kNormal);
  Send(WM_LBUTTONDBLCLK, 60, 12);
  ASSERT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  Click(WM_LBUTTONDOWN, MaxButtonCentre(), 15, WM_LBUTTONUP, MaxButtonCentre(), 15);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(w.width, 200);
  EXPECT_EQ(sim::Window().x, left + 100);
}

// The press of a double click on a maximized bar restores the window; its double click maximizes
// it again: a double click on the bar leaves a window maximized.
TEST_F(Tracking, ADoubleClickOnAMaximizedBarEndsMaximized) {
  OpenIt();
  Send(WM_LBUTTONDBLCLK, 60, 12);
  ASSERT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  const int maximized_width = GetSystemMetrics(SM_CXFULLSCREEN);
  Send(WM_LBUTTONDOWN, 300, 10);
  Send(WM_LBUTTONUP, 300, 10);
  ASSERT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  // The pointer has not moved: it is over the same share of the normal window's bar.
  Send(WM_LBUTTONDBLCLK, 300 * 200 / maximized_width, 10);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  std::lock_guard<std::mutex> hold(FrameLock());
  EXPECT_EQ(w.width, maximized_width);
}

TEST_F(Tracking, ADoubleClickOnTheBarMaximizesAndKeepsAMaximizedWindowMaximized) {
  OpenIt();
  Send(WM_LBUTTONDBLCLK, 60, 12);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(w.width, GetSystemMetrics(SM_CXFULLSCREEN));
  Send(WM_LBUTTONDBLCLK, 60, 12);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(w.width, GetSystemMetrics(SM_CXFULLSCREEN));
  EXPECT_EQ(w.height, GetSystemMetrics(SM_CYMAXIMIZED));
}

TEST_F(Tracking, TheCornerShowsTheSizingCursorAndEverywhereElseTheArrow) {
  OpenIt();
  const struct {
    int x, y;
    bool sizing;
  } points[] = {{195, 195, true},  {191, 191, true},  {199, 199, true}, {190, 195, false},
                {195, 190, false}, {100, 100, false}, {200, 195, false}};
  for (const auto& p : points) {
    Send(WM_MOUSEMOVE, p.x, p.y);
    EXPECT_EQ(sim::Window().class_cursor, p.sizing ? sim::SizingCursor() : sim::ArrowCursor())
        << p.x << "," << p.y;
  }
}

// The class cursor is set only when the class has another one: a move that keeps the pointer where
// the cursor is right sets nothing, one into or out of the corner sets it once, and a cursor that
// someone else set on the class is put right at the next move.
TEST_F(Tracking, TheClassCursorIsSetOnlyWhenTheClassHasAnotherOne) {
  OpenIt();
  Send(WM_MOUSEMOVE, 100, 100);
  const struct {
    int x, y;
    int sets;  // SetClassLongPtrA calls the move makes
  } moves[] = {{101, 100, 0}, {195, 195, 1}, {196, 196, 0}, {100, 100, 1}, {102, 101, 0}};
  for (const auto& m : moves) {
    sim::ClearCalls();
    Send(WM_MOUSEMOVE, m.x, m.y);
    EXPECT_EQ(Count("SetClassLongPtrA"), m.sets) << m.x << "," << m.y;
  }
  SetClassLongPtrA(static_cast<HWND>(KitWindowHandle()), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(sim::SizingCursor()));
  sim::ClearCalls();
  Send(WM_MOUSEMOVE, 100, 101);
  EXPECT_EQ(Count("SetClassLongPtrA"), 1);
  EXPECT_EQ(sim::Window().class_cursor, sim::ArrowCursor());
}

TEST_F(Tracking, ACornerResizeFollowsTheCursorWithinBothLimits) {
  OpenIt();
  const int cx = origin_x + 195, cy = origin_y + 195;
  Step([&] { sim::MoveCursor(cx, cy); });
  ASSERT_EQ(sim::Window().class_cursor, sim::SizingCursor());
  PressAndWaitForResize();
  auto size_is = [&](int width, int height) -> ::testing::AssertionResult {
    if (WaitUntil([&] {
          std::lock_guard<std::mutex> hold(FrameLock());
          return w.width == width && w.height == height && sim::Window().width == width + 1 &&
                 sim::Window().height == height + 1;
        })) {
      return ::testing::AssertionSuccess();
    }
    std::lock_guard<std::mutex> hold(FrameLock());
    return ::testing::AssertionFailure() << "the record is " << w.width << " x " << w.height << " and the window "
                                         << sim::Window().width << " x " << sim::Window().height << ", not "
                                         << width << " x " << height << " and one pixel more each way";
  };
  sim::MoveCursor(cx + 50, cy + 30);
  EXPECT_TRUE(size_is(250, 230));
  sim::MoveCursor(cx - 190, cy + 10);  // width would be 10: keeps its last value
  EXPECT_TRUE(size_is(250, 210));
  sim::MoveCursor(cx - 180, cy - 160);  // width 20 is allowed; height 40 is under 50
  EXPECT_TRUE(size_is(20, 210));
  sim::MoveCursor(cx - 180, cy - 150);  // height 50 is the limit itself
  EXPECT_TRUE(size_is(20, 50));
  EXPECT_EQ(w.bar.right, 20);
  // Below both limits neither dimension is taken, yet the cursor moved: the step still applies the
  // size, the window sized once more to the one it keeps.
  const size_t sizings_before = sim::Sizings().size();
  sim::MoveCursor(cx - 190, cy - 170);
  EXPECT_TRUE(WaitUntil([&] { return sim::Sizings().size() > sizings_before; })) << "the step applied no size";
  EXPECT_TRUE(size_is(20, 50));
  ASSERT_FALSE(sim::Sizings().empty());
  EXPECT_EQ(sim::Sizings().back().width, 21);
  EXPECT_EQ(sim::Sizings().back().height, 51);

  // While the cursor stands still, nothing is applied: the window is not sized again.
  const size_t sizings = sim::Sizings().size();
  const int sleeps = sim::SleepCount();
  ASSERT_TRUE(WaitUntil([&] { return sim::SleepCount() >= sleeps + 5; }))
      << sim::SleepCount() - sleeps << " polls of the resize, not 5";
  EXPECT_EQ(sim::Sizings().size(), sizings);

  sim::ReleaseLeft();
  Send(WM_MOUSEMOVE, 5, 40);
  EXPECT_EQ(w.width, 20);
  EXPECT_EQ(w.height, 50);
}

TEST_F(Tracking, EachCornerResizeStepSizesTheWindowOnceToTheCanvasAndOnePixel) {
  OpenIt();
  const int cx = origin_x + 195, cy = origin_y + 195;
  Step([&] { sim::MoveCursor(cx, cy); });
  PressAndWaitForResize();
  sim::ClearCalls();
  // Growing, shrinking, and each side alone.
  const struct {
    int dx, dy;
  } moves[] = {{40, 20}, {-30, -50}, {-30, 0}, {0, 35}, {1, 1}};
  std::vector<std::pair<int, int>> expected;
  for (const auto& m : moves) {
    const int width = 200 + m.dx + (expected.empty() ? 0 : expected.back().first - 201);
    const int height = 200 + m.dy + (expected.empty() ? 0 : expected.back().second - 201);
    sim::MoveCursor(cx + width - 200, cy + height - 200);
    ASSERT_TRUE(WaitUntil([&] { return sim::Window().width == width + 1 && sim::Window().height == height + 1; }))
        << "the window is " << sim::Window().width << " x " << sim::Window().height << ", not one pixel more than "
        << width << " x " << height;
    expected.emplace_back(width + 1, height + 1);
  }
  sim::ReleaseLeft();
  Send(WM_MOUSEMOVE, 5, 40);

  const std::vector<sim::Size> sizings = sim::Sizings();
  std::vector<std::pair<int, int>> taken;
  for (const sim::Size& size : sizings) taken.emplace_back(size.width, size.height);
  EXPECT_EQ(taken, expected) << "every size the window took, in order: one native sizing per step";
  // Each step asks the kit for the native size with its flush; the thread itself sizes nothing.
  EXPECT_EQ(Count("SetWindowPos"), 0);
}

TEST_F(Tracking, ACornerResizeToTheEndsOfIntSaturatesTheSize) {
  OpenIt();
  // Off the screen's top-left, the cursor's travel from the corner to INT_MAX is more than an
  // int holds, and the size it asks for too.
  SetWindowPos(static_cast<HWND>(KitWindowHandle()), nullptr, -1000, -1000, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const int cx = -1000 + 195, cy = -1000 + 195;
  Step([&] { sim::MoveCursor(cx, cy); });
  ASSERT_EQ(sim::Window().class_cursor, sim::SizingCursor());
  PressAndWaitForResize();
  const struct {
    int x, y;
    int32_t width, height;  // the record's size afterwards
    int outer_width, outer_height;
  } steps[] = {
      {INT_MIN, INT_MIN, 200, 200, 201, 201},  // under both limits: the size stays
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)},
      {INT_MIN, INT_MAX, INT_MAX, INT_MAX, GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)},
      {cx + 50, cy + 30, 250, 230, 251, 231},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
    const size_t sizings = sim::Sizings().size();
    sim::MoveCursor(s.x, s.y);
    EXPECT_TRUE(WaitUntil([&] {
      std::lock_guard<std::mutex> hold(FrameLock());
      return sim::Sizings().size() > sizings && w.width == s.width && w.height == s.height;
    })) << [&] {
      std::lock_guard<std::mutex> hold(FrameLock());
      return "the record is " + std::to_string(w.width) + " x " + std::to_string(w.height) + " after " +
             std::to_string(sim::Sizings().size() - sizings) + " new native sizings";
    }();
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(w.bar.right, s.width);
    EXPECT_EQ(w.close_button.rect.right, s.width - 2);
    EXPECT_EQ(sim::Window().width, s.outer_width);
    EXPECT_EQ(sim::Window().height, s.outer_height);
  }
  sim::ReleaseLeft();
  Send(WM_MOUSEMOVE, 5, 40);
  EXPECT_EQ(w.width, 250);
  EXPECT_EQ(w.height, 230);
}

TEST_F(Tracking, ACornerResizeEndsWhenTheThreadIsToldToStopWhileTheButtonIsHeld) {
  OpenIt();
  Step([&] { sim::MoveCursor(origin_x + 195, origin_y + 195); });
  PressAndWaitForResize();
  StopFrameTracking();  // returns only once the thread has ended, the button still held
  EXPECT_TRUE(sim::WaitForThreads(5000)) << "the tracking thread did not end within 5 s";
  sim::ReleaseLeft();
}

TEST_F(Tracking, MessagesQueuedDuringACallbackAreDropped) {
  w.on_close = HoldingCallback;
  OpenIt();
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  ASSERT_TRUE(WaitUntil([] { return callback_entered.load(); })) << "the close callback was not called";
  // The box is open: a click on minimize queues up, and must not act afterwards.
  sim::QueueMouse(WM_LBUTTONDOWN, 134, 15);
  sim::QueueMouse(WM_LBUTTONUP, 134, 15);
  callback_released = true;
  ASSERT_TRUE(WaitForIdleReader());
  Send(WM_MOUSEMOVE, 100, 100);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
}

TEST_F(Tracking, MessagesQueuedDuringACornerResizeAreDropped) {
  OpenIt();
  const int cx = origin_x + 195, cy = origin_y + 195;
  Step([&] { sim::MoveCursor(cx, cy); });
  PressAndWaitForResize();
  sim::MoveCursor(cx + 20, cy + 20);
  ASSERT_TRUE(WaitUntil([&] { return sim::Window().width == 221; }))
      << "the window is " << sim::Window().width << " wide, not 221";
  sim::QueueMouse(WM_LBUTTONUP, 134, 15);  // a release on minimize, queued mid-resize
  Step([] { sim::ReleaseLeft(); });
  Send(WM_MOUSEMOVE, 100, 100);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
}

TEST_F(Tracking, WithoutOnCloseTheCloseButtonClosesTheWindowAndTheThreadEnds) {
  OpenIt();
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  EXPECT_TRUE(sim::WaitForThreads(5000)) << "the tracking thread did not end within 5 s";
  EXPECT_FALSE(sim::Window().exists);
  EXPECT_EQ(tracking_stopped.load(), 1);
  EXPECT_EQ(Count("CloseHandle"), 1);
}

// What a callback sees of its thread while it runs: whether its input is attached to the kit
// window's thread, and whether a WM_QUIT waits in its queue.
struct CallbackView {
  std::atomic<int> runs{0};
  std::atomic<bool> attached{false};
  std::atomic<bool> quit_waiting{false};
  std::atomic<DWORD> thread{0};
};
CallbackView callback_view;
void LookingCallback() {
  const DWORD self = GetCurrentThreadId();
  callback_view.thread = self;
  callback_view.attached = sim::InputAttached(self, GetWindowThreadProcessId(static_cast<HWND>(KitWindowHandle()), nullptr));
  MSG quit;
  callback_view.quit_waiting = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
  ++callback_view.runs;
}

TEST_F(Tracking, EachCallbackRunsWithTheThreadsInputAttachedToTheWindowThreadsAndDetachedAfter) {
  callback_view.runs = 0;
  w.on_close = LookingCallback;
  w.on_maximize = LookingCallback;
  w.on_minimize = LookingCallback;
  OpenIt();
  ASSERT_TRUE(WaitForIdleReader());
  const std::vector<DWORD> threads = sim::ThreadIds();
  ASSERT_EQ(threads.size(), 1u);
  const int centres[] = {186, MaxButtonCentre(), 134};
  for (int i = 0; i < 3; ++i) {
    Click(WM_LBUTTONDOWN, centres[i], 15, WM_LBUTTONUP, centres[i], 15);
    ASSERT_EQ(callback_view.runs.load(), i + 1) << "button at " << centres[i];
    EXPECT_EQ(callback_view.thread.load(), threads[0]) << "the callback ran on another thread than the tracking one";
    EXPECT_TRUE(callback_view.attached.load()) << "button at " << centres[i];
    EXPECT_EQ(sim::InputAttachments(), 0) << "still attached after the callback of the button at " << centres[i];
  }
  // Nothing stays attached between messages either.
  Send(WM_MOUSEMOVE, 100, 100);
  EXPECT_EQ(sim::InputAttachments(), 0);
}

TEST_F(Tracking, AQuitPostedToTheTrackingThreadIsDroppedBeforeACallback) {
  callback_view.runs = 0;
  w.on_close = LookingCallback;
  OpenIt();
  ASSERT_TRUE(WaitForIdleReader());
  const std::vector<DWORD> threads = sim::ThreadIds();
  ASSERT_EQ(threads.size(), 1u);
  sim::PostQuit(threads[0], 0);
  sim::PostQuit(threads[0], 0);
  Click(WM_LBUTTONDOWN, 186, 15, WM_LBUTTONUP, 186, 15);
  ASSERT_EQ(callback_view.runs.load(), 1);
  EXPECT_FALSE(callback_view.quit_waiting.load()) << "the callback found a WM_QUIT posted before it";
}

TEST_F(Tracking, TheThreadMakesAndDestroysAHiddenDialogWindowAndAttachesItsInputOnceAsItStarts) {
  OpenIt();
  ASSERT_TRUE(WaitForIdleReader());
  const std::vector<DWORD> threads = sim::ThreadIds();
  ASSERT_EQ(threads.size(), 1u);
  std::vector<std::vector<int64_t>> attachments;
  for (const sim::Call& c : sim::Calls()) {
    if (c.name == "AttachThreadInput") attachments.push_back(c.args);
  }
  const std::vector<std::vector<int64_t>> once = {{threads[0], sim::kWindowThreadId, TRUE},
                                                  {threads[0], sim::kWindowThreadId, FALSE}};
  EXPECT_EQ(attachments, once);
  EXPECT_EQ(sim::InputAttachments(), 0);
  const std::vector<sim::MadeWindow> made = sim::MadeWindows();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].class_name, "#32770");
  EXPECT_EQ(made[0].thread, threads[0]);
  EXPECT_EQ(made[0].style & static_cast<DWORD>(WS_VISIBLE), 0u);
  EXPECT_FALSE(made[0].exists) << "the window outlived the thread's start";
  // The kit window stays the one window the program shows, and following the mouse makes none.
  EXPECT_TRUE(sim::Window().exists);
  sim::ClearCalls();
  Send(WM_MOUSEMOVE, 186, 15);
  Send(WM_MOUSEMOVE, 100, 100);
  EXPECT_EQ(Count("CreateWindowExA"), 0);
}

}  // namespace

namespace {

// The program's own stop, from one of its callbacks: it cannot wait for the thread it runs on.
void StopFromTheCallback() {
  ++close_runs;
  StopFrameTracking();
}

TEST_F(Tracking, StopFrameTrackingFromACallbackReturnsAndTheThreadEndsAfterIt) {
  w.on_close = StopFromTheCallback;
  OpenIt();
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  EXPECT_TRUE(sim::WaitForThreads(5000)) << "the tracking thread did not end within 5 s";
  EXPECT_EQ(close_runs.load(), 1);
  EXPECT_EQ(tracking_stopped.load(), 1);
  EXPECT_TRUE(sim::Window().exists) << "a stop leaves the window open";
}

// A left-handed user's buttons are swapped: the left button is the physical right one, which is
// the one a resize from the corner must watch.
TEST_F(Tracking, ACornerResizeFollowsTheUsersLeftButtonWhenTheButtonsAreSwapped) {
  sim::SwapButtons(true);
  OpenIt();
  const int cx = origin_x + 195, cy = origin_y + 195;
  Step([&] { sim::MoveCursor(cx, cy); });
  PressAndWaitForResize();
  sim::MoveCursor(cx + 40, cy + 25);
  EXPECT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> hold(FrameLock());
    return w.width == 240 && w.height == 225 && sim::Window().width == 241;
  })) << "the record is " << w.width << " x " << w.height << ", not 240 x 225";
  sim::ReleaseLeft();
  Send(WM_MOUSEMOVE, 5, 40);
  sim::MoveCursor(cx + 80, cy + 80);  // the button is up: no more resizing
  Send(WM_MOUSEMOVE, 5, 40);
  std::lock_guard<std::mutex> hold(FrameLock());
  EXPECT_EQ(w.width, 240);
  EXPECT_EQ(w.height, 225);
}

}  // namespace

namespace {

// The window's mouse queue is the tracking thread's: a program's thread that reads it while the
// window is open takes none of the frame's messages (a Debug build stops at that mistake, which
// the kit's own test shows), and the buttons still answer.
TEST_F(Tracking, AProgramThatReadsTheMouseQueueTakesNoneOfTheFramesMessages) {
#ifndef NDEBUG
  GTEST_SKIP() << "a Debug build stops at the misuse (KitMouse.AClaimedQueueIsItsReadersAlone)";
#else
  w.on_close = CountClose;
  OpenIt();
  ASSERT_TRUE(WaitForIdleReader());
  KitFlushMouseMessages();
  EXPECT_EQ(KitNextMouseMessage().message, 0u);
  Click(WM_LBUTTONDOWN, 186, 15, WM_LBUTTONUP, 186, 15);
  EXPECT_TRUE(WaitUntil([] { return close_runs.load() == 1; })) << "the close button did not run";
#endif
}

}  // namespace
