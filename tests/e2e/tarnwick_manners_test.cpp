// The window's native manners under Wine, through real input: the window menu from a right-click
// on the bar and from Alt+Space, its commands, and the system's keyboard size that it starts; the
// buttons' tooltips; the way back from minimized.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

using TarnwickManners = TarnwickTest;

constexpr uint32_t kWsMinimize = 0x20000000u;
constexpr uint32_t kWsMaximize = 0x01000000u;

// The open menus of the desktop, as Windows lists them (class #32768).
std::vector<NativeWindow> OpenMenus(Session& rig) {
  std::vector<NativeWindow> menus;
  for (const NativeWindow& n : rig.InspectWindows()) {
    if (n.top_level && n.class_name == "#32768") menus.push_back(n);
  }
  return menus;
}

class WindowMenu : public TarnwickManners {
 public:
  // Waits for one menu to be open; its rectangle, or an empty one.
  Rect WaitForMenu() {
    std::vector<NativeWindow> menus;
    if (!WaitUntil([&] { return (menus = OpenMenus(rig())).size() == 1; }, 10s)) return Rect{};
    return menus[0].rect;
  }
  bool WaitForNoMenu() {
    return WaitUntil([&] { return OpenMenus(rig()).empty(); }, 10s);
  }
  void RightClickBar(int cx, int cy) {
    const Point p = At(cx, cy);
    rig().Click(p.x, p.y, 3);
    Pause();
  }
  ::testing::AssertionResult WaitForStyleBit(uint32_t bit, bool set) {
    std::optional<NativeWindow> n;
    if (WaitUntil([&] {
          n = Native();
          return n && ((n->style & bit) != 0) == set;
        }, 10s)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << StyleName(n);
  }
};

TEST_F(WindowMenu, ARightClickOnTheBarOpensItAtThePointerAndEscapeClosesIt) {
  Start();
  ShowFaces();
  RightClickBar(60, 12);
  const Rect menu = WaitForMenu();
  ASSERT_GT(menu.width, 0) << "no menu opened";
  const Point p = At(60, 12);
  EXPECT_EQ(menu.x, p.x);
  EXPECT_EQ(menu.y, p.y);
  rig().SaveScreenshot(FailureDir() + "/menu.png");
  rig().Key("Escape");
  EXPECT_TRUE(WaitForNoMenu());
  // The window still answers the mouse.
  EXPECT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph));
  // A right-click on the client area opens none.
  RightClickBar(60, 120);
  EXPECT_FALSE(WaitUntil([&] { return !OpenMenus(rig()).empty(); }, 1s));
}

TEST_F(WindowMenu, AltSpaceOpensItBelowTheBarsLeftEndAndItsItemsMinimizeMaximizeAndRestore) {
  Start();
  ShowFaces();
  Tap(At(60, 120).x, At(60, 120).y);  // the window takes the keyboard
  rig().KeyCombo({"Alt_L"}, "space");
  const Rect menu = WaitForMenu();
  ASSERT_GT(menu.width, 0) << "no menu opened";
  const Point below = At(0, 30);
  EXPECT_EQ(menu.x, below.x);
  EXPECT_EQ(menu.y, below.y);
  rig().Key("x");  // Ma&ximize
  EXPECT_TRUE(WaitForNoMenu());
  EXPECT_TRUE(WaitForMaximized());
  rig().KeyCombo({"Alt_L"}, "space");
  ASSERT_GT(WaitForMenu().width, 0);
  rig().Key("r");  // &Restore
  EXPECT_TRUE(WaitForSize(201, 201));
  RightClickBar(60, 12);
  ASSERT_GT(WaitForMenu().width, 0);
  rig().Key("n");  // Mi&nimize
  EXPECT_TRUE(WaitForStyleBit(kWsMinimize, true));
  EXPECT_TRUE(program().Running());
}

TEST_F(WindowMenu, CloseAsksAsTheCloseButtonDoes) {
  Start();
  ShowFaces();
  RightClickBar(60, 12);
  ASSERT_GT(WaitForMenu().width, 0);
  rig().Key("c");  // &Close
  const XWindow box = rig().WaitForMessageBox(kBoxCaption);
  rig().AnswerMessageBoxWithKey(box, "Escape");
  EXPECT_TRUE(program().Running());
  RightClickBar(60, 12);
  ASSERT_GT(WaitForMenu().width, 0);
  rig().Key("c");
  rig().AnswerMessageBoxWithKey(rig().WaitForMessageBox(kBoxCaption), "Return");
  EXPECT_EQ(program().WaitForExit(10s), std::optional<int>(0));
}

// Size runs the system's keyboard sizing loop, which delivers no mouse message while it runs; the
// frame follows each size it gives, and the size it ends with.
TEST_F(WindowMenu, SizeRunsTheKeyboardSizeAndTheFrameFollowsEachStep) {
  Start();
  ShowFaces();
  RightClickBar(60, 12);
  ASSERT_GT(WaitForMenu().width, 0);
  rig().Key("s");  // &Size
  ASSERT_TRUE(WaitForNoMenu());
  Pause();
  // The first arrow picks the edge, each next one moves it.
  for (int step = 1; step <= 4; ++step) {
    rig().Key("Right");
    Pause();
    const Rect now = Window();
    const int canvas_width = now.width - 1;
    if (canvas_width <= 200) continue;
    EXPECT_TRUE(WaitCanvasPixel(canvas_width - 14, kClose.glyph_y, kNormalGlyph))
        << "step " << step << ": no close glyph at the right end of " << RectName(now);
    EXPECT_TRUE(WaitCanvasPixel(canvas_width - 4, 120, kWhite)) << "step " << step << ": " << RectName(now);
  }
  rig().Key("Return");
  Pause();
  const Rect after = Window();
  EXPECT_GT(after.width, 201) << RectName(after);
  EXPECT_TRUE(WaitCanvasPixel(after.width - 1 - 14, kClose.glyph_y, kNormalGlyph)) << RectName(after);
  rig().SaveScreenshot(FailureDir() + "/sized.png");
}

// The visible tooltips of the desktop, as Windows lists them.
std::vector<NativeWindow> ShownTooltips(Session& rig) {
  std::vector<NativeWindow> tips;
  for (const NativeWindow& n : rig.InspectWindows()) {
    if (n.top_level && n.class_name == "tooltips_class32") tips.push_back(n);
  }
  return tips;
}

class Tooltips : public TarnwickManners {
 public:
  // Rests the pointer on a canvas point until a tooltip shows; its rectangle, or an empty one.
  Rect RestUntilTooltip(int cx, int cy) {
    MoveOnCanvas(cx, cy);
    std::vector<NativeWindow> tips;
    if (!WaitUntil([&] { return (tips = ShownTooltips(rig())).size() == 1; }, 10s)) return Rect{};
    return tips[0].rect;
  }
  bool WaitForNoTooltip() {
    return WaitUntil([&] { return ShownTooltips(rig()).empty(); }, 10s);
  }
};

TEST_F(Tooltips, RestingOnAButtonNamesItLeavingOrPressingHidesIt) {
  Start();
  ShowFaces();
  const Rect close = RestUntilTooltip(kClose.centre_x, 15);
  ASSERT_GT(close.width, 0) << "no tooltip over the close button";
  const Point pointer = At(kClose.centre_x, 15);
  EXPECT_LE(std::abs(close.y - pointer.y), 40) << RectName(close) << " is far from the pointer";
  rig().SaveScreenshot(FailureDir() + "/tooltip.png");
  MoveOnCanvas(60, 120);
  EXPECT_TRUE(WaitForNoTooltip()) << "the tooltip stayed after the pointer left";
  const Rect min = RestUntilTooltip(kMinimize.centre_x, 15);
  ASSERT_GT(min.width, 0) << "no tooltip over the minimize button";
  EXPECT_GT(min.width, close.width) << "three characters against two";
  rig().Press();
  EXPECT_TRUE(WaitForNoTooltip()) << "the tooltip stayed after a press";
  MoveOnCanvas(60, 120);  // away, so the release runs nothing
  Up();
  // The maximize button is named as the restore button once maximized: four characters.
  const Rect max = RestUntilTooltip(kMaximize.centre_x, 15);
  ASSERT_GT(max.width, 0);
  MoveOnCanvas(60, 120);
  ASSERT_TRUE(WaitForNoTooltip());
  ASSERT_TRUE(DoubleClickBar());
  const Rect restore = RestUntilTooltip(kScreen.width - (200 - kMaximize.centre_x), 15);
  ASSERT_GT(restore.width, 0) << "no tooltip over the restore button";
  EXPECT_GT(restore.width, max.width);
}

// Under Wine's virtual desktop a minimized window is a small bar at the bottom left; a double
// click on it restores the window, which then answers the mouse as before.
TEST_F(TarnwickManners, ADoubleClickOnTheMinimizedWindowRestoresIt) {
  Start();
  ShowFaces();
  const Point min = At(kMinimize.centre_x, 15);
  Tap(min.x, min.y);
  std::optional<NativeWindow> n;
  ASSERT_TRUE(WaitUntil([&] {
    n = Native();
    return n && (n->style & kWsMinimize) != 0;
  }, 10s)) << StyleName(n);
  const Point bar = n->rect.Center();
  rig().DoubleClick(bar.x, bar.y);
  ASSERT_TRUE(WaitUntil([&] {
    n = Native();
    return n && (n->style & kWsMinimize) == 0;
  }, 10s)) << "still minimized: " << StyleName(n);
  EXPECT_TRUE(WaitForSize(201, 201));
  EXPECT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph));
}

}  // namespace
