// Tests of the frame window's lifecycle: what opening does and in which order, applying a size,
// maximizing and closing.
#include <algorithm>
#include <string>

#include "tests/unit/frame_test_support.h"

namespace {

using FrameLifecycle = FrameTest;

// Index of the first call of that name in the log, or -1.
int IndexOf(const std::vector<sim::Call>& calls, const std::string& name, size_t from = 0) {
  for (size_t i = from; i < calls.size(); ++i) {
    if (calls[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

TEST_F(FrameLifecycle, OpeningStripsTheFrameSizesTitlesPaintsAndStartsTheThreadInOrder) {
  InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
  w.client_color = 0xFFFFFF;
  sim::ClearCalls();
  const HWND handle = Open(&w);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(static_cast<KitNativeHandle>(handle), KitWindowHandle());

  const std::vector<sim::Call> calls = sim::Calls();
  const int style = IndexOf(calls, "SetWindowLongA");
  const int size = IndexOf(calls, "SetWindowPos");
  const int text = IndexOf(calls, "SetWindowTextA");
  const int thread = IndexOf(calls, "CreateThread");
  ASSERT_GE(style, 0);
  EXPECT_LT(style, size);
  EXPECT_LT(size, text);
  EXPECT_LT(text, thread);
  EXPECT_EQ(calls[style].args[1], GWL_STYLE);
  EXPECT_EQ(calls[style].args[2], WS_VISIBLE);
  EXPECT_EQ(calls[size].args[1], 0);                 // insert after null: the top
  EXPECT_EQ(calls[size].args[4], 201);
  EXPECT_EQ(calls[size].args[5], 201);
  EXPECT_EQ(calls[size].args[6], SWP_NOMOVE);
  EXPECT_EQ(calls[text].text, "Tarnwick");

  const sim::WindowState win = sim::Window();
  EXPECT_EQ(win.style, WS_VISIBLE | WS_CLIPSIBLINGS);  // no caption or border; Windows adds the clip
  EXPECT_EQ(win.width, 201);
  EXPECT_EQ(win.height, 201);
  EXPECT_EQ(win.x, sim::kDefaultX);                  // the system's default position is kept
  EXPECT_EQ(win.y, sim::kDefaultY);
  EXPECT_EQ(win.text, "Tarnwick");
  EXPECT_TRUE(win.double_clicks);
  EXPECT_EQ(w.icon.getwidth(), 24);
  EXPECT_EQ(w.icon.getheight(), 24);
  EXPECT_EQ(tracked_window, &w);
  EXPECT_EQ(tracking_stopped.load(), 0);
  EXPECT_NE(tracker_thread.load(), nullptr);
  EXPECT_EQ(sim::ThreadsStarted(), 1);

  // The first frame is on the screen: client area, bar and border, no faces.
  const sim::Picture p = sim::Presented();
  ASSERT_EQ(p.width, 200);
  ASSERT_EQ(p.height, 200);
  EXPECT_EQ(p.At(100, 100), 0xFFFFFFu);
  EXPECT_EQ(p.At(100, 30), 0x000000u);
  EXPECT_EQ(p.At(0, 100), 0x000000u);
  EXPECT_EQ(p.At(185, 15), 0xFFFFFFu);
  EXPECT_FALSE(BoundsOf(p, 0x787878).empty());

  // Batch drawing is on: drawing alone no longer reaches the screen.
  const uint64_t presents = sim::PresentCount();
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    KitSolidRectangle(50, 50, 60, 60);
  }
  for (uint64_t t = 5000; t < 5100; t += 20) sim::RefreshTick(t);
  EXPECT_EQ(sim::PresentCount(), presents);
  EXPECT_EQ(KitGetTarget(), nullptr);
}

TEST_F(FrameLifecycle, TheIconFollowsTheBarHeight) {
  InitFrameWindow(&w, 200, 200, "t", 1, 1);
  w.bar.bottom = 40;
  w.show_icon = 0;  // sized whether or not it is shown
  Open(&w);
  EXPECT_EQ(w.icon.getwidth(), 34);
  EXPECT_EQ(w.icon.getheight(), 34);
}

TEST_F(FrameLifecycle, ApplyFrameSizeResizesCanvasAndWindowAndMovesTheButtons) {
  InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
  Open(&w);
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    KitSetBackgroundColor(0xAA0000);
    w.width = 300;
    w.height = 150;
    sim::ClearCalls();
    ApplyFrameSize(&w);
  }
  EXPECT_EQ(w.bar.right, 300);
  EXPECT_EQ(w.close_button.rect.left, 274);
  EXPECT_EQ(w.close_button.rect.right, 298);
  EXPECT_EQ(w.min_button.rect.left, 222);
  const sim::WindowState win = sim::Window();
  EXPECT_EQ(win.width, 301);
  EXPECT_EQ(win.height, 151);
  const std::vector<sim::Call> calls = sim::Calls();
  const int pos = IndexOf(calls, "SetWindowPos");
  ASSERT_GE(pos, 0);
  EXPECT_EQ(calls[pos].args[4], 301);
  EXPECT_EQ(calls[pos].args[6], SWP_NOMOVE);
  // Flushed: the bar spans the new width, the gained area shows the background colour until
  // the client area is painted again.
  const sim::Picture p = sim::Presented();
  ASSERT_EQ(p.width, 300);
  ASSERT_EQ(p.height, 150);
  EXPECT_EQ(p.At(250, 10), 0xFFFFFFu);
  EXPECT_EQ(p.At(250, 30), 0x000000u);
  EXPECT_EQ(p.At(250, 100), 0xAA0000u);
}

TEST_F(FrameLifecycle, MaximizeActsOnlyWhenResizableIsExactlyOne) {
  for (int resizable : {0, 2, -1}) {
    sim::Reset();
    InitFrameWindow(&w, 200, 200, "t", resizable, 1);
    KitOpenWindow(200, 200, KIT_DBLCLKS);
    sim::ClearCalls();
    MaximizeFrameWindow(&w);
    EXPECT_TRUE(sim::Calls().empty()) << resizable;
    EXPECT_EQ(w.width, 200);
    EXPECT_EQ(w.height, 200);
    EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL));
  }
  sim::Reset();
  InitFrameWindow(&w, 200, 200, "t", 1, 1);
  KitOpenWindow(200, 200, KIT_DBLCLKS);
  MaximizeFrameWindow(&w);
  EXPECT_EQ(w.width, GetSystemMetrics(SM_CXFULLSCREEN));
  EXPECT_EQ(w.height, GetSystemMetrics(SM_CYMAXIMIZED));
  EXPECT_EQ(w.bar.right, w.width);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(sim::Presented().width, w.width);
}

TEST_F(FrameLifecycle, CloseClosesTheWindowAndHandleAndStopsTheThread) {
  InitFrameWindow(&w, 200, 200, "t", 1, 1);
  Open(&w);
  const HANDLE thread = tracker_thread.load();
  sim::ClearCalls();
  CloseFrameWindow();
  EXPECT_FALSE(sim::Window().exists);
  EXPECT_EQ(tracking_stopped.load(), 1);
  const std::vector<sim::Call> calls = sim::Calls();
  const int closed = IndexOf(calls, "CloseHandle");
  ASSERT_GE(closed, 0);
  EXPECT_EQ(calls[closed].args[0], reinterpret_cast<int64_t>(thread));
  // The waiting thread is released by the closed window and ends.
  EXPECT_TRUE(sim::WaitForThreads(5000));
}

}  // namespace
