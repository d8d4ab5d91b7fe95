// End-to-end tests of tarnwick.exe under Wine on a display at 150 % (144 DPI, a prefix of its
// own): the window, bar and faces half as large again, the title and greetings in a larger font,
// and every mouse behaviour at that scale: hover and pressed faces, the drag, the double-click
// maximize, the corner resize within its scaled limits and the close box.
#include <string>

#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

// The demo's 200 x 200 at 150 %: a canvas of 300 x 300, a bar 45 high, buttons of 36 x 39 that
// hang 3 pixels inside the bar's edges and 3 apart, glyphs 5 in from a face's edges.
constexpr int kSide = 300;
constexpr int kBar = 45;
struct ScaledButton {
  const char* name;
  int left, right;      // the button's rectangle, top 3 and bottom 42
  int glyph_x, glyph_y;  // a pixel of its glyph in every face
  Color pressed;
};
constexpr ScaledButton kScaledClose = {"close", 261, 297, 279, 22, kClosePressed};  // the cross's middle
constexpr ScaledButton kScaledMax = {"maximize", 222, 258, 227, 22, kMaxPressed};   // the square's left side
constexpr ScaledButton kScaledMin = {"minimize", 183, 219, 201, 22, kMinPressed};   // the bar's middle
constexpr int kCentreY = 22;

// The ink of the grey title at 100 %, as the 96-DPI window shows it under this Wine ("System" at
// 16 pixels; docs/tarnwick.png): the scaled texts are half as large again, at least 1.3 times
// once the font's own rounding at 24 pixels is allowed for.
constexpr int kTitleInkHeightAt96 = 11;
constexpr int kTitleInkWidthAt96 = 55;

class TarnwickAt144 : public TarnwickTest {
 protected:
  // Starts tarnwick.exe and waits for its first frame: the white client area, and the bar's
  // black bottom outline where a 45-pixel bar has it.
  void StartScaled() {
    ASSERT_EQ(Open(TarnwickExe(), {}, "Tarnwick"), "");
    ASSERT_TRUE(WaitCanvasPixel(150, 150, kWhite));
    ASSERT_TRUE(WaitCanvasPixel(150, kBar, kBlack));
  }
  void ShowScaledFaces() {
    ASSERT_TRUE(HoverUntil(60, 150, kScaledClose.glyph_x, kScaledClose.glyph_y, kNormalGlyph)) << "no faces";
  }
};

TEST_F(TarnwickAt144, TheWindowTheBarAndTheFacesAreHalfAsLargeAgainAndTheTextsLarger) {
  StartScaled();
  const Rect g = Window();
  EXPECT_EQ(g.width, kSide + 1);
  EXPECT_EQ(g.height, kSide + 1);
  // Before the first mouse message there are no faces: the title reaches under the buttons.
  ASSERT_TRUE(rig().WaitForStill(g)) << "the window kept changing";
  const Capture before = rig().Grab(Rect{g.x, g.y, g.width, g.height});
  // The title, centred in the bar, in a font half as tall again.
  const Ink title = InkOf(before, kTitleGrey, Rect{g.x, g.y, kSide, kBar});
  ASSERT_FALSE(title.empty());
  EXPECT_NEAR(title.cx() - g.x, kSide / 2, 3);
  EXPECT_NEAR(title.cy() - g.y, kBar / 2, 4);
  EXPECT_GE(title.bottom - title.top + 1, kTitleInkHeightAt96 * 13 / 10) << "the title's ink height";
  EXPECT_GE(title.right - title.left + 1, kTitleInkWidthAt96 * 13 / 10) << "the title's ink width";
  // "Good morning!" at the client area's top-left, below the taller bar, and "hello world" centred.
  const Ink morning = InkOf(before, kBlack, Rect{g.x + 1, g.y + kBar + 1, 200, 30});
  ASSERT_FALSE(morning.empty());
  EXPECT_LE(morning.left - g.x, 4);
  EXPECT_GE(morning.bottom - morning.top + 1, kTitleInkHeightAt96 * 13 / 10) << "the greeting's ink height";
  const Ink hello = InkOf(before, kBlack, Rect{g.x + 1, g.y + 100, kSide - 2, kSide - 101});
  ASSERT_FALSE(hello.empty());
  EXPECT_NEAR(hello.cx() - g.x, kSide / 2, 3);
  EXPECT_NEAR(hello.cy() - g.y, (kBar + kSide) / 2, 4);
  ShowScaledFaces();
  ASSERT_TRUE(rig().WaitForStill(g)) << "the window kept changing";
  const Capture c = rig().Grab(Rect{g.x, g.y, g.width, g.height});
  auto at = [&](int cx, int cy) { return c.At(g.x + cx, g.y + cy); };
  // The bar, 45 high: white down to its outline at 45, the client area below.
  EXPECT_EQ(at(100, 44), kWhite);
  EXPECT_EQ(at(100, kBar), kBlack);
  EXPECT_EQ(at(100, kBar + 1), kWhite);
  EXPECT_EQ(at(0, 20), kBlack);
  EXPECT_EQ(at(kSide, 150), kBlack);
  for (const ScaledButton& b : {kScaledClose, kScaledMax, kScaledMin}) {
    EXPECT_EQ(at(b.glyph_x, b.glyph_y), kNormalGlyph) << b.name;
  }
  // The close face's cross runs corner to corner of 36 x 39, from (261, 3) to (297, 42).
  EXPECT_EQ(at(262, 4), kNormalGlyph);
  EXPECT_EQ(at(296, 41), kNormalGlyph);
  EXPECT_EQ(at(296, 4), kNormalGlyph);
  EXPECT_EQ(at(262, 41), kNormalGlyph);
  EXPECT_EQ(at(259, 3), kWhite);  // the gap between two buttons
  // The maximize glyph's side is a 5-pixel line, 5 pixels inside its face.
  EXPECT_EQ(at(kScaledMax.left + 3, kCentreY), kNormalGlyph);
  EXPECT_EQ(at(kScaledMax.left + 7, kCentreY), kNormalGlyph);
  EXPECT_EQ(at(kScaledMax.left + 1, kCentreY), kWhite);
  EXPECT_EQ(at(kScaledMax.left + 18, kCentreY), kWhite);  // hollow
}

TEST_F(TarnwickAt144, TheLargerButtonsShowHoverAndPressedFaces) {
  StartScaled();
  ShowScaledFaces();
  for (const ScaledButton& b : {kScaledClose, kScaledMax, kScaledMin}) {
    // Near the button's bottom-left corner: inside the scaled button, outside a 96-DPI one.
    EXPECT_TRUE(HoverUntil(b.left + 2, 40, b.glyph_x, b.glyph_y, kHoverGlyph)) << b.name << " hover";
    if (b.pressed != kClosePressed) {
      // A press shows the pressed face; moved away before the release, nothing runs.
      MoveOnCanvas(b.left + 2, 40);
      rig().Press();
      EXPECT_TRUE(WaitCanvasPixel(b.glyph_x, b.glyph_y, b.pressed, 5s)) << b.name << " pressed";
      MoveOnCanvas(60, 150);
      Up();
    }
    EXPECT_TRUE(HoverUntil(60, 150, b.glyph_x, b.glyph_y, kNormalGlyph)) << b.name << " normal";
  }
  EXPECT_EQ(Window().width, kSide + 1);
  EXPECT_TRUE(program().Running());
}

TEST_F(TarnwickAt144, TheBarDragsBelowWhereA96DpiBarEndsAndItsDoubleClickMaximizes) {
  StartScaled();
  ShowScaledFaces();
  EXPECT_TRUE(DragFrom(60, 38, 70, 40));
  const Point bar = At(60, 38);
  rig().DoubleClick(bar.x, bar.y);
  ASSERT_TRUE(WaitForMaximized());
  // Maximized, the buttons hang from the screen's right end at their scaled size.
  const int right = kScreen.width;
  // The close button is (right - 39, 3, right - 3, 42): its cross meets 18 in, starts 1 in.
  EXPECT_TRUE(HoverUntil(60, 150, right - 21, kCentreY, kNormalGlyph)) << "no close face at the right end";
  EXPECT_TRUE(WaitCanvasPixel(right - 38, 4, kNormalGlyph));
}

TEST_F(TarnwickAt144, TheCornerResizesWithinTheScaledLimits) {
  StartScaled();
  ShowScaledFaces();
  const CursorImage arrow = rig().Cursor();
  // 14 pixels in from the corner: inside the 15-pixel grip, outside a 96-DPI one.
  MoveOnCanvas(kSide - 14, kSide - 14);
  MoveOnCanvas(kSide - 13, kSide - 13);
  ASSERT_TRUE(WaitUntil([&] { return !rig().Cursor().SameImage(arrow); }, 5s)) << "no sizing cursor";
  const Point anchor = At(kSide - 13, kSide - 13);
  rig().Press();
  rig().Glide(anchor.x + 60, anchor.y + 40, 6);
  EXPECT_TRUE(WaitForSize(kSide + 61, kSide + 41));
  // Exactly at the limits: width 30, height 75 (the bar's 45 and 30).
  rig().Glide(anchor.x - (kSide - 30), anchor.y - (kSide - 75), 10);
  EXPECT_TRUE(WaitForSize(31, 76));
  // Past them: the size stays at the limits.
  rig().Glide(anchor.x - kSide, anchor.y - kSide, 8);
  EXPECT_TRUE(rig().WaitForStill(Rect{0, 0, 500, 500}, 200ms)) << "the window kept changing past the limits";
  EXPECT_EQ(Window().width, 31);
  EXPECT_EQ(Window().height, 76);
  Up();
  EXPECT_TRUE(program().Running());
}

TEST_F(TarnwickAt144, TheCloseButtonAsksAndOkEndsWithZero) {
  StartScaled();
  ShowScaledFaces();
  const Point close = At(kScaledClose.left + 4, 38);  // outside where a 96-DPI close button is
  Tap(close.x, close.y);
  const MessageBoxInfo box = rig().ReadMessageBox(kBoxCaption);
  EXPECT_EQ(box.text, kBoxText);
  ASSERT_EQ(box.buttons.size(), 2u);
  rig().ClickMessageBoxButton(kBoxCaption, box.buttons[0].text);  // OK
  ExpectEndsWithZero("OK");
}

}  // namespace
