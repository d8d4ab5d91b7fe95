// Tests of the simulated window manager itself: the behaviour of Windows that the frame window
// and demo tests rely on when they run on the simulated host.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_host.h"
#include "platform/native_window.h"
#include "platform/sim/sim.h"
#include "tests/unit/wait_until.h"

namespace {

// The client origin of a freshly opened captioned window: frame 3 at the side, caption 23 and
// frame 3 above.
constexpr int kClientLeft = sim::kDefaultX + 3;
constexpr int kClientTop = sim::kDefaultY + 3 + 23;
// Queued after the input under test, so that reading the queue never waits for nothing.
constexpr int kSentinelX = -7;

// Every test starts and ends with a fresh simulation and kit.
class SimWindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
  void TearDown() override { sim::Reset(); }
};

// Opens the kit window as the program does and returns its native handle.
// Presents the whole of a frame, as the kit does for a frame of a size the window has not shown.
void PresentWhole(const uint32_t* pixels, int width, int height) {
  const kit::PixelRect all{0, 0, width, height};
  kit::HostPresent(pixels, width, height, width, &all, 1);
}

HWND OpenKitWindow(int width = 200, int height = 200, int flags = KIT_DBLCLKS) {
  return static_cast<HWND>(KitOpenWindow(width, height, flags));
}

// Takes the kit window's frame away as the frame window does: borderless, canvas size + 1.
void StripFrame(HWND window, int width = 200, int height = 200) {
  SetWindowLongA(window, GWL_STYLE, WS_VISIBLE);
  SetWindowPos(window, nullptr, 0, 0, width + 1, height + 1, SWP_NOMOVE);
}

// Every mouse message queued so far, in order, read through the kit's own queue.
std::vector<KitMouseMessage> DrainMouse() {
  sim::QueueMouse(WM_MOUSEWHEEL, kSentinelX, kSentinelX);
  std::vector<KitMouseMessage> messages;
  for (;;) {
    const KitMouseMessage m = KitNextMouseMessage();
    if (m.message == WM_MOUSEWHEEL && m.x == kSentinelX && m.y == kSentinelX) return messages;
    messages.push_back(m);
  }
}

// The outer rectangle of the window as GetWindowRect gives it.
RECT RectOf(HWND window) {
  RECT r{-1, -1, -1, -1};
  EXPECT_TRUE(GetWindowRect(window, &r));
  return r;
}

// Compares rectangles field by field with a readable failure.
void ExpectRect(const RECT& actual, LONG left, LONG top, LONG right, LONG bottom,
                const std::string& where) {
  EXPECT_EQ(actual.left, left) << where;
  EXPECT_EQ(actual.top, top) << where;
  EXPECT_EQ(actual.right, right) << where;
  EXPECT_EQ(actual.bottom, bottom) << where;
}

// The placement as the tracking thread reads it, with Windows' record length.
WINDOWPLACEMENT PlacementOf(HWND window) {
  WINDOWPLACEMENT p{};
  p.length = 44;
  EXPECT_TRUE(GetWindowPlacement(window, &p));
  return p;
}

// The native handle value a LONG_PTR carries, as the program passes cursors to SetClassLongPtrA.
LONG_PTR AsLongPtr(HCURSOR cursor) { return reinterpret_cast<LONG_PTR>(cursor); }

TEST_F(SimWindowManagerTest, KitWindowOpensCaptionedAtTheDefaultPositionWithoutLogging) {
  struct Case {
    int flags;
    bool double_clicks;
  };
  for (const Case c : {Case{KIT_DBLCLKS, true}, Case{0, false}}) {
    sim::Reset();
    const HWND window = OpenKitWindow(200, 200, c.flags);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(static_cast<HWND>(kit::HostWindowHandle()), window);
    const sim::WindowState w = sim::Window();
    EXPECT_TRUE(w.exists);
    EXPECT_EQ(w.style, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE | WS_CLIPSIBLINGS);
    EXPECT_EQ(w.x, sim::kDefaultX);
    EXPECT_EQ(w.y, sim::kDefaultY);
    EXPECT_EQ(w.width, 200 + 2 * 3);
    EXPECT_EQ(w.height, 200 + 23 + 2 * 3);
    EXPECT_EQ(w.show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(w.class_cursor, sim::ArrowCursor());
    EXPECT_FALSE(sim::IsDragging());
    EXPECT_EQ(w.double_clicks, c.double_clicks) << "flags " << c.flags;
    EXPECT_EQ(sim::Calls().size(), 0u) << "host calls are not the program's native calls";
  }
}

TEST_F(SimWindowManagerTest, PressAndReleaseOverTheClientAreaQueueClientCoordinates) {
  struct Case {
    const char* name;
    bool borderless;
    int screen_x, screen_y;
    bool queued;
    int client_x, client_y;
  };
  const Case cases[] = {
      {"captioned, client top-left", false, kClientLeft, kClientTop, true, 0, 0},
      {"captioned, client bottom-right", false, kClientLeft + 199, kClientTop + 199, true, 199,
       199},
      {"captioned, left frame", false, kClientLeft - 1, kClientTop, false, 0, 0},
      {"captioned, caption", false, kClientLeft, kClientTop - 1, false, 0, 0},
      {"captioned, right frame", false, kClientLeft + 200, kClientTop, false, 0, 0},
      {"captioned, bottom frame", false, kClientLeft, kClientTop + 200, false, 0, 0},
      {"borderless, outer top-left", true, sim::kDefaultX, sim::kDefaultY, true, 0, 0},
      {"borderless, the extra pixel", true, sim::kDefaultX + 200, sim::kDefaultY + 200, true, 200,
       200},
      {"borderless, right of it", true, sim::kDefaultX + 201, sim::kDefaultY, false, 0, 0},
      {"borderless, above it", true, sim::kDefaultX, sim::kDefaultY - 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    sim::Reset();
    const HWND window = OpenKitWindow();
    if (c.borderless) StripFrame(window);
    sim::MoveCursor(c.screen_x, c.screen_y);
    sim::PressLeft();
    sim::ReleaseLeft();
    const std::vector<KitMouseMessage> got = DrainMouse();
    if (!c.queued) {
      EXPECT_EQ(got.size(), 0u) << c.name;
      continue;
    }
    ASSERT_EQ(got.size(), 3u) << c.name;
    const uint32_t codes[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP};
    const bool lbutton[] = {false, true, false};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(got[i].message, codes[i]) << c.name << " #" << i;
      EXPECT_EQ(got[i].x, c.client_x) << c.name << " #" << i;
      EXPECT_EQ(got[i].y, c.client_y) << c.name << " #" << i;
      EXPECT_EQ(got[i].lbutton, lbutton[i]) << c.name << " #" << i;
      EXPECT_FALSE(got[i].ctrl || got[i].shift || got[i].mbutton || got[i].rbutton);
      EXPECT_EQ(got[i].wheel, 0);
    }
  }
}

TEST_F(SimWindowManagerTest, NoMouseMessagesReachAMinimizedOrClosedWindow) {
  struct Case {
    const char* name;
    void (*make_unreachable)(HWND);
  };
  const Case cases[] = {
      {"minimized", [](HWND w) { ShowWindow(w, SW_SHOWMINIMIZED); }},
      {"hidden", [](HWND w) { SetWindowLongA(w, GWL_STYLE, 0); }},
      {"closed", [](HWND) { KitCloseWindow(); }},
  };
  for (const Case& c : cases) {
    sim::Reset();
    const HWND window = OpenKitWindow();
    c.make_unreachable(window);
    // A minimized window is off-screen, so aim where the window was and where it is now.
    for (const POINT at :
         {POINT{kClientLeft + 5, kClientTop + 5}, POINT{-32000 + 5, -32000 + 30}}) {
      sim::MoveCursor(at.x, at.y);
      sim::PressLeft();
      sim::ReleaseLeft();
    }
    EXPECT_EQ(DrainMouse().size(), 0u) << c.name;
  }
}

TEST_F(SimWindowManagerTest, CaptionDragMovesTheWindowWithTheCursorAndSwallowsTheRelease) {
  const HWND window = OpenKitWindow();
  StripFrame(window);
  sim::MoveCursor(sim::kDefaultX + 50, sim::kDefaultY + 10);
  sim::PressLeft();
  ASSERT_EQ(DrainMouse().size(), 2u);  // the move and the press

  EXPECT_TRUE(PostMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, (10 << 16) | 50));
  EXPECT_TRUE(sim::IsDragging());

  struct Step {
    int cursor_x, cursor_y;
    int window_x, window_y;
  };
  const Step steps[] = {
      {sim::kDefaultX + 80, sim::kDefaultY + 50, sim::kDefaultX + 30, sim::kDefaultY + 40},
      {sim::kDefaultX + 20, sim::kDefaultY + 5, sim::kDefaultX - 30, sim::kDefaultY - 5},
      {10, 10, 10 - 50, 10 - 10},
      {400, 300, 400 - 50, 300 - 10},
  };
  for (const Step& s : steps) {
    sim::MoveCursor(s.cursor_x, s.cursor_y);
    const RECT r = RectOf(window);
    ExpectRect(r, s.window_x, s.window_y, s.window_x + 201, s.window_y + 201,
               "cursor at " + std::to_string(s.cursor_x) + "," + std::to_string(s.cursor_y));
  }
  sim::ReleaseLeft();
  EXPECT_FALSE(sim::IsDragging());
  EXPECT_EQ(DrainMouse().size(), 0u) << "no move during the drag, no release after it";

  // The drag is over: the window stays put and the cursor's moves reach it again.
  sim::MoveCursor(400 - 50 + 7, 300 - 10 + 9);
  ExpectRect(RectOf(window), 350, 290, 551, 491, "after the drag");
  const std::vector<KitMouseMessage> after = DrainMouse();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(after[0].x, 7);
  EXPECT_EQ(after[0].y, 9);

  // With the button up, or anywhere but the caption, nothing starts.
  EXPECT_TRUE(PostMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, 0));
  EXPECT_FALSE(sim::IsDragging());
  sim::PressLeft();
  EXPECT_TRUE(PostMessageA(window, WM_NCLBUTTONDOWN, 5, 0));  // a press on another frame part
  EXPECT_FALSE(sim::IsDragging());
  sim::ReleaseLeft();
  ASSERT_EQ(DrainMouse().size(), 2u) << "a press and release that no drag took";

  // A maximized window is not moved by the caption drag.
  ShowWindow(window, SW_SHOWMAXIMIZED);
  sim::PressLeft();
  EXPECT_TRUE(PostMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, 0));
  EXPECT_FALSE(sim::IsDragging());
  sim::ReleaseLeft();
}

TEST_F(SimWindowManagerTest, PostedMouseMessagesReachTheKitQueueEvenWhenInputCannot) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    int x, y;
    bool lbutton, rbutton, shift, ctrl;
    int wheel;
  };
  const Case cases[] = {
      {"move to -1,-1", WM_MOUSEMOVE, 0, static_cast<LPARAM>(0xFFFFFFFFu), -1, -1, false, false,
       false, false, 0},
      {"press with keys", WM_LBUTTONDOWN, 0x0001 | 0x0004 | 0x0008, (15 << 16) | 186, 186, 15, true,
       false, true, true, 0},
      {"right button held", WM_MOUSEMOVE, 0x0002, (2 << 16) | 3, 3, 2, false, true, false, false,
       0},
      {"wheel", WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF880000u), (20 << 16) | 10, 10, 20, false,
       false, false, false, -120},
  };
  const HWND window = OpenKitWindow();
  ShowWindow(window, SW_SHOWMINIMIZED);
  std::future<int> box =
      std::async(std::launch::async, [&] { return MessageBoxA(window, "t", "c", MB_OKCANCEL); });
  ASSERT_TRUE(sim::WaitForBox(10000)) << "no box opened within 10 s";
  for (const Case& c : cases) {
    EXPECT_TRUE(PostMessageA(window, c.message, c.wparam, c.lparam)) << c.name;
    const KitMouseMessage m = KitNextMouseMessage();
    EXPECT_EQ(m.message, c.message) << c.name;
    EXPECT_EQ(m.x, c.x) << c.name;
    EXPECT_EQ(m.y, c.y) << c.name;
    EXPECT_EQ(m.lbutton, c.lbutton) << c.name;
    EXPECT_EQ(m.rbutton, c.rbutton) << c.name;
    EXPECT_EQ(m.shift, c.shift) << c.name;
    EXPECT_EQ(m.ctrl, c.ctrl) << c.name;
    EXPECT_EQ(m.wheel, c.wheel) << c.name;
  }
  sim::AnswerBox(IDCANCEL);
  EXPECT_EQ(box.get(), IDCANCEL);

  // Nothing but mouse messages is queued, and nothing at all for a window that is gone.
  EXPECT_TRUE(PostMessageA(window, WM_CLOSE, 0, 0));
  EXPECT_TRUE(PostMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, 0));
  KitCloseWindow();
  EXPECT_FALSE(PostMessageA(window, WM_MOUSEMOVE, 0, 0));
  EXPECT_EQ(DrainMouse().size(), 0u);
}

TEST_F(SimWindowManagerTest, ASecondQuickPressAtTheSamePointIsADoubleClick) {
  struct Case {
    const char* name;
    int flags;
    int dx, dy;           // second press relative to the first
    bool drag_between;    // the first press started a caption drag, as on the title bar
    bool wait_past_time;  // the double-click time runs out before the second press
    uint32_t second;
  };
  const Case cases[] = {
      {"same point", KIT_DBLCLKS, 0, 0, false, false, WM_LBUTTONDBLCLK},
      {"2 px off", KIT_DBLCLKS, 2, -2, false, false, WM_LBUTTONDBLCLK},
      {"3 px off", KIT_DBLCLKS, 3, 0, false, false, WM_LBUTTONDOWN},
      {"3 px lower", KIT_DBLCLKS, 0, 3, false, false, WM_LBUTTONDOWN},
      {"class without double clicks", 0, 0, 0, false, false, WM_LBUTTONDOWN},
      {"after a caption drag that did not move", KIT_DBLCLKS, 0, 0, true, false, WM_LBUTTONDBLCLK},
      {"after the double-click time", KIT_DBLCLKS, 0, 0, false, true, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    sim::Reset();
    const HWND window = OpenKitWindow(200, 200, c.flags);
    StripFrame(window);
    const int x = sim::kDefaultX + 60;
    const int y = sim::kDefaultY + 12;
    sim::MoveCursor(x, y);
    sim::PressLeft();
    if (c.drag_between) PostMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, (12 << 16) | 60);
    sim::ReleaseLeft();
    if (c.wait_past_time) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(510);
      while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    sim::MoveCursor(x + c.dx, y + c.dy);
    sim::PressLeft();
    sim::ReleaseLeft();
    // A third press right away begins a new pair.
    sim::PressLeft();
    sim::ReleaseLeft();

    std::vector<uint32_t> presses;
    for (const KitMouseMessage& m : DrainMouse()) {
      if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK)
        presses.push_back(m.message);
    }
    ASSERT_EQ(presses.size(), 3u) << c.name;
    EXPECT_EQ(presses[0], WM_LBUTTONDOWN) << c.name;
    EXPECT_EQ(presses[1], c.second) << c.name;
    if (c.second == WM_LBUTTONDBLCLK) {
      EXPECT_EQ(presses[2], WM_LBUTTONDOWN) << c.name;
    }
  }
}

TEST_F(SimWindowManagerTest, ShowStatesMoveTheWindowAndPlacementReportsThem) {
  const HWND window = OpenKitWindow();
  StripFrame(window);
  const RECT normal{sim::kDefaultX, sim::kDefaultY, sim::kDefaultX + 201, sim::kDefaultY + 201};
  const RECT maximized{0, 0, 1920, 1040};  // the work area: no border to hide off-screen
  const RECT minimized{-32000, -32000, -32000 + 160, -32000 + 28};
  struct Step {
    int command;
    UINT show_cmd;
    RECT rect;
  };
  const Step steps[] = {
      {SW_SHOWMAXIMIZED, 3, maximized}, {SW_SHOWMAXIMIZED, 3, maximized},
      // Minimized while maximized, a restore brings it back maximized, as Wine does.
      {SW_SHOWMINIMIZED, 2, minimized}, {SW_SHOWNORMAL, 3, maximized},
      {SW_SHOWNORMAL, 1, normal},       {SW_SHOWMINIMIZED, 2, minimized},
      {SW_SHOWNORMAL, 1, normal},       {SW_SHOWMINIMIZED, 2, minimized},
      {SW_SHOWMAXIMIZED, 3, maximized}, {SW_SHOWNORMAL, 1, normal},
      {SW_SHOWNORMAL, 1, normal},
  };
  for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
    const Step& s = steps[i];
    const std::string where =
        "step " + std::to_string(i) + " ShowWindow(" + std::to_string(s.command) + ")";
    ShowWindow(window, s.command);
    const WINDOWPLACEMENT p = PlacementOf(window);
    EXPECT_EQ(p.showCmd, s.show_cmd) << where;
    EXPECT_EQ(sim::Window().show_cmd, s.show_cmd) << where;
    // The two state bits tell the same, as on Windows.
    EXPECT_EQ(IsIconic(window) != FALSE, s.show_cmd == SW_SHOWMINIMIZED) << where;
    EXPECT_EQ(IsZoomed(window) != FALSE, s.show_cmd == SW_SHOWMAXIMIZED) << where;
    ExpectRect(RectOf(window), s.rect.left, s.rect.top, s.rect.right, s.rect.bottom, where);
    ExpectRect(p.rcNormalPosition, normal.left, normal.top, normal.right, normal.bottom, where);
    EXPECT_EQ(sim::Window().style, WS_VISIBLE | WS_CLIPSIBLINGS) << where;
  }

  // Sizing a maximized window keeps it maximized and keeps the size to restore to.
  ShowWindow(window, SW_SHOWMAXIMIZED);
  SetWindowPos(window, nullptr, 0, 0, 1920 + 1, 1056 + 1, SWP_NOMOVE);
  ExpectRect(RectOf(window), 0, 0, 1921, 1057, "sized while maximized");
  EXPECT_EQ(PlacementOf(window).showCmd, 3u);
  ShowWindow(window, SW_SHOWNORMAL);
  ExpectRect(RectOf(window), normal.left, normal.top, normal.right, normal.bottom, "restored");

  // A window that still has its frame maximizes to the maximized size.
  sim::Reset();
  const HWND framed = OpenKitWindow();
  ShowWindow(framed, SW_SHOWMAXIMIZED);
  ExpectRect(RectOf(framed), 0, 0, 1936, 1056, "framed, maximized");
}

// Another program restores, minimizes and maximizes the window with the commands a taskbar or
// a keyboard shortcut uses. As measured under Wine 8 on a borderless window, a maximize fills the
// work area and a restore brings back the normal rectangle, also after the window was sized while
// maximized, except that a window minimized while maximized comes back maximized; a minimized
// window sits where Windows puts it (Wine's virtual desktop shows a bar at the bottom left
// instead).
TEST_F(SimWindowManagerTest, TheRestoreMinimizeAndMaximizeCommandsOfOtherProgramsMoveTheWindow) {
  const HWND window = OpenKitWindow();
  StripFrame(window);
  const RECT normal{sim::kDefaultX, sim::kDefaultY, sim::kDefaultX + 201, sim::kDefaultY + 201};
  struct Step {
    const char* name;
    int command;
    int sized_cx, sized_cy;  // a SetWindowPos after the command, or 0
    UINT show_cmd;
    RECT rect;
  };
  const Step steps[] = {
      {"maximize", SW_MAXIMIZE, 0, 0, 3, {0, 0, 1920, 1040}},
      {"restore", SW_RESTORE, 0, 0, 1, normal},
      {"maximize, then sized", SW_MAXIMIZE, 1921, 1057, 3, {0, 0, 1921, 1057}},
      {"restore of the sized one", SW_RESTORE, 0, 0, 1, normal},
      {"minimize", SW_MINIMIZE, 0, 0, 2, {-32000, -32000, -32000 + 160, -32000 + 28}},
      {"restore of the minimized one", SW_RESTORE, 0, 0, 1, normal},
      {"restore of a normal one", SW_RESTORE, 0, 0, 1, normal},
      {"maximize again", SW_MAXIMIZE, 0, 0, 3, {0, 0, 1920, 1040}},
      {"minimize the maximized one", SW_MINIMIZE, 0, 0, 2, {-32000, -32000, -32000 + 160, -32000 + 28}},
      {"restore of the minimized maximized one: maximized again", SW_RESTORE, 0, 0, 3, {0, 0, 1920, 1040}},
      {"restore of that one", SW_RESTORE, 0, 0, 1, normal},
  };
  for (const Step& s : steps) {
    ShowWindow(window, s.command);
    if (s.sized_cx != 0) SetWindowPos(window, nullptr, 0, 0, s.sized_cx, s.sized_cy, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(PlacementOf(window).showCmd, s.show_cmd) << s.name;
    ExpectRect(RectOf(window), s.rect.left, s.rect.top, s.rect.right, s.rect.bottom, s.name);
  }
}

TEST_F(SimWindowManagerTest, PlacementNeedsTheRecordLength) {
  const HWND window = OpenKitWindow();
  ShowWindow(window, SW_SHOWMAXIMIZED);
  struct Case {
    UINT length;
    bool filled;
  };
  for (const Case c :
       {Case{44, true}, Case{sizeof(WINDOWPLACEMENT), true}, Case{0, false}, Case{43, false}}) {
    WINDOWPLACEMENT p{};
    p.length = c.length;
    p.showCmd = 77;
    EXPECT_EQ(GetWindowPlacement(window, &p) != FALSE, c.filled) << "length " << c.length;
    EXPECT_EQ(p.showCmd, c.filled ? 3u : 77u) << "length " << c.length;
  }
}

TEST_F(SimWindowManagerTest, SetWindowPosMovesSizesAndClampsTheOuterRectangle) {
  struct Case {
    const char* name;
    int x, y, cx, cy;
    UINT flags;
    RECT expected;
  };
  const int l = sim::kDefaultX;
  const int t = sim::kDefaultY;
  const Case cases[] = {
      {"size only", 0, 0, 201, 201, SWP_NOMOVE, {l, t, l + 201, t + 201}},
      {"too big", 0, 0, 5000, 5000, SWP_NOMOVE, {l, t, l + 1932, t + 1092}},
      {"just the maximum", 0, 0, 1932, 1092, SWP_NOMOVE, {l, t, l + 1932, t + 1092}},
      {"negative", 0, 0, -5, -1, SWP_NOMOVE, {l, t, l, t}},
      {"move and size", 10, 20, 300, 200, 0, {10, 20, 310, 220}},
      {"move only", -10, 20, 1, 1, SWP_NOSIZE, {-10, 20, -10 + 206, 20 + 229}},
      {"neither", 10, 20, 1, 1, SWP_NOMOVE | SWP_NOSIZE, {l, t, l + 206, t + 229}},
  };
  for (const Case& c : cases) {
    sim::Reset();
    const HWND window = OpenKitWindow();
    EXPECT_TRUE(SetWindowPos(window, nullptr, c.x, c.y, c.cx, c.cy, c.flags)) << c.name;
    ExpectRect(RectOf(window), c.expected.left, c.expected.top, c.expected.right, c.expected.bottom,
               c.name);
  }

  // The kit sizes its window for a captioned client area, keeping the position.
  sim::Reset();
  const HWND window = OpenKitWindow();
  SetWindowPos(window, nullptr, 30, 40, 0, 0, SWP_NOSIZE);
  kit::HostSizeWindowForClient(300, 100);
  ExpectRect(RectOf(window), 30, 40, 30 + 306, 40 + 129, "sized for a client");
}

TEST_F(SimWindowManagerTest, PresetBoxAnswersComeBackInOrderAtOnce) {
  const HWND window = OpenKitWindow();
  sim::SetNextBoxAnswer(IDCANCEL);
  sim::SetNextBoxAnswer(IDOK);
  sim::SetNextBoxAnswer(0);
  EXPECT_EQ(MessageBoxA(window, "first", "one", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxA(window, "second", "two", MB_OKCANCEL), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "third", nullptr, MB_OK), 0);
  EXPECT_FALSE(sim::WaitForBox(0)) << "a box is open";

  const std::vector<sim::Box> boxes = sim::Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].owner, window);
  EXPECT_EQ(boxes[0].text, "first");
  EXPECT_EQ(boxes[0].caption, "one");
  EXPECT_EQ(boxes[0].type, MB_OKCANCEL);
  EXPECT_EQ(boxes[1].text, "second");
  EXPECT_EQ(boxes[2].owner, nullptr);
  EXPECT_EQ(boxes[2].caption, "Error") << "Windows' caption for a null one";
  EXPECT_EQ(boxes[2].type, MB_OK);
}

TEST_F(SimWindowManagerTest, ABoxWithoutAnAnswerBlocksUntilAnsweredAndStopsMouseInput) {
  const HWND window = OpenKitWindow();
  StripFrame(window);
  const char text[] = "\xc8\xb7\xca\xb5";  // GBK bytes pass through untouched
  std::future<int> answer =
      std::async(std::launch::async, [&] { return MessageBoxA(window, text, "c", MB_OKCANCEL); });
  ASSERT_TRUE(sim::WaitForBox(10000)) << "no box opened within 10 s";
  EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

  sim::MoveCursor(sim::kDefaultX + 20, sim::kDefaultY + 20);
  sim::PressLeft();
  sim::ReleaseLeft();
  EXPECT_EQ(DrainMouse().size(), 0u) << "the box disables its owner";

  sim::AnswerBox(IDOK);
  EXPECT_EQ(answer.get(), IDOK);
  EXPECT_FALSE(sim::WaitForBox(0)) << "a box is open";
  ASSERT_EQ(sim::Boxes().size(), 1u);
  EXPECT_EQ(sim::Boxes()[0].text, text);

  sim::PressLeft();
  EXPECT_EQ(DrainMouse().size(), 1u) << "input flows again once the box is gone";
  sim::ReleaseLeft();
  sim::AnswerBox(IDCANCEL);  // with no box open there is nothing to answer
  EXPECT_FALSE(sim::WaitForBox(0)) << "a box is open";
}

// A thread routine that records its parameter and holds until released.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
};

// Runs on a CreateThread thread: signals entry, then waits for the gate to open.
DWORD WINAPI HoldAtGate(LPVOID parameter) {
  Gate* gate = static_cast<Gate*>(parameter);
  std::unique_lock<std::mutex> hold(gate->lock);
  gate->entered = true;
  gate->changed.notify_all();
  gate->changed.wait(hold, [&] { return gate->released; });
  return 0;
}

// Whether a WM_QUIT waits in the calling thread's queue, left there; its exit code in `code`.
bool QuitWaiting(WPARAM* code = nullptr) {
  MSG m{};
  if (!PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return false;
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.hwnd, nullptr);
  if (code != nullptr) *code = m.wParam;
  return true;
}

TEST_F(SimWindowManagerTest, APostedQuitWaitsInItsThreadsQueueUntilTakenAndOnlyThere) {
  const DWORD self = GetCurrentThreadId();
  EXPECT_EQ(GetCurrentThreadId(), self) << "a thread keeps its id";
  EXPECT_NE(self, sim::kWindowThreadId);
  EXPECT_FALSE(QuitWaiting());
  sim::PostQuit(self, 7);
  WPARAM code = 0;
  EXPECT_TRUE(QuitWaiting(&code));
  EXPECT_EQ(code, 7u);
  // Another thread's queue has none; nor do a window's messages, or a range without WM_QUIT.
  EXPECT_FALSE(std::async(std::launch::async, [] { return QuitWaiting(); }).get());
  const HWND window = OpenKitWindow();
  MSG m{};
  EXPECT_FALSE(PeekMessageA(&m, window, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSEWHEEL, PM_REMOVE));
  // A range of 0 to 0 takes every message; PM_REMOVE takes the quit away.
  EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_FALSE(QuitWaiting());
  // Two posts are two messages.
  sim::PostQuit(self, 1);
  sim::PostQuit(self, 2);
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(QuitWaiting());
  sim::PostQuit(self, 3);
  sim::Reset();
  EXPECT_FALSE(QuitWaiting()) << "Reset keeps a posted quit";
}

TEST_F(SimWindowManagerTest, AQuitEndsTheBoxOfItsThreadAsIfOkAndStaysPosted) {
  const HWND window = OpenKitWindow();
  // Posted before the box: the box ends at once, before any preset answer.
  const DWORD self = GetCurrentThreadId();
  sim::PostQuit(self, 0);
  sim::SetNextBoxAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxA(window, "t", "c", MB_OKCANCEL), IDOK);
  EXPECT_TRUE(QuitWaiting()) << "the box's loop posts the quit again";
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(MessageBoxA(window, "t", "c", MB_OKCANCEL), IDCANCEL) << "the preset answer is still there";

  // Posted while a box waits on another thread: that box ends; a box of a third thread stays.
  std::promise<DWORD> thread_of_box;
  std::future<int> ended = std::async(std::launch::async, [&] {
    thread_of_box.set_value(GetCurrentThreadId());
    const int answer = MessageBoxA(window, "ended", "c", MB_OKCANCEL);
    EXPECT_TRUE(QuitWaiting()) << "on the box's thread";
    return answer;
  });
  const DWORD box_thread = thread_of_box.get_future().get();
  ASSERT_TRUE(sim::WaitForBox(10000)) << "no box opened within 10 s";
  std::future<int> other =
      std::async(std::launch::async, [&] { return MessageBoxA(window, "other", "c", MB_OKCANCEL); });
  ASSERT_TRUE(WaitUntil([] { return sim::Boxes().size() == 4; })) << sim::Boxes().size() << " boxes";
  sim::PostQuit(box_thread, 0);
  EXPECT_EQ(ended.get(), IDOK);
  EXPECT_EQ(other.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "the other box ended";
  EXPECT_TRUE(sim::WaitForBox(0)) << "the other box is no longer open";
  sim::AnswerBox(IDCANCEL);
  EXPECT_EQ(other.get(), IDCANCEL);

  const std::vector<sim::Box> boxes = sim::Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_TRUE(boxes[0].ended_by_quit);
  EXPECT_FALSE(boxes[1].ended_by_quit);
  EXPECT_TRUE(boxes[2].ended_by_quit);
  EXPECT_EQ(boxes[2].text, "ended");
  EXPECT_FALSE(boxes[3].ended_by_quit);
}

TEST_F(SimWindowManagerTest, ABoxOpensActiveOnlyFromAThreadWhoseInputIsAttachedToTheWindowThreads) {
  const HWND window = OpenKitWindow();
  EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), sim::kWindowThreadId);
  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(window, &process), sim::kWindowThreadId);
  EXPECT_NE(process, 0u);
  EXPECT_EQ(GetWindowThreadProcessId(nullptr, nullptr), 0u);

  const DWORD self = GetCurrentThreadId();
  sim::SetNextBoxAnswer(IDCANCEL);
  MessageBoxA(window, "alone", "c", MB_OKCANCEL);
  // Windows refuses a thread attached to itself, an id that names no thread, and a detach that
  // undoes nothing.
  EXPECT_FALSE(AttachThreadInput(self, self, TRUE));
  EXPECT_FALSE(AttachThreadInput(self, 0, TRUE));
  EXPECT_FALSE(AttachThreadInput(self, 0x7FFFFFFF, TRUE));
  EXPECT_FALSE(AttachThreadInput(self, sim::kWindowThreadId, FALSE));
  EXPECT_EQ(sim::InputAttachments(), 0);
  ASSERT_TRUE(AttachThreadInput(self, sim::kWindowThreadId, TRUE));
  EXPECT_TRUE(sim::InputAttached(self, sim::kWindowThreadId));
  EXPECT_TRUE(sim::InputAttached(sim::kWindowThreadId, self)) << "attached input is shared both ways";
  EXPECT_EQ(sim::InputAttachments(), 1);
  sim::SetNextBoxAnswer(IDCANCEL);
  MessageBoxA(window, "attached", "c", MB_OKCANCEL);
  // Another thread of the program is not attached by this thread's attachment.
  sim::SetNextBoxAnswer(IDCANCEL);
  std::async(std::launch::async, [&] { MessageBoxA(window, "other", "c", MB_OKCANCEL); }).get();
  EXPECT_TRUE(AttachThreadInput(self, sim::kWindowThreadId, FALSE));
  EXPECT_EQ(sim::InputAttachments(), 0);
  sim::SetNextBoxAnswer(IDCANCEL);
  MessageBoxA(window, "detached", "c", MB_OKCANCEL);

  const std::vector<sim::Box> boxes = sim::Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_FALSE(boxes[0].active) << boxes[0].text;
  EXPECT_TRUE(boxes[1].active) << boxes[1].text;
  EXPECT_FALSE(boxes[2].active) << boxes[2].text;
  EXPECT_FALSE(boxes[3].active) << boxes[3].text;

  ASSERT_TRUE(AttachThreadInput(self, sim::kWindowThreadId, TRUE));
  sim::Reset();
  EXPECT_EQ(sim::InputAttachments(), 0) << "Reset keeps an attachment";
}

TEST_F(SimWindowManagerTest, ADialogClassWindowIsMadeHiddenForItsThreadWhichAloneDestroysIt) {
  const HWND kit_window = OpenKitWindow();
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
  const HWND made = CreateWindowExA(0, "#32770", "", WS_POPUP | static_cast<DWORD>(WS_VISIBLE), 1, 2, 30, 40,
                                    nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, kit_window);
  EXPECT_EQ(GetWindowThreadProcessId(made, nullptr), GetCurrentThreadId());
  EXPECT_FALSE(IsWindow(made)) << "IsWindow names the kit window only";
  EXPECT_EQ(sim::Window().exists, true) << "the kit window is still the one window";
  std::vector<sim::MadeWindow> windows = sim::MadeWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].handle, made);
  EXPECT_EQ(windows[0].class_name, "#32770");
  EXPECT_EQ(windows[0].style, WS_POPUP) << "the frame's windows are never shown";
  EXPECT_TRUE(windows[0].exists);
  // Another thread may not destroy it, nor may this thread destroy the kit window.
  EXPECT_FALSE(std::async(std::launch::async, [made] { return DestroyWindow(made); }).get());
  EXPECT_FALSE(DestroyWindow(kit_window));
  EXPECT_TRUE(sim::Window().exists);
  EXPECT_TRUE(DestroyWindow(made));
  EXPECT_FALSE(DestroyWindow(made));
  EXPECT_EQ(GetWindowThreadProcessId(made, nullptr), 0u);
  windows = sim::MadeWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_FALSE(windows[0].exists);
  // The class name compares without case, as in Windows.
  const HWND again = CreateWindowExA(0, "#32770", nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(again, nullptr);
  sim::Reset();
  EXPECT_TRUE(sim::MadeWindows().empty());
}

TEST_F(SimWindowManagerTest, AThreadOfCreateThreadHasTheIdItWasGiven) {
  struct Seen {
    std::promise<DWORD> id;
  } seen;
  DWORD given = 0;
  const HANDLE handle = CreateThread(
      nullptr, 0, [](LPVOID p) -> DWORD {
        static_cast<Seen*>(p)->id.set_value(GetCurrentThreadId());
        return 0;
      },
      &seen, 0, &given);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(seen.id.get_future().get(), given);
  EXPECT_NE(given, GetCurrentThreadId());
  EXPECT_NE(given, sim::kWindowThreadId);
  EXPECT_EQ(sim::ThreadIds(), std::vector<DWORD>{given});
  EXPECT_TRUE(sim::WaitForThreads(10000));
  EXPECT_TRUE(CloseHandle(handle));
}

TEST_F(SimWindowManagerTest, CreateThreadRunsTheRoutineAtOnceAndIsCounted) {
  Gate gate;
  const HANDLE handle = CreateThread(nullptr, 0, HoldAtGate, &gate, 0, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(sim::ThreadsStarted(), 1);
  {
    std::unique_lock<std::mutex> hold(gate.lock);
    ASSERT_TRUE(
        gate.changed.wait_for(hold, std::chrono::seconds(10), [&] { return gate.entered; }));
  }
  EXPECT_FALSE(sim::WaitForThreads(20)) << "the routine has not returned yet";

  // Closing the handle does not stop the thread; a handle closes once.
  EXPECT_TRUE(CloseHandle(handle));
  EXPECT_FALSE(CloseHandle(handle));
  EXPECT_FALSE(sim::WaitForThreads(0)) << "the routine returned";

  {
    std::lock_guard<std::mutex> hold(gate.lock);
    gate.released = true;
  }
  gate.changed.notify_all();
  EXPECT_TRUE(sim::WaitForThreads(10000)) << "the routine did not return within 10 s";
  EXPECT_EQ(sim::ThreadsStarted(), 1);
}

TEST_F(SimWindowManagerTest, TheCallLogHoldsTheProgramsNativeCallsInOrderButNotSleep) {
  const HWND window = OpenKitWindow();
  const int64_t h = static_cast<int64_t>(reinterpret_cast<intptr_t>(window));
  SetWindowLongA(window, GWL_STYLE, WS_VISIBLE);
  Sleep(1);
  SetWindowPos(window, nullptr, 0, 0, 201, 201, SWP_NOMOVE);
  SetWindowTextA(window, "Tarnwick");
  GetSystemMetrics(SM_CXFULLSCREEN);
  PostMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, (30 << 16) | 40);
  GetAsyncKeyState(VK_LBUTTON);

  const std::vector<sim::Call> calls = sim::Calls();
  struct Expected {
    const char* name;
    std::vector<int64_t> args;
    const char* text;
  };
  const Expected expected[] = {
      {"SetWindowLongA", {h, GWL_STYLE, WS_VISIBLE}, ""},
      {"SetWindowPos", {h, 0, 0, 0, 201, 201, SWP_NOMOVE}, ""},
      {"SetWindowTextA", {h}, "Tarnwick"},
      {"GetSystemMetrics", {SM_CXFULLSCREEN}, ""},
      {"PostMessageA", {h, WM_NCLBUTTONDOWN, HTCAPTION, (30 << 16) | 40}, ""},
      {"GetAsyncKeyState", {VK_LBUTTON}, ""},
  };
  ASSERT_EQ(calls.size(), sizeof(expected) / sizeof(expected[0]));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].name, expected[i].name) << "#" << i;
    EXPECT_EQ(calls[i].text, expected[i].text) << calls[i].name;
    // SetWindowTextA also records the text's address; only the handle is compared.
    const size_t compared = expected[i].args.size();
    ASSERT_GE(calls[i].args.size(), compared) << calls[i].name;
    EXPECT_EQ(std::vector<int64_t>(calls[i].args.begin(), calls[i].args.begin() + compared),
              expected[i].args)
        << calls[i].name;
  }
  EXPECT_EQ(sim::SleepCount(), 1) << "counted instead";
  EXPECT_EQ(sim::Window().text, "Tarnwick");
  sim::ClearCalls();
  EXPECT_EQ(sim::Calls().size(), 0u);
}

TEST_F(SimWindowManagerTest, SystemMetricsAreThoseOfA1080pScreen) {
  struct Case {
    int index;
    int value;
  };
  const Case cases[] = {
      {SM_CXSCREEN, 1920},
      {SM_CYSCREEN, 1080},
      {SM_CYCAPTION, 23},
      {SM_CXFIXEDFRAME, 3},
      {SM_CYFIXEDFRAME, 3},
      {SM_CXFULLSCREEN, 1920},
      {SM_CYFULLSCREEN, 1017},
      {SM_CXMAXIMIZED, 1936},
      {SM_CYMAXIMIZED, 1056},
      {SM_CXMAXTRACK, 1932},
      {SM_CYMAXTRACK, 1092},
      {2, 0},
      {1000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << "index " << c.index;
}

TEST_F(SimWindowManagerTest, CursorButtonAndClassCursorFollowTheScript) {
  const HWND window = OpenKitWindow();
  POINT p{-1, -1};
  EXPECT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  sim::MoveCursor(-40, 2000);
  EXPECT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, -40);
  EXPECT_EQ(p.y, 2000);

  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
  sim::PressLeft();
  EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0) << "bit 15 is the sign bit of a SHORT";
  EXPECT_EQ(GetAsyncKeyState(0x02), 0);
  sim::ReleaseLeft();
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);

  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  const HCURSOR sizing = LoadCursorA(nullptr, IDC_SIZENWSE);
  EXPECT_EQ(arrow, sim::ArrowCursor());
  EXPECT_EQ(sizing, sim::SizingCursor());
  EXPECT_NE(arrow, sizing);
  for (const HCURSOR c : {arrow, sizing}) EXPECT_NE(c, nullptr);
  EXPECT_EQ(SetClassLongPtrA(window, GCLP_HCURSOR, AsLongPtr(sizing)), static_cast<ULONG_PTR>(AsLongPtr(arrow)));
  EXPECT_EQ(sim::Window().class_cursor, sizing);
  EXPECT_EQ(SetClassLongPtrA(window, GCLP_HCURSOR, AsLongPtr(arrow)), static_cast<ULONG_PTR>(AsLongPtr(sizing)));
  EXPECT_EQ(sim::Window().class_cursor, arrow);
}

TEST_F(SimWindowManagerTest, PresentKeepsTheCanvasInProgramColourOrder) {
  OpenKitWindow(2, 1);
  const uint32_t pixels[] = {0x00FF8000, 0x000000AA};  // 0x00RRGGBB as the canvas holds them
  PresentWhole(pixels, 2, 1);
  EXPECT_EQ(sim::PresentCount(), 1u);
  sim::Picture picture = sim::Presented();
  ASSERT_EQ(picture.width, 2);
  ASSERT_EQ(picture.height, 1);
  EXPECT_EQ(picture.At(0, 0), 0x000080FFu);
  EXPECT_EQ(picture.At(1, 0), 0x00AA0000u);

  // The kit's own refresh, driven by simulated time, presents its black canvas.
  sim::RefreshTick(1000);
  EXPECT_EQ(sim::PresentCount(), 2u);
  picture = sim::Presented();
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.At(0, 0), 0u);

  // A closed window shows nothing more.
  kit::HostCloseWindow(true);
  EXPECT_FALSE(sim::Window().exists);
  PresentWhole(pixels, 2, 1);
  EXPECT_EQ(sim::PresentCount(), 2u);
}

TEST_F(SimWindowManagerTest, ResetForgetsEverythingAndStaleHandlesFail) {
  const HWND window = OpenKitWindow();
  PresentWhole(std::vector<uint32_t>(200 * 200).data(), 200, 200);
  sim::MoveCursor(kClientLeft, kClientTop);
  sim::PressLeft();
  SetWindowTextA(window, "x");
  sim::SetNextBoxAnswer(IDOK);
  MessageBoxA(window, "t", "c", MB_OK);
  sim::SetNextBoxAnswer(IDOK);  // left over
  Gate gate;
  gate.released = true;
  CreateThread(nullptr, 0, HoldAtGate, &gate, 0, nullptr);
  ASSERT_TRUE(sim::WaitForThreads(10000)) << "the routine did not return within 10 s";
  Sleep(0);

  sim::Reset();
  EXPECT_FALSE(sim::Window().exists);
  EXPECT_EQ(kit::HostWindowHandle(), nullptr);
  EXPECT_EQ(KitWindowHandle(), nullptr);
  EXPECT_EQ(sim::Calls().size(), 0u);
  EXPECT_EQ(sim::Boxes().size(), 0u);
  EXPECT_EQ(sim::PresentCount(), 0u);
  EXPECT_EQ(sim::Presented().width, 0);
  EXPECT_EQ(sim::Presented().pixels.size(), 0u);
  EXPECT_EQ(sim::ThreadsStarted(), 0);
  EXPECT_TRUE(sim::WaitForThreads(0)) << "a thread counts as running after the reset";
  EXPECT_EQ(sim::SleepCount(), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
  POINT p{-1, -1};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);

  // The old handle still points at a window, one that says it is gone.
  RECT r{};
  EXPECT_FALSE(GetWindowRect(window, &r));
  EXPECT_FALSE(SetWindowPos(window, nullptr, 0, 0, 10, 10, SWP_NOMOVE));
  EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsIconic(window));
  EXPECT_FALSE(IsZoomed(window));

  // The left-over answer is gone too: this box waits for one.
  std::future<int> answer =
      std::async(std::launch::async, [] { return MessageBoxA(nullptr, "t", "c", MB_OK); });
  ASSERT_TRUE(sim::WaitForBox(10000)) << "no box opened within 10 s";
  sim::AnswerBox(IDCANCEL);
  EXPECT_EQ(answer.get(), IDCANCEL);
}

// Prints, from an exit handler, whether the window was gone when the process exit ran.
void ReportWindowAtExit() {
  std::fprintf(stderr, sim::Window().exists ? "exit with the window open\n"
                                            : "exit after the window closed\n");
}

TEST(SimSystemCloseDeathTest, SystemCloseClosesTheWindowAndExitsWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sim::Reset();
        OpenKitWindow();
        std::atexit(ReportWindowAtExit);
        sim::DeliverSystemClose();
      },
      ::testing::ExitedWithCode(0), "exit after the window closed");
}

TEST(SimSystemCloseDeathTest, SystemCloseWorksWhileABoxBlocks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sim::Reset();
        const HWND window = OpenKitWindow();
        std::atexit(ReportWindowAtExit);
        std::thread([window] { MessageBoxA(window, "t", "c", MB_OKCANCEL); }).detach();
        if (!sim::WaitForBox(10000)) std::_Exit(3);
        sim::DeliverSystemClose();
      },
      ::testing::ExitedWithCode(0), "exit after the window closed");
}

}  // namespace
