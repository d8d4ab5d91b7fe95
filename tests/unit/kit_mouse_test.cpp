// Tests of the kit's mouse queue: what it keeps, its bound and order, waiting and waking across
// threads, flushing, and releasing a reader once the window is gone.
#include <atomic>
#include <thread>

#include "platform/kit.h"
#include "platform/kit/kit_host.h"
#include "platform/native_window.h"
#include "platform/sim/sim.h"
#include "tests/unit/kit_test_support.h"

namespace {

using KitMouse = SimTest;

TEST_F(KitMouse, KeepsOnlyMouseMessagesOldestFirst) {
  KitOpenWindow(100, 100, KIT_DBLCLKS);
  const uint32_t offered[] = {0x1FF, 0x200, 0x201, 0x20A, 0x20B, 0x100, 0x203};
  for (int i = 0; i < 7; ++i) sim::QueueMouse(offered[i], i, 2 * i);
  const uint32_t kept[] = {0x200, 0x201, 0x20A, 0x203};
  const int kept_x[] = {1, 2, 3, 6};
  for (int i = 0; i < 4; ++i) {
    const KitMouseMessage m = KitNextMouseMessage();
    EXPECT_EQ(m.message, kept[i]);
    EXPECT_EQ(m.x, kept_x[i]);
    EXPECT_EQ(m.y, 2 * kept_x[i]);
  }
}

TEST_F(KitMouse, HoldsAtMost63AndLosesLaterOnesWithoutBlockingTheWriter) {
  KitOpenWindow(100, 100, 0);
  for (int i = 0; i < 100; ++i) sim::QueueMouse(WM_MOUSEMOVE, i, 0);  // returns at once
  for (int i = 0; i < KIT_MOUSE_QUEUE_CAPACITY; ++i) EXPECT_EQ(KitNextMouseMessage().x, i);
  // The 64th and later were lost: the next message is one queued now.
  sim::QueueMouse(WM_LBUTTONDOWN, 77, 7);
  const KitMouseMessage m = KitNextMouseMessage();
  EXPECT_EQ(m.message, static_cast<uint32_t>(WM_LBUTTONDOWN));
  EXPECT_EQ(m.x, 77);
}

TEST_F(KitMouse, ARingThatWrapsKeepsItsOrder) {
  KitOpenWindow(100, 100, 0);
  int next_in = 0, next_out = 0;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 40; ++i) sim::QueueMouse(WM_MOUSEMOVE, next_in++, 0);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(KitNextMouseMessage().x, next_out++);
  }
}

TEST_F(KitMouse, AWaitingReaderSleepsUntilAMessageArrivesFromAnotherThread) {
  KitOpenWindow(100, 100, 0);
  std::atomic<int> got{-1};
  std::thread reader([&] { got = KitNextMouseMessage().x; });
  // The reader has nothing yet; it must still be waiting after the writer has had time to run.
  std::thread writer([] { sim::QueueMouse(WM_MOUSEMOVE, 42, 1); });
  writer.join();
  EXPECT_TRUE(WaitUntil([&] { return got == 42; })) << "the reader got x " << got;
  reader.join();
}

TEST_F(KitMouse, FlushEmptiesTheQueueAndNeverWaits) {
  KitOpenWindow(100, 100, 0);
  KitFlushMouseMessages();  // empty: returns at once
  for (int i = 0; i < 10; ++i) sim::QueueMouse(WM_MOUSEMOVE, i, 0);
  KitFlushMouseMessages();
  sim::QueueMouse(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(KitNextMouseMessage().message, static_cast<uint32_t>(WM_LBUTTONUP));
}

TEST_F(KitMouse, ClosingTheWindowReleasesAWaitingReaderWithAnEmptyMessage) {
  KitOpenWindow(100, 100, 0);
  std::atomic<bool> released{false};
  uint32_t code = 1;
  std::thread reader([&] {
    code = KitNextMouseMessage().message;
    released = true;
  });
  std::thread closer([] { KitCloseWindow(); });
  closer.join();
  EXPECT_TRUE(WaitUntil([&] { return released.load(); })) << "the reader still waits after the close";
  reader.join();
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(sim::Window().exists);
  // Once closed, readers are never left waiting.
  EXPECT_EQ(KitNextMouseMessage().message, 0u);
}

TEST_F(KitMouse, ReopeningTheWindowStartsWithAnEmptyWaitingQueue) {
  KitOpenWindow(100, 100, 0);
  sim::QueueMouse(WM_MOUSEMOVE, 1, 1);
  KitCloseWindow();
  KitOpenWindow(100, 100, 0);
  sim::QueueMouse(WM_MOUSEMOVE, 2, 2);
  EXPECT_EQ(KitNextMouseMessage().x, 2);
}

}  // namespace

namespace {

// A claimed queue is its reader's: another thread takes nothing from it (an empty message at once,
// a flush that drops nothing), and a Debug build stops at the mistake; the reader reads on. A
// window opened again, or a release, lets any thread read.
TEST_F(KitMouse, AClaimedQueueIsItsReadersAlone) {
  KitOpenWindow(100, 100, 0);
  ASSERT_TRUE(KitClaimMouseQueue());
  EXPECT_TRUE(KitClaimMouseQueue()) << "a claim held is held";
  sim::QueueMouse(WM_LBUTTONDOWN, 5, 6);
#ifdef NDEBUG
  KitMouseMessage other{};
  bool other_claimed = true;
  std::thread([&] {
    other_claimed = KitClaimMouseQueue();
    KitFlushMouseMessages();
    other = KitNextMouseMessage();
  }).join();
  EXPECT_FALSE(other_claimed);
  EXPECT_EQ(other.message, 0u) << "another thread took the reader's message";
#else
  EXPECT_DEATH(std::thread([] { KitNextMouseMessage(); }).join(), "another thread's");
  EXPECT_DEATH(std::thread([] { KitFlushMouseMessages(); }).join(), "another thread's");
#endif
  const KitMouseMessage mine = KitNextMouseMessage();
  EXPECT_EQ(mine.message, static_cast<uint32_t>(WM_LBUTTONDOWN));
  EXPECT_EQ(mine.x, 5);
  KitReleaseMouseQueue();
  sim::QueueMouse(WM_MOUSEMOVE, 7, 8);
  KitMouseMessage after{};
  std::thread([&] { after = KitNextMouseMessage(); }).join();
  EXPECT_EQ(after.x, 7) << "the released queue stayed the old reader's";
  ASSERT_TRUE(KitClaimMouseQueue());
  KitOpenWindow(100, 100, 0);  // a new window: no reader yet
  bool claimed_after_opening = false;
  std::thread([&] { claimed_after_opening = KitClaimMouseQueue(); }).join();
  EXPECT_TRUE(claimed_after_opening);
}

}  // namespace

namespace {

KitEvent EventOf(KitEventKind kind) {
  KitEvent event{};
  event.kind = kind;
  return event;
}

// The window's events come to KitNextEvent in their order, each kind with its own fields; a
// mouse reader passes the other kinds by; a flush drops the input (the mouse, the menu key, a
// part's action) and keeps what the system told of the window, in order, also where the ring wraps.
TEST_F(KitMouse, EventsComeInOrderWithTheirFieldsAndTheMouseCallsPassTheOthersBy) {
  KitOpenWindow(100, 100, 0);
  // The ring wraps: its start moved on by messages taken.
  for (int i = 0; i < 50; ++i) sim::QueueMouse(WM_MOUSEMOVE, i, 0);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(KitNextMouseMessage().x, i);
  KitEvent size = EventOf(KIT_EVENT_SYSTEM_SIZE);
  size.width = 300;
  size.height = 200;
  KitEvent dpi = EventOf(KIT_EVENT_DPI_CHANGE);
  dpi.dpi = 144;
  KitEvent part = EventOf(KIT_EVENT_PART_ACTION);
  part.part = 2;
  sim::QueueMouse(WM_LBUTTONDOWN, 1, 1);
  kit::QueueEvent(size);
  sim::QueueMouse(WM_MOUSEMOVE, 2, 2);
  kit::QueueEvent(dpi);
  for (int i = 0; i < 10; ++i) sim::QueueMouse(WM_MOUSEMOVE, 3, 3);  // past the ring's end
  kit::QueueEvent(EventOf(KIT_EVENT_MENU_KEY));
  kit::QueueEvent(part);
  // Kinds the queue makes itself are not taken from a host.
  for (KitEventKind own : {KIT_EVENT_NONE, KIT_EVENT_MOUSE, KIT_EVENT_CLOSE_REQUEST, KIT_EVENT_WAKE}) {
    kit::QueueEvent(EventOf(own));
  }
  KitFlushMouseMessages();
  const KitEvent first = KitNextEvent();
  EXPECT_EQ(first.kind, KIT_EVENT_SYSTEM_SIZE);
  EXPECT_EQ(first.width, 300);
  EXPECT_EQ(first.height, 200);
  const KitEvent second = KitNextEvent();
  EXPECT_EQ(second.kind, KIT_EVENT_DPI_CHANGE);
  EXPECT_EQ(second.dpi, 144);
  // The menu key and the part's action went with the flush: the next event is one queued now.
  sim::QueueMouse(WM_MOUSEMOVE, 77, 0);
  const KitEvent next = KitNextEvent();
  EXPECT_EQ(next.kind, KIT_EVENT_MOUSE) << "the flush kept input that asks for an action";
  EXPECT_EQ(next.mouse.x, 77);
  // Unflushed they come with their fields.
  kit::QueueEvent(EventOf(KIT_EVENT_MENU_KEY));
  kit::QueueEvent(part);
  EXPECT_EQ(KitNextEvent().kind, KIT_EVENT_MENU_KEY);
  const KitEvent fourth = KitNextEvent();
  EXPECT_EQ(fourth.kind, KIT_EVENT_PART_ACTION);
  EXPECT_EQ(fourth.part, 2);
  // A mouse reader passes the others by.
  kit::QueueEvent(size);
  sim::QueueMouse(WM_LBUTTONUP, 9, 8);
  const KitMouseMessage m = KitNextMouseMessage();
  EXPECT_EQ(m.message, static_cast<uint32_t>(WM_LBUTTONUP));
  EXPECT_EQ(m.x, 9);
  sim::QueueMouse(WM_MOUSEMOVE, 4, 5);
  const KitEvent mouse = KitNextEvent();
  EXPECT_EQ(mouse.kind, KIT_EVENT_MOUSE);
  EXPECT_EQ(mouse.mouse.x, 4);
  EXPECT_EQ(mouse.mouse.y, 5);
}

// A wake-up reaches a reader that waits, once for any number of wake-ups before it took one; a
// mouse reader passes it by; a closed window gives none.
TEST_F(KitMouse, AWakeUpReachesTheWaitingReaderOnce) {
  KitOpenWindow(100, 100, 0);
  std::atomic<int> kind{-1};
  std::thread reader([&] { kind = static_cast<int>(KitNextEvent().kind); });
  ASSERT_TRUE(WaitForIdleReader());
  KitWakeEventReader();
  reader.join();
  EXPECT_EQ(kind.load(), static_cast<int>(KIT_EVENT_WAKE));
  KitWakeEventReader();
  KitWakeEventReader();
  EXPECT_EQ(KitNextEvent().kind, KIT_EVENT_WAKE);
  KitWakeEventReader();
  sim::QueueMouse(WM_MOUSEMOVE, 6, 7);
  EXPECT_EQ(KitNextMouseMessage().x, 6) << "the mouse reader stopped at the wake-up";
  KitCloseWindow();
  EXPECT_EQ(KitNextEvent().kind, KIT_EVENT_NONE);
}

// A look at the queue takes nothing: the events are copied oldest first, as many as fit, and the
// reader still gets each of them; a claimed queue shows another thread nothing.
TEST_F(KitMouse, APeekCopiesTheQueuedEventsWithoutTakingThem) {
  KitOpenWindow(100, 100, KIT_DBLCLKS);
  KitEvent seen[KIT_MOUSE_QUEUE_CAPACITY];
  EXPECT_EQ(KitPeekEvents(seen, KIT_MOUSE_QUEUE_CAPACITY), 0);
  for (int i = 0; i < 3; ++i) sim::QueueMouse(WM_LBUTTONDOWN, 10 + i, 0);
  kit::QueueEvent(EventOf(KIT_EVENT_MENU_KEY));
  EXPECT_EQ(KitPeekEvents(nullptr, 4), 0);
  EXPECT_EQ(KitPeekEvents(seen, 0), 0);
  EXPECT_EQ(KitPeekEvents(seen, 2), 2);
  EXPECT_EQ(seen[0].mouse.x, 10);
  EXPECT_EQ(seen[1].mouse.x, 11);
  ASSERT_EQ(KitPeekEvents(seen, KIT_MOUSE_QUEUE_CAPACITY), 4);
  EXPECT_EQ(seen[3].kind, KIT_EVENT_MENU_KEY);
  ASSERT_TRUE(KitClaimMouseQueue());
#ifdef NDEBUG
  int other = -1;
  std::thread([&] { other = KitPeekEvents(seen, KIT_MOUSE_QUEUE_CAPACITY); }).join();
  EXPECT_EQ(other, 0) << "another thread saw the reader's queue";
#endif
  for (int i = 0; i < 3; ++i) EXPECT_EQ(KitNextEvent().mouse.x, 10 + i);
  EXPECT_EQ(KitNextEvent().kind, KIT_EVENT_MENU_KEY);
  KitReleaseMouseQueue();
}

}  // namespace
