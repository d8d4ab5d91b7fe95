// Tests of the input a kit program opts in to, on the simulated host: the key queue (off unless
// the window is opened with KIT_KEYS, bounded, in order, its readers apart from the mouse's), the
// system's close request (queued for a window opened with KIT_CLOSE_REQUESTS, one at a time, kept
// through a flush and dropped with the window), and UTF-8 texts (a character a cell, the window's
// text and the message box through the wide calls, never mixed up with the same bytes in the
// system's code page by the text cache or the record of calls).
#include <atomic>
#include <string>
#include <thread>

#include "platform/kit.h"
#include "platform/native_window.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_font.h"
#include "tests/unit/kit_test_support.h"

namespace {

using KitInput = SimTest;

TEST_F(KitInput, AWindowWithoutKitKeysQueuesNoKeyAndItsKeyReaderIsAnsweredAtOnce) {
  const HWND window = static_cast<HWND>(KitOpenWindow(100, 100, KIT_DBLCLKS));
  sim::QueueKey(WM_KEYDOWN, 'A');
  sim::QueueKey(WM_CHAR, 'a');
  EXPECT_TRUE(PostMessageA(window, WM_KEYDOWN, 'B', 0));
  KitKeyMessage k{};
  EXPECT_FALSE(KitTakeKeyMessage(&k));
  EXPECT_EQ(KitNextKeyMessage().message, 0u) << "a reader of a window that queues no key must not wait";
  // Nor do keys reach the mouse queue.
  sim::QueueMouse(WM_MOUSEMOVE, 5, 6);
  EXPECT_EQ(KitNextMouseMessage().message, static_cast<uint32_t>(WM_MOUSEMOVE));
}

TEST_F(KitInput, KeysAndCharactersComeInTheirOrderWithTheModifiersHeld) {
  KitOpenWindow(100, 100, KIT_KEYS);
  struct Case {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    uint32_t key, character;
    bool shift, ctrl, alt;
  };
  const Case cases[] = {
      {WM_KEYDOWN, VK_SHIFT, 0x002A0001, VK_SHIFT, 0, true, false, false},  // Shift's own press: down
      {WM_KEYDOWN, 'A', 0x001E0001, 'A', 0, true, false, false},
      {WM_CHAR, 'A', 0x001E0001, 0, 'A', true, false, false},
      {WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001u), 'A', 0, true, false, false},
      {WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC02A0001u), VK_SHIFT, 0, false, false, false},
      {WM_KEYDOWN, VK_CONTROL, 0x001D0001, VK_CONTROL, 0, false, true, false},
      {WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC01D0001u), VK_CONTROL, 0, false, false, false},
      {WM_SYSKEYDOWN, VK_MENU, 0x20380001, VK_MENU, 0, false, false, true},
      {WM_SYSKEYDOWN, 'X', 0x202D0001, 'X', 0, false, false, true},
      {WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0380001u), VK_MENU, 0, false, false, false},
      {WM_CHAR, 0x4F60, 1, 0, 0x4F60, false, false, false},  // a character beyond the code page: 你
  };
  for (const Case& c : cases) sim::QueueKey(c.message, c.wparam, c.lparam);
  for (const Case& c : cases) {
    KitKeyMessage k{};
    ASSERT_TRUE(KitTakeKeyMessage(&k)) << "message " << c.message << " " << c.wparam;
    EXPECT_EQ(k.message, c.message);
    EXPECT_EQ(k.key, c.key);
    EXPECT_EQ(k.character, c.character);
    EXPECT_EQ(k.flags, static_cast<uint32_t>(c.lparam));
    EXPECT_EQ(k.shift, c.shift) << "message " << c.message << " " << c.wparam;
    EXPECT_EQ(k.ctrl, c.ctrl) << "message " << c.message << " " << c.wparam;
    EXPECT_EQ(k.alt, c.alt) << "message " << c.message << " " << c.wparam;
  }
  KitKeyMessage none{};
  none.message = 77;
  EXPECT_FALSE(KitTakeKeyMessage(&none));
  EXPECT_EQ(none.message, 77u) << "an empty queue leaves the message untouched";
  EXPECT_FALSE(KitTakeKeyMessage(nullptr));
}

TEST_F(KitInput, OnlyTheFiveKeyMessagesAreQueuedAndPostedOnesTooWithoutChangingTheKeyState) {
  const HWND window = static_cast<HWND>(KitOpenWindow(100, 100, KIT_KEYS));
  // WM_DEADCHAR (0x103), WM_SYSCHAR (0x106), a mouse code and WM_CLOSE are no keys.
  const UINT offered[] = {WM_KEYDOWN, 0x103, WM_KEYUP, 0x106, WM_CHAR, WM_MOUSEMOVE, WM_SYSKEYDOWN, WM_SYSKEYUP};
  for (UINT message : offered) EXPECT_TRUE(PostMessageA(window, message, VK_SHIFT, 0));
  const UINT kept[] = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP};
  for (UINT message : kept) {
    KitKeyMessage k{};
    ASSERT_TRUE(KitTakeKeyMessage(&k));
    EXPECT_EQ(k.message, message);
    EXPECT_FALSE(k.shift) << "a posted key changes no key state, as on Windows";
  }
  KitKeyMessage k{};
  EXPECT_FALSE(KitTakeKeyMessage(&k));
  // A window that is gone gets nothing.
  KitCloseWindow();
  EXPECT_FALSE(PostMessageA(window, WM_KEYDOWN, 'A', 0));
  sim::QueueKey(WM_KEYDOWN, 'A');
  EXPECT_FALSE(KitTakeKeyMessage(&k));
}

TEST_F(KitInput, TheKeyQueueHoldsAtMost63AndDropsLaterOnes) {
  KitOpenWindow(100, 100, KIT_KEYS);
  for (int i = 0; i < 100; ++i) sim::QueueKey(WM_CHAR, 0x100 + i);
  for (int i = 0; i < KIT_KEY_QUEUE_CAPACITY; ++i) EXPECT_EQ(KitNextKeyMessage().character, 0x100u + i);
  KitKeyMessage k{};
  EXPECT_FALSE(KitTakeKeyMessage(&k)) << "the 64th and later were lost";
}

TEST_F(KitInput, AKeyWakesTheKeyReaderAndAMouseMessageTheMouseReaderEachOnlyItsOwn) {
  KitOpenWindow(100, 100, KIT_KEYS);
  std::atomic<uint32_t> key{0};
  std::atomic<int> mouse_x{-1};
  std::thread key_reader([&] { key = KitNextKeyMessage().character; });
  std::thread mouse_reader([&] { mouse_x = KitNextMouseMessage().x; });
  ASSERT_TRUE(WaitForIdleReader());
  // One wake-up each: a key must not be spent waking the mouse reader, nor a move the key reader.
  sim::QueueMouse(WM_MOUSEMOVE, 42, 1);
  sim::QueueKey(WM_CHAR, 'k');
  EXPECT_TRUE(WaitUntil([&] { return key == 'k' && mouse_x == 42; }))
      << "key " << key << ", mouse x " << mouse_x;
  key_reader.join();
  mouse_reader.join();
}

TEST_F(KitInput, AKeyReaderWaitingAsTheWindowClosesGetsAnEmptyMessageAndTheNextWindowStartsEmpty) {
  KitOpenWindow(100, 100, KIT_KEYS);
  sim::QueueKey(WM_CHAR, 'q');
  KitKeyMessage k{};
  ASSERT_TRUE(KitTakeKeyMessage(&k));
  std::atomic<bool> woke{false};
  std::thread reader([&] {
    KitNextKeyMessage();
    woke = true;
  });
  KitCloseWindow();
  EXPECT_TRUE(WaitUntil([&] { return woke.load(); })) << "the key reader slept through the close";
  reader.join();
  sim::QueueKey(WM_CHAR, 'z');  // no window: nobody gets it
  KitOpenWindow(100, 100, KIT_KEYS);
  EXPECT_FALSE(KitTakeKeyMessage(&k)) << "a key of no window reached the next one";
}

TEST_F(KitInput, BeforeAnyWindowAKeyReaderWaitsForTheWindowOpenedNext) {
  std::atomic<uint32_t> got{0};
  std::thread reader([&] { got = KitNextKeyMessage().character; });
  KitOpenWindow(100, 100, KIT_KEYS);
  sim::QueueKey(WM_CHAR, 'w');
  EXPECT_TRUE(WaitUntil([&] { return got == 'w'; })) << "got " << got;
  reader.join();
}

TEST_F(KitInput, ACloseRequestWaitsForTheMouseReaderBeforeItsMouseMessagesOnceAndThroughAFlush) {
  const HWND window = static_cast<HWND>(KitOpenWindow(100, 100, KIT_CLOSE_REQUESTS));
  sim::QueueMouse(WM_MOUSEMOVE, 1, 1);
  // The window manager's close and a flood posted by other programs are one request.
  sim::DeliverSystemClose();
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(PostMessageA(window, WM_CLOSE, 0, 0));
  KitFlushMouseMessages();
  sim::QueueMouse(WM_MOUSEMOVE, 2, 2);
  EXPECT_EQ(KitNextMouseMessage().message, KIT_CLOSE_REQUEST);
  const KitMouseMessage next = KitNextMouseMessage();
  EXPECT_EQ(next.message, static_cast<uint32_t>(WM_MOUSEMOVE));
  EXPECT_EQ(next.x, 2) << "the flush dropped the move but kept the request";
  EXPECT_TRUE(sim::Window().exists) << "a request the program takes leaves the window alone";
  // Answered, another request is another message.
  sim::DeliverSystemClose();
  EXPECT_EQ(KitNextMouseMessage().message, KIT_CLOSE_REQUEST);
}

TEST_F(KitInput, ACloseRequestWakesAWaitingMouseReaderAndGoesWithItsWindow) {
  KitOpenWindow(100, 100, KIT_CLOSE_REQUESTS);
  std::atomic<uint32_t> got{0};
  std::thread reader([&] { got = KitNextMouseMessage().message; });
  ASSERT_TRUE(WaitForIdleReader());
  sim::DeliverSystemClose();
  EXPECT_TRUE(WaitUntil([&] { return got == KIT_CLOSE_REQUEST; })) << "got " << got;
  reader.join();
  sim::DeliverSystemClose();  // waits for a reader...
  KitCloseWindow();           // ...whose window goes first
  EXPECT_EQ(KitNextMouseMessage().message, 0u) << "a request outlived its window";
  KitOpenWindow(100, 100, KIT_CLOSE_REQUESTS);
  sim::QueueMouse(WM_MOUSEMOVE, 3, 3);
  EXPECT_EQ(KitNextMouseMessage().message, static_cast<uint32_t>(WM_MOUSEMOVE)) << "the next window got it";
}

TEST_F(KitInput, AltF4StaysTheSystemsCloseRequestWhileTheKeysAreQueued) {
  KitOpenWindow(100, 100, KIT_KEYS | KIT_CLOSE_REQUESTS);
  sim::QueueKey(WM_SYSKEYDOWN, VK_MENU, 0x20380001);
  sim::QueueKey(WM_SYSKEYDOWN, VK_F4, 0x203E0001);
  KitKeyMessage k{};
  ASSERT_TRUE(KitTakeKeyMessage(&k));
  ASSERT_TRUE(KitTakeKeyMessage(&k));
  EXPECT_EQ(k.key, static_cast<uint32_t>(VK_F4));
  EXPECT_TRUE(k.alt);
  EXPECT_EQ(KitNextMouseMessage().message, KIT_CLOSE_REQUEST);
}

TEST(KitInputDeathTest, WithoutKitCloseRequestsAltF4AndTheSystemsCloseEndTheProcessWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sim::Reset();
        KitOpenWindow(100, 100, KIT_KEYS);
        sim::QueueKey(WM_SYSKEYDOWN, VK_F4, 0x203E0001);
        std::_Exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        sim::Reset();
        const HWND window = static_cast<HWND>(KitOpenWindow(100, 100, KIT_CLOSE_REQUESTS));
        // A request taken, the window closed by the program: what comes after ends nothing.
        sim::DeliverSystemClose();
        KitCloseWindow();
        PostMessageA(window, WM_CLOSE, 0, 0);
        KitOpenWindow(100, 100, 0);  // the next window takes no requests: the system's close is the kit's
        sim::DeliverSystemClose();
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

// The pixels a text draws at the canvas's top-left, black on white.
sim::Picture Drawn(const char* text) {
  KitSetBackgroundColor(0xFFFFFF);
  KitClear();
  KitSetTextColor(0x000000);
  KitSetBackgroundMode(KIT_TRANSPARENT);
  KitTextAt(0, 0, text);
  KitFlushBatch();
  return sim::Presented();
}

// How wide the text's ink reaches from the left.
int InkWidth(const sim::Picture& p) { return BoundsOf(p, 0x000000).right + 1; }

TEST_F(KitInput, TextsAreInTheSystemsCodePageUntilTheProgramAsksForUtf8) {
  KitOpenWindow(200, 40, 0);
  EXPECT_EQ(KitGetTextEncoding(), KIT_TEXT_ANSI);
  struct Case {
    const char* text;
    int cells_ansi;  // a byte a cell
    int cells_utf8;  // a character a cell, and a cell for each byte that is no UTF-8
  };
  const Case cases[] = {
      {"\xE4\xBD\xA0\xE5\xA5\xBD", 6, 2},  // 你好
      {"\xF0\x9F\x98\x80", 4, 1},          // an emoji, beyond the basic plane
      {"\xC4\xE3\xBA\xC3", 4, 4},          // 你好 in code page 936 is no UTF-8
      {"\xE4\xBD", 2, 2},                  // a sequence cut short
      {"\xC0\xAF", 2, 2},                  // an overlong '/'
      {"\xED\xA0\x80", 3, 3},              // a surrogate
  };
  const int cell = sim::FontAdvance(0x80);
  for (const Case& c : cases) {
    KitSetTextEncoding(KIT_TEXT_ANSI);
    EXPECT_EQ(InkWidth(Drawn(c.text)), c.cells_ansi * cell - 1) << "in the code page: " << c.cells_ansi << " boxes";
    KitSetTextEncoding(KIT_TEXT_UTF8);
    EXPECT_EQ(KitGetTextEncoding(), KIT_TEXT_UTF8);
    EXPECT_EQ(InkWidth(Drawn(c.text)), c.cells_utf8 * cell - 1) << "in UTF-8: " << c.cells_utf8 << " boxes";
  }
  // ASCII is the same in both.
  KitSetTextEncoding(KIT_TEXT_ANSI);
  const sim::Picture ansi = Drawn("Tarnwick");
  KitSetTextEncoding(KIT_TEXT_UTF8);
  EXPECT_EQ(Drawn("Tarnwick").pixels, ansi.pixels);
  // Any other value is the system's code page.
  KitSetTextEncoding(12345);
  EXPECT_EQ(KitGetTextEncoding(), KIT_TEXT_ANSI);
}

TEST_F(KitInput, TheSameBytesInTheOtherEncodingAreDrawnAgainNotTakenFromTheCacheOrTheFlushedRun) {
  KitOpenWindow(200, 40, 0);
  KitBeginBatch();
  const char* hello = "\xE4\xBD\xA0\xE5\xA5\xBD";
  // The same calls, pass after pass, alternately in each encoding: each flush must show its own.
  for (int pass = 0; pass < 4; ++pass) {
    const bool utf8 = pass % 2 == 0;
    KitSetTextEncoding(utf8 ? KIT_TEXT_UTF8 : KIT_TEXT_ANSI);
    const int cells = utf8 ? 2 : 6;
    EXPECT_EQ(InkWidth(Drawn(hello)), cells * sim::FontAdvance(0x80) - 1) << "pass " << pass;
  }
  // In a rectangle too, centred by the width of the encoding it is measured in.
  KitSetTextEncoding(KIT_TEXT_UTF8);
  const KitRect rect{0, 0, 200, 40};
  KitClear();
  KitTextInRect(hello, &rect, KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE);
  KitFlushBatch();
  const InkBounds utf8 = BoundsOf(sim::Presented(), 0x000000);
  KitSetTextEncoding(KIT_TEXT_ANSI);
  KitClear();
  KitTextInRect(hello, &rect, KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE);
  KitFlushBatch();
  const InkBounds ansi = BoundsOf(sim::Presented(), 0x000000);
  EXPECT_EQ(utf8.right - utf8.left + 1, 2 * sim::FontAdvance(0x80) - 1);
  EXPECT_EQ(ansi.right - ansi.left + 1, 6 * sim::FontAdvance(0x80) - 1);
  EXPECT_NEAR((utf8.left + utf8.right) / 2, 100, 2);
  EXPECT_NEAR((ansi.left + ansi.right) / 2, 100, 2);
}

TEST_F(KitInput, TheWindowsTextAndTheBoxTakeTheEncodingThroughTheWideCalls) {
  // No window: nothing to name, no box.
  KitSetWindowText("nothing");
  EXPECT_EQ(KitMessageBox("t", "c", MB_OK), 0);
  KitOpenWindow(100, 100, 0);
  KitSetWindowText("\xC4\xE3\xBA\xC3");
  EXPECT_EQ(sim::Window().text, "\xC4\xE3\xBA\xC3");
  EXPECT_FALSE(sim::Window().text_wide);
  KitSetTextEncoding(KIT_TEXT_UTF8);
  KitSetWindowText("\xE8\xBE\x93 \xE2\x9C\x93 \xF0\x9F\x98\x80 \xFF");
  EXPECT_TRUE(sim::Window().text_wide);
  EXPECT_EQ(sim::Window().wide_text, std::u16string(u"\u8F93 \u2713 \U0001F600 \uFFFD"));
  KitSetWindowText(nullptr);
  EXPECT_EQ(sim::Window().wide_text, std::u16string());
  sim::SetNextBoxAnswer(IDOK);
  EXPECT_EQ(KitMessageBox("\xE2\x9C\x93", nullptr, MB_OKCANCEL), IDOK);
  ASSERT_EQ(sim::Boxes().size(), 1u);
  EXPECT_TRUE(sim::Boxes()[0].wide);
  EXPECT_EQ(sim::Boxes()[0].text, "\xE2\x9C\x93");
  EXPECT_EQ(sim::Boxes()[0].caption, "");
  // The encoding is the process's: a new window keeps it.
  KitOpenWindow(100, 100, 0);
  EXPECT_EQ(KitGetTextEncoding(), KIT_TEXT_UTF8);
}

}  // namespace
