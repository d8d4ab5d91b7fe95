// End-to-end tests of tarnwick.exe under Wine when the system changes its window behind the
// program's back: a restore, maximize or resize from another program, and the system's clamp
// of a maximized size. The frame follows the window by the next mouse message.
#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

using TarnwickSystem = TarnwickTest;

// The box's Cancel button, as UTF-8.
const std::string kCancel = "\xE5\x8F\x96\xE6\xB6\x88";  // 取消

// The canvas x of a point on a button's glyph and of its centre, for a canvas `width` wide:
// the buttons hang from the canvas's right end as on the 200-wide one.
int FromRightEnd(int x_on_200, int width) { return x_on_200 + (width - 200); }

TEST_F(TarnwickSystem, ARestoreFromOutsideAfterADoubleClickMaximizeGivesBackTheNormalFrame) {
  Start();
  ShowFaces();
  ASSERT_TRUE(DoubleClickBar());
  Pause();

  ASSERT_EQ(Poke("Tarnwick", {"show", "9"}), std::optional<int>(0));
  ASSERT_TRUE(WaitForSize(201, 201));
  // The first pointer move puts the faces where the 201 x 201 window shows them.
  EXPECT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph)) << "close hover";
  EXPECT_EQ(CanvasPixel(kMaximize.glyph_x, kMaximize.glyph_y), kNormalGlyph) << "the maximize face";
  EXPECT_EQ(Window().width, 201);

  // The close button where it shows asks for confirmation; cancelled, the program runs on.
  const Point close = At(kClose.centre_x, 15);
  Tap(close.x, close.y);
  const MessageBoxInfo box = rig().ReadMessageBox(kBoxCaption);
  EXPECT_EQ(box.text, kBoxText);
  rig().ClickMessageBoxButton(kBoxCaption, kCancel);
  EXPECT_EQ(program().WaitForExit(1s), std::nullopt) << "Cancel ended the program";

  // Maximize and restore: back to the program's own normal size, not the maximized one.
  EXPECT_TRUE(MaximizeAndRestoreByTheButton());
  EXPECT_TRUE(HoverUntil(60, 120, kMaximize.glyph_x, kMaximize.glyph_y, kNormalGlyph));
  EXPECT_TRUE(program().Running());
}

TEST_F(TarnwickSystem, AMaximizeFromOutsideIsFollowedAndTheRestoreButtonGivesBackTheNormalSize) {
  Start();
  ShowFaces();
  ASSERT_EQ(Poke("Tarnwick", {"show", "3"}), std::optional<int>(0));
  ASSERT_TRUE(WaitUntil([&] { return Window().width >= kScreen.width; }, 5s)) << RectName(Window());
  const Rect maximized = Window();
  // The canvas takes the window's size less the one pixel the program keeps over it, so the
  // buttons hang from the window's right edge.
  const int canvas_width = maximized.width - 1;
  const int restore_x = canvas_width - 52 + 12;
  ASSERT_TRUE(HoverUntil(300, 300, canvas_width - 52 + 8, 2 + 20, kNormalGlyph)) << "restore glyph's front square";
  EXPECT_TRUE(HoverUntil(restore_x, 15, canvas_width - 52 + 8, 2 + 20, kHoverGlyph)) << "restore hover";
  EXPECT_TRUE(HoverUntil(300, 300, FromRightEnd(kClose.glyph_x, canvas_width), kClose.glyph_y, kNormalGlyph))
      << "close glyph";
  Tap(restore_x, 15);
  EXPECT_TRUE(WaitForSize(201, 201));
  EXPECT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph));
}

TEST_F(TarnwickSystem, AResizeFromOutsideMovesTheButtonsToTheNewRightEnd) {
  Start();
  ShowFaces();
  const struct {
    int outer_width, outer_height;  // what another program asks for
    int width, height;              // the window the system leaves, which the frame then fills
  } sizes[] = {{300, 250, 300, 250}, {5, 5, 21, 51}};  // the second is under the frame's least size
  for (const auto& s : sizes) {
    const std::string name = std::to_string(s.outer_width) + " x " + std::to_string(s.outer_height);
    ASSERT_EQ(Poke("Tarnwick", {"size", std::to_string(s.outer_width), std::to_string(s.outer_height)}),
              std::optional<int>(0))
        << name;
    ASSERT_TRUE(WaitForSize(s.width, s.height)) << name;
    // A move over what is left of the window: the frame takes the size at this message.
    MoveOnCanvas(2, 2);
    const int canvas_width = s.width - 1;
    const int close_x = FromRightEnd(kClose.centre_x, canvas_width);
    EXPECT_TRUE(HoverUntil(close_x, 15, FromRightEnd(kClose.glyph_x, canvas_width), kClose.glyph_y, kHoverGlyph))
        << name << ": close hover";
    EXPECT_TRUE(WaitForSize(s.width, s.height)) << name;
  }
  EXPECT_TRUE(program().Running());
}

TEST_F(TarnwickSystem, AMaximizedWindowTheSystemClampedIsFilledDownToItsRealEdge) {
  Start();
  ShowFaces();
  ASSERT_TRUE(DoubleClickBar());
  // Wine may hold the window below the maximized height the program asked for; whatever height
  // the window got, the frame takes it less one pixel from the next move on.
  const Rect window = Window();
  const int canvas_height = window.height - 1;
  ASSERT_TRUE(HoverUntil(300, 300, kScreen.width - 52 + 8, 2 + 20, kNormalGlyph)) << "restore glyph";
  ASSERT_TRUE(rig().WaitForStill(kScreen, 200ms)) << "the screen kept changing";
  // "hello world" centred in the client area the window really has, from the bar down.
  const Capture c = rig().Grab(kScreen);
  const Ink hello = InkOf(c, kBlack, Rect{300, 60, kScreen.width - 600, kScreen.height - 70});
  ASSERT_FALSE(hello.empty());
  EXPECT_NEAR(hello.cx(), (window.width - 1) / 2.0, 3);
  EXPECT_NEAR(hello.cy(), (30 + canvas_height) / 2.0, 3) << "window " << RectName(window);
}

// With the second press of the double click held, no mouse message follows the maximize: the
// picture the frame loop paints now is the first one, and it must already be laid out for the
// height the system gave the window, not the one the program asked for.
TEST_F(TarnwickSystem, TheFirstPictureAfterADoubleClickMaximizeIsLaidOutForTheSizeTheSystemGave) {
  Start();
  ShowFaces();
  const Point bar = At(60, 12);
  rig().DoubleClickAndHold(bar.x, bar.y);
  ASSERT_TRUE(WaitForMaximized());
  ASSERT_TRUE(rig().WaitForStill(kScreen, 300ms)) << "the screen kept changing";
  const Rect window = Window();
  const int canvas_height = window.height - 1;
  const Capture c = rig().Grab(kScreen);
  const Ink hello = InkOf(c, kBlack, Rect{300, 60, kScreen.width - 600, kScreen.height - 70});
  rig().Release();
  ASSERT_FALSE(hello.empty());
  EXPECT_NEAR(hello.cy(), (30 + canvas_height) / 2.0, 3) << "window " << RectName(window);
  EXPECT_TRUE(program().Running());
}

}  // namespace
