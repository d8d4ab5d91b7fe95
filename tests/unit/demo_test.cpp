// Tests of the demo program: its frame loop's pass, the close confirmation and how WinMain ends.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

#include "demo/demo.h"
#include "platform/kit/kit_testing.h"
#include "tests/unit/frame_test_support.h"

namespace {

// Where a text's ink lies relative to its top-left corner, measured on a scratch window.
InkBounds InkOffset(const char* text) {
  KitOpenWindow(300, 100, 0);
  KitBeginBatch();
  KitSetBackgroundColor(0xFFFFFF);
  KitClear();
  KitSetTextColor(kBlack);
  KitTextAt(0, 0, text);
  KitFlushBatch();
  InkBounds b = BoundsOf(sim::Presented(), kBlack);
  KitCloseWindow();
  return b;
}

// A window menu answerer that keeps the tracking thread in the menu, without the frame lock, until
// the test lets it go: the thread then neither answers the mouse nor flushes, and the frame loop is
// the one thread that shows anything.
std::atomic<bool> menu_open{false};
std::atomic<bool> menu_released{false};
int HoldTheMenu(const sim::Menu&) {
  menu_open = true;
  WaitUntil([] { return menu_released.load(); }, 10000);
  return 0;  // dismissed
}

class Demo : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    hello = InkOffset("hello world");
    morning = InkOffset("Good morning!");
    sim::Reset();
    quit_requested = 0;
  }
  void Start() {
    result = std::async(std::launch::async, [] { return WinMain(nullptr, nullptr, nullptr, 0); });
    ASSERT_TRUE(WaitUntil([] { return !BoundsOf(sim::Presented(), kBlack, 0, 31, 199, 199).empty(); }))
        << "no text in the client area after " << sim::PresentCount() << " presents";
  }
  void TearDown() override {
    menu_released = true;
    if (result.valid()) {
      quit_requested = 1;
      EXPECT_EQ(result.get(), 0);
    }
    EXPECT_TRUE(sim::WaitForThreads(5000)) << "a thread of the program did not end within 5 s";
  }
  // Shows a green block over the client area between two passes (the frame lock holds the loop
  // off meanwhile), and waits for a pass to paint it over. A pass that redraws an unchanged
  // picture presents nothing, so only a change on the screen shows that the loop still draws.
  bool LoopPaintsOverAScribble() {
    {
      std::lock_guard<std::mutex> hold(FrameLock());
      KitSetFillColor(kScribble);
      KitSolidRectangle(20, 60, 180, 180);
      KitFlushBatch();
      // Looked at before the lock goes: a pass waiting for it may paint over the scribble at once.
      if (CountOf(sim::Presented(), kScribble) == 0) return false;  // the scribble was never shown
    }
    return WaitUntil([] { return CountOf(sim::Presented(), kScribble) == 0; });
  }
  // Holds the tracking thread in the window menu, which a right-click on the bar opens, until
  // menu_released (TearDown sets it).
  void HoldTheTrackingThreadInTheMenu() {
    menu_open = false;
    menu_released = false;
    sim::SetMenuAnswerer(HoldTheMenu);
    ASSERT_TRUE(WaitForIdleReader());
    sim::QueueMouse(WM_RBUTTONDOWN, 60, 12);
    sim::QueueMouse(WM_RBUTTONUP, 60, 12);
    ASSERT_TRUE(WaitUntil([] { return menu_open.load(); })) << "no window menu opened";
  }
  // Whether WinMain's frame loop has ended: once out of it, WinMain stops the tracking thread,
  // which sets tracking_stopped first.
  static bool TrackingThreadWoken() { return tracking_stopped.load() == 1; }
  // The picture the frame loop's next flush shows.
  sim::Picture NextFrame() {
    EXPECT_TRUE(LoopPaintsOverAScribble()) << "no pass painted over the scribble";
    std::lock_guard<std::mutex> hold(FrameLock());
    return sim::Presented();
  }
  static constexpr uint32_t kScribble = 0x00FF00;  // green, which the demo never draws
  InkBounds hello, morning;
  std::future<int> result;
};

TEST_F(Demo, EachPassCentresHelloWorldAndPutsGoodMorningTopLeftInBlackWithoutABox) {
  Start();
  const sim::Picture p = NextFrame();
  ASSERT_EQ(p.width, 200);
  ASSERT_EQ(p.height, 200);
  // "Good morning!" has its top-left corner at the client rectangle's, (0, 30).
  // (Column 0 is the client area's outline: the ink is looked for from column 1.)
  const InkBounds gm = BoundsOf(p, kBlack, 1, 31, 199, 46);
  EXPECT_EQ(gm.left, std::max(morning.left, 1));
  EXPECT_EQ(gm.top, 30 + morning.top);
  // "hello world" is centred in (0, 30, 200, 200): its 16-px cell starts at 30 + (170 - 16) / 2.
  const InkBounds hw = BoundsOf(p, kBlack, 1, 60, 199, 199);
  const int cell_width = 2 * (100 - (hw.left - hello.left));
  EXPECT_EQ(hw.top, 30 + 77 + hello.top);
  EXPECT_EQ(hw.right - hw.left, hello.right - hello.left);
  EXPECT_NEAR((hw.left - hello.left) + cell_width / 2.0, 100, 1);
  // The window's dark-blue background never shows behind the texts.
  EXPECT_EQ(CountOf(p, 0xAA0000), 0);
  EXPECT_EQ(p.At(100, 100), 0xFFFFFFu);
  // The window is the borderless 201 x 201 one, titled Tarnwick.
  EXPECT_EQ(sim::Window().width, 201);
  EXPECT_EQ(sim::Window().style, WS_VISIBLE | WS_CLIPSIBLINGS);
  EXPECT_EQ(sim::Window().text, "Tarnwick");
}

// The pass sets its texts' colour before it draws them: whatever text colour the drawing before it
// left (the title's grey, which a repaint of the bar leaves, or any other), both greetings are black.
// The passes run here on the test's thread, on a window painted as the opening paints it.
TEST_F(Demo, APassDrawsItsTextsInBlackWhateverTextColourWasLeftBeforeIt) {
  FrameWindow w;
  InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
  w.client_color = kWhite;
  KitOpenWindow(200, 200, 0);
  KitBeginBatch();
  PaintFrameWindow(&w);
  for (const uint32_t left_before : {kTitleGrey, 0x0000FFu, 0xAA0000u}) {
    SCOPED_TRACE("text colour before the pass " + ColorText(left_before));
    PaintTitleBar(&w);
    KitSetTextColor(left_before);
    DrawFramePass(&w);
    const sim::Picture p = sim::Presented();
    EXPECT_EQ(CountOf(p, left_before, 1, 31, 199, 199), 0) << "ink in the colour left before the pass";
    const InkBounds gm = BoundsOf(p, kBlack, 1, 31, 199, 46);
    EXPECT_EQ(gm.top, 30 + morning.top) << "\"Good morning!\" is not black";
    const InkBounds hw = BoundsOf(p, kBlack, 1, 60, 199, 199);
    EXPECT_EQ(hw.right - hw.left, hello.right - hello.left) << "\"hello world\" is not black";
  }
  KitCloseWindow();
}

TEST_F(Demo, TheLoopKeepsRepaintingAndRecentresAfterAResize) {
  Start();
  for (int round = 0; round < 5; ++round) ASSERT_TRUE(LoopPaintsOverAScribble()) << "round " << round;
  ASSERT_TRUE(WaitForIdleReader());
  // Double click the bar: maximized, the next pass centres the greeting in the new client area.
  sim::QueueMouse(WM_LBUTTONDBLCLK, 60, 12);
  ASSERT_TRUE(WaitUntil([] { return sim::Window().show_cmd == SW_SHOWMAXIMIZED; }))
      << "show_cmd " << sim::Window().show_cmd;
  // The resize's own flush shows the gained area in the client colour, never the dark-blue
  // background; the frame loop's next pass centres the greeting in the new client area.
  sim::Picture p;
  ASSERT_TRUE(WaitUntil([&] {
    p = sim::Presented();
    return p.width == GetSystemMetrics(SM_CXFULLSCREEN);
  }, 30000)) << "the canvas is " << p.width << " wide";
  EXPECT_EQ(CountOf(p, 0xAA0000), 0) << "background pixels in the first picture at the new size";
  InkBounds hw;
  EXPECT_TRUE(WaitUntil([&] {
    p = sim::Presented();
    hw = BoundsOf(p, kBlack, 1, 60, p.width - 1, p.height - 1);
    return !hw.empty() && std::abs((hw.left + hw.right) / 2.0 - p.width / 2.0) <= 4;
  }, 30000)) << "\"hello world\" lies from " << hw.left << " to " << hw.right << " in a canvas " << p.width << " wide";
  EXPECT_EQ(CountOf(p, 0xAA0000), 0);
  EXPECT_EQ(BoundsOf(p, kBlack, 1, 31, 199, 46).top, 30 + morning.top);
}

TEST_F(Demo, ConfirmCloseAsksWithTheGbkTextsAndOnlyOkEndsWinMain) {
  Start();
  HWND window = static_cast<HWND>(KitWindowHandle());
  for (int answer : {IDCANCEL, 0}) {
    ASSERT_TRUE(WaitForIdleReader());
    sim::SetNextBoxAnswer(answer);
    const size_t boxes = sim::Boxes().size();
    sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
    sim::QueueMouse(WM_LBUTTONUP, 186, 15);
    ASSERT_TRUE(WaitUntil([&] { return sim::Boxes().size() == boxes + 1; }))
        << sim::Boxes().size() << " boxes shown, not " << boxes + 1;
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  }
  const sim::Box box = sim::Boxes().back();
  EXPECT_EQ(box.owner, window);
  EXPECT_EQ(box.text, "\xC8\xB7\xCA\xB5\xD2\xAA\xB9\xD8\xB1\xD5\xB4\xB0\xBF\xDA\xC2\xF0\xA3\xBF");
  EXPECT_EQ(box.caption, "\xB9\xD8\xB1\xD5\xB4\xB0\xBF\xDA");
  EXPECT_EQ(box.type, static_cast<UINT>(MB_OKCANCEL));
  EXPECT_EQ(quit_requested.load(), 0);

  ASSERT_TRUE(WaitForIdleReader());
  sim::SetNextBoxAnswer(IDOK);
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  EXPECT_EQ(result.get(), 0);
  EXPECT_EQ(quit_requested.load(), 1);
}

// A close click that the tracking thread takes after the confirmation but before the frame loop
// has seen the flag must not open a second box: the shutdown waits for the tracking thread.
TEST_F(Demo, ConfirmCloseAfterTheQuitShowsNoBox) {
  quit_requested = 1;
  ConfirmClose();
  EXPECT_EQ(sim::Boxes().size(), 0u);
  EXPECT_EQ(quit_requested.load(), 1);
}

TEST_F(Demo, TheCloseButtonsBoxOpensActive) {
  Start();
  ASSERT_TRUE(WaitForIdleReader());
  sim::SetNextBoxAnswer(IDCANCEL);
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  ASSERT_TRUE(WaitUntil([] { return sim::Boxes().size() == 1; })) << sim::Boxes().size() << " boxes shown";
  EXPECT_TRUE(sim::Boxes()[0].active) << "the box opened inactive";
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(sim::InputAttachments(), 0);
}

// The quits another program posts to every thread of the program but the window's.
void PostQuitToTheProgramsThreads(DWORD main_thread) {
  sim::PostQuit(main_thread, 0);
  for (const DWORD thread : sim::ThreadIds()) sim::PostQuit(thread, 0);
}

TEST_F(Demo, AQuitPostedToTheProgramsThreadsBeforeTheClickDoesNotAnswerTheBox) {
  std::promise<DWORD> main_thread;
  result = std::async(std::launch::async, [&] {
    main_thread.set_value(GetCurrentThreadId());
    return WinMain(nullptr, nullptr, nullptr, 0);
  });
  const DWORD main_id = main_thread.get_future().get();
  ASSERT_TRUE(WaitUntil([] { return sim::Window().exists; }));
  ASSERT_TRUE(WaitForIdleReader());
  PostQuitToTheProgramsThreads(main_id);
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  ASSERT_TRUE(sim::WaitForBox(5000)) << "no box is open; " << sim::Boxes().size() << " shown";
  EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  sim::AnswerBox(IDCANCEL);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(quit_requested.load(), 0);
  const std::vector<sim::Box> boxes = sim::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].ended_by_quit);
}

TEST_F(Demo, AQuitPostedToTheTrackingThreadWhileTheBoxIsOpenLeavesItAsking) {
  Start();
  ASSERT_TRUE(WaitForIdleReader());
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  ASSERT_TRUE(sim::WaitForBox(5000)) << "no box opened";
  const std::vector<DWORD> threads = sim::ThreadIds();
  ASSERT_EQ(threads.size(), 1u);
  sim::PostQuit(threads[0], 0);
  EXPECT_FALSE(WaitUntil([] { return !sim::WaitForBox(0); }, 200)) << "the quit ended the box";
  EXPECT_EQ(quit_requested.load(), 0);
  sim::AnswerBox(IDCANCEL);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(quit_requested.load(), 0);
  std::vector<sim::Box> boxes = sim::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].ended_by_quit);
  // And OK still ends it.
  sim::SetNextBoxAnswer(IDOK);
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  EXPECT_EQ(result.get(), 0);
  EXPECT_EQ(quit_requested.load(), 1);
}

// A WM_QUIT posted to the window thread ends its box: no answer, so no quit is requested (under
// Windows the window thread's loop then ends the process, with exit code 0).
TEST_F(Demo, AQuitPostedToTheWindowThreadEndsTheBoxUnansweredNotAsOk) {
  Start();
  ASSERT_TRUE(WaitForIdleReader());
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  ASSERT_TRUE(sim::WaitForBox(5000)) << "no box opened";
  sim::PostQuit(sim::kWindowThreadId, 0);
  ASSERT_TRUE(WaitUntil([] { return !sim::WaitForBox(0); })) << "the box stayed";
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(quit_requested.load(), 0);
  const std::vector<sim::Box> boxes = sim::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].ended_by_quit);
}

// ConfirmClose on its own asks through the kit: the window thread's box, owned by the window,
// whatever waits in the calling thread's queue.
TEST_F(Demo, ConfirmCloseAsksInTheWindowThreadsBox) {
  ConfirmClose();
  EXPECT_TRUE(sim::Boxes().empty()) << "a box without a window";
  EXPECT_EQ(quit_requested.load(), 0);
  const KitNativeHandle window = KitOpenWindow(200, 200, 0);
  sim::PostQuit(GetCurrentThreadId(), 0);
  sim::SetNextBoxAnswer(IDCANCEL);
  ConfirmClose();
  EXPECT_EQ(quit_requested.load(), 0);
  std::vector<sim::Box> boxes = sim::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, static_cast<HWND>(window));
  EXPECT_TRUE(boxes[0].active);
  EXPECT_FALSE(boxes[0].ended_by_quit);
  sim::SetNextBoxAnswer(IDOK);
  ConfirmClose();
  EXPECT_EQ(quit_requested.load(), 1);
  EXPECT_EQ(sim::Boxes().size(), 2u);
  KitCloseWindow();
}

TEST_F(Demo, WhileTheBoxIsOpenTheLoopKeepsDrawing) {
  Start();
  ASSERT_TRUE(WaitForIdleReader());
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  ASSERT_TRUE(sim::WaitForBox(5000)) << "no box opened; " << sim::Boxes().size() << " shown";
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(LoopPaintsOverAScribble()) << "round " << round << " while the box was open";
  }
  sim::AnswerBox(IDOK);
  EXPECT_EQ(result.get(), 0);
}

TEST_F(Demo, WinMainReturnsZeroOnceQuitIsRequested) {
  Start();
  quit_requested = 1;
  EXPECT_EQ(result.get(), 0);
}

// After OK the loop's last pass is the one in progress or the next: it is flushed, so that the
// screen shows it, and the loop ends right after it, with no pause. The tracking thread waits in
// the window menu meanwhile: only the loop flushes, and WinMain's wait for that thread holds it
// where the loop left it.
TEST_F(Demo, AfterOkTheLoopFlushesItsLastPassAndEndsWithoutAnotherPause) {
  Start();
  HoldTheTrackingThreadInTheMenu();
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    KitSetFillColor(kScribble);
    KitSolidRectangle(20, 60, 180, 180);
    KitFlushBatch();
    ASSERT_GT(CountOf(sim::Presented(), kScribble), 0) << "the scribble was never shown";
    sim::SetNextBoxAnswer(IDOK);
    ConfirmClose();  // what the close button's release runs
    ASSERT_EQ(quit_requested.load(), 1);
  }
  ASSERT_TRUE(WaitUntil(TrackingThreadWoken)) << "the frame loop did not end";
  ASSERT_EQ(CountOf(sim::Presented(), kScribble), 0) << "no pass after OK was flushed";
  const std::vector<sim::Present> presents = sim::PresentLog();
  ASSERT_FALSE(presents.empty());
  EXPECT_EQ(sim::SleepCount(), presents.back().sleeps) << "the loop paused after its last picture";
  menu_released = true;
  EXPECT_EQ(result.get(), 0);
}

// The system close tests run the program in a child process, which the close ends. The child ends
// with a code of its own for each way it can go wrong, which the failure shows with its message.
constexpr int kNoPictureExitCode = 3;  // the program never drew
constexpr int kNoBoxExitCode = 4;      // the close button's box did not open
constexpr int kAskedExitCode = 5;      // the process ended with a box shown beyond those allowed
constexpr int kNotEndedExitCode = 6;   // neither the close nor the program ended the process

// The boxes the child may have shown when the process ends; the exit handler below checks them.
std::atomic<size_t> boxes_allowed_at_exit{0};
void CheckTheBoxesAtExit() {
  const size_t shown = sim::Boxes().size();
  if (shown == boxes_allowed_at_exit) return;
  std::fprintf(stderr, "the process ended with %zu boxes shown, not %zu\n", shown, boxes_allowed_at_exit.load());
  std::_Exit(kAskedExitCode);
}

// In the child: the program runs as a process of its own, which WinMain's result ends, as the C
// run-time's entry does. With box_open the close button's box is opened first. Then the system's
// close request comes, which must end the process at once, with code 0 and no box of its own. Should
// it not end the process, a box it made the program show is answered OK, as a user would answer it,
// and the process ends when the program does: the exit handler counts that box.
[[noreturn]] void DeliverASystemCloseToTheProgram(bool box_open) {
  std::promise<int> ended;
  std::future<int> winmain_result = ended.get_future();
  std::thread([&ended] { ended.set_value(WinMain(nullptr, nullptr, nullptr, 0)); }).detach();
  if (!WaitUntil([] { return sim::Window().exists && kit::FlushCount() > 3; })) std::_Exit(kNoPictureExitCode);
  if (box_open) {
    if (!WaitForIdleReader()) std::_Exit(kNoBoxExitCode);
    sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
    sim::QueueMouse(WM_LBUTTONUP, 186, 15);
    if (!sim::WaitForBox(5000)) std::_Exit(kNoBoxExitCode);
  }
  boxes_allowed_at_exit = box_open ? 1 : 0;  // the close button's box alone
  std::atexit(CheckTheBoxesAtExit);  // registered after the kit's handler, it runs before it
  sim::DeliverSystemClose();
  if (WaitUntil([] { return sim::Boxes().size() > boxes_allowed_at_exit; }, 1000) && sim::WaitForBox(5000)) {
    sim::AnswerBox(IDOK);
  }
  if (winmain_result.wait_for(std::chrono::seconds(5)) == std::future_status::ready) std::exit(winmain_result.get());
  std::fprintf(stderr, "the system close did not end the process, nor did the program end it\n");
  std::_Exit(kNotEndedExitCode);
}

TEST_F(Demo, ASystemCloseRequestEndsTheProcessWithCodeZeroWithoutAsking) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DeliverASystemCloseToTheProgram(/*box_open=*/false), ::testing::ExitedWithCode(0), "");
}

// The close button's box is no answer to the system: its close request still ends the process at
// once, with code 0, the box unanswered.
TEST_F(Demo, ASystemCloseRequestWhileTheBoxIsOpenEndsTheProcessWithCodeZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DeliverASystemCloseToTheProgram(/*box_open=*/true), ::testing::ExitedWithCode(0), "");
}

// With no window, the program has nothing to show: it ends at once, with a non-zero code, and
// leaves no thread waiting.
TEST_F(Demo, WinMainEndsWithANonZeroCodeWhenTheWindowCannotBeMade) {
  sim::FailNextWindowCreation();
  EXPECT_NE(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(sim::ThreadsStarted(), 0);
  EXPECT_FALSE(sim::Window().exists);
}

}  // namespace
