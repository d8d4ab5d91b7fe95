// Tests of the input a frame-window program opts in to, on the simulated host: the record's new
// fields at their defaults change nothing; the client area's mouse messages reach the program's
// callback with the record and its user_data, and the bar's, the buttons' and the corner's do not;
// what queues while that callback runs is kept; the system's close request reaches its callback,
// which refuses or accepts it; the buttons' callbacks that take the record; the keys; a UTF-8 title.
// Also careless and hostile use: null callbacks, messages posted from outside, a flood of close
// requests, and calls made from inside the callbacks.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sim/sim_font.h"
#include "tests/unit/frame_test_support.h"

namespace {

// What the program's callbacks saw; the record's user_data points at it.
struct Seen {
  std::mutex lock;
  std::vector<KitMouseMessage> mouse;
  std::vector<FrameWindow*> records;  // the record each callback was given
  std::vector<bool> on_tracking_thread;
  std::vector<bool> input_attached;
  int close_requests = 0;
  int answer = 0;  // what the close request callback answers
  // A client message the callback waits on until the test lets it go (-1: none).
  int hold_at_x = -1;
  std::atomic<bool> holding{false};
  std::atomic<bool> released{false};
};

Seen& Of(FrameWindow* window) { return *static_cast<Seen*>(window->user_data); }

void Note(FrameWindow* window) {
  Seen& seen = Of(window);
  std::lock_guard<std::mutex> hold(seen.lock);
  seen.records.push_back(window);
  seen.on_tracking_thread.push_back(OnTrackingThread());
  seen.input_attached.push_back(sim::InputAttached(GetCurrentThreadId(), sim::kWindowThreadId));
}

void TakeMouse(FrameWindow* window, const KitMouseMessage* m) {
  Seen& seen = Of(window);
  Note(window);
  {
    std::lock_guard<std::mutex> hold(seen.lock);
    seen.mouse.push_back(*m);
  }
  if (m->x == seen.hold_at_x) {
    seen.holding = true;
    WaitUntil([&] { return seen.released.load(); }, 10000);
  }
}

int AnswerCloseRequest(FrameWindow* window) {
  Seen& seen = Of(window);
  Note(window);
  std::lock_guard<std::mutex> hold(seen.lock);
  ++seen.close_requests;
  return seen.answer;
}

void CloseWithRecord(FrameWindow* window) {
  Note(window);
  ++close_runs;
}
void MaximizeWithRecord(FrameWindow* window) {
  Note(window);
  ++maximize_runs;
}
void MinimizeWithRecord(FrameWindow* window) {
  Note(window);
  ++minimize_runs;
}

class FrameInput : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    close_runs = maximize_runs = minimize_runs = 0;
    InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
    w.client_color = kWhite;
    w.user_data = &seen;
  }
  std::vector<KitMouseMessage> Mouse() {
    std::lock_guard<std::mutex> hold(seen.lock);
    return seen.mouse;
  }
  int CloseRequests() {
    std::lock_guard<std::mutex> hold(seen.lock);
    return seen.close_requests;
  }
  Seen seen;
};

TEST_F(FrameInput, InitFrameWindowLeavesEveryOptInOffAndAWindowSoOpenedTakesNoKeysOrRequests) {
  EXPECT_EQ(w.on_close_window, nullptr);
  EXPECT_EQ(w.on_maximize_window, nullptr);
  EXPECT_EQ(w.on_minimize_window, nullptr);
  EXPECT_EQ(w.on_client_mouse, nullptr);
  EXPECT_EQ(w.on_close_request, nullptr);
  EXPECT_EQ(w.queue_keys, 0);
  w.user_data = &seen;  // InitFrameWindow cleared it; the frame itself never reads it
  InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
  EXPECT_EQ(w.user_data, nullptr);

  ASSERT_NE(Open(&w), nullptr);
  sim::QueueKey(WM_CHAR, 'a');
  KitKeyMessage k{};
  EXPECT_FALSE(KitTakeKeyMessage(&k)) << "a window of a record without queue_keys queued a key";
  // The client area's messages do what they always did: nothing, and no callback to call.
  Send(WM_LBUTTONDOWN, 100, 100);
  Send(WM_LBUTTONUP, 100, 100);
  EXPECT_TRUE(sim::Window().exists);
  EXPECT_EQ(tracking_stopped.load(), 0);
}

struct Point {
  const char* where;
  int x, y;
  int32_t resizable;
  bool programs;
};
void PrintTo(const Point& p, std::ostream* out) { *out << p.where; }

// At 200 x 200 the bar is (0, 0, 200, 30), the client area (0, 30, 200, 200), the corner
// 191..199 x 191..199, the buttons in the bar; the native window's extra column and row lie at 200.
const Point kPoints[] = {
    {"ClientMiddle", 100, 100, 1, true},
    {"ClientTopRowBelowTheBar", 5, 30, 1, true},
    {"ClientLeftColumn", 0, 150, 1, true},
    {"ClientJustOutsideTheCorner", 190, 195, 1, true},
    {"CornerOfAResizableWindow", 195, 195, 1, false},
    {"CornerOfAWindowThatIsNotResizable", 195, 195, 0, true},
    {"Bar", 60, 15, 1, false},
    {"BarTopEdge", 60, 0, 1, false},
    {"CloseButton", 186, 15, 1, false},
    {"MaximizeButtonOfAWindowThatIsNotResizable", 160, 15, 0, false},
    {"ExtraColumnPastTheCanvas", 200, 100, 1, false},
    {"ExtraRowPastTheCanvas", 100, 200, 1, false},
    {"LeftOfTheWindow", -1, 100, 1, false},
};

class FrameInputPoints : public FrameInput, public ::testing::WithParamInterface<Point> {};

TEST_P(FrameInputPoints, AMessageReachesTheProgramOnlyWhereTheFrameHasNothingToDo) {
  const Point& p = GetParam();
  w.resizable = p.resizable;
  w.on_client_mouse = TakeMouse;
  w.on_close = CountClose;  // a release on the close button must count, not close
  ASSERT_NE(Open(&w), nullptr);
  for (uint32_t code : {uint32_t{WM_MOUSEMOVE}, uint32_t{WM_RBUTTONDOWN}, uint32_t{WM_RBUTTONUP}}) Send(code, p.x, p.y);
  const std::vector<KitMouseMessage> got = Mouse();
  if (!p.programs) {
    EXPECT_TRUE(got.empty()) << got.size() << " messages reached the program";
    return;
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, static_cast<uint32_t>(WM_MOUSEMOVE));
  EXPECT_EQ(got[1].message, static_cast<uint32_t>(WM_RBUTTONDOWN));
  EXPECT_EQ(got[2].message, static_cast<uint32_t>(WM_RBUTTONUP));
  for (const KitMouseMessage& m : got) {
    EXPECT_EQ(m.x, p.x);
    EXPECT_EQ(m.y, p.y);
  }
  std::lock_guard<std::mutex> hold(seen.lock);
  for (size_t i = 0; i < seen.records.size(); ++i) {
    EXPECT_EQ(seen.records[i], &w) << "the callback was not given its record";
    EXPECT_TRUE(seen.on_tracking_thread[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, FrameInputPoints, ::testing::ValuesIn(kPoints),
                         [](const ::testing::TestParamInfo<Point>& info) { return std::string(info.param.where); });

TEST_F(FrameInput, TheProgramGetsTheMessageWholeAndTheFrameStillPutsTheFacesTheMessageLeaves) {
  w.on_client_mouse = TakeMouse;
  ASSERT_NE(Open(&w), nullptr);
  Send(WM_MOUSEMOVE, 186, 15);  // over the close button: its hover face
  // Posted from outside with keys and the wheel: the program gets it as the kit queued it.
  const HWND native = static_cast<HWND>(KitWindowHandle());
  PostMessageA(native, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT | MK_CONTROL, -120), MAKELPARAM(50, 120));
  ASSERT_TRUE(WaitForIdleReader());
  const std::vector<KitMouseMessage> got = Mouse();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, static_cast<uint32_t>(WM_MOUSEWHEEL));
  EXPECT_EQ(got[0].wheel, -120);
  EXPECT_TRUE(got[0].shift);
  EXPECT_TRUE(got[0].ctrl);
  std::lock_guard<std::mutex> hold(FrameLock());
  EXPECT_EQ(sim::Presented().At(w.close_button.rect.left + 12, w.close_button.rect.top + 13), kNormal)
      << "leaving the button for the client area must put its normal face back";
}

TEST_F(FrameInput, MessagesThatQueueWhileTheProgramsCallbackRunsAreKeptForIt) {
  w.on_client_mouse = TakeMouse;
  seen.hold_at_x = 10;
  ASSERT_NE(Open(&w), nullptr);
  sim::QueueMouse(WM_LBUTTONDOWN, 10, 100);
  ASSERT_TRUE(WaitUntil([&] { return seen.holding.load(); })) << "the callback never ran";
  // A quick click and a double click while the program is busy with the press.
  sim::QueueMouse(WM_LBUTTONUP, 11, 100);
  sim::QueueMouse(WM_LBUTTONDBLCLK, 12, 100);
  sim::QueueMouse(WM_LBUTTONUP, 13, 100);
  seen.released = true;
  ASSERT_TRUE(WaitForIdleReader());
  const std::vector<KitMouseMessage> got = Mouse();
  ASSERT_EQ(got.size(), 4u) << "messages queued during the program's callback were dropped";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i].x, 10 + i);
}

TEST_F(FrameInput, AButtonsFollowUpIsTheButtonsAndTheFramesOwnIterationsStillDropWhatQueued) {
  w.on_client_mouse = TakeMouse;
  w.on_close = CountClose;
  ASSERT_NE(Open(&w), nullptr);
  // A press on the close button and its release in the client area: the button's, as ever.
  sim::QueueMouse(WM_LBUTTONDOWN, 186, 15);
  sim::QueueMouse(WM_LBUTTONUP, 100, 100);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_TRUE(WaitUntil([] { return close_runs == 1; }));
  EXPECT_TRUE(Mouse().empty()) << "the release that ran the close button also reached the program";
}

TEST_F(FrameInput, TheProgramsCallbackMayDrawStopTheThreadOrOpenNothing) {
  static std::atomic<int> calls{0};
  static std::atomic<bool> open_refused{false};
  calls = 0;
  open_refused = false;
  w.on_client_mouse = [](FrameWindow* window, const KitMouseMessage* m) {
    ++calls;
    {
      std::lock_guard<std::mutex> hold(FrameLock());  // not held for it: it may take it
      KitSetFillColor(0x0000FF);
      KitSolidRectangle(m->x - 1, m->y - 1, m->x + 1, m->y + 1);
    }
    open_refused = OpenFrameWindow(window) == nullptr;
    StopFrameTracking();  // returns at once on the tracking thread
  };
  ASSERT_NE(Open(&w), nullptr);
  sim::QueueMouse(WM_LBUTTONDOWN, 100, 100);
  ASSERT_TRUE(WaitUntil([] { return calls == 1; }));
  EXPECT_TRUE(sim::WaitForThreads(5000)) << "the tracking thread did not end after StopFrameTracking";
  EXPECT_TRUE(open_refused.load()) << "an opening from the callback was not refused";
  EXPECT_EQ(sim::Presented().At(100, 100), 0x0000FFu) << "the dot the callback drew was not flushed";
  sim::QueueMouse(WM_LBUTTONDOWN, 101, 100);
  EXPECT_EQ(calls.load(), 1);
}

TEST_F(FrameInput, TheSystemsCloseRequestIsAskedOfItsCallbackWhichRefusesThenAccepts) {
  w.on_close_request = AnswerCloseRequest;
  w.on_close = CountClose;
  ASSERT_NE(Open(&w), nullptr);
  seen.answer = 0;
  sim::DeliverSystemClose();  // returns: the request is the program's
  ASSERT_TRUE(WaitUntil([&] { return CloseRequests() == 1; }));
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_TRUE(sim::Window().exists) << "a refused request closed the window";
  EXPECT_EQ(tracking_stopped.load(), 0);
  {
    std::lock_guard<std::mutex> hold(seen.lock);
    EXPECT_EQ(seen.records.back(), &w);
    EXPECT_TRUE(seen.on_tracking_thread.back());
    EXPECT_TRUE(seen.input_attached.back()) << "the callback may open a box: it needs the window's input";
  }
  // The window still works.
  Send(WM_LBUTTONDOWN, 186, 15);
  Send(WM_LBUTTONUP, 186, 15);
  EXPECT_EQ(close_runs.load(), 1);

  seen.answer = 1;
  PostMessageA(static_cast<HWND>(KitWindowHandle()), WM_CLOSE, 0, 0);  // another program's WM_CLOSE
  ASSERT_TRUE(WaitUntil([&] { return CloseRequests() == 2; }));
  EXPECT_TRUE(WaitUntil([] { return tracking_stopped == 1; })) << "an accepted request did not close the window";
  EXPECT_FALSE(sim::Window().exists);
  EXPECT_TRUE(sim::WaitForThreads(5000));
  EXPECT_EQ(sim::InputAttachments(), 0);
}

TEST_F(FrameInput, RequestsThatComeWhileTheThreadIsBusyAreOneAnsweredWhenItIsFree) {
  static std::atomic<bool> entered{false}, released{false};
  entered = released = false;
  w.on_close = [] {
    entered = true;
    WaitUntil([] { return released.load(); }, 10000);
  };
  w.on_close_request = AnswerCloseRequest;
  seen.answer = 0;
  ASSERT_NE(Open(&w), nullptr);
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);
  ASSERT_TRUE(WaitUntil([] { return entered.load(); }));
  const HWND native = static_cast<HWND>(KitWindowHandle());
  for (int i = 0; i < 20; ++i) PostMessageA(native, WM_CLOSE, 0, 0);
  sim::DeliverSystemClose();
  sim::QueueMouse(WM_LBUTTONUP, 186, 15);  // dropped at the end of the busy iteration
  released = true;
  ASSERT_TRUE(WaitUntil([&] { return CloseRequests() == 1; })) << "the request was lost";
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(CloseRequests(), 1) << "twenty-one requests while busy are one";
  EXPECT_TRUE(sim::Window().exists);
}

TEST_F(FrameInput, ACloseRequestCallbackThatStopsTheThreadOrIsClearedLeavesNoOneWaiting) {
  static std::atomic<bool> asked{false};
  asked = false;
  w.on_close_request = [](FrameWindow*) {
    asked = true;
    StopFrameTracking();  // from the callback: returns at once
    return 0;
  };
  ASSERT_NE(Open(&w), nullptr);
  sim::DeliverSystemClose();
  ASSERT_TRUE(WaitUntil([] { return asked.load(); }));
  EXPECT_TRUE(sim::WaitForThreads(5000)) << "the thread did not end after the callback stopped it";
  EXPECT_TRUE(sim::Window().exists) << "refused: the window stays until the program closes it";
  CloseFrameWindow();

  // Cleared after the opening, the request closes the window, as it asked.
  sim::Reset();
  InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
  w.on_close_request = AnswerCloseRequest;
  w.user_data = &seen;
  ASSERT_NE(Open(&w), nullptr);
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    w.on_close_request = nullptr;
  }
  sim::DeliverSystemClose();
  EXPECT_TRUE(WaitUntil([] { return tracking_stopped == 1; }));
  EXPECT_FALSE(sim::Window().exists);
  EXPECT_EQ(CloseRequests(), 0);
}

TEST(FrameInputDeathTest, WithoutACloseRequestCallbackTheSystemsCloseEndsTheProcessWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sim::Reset();
        static FrameWindow record;
        InitFrameWindow(&record, 200, 200, "Tarnwick", 1, 1);
        record.on_client_mouse = [](FrameWindow*, const KitMouseMessage*) {};
        record.queue_keys = 1;
        OpenFrameWindow(&record);
        sim::DeliverSystemClose();
        std::_Exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameInput, TheButtonsCallbacksWithTheRecordRunInPlaceOfThePlainOnes) {
  w.on_close = CountMinimize;  // must not run: the one with the record takes its place
  w.on_close_window = CloseWithRecord;
  w.on_maximize_window = MaximizeWithRecord;
  w.on_minimize_window = MinimizeWithRecord;
  ASSERT_NE(Open(&w), nullptr);
  Send(WM_LBUTTONUP, 186, 15);
  Send(WM_LBUTTONUP, 160, 15);
  Send(WM_LBUTTONUP, 134, 15);
  EXPECT_EQ(close_runs.load(), 1);
  EXPECT_EQ(maximize_runs.load(), 1);
  EXPECT_EQ(minimize_runs.load(), 1);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWNORMAL)) << "a built-in action ran too";
  EXPECT_TRUE(sim::Window().exists);
  std::lock_guard<std::mutex> hold(seen.lock);
  ASSERT_EQ(seen.records.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen.records[i], &w);
    EXPECT_TRUE(seen.input_attached[i]) << "as a plain callback, with the window thread's input";
  }
}

TEST_F(FrameInput, ARecordThatQueuesKeysOpensAWindowWhoseKeysTheProgramTakes) {
  w.queue_keys = 1;
  ASSERT_NE(Open(&w), nullptr);
  sim::QueueKey(WM_KEYDOWN, 'A');
  sim::QueueKey(WM_CHAR, 'a');
  KitKeyMessage k{};
  ASSERT_TRUE(KitTakeKeyMessage(&k));
  EXPECT_EQ(k.key, static_cast<uint32_t>('A'));
  ASSERT_TRUE(KitTakeKeyMessage(&k));
  EXPECT_EQ(k.character, static_cast<uint32_t>('a'));
  // The frame's own mouse goes on as before.
  Send(WM_LBUTTONDBLCLK, 60, 15);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
}

TEST_F(FrameInput, AUtf8TitleGoesToTheWindowThroughTheWideCallAndIsDrawnACharacterACell) {
  const char* title = "\xE8\xBE\x93\xE5\x85\xA5";  // 输入
  InitFrameWindow(&w, 200, 200, title, 1, 1);
  w.title_mode = kTitleLeft;
  w.show_icon = 0;
  KitSetTextEncoding(KIT_TEXT_UTF8);
  ASSERT_NE(Open(&w), nullptr);
  EXPECT_TRUE(sim::Window().text_wide);
  EXPECT_EQ(sim::Window().wide_text, std::u16string(u"\u8F93\u5165"));
  int a_calls = 0;
  for (const sim::Call& c : sim::Calls()) a_calls += c.name == "SetWindowTextA";
  EXPECT_EQ(a_calls, 0) << "the title went through the system's code page too";
  const InkBounds ink = BoundsOf(sim::Presented(), kTitleGrey, 0, 0, 200, 30);
  EXPECT_EQ(ink.right - ink.left + 1, 2 * sim::FontAdvance(0x80) - 1) << "two characters, two cells";
}

TEST_F(FrameInput, ATitleInTheSystemsCodePageGoesThroughSetWindowTextAsAlways) {
  const char* title = "\xC4\xE3\xBA\xC3";  // 你好 in code page 936
  InitFrameWindow(&w, 200, 200, title, 1, 1);
  ASSERT_NE(Open(&w), nullptr);
  EXPECT_FALSE(sim::Window().text_wide);
  EXPECT_EQ(sim::Window().text, title);
}

}  // namespace
