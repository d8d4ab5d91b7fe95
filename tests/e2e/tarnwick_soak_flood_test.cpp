// Soak test of tarnwick.exe under Wine: floods of pointer input while the confirmation box is
// open must leave its memory where it was and the program responsive once the box is answered.
#include <functional>

#include "tarnwick_soak_support.h"

// After GoogleTest's headers: Xlib's macros (None, Bool) would break them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace tarnwick_soak;

constexpr int kMotions = 10000;
constexpr int kWarmUpMotions = 1000;
constexpr int kPressEvery = 50;  // motions between two press/release pairs on the window
// The paced floods come at the rate of the fastest real pointers (1000 reports a second); the
// bursts as fast as the X server takes them (some 28,000 events a second here).
constexpr auto kPace = std::chrono::microseconds(1000);

// How much the memory may grow over a flood. With the box open and nothing happening the memory
// does not move at all (measured: the same VmRSS, to the KiB, over a second of samples).
//
// Paced: the anonymous pages are where anything kept per event would go, and 10,000 motions
// keeping even 16 bytes each would be 156 KiB; 128 KiB is far above the noise and below that.
// The whole resident size also counts Wine's and the .exe's code pages that run for the first
// time; a warm-up flood runs them first, and 512 KiB leaves room for the odd one.
constexpr long kAnonToleranceKib = 128;
constexpr long kRssToleranceKib = 512;
constexpr long kSizeToleranceKib = 1024;  // address space: one more heap region would show
// Bursts: when input comes faster than Wine reads it, it backs up in the program, and the room it
// took is kept once it has been read, a high-water mark rather than a cost per event: the first
// burst was measured to keep 172-552 KiB of anonymous memory, each later one 0-148 KiB (mostly
// 0-16). A leak of 26 bytes or more per event would add 256 KiB to every burst.
constexpr long kFirstBurstToleranceKib = 1024;
constexpr long kLaterBurstToleranceKib = 256;

// Memory once it has held still for a whole second (Wine may still be working through the input
// when the last event has left); nullopt if it did not within the timeout.
std::optional<Memory> SettledMemory(const std::function<Memory()>& read, long* peak_rss, Millis timeout = 15s) {
  Memory settled = read();
  auto same_since = Clock::now();
  const bool steady = WaitUntil(
      [&] {
        const Memory now = read();
        *peak_rss = std::max(*peak_rss, now.rss_kib);
        if (now.rss_kib != settled.rss_kib || now.anon_kib != settled.anon_kib) {
          settled = now;
          same_since = Clock::now();
        }
        return Clock::now() - same_since >= 1s;
      },
      timeout, 100ms);
  if (!steady) return std::nullopt;
  return settled;
}

TEST_F(TarnwickSoak, TenThousandPointerEventsWithTheBoxOpenLeaveMemoryFlatAndTheProgramResponsive) {
  const uint32_t seed = SoakSeed();
  std::cout << "flood: seed " << seed << " (TARNWICK_SOAK_SEED=" << seed << " replays it)" << std::endl;
  std::mt19937 random(seed);
  ASSERT_EQ(StartRun(), "");
  ASSERT_GT(pid(), 0) << "no Linux process runs tarnwick.exe";
  ASSERT_TRUE(PointerToClientArea()) << "no faces";
  const XWindow box = OpenBox();
  ASSERT_NE(box, 0u) << "no box";
  const MessageBoxInfo info = rig().ReadMessageBox(kBoxCaption);
  ASSERT_EQ(info.buttons.size(), 2u);
  const Rect g = Window();

  // Where the presses go: the program's window, away from the box (and so from its buttons)
  // and from the program's own buttons and corner, which are disabled now but would act if the
  // box went away unnoticed.
  std::vector<Point> press_spots;
  for (int y = g.y + 3; y < g.y + g.height - 12; y += 7) {
    for (int x = g.x + 3; x < g.x + g.width - 12; x += 7) {
      const bool near_box = x > info.rect.x - 8 && x < info.rect.x + info.rect.width + 8 && y > info.rect.y - 8 &&
                            y < info.rect.y + info.rect.height + 8;
      const bool on_buttons = y < g.y + 30 && x > g.x + g.width - 1 - 80;
      if (!near_box && !on_buttons) press_spots.push_back({x, y});
    }
  }
  ASSERT_FALSE(press_spots.empty()) << "the box " << RectName(info.rect) << " covers the window " << RectName(g);

  // A flood: motions over and around the window, each synced so that the X server has taken it
  // before the next, paced or not; every kPressEvery-th a quick press and release on a spot above.
  Display* display = rig().x_display();
  const int screen = DefaultScreen(display);
  std::uniform_int_distribution<int> around_x(std::max(0, g.x - 60), std::min(kScreen.width - 1, g.x + g.width + 60));
  std::uniform_int_distribution<int> around_y(std::max(0, g.y - 60), std::min(kScreen.height - 1, g.y + g.height + 60));
  std::uniform_int_distribution<size_t> spot(0, press_spots.size() - 1);
  long peak_rss = 0;
  int presses = 0;
  auto flood = [&](int motions, bool paced) {
    auto next = Clock::now();
    for (int i = 1; i <= motions; ++i) {
      XTestFakeMotionEvent(display, screen, around_x(random), around_y(random), CurrentTime);
      XSync(display, False);
      if (i % kPressEvery == 0) {
        const Point p = press_spots[spot(random)];
        XTestFakeMotionEvent(display, screen, p.x, p.y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        ++presses;
      }
      if (i % 1000 == 0) peak_rss = std::max(peak_rss, ProgramMemory().rss_kib);
      if (paced) {
        next += kPace;
        std::this_thread::sleep_until(next);
      }
    }
  };
  const auto read = [&] { return ProgramMemory(); };

  const Memory at_box = ProgramMemory();
  std::cout << "  box open: " << MemoryName(at_box) << std::endl;
  flood(kWarmUpMotions, true);
  const std::optional<Memory> after_warm_up = SettledMemory(read, &peak_rss);
  ASSERT_TRUE(after_warm_up.has_value()) << "memory did not settle after the warm-up flood";
  std::cout << "  after a paced warm-up of " << kWarmUpMotions << " motions: " << MemoryName(*after_warm_up)
            << std::endl;

  // The noise: memory with the box open and nothing happening, over a second.
  std::vector<double> quiet_rss, quiet_anon;
  Memory before;
  for (int i = 0; i < 10; ++i) {
    before = ProgramMemory();
    ASSERT_TRUE(before.valid()) << MemoryName(before);
    quiet_rss.push_back(static_cast<double>(before.rss_kib));
    quiet_anon.push_back(static_cast<double>(before.anon_kib));
    std::this_thread::sleep_for(100ms);
  }
  const long baseline = static_cast<long>(Median(quiet_rss));
  const long baseline_anon = static_cast<long>(Median(quiet_anon));
  std::cout << "  quiet, before the floods: VmRSS median " << baseline << " KiB (min "
            << *std::min_element(quiet_rss.begin(), quiet_rss.end()) << ", max "
            << *std::max_element(quiet_rss.begin(), quiet_rss.end()) << "), RssAnon median " << baseline_anon
            << " KiB, VmSize " << before.size_kib << " KiB" << std::endl;

  // One measured flood: its time, the memory right after and once settled, and the growth from
  // `from`, checked against the tolerances.
  auto measured = [&](const char* name, bool paced, const Memory& from, long anon_tolerance, long rss_tolerance,
                      long size_tolerance) -> std::optional<Memory> {
    presses = 0;
    peak_rss = from.rss_kib;
    const auto start = Clock::now();
    flood(kMotions, paced);
    const auto took = Clock::now() - start;
    const Memory right_after = ProgramMemory();
    const std::optional<Memory> settled = SettledMemory(read, &peak_rss);
    std::cout << "  " << name << ": " << kMotions << " motions and " << presses << " presses in " << Seconds(took)
              << " s\n"
              << "    right after: " << MemoryName(right_after) << "\n"
              << "    settled: " << (settled ? MemoryName(*settled) : "not steady within 15 s") << "\n"
              << "    peak VmRSS " << peak_rss << " KiB" << std::endl;
    EXPECT_TRUE(settled.has_value()) << name << ": memory did not settle";
    if (!settled) return std::nullopt;
    std::cout << "    growth: RssAnon " << settled->anon_kib - from.anon_kib << " KiB (tolerance " << anon_tolerance
              << "), VmRSS " << settled->rss_kib - from.rss_kib << " KiB (tolerance " << rss_tolerance << "), VmSize "
              << settled->size_kib - from.size_kib << " KiB (tolerance " << size_tolerance << ")" << std::endl;
    EXPECT_LE(settled->anon_kib - from.anon_kib, anon_tolerance) << name;
    EXPECT_LE(settled->rss_kib - from.rss_kib, rss_tolerance) << name;
    EXPECT_LE(settled->size_kib - from.size_kib, size_tolerance) << name;
    EXPECT_TRUE(rig().Viewable(box)) << name << " answered or closed the box";
    EXPECT_TRUE(program().Running()) << "the program ended during " << name;
    return settled;
  };
  Memory quiet = before;
  quiet.rss_kib = baseline;
  quiet.anon_kib = baseline_anon;
  const std::optional<Memory> after_paced =
      measured("paced flood", true, quiet, kAnonToleranceKib, kRssToleranceKib, kSizeToleranceKib);
  ASSERT_TRUE(after_paced.has_value());
  const std::optional<Memory> after_burst = measured("first burst", false, *after_paced, kFirstBurstToleranceKib,
                                                     kFirstBurstToleranceKib, kFirstBurstToleranceKib);
  ASSERT_TRUE(after_burst.has_value());
  const std::optional<Memory> after_second = measured("second burst", false, *after_burst, kLaterBurstToleranceKib,
                                                      kLaterBurstToleranceKib, kSizeToleranceKib);
  ASSERT_TRUE(after_second.has_value());
  ASSERT_TRUE(rig().Viewable(box)) << "the floods answered or closed the box";
  ASSERT_TRUE(program().Running()) << "the program ended during the floods";

  // Cancel, then the program answers the pointer again and keeps repainting.
  ASSERT_TRUE(AnswerBox(box, 1)) << "Cancel did not close the box";
  const auto cancelled = Clock::now();
  ASSERT_TRUE(HoverClose(10s)) << "no hover face after Cancel";
  const auto hovered = Clock::now();
  EXPECT_TRUE(program().Running()) << "Cancel ended the program";
  ASSERT_TRUE(PointerToClientArea()) << "the faces did not go back to normal";
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(ScribbleThenRepaint(Rect{20, 60, 160, 120}, [&] { return CanvasPixel(100, 100) == kWhite; }), "")
        << "not repainted, round " << round;
  }
  const Memory after_answer = ProgramMemory();
  std::cout << "  after Cancel: hover face in " << Seconds(hovered - cancelled) << " s; " << MemoryName(after_answer)
            << std::endl;

  const XWindow again = OpenBox();
  ASSERT_NE(again, 0u) << "no box the second time";
  ASSERT_TRUE(AnswerBox(again, 0)) << "OK did not close the box";
  EXPECT_EQ(AwaitExit(10s), "0");
}

}  // namespace
