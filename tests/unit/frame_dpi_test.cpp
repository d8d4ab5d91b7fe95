// Tests of the frame window at the display's scale on the simulated host: every length of the
// frame at 96, 120, 144 and 192 DPI, the title's and the greetings' font, and the mouse
// behaviours on a bar half as large again.
#include <future>
#include <string>

#include "demo/demo.h"
#include "tests/unit/frame_test_support.h"

namespace {

// The frame's lengths at one DPI, worked out by hand from the 96-DPI design (each length times
// DPI / 96, halves rounded up): the bar's height, the buttons' width, their inset from the bar's
// edges and the gap between them, the title's font, the least canvas, the corner's grip and the
// icon's side.
struct DpiCase {
  const char* name;
  int dpi;
  int bar, button, inset, gap, font, least_width, least_height, grip, icon;
};

const DpiCase kDpiCases[] = {
    {"At100Percent", 96, 30, 24, 2, 2, 16, 20, 50, 10, 24},
    {"At125Percent", 120, 38, 30, 3, 3, 20, 25, 63, 13, 30},  // 37.5, 2.5, 12.5, 3.75 round up
    {"At150Percent", 144, 45, 36, 3, 3, 24, 30, 75, 15, 35},  // the icon's inset 4.5 is 5
    {"At200Percent", 192, 60, 48, 4, 4, 32, 40, 100, 20, 48},
};

std::string CaseName(const ::testing::TestParamInfo<DpiCase>& info) { return info.param.name; }
void PrintTo(const DpiCase& c, std::ostream* os) { *os << c.name; }

::testing::AssertionResult RectIs(const Rect& r, int left, int top, int right, int bottom) {
  if (r.left == left && r.top == top && r.right == right && r.bottom == bottom) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
                                       << "), expected (" << left << ", " << top << ", " << right << ", " << bottom
                                       << ")";
}

class FrameAtDpi : public FrameTest, public ::testing::WithParamInterface<DpiCase> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    sim::SetDpi(GetParam().dpi);
    InitFrameWindow(&w, 400, 300, "Tarnwick", /*resizable=*/1, /*show_border=*/1);
    w.client_color = kWhite;
  }
};

TEST_P(FrameAtDpi, TheBarTheButtonsAndTheirFacesTakeTheDisplaysScale) {
  const DpiCase& c = GetParam();
  EXPECT_EQ(w.dpi, c.dpi);
  EXPECT_TRUE(RectIs(w.bar, 0, 0, 400, c.bar));
  const int top = c.inset, bottom = c.bar - c.inset;
  const int close_left = 400 - c.inset - c.button;
  const int max_left = close_left - c.gap - c.button;
  const int min_left = max_left - c.gap - c.button;
  EXPECT_TRUE(RectIs(w.close_button.rect, close_left, top, 400 - c.inset, bottom));
  EXPECT_TRUE(RectIs(w.max_button.rect, max_left, top, max_left + c.button, bottom));
  EXPECT_TRUE(RectIs(w.restore_button.rect, max_left, top, max_left + c.button, bottom));
  EXPECT_TRUE(RectIs(w.min_button.rect, min_left, top, min_left + c.button, bottom));
  EXPECT_TRUE(RectIs(FrameClientRect(&w), 0, c.bar, 400, 300));
  for (const TitleButton* b : {&w.close_button, &w.max_button, &w.restore_button, &w.min_button}) {
    for (const KitImage& face : b->faces) {
      EXPECT_EQ(face.Width(), c.button);
      EXPECT_EQ(face.Height(), c.bar - 2 * c.inset);
    }
  }
  // The close glyph's cross meets in the face's middle; the maximize square's left side is a
  // scaled inset in, and its line as thick as the scale makes it: the face's own edge is bar.
  KitOpenWindow(400, 300, 0);
  KitBeginBatch();
  const sim::Picture close = ImagePicture(w.close_button.faces[kFacePressed]);
  EXPECT_EQ(close.At(c.button / 2, (c.bar - 2 * c.inset) / 2), kRedPressed);
  const sim::Picture max = ImagePicture(w.max_button.faces[kFaceHover]);
  const int glyph_inset = ScaleForDpi(3, c.dpi), middle = (c.bar - 2 * c.inset) / 2;
  EXPECT_EQ(max.At(glyph_inset, middle), kHover);
  EXPECT_EQ(max.At(0, middle), kWhite);
  EXPECT_EQ(max.At(c.button / 2, middle), kWhite);  // hollow
}

TEST_P(FrameAtDpi, TheIconTheTitlesFontTheLeastSizeAndTheCornerTakeTheDisplaysScale) {
  const DpiCase& c = GetParam();
  Open(&w);
  EXPECT_EQ(w.icon.Width(), c.icon);
  EXPECT_EQ(w.icon.Height(), c.icon);
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(KitGetFontHeight(), c.font) << "the title's font, as the bar was painted";
  }
  // The system's own sizing loop, asked for a window of no size, stops at the least size.
  sim::SizeInSystemLoop(1, 1);
  EXPECT_EQ(sim::Window().width, c.least_width + 1);
  EXPECT_EQ(sim::Window().height, c.least_height + 1);
  Send(WM_MOUSEMOVE, 5, c.bar + 5);  // the frame follows the size the system gave
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(w.width, c.least_width);
    EXPECT_EQ(w.height, c.least_height);
  }
  // Back at a size with room, the corner's grip reaches the scaled side in, its bound excluded.
  sim::SizeInSystemLoop(400, 300);
  Send(WM_MOUSEMOVE, 5, c.bar + 5);
  Send(WM_MOUSEMOVE, 400 - c.grip + 1, 300 - c.grip + 1);
  EXPECT_EQ(sim::Window().class_cursor, sim::SizingCursor());
  Send(WM_MOUSEMOVE, 400 - c.grip, 299);
  EXPECT_EQ(sim::Window().class_cursor, sim::ArrowCursor());
}

INSTANTIATE_TEST_SUITE_P(Scales, FrameAtDpi, ::testing::ValuesIn(kDpiCases), CaseName);

// At 150 %, the mouse behaviours on the scaled bar: hover and pressed faces where the larger
// buttons are, a drag from the bar, a double click that maximizes, a corner resize held to the
// scaled limits and the close button's release.
class FrameAt144 : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    sim::SetDpi(144);
    InitFrameWindow(&w, 300, 300, "Tarnwick", /*resizable=*/1, /*show_border=*/1);
    w.client_color = kWhite;
    w.on_close = CountClose;
    close_runs = 0;
    Open(&w);
    origin_x = sim::Window().x;
    origin_y = sim::Window().y;
  }
  uint32_t At(int x, int y) {
    std::lock_guard<std::mutex> hold(FrameLock());
    return sim::Presented().At(x, y);
  }
  int origin_x = 0, origin_y = 0;
};

TEST_F(FrameAt144, TheFacesFollowThePointerOverTheLargerButtons) {
  EXPECT_EQ(sim::Window().width, 301);
  EXPECT_EQ(sim::Window().height, 301);
  // The close button is (261, 3, 297, 42): its cross meets at (279, 22).
  Send(WM_MOUSEMOVE, 100, 100);
  EXPECT_EQ(At(279, 22), kNormal);
  Send(WM_MOUSEMOVE, 262, 4);  // just inside its corner, outside the 96-DPI one
  EXPECT_EQ(At(279, 22), kHover);
  Send(WM_MOUSEMOVE, 261, 20);  // on its left edge: outside
  EXPECT_EQ(At(279, 22), kNormal);
  sim::QueueMouse(WM_LBUTTONDOWN, 280, 40);
  ASSERT_TRUE(WaitForIdleReader());
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    KitFlushBatch();
  }
  EXPECT_EQ(At(279, 22), kRedPressed);
  Send(WM_LBUTTONUP, 280, 40);
  EXPECT_EQ(close_runs, 1);
}

TEST_F(FrameAt144, TheBarDragsAndItsDoubleClickMaximizes) {
  Send(WM_MOUSEMOVE, 100, 100);
  sim::MoveCursor(origin_x + 60, origin_y + 40);  // below a 96-DPI bar, on this one
  ASSERT_TRUE(WaitForIdleReader());
  sim::PressLeft();
  ASSERT_TRUE(WaitForIdleReader());
  ASSERT_TRUE(sim::IsDragging());
  sim::MoveCursor(origin_x + 160, origin_y + 90);
  EXPECT_EQ(sim::Window().x, origin_x + 100);
  EXPECT_EQ(sim::Window().y, origin_y + 50);
  sim::ReleaseLeft();
  Send(WM_LBUTTONDBLCLK, 60, 40);
  EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  std::lock_guard<std::mutex> hold(FrameLock());
  EXPECT_EQ(w.width, GetSystemMetrics(SM_CXFULLSCREEN));
  EXPECT_EQ(w.bar.bottom, 45);
  EXPECT_EQ(w.close_button.rect.right, w.width - 3);
}

TEST_F(FrameAt144, ACornerResizeStopsAtTheScaledLimits) {
  const int cx = origin_x + 295, cy = origin_y + 295;  // in the 15-pixel grip
  sim::MoveCursor(cx, cy);
  ASSERT_TRUE(WaitForIdleReader());
  ASSERT_EQ(sim::Window().class_cursor, sim::SizingCursor());
  const int sleeps = sim::SleepCount();
  sim::PressLeft();
  ASSERT_TRUE(WaitUntil([&] { return sim::SleepCount() > sleeps; })) << "the resize never polled";
  auto size_is = [&](int width, int height) {
    return WaitUntil([&] {
      std::lock_guard<std::mutex> hold(FrameLock());
      return w.width == width && w.height == height && sim::Window().width == width + 1;
    });
  };
  sim::MoveCursor(cx - 270, cy - 225);  // 30 x 75: the limits themselves
  EXPECT_TRUE(size_is(30, 75)) << w.width << " x " << w.height;
  sim::MoveCursor(cx - 271, cy - 226);  // one less each way: both stay
  sim::MoveCursor(cx - 200, cy - 226);
  EXPECT_TRUE(size_is(100, 75)) << w.width << " x " << w.height;
  sim::ReleaseLeft();
}

// The demo at 150 %: a window of 301 x 301 for a canvas of 300 x 300, and the greetings and the
// title in a font half as tall again as at 100 %.
class DemoAtDpi : public SimTest {
 protected:
  // The ink of the greetings (black) and the title (grey) once the loop drew them.
  void Run(int dpi, InkBounds* greetings, InkBounds* title, sim::WindowState* window) {
    sim::Reset();
    sim::SetDpi(dpi);
    quit_requested = 0;
    std::future<int> result = std::async(std::launch::async, [] { return WinMain(nullptr, nullptr, nullptr, 0); });
    const int bar = ScaleForDpi(30, dpi);
    ASSERT_TRUE(WaitUntil([&] {
      std::lock_guard<std::mutex> hold(FrameLock());
      return !BoundsOf(sim::Presented(), kBlack, 2, bar + 2).empty();
    }));
    {
      std::lock_guard<std::mutex> hold(FrameLock());
      const sim::Picture p = sim::Presented();
      *greetings = BoundsOf(p, kBlack, 2, bar + 2, p.width - 2, p.height - 2);
      *title = BoundsOf(p, kTitleGrey, 0, 0, p.width, bar);
      *window = sim::Window();
    }
    quit_requested = 1;
    EXPECT_EQ(result.get(), 0);
    EXPECT_TRUE(sim::WaitForThreads(5000));
  }
};

TEST_F(DemoAtDpi, At144TheWindowAndItsTextsAreHalfAsLargeAgain) {
  InkBounds greetings96, title96, greetings144, title144;
  sim::WindowState window96, window144;
  Run(96, &greetings96, &title96, &window96);
  Run(144, &greetings144, &title144, &window144);
  EXPECT_EQ(window96.width, 201);
  EXPECT_EQ(window96.height, 201);
  EXPECT_EQ(window144.width, 301);
  EXPECT_EQ(window144.height, 301);
  ASSERT_FALSE(title96.empty());
  ASSERT_FALSE(title144.empty());
  const int title_w96 = title96.right - title96.left + 1, title_w144 = title144.right - title144.left + 1;
  const int title_h96 = title96.bottom - title96.top + 1, title_h144 = title144.bottom - title144.top + 1;
  EXPECT_NEAR(title_w144, title_w96 * 3 / 2, 2) << "the title's ink width";
  EXPECT_NEAR(title_h144, title_h96 * 3 / 2, 2) << "the title's ink height";
  // "Good morning!" stands at the client area's top-left: its ink begins below the taller bar,
  // and the two lines' ink spans grow with the font.
  EXPECT_GE(greetings144.top, 45);
  const int span96 = greetings96.right - greetings96.left, span144 = greetings144.right - greetings144.left;
  EXPECT_NEAR(span144, span96 * 3 / 2, 3) << "the greetings' ink span";
}

// The kit's font height: the sim's font scaled to it, measured and cached per height.
TEST(KitFontHeight, TextIsMeasuredAndDrawnAtTheTargetsHeightAndCachedPerHeight) {
  sim::Reset();
  KitOpenWindow(400, 100, 0);
  KitBeginBatch();
  EXPECT_EQ(KitGetFontHeight(), KIT_DEFAULT_FONT_HEIGHT);
  KitSetFontHeight(0);
  EXPECT_EQ(KitGetFontHeight(), 1);
  KitSetFontHeight(1 << 30);
  EXPECT_EQ(KitGetFontHeight(), KIT_MAX_FONT_HEIGHT);

  InkBounds at[2];
  const int heights[2] = {16, 32};
  for (int i = 0; i < 2; ++i) {  // 16, then 32, then 16 again from the cache
    KitSetBackgroundColor(kWhite);
    KitClear();
    KitSetTextColor(kBlack);
    KitSetBackgroundMode(KIT_TRANSPARENT);
    KitSetFontHeight(heights[i]);
    KitTextAt(0, 0, "Tarnwick");
    KitFlushBatch();
    at[i] = BoundsOf(sim::Presented(), kBlack);
    ASSERT_FALSE(at[i].empty());
  }
  EXPECT_EQ(at[1].right + 1, 2 * (at[0].right + 1));
  EXPECT_EQ(at[1].bottom + 1, 2 * (at[0].bottom + 1));
  KitClear();
  KitSetFontHeight(16);
  KitTextAt(0, 0, "Tarnwick");
  KitFlushBatch();
  const InkBounds again = BoundsOf(sim::Presented(), kBlack);
  EXPECT_EQ(again.right, at[0].right);
  EXPECT_EQ(again.bottom, at[0].bottom);

  // Each image has a font height of its own.
  KitImage image(10, 10);
  KitSetTarget(&image);
  EXPECT_EQ(KitGetFontHeight(), KIT_DEFAULT_FONT_HEIGHT);
  KitSetTarget(nullptr);
  EXPECT_EQ(KitGetFontHeight(), 16);
  KitCloseWindow();
}

TEST(KitWindowDpi, GivesTheDisplaysDpiBeforeAndAfterTheWindowOpensHeldToItsRange) {
  sim::Reset();
  EXPECT_EQ(KitWindowDpi(), 96);
  sim::SetDpi(144);
  EXPECT_EQ(KitWindowDpi(), 144);
  KitOpenWindow(100, 100, 0);
  EXPECT_EQ(KitWindowDpi(), 144);
  sim::SetDpi(0);  // a system that gives none
  EXPECT_EQ(KitWindowDpi(), KIT_DEFAULT_DPI);
  sim::SetDpi(100000);
  EXPECT_EQ(KitWindowDpi(), KIT_MAX_DPI);
  sim::SetDpi(1);
  EXPECT_EQ(KitWindowDpi(), KIT_MIN_DPI);
  KitCloseWindow();
}

TEST(ScaleForDpi, RoundsHalvesAwayFromZeroAndTakesNoDpiAsTheDesigns) {
  EXPECT_EQ(ScaleForDpi(30, 96), 30);
  EXPECT_EQ(ScaleForDpi(3, 144), 5);  // 4.5
  EXPECT_EQ(ScaleForDpi(-3, 144), -5);
  EXPECT_EQ(ScaleForDpi(25, 120), 31);  // 31.25
  EXPECT_EQ(ScaleForDpi(200, 144), 300);
  EXPECT_EQ(ScaleForDpi(200, 0), 200);
  EXPECT_EQ(ScaleForDpi(INT32_MAX, 192), INT32_MAX);
  EXPECT_EQ(ScaleForDpi(INT32_MIN, 192), INT32_MIN);
}

// A second display beside the primary, smaller and at another scale, for the DPI change and the
// maximize on a display of its own.
struct SecondDisplayCase {
  const char* name;
  int dpi;
};
const SecondDisplayCase kSecondDisplays[] = {{"At125Percent", 120}, {"At150Percent", 144}, {"At200Percent", 192}};
std::string DisplayName(const ::testing::TestParamInfo<SecondDisplayCase>& info) { return info.param.name; }
void PrintTo(const SecondDisplayCase& c, std::ostream* os) { *os << c.name; }

constexpr int kSecondLeft = 1920, kSecondWidth = 1600, kSecondHeight = 900, kSecondWorkHeight = 860;

class FrameOnTwoDisplays : public FrameTest, public ::testing::WithParamInterface<SecondDisplayCase> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    sim::SetMonitors({sim::Monitor{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96},
                      sim::Monitor{RECT{kSecondLeft, 0, kSecondLeft + kSecondWidth, kSecondHeight},
                                   RECT{kSecondLeft, 0, kSecondLeft + kSecondWidth, kSecondWorkHeight}, GetParam().dpi}});
    InitFrameWindow(&w, 200, 200, "Tarnwick", /*resizable=*/1, /*show_border=*/1);
    w.client_color = kWhite;
    Open(&w);
    Send(WM_MOUSEMOVE, 100, 100);
  }
  int Scaled(int length) const { return ScaleForDpi(length, GetParam().dpi); }
  // The window moves to the second display, as a drag there does, and gets the DPI change with
  // the rectangle the system suggests: the canvas of before at the new scale, and one pixel.
  void MoveToSecondDisplay() {
    SetWindowPos(static_cast<HWND>(KitWindowHandle()), nullptr, kSecondLeft + 80, 100, 0, 0, SWP_NOSIZE);
    const int side = Scaled(200) + 1;
    sim::DeliverDpiChange(GetParam().dpi, RECT{kSecondLeft + 80, 100, kSecondLeft + 80 + side, 100 + side});
    ASSERT_TRUE(WaitForIdleReader());
  }
  uint32_t At(int x, int y) {
    std::lock_guard<std::mutex> hold(FrameLock());
    return sim::Presented().At(x, y);
  }
  // A click on the restore button, where the maximize button is, and the window normal again.
  void ClickRestoreButton() {
    Rect restore;
    {
      std::lock_guard<std::mutex> hold(FrameLock());
      restore = w.max_button.rect;
    }
    const int x = (restore.left + restore.right) / 2, y = (restore.top + restore.bottom) / 2;
    sim::QueueMouse(WM_LBUTTONDOWN, x, y);
    sim::QueueMouse(WM_LBUTTONUP, x, y);
    ASSERT_TRUE(WaitForIdleReader());
    ASSERT_TRUE(WaitUntil([] { return sim::Window().show_cmd == static_cast<UINT>(SW_SHOWNORMAL); }));
  }
};

TEST_P(FrameOnTwoDisplays, ADpiChangeTakesTheSuggestedSizeAndLaysTheBarOutAgainWithFacesRenderedAgain) {
  MoveToSecondDisplay();
  const int dpi = GetParam().dpi, bar = Scaled(30), inset = Scaled(2), button = Scaled(24);
  std::lock_guard<std::mutex> hold(FrameLock());
  EXPECT_EQ(KitWindowDpi(), dpi);
  EXPECT_EQ(w.dpi, dpi);
  EXPECT_EQ(w.width, Scaled(200));
  EXPECT_EQ(w.height, Scaled(200));
  EXPECT_EQ(sim::Window().width, Scaled(200) + 1);
  EXPECT_TRUE(RectIs(w.bar, 0, 0, Scaled(200), bar));
  EXPECT_TRUE(RectIs(w.close_button.rect, Scaled(200) - inset - button, inset, Scaled(200) - inset, bar - inset));
  for (const TitleButton* b : {&w.close_button, &w.max_button, &w.restore_button, &w.min_button}) {
    EXPECT_EQ(b->faces[kFaceNormal].Width(), button);
    EXPECT_EQ(b->faces[kFaceNormal].Height(), bar - 2 * inset);
  }
  EXPECT_EQ(w.icon.Width(), bar - 2 * Scaled(3));
  EXPECT_EQ(KitGetFontHeight(), Scaled(16));
  // On the screen: the bar's outline at its new height, and the close face at its new place.
  const sim::Picture p = sim::Presented();
  EXPECT_EQ(p.width, Scaled(200));
  EXPECT_EQ(p.At(100, bar), kBlack);
  EXPECT_EQ(p.At(100, bar - 2), kWhite);
  const Rect& close = w.close_button.rect;
  EXPECT_EQ(p.At((close.left + close.right) / 2, (close.top + close.bottom) / 2), kNormal);
}

TEST_P(FrameOnTwoDisplays, AMaximizeOnTheSecondDisplayFillsItAndARestoreComesBackThere) {
  MoveToSecondDisplay();
  Send(WM_LBUTTONDBLCLK, 60, Scaled(30) / 2);
  ASSERT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    // The primary's maximized sizes worked out for the second display's work area, where the
    // system put the window.
    EXPECT_EQ(w.width, GetSystemMetrics(SM_CXFULLSCREEN) + (kSecondWidth - 1920));
    EXPECT_EQ(w.height, GetSystemMetrics(SM_CYMAXIMIZED) + (kSecondWorkHeight - 1040));
    EXPECT_EQ(sim::Window().x, kSecondLeft);
    EXPECT_EQ(sim::Window().y, 0);
    EXPECT_EQ(sim::Window().width, w.width + 1);
    EXPECT_EQ(w.close_button.rect.right, w.width - Scaled(2));
  }
  // The restore button, where the maximize button was: back to the normal size on this display.
  ASSERT_NO_FATAL_FAILURE(ClickRestoreButton());
  std::lock_guard<std::mutex> hold(FrameLock());
  EXPECT_EQ(w.width, Scaled(200));
  EXPECT_EQ(w.height, Scaled(200));
  EXPECT_EQ(sim::Window().x, kSecondLeft + 80);
  EXPECT_EQ(sim::Window().y, 100);
}

TEST_P(FrameOnTwoDisplays, ADpiChangeWhileMaximizedKeepsTheNormalSizeInTheNewScale) {
  Send(WM_LBUTTONDBLCLK, 60, 15);  // on the primary: exactly the system's metrics
  ASSERT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(w.width, GetSystemMetrics(SM_CXFULLSCREEN));
  }
  // The primary display's scale changes under the maximized window.
  sim::SetMonitors({sim::Monitor{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, GetParam().dpi}});
  const sim::WindowState before = sim::Window();
  sim::DeliverDpiChange(GetParam().dpi, RECT{before.x, before.y, before.x + before.width, before.y + before.height});
  ASSERT_TRUE(WaitForIdleReader());
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(w.dpi, GetParam().dpi);
    EXPECT_EQ(w.bar.bottom, Scaled(30));
    EXPECT_EQ(w.width, before.width - 1);  // still the maximized size
  }
  ASSERT_NO_FATAL_FAILURE(ClickRestoreButton());
  std::lock_guard<std::mutex> hold(FrameLock());
  EXPECT_EQ(w.width, Scaled(200));
  EXPECT_EQ(w.height, Scaled(200));
  EXPECT_EQ(sim::Window().width, Scaled(200) + 1);
}

TEST_P(FrameOnTwoDisplays, BackOnThePrimaryEveryLengthIsThe96DpiOneAgain) {
  MoveToSecondDisplay();
  SetWindowPos(static_cast<HWND>(KitWindowHandle()), nullptr, 300, 200, 0, 0, SWP_NOSIZE);
  sim::DeliverDpiChange(96, RECT{300, 200, 501, 401});
  ASSERT_TRUE(WaitForIdleReader());
  std::lock_guard<std::mutex> hold(FrameLock());
  EXPECT_EQ(KitWindowDpi(), 96);
  EXPECT_EQ(w.width, 200);
  EXPECT_TRUE(RectIs(w.bar, 0, 0, 200, 30));
  EXPECT_TRUE(RectIs(w.close_button.rect, 174, 2, 198, 28));
  EXPECT_TRUE(RectIs(w.min_button.rect, 122, 2, 146, 28));
  EXPECT_EQ(w.close_button.faces[kFacePressed].Width(), 24);
  EXPECT_EQ(w.close_button.faces[kFacePressed].Height(), 26);
  EXPECT_EQ(w.icon.Width(), 24);
  EXPECT_EQ(KitGetFontHeight(), 16);
}

// The frame follows a DPI change before it follows the size that came with it: the one picture the
// change presents is the frame laid out at the new DPI, its faces included, never the new size with
// the old bar first.
TEST_P(FrameOnTwoDisplays, TheOnePictureOfADpiChangeIsTheNewLayoutWhole) {
  sim::ClearPresentLog();
  MoveToSecondDisplay();
  const std::vector<sim::Present> presents = sim::PresentLog();
  ASSERT_EQ(presents.size(), 1u);
  EXPECT_EQ(presents[0].frame_width, Scaled(200));
  EXPECT_EQ(presents[0].frame_height, Scaled(200));
  std::lock_guard<std::mutex> hold(FrameLock());
  const sim::Picture p = sim::Presented();
  EXPECT_EQ(p.At(100, Scaled(30)), kBlack);
  EXPECT_EQ(p.At(100, Scaled(30) - 2), kWhite);
  // The glyphs in their normal colour: the close cross's and the minimize bar's middles, the
  // maximize square's left side.
  const auto middle = [](const Rect& r) { return std::pair<int, int>{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  const std::pair<int, int> probes[] = {middle(w.close_button.rect), middle(w.min_button.rect),
                                        {w.max_button.rect.left + Scaled(3), middle(w.max_button.rect).second}};
  for (const auto& [x, y] : probes) EXPECT_EQ(p.At(x, y), kNormal) << "no face at (" << x << ", " << y << ")";
}

// A WM_DPICHANGED that brings no change of the window's DPI (another program's, posted or sent with
// any rectangle, or a pointer that reads as nothing) changes nothing: no size, no layout, no
// picture.
TEST_P(FrameOnTwoDisplays, AForgedDpiChangeOnTheSameDisplayChangesNothing) {
  const sim::WindowState before = sim::Window();
  const RECT far_away = {32767, 32767, 32767 + 21, 32767 + 51};
  const RECT scaled = {before.x, before.y, before.x + Scaled(200) + 1, before.y + Scaled(200) + 1};
  sim::ClearPresentLog();
  sim::ClearCalls();
  for (const RECT* suggested : {static_cast<const RECT*>(nullptr), &far_away, &scaled}) {
    sim::ForgeDpiChange(suggested);
    Send(WM_MOUSEMOVE, 100, 100);
  }
  EXPECT_TRUE(sim::PresentLog().empty());
  EXPECT_TRUE(sim::Sizings().empty());
  const sim::WindowState after = sim::Window();
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  std::lock_guard<std::mutex> hold(FrameLock());
  EXPECT_EQ(w.dpi, 96);
  EXPECT_EQ(w.bar.bottom, 30);
  EXPECT_EQ(w.width, 200);
}

// A real change whose rectangle is not one the system would suggest for it (off every display, or
// of another size): the window keeps its top-left and takes its size scaled by the change.
TEST_P(FrameOnTwoDisplays, ADpiChangeWithARectangleNotSaneForItScalesTheWindowWhereItIs) {
  HWND native = static_cast<HWND>(KitWindowHandle());
  const RECT insane[] = {{0, 0, 21, 51}, {32767, 32767, 32767 + 301, 32767 + 301}, {kSecondLeft, 0, kSecondLeft, 0}};
  for (const RECT& suggested : insane) {
    SetWindowPos(native, nullptr, kSecondLeft + 80, 100, 201, 201, SWP_NOZORDER);
    sim::ForgeDpiChange(&suggested);
    ASSERT_TRUE(WaitForIdleReader());
    const int outer = (201 * GetParam().dpi + 48) / 96;
    const sim::WindowState on_second = sim::Window();
    EXPECT_EQ(on_second.x, kSecondLeft + 80);
    EXPECT_EQ(on_second.y, 100);
    EXPECT_EQ(on_second.width, outer);
    EXPECT_EQ(on_second.height, outer);
    {
      std::lock_guard<std::mutex> hold(FrameLock());
      EXPECT_EQ(w.dpi, GetParam().dpi);
      EXPECT_EQ(w.width, outer - 1);
    }
    // Back on the primary, for the next case.
    SetWindowPos(native, nullptr, 100, 100, 201, 201, SWP_NOZORDER);
    const RECT back = {100, 100, 100 + 201, 100 + 201};
    sim::DeliverDpiChange(96, back);
    ASSERT_TRUE(WaitForIdleReader());
    std::lock_guard<std::mutex> hold(FrameLock());
    ASSERT_EQ(w.dpi, 96);
  }
}

INSTANTIATE_TEST_SUITE_P(SecondDisplays, FrameOnTwoDisplays, ::testing::ValuesIn(kSecondDisplays), DisplayName);

}  // namespace
