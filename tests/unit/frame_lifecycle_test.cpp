// Tests of the frame window's lifecycle: what opening does and in which order, applying a size,
// maximizing and closing.
#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <thread>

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
  EXPECT_EQ(w.icon.Width(), 24);
  EXPECT_EQ(w.icon.Height(), 24);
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
  EXPECT_FALSE(BoundsOf(p, 0x787878).empty()) << "no pixel of the grey title";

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
  EXPECT_EQ(w.icon.Width(), 34);
  EXPECT_EQ(w.icon.Height(), 34);
}

TEST_F(FrameLifecycle, ApplyFrameSizeResizesCanvasAndWindowAndMovesTheButtons) {
  // The client colour and the canvas's background differ, so that the picture tells which one the
  // gained area shows.
  constexpr uint32_t kClient = 0x00FFFF, kBackground = 0xAA0000;
  InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
  w.client_color = kClient;
  Open(&w);
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    KitSetBackgroundColor(kBackground);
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
  // The frameless window is sized once, by the frame: the kit leaves it alone, so no other size
  // (the canvas alone, or a captioned one) ever reaches the screen.
  EXPECT_EQ(IndexOf(calls, "SetWindowPos", pos + 1), -1);
  const std::vector<sim::Size> sizings = sim::Sizings();
  ASSERT_EQ(sizings.size(), 1u);
  EXPECT_EQ(sizings[0].width, 301);
  EXPECT_EQ(sizings[0].height, 151);
  // Flushed: the bar spans the new width, and the client area the canvas gained on the right is
  // painted in the client colour before the flush, so that no strip of the background shows.
  const sim::Picture p = sim::Presented();
  ASSERT_EQ(p.width, 300);
  ASSERT_EQ(p.height, 150);
  EXPECT_EQ(p.At(250, 10), 0xFFFFFFu);
  EXPECT_EQ(p.At(250, 30), 0x000000u);
  EXPECT_EQ(p.At(250, 100), kClient);
  EXPECT_EQ(CountOf(p, kClient, 200, 31, 300, 150), 100 * 119) << "the gained strip right of the old width";
  EXPECT_EQ(CountOf(p, kBackground), 0) << "the background colour shows";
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
  EXPECT_TRUE(sim::WaitForThreads(5000)) << "the tracking thread did not end within 5 s";
}

TEST_F(FrameLifecycle, ExtremeSizesGiveSaturatedLayoutsAndWindowSizesAndAnOrdinarySizeStillApplies) {
  // Per size: the left and right ends of the close, maximize and minimize buttons, the width of
  // each button's faces, the outer window size SetWindowPos gets (the size plus one, saturated)
  // and what the system makes of it, and whether (195, 195) lies in the resizing corner.
  struct Case {
    int32_t width, height;
    int32_t close_left, close_right, max_left, max_right, min_left, min_right;
    int close_face, max_face, min_face;
    int32_t pos_width, pos_height;
    int outer_width, outer_height;
    bool corner;
  };
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  const int max_track_w = GetSystemMetrics(SM_CXMAXTRACK), max_track_h = GetSystemMetrics(SM_CYMAXTRACK);
  // The system holds the window to the frame's least size, the corner resize's limits plus the
  // native window's extra pixel, however small a size is asked for.
  const int least_w = 20 + 1, least_h = 30 + 20 + 1;
  const Case cases[] = {
      {kMin, 200, kMin, kMin, kMin, kMin, kMin, kMin, 0, 0, 0, kMin + 1, 201, least_w, 201, false},
      {kMax, 200, kMax - 26, kMax - 2, kMax - 52, kMax - 28, kMax - 78, kMax - 54, 24, 24, 24, kMax, 201,
       max_track_w, 201, false},
      {kMin + 40, 200, kMin + 14, kMin + 38, kMin, kMin + 12, kMin, kMin, 24, 12, 0, kMin + 41, 201, least_w, 201, false},
      {200, kMin, 174, 198, 148, 172, 122, 146, 24, 24, 24, 201, kMin + 1, 201, least_h, false},
      {200, kMax, 174, 198, 148, 172, 122, 146, 24, 24, 24, 201, kMax, 201, max_track_h, false},
      {kMin, kMax, kMin, kMin, kMin, kMin, kMin, kMin, 0, 0, 0, kMin + 1, kMax, least_w, max_track_h, false},
      {kMax, kMin, kMax - 26, kMax - 2, kMax - 52, kMax - 28, kMax - 78, kMax - 54, 24, 24, 24, kMax, kMin + 1,
       max_track_w, least_h, false},
      {kMax, kMax, kMax - 26, kMax - 2, kMax - 52, kMax - 28, kMax - 78, kMax - 54, 24, 24, 24, kMax, kMax,
       max_track_w, max_track_h, false},
      {200, 200, 174, 198, 148, 172, 122, 146, 24, 24, 24, 201, 201, 201, 201, true},
  };
  auto expect_layout = [&](const Case& c) {
    EXPECT_EQ(w.bar.right, c.width);
    EXPECT_EQ(w.close_button.rect.left, c.close_left);
    EXPECT_EQ(w.close_button.rect.right, c.close_right);
    EXPECT_EQ(w.max_button.rect.left, c.max_left);
    EXPECT_EQ(w.max_button.rect.right, c.max_right);
    EXPECT_EQ(w.restore_button.rect.left, c.max_left);
    EXPECT_EQ(w.restore_button.rect.right, c.max_right);
    EXPECT_EQ(w.min_button.rect.left, c.min_left);
    EXPECT_EQ(w.min_button.rect.right, c.min_right);
    for (const TitleButton* b : {&w.close_button, &w.max_button, &w.restore_button, &w.min_button}) {
      EXPECT_EQ(b->rect.top, 2);
      EXPECT_EQ(b->rect.bottom, 28);
    }
  };
  auto last_position = [] {
    const std::vector<sim::Call> calls = sim::Calls();
    for (size_t i = calls.size(); i-- > 0;) {
      if (calls[i].name == "SetWindowPos") return std::make_pair(calls[i].args[4], calls[i].args[5]);
    }
    return std::make_pair(int64_t{-1}, int64_t{-1});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    sim::Reset();
    InitFrameWindow(&w, c.width, c.height, "Tarnwick", 1, 1);
    expect_layout(c);
    const int face_widths[] = {c.close_face, c.max_face, c.max_face, c.min_face};
    const TitleButton* buttons[] = {&w.close_button, &w.max_button, &w.restore_button, &w.min_button};
    for (int i = 0; i < 4; ++i) {
      for (const KitImage& face : buttons[i]->faces) {
        EXPECT_EQ(face.Width(), face_widths[i]) << "button " << i;
        EXPECT_EQ(face.Height(), face_widths[i] > 0 ? 26 : 0) << "button " << i;
      }
    }

    // Opened at that size: the canvas is the kit's (empty beyond its limits), the window what
    // the saturated size gives; the tracking thread tests the corner without overflowing.
    const HWND handle = Open(&w);
    const bool fits = c.width > 0 && c.height > 0 && c.width <= KIT_MAX_SIDE && c.height <= KIT_MAX_SIDE;
    EXPECT_EQ(sim::Presented().width, fits ? c.width : 0);
    EXPECT_EQ(sim::Presented().height, fits ? c.height : 0);
    EXPECT_EQ(last_position(), std::make_pair(int64_t{c.pos_width}, int64_t{c.pos_height}));
    EXPECT_EQ(sim::Window().width, c.outer_width);
    EXPECT_EQ(sim::Window().height, c.outer_height);
    EXPECT_EQ(w.icon.Width(), 24);
    const HCURSOR expected_cursor = c.corner ? sim::SizingCursor() : sim::ArrowCursor();
    const HCURSOR other_cursor = c.corner ? sim::ArrowCursor() : sim::SizingCursor();
    SetClassLongPtrA(handle, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(other_cursor));
    ASSERT_TRUE(WaitForIdleReader());
    sim::QueueMouse(WM_MOUSEMOVE, 195, 195);
    ASSERT_TRUE(WaitUntil([&] { return sim::Window().class_cursor == expected_cursor; }))
        << "the class cursor is " << sim::Window().class_cursor << ", not " << expected_cursor;

    // An ordinary size applies as always, and the extreme one again afterwards.
    {
      std::lock_guard<std::mutex> hold(FrameLock());
      w.width = 300;
      w.height = 150;
      ApplyFrameSize(&w);
    }
    EXPECT_EQ(w.bar.right, 300);
    EXPECT_EQ(w.close_button.rect.left, 274);
    EXPECT_EQ(w.close_button.rect.right, 298);
    EXPECT_EQ(w.min_button.rect.left, 222);
    EXPECT_EQ(sim::Presented().width, 300);
    EXPECT_EQ(sim::Presented().height, 150);
    EXPECT_EQ(sim::Window().width, 301);
    EXPECT_EQ(sim::Window().height, 151);
    {
      std::lock_guard<std::mutex> hold(FrameLock());
      w.width = c.width;
      w.height = c.height;
      ApplyFrameSize(&w);
    }
    expect_layout(c);
    EXPECT_EQ(last_position(), std::make_pair(int64_t{c.pos_width}, int64_t{c.pos_height}));
    EXPECT_EQ(sim::Window().width, c.outer_width);
    EXPECT_EQ(sim::Window().height, c.outer_height);
    EXPECT_EQ(sim::Presented().width, fits ? c.width : 300);
    EXPECT_EQ(sim::Presented().height, fits ? c.height : 150);

    StopFrameTracking();
    ASSERT_TRUE(sim::WaitForThreads(5000)) << "the tracking thread did not end within 5 s";
    tracking_stopped = 1;
    tracked_window = nullptr;
    tracker_thread = nullptr;
  }
}

// A program with the built-in close that also closes on its way out: the second close must not
// close a handle the program was given in between under the old value.
TEST_F(FrameLifecycle, ASecondCloseClosesNoHandle) {
  InitFrameWindow(&w, 200, 200, "t", 1, 1);
  Open(&w);
  CloseFrameWindow();
  ASSERT_TRUE(sim::WaitForThreads(5000)) << "the tracking thread did not end within 5 s";
  // A handle of the program's own, which the system may give the old value.
  const HANDLE own = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
  ASSERT_NE(own, nullptr);
  sim::ClearCalls();
  CloseFrameWindow();
  EXPECT_EQ(IndexOf(sim::Calls(), "CloseHandle"), -1) << "the second close closed a handle";
  EXPECT_EQ(tracking_stopped.load(), 1);
  EXPECT_TRUE(CloseHandle(own)) << "the program's own handle was closed behind its back";
  EXPECT_TRUE(sim::WaitForThreads(5000));
}

// A callback that counts its runs, for telling which window's tracking thread answered.
std::atomic<int> second_window_closes{0};
void CountSecondWindowClose() { ++second_window_closes; }

// An opening while a frame window is open changes nothing; after a close the next one works,
// its tracking thread answering the mouse, every time.
TEST_F(FrameLifecycle, OneWindowAtATimeAndCloseThenOpenWorksEveryTime) {
  InitFrameWindow(&w, 200, 200, "first", 1, 1);
  const HWND first = Open(&w);
  ASSERT_NE(first, nullptr);
  FrameWindow other;
  InitFrameWindow(&other, 300, 100, "second", 1, 1);
  other.on_close = CountSecondWindowClose;
  // The first window's tracking thread makes calls of its own as it starts: they are done once it
  // waits for its first message, and only then does the log show the refused opening's alone.
  ASSERT_TRUE(WaitForIdleReader());
  sim::ClearCalls();
  EXPECT_EQ(OpenFrameWindow(&other), nullptr) << "a second window opened while the first was open";
  EXPECT_TRUE(sim::Calls().empty()) << "the refused opening called " << sim::Calls().front().name;
  EXPECT_EQ(tracked_window, &w);
  EXPECT_EQ(sim::ThreadsStarted(), 1);
  EXPECT_EQ(sim::Window().text, "first");
  EXPECT_EQ(tracking_stopped.load(), 0);

  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    CloseFrameWindow();
    second_window_closes = 0;
    // Opened at once, while the closed window's thread may still be ending.
    ASSERT_NE(OpenFrameWindow(&other), nullptr);
    EXPECT_EQ(tracked_window, &other);
    ASSERT_TRUE(WaitForIdleReader());
    sim::QueueMouse(WM_LBUTTONDOWN, 286, 15);
    sim::QueueMouse(WM_LBUTTONUP, 286, 15);
    ASSERT_TRUE(WaitUntil([] { return second_window_closes.load() == 1; }))
        << "the new window's tracking thread did not answer the close button";
  }
  StopFrameTracking();  // before `other` goes
  EXPECT_TRUE(sim::WaitForThreads(5000)) << "the tracking thread did not end within 5 s";
}

// From a callback, on the tracking thread itself, an opening would wait for its own thread.
TEST_F(FrameLifecycle, AnOpeningFromACallbackIsRefused) {
  static FrameWindow* other_record = nullptr;
  static std::atomic<bool> refused{false};
  static std::atomic<bool> ran{false};
  FrameWindow other;
  InitFrameWindow(&other, 300, 100, "second", 1, 1);
  other_record = &other;
  refused = false;
  ran = false;
  InitFrameWindow(&w, 200, 200, "first", 1, 1);
  w.on_close = [] {
    CloseFrameWindow();
    refused = OpenFrameWindow(other_record) == nullptr;
    ran = true;
  };
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  ASSERT_TRUE(WaitUntil([] { return ran.load(); })) << "the callback did not come back";
  EXPECT_TRUE(refused.load());
  EXPECT_TRUE(sim::WaitForThreads(5000)) << "the tracking thread did not end within 5 s";
  EXPECT_EQ(sim::ThreadsStarted(), 1);
}

// A window the system cannot make leaves nothing behind: no thread, no window, an empty canvas,
// and a mouse queue that never keeps a reader waiting.
TEST_F(FrameLifecycle, AWindowThatCannotBeMadeIsReportedAndLeavesNothing) {
  InitFrameWindow(&w, 200, 200, "t", 1, 1);
  sim::FailNextWindowCreation();
  EXPECT_EQ(OpenFrameWindow(&w), nullptr);
  EXPECT_EQ(sim::ThreadsStarted(), 0);
  EXPECT_FALSE(sim::Window().exists);
  EXPECT_EQ(tracking_stopped.load(), 1);
  int width = -1, height = -1;
  KitGetCanvasSize(&width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(KitNextMouseMessage().message, 0u) << "a reader of the queue got a message of no window";
  // The system can make the next one.
  EXPECT_NE(Open(&w), nullptr);
  EXPECT_TRUE(sim::Window().exists);
  EXPECT_EQ(sim::ThreadsStarted(), 1);
}

// Each way an opening fails sets an error of its own on the opening thread, which a success clears;
// another thread's failure does not show on this one.
TEST_F(FrameLifecycle, EachRefusedOpeningSaysWhyOnItsOwnThread) {
  InitFrameWindow(&w, 200, 200, "t", 1, 1);
  sim::FailNextWindowCreation();
  EXPECT_EQ(OpenFrameWindow(&w), nullptr);
  EXPECT_EQ(FrameLastError(), kFrameErrorNoWindow);
  EXPECT_STREQ(FrameErrorText(FrameLastError()), "the system could not make the window");

  sim::FailNextThreadCreation();
  EXPECT_EQ(OpenFrameWindow(&w), nullptr);
  EXPECT_EQ(FrameLastError(), kFrameErrorNoTrackingThread);
  EXPECT_FALSE(sim::Window().exists) << "the window without its thread stayed";
  EXPECT_EQ(tracking_stopped.load(), 1);

  ASSERT_NE(Open(&w), nullptr);
  EXPECT_EQ(FrameLastError(), kFrameErrorNone);
  FrameWindow other;
  InitFrameWindow(&other, 300, 100, "second", 1, 1);
  EXPECT_EQ(OpenFrameWindow(&other), nullptr);
  EXPECT_EQ(FrameLastError(), kFrameErrorAlreadyOpen);
  // Per thread: a thread of its own has seen no failure, and its failure stays its own.
  int32_t elsewhere_before = -1, elsewhere_after = -1;
  std::thread([&] {
    elsewhere_before = FrameLastError();
    OpenFrameWindow(&other);
    elsewhere_after = FrameLastError();
  }).join();
  EXPECT_EQ(elsewhere_before, kFrameErrorNone);
  EXPECT_EQ(elsewhere_after, kFrameErrorAlreadyOpen);
  EXPECT_EQ(FrameLastError(), kFrameErrorAlreadyOpen);

  // From a callback, on the tracking thread.
  static std::atomic<int32_t> from_callback{-1};
  static FrameWindow* other_record = nullptr;
  other_record = &other;
  from_callback = -1;
  w.on_close = [] {
    OpenFrameWindow(other_record);
    from_callback = FrameLastError();
  };
  ASSERT_TRUE(WaitForIdleReader());
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  ASSERT_TRUE(WaitUntil([] { return from_callback.load() != -1; })) << "the callback did not run";
  EXPECT_EQ(from_callback.load(), kFrameErrorOnTrackingThread);

  // Every code has a text of its own, and any other value the one for none of them.
  for (int32_t code : {kFrameErrorNone, kFrameErrorAlreadyOpen, kFrameErrorOnTrackingThread, kFrameErrorNoWindow,
                       kFrameErrorNoTrackingThread}) {
    EXPECT_STRNE(FrameErrorText(code), "unknown error") << code;
  }
  EXPECT_STREQ(FrameErrorText(99), "unknown error");
  EXPECT_STREQ(FrameErrorText(-1), "unknown error");
}

// A maximized window is the size the system gives it: asked for more than it allows, the record
// and the canvas take what it gave in the same step, before any mouse message.
TEST_F(FrameLifecycle, AMaximizedWindowTakesTheSizeTheSystemGaveAtOnce) {
  InitFrameWindow(&w, 200, 200, "t", 1, 1);
  Open(&w);
  std::lock_guard<std::mutex> hold(FrameLock());
  MaximizeFrameWindow(&w);
  w.width = 5000;
  w.height = 5000;
  ApplyFrameSize(&w);
  const int max_w = GetSystemMetrics(SM_CXMAXTRACK), max_h = GetSystemMetrics(SM_CYMAXTRACK);
  EXPECT_EQ(sim::Window().width, max_w);
  EXPECT_EQ(sim::Window().height, max_h);
  EXPECT_EQ(w.width, max_w - 1);
  EXPECT_EQ(w.height, max_h - 1);
  EXPECT_EQ(w.bar.right, max_w - 1);
  EXPECT_EQ(w.close_button.rect.right, max_w - 1 - 2);
  EXPECT_EQ(sim::Presented().width, max_w - 1);
  EXPECT_EQ(sim::Presented().height, max_h - 1);
}

// Both ways of applying a size paint the client area the canvas gained in the client colour before
// they flush: the first picture at the new size shows no strip of the canvas's background, and
// the border still runs down the left. What the program drew on the rest of the client area stays
// until its next pass. ApplyFrameSize sizes the window itself; ApplyFrameSizeWithFlush asks the kit
// to size it with the flush, and makes no SetWindowPos of its own.
TEST_F(FrameLifecycle, AppliedSizesShowTheGainedClientAreaInTheClientColourInTheirOwnPicture) {
  const struct {
    const char* name;
    void (*apply)(FrameWindow*);
    int own_sizings;  // the frame's own SetWindowPos calls
  } ways[] = {{"ApplyFrameSize", ApplyFrameSize, 1}, {"ApplyFrameSizeWithFlush", ApplyFrameSizeWithFlush, 0}};
  constexpr uint32_t kClient = 0xFFFFFF, kBackground = 0xAA0000, kDrawn = 0x00FF00;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // Each way on a window of its own: the last one's tracking thread ends first.
    StopFrameTracking();
    CloseFrameWindow();
    sim::Reset();
    InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
    w.client_color = kClient;
    Open(&w);
    std::lock_guard<std::mutex> hold(FrameLock());
    KitSetBackgroundColor(kBackground);
    KitSetFillColor(kDrawn);
    KitSolidRectangle(50, 100, 59, 109);  // the program's drawing in the client area
    KitFlushBatch();
    w.width = 300;
    w.height = 260;
    sim::ClearCalls();
    const size_t sizings = sim::Sizings().size();
    way.apply(&w);
    EXPECT_EQ(IndexOf(sim::Calls(), "SetWindowPos") >= 0 ? 1 : 0, way.own_sizings);
    ASSERT_EQ(sim::Sizings().size(), sizings + 1);
    EXPECT_EQ(sim::Sizings().back().width, 301);
    EXPECT_EQ(sim::Sizings().back().height, 261);
    const sim::Picture p = sim::Presented();
    ASSERT_EQ(p.width, 300);
    ASSERT_EQ(p.height, 260);
    EXPECT_EQ(CountOf(p, kBackground), 0);
    EXPECT_EQ(CountOf(p, kClient, 200, 31, 300, 260), 100 * 229) << "the gained right strip";
    EXPECT_EQ(CountOf(p, kClient, 1, 200, 200, 260), 199 * 60) << "the gained bottom strip";
    EXPECT_EQ(CountOf(p, 0x000000, 0, 31, 1, 260), 229) << "the border's left side";
    EXPECT_EQ(CountOf(p, kDrawn), 100) << "the program's drawing";
  }
}

// Once a corner resize's steps are over, SettleFrameSize leaves a window that has the record's
// size alone, and gives one that lost it the size again, waiting for it.
TEST_F(FrameLifecycle, SettleFrameSizeSizesTheWindowOnlyWhenItDoesNotHaveTheRecordsSize) {
  InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
  const HWND native = Open(&w);
  std::lock_guard<std::mutex> hold(FrameLock());
  w.width = 250;
  w.height = 240;
  ApplyFrameSizeWithFlush(&w);
  sim::ClearCalls();
  SettleFrameSize(&w);
  EXPECT_TRUE(sim::Calls().empty() || IndexOf(sim::Calls(), "SetWindowPos") < 0);
  SetWindowPos(native, nullptr, 0, 0, 180, 170, SWP_NOMOVE);
  sim::ClearCalls();
  SettleFrameSize(&w);
  const std::vector<sim::Call> calls = sim::Calls();
  const int pos = IndexOf(calls, "SetWindowPos");
  ASSERT_GE(pos, 0);
  EXPECT_EQ(calls[pos].args[4], 251);
  EXPECT_EQ(calls[pos].args[5], 241);
  EXPECT_EQ(sim::Window().width, 251);
  EXPECT_EQ(sim::Window().height, 241);
}

}  // namespace

namespace {

// A Debug build stops at a null record in every call that takes one; a release build leaves it to
// the caller, as the header says.
TEST(FrameCallsDeathTest, ADebugBuildStopsAtANullRecord) {
#ifdef NDEBUG
  GTEST_SKIP() << "a release build does not check the record";
#else
  EXPECT_DEATH(InitFrameWindow(nullptr, 200, 200, "t", 1, 1), "InitFrameWindow: no record");
  EXPECT_DEATH(LayoutFrameWindow(nullptr), "LayoutFrameWindow: no record");
  EXPECT_DEATH(PaintTitleBar(nullptr), "PaintTitleBar: no record");
  EXPECT_DEATH(OpenFrameWindow(nullptr), "OpenFrameWindow: no record");
  EXPECT_DEATH(ApplyFrameSize(nullptr), "ApplyFrameSize: no record");
  EXPECT_DEATH(MaximizeFrameWindow(nullptr), "MaximizeFrameWindow: no record");
  EXPECT_DEATH(ApplyFrameDpi(nullptr, 144), "ApplyFrameDpi: no record");
#endif
}

}  // namespace
