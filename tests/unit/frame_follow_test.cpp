// Tests of the frame following its native window when the system changes the window's size or
// show state behind the program's back: a restore, minimize or maximize from outside, another
// program's SetWindowPos, and the system's clamp of a size the program asked for.
#include <atomic>
#include <ostream>
#include <string>

#include "tests/unit/frame_test_support.h"

namespace {

class FollowTest : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    close_runs = 0;
    InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
    w.client_color = 0xFFFFFF;
    w.on_close = CountClose;
    handle = Open(&w);
  }
  // A quick click in the middle of a rectangle: the press and its release queued together.
  void Click(const Rect& r) {
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    sim::QueueMouse(WM_LBUTTONDOWN, x, y);
    sim::QueueMouse(WM_LBUTTONUP, x, y);
    ASSERT_TRUE(WaitForIdleReader());
  }
  // A button's rectangle as the record has it now.
  Rect ButtonRect(const TitleButton& button) {
    std::lock_guard<std::mutex> hold(FrameLock());
    return button.rect;
  }
  // The colour of the close cross's middle on the screen.
  uint32_t CloseGlyph() {
    std::lock_guard<std::mutex> hold(FrameLock());
    return sim::Presented().At(w.close_button.rect.left + 12, w.close_button.rect.top + 13);
  }
  // Record, canvas, bar, buttons and native window all of one size; the buttons hang from the
  // canvas's right end and their normal faces are on the screen there.
  void ExpectFrame(int width, int height, const std::string& where) {
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(w.width, width) << where;
    EXPECT_EQ(w.height, height) << where;
    EXPECT_EQ(w.bar.right, width) << where;
    const sim::Picture canvas = sim::Presented();
    EXPECT_EQ(canvas.width, width) << where;
    EXPECT_EQ(canvas.height, height) << where;
    EXPECT_EQ(sim::Window().width, width + 1) << where;
    EXPECT_EQ(sim::Window().height, height + 1) << where;
    const Rect close = w.close_button.rect;
    EXPECT_EQ(close.left, width - 26) << where;
    EXPECT_EQ(close.top, 2) << where;
    EXPECT_EQ(close.right, width - 2) << where;
    EXPECT_EQ(close.bottom, 28) << where;
    EXPECT_EQ(w.max_button.rect.left, width - 52) << where;
    EXPECT_EQ(w.min_button.rect.left, width - 78) << where;
    if (canvas.width == width && canvas.height == height) {
      EXPECT_EQ(canvas.At(close.left + 12, close.top + 13), kNormal) << where << ": the close face";
    }
  }
  UINT ShowCmd() { return sim::Window().show_cmd; }
  void DoubleClickTheBar() { Send(WM_LBUTTONDBLCLK, 60, 12); }

  HWND handle = nullptr;
};

// One change made to the window as the system or another program would make it (the test
// thread is not the tracking thread, and sim calls from it are the system's), and the frame the
// next mouse message must leave.
struct FollowCase {
  const char* name;
  void (*change)(FollowTest*);
  int width, height;  // the frame after the next message
  UINT show_cmd;
  int normal_width, normal_height;  // the size the restore button gives afterwards
};

const FollowCase kFollowCases[] = {
    {"RestoredAfterADoubleClickMaximize",
     [](FollowTest* f) {
       f->DoubleClickTheBar();
       ShowWindow(f->handle, SW_RESTORE);
     },
     200, 200, SW_SHOWNORMAL, 200, 200},
    {"RestoredAfterTheMaximizeButton",
     [](FollowTest* f) {
       f->Click(f->ButtonRect(f->w.max_button));
       ShowWindow(f->handle, SW_RESTORE);
     },
     200, 200, SW_SHOWNORMAL, 200, 200},
    {"RestoredMinimizedAndRestoredAfterADoubleClickMaximizeWithNoMessageBetween",
     [](FollowTest* f) {
       f->DoubleClickTheBar();
       ShowWindow(f->handle, SW_RESTORE);
       ShowWindow(f->handle, SW_MINIMIZE);
       ShowWindow(f->handle, SW_RESTORE);
     },
     200, 200, SW_SHOWNORMAL, 200, 200},
    {"MinimizedAndRestoredWithAMessageBetween",
     [](FollowTest* f) {
       ShowWindow(f->handle, SW_MINIMIZE);
       f->Send(WM_MOUSEMOVE, 20, 100);
       ShowWindow(f->handle, SW_RESTORE);
     },
     200, 200, SW_SHOWNORMAL, 200, 200},
    // A borderless window maximizes to the work area, 1920 x 1040 above the taskbar.
    {"Maximized", [](FollowTest* f) { ShowWindow(f->handle, SW_MAXIMIZE); }, 1919, 1039, SW_SHOWMAXIMIZED, 200,
     200},
    {"MaximizedWhileMinimized",
     [](FollowTest* f) {
       ShowWindow(f->handle, SW_MINIMIZE);
       f->Send(WM_MOUSEMOVE, 20, 100);
       ShowWindow(f->handle, SW_MAXIMIZE);
     },
     1919, 1039, SW_SHOWMAXIMIZED, 200, 200},
    {"Sized", [](FollowTest* f) { SetWindowPos(f->handle, nullptr, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER); },
     299, 249, SW_SHOWNORMAL, 299, 249},
    {"SizedBelowTheFramesLeastSize",
     [](FollowTest* f) { SetWindowPos(f->handle, nullptr, 0, 0, 5, 5, SWP_NOMOVE | SWP_NOZORDER); }, 20, 50,
     SW_SHOWNORMAL, 20, 50},
    // The system holds a window at its largest tracking size, 1932 x 1092.
    {"SizedPastTheSystemsLimit",
     [](FollowTest* f) { SetWindowPos(f->handle, nullptr, 0, 0, 5000, 5000, SWP_NOMOVE | SWP_NOZORDER); }, 1931,
     1091, SW_SHOWNORMAL, 1931, 1091},
    // As Wine holds a maximized window that the program asked to make taller than it allows.
    {"ClampedWhileMaximized",
     [](FollowTest* f) {
       f->DoubleClickTheBar();
       SetWindowPos(f->handle, nullptr, 0, 0, 1921, 1000, SWP_NOMOVE | SWP_NOZORDER);
     },
     1920, 999, SW_SHOWMAXIMIZED, 200, 200},
    // The thread's own restore is no system restore: a size the system sets after it is followed.
    {"SizedAfterTheRestoreButton",
     [](FollowTest* f) {
       f->DoubleClickTheBar();
       f->Click(f->ButtonRect(f->w.max_button));
       SetWindowPos(f->handle, nullptr, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER);
     },
     299, 249, SW_SHOWNORMAL, 299, 249},
    // The program's own changes are left as the program made them.
    {"MaximizedByADoubleClick", [](FollowTest* f) { f->DoubleClickTheBar(); }, 1920, 1056, SW_SHOWMAXIMIZED, 200,
     200},
    {"MinimizedByTheMinimizeButtonAndRestoredByTheMaximizeButton",
     [](FollowTest* f) {
       f->Click(f->ButtonRect(f->w.min_button));
       f->Click(f->ButtonRect(f->w.max_button));
     },
     200, 200, SW_SHOWNORMAL, 200, 200},
};

// Names the case in a failure instead of dumping its bytes.
void PrintTo(const FollowCase& c, std::ostream* out) { *out << c.name; }

class Following : public FollowTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(Following, TheFrameMatchesTheWindowByTheNextMessageAndRestoresToTheProgramsNormalSize) {
  const FollowCase& c = GetParam();
  c.change(this);
  Send(WM_MOUSEMOVE, 10, 40);
  EXPECT_EQ(ShowCmd(), c.show_cmd);
  ExpectFrame(c.width, c.height, "followed");

  // The buttons lie inside the window and work there.
  const Rect close = ButtonRect(w.close_button);
  Send(WM_MOUSEMOVE, (close.left + close.right) / 2, 15);
  EXPECT_EQ(CloseGlyph(), kHover);
  Click(close);
  EXPECT_EQ(close_runs.load(), 1);

  // Maximize (from the normal state) and restore: back to the last normal size the program had.
  if (c.show_cmd == SW_SHOWNORMAL) {
    Click(ButtonRect(w.max_button));
    EXPECT_EQ(ShowCmd(), static_cast<UINT>(SW_SHOWMAXIMIZED));
  }
  Click(ButtonRect(w.max_button));
  EXPECT_EQ(ShowCmd(), static_cast<UINT>(SW_SHOWNORMAL));
  Send(WM_MOUSEMOVE, 10, 40);  // the faces, which the restore's repaint of the bar covered
  ExpectFrame(c.normal_width, c.normal_height, "restored");
}

INSTANTIATE_TEST_SUITE_P(FromOutside, Following, ::testing::ValuesIn(kFollowCases),
                         [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

// A minimized window's rectangle is the system's, not one for the frame to take.
TEST_F(FollowTest, NothingIsFollowedWhileTheWindowIsMinimized) {
  Send(WM_MOUSEMOVE, 10, 40);
  ShowWindow(handle, SW_MINIMIZE);
  Send(WM_MOUSEMOVE, 10, 40);
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(w.width, 200);
    EXPECT_EQ(w.height, 200);
    EXPECT_EQ(sim::Presented().width, 200);
    EXPECT_EQ(sim::Presented().height, 200);
    EXPECT_EQ(sim::Window().width, 160);  // Windows' minimized size
    EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  }
  ShowWindow(handle, SW_RESTORE);
  Send(WM_MOUSEMOVE, 10, 40);
  ExpectFrame(200, 200, "restored");
}

// Sized to nothing or less by another program, the window keeps the frame's least size at once,
// so that the mouse still reaches it and the frame follows.
TEST_F(FollowTest, TheWindowNeverGetsSmallerThanTheFramesLeastSize) {
  const struct {
    int width, height;
    int outer_width, outer_height;  // what the system leaves
  } sizes[] = {{0, 0, 21, 51}, {-5, -5, 21, 51}, {5, 300, 21, 300}, {300, 5, 300, 51}, {21, 51, 21, 51}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    SetWindowPos(handle, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(sim::Window().width, size.outer_width);
    EXPECT_EQ(sim::Window().height, size.outer_height);
    Send(WM_MOUSEMOVE, 10, 40);
    ExpectFrame(size.outer_width - 1, size.outer_height - 1, "followed");
  }
}

// A callback that restores the window to a size of its own, as a program's own restore would.
void RestoreToAnOwnSize() {
  HWND native = static_cast<HWND>(KitWindowHandle());
  ShowWindow(native, SW_SHOWNORMAL);
  SetWindowPos(native, nullptr, 0, 0, 321, 241, SWP_NOMOVE);
}

// What a callback does to the show state is the program's own doing: the next message follows
// the size it left rather than taking its restore for the system's.
TEST_F(FollowTest, AShowStateChangeOfACallbackIsNotTakenForTheSystems) {
  DoubleClickTheBar();
  ASSERT_EQ(ShowCmd(), static_cast<UINT>(SW_SHOWMAXIMIZED));
  w.on_maximize = RestoreToAnOwnSize;
  Click(ButtonRect(w.max_button));
  ASSERT_EQ(ShowCmd(), static_cast<UINT>(SW_SHOWNORMAL));
  Send(WM_MOUSEMOVE, 10, 40);
  ExpectFrame(320, 240, "after the callback's restore");
  Send(WM_MOUSEMOVE, 12, 40);
  ExpectFrame(320, 240, "a message later");
}

}  // namespace
