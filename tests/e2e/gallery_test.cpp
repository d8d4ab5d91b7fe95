// End-to-end tests of gallery.exe under Wine, as a user sees it: the main exhibit's icon, left
// title and colours, the fixed exhibit without border or resizing, the maximize and minimize
// callbacks that run on release instead of the built-in actions, and the close without a box.
#include <optional>
#include <string>
#include <vector>

#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

// What gallery/gallery.cpp chose for its two exhibits; the test shares no header with it, so a
// change there shows here as what a user would see change.
struct Exhibit {
  std::vector<std::string> args;
  std::string title;
  int width, height;
  Color bar, title_color, client, border;
};
const Exhibit kMain = {{}, "Tarnwick gallery", 320, 240, 0xD8F4FF, 0x1E3C8C, 0xF2E8D8, 0x6E4A1F};
const Exhibit kFixed = {{"fixed"}, "Gallery: fixed", 300, 180, 0x5A4034, 0xC0F0FF, 0xE0F0E8, 0x2020C0};
// The main exhibit in a window that keeps the system's sizing frame.
const Exhibit kNative = {{"native"}, "Tarnwick gallery", 320, 240, 0xD8F4FF, 0x1E3C8C, 0xF2E8D8, 0x6E4A1F};

// The inactive look's colours: the main exhibit's title, and the default glyph colour.
constexpr Color kInactiveTitle = 0x96AAD2;
constexpr Color kInactiveGlyph = 0xDCDCDC;
// The dark app theme's caption.
constexpr Color kDarkBar = 0x202020;
constexpr Color kDarkGlyph = 0xD0D0D0;

constexpr Color kIconGreen = 0x3C9A2E;
constexpr Color kIconGold = 0x10C8F8;
// The swatch colours of 0, 1 and 2 releases.
constexpr Color kNoRelease = 0x3030D0;
constexpr Color kOneRelease = 0x30A030;
constexpr Color kTwoReleases = 0xD07030;

// Canvas points: the middle of each swatch, and the line of the maximize count beside its swatch.
constexpr Point kMaxSwatch = {32, 62};
constexpr Point kMinSwatch = {32, 110};
const Rect kMaxCountLine = {60, 50, 180, 24};

constexpr uint32_t kMaximizedStyle = 0x01000000;  // WS_MAXIMIZE
constexpr uint32_t kMinimizedStyle = 0x20000000;  // WS_MINIMIZE
constexpr uint32_t kSizingStyles = 0x00040000 | 0x00010000 | 0x00020000 | 0x00080000;  // WS_THICKFRAME,
                                                        // WS_MAXIMIZEBOX, WS_MINIMIZEBOX, WS_SYSMENU
// The answers of the window to the system's hit test.
constexpr long kHtClient = 1, kHtMaxButton = 9, kHtLeft = 10, kHtRight = 11, kHtTop = 12, kHtTopLeft = 13,
               kHtTopRight = 14, kHtBottom = 15, kHtBottomLeft = 16, kHtBottomRight = 17;

std::string GalleryExe() { return Win32Dir() + "/gallery/gallery.exe"; }

class Gallery : public TarnwickTest {
 protected:
  // Starts an exhibit and waits for its first frame: the client area in its colour.
  void Start(const Exhibit& exhibit) {
    exhibit_ = &exhibit;
    ASSERT_EQ(Open(GalleryExe(), exhibit.args, exhibit.title), "") << "gallery.exe did not start";
    ASSERT_TRUE(WaitCanvasPixel(exhibit.width - 20, exhibit.height - 40, exhibit.client)) << "no first frame";
  }
  const Exhibit& exhibit() const { return *exhibit_; }
  int Right(int in) const { return exhibit_->width - in; }
  // The buttons' spots, as for the 200-pixel demo but from this window's right end.
  Point CloseGlyph() const { return {Right(14), 15}; }
  Point MaxGlyph() const { return {Right(49), 14}; }  // the square's left edge
  Point MaxCentre() const { return {Right(40), 15}; }
  Point MinGlyph() const { return {Right(66), 15}; }  // the bar's middle
  // The pointer over the client area until the faces are put (all normal).
  void ShowFaces() {
    ASSERT_TRUE(HoverUntil(Right(60), exhibit_->height - 50, CloseGlyph().x, CloseGlyph().y, kNormalGlyph))
        << "no faces";
  }
  // The window's style bits as Windows lists them.
  uint32_t Style() {
    const std::optional<NativeWindow> n = Native();
    EXPECT_TRUE(n.has_value()) << "Windows does not list the window";
    return n ? n->style : 0;
  }
  // The window once it has settled at the exhibit's size, in one capture read in canvas points.
  struct Canvas {
    Rect g;
    Capture c;
    Color At(int cx, int cy) const { return c.At(g.x + cx, g.y + cy); }
    Rect Area(int cx, int cy, int w, int h) const { return Rect{g.x + cx, g.y + cy, w, h}; }
  };
  Canvas Settled() {
    const Rect g = Window();
    EXPECT_EQ(g.width, exhibit_->width + 1);
    EXPECT_EQ(g.height, exhibit_->height + 1);
    EXPECT_TRUE(rig().WaitForStill(g)) << "the window kept changing";
    return Canvas{g, rig().Grab(g)};
  }
  // A press on a button at its glyph's spot, then its release: the pressed face shows and the
  // swatch keeps `before` while the button is held; the swatch shows `after` once it is released.
  ::testing::AssertionResult PressThenRelease(Point glyph, Color pressed, Point swatch, Color before, Color after) {
    MoveOnCanvas(glyph.x, glyph.y);
    rig().Press();
    ::testing::AssertionResult face = WaitCanvasPixel(glyph.x, glyph.y, pressed);
    Pause();
    const Color held = CanvasPixel(swatch.x, swatch.y);
    Up();
    if (!face) return ::testing::AssertionFailure() << "no pressed face: " << face.message();
    if (held != before) {
      return ::testing::AssertionFailure() << "while the button was held the swatch was " << ColorName(held)
                                           << ", not " << ColorName(before) << ": the callback ran on the press";
    }
    ::testing::AssertionResult ran = WaitCanvasPixel(swatch.x, swatch.y, after);
    if (!ran) return ::testing::AssertionFailure() << "no callback on the release: " << ran.message();
    return ::testing::AssertionSuccess();
  }
  // A press at a canvas point, eight steps of (dx, dy) with the button held, 20 ms apart, the release.
  void GlideHeldFrom(int cx, int cy, int dx, int dy) {
    const Point from = At(cx, cy);
    rig().MoveTo(from.x, from.y);
    Pause();
    rig().Press();
    for (int step = 1; step <= 8; ++step) {
      rig().MoveTo(from.x + dx * step, from.y + dy * step);
      std::this_thread::sleep_for(20ms);
    }
    rig().Release();
  }
  // A double click on the bar of a window that keeps the system's frame: it maximizes to the work
  // area, as wide as the screen.
  void DoubleClickNativeBar() {
    const Point bar = At(150, 12);
    rig().DoubleClick(bar.x, bar.y);
    ASSERT_TRUE(WaitUntil([&] { return Window().width == kScreen.width; }, 5s)) << RectName(Window());
  }
  // The pointer goes round the client area a few times: the tracking thread takes a message.
  void StirThePointer() {
    for (int i = 0; i < 4; ++i) MoveOnCanvas(100 + i % 2, 150);
  }

 private:
  const Exhibit* exhibit_ = nullptr;
};

TEST_F(Gallery, TheMainExhibitShowsItsIconThenItsTitleInItsOwnColours) {
  Start(kMain);
  const Canvas shot = Settled();
  const Capture& c = shot.c;
  const Rect& g = shot.g;
  // The icon: a green square of 24 x 24, three pixels in from the bar's left and top, with a gold
  // square of 10 x 10 in its middle; the bar's colour in the inset around it.
  EXPECT_TRUE(AreaIs(c, shot.Area(3, 3, 24, 7), kIconGreen)) << "the icon's top";
  EXPECT_TRUE(AreaIs(c, shot.Area(3, 20, 24, 7), kIconGreen)) << "the icon's bottom";
  EXPECT_TRUE(AreaIs(c, shot.Area(3, 3, 7, 24), kIconGreen)) << "the icon's left";
  EXPECT_TRUE(AreaIs(c, shot.Area(20, 3, 7, 24), kIconGreen)) << "the icon's right";
  EXPECT_TRUE(AreaIs(c, shot.Area(10, 10, 10, 10), kIconGold)) << "the icon's centre";
  EXPECT_TRUE(AreaIs(c, shot.Area(1, 1, 2, 29), kMain.bar)) << "the inset left of the icon";
  EXPECT_TRUE(AreaIs(c, shot.Area(3, 1, 24, 2), kMain.bar)) << "the inset above the icon";
  EXPECT_TRUE(AreaIs(c, shot.Area(3, 27, 24, 3), kMain.bar)) << "the inset below the icon";
  EXPECT_TRUE(AreaIs(c, shot.Area(27, 1, 3, 29), kMain.bar)) << "the icon's square ends at 30";
  // The title in its own colour, left-aligned right of the bar-high square, none within it.
  EXPECT_TRUE(InkOf(c, kMain.title_color, shot.Area(0, 0, 30, 31)).empty()) << "title colour in the icon's square";
  const Ink title = InkOf(c, kMain.title_color, shot.Area(30, 1, kMain.width - 30, 29));
  ASSERT_FALSE(title.empty()) << "no title";
  EXPECT_GE(title.left - g.x, 30);
  EXPECT_LE(title.left - g.x, 36);
  EXPECT_NEAR(title.cy() - g.y, 15, 3);
  EXPECT_LT(title.right - g.x, Right(78)) << "the title reaches under the buttons";
  // The bar, its outline and the window border in the exhibit's colours, and the client area.
  EXPECT_EQ(shot.At(200, 8), kMain.bar);
  for (int x : {1, 100, 319}) EXPECT_EQ(shot.At(x, 0), kMain.border) << "the bar's top at " << x;
  for (int x : {1, 100, 319}) EXPECT_EQ(shot.At(x, 30), kMain.border) << "the bar's bottom at " << x;
  for (int y : {15, 31, 120, 239}) EXPECT_EQ(shot.At(0, y), kMain.border) << "the left border at " << y;
  EXPECT_TRUE(AreaIs(c, shot.Area(1, 31, 8, 200), kMain.client)) << "the client area along the border";
  EXPECT_TRUE(AreaIs(c, shot.Area(200, 140, 110, 40), kMain.client)) << "the client area";
  // Both swatches at no release yet.
  EXPECT_EQ(shot.At(kMaxSwatch.x, kMaxSwatch.y), kNoRelease);
  EXPECT_EQ(shot.At(kMinSwatch.x, kMinSwatch.y), kNoRelease);
}

TEST_F(Gallery, TheFixedExhibitHasNoBorderNoIconAndItsTitleCentredInItsOwnColours) {
  Start(kFixed);
  const Canvas shot = Settled();
  const Capture& c = shot.c;
  const Rect& g = shot.g;
  // No border: the client area reaches the canvas's left, right and bottom edges, unoutlined.
  EXPECT_TRUE(AreaIs(c, shot.Area(0, 31, 10, kFixed.height - 31), kFixed.client)) << "the left edge";
  EXPECT_TRUE(AreaIs(c, shot.Area(kFixed.width - 10, 140, 10, kFixed.height - 140), kFixed.client))
      << "the right edge";
  EXPECT_TRUE(AreaIs(c, shot.Area(0, kFixed.height - 4, kFixed.width, 4), kFixed.client)) << "the bottom edge";
  EXPECT_TRUE(InkOf(c, kFixed.border, shot.Area(0, 31, kFixed.width, kFixed.height - 31)).empty())
      << "border colour below the bar";
  // The bar keeps its outline in the border colour, but for its bottom edge, which the client
  // area's fill covers when it has no outline of its own; and no icon: the bar's colour there.
  EXPECT_EQ(shot.At(150, 0), kFixed.border);
  EXPECT_EQ(shot.At(0, 15), kFixed.border);
  EXPECT_EQ(shot.At(150, 30), kFixed.client);
  EXPECT_TRUE(AreaIs(c, shot.Area(1, 1, 28, 29), kFixed.bar)) << "the icon's square";
  // The title centred in the bar, in its own colour.
  const Ink title = InkOf(c, kFixed.title_color, shot.Area(0, 0, kFixed.width, 31));
  ASSERT_FALSE(title.empty()) << "no title";
  EXPECT_NEAR(title.cx() - g.x, kFixed.width / 2.0, 2);
  EXPECT_NEAR(title.cy() - g.y, 15, 3);
}

TEST_F(Gallery, TheFixedExhibitsCornerShowsNoSizingCursorAndDoesNotResize) {
  Start(kFixed);
  ShowFaces();
  const CursorImage arrow = rig().Cursor();
  const int w = kFixed.width, h = kFixed.height;
  MoveOnCanvas(w - 5, h - 5);
  MoveOnCanvas(w - 4, h - 4);
  // Where a resizable window's class cursor changes at once, this one keeps the arrow.
  EXPECT_FALSE(WaitUntil([&] { return !rig().Cursor().SameImage(arrow); }, 1500ms)) << "a sizing cursor";
  const Point corner = At(w - 4, h - 4);
  rig().Press();
  rig().Glide(corner.x + 60, corner.y + 40, 6);
  Up();
  EXPECT_TRUE(rig().WaitForStill(Rect{0, 0, 600, 400}, 300ms)) << "the screen kept changing";
  EXPECT_EQ(Window().width, w + 1);
  EXPECT_EQ(Window().height, h + 1);
  EXPECT_TRUE(program().Running());
}

TEST_F(Gallery, ADoubleClickOnTheFixedExhibitsBarDoesNothing) {
  Start(kFixed);
  ShowFaces();
  const Rect before = Window();
  const Point bar = At(60, 12);
  rig().DoubleClick(bar.x, bar.y);
  Pause();
  EXPECT_FALSE(WaitForMaximized(1500ms)) << "maximized";
  const Rect after = Window();
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.width, kFixed.width + 1);
  EXPECT_EQ(after.height, kFixed.height + 1);
  EXPECT_EQ(Style() & kMaximizedStyle, 0u) << "WS_MAXIMIZE";
}

TEST_F(Gallery, APressOnTheFixedExhibitsMaximizeButtonDragsItAndRunsNoCallback) {
  Start(kFixed);
  ShowFaces();
  ASSERT_TRUE(DragFrom(MaxCentre().x, MaxCentre().y, 137, 71));
  EXPECT_EQ(Window().width, kFixed.width + 1);
  // A window that is not resizable never runs on_maximize; its maximize face never pressed.
  EXPECT_EQ(CanvasPixel(kMaxSwatch.x, kMaxSwatch.y), kNoRelease);
  EXPECT_NE(CanvasPixel(MaxGlyph().x, MaxGlyph().y), kMaxPressed);
  // Still no callback for a click without a move.
  Tap(At(MaxCentre().x, MaxCentre().y).x, At(MaxCentre().x, MaxCentre().y).y);
  StirThePointer();
  EXPECT_EQ(CanvasPixel(kMaxSwatch.x, kMaxSwatch.y), kNoRelease);
  EXPECT_EQ(Style() & kMaximizedStyle, 0u) << "WS_MAXIMIZE";
}

TEST_F(Gallery, TheFixedExhibitsMinimizeCallbackRunsOnReleaseInsteadOfMinimizing) {
  Start(kFixed);
  ShowFaces();
  EXPECT_TRUE(PressThenRelease(MinGlyph(), kMinPressed, kMinSwatch, kNoRelease, kOneRelease));
  EXPECT_EQ(Style() & kMinimizedStyle, 0u) << "minimized";
  EXPECT_TRUE(rig().Viewable(window()));
}

TEST_F(Gallery, TheMaximizeCallbackRunsOnReleaseInsteadOfMaximizing) {
  Start(kMain);
  ShowFaces();
  const Rect before = Window();
  const Capture count_before = rig().Grab(Rect{before.x + kMaxCountLine.x, before.y + kMaxCountLine.y,
                                               kMaxCountLine.width, kMaxCountLine.height});
  EXPECT_TRUE(PressThenRelease(MaxGlyph(), kMaxPressed, kMaxSwatch, kNoRelease, kOneRelease));
  // The count beside the swatch changed with it.
  const Capture count_after = rig().Grab(count_before.area());
  bool changed = false;
  for (int y = 0; y < kMaxCountLine.height && !changed; ++y) {
    for (int x = 0; x < kMaxCountLine.width && !changed; ++x) {
      changed = count_before.AtLocal(x, y) != count_after.AtLocal(x, y);
    }
  }
  EXPECT_TRUE(changed) << "the count's line looks the same";
  // The built-in maximize did not run; the minimize count did not move.
  EXPECT_FALSE(WaitForMaximized(1s)) << "maximized";
  EXPECT_TRUE(WaitForSize(kMain.width + 1, kMain.height + 1));
  EXPECT_EQ(Window().x, before.x);
  EXPECT_EQ(Style() & kMaximizedStyle, 0u) << "WS_MAXIMIZE";
  EXPECT_EQ(CanvasPixel(kMinSwatch.x, kMinSwatch.y), kNoRelease);
}

TEST_F(Gallery, TheMinimizeCallbackRunsOnEachReleaseInsteadOfMinimizing) {
  Start(kMain);
  ShowFaces();
  EXPECT_TRUE(PressThenRelease(MinGlyph(), kMinPressed, kMinSwatch, kNoRelease, kOneRelease)) << "first";
  StirThePointer();
  EXPECT_TRUE(PressThenRelease(MinGlyph(), kMinPressed, kMinSwatch, kOneRelease, kTwoReleases)) << "second";
  EXPECT_EQ(Style() & kMinimizedStyle, 0u) << "minimized";
  EXPECT_TRUE(rig().Viewable(window()));
  EXPECT_TRUE(WaitForSize(kMain.width + 1, kMain.height + 1));
  EXPECT_EQ(CanvasPixel(kMaxSwatch.x, kMaxSwatch.y), kNoRelease);
}

TEST_F(Gallery, ADoubleClickStillMaximizesAndTheMaximizeCallbackRestores) {
  Start(kMain);
  ShowFaces();
  ASSERT_TRUE(DoubleClickBar());
  EXPECT_EQ(CanvasPixel(kMaxSwatch.x, kMaxSwatch.y), kNoRelease) << "the double click ran the callback";
  // The restore button at the maximized bar's right end: its release runs the callback, which
  // restores; the frame takes its normal size back with the next mouse message.
  const int restore_centre = kScreen.width - 40;
  EXPECT_TRUE(HoverUntil(restore_centre, 15, kScreen.width - 52 + 8, 2 + 20, kHoverGlyph)) << "restore hover face";
  Tap(restore_centre, 15);
  EXPECT_TRUE(WaitCanvasPixel(kMaxSwatch.x, kMaxSwatch.y, kOneRelease)) << "no callback on the release";
  std::optional<NativeWindow> now;
  EXPECT_TRUE(WaitUntil([&] {
    now = Native();
    return now && (now->style & kMaximizedStyle) == 0;
  }, 10s)) << "still WS_MAXIMIZE: " << StyleName(now);
  int nudge = 0;
  EXPECT_TRUE(WaitUntil([&] {
    MoveOnCanvas(100 + nudge++ % 2, 150);
    const Rect r = Window();
    return r.width == kMain.width + 1 && r.height == kMain.height + 1;
  }, 10s)) << "the window is " << RectName(Window());
  EXPECT_TRUE(HoverUntil(100, 150, MaxGlyph().x, MaxGlyph().y, kNormalGlyph)) << "the maximize face again";
}

TEST_F(Gallery, TheCloseButtonClosesWithoutAskingAndExitsWithZero) {
  Start(kMain);
  ShowFaces();
  ASSERT_TRUE(HoverUntil(CloseGlyph().x, CloseGlyph().y, CloseGlyph().x, CloseGlyph().y, kHoverGlyph));
  const Point close = At(CloseGlyph().x, CloseGlyph().y);
  rig().Click(close.x, close.y);
  ExpectEndsWithZero("its close button was clicked");
  EXPECT_TRUE(rig().WaitForNoWindow(kMain.title)) << "the window stayed after the exit";
  EXPECT_TRUE(rig().FindWindows(kBoxCaption).empty()) << "it asked";
}

// The icon, as a native caption's: a click opens the window menu, a double click closes the window
// as the close button does (here without asking), where it maximized as part of the bar.
TEST_F(Gallery, TheIconsClickOpensTheMenuAndItsDoubleClickClosesAsTheCloseButtonDoes) {
  Start(kMain);
  ShowFaces();
  const Point icon = At(15, 15);
  rig().Click(icon.x, icon.y);
  ASSERT_TRUE(WaitUntil([&] { return OpenMenus(rig()).size() == 1; }, 10s)) << "a click on the icon opened no menu";
  rig().Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return OpenMenus(rig()).empty(); }, 10s));
  Pause();
  rig().DoubleClick(icon.x, icon.y);
  ExpectEndsWithZero("a double click on the icon");
  EXPECT_TRUE(rig().FindWindows(kBoxCaption).empty()) << "it asked";
}

// The system's sizing frame, kept (native_frame) with none of it showing: the styles by which the
// system knows the window, the same picture as without them, pixel for pixel.
TEST_F(Gallery, TheNativeExhibitKeepsTheSystemsFrameStylesAndShowsTheMainExhibitPixelForPixel) {
  Start(kMain);
  ShowFaces();
  const Canvas plain = Settled();
  EXPECT_EQ(Style() & kSizingStyles, 0u);
  program().Kill();
  ASSERT_TRUE(rig().WaitForNoWindow(kMain.title));
  Start(kNative);
  ShowFaces();
  const Canvas native = Settled();
  EXPECT_EQ(Style() & kSizingStyles, kSizingStyles) << StyleName(Native());
  int differ = 0;
  for (int y = 0; y < plain.g.height; ++y) {
    for (int x = 0; x < plain.g.width; ++x) differ += plain.c.AtLocal(x, y) != native.c.AtLocal(x, y);
  }
  EXPECT_EQ(differ, 0) << "pixels of the window differ with the system's frame kept";
}

// The hit test, read from another process: the sizing band inside every edge and corner (4 pixels
// deep, the corners 16 along each edge, at 96 DPI), the maximize button, the client area; none of
// the band without the option, nor while maximized.
TEST_F(Gallery, TheNativeExhibitsHitTestAnswersTheSizingBandAtEveryEdgeAndCorner) {
  Start(kNative);
  ShowFaces();
  const int r = kNative.width, b = kNative.height;  // the client area is one pixel wider and taller
  const std::vector<Point> points = {{0, 100},  {3, 100},  {4, 100},  {r, 100},   {r - 3, 100}, {100, 0},
                                     {100, 3},  {100, b},  {0, 0},    {15, 1},    {1, 15},      {r, 0},
                                     {0, b},    {r, b},    {r - 15, b}, {100, 100}, {MaxCentre().x, 15}};
  const std::vector<long> expected = {kHtLeft,   kHtLeft,       kHtClient,  kHtRight,       kHtRight,
                                      kHtTop,    kHtTop,        kHtBottom,  kHtTopLeft,     kHtTopLeft,
                                      kHtTopLeft, kHtTopRight,  kHtBottomLeft, kHtBottomRight, kHtBottomRight,
                                      kHtClient, kHtMaxButton};
  EXPECT_EQ(HitTests(points), expected);
  DoubleClickNativeBar();
  EXPECT_EQ(HitTests({{0, 100}, {100, 0}}), (std::vector<long>{kHtClient, kHtClient})) << "maximized";
}

TEST_F(Gallery, WithoutTheOptionTheEdgesAreClientArea) {
  Start(kMain);
  ShowFaces();
  EXPECT_EQ(HitTests({{0, 100}, {100, 0}, {kMain.width, kMain.height}}),
            (std::vector<long>{kHtClient, kHtClient, kHtClient}));
}

// An edge drag and a corner drag through real input: the system's sizing loop sizes the window,
// and the frame follows it (its buttons at the new right end, its border at the new edges).
TEST_F(Gallery, TheNativeExhibitSizesFromItsLeftEdgeAndItsBottomRightCornerThroughTheSystem) {
  Start(kNative);
  ShowFaces();
  const Rect before = Window();
  GlideHeldFrom(1, 100, 5, 0);  // inwards: the window stands at the screen's left edge
  ASSERT_TRUE(WaitUntil([&] { return Window().width == before.width - 40; }, 5s)) << RectName(Window());
  EXPECT_EQ(Window().x, before.x + 40);
  EXPECT_EQ(Window().height, before.height);
  EXPECT_TRUE(WaitCanvasPixel(kNative.width - 40 - 14, 15, kNormalGlyph)) << "the close button is not at the new right end";
  const Rect narrower = Window();
  GlideHeldFrom(narrower.width - 2, narrower.height - 2, 4, 3);
  ASSERT_TRUE(WaitUntil([&] { return Window().width == narrower.width + 32 && Window().height == narrower.height + 24; }, 5s))
      << RectName(Window());
  EXPECT_EQ(Window().x, narrower.x);
  EXPECT_TRUE(WaitCanvasPixel(Window().width - 1 - 14, 15, kNormalGlyph)) << "the frame did not follow the corner";
  EXPECT_TRUE(program().Running());
}

// Maximized, the window fills the work area (the whole screen on the rig, whose taskbar auto-hides
// at the bottom) but for the bottom row, where the taskbar comes up: nothing of it hangs over an
// edge, and the frame lays itself out there.
TEST_F(Gallery, TheNativeExhibitMaximizedFillsTheWorkAreaAndLeavesTheAutoHideEdgeFree) {
  Start(kNative);
  ShowFaces();
  DoubleClickNativeBar();
  const Rect maximized = Window();
  EXPECT_EQ(maximized.x, 0);
  EXPECT_EQ(maximized.y, 0);
  EXPECT_EQ(maximized.height, kScreen.height - 1) << "the bottom row, where the taskbar hides, is covered";
  EXPECT_TRUE(WaitCanvasPixel(kScreen.width - 1 - 14, 15, kNormalGlyph)) << "the close button is not at the screen's right end";
  EXPECT_NE(Style() & kMaximizedStyle, 0u);
}

// The inactive look: with another window in front (the demo, moved aside so that it covers none of
// the bar), the title and the glyphs dim at once; a click back on the gallery brings them back.
TEST_F(Gallery, TheMainExhibitDimsItsTitleAndGlyphsWhileAnotherWindowIsActive) {
  Start(kMain);
  ShowFaces();
  const auto title_ink = [this](Color color) {
    const Rect g = Window();
    const Capture c = rig().Grab(Rect{g.x + 30, g.y + 3, 150, 24});
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 150; ++x) {
        if (c.AtLocal(x, y) == color) return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(title_ink(kMain.title_color)) << "no title in its active colour";
  Program& other = rig().Run(TarnwickExe());
  rig().WaitForWindow("Tarnwick");
  EXPECT_EQ(Poke("Tarnwick", {"move", "600", "400"}), std::optional<int>(0));
  EXPECT_TRUE(WaitCanvasPixel(CloseGlyph().x, CloseGlyph().y, kInactiveGlyph)) << "the glyphs did not dim";
  EXPECT_TRUE(WaitUntil([&] { return title_ink(kInactiveTitle); }, 5s)) << "the title did not dim";
  EXPECT_FALSE(title_ink(kMain.title_color)) << "the active title colour stayed";
  // Back in front.
  const Point client = At(Right(60), exhibit().height - 50);
  rig().Click(client.x, client.y);
  EXPECT_TRUE(WaitCanvasPixel(CloseGlyph().x, CloseGlyph().y, kNormalGlyph)) << "the glyphs stayed dim";
  EXPECT_TRUE(WaitUntil([&] { return title_ink(kMain.title_color); }, 5s)) << "the title stayed dim";
  other.Kill();
}

// In the dark app theme (the user's AppsUseLightTheme 0, set in the prefix before the start), the
// gallery, which follows it, shows the dark caption: a dark bar and light glyphs.
TEST_F(Gallery, InTheDarkAppThemeTheMainExhibitShowsTheDarkCaption) {
  const std::optional<int> set =
      rig()
          .Run(rig().prefix() + "/drive_c/windows/system32/reg.exe",
               {"add", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", "/v",
                "AppsUseLightTheme", "/t", "REG_DWORD", "/d", "0", "/f"})
          .WaitForExit(30s);
  ASSERT_EQ(set, std::optional<int>(0)) << "reg.exe could not set the theme";
  Start(kMain);
  EXPECT_TRUE(HoverUntil(Right(60), kMain.height - 50, CloseGlyph().x, CloseGlyph().y, kDarkGlyph))
      << "the glyphs are not light";
  EXPECT_TRUE(WaitCanvasPixel(Right(120), 25, kDarkBar)) << "the bar is not dark";
}

// Maximized and restored by the system alone (another program's ShowWindow, as Win+Up and Win+Down
// do on Windows), with the pointer still: the frame lays itself out at each size at once.
TEST_F(Gallery, TheNativeExhibitFollowsTheSystemsMaximizeAndRestoreWithNoMouseMessage) {
  Start(kNative);
  ShowFaces();
  EXPECT_EQ(Poke(kNative.title, {"show", "3"}), std::optional<int>(0));  // SW_MAXIMIZE
  ASSERT_TRUE(WaitUntil([&] { return Window().width == kScreen.width; }, 5s)) << RectName(Window());
  EXPECT_TRUE(WaitCanvasPixel(kScreen.width - 1 - 14, 15, kNormalGlyph)) << "the frame did not follow the maximize";
  EXPECT_EQ(Poke(kNative.title, {"show", "9"}), std::optional<int>(0));  // SW_RESTORE
  ASSERT_TRUE(WaitUntil([&] { return Window().width == kNative.width + 1; }, 5s)) << RectName(Window());
  EXPECT_TRUE(WaitCanvasPixel(CloseGlyph().x, CloseGlyph().y, kNormalGlyph)) << "the frame did not follow the restore";
}

TEST_F(Gallery, AnUnknownWordEndsItWithTwoAndNoWindow) {
  Program& program = rig().Run(GalleryExe(), {"sideways"});
  const std::optional<int> code = program.WaitForExit(10s);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 2);
  EXPECT_TRUE(rig().FindWindows(kMain.title).empty());
  EXPECT_TRUE(rig().FindWindows(kFixed.title).empty());
}

}  // namespace
