// Tests of the frame window's record: defaults, layout, the twelve button faces and painting.
#include "tests/unit/frame_test_support.h"

namespace {

class FrameWindowTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    KitOpenWindow(200, 200, KIT_DBLCLKS);
    KitBeginBatch();
    InitFrameWindow(&w, 200, 200, "Tarnwick", 0, 1);
  }
  sim::Picture Paint() {
    PaintFrameWindow(&w);
    KitFlushBatch();
    return sim::Presented();
  }
  FrameWindow w;
};

// The rectangle is (left, top, right, bottom); else both, as (left, top, right, bottom).
::testing::AssertionResult RectIs(const Rect& r, int left, int top, int right, int bottom) {
  if (r.left == left && r.top == top && r.right == right && r.bottom == bottom) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
                                       << "), expected (" << left << ", " << top << ", " << right << ", " << bottom
                                       << ")";
}

TEST_F(FrameWindowTest, InitGivesTheDefaultsAndTheLayoutOfA200By200Window) {
  EXPECT_EQ(w.width, 200);
  EXPECT_EQ(w.height, 200);
  EXPECT_STREQ(w.title, "Tarnwick");
  EXPECT_EQ(w.show_icon, 1);
  EXPECT_EQ(w.title_mode, 2);
  EXPECT_EQ(w.title_color, kTitleGrey);
  EXPECT_EQ(w.bar_color, kWhite);
  EXPECT_EQ(w.client_color, 0xAA0000u);
  EXPECT_EQ(w.border_color, kBlack);
  EXPECT_EQ(w.on_close, nullptr);
  EXPECT_EQ(w.on_maximize, nullptr);
  EXPECT_EQ(w.on_minimize, nullptr);
  EXPECT_EQ(w.resizable, 0);
  EXPECT_EQ(w.show_border, 1);
  EXPECT_TRUE(RectIs(w.bar, 0, 0, 200, 30));
  EXPECT_TRUE(RectIs(w.close_button.rect, 174, 2, 198, 28));
  EXPECT_TRUE(RectIs(w.max_button.rect, 148, 2, 172, 28));
  EXPECT_TRUE(RectIs(w.restore_button.rect, 148, 2, 172, 28));
  EXPECT_TRUE(RectIs(w.min_button.rect, 122, 2, 146, 28));
  EXPECT_TRUE(RectIs(FrameClientRect(&w), 0, 30, 200, 200));
  EXPECT_EQ(w.icon.Width(), 0);  // not touched
  for (const TitleButton* b : {&w.close_button, &w.max_button, &w.restore_button, &w.min_button}) {
    for (const KitImage& face : b->faces) {
      EXPECT_EQ(face.Width(), 24);
      EXPECT_EQ(face.Height(), 26);
    }
  }
}

TEST_F(FrameWindowTest, LayoutHangsButtonsFromTheBarsRightEndUnclamped) {
  w.bar = Rect{40, 0, 60, 30};  // narrower than the buttons, not starting at 0
  LayoutFrameWindow(&w);
  EXPECT_TRUE(RectIs(w.close_button.rect, 34, 2, 58, 28));
  EXPECT_TRUE(RectIs(w.min_button.rect, -18, 2, 6, 28));
  EXPECT_TRUE(RectIs(FrameClientRect(&w), 40, 30, 60, 200));
}

// Which pixels of a face carry the glyph colour (g) and which the bar colour (b).
struct FaceProbe {
  int x, y;
  bool glyph;
};

struct FaceCase {
  const char* name;
  TitleButton FrameWindow::*button;
  uint32_t pressed;
  std::vector<FaceProbe> probes;
};

TEST_F(FrameWindowTest, EveryFaceHasItsGlyphInItsColourOnTheBarColour) {
  const std::vector<FaceCase> cases = {
      {"close", &FrameWindow::close_button, 0x0000FF,
       {{0, 0, true}, {12, 13, true}, {23, 1, true}, {1, 25, true}, {12, 3, false}, {3, 13, false},
        {21, 13, false}}},
      {"maximize", &FrameWindow::max_button, 0xFF8000,
       {{3, 3, true}, {12, 3, true}, {21, 12, true}, {12, 23, true}, {3, 20, true}, {12, 12, false},
        {0, 12, false}, {23, 25, false}, {6, 13, false}}},
      {"restore", &FrameWindow::restore_button, 0xFF8000,
       {{3, 3, true}, {14, 3, true}, {3, 16, true}, {8, 21, true}, {21, 8, true}, {21, 23, true},
        {15, 23, true}, {5, 5, false}, {22, 2, false}, {1, 23, false}}},
      {"minimize", &FrameWindow::min_button, 0x3CE600,
       {{3, 13, true}, {12, 13, true}, {21, 13, true}, {12, 12, true}, {12, 14, true}, {12, 11, false},
        {12, 15, false}, {0, 13, false}, {23, 13, false}}},
  };
  for (const FaceCase& c : cases) {
    const TitleButton& button = w.*(c.button);
    const uint32_t colors[3] = {kNormal, kHover, c.pressed};
    for (int face = 0; face < 3; ++face) {
      const sim::Picture p = ImagePicture(button.faces[face]);
      for (const FaceProbe& probe : c.probes) {
        EXPECT_EQ(p.At(probe.x, probe.y), probe.glyph ? colors[face] : kWhite)
            << c.name << " face " << face << " at (" << probe.x << ", " << probe.y << ")";
      }
      // Only two colours in a face: the glyph's and the bar's.
      EXPECT_EQ(CountOf(p, colors[face]) + CountOf(p, kWhite), 24 * 26) << c.name << " face " << face;
    }
  }
}

TEST_F(FrameWindowTest, TheRestoreGlyphsFrontSquareIsFilledWhiteAndHidesTheBackSquare) {
  // On a coloured bar the front square's interior shows the fresh white fill of the scratch
  // image, and covers the back square's lines where they overlap.
  w.bar_color = 0x00FFFF;
  RenderButtonFaces(&w);
  const sim::Picture p = ImagePicture(w.restore_button.faces[kFaceNormal]);
  EXPECT_EQ(p.At(15, 15), kWhite);
  EXPECT_EQ(p.At(14, 12), kWhite);   // the back square's right edge, under the front square
  EXPECT_EQ(p.At(12, 16), kWhite);   // its bottom edge, under the front square
  EXPECT_EQ(p.At(14, 5), kNormal);   // the back square's right edge above the front square
  EXPECT_EQ(p.At(5, 5), 0x00FFFFu);  // inside the back square: the bar colour
  EXPECT_EQ(p.At(1, 24), 0x00FFFFu);
}

TEST_F(FrameWindowTest, AnOddButtonHeightPutsTheMinimizeLineAtTheTruncatedHalf) {
  w.bar.bottom = 29;  // buttons 25 high
  LayoutFrameWindow(&w);
  RenderButtonFaces(&w);
  const sim::Picture p = ImagePicture(w.min_button.faces[kFaceNormal]);
  ASSERT_EQ(p.height, 25);
  EXPECT_EQ(p.At(12, 11), kNormal);
  EXPECT_EQ(p.At(12, 12), kNormal);
  EXPECT_EQ(p.At(12, 13), kNormal);
  EXPECT_EQ(p.At(12, 14), kWhite);
  EXPECT_EQ(p.At(12, 10), kWhite);
}

TEST_F(FrameWindowTest, RenderingFacesRestoresTheTargetAndLeavesTheWindowStateAlone) {
  KitImage other(5, 5);
  KitSetTarget(&other);
  RenderButtonFaces(&w);
  EXPECT_EQ(KitGetTarget(), &other);
  KitSetTarget(nullptr);
  RenderButtonFaces(&w);
  EXPECT_EQ(KitGetTarget(), nullptr);
  // The faces' line style and colours did not reach the window: still white, one pixel.
  KitLine(10, 100, 50, 100);
  KitFlushBatch();
  const sim::Picture p = sim::Presented();
  EXPECT_EQ(p.At(30, 100), kWhite);
  EXPECT_EQ(p.At(30, 101), kBlack);
}

TEST_F(FrameWindowTest, PaintingDrawsTheBarItsOutlineTheCentredTitleAndTheBorder) {
  w.client_color = kWhite;
  const sim::Picture p = Paint();
  EXPECT_EQ(p.At(0, 0), kBlack);       // bar outline and window border
  EXPECT_EQ(p.At(100, 0), kBlack);
  EXPECT_EQ(p.At(100, 30), kBlack);    // the bar's bottom edge
  EXPECT_EQ(p.At(0, 100), kBlack);     // the client area's outline
  EXPECT_EQ(p.At(10, 10), kWhite);     // bar fill
  EXPECT_EQ(p.At(100, 100), kWhite);   // client fill
  EXPECT_EQ(p.At(160, 15), kWhite);    // no faces until the tracking thread puts them
  const InkBounds title = BoundsOf(p, kTitleGrey);
  ASSERT_FALSE(title.empty()) << "no pixel of the grey title";
  EXPECT_NEAR((title.left + title.right) / 2.0, 100, 3);
  EXPECT_NEAR((title.top + title.bottom) / 2.0, 15, 4);
  EXPECT_GE(title.top, 1);
  EXPECT_LE(title.bottom, 29);
}

TEST_F(FrameWindowTest, TitleModeOneStartsOneBarHeightInAndOtherModesDrawNoTitle) {
  // Where the title's ink starts relative to its cell, from a plain draw at x = 0.
  KitSetTextColor(kTitleGrey);
  KitSetBackgroundMode(KIT_TRANSPARENT);
  KitTextAt(0, 100, "Tarnwick");
  KitFlushBatch();
  const int bearing = BoundsOf(sim::Presented(), kTitleGrey).left;

  w.title_mode = 1;
  EXPECT_EQ(BoundsOf(Paint(), kTitleGrey).left, 30 + bearing);
  w.bar.left = 20;  // the square is measured from the bar's left edge
  EXPECT_EQ(BoundsOf(Paint(), kTitleGrey, 0, 0, 200, 30).left, 50 + bearing);
  w.bar.left = 0;

  for (int mode : {0, 3, -1}) {
    w.title_mode = mode;
    const sim::Picture p = Paint();
    EXPECT_TRUE(BoundsOf(p, kTitleGrey).empty()) << "mode " << mode;
    // The background mode and text colour are still set: text drawn now is grey, boxless.
    KitTextAt(50, 120, "x");
    KitFlushBatch();
    const sim::Picture after = sim::Presented();
    EXPECT_FALSE(BoundsOf(after, kTitleGrey).empty()) << "mode " << mode;
    EXPECT_EQ(CountOf(after, kBlack), CountOf(p, kBlack)) << "mode " << mode;
  }
}

TEST_F(FrameWindowTest, PaintTitleBarLeavesItsStateOnTheTarget) {
  w.bar_color = 0x00FFFF;
  w.border_color = 0x0000FF;
  w.title_color = 0x00FF00;
  PaintTitleBar(&w);
  KitSolidRectangle(50, 100, 52, 102);  // fill: bar colour
  KitLine(60, 100, 70, 100);            // line: border colour
  KitSetBackgroundColor(0xFF00FF);
  KitTextAt(80, 120, "x");              // text colour, transparent background
  KitFlushBatch();
  const sim::Picture p = sim::Presented();
  EXPECT_EQ(p.At(51, 101), 0x00FFFFu);
  EXPECT_EQ(p.At(65, 100), 0x0000FFu);
  EXPECT_FALSE(BoundsOf(p, 0x00FF00, 80, 120, 120, 140).empty()) << "no text in the title colour";
  EXPECT_EQ(CountOf(p, 0xFF00FF), 0);
}

TEST_F(FrameWindowTest, ShowBorderOutlinesTheWindowAndClientAreaAndZeroDoesNot) {
  w.client_color = 0x00FF00;
  const sim::Picture with_border = Paint();
  EXPECT_EQ(with_border.At(0, 100), kBlack);
  EXPECT_EQ(with_border.At(0, 199), kBlack);
  EXPECT_EQ(with_border.At(100, 100), 0x00FF00u);

  w.show_border = 0;
  KitSetBackgroundColor(0x123456);
  KitClear();
  const sim::Picture without = Paint();
  EXPECT_EQ(without.At(0, 100), 0x00FF00u);   // client filled without outline
  EXPECT_EQ(without.At(0, 199), 0x00FF00u);
  EXPECT_EQ(without.At(0, 15), kBlack);       // the bar keeps its own outline
  EXPECT_EQ(without.At(199, 199), 0x00FF00u);
}

TEST_F(FrameWindowTest, ShowIconCopiesTheIconIntoTheBarAndZeroLeavesTheBarPlain) {
  KitResize(&w.icon, 24, 24);
  KitSetTarget(&w.icon);
  KitSetBackgroundColor(0x0000FF);
  KitClear();
  KitSetTarget(nullptr);
  w.title_mode = 0;
  sim::Picture p = Paint();
  EXPECT_EQ(p.At(3, 3), 0x0000FFu);
  EXPECT_EQ(p.At(26, 26), 0x0000FFu);
  EXPECT_EQ(p.At(27, 15), kWhite);
  EXPECT_EQ(p.At(2, 15), kWhite);

  w.show_icon = 0;
  p = Paint();
  EXPECT_EQ(p.At(3, 3), kWhite);
  EXPECT_EQ(p.At(15, 15), kWhite);
  EXPECT_EQ(CountOf(p, 0x0000FF), 0);
}

TEST_F(FrameWindowTest, AnEmptyIconIsCopiedWithoutHarm) {
  EXPECT_EQ(w.icon.Width(), 0);
  const sim::Picture p = Paint();
  EXPECT_EQ(p.At(3, 3), kWhite);
}

TEST_F(FrameWindowTest, ABarColourChangedAfterInitReachesTheBarButNotTheFaces) {
  w.bar_color = 0x00FFFF;
  const sim::Picture p = Paint();
  EXPECT_EQ(p.At(10, 10), 0x00FFFFu);
  EXPECT_EQ(p.At(140, 20), 0x00FFFFu);
  const sim::Picture face = ImagePicture(w.close_button.faces[kFaceNormal]);
  EXPECT_EQ(face.At(12, 3), kWhite);
}

TEST_F(FrameWindowTest, PaintClientAreaFillsBelowTheBarWithSolidClientColour) {
  w.client_color = 0x00FF00;
  KitSetLineColor(0x0000FF);  // the outline takes whatever line colour is current
  PaintClientArea(&w);
  KitFlushBatch();
  const sim::Picture p = sim::Presented();
  EXPECT_EQ(p.At(100, 100), 0x00FF00u);
  EXPECT_EQ(p.At(0, 100), 0x0000FFu);
  EXPECT_EQ(p.At(100, 30), 0x0000FFu);
  EXPECT_EQ(p.At(100, 29), kBlack);  // the bar area is not touched
}

}  // namespace
