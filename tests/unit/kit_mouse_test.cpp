// Tests of the kit's mouse queue: what it keeps, its bound and order, waiting and waking across
// threads, flushing, and releasing a reader once the window is gone.
#include <atomic>
#include <thread>

#include "platform/kit.h"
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
