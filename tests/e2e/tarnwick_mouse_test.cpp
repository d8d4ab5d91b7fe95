// End-to-end tests of tarnwick.exe's title bar under Wine with real pointer input: button faces,
// dragging, double-click maximize and restore, minimize, corner resizing with its cursor, and
// closing through the confirmation box.
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "size_watch.h"
#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

using TarnwickMouse = TarnwickTest;


TEST_F(TarnwickMouse, ButtonsShowHoverAndPressedFacesAndAPressMovedAwayRunsNothing) {
  Start();
  EXPECT_EQ(CanvasPixel(kClose.glyph_x, kClose.glyph_y), kWhite);  // no faces before the mouse
  ShowFaces();
  for (const ButtonSpot& b : {kClose, kMaximize, kMinimize}) {
    EXPECT_EQ(CanvasPixel(b.glyph_x, b.glyph_y), kNormalGlyph) << b.name;
    EXPECT_TRUE(HoverUntil(b.centre_x, 15, b.glyph_x, b.glyph_y, kHoverGlyph)) << b.name << " hover";
    MoveOnCanvas(b.centre_x, 15);
    rig().Press();
    EXPECT_TRUE(WaitCanvasPixel(b.glyph_x, b.glyph_y, b.pressed)) << b.name << " pressed";
    // Moving away before the release: the move is the press's follow-up, so the pressed face
    // stays until the next message; the release comes later, outside, and runs nothing.
    MoveOnCanvas(60, 120);
    EXPECT_TRUE(HoverUntil(62, 122, b.glyph_x, b.glyph_y, kNormalGlyph)) << b.name << " back to normal";
    Up();
  }
  // Nothing ran: same size, not minimized, no box.
  EXPECT_TRUE(WaitForSize(201, 201));
  EXPECT_TRUE(rig().FindWindows(kBoxCaption).empty()) << "the confirmation box is open";
  EXPECT_TRUE(program().Running());
}

TEST_F(TarnwickMouse, DraggingTheBarMovesTheWindowByThePointersMovement) {
  Start();
  ShowFaces();
  ASSERT_TRUE(DragFrom(60, 12, 137, 71));
  EXPECT_EQ(Window().width, 201);
  // The window still works where it went: the faces follow the pointer.
  EXPECT_TRUE(HoverUntil(kClose.centre_x, 15, kClose.glyph_x, kClose.glyph_y, kHoverGlyph));
}

TEST_F(TarnwickMouse, DoubleClickingTheBarMaximizesAndTheRestoreButtonBringsTheSizeBack) {
  Start();
  ShowFaces();
  // Maximized: the canvas takes the system's full-screen width and maximized height, the window
  // one pixel more each way; the system may clamp the height to its largest tracking size.
  ASSERT_TRUE(DoubleClickBar());
  const Rect screen = kScreen;
  const Rect max = Window();
  EXPECT_EQ(max.x, 0);
  EXPECT_EQ(max.y, 0);
  EXPECT_GE(max.height, screen.height);
  // The restore faces at the buttons' new place, 52 px in from the new right end.
  const int restore_left = screen.width - 52;
  EXPECT_TRUE(HoverUntil(300, 300, restore_left + 8, 2 + 20, kNormalGlyph)) << "restore glyph's front square";
  EXPECT_TRUE(WaitCanvasPixel(restore_left + 3, 2 + 5, kNormalGlyph)) << "restore glyph's back square";
  // The greeting is centred in the new client area.
  const Capture c = rig().Grab(Rect{0, 0, screen.width, screen.height});
  const Ink hello = InkOf(c, kBlack, Rect{1, 60, screen.width - 2, screen.height - 61});
  ASSERT_FALSE(hello.empty());
  EXPECT_NEAR(hello.cx(), screen.width / 2.0, 3);
  // Restore: back to the last normal size.
  Tap(restore_left + 12, 15);
  EXPECT_TRUE(WaitForSize(201, 201));
  EXPECT_TRUE(HoverUntil(60, 120, kMaximize.glyph_x, kMaximize.glyph_y, kNormalGlyph));
}

// Where a press at screen x `press_x` on the bar of a window maximized to a canvas `maximized_width`
// wide puts the normal 200-wide window: the pressed point stays under the pointer, at the same
// share of the bar.
int NormalLeftUnderPress(int press_x, int maximized_width) { return press_x - press_x * 200 / maximized_width; }

// A press on the bar of a maximized window makes it normal again, at its normal size, under the
// pointer; the system's drag then moves it (it leaves a maximized window where it is).
TEST_F(TarnwickMouse, APressOnAMaximizedBarRestoresItUnderThePointerAndTheDragMovesIt) {
  Start();
  ShowFaces();
  ASSERT_TRUE(DoubleClickBar());
  const int maximized_width = Window().width - 1;
  Pause();
  // A click: restored where the press was, the maximize faces back.
  Tap(300, 12);
  EXPECT_TRUE(WaitForSize(201, 201));
  std::optional<NativeWindow> n;
  EXPECT_TRUE(WaitUntil([&] {
    n = Native();
    return n && (n->style & 0x01000000u) == 0;
  }, 10s)) << "still WS_MAXIMIZE: " << StyleName(n);
  EXPECT_EQ(Window().x, NormalLeftUnderPress(300, maximized_width));
  EXPECT_EQ(Window().y, 0);
  EXPECT_TRUE(HoverUntil(60, 120, kMaximize.glyph_x, kMaximize.glyph_y, kNormalGlyph)) << "the maximize face";
  EXPECT_EQ(CanvasPixel(148 + 8, 2 + 20), kWhite) << "the restore glyph's front square";
  // The window drags again, and maximizes again by its button.
  EXPECT_TRUE(DragFrom(60, 12, 50, 40));
  const Point max = At(kMaximize.centre_x, 15);
  Tap(max.x, max.y);
  ASSERT_TRUE(WaitForMaximized());
  Pause();
  // A drag from the maximized bar: restored under the pointer at the press, then moved with it.
  rig().MoveTo(500, 12);
  Pause();
  rig().Press();
  EXPECT_TRUE(WaitForSize(201, 201));
  rig().Glide(450, 112, 6);
  Up();
  ASSERT_TRUE(rig().WaitForStill(kScreen, 200ms));
  EXPECT_EQ(Window().x, NormalLeftUnderPress(500, maximized_width) - 50);
  EXPECT_EQ(Window().y, 100);
  EXPECT_TRUE(HoverUntil(60, 120, kMaximize.glyph_x, kMaximize.glyph_y, kNormalGlyph)) << "the maximize face";
  EXPECT_TRUE(program().Running());
}

// The double click's first press restores the window; its second maximizes it again.
TEST_F(TarnwickMouse, ADoubleClickOnAMaximizedBarLeavesItMaximized) {
  Start();
  ShowFaces();
  ASSERT_TRUE(DoubleClickBar());
  Pause();
  rig().MoveTo(300, 12);
  Pause();
  rig().DoubleClick(300, 12);
  Pause();
  ASSERT_TRUE(rig().WaitForStill(kScreen, 300ms));
  EXPECT_TRUE(WaitForMaximized());
  const std::optional<NativeWindow> n = Native();
  ASSERT_TRUE(n.has_value());
  EXPECT_NE(n->style & 0x01000000u, 0u) << "not WS_MAXIMIZE";
  EXPECT_TRUE(HoverUntil(300, 300, kScreen.width - 52 + 8, 2 + 20, kNormalGlyph)) << "restore glyph's front square";
}

// The size change of a double click puts the faces again in its own picture: with the second
// press held, no mouse message follows the maximize, and every button shows at the new right end.
TEST_F(TarnwickMouse, TheFacesComeWithTheFirstPictureOfADoubleClickMaximize) {
  Start();
  ShowFaces();
  const Point bar = At(60, 12);
  rig().DoubleClickAndHold(bar.x, bar.y);
  ASSERT_TRUE(WaitForMaximized());
  ASSERT_TRUE(rig().WaitForStill(kScreen, 500ms));
  const int right_end = kScreen.width;
  const Color close = CanvasPixel(right_end - 200 + kClose.glyph_x, kClose.glyph_y);
  const Color restore = CanvasPixel(right_end - 52 + 8, 2 + 20);
  const Color minimize = CanvasPixel(right_end - 200 + kMinimize.glyph_x, kMinimize.glyph_y);
  rig().Release();
  EXPECT_EQ(close, kNormalGlyph) << "close";
  EXPECT_EQ(restore, kNormalGlyph) << "restore";
  EXPECT_EQ(minimize, kNormalGlyph) << "minimize";
}

// After each size change the window's column and row beyond the canvas are the border's black:
// a window that shrinks is not repainted there by the system.
TEST_F(TarnwickMouse, AMaximizeAndARestoreByTheButtonKeepTheBorderAtTheWindowsEdge) {
  Start();
  ShowFaces();
  ASSERT_TRUE(MaximizeAndRestoreByTheButton());
  ASSERT_TRUE(rig().WaitForStill(Window(), 300ms));
  for (const auto& [cx, cy] : {std::pair{200, 100}, std::pair{200, 5}, std::pair{100, 200}, std::pair{5, 200}}) {
    EXPECT_EQ(CanvasPixel(cx, cy), kBlack) << "window pixel (" << cx << ", " << cy << ")";
  }
}

TEST_F(TarnwickMouse, TheMinimizeButtonMinimizesTheWindow) {
  Start();
  ShowFaces();
  const Point min = At(kMinimize.centre_x, 15);
  Tap(min.x, min.y);
  std::optional<NativeWindow> n;
  ASSERT_TRUE(WaitUntil([&] {
    n = Native();
    return n && (n->style & 0x20000000u) != 0;  // WS_MINIMIZE
  }, 10s)) << "not WS_MINIMIZE: " << StyleName(n);
  EXPECT_TRUE(program().Running());
}

TEST_F(TarnwickMouse, TheCornerShowsTheSizingCursorAndResizesWithinBothLimits) {
  Start();
  ShowFaces();
  const CursorImage arrow = rig().Cursor();
  MoveOnCanvas(195, 195);
  // The class cursor changes; X shows it from the next pointer motion.
  MoveOnCanvas(196, 196);
  ASSERT_TRUE(WaitUntil([&] { return !rig().Cursor().SameImage(arrow); }, 5s)) << "no sizing cursor";
  const Point anchor = At(196, 196);
  rig().Press();
  rig().Glide(anchor.x + 60, anchor.y + 40, 6);
  EXPECT_TRUE(WaitForSize(261, 241));
  // Exactly at the limits: width 20, height 50 (the bar's 30 plus 20).
  rig().Glide(anchor.x - 180, anchor.y - 150, 10);
  EXPECT_TRUE(WaitForSize(21, 51));
  // Past them: the size stays at the limits.
  rig().Glide(anchor.x - 260, anchor.y - 230, 8);
  EXPECT_TRUE(rig().WaitForStill(Rect{0, 0, 400, 400}, 200ms)) << "the window kept changing past the limits";
  EXPECT_EQ(Window().width, 21);
  EXPECT_EQ(Window().height, 51);
  Up();
  // Larger again, in a new resize from the new corner.
  MoveOnCanvas(15, 45);
  const Point corner = At(15, 45);
  rig().Press();
  rig().Glide(corner.x + 100, corner.y + 100, 8);
  Up();
  EXPECT_TRUE(WaitForSize(121, 151));
  EXPECT_TRUE(program().Running());
}

// Each size the X window takes during a glide is one the frame gave it for the canvas of that
// moment, one pixel more each way: on the glide's line through the corner, and growing or
// shrinking with it. The kit's own sizing would show between two of them as the canvas alone
// (one pixel back against the glide) or as a captioned window (some 25 px off the line).
::testing::AssertionResult EverySizeFollowsTheGlide(const std::vector<std::pair<int, int>>& sizes,
                                                    std::pair<int, int>* last, bool growing) {
  for (const auto& size : sizes) {
    if (size == *last) continue;  // a move or a restack
    const int dw = size.first - last->first, dh = size.second - last->second;
    const bool with_the_glide = growing ? (dw >= 0 && dh >= 0) : (dw <= 0 && dh <= 0);
    // The glide keeps height - 201 at two thirds of width - 201, give or take its rounding.
    const bool on_the_line = std::abs(3 * (size.second - 201) - 2 * (size.first - 201)) <= 3;
    if (!with_the_glide || !on_the_line) {
      return ::testing::AssertionFailure() << "the window took " << size.first << " x " << size.second
                                           << " after " << last->first << " x " << last->second;
    }
    *last = size;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(TarnwickMouse, DuringACornerDragTheWindowTakesNoSizeButTheCanvasAndOnePixel) {
  Start();
  ShowFaces();
  MoveOnCanvas(195, 195);
  MoveOnCanvas(196, 196);
  const Point anchor = At(196, 196);
  SizeWatch watch(rig().display_name(), window());
  ASSERT_TRUE(watch.Connected()) << "no X connection of the test's own";
  std::pair<int, int> last = {201, 201};
  rig().Press();
  // Larger, then smaller than at the start, along one line through the corner.
  rig().Glide(anchor.x + 45, anchor.y + 30, 15);
  EXPECT_TRUE(WaitForSize(246, 231));
  EXPECT_TRUE(EverySizeFollowsTheGlide(watch.Sizes(), &last, true)) << "growing";
  EXPECT_EQ(last, std::make_pair(246, 231));
  rig().Glide(anchor.x - 60, anchor.y - 40, 15);
  EXPECT_TRUE(WaitForSize(141, 161));
  Up();
  EXPECT_TRUE(EverySizeFollowsTheGlide(watch.Sizes(), &last, false)) << "shrinking";
  EXPECT_EQ(last, std::make_pair(141, 161));
  EXPECT_TRUE(program().Running());
}

TEST_F(TarnwickMouse, TheCloseButtonAsksCancelAndEscapeKeepItRunningOkEndsWithZero) {
  Start();
  ShowFaces();
  const Point close = At(kClose.centre_x, 15);

  Tap(close.x, close.y);
  const MessageBoxInfo box = rig().ReadMessageBox(kBoxCaption);
  EXPECT_EQ(box.caption, kBoxCaption);
  EXPECT_EQ(box.text, kBoxText);
  ASSERT_EQ(box.buttons.size(), 2u);
  // While the box is open the window keeps being painted.
  EXPECT_EQ(CanvasPixel(100, 150), kWhite);
  rig().ClickMessageBoxButton(kBoxCaption, box.buttons[1].text);  // Cancel
  EXPECT_EQ(program().WaitForExit(1s), std::nullopt) << "Cancel ended the program";

  Tap(close.x, close.y);
  const XWindow again = rig().WaitForMessageBox(kBoxCaption);
  // Wine opens the box from the tracking thread without activating it: a click on its text
  // gives it the keyboard, as a user would, before Escape.
  const MessageBoxInfo shown = rig().ReadMessageBox(kBoxCaption);
  Tap(shown.rect.x + 20, shown.rect.y + shown.rect.height / 2 - 10);
  rig().AnswerMessageBoxWithKey(again, "Escape");
  EXPECT_EQ(program().WaitForExit(1s), std::nullopt) << "Escape ended the program";
  EXPECT_TRUE(program().Running());

  Tap(close.x, close.y);
  rig().ClickMessageBoxButton(kBoxCaption, box.buttons[0].text);  // OK
  ExpectEndsWithZero("OK");
}

}  // namespace
