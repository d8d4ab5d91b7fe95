// End-to-end tests of tarnwick.exe's window under Wine: the borderless 201 x 201 window, its
// painted bar, title, client area, border and greetings, continuous repainting, and the system's
// close request.
#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

using TarnwickWindow = TarnwickTest;

TEST_F(TarnwickWindow, OpensABorderless201By201WindowWithItsOwnBarAndGreetings) {
  Start();
  const Rect g = Window();
  EXPECT_EQ(g.width, 201);
  EXPECT_EQ(g.height, 201);
  // Windows' own view: the style is WS_VISIBLE alone, the whole window is client area.
  bool found = false;
  for (const NativeWindow& n : rig().InspectWindows()) {
    if (!n.top_level || n.text != "Tarnwick") continue;
    found = true;
    // WS_VISIBLE, plus the WS_CLIPSIBLINGS that Windows gives every top-level window.
    EXPECT_EQ(n.style & ~0x04000000u, 0x10000000u) << "style " << std::hex << n.style;
    EXPECT_EQ(n.client.width, 201);
    EXPECT_EQ(n.client.height, 201);
  }
  EXPECT_TRUE(found);

  ASSERT_TRUE(rig().WaitForStill(g)) << "the window kept changing";
  const Capture c = rig().Grab(Rect{g.x, g.y, 201, 201});
  auto at = [&](int cx, int cy) { return c.At(g.x + cx, g.y + cy); };
  // The white bar and its black outline; the bar's bottom edge is the client area's top.
  EXPECT_EQ(at(10, 10), kWhite);
  EXPECT_EQ(at(100, 0), kBlack);
  EXPECT_EQ(at(0, 15), kBlack);
  EXPECT_EQ(at(100, 30), kBlack);
  EXPECT_TRUE(AreaIs(c, Rect{g.x + 1, g.y + 1, 40, 5}, kWhite));
  // No button faces before the first mouse message: the close and maximize buttons' places are
  // plain bar (the centred title reaches under the minimize button).
  EXPECT_TRUE(AreaIs(c, Rect{g.x + 148, g.y + 2, 50, 26}, kWhite));
  // The grey title, centred in the bar.
  const Ink title = InkOf(c, kTitleGrey, Rect{g.x, g.y, 200, 30});
  ASSERT_FALSE(title.empty());
  EXPECT_NEAR(title.cx() - g.x, 100, 2);
  EXPECT_NEAR(title.cy() - g.y, 15, 3);
  // The white client area, its outline and the window border all round.
  EXPECT_EQ(at(100, 150), kWhite);
  for (int y : {31, 100, 199, 200}) EXPECT_EQ(at(0, y), kBlack) << "left border at " << y;
  for (int y : {0, 100, 200}) EXPECT_EQ(at(200, y), kBlack) << "right border at " << y;
  for (int x : {1, 100, 199}) EXPECT_EQ(at(x, 200), kBlack) << "bottom border at " << x;
  // "Good morning!" with its top-left corner at the client area's, (0, 30).
  const Ink morning = InkOf(c, kBlack, Rect{g.x + 1, g.y + 31, 150, 18});
  ASSERT_FALSE(morning.empty());
  EXPECT_LE(morning.left - g.x, 3);
  EXPECT_LE(morning.top - g.y, 36);
  // "hello world" centred in the client rectangle (0, 30, 200, 200).
  const Ink hello = InkOf(c, kBlack, Rect{g.x + 1, g.y + 60, 198, 139});
  ASSERT_FALSE(hello.empty());
  EXPECT_NEAR(hello.cx() - g.x, 100, 2);
  EXPECT_NEAR(hello.cy() - g.y, 115, 3);
  // Black texts without a background box: the window's dark-blue background never shows.
  for (int y = 0; y < 201; ++y) {
    for (int x = 0; x < 201; ++x) ASSERT_NE(at(x, y), 0xAA0000u) << x << "," << y;
  }
}

TEST_F(TarnwickWindow, ARepaintTheSystemAsksForShowsTheLastFrameWhichTheLoopDoesNotResend) {
  Start();
  const Rect g = Window();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(ScribbleThenRepaint(Rect{20, 60, 160, 120},
                                  [&] {
                                    if (CanvasPixel(100, 100) != kWhite) return false;
                                    const Capture c = rig().Grab(Rect{g.x, g.y, 201, 201});
                                    return !InkOf(c, kBlack, Rect{g.x + 1, g.y + 60, 198, 139}).empty();
                                  }),
              "")
        << "round " << round;
  }
}

TEST_F(TarnwickWindow, ASystemCloseRequestEndsItWithExitCodeZero) {
  Start();
  rig().RequestClose(window());
  ExpectEndsWithZero("the close request");
  EXPECT_TRUE(rig().WaitForNoWindow("Tarnwick")) << "the window stayed after the exit";
  EXPECT_TRUE(rig().FindWindows(kBoxCaption).empty()) << "it asked for confirmation";
}

}  // namespace
