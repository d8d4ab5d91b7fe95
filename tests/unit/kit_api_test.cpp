// Tests of the kit through its API on the simulated host: targets and their state, images as
// values, resizing, text placement, batch and automatic refresh.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_parts.h"
#include "platform/native_window.h"
#include "platform/sim/sim.h"
#include "tests/unit/kit_test_support.h"

namespace {

using KitApi = SimTest;

// Draws a 1 x 1 solid rectangle at (x, y) with the target's fill and reads the canvas back.
uint32_t PresentedAt(int x, int y) {
  KitFlushBatch();
  return sim::Presented().At(x, y);
}

// Reads one pixel of an image by copying it onto a scratch canvas spot.
uint32_t ImagePixel(const KitImage& image, int x, int y) {
  KitImage* before = KitGetTarget();
  KitSetTarget(nullptr);
  KitPutImage(-x, -y, &image, KIT_SRCCOPY);
  KitSetTarget(before);
  return PresentedAt(0, 0);
}

TEST_F(KitApi, OpenWindowGivesABlackCanvasAsTheTargetAndACaptionedWindow) {
  const KitNativeHandle handle = KitOpenWindow(64, 48, KIT_DBLCLKS);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(KitWindowHandle(), handle);
  EXPECT_EQ(KitGetTarget(), nullptr);
  const sim::WindowState w = sim::Window();
  EXPECT_TRUE(w.exists);
  EXPECT_TRUE(w.double_clicks);
  EXPECT_NE(w.style & WS_CAPTION, 0);
  EXPECT_NE(w.style & WS_SYSMENU, 0);
  EXPECT_NE(w.style & WS_MINIMIZEBOX, 0);
  EXPECT_NE(w.style & WS_CLIPSIBLINGS, 0);
  EXPECT_EQ(w.width, 64 + 2 * GetSystemMetrics(SM_CXFIXEDFRAME));
  EXPECT_EQ(w.height, 48 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME));
  EXPECT_EQ(w.x, sim::kDefaultX);
  EXPECT_EQ(w.y, sim::kDefaultY);
  KitFlushBatch();
  const sim::Picture p = sim::Presented();
  ASSERT_EQ(p.width, 64);
  ASSERT_EQ(p.height, 48);
  EXPECT_EQ(CountOf(p, 0x000000, 0, 0, 64, 48), 64 * 48);
}

TEST_F(KitApi, AMessageBoxIsTheWindowThreadsOwnedByTheWindowAndGivesItsAnswer) {
  EXPECT_EQ(KitMessageBox("t", "c", MB_OKCANCEL), 0) << "a box without a window";
  EXPECT_TRUE(sim::Boxes().empty());
  const KitNativeHandle handle = KitOpenWindow(64, 48, 0);
  sim::SetNextBoxAnswer(IDCANCEL);
  EXPECT_EQ(KitMessageBox("text", "caption", MB_OKCANCEL), IDCANCEL);
  std::vector<sim::Box> boxes = sim::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, static_cast<HWND>(handle));
  EXPECT_EQ(boxes[0].text, "text");
  EXPECT_EQ(boxes[0].caption, "caption");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OKCANCEL));
  EXPECT_TRUE(boxes[0].active) << "the window thread's box opens active";

  // A WM_QUIT waiting for the calling thread has no part in the window thread's box.
  sim::PostQuit(GetCurrentThreadId(), 0);
  sim::SetNextBoxAnswer(IDOK);
  EXPECT_EQ(KitMessageBox("text", "caption", MB_OKCANCEL), IDOK);
  MSG m{};
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the caller's quit was taken";

  // One posted to the window thread ends its box without an answer.
  sim::PostQuit(sim::kWindowThreadId, 0);
  sim::SetNextBoxAnswer(IDOK);
  EXPECT_EQ(KitMessageBox("text", "caption", MB_OKCANCEL), 0);
  boxes = sim::Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_FALSE(boxes[1].ended_by_quit);
  EXPECT_TRUE(boxes[2].ended_by_quit);
  KitCloseWindow();
  EXPECT_EQ(KitMessageBox("t", "c", MB_OKCANCEL), 0) << "a box once the window is gone";
  EXPECT_EQ(sim::Boxes().size(), 3u);
}

TEST_F(KitApi, WithoutTheDoubleClickFlagTheClassTakesNoDoubleClicks) {
  KitOpenWindow(10, 10, 0);
  EXPECT_FALSE(sim::Window().double_clicks);
}

TEST_F(KitApi, FreshStateDrawsWhiteOnBlackWithOnePixelLines) {
  KitOpenWindow(20, 20, 0);
  KitBeginBatch();
  KitLine(2, 5, 10, 5);
  KitSolidRectangle(12, 12, 14, 14);
  const sim::Picture p = (KitFlushBatch(), sim::Presented());
  EXPECT_EQ(p.At(2, 5), 0xFFFFFFu);
  EXPECT_EQ(p.At(10, 5), 0xFFFFFFu);
  EXPECT_EQ(p.At(6, 4), 0x000000u);  // one pixel thick
  EXPECT_EQ(p.At(6, 6), 0x000000u);
  EXPECT_EQ(p.At(13, 13), 0xFFFFFFu);
}

TEST_F(KitApi, EachTargetKeepsItsOwnDrawingState) {
  KitOpenWindow(20, 20, 0);
  KitBeginBatch();
  KitImage image(4, 4);
  KitSetTarget(&image);
  KitSetFillColor(0x0000FF);
  KitSetLineColor(0x00FF00);
  KitSetBackgroundColor(0xFF0000);
  KitSetLineStyle(KIT_SOLID, 3, nullptr, 0);
  KitClear();
  KitSetTarget(nullptr);
  // The window's state is untouched: white fill, white one-pixel line, black background.
  KitSolidRectangle(0, 0, 1, 1);
  KitLine(5, 10, 15, 10);
  EXPECT_EQ(PresentedAt(0, 0), 0xFFFFFFu);
  EXPECT_EQ(PresentedAt(10, 10), 0xFFFFFFu);
  EXPECT_EQ(PresentedAt(10, 11), 0x000000u);
  KitClear();
  EXPECT_EQ(PresentedAt(10, 10), 0x000000u);
  // And the image kept its own.
  EXPECT_EQ(ImagePixel(image, 2, 2), 0xFF0000u);
  KitSetTarget(&image);
  KitSolidRectangle(0, 0, 3, 3);
  KitSetTarget(nullptr);
  EXPECT_EQ(ImagePixel(image, 1, 1), 0x0000FFu);
}

TEST_F(KitApi, ImagesAreValuesAssignmentCopiesSizeAndPixels) {
  KitOpenWindow(10, 10, 0);
  KitBeginBatch();
  KitImage empty;
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Height(), 0);

  KitImage source(3, 2);
  KitSetTarget(&source);
  KitSetBackgroundColor(0x00FF00);
  KitClear();
  KitSetTarget(nullptr);

  KitImage copy;
  copy = source;
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Height(), 2);
  KitImage constructed(source);
  // Changing the source afterwards does not reach the copies.
  KitSetTarget(&source);
  KitSetBackgroundColor(0x0000FF);
  KitClear();
  KitSetTarget(nullptr);
  EXPECT_EQ(ImagePixel(copy, 2, 1), 0x00FF00u);
  EXPECT_EQ(ImagePixel(constructed, 0, 0), 0x00FF00u);
  EXPECT_EQ(ImagePixel(source, 0, 0), 0x0000FFu);
  // The copy kept its own (fresh) state: clearing it gives black, not the source's background.
  KitSetTarget(&copy);
  KitClear();
  KitSetTarget(nullptr);
  EXPECT_EQ(ImagePixel(copy, 0, 0), 0x000000u);
}

TEST_F(KitApi, DestroyingTheTargetImageHandsTheTargetBackToTheWindow) {
  KitOpenWindow(10, 10, 0);
  {
    KitImage scratch(2, 2);
    KitSetTarget(&scratch);
  }
  EXPECT_EQ(KitGetTarget(), nullptr);
  KitSolidRectangle(0, 0, 9, 9);  // lands on the canvas, not in freed memory
  EXPECT_EQ(PresentedAt(5, 5), 0xFFFFFFu);
}

TEST_F(KitApi, ResizeKeepsThePictureTopLeftAndFillsNewAreaWithTheBackground) {
  KitOpenWindow(10, 10, 0);
  KitImage image(2, 2);
  KitSetTarget(&image);
  KitSetBackgroundColor(0x00FF00);
  KitClear();
  KitSetBackgroundColor(0x0000FF);
  KitResize(&image, 4, 3);
  KitSetTarget(nullptr);
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Height(), 3);
  EXPECT_EQ(ImagePixel(image, 1, 1), 0x00FF00u);
  EXPECT_EQ(ImagePixel(image, 3, 0), 0x0000FFu);
  EXPECT_EQ(ImagePixel(image, 0, 2), 0x0000FFu);

  const int zero_cases[][2] = {{0, 5}, {5, 0}, {0, 0}};
  for (const auto& c : zero_cases) {
    KitResize(&image, c[0], c[1]);
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 3);
  }
}

TEST_F(KitApi, ResizingBackAndForthKeepsEveryKeptPixelInPlace) {
  // A picture with a different colour in each pixel, resized through every direction of change;
  // after each step the kept part is unchanged and the rest has the background colour.
  KitOpenWindow(40, 40, 0);
  KitImage image(7, 5);
  KitSetTarget(&image);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      KitSetFillColor(static_cast<uint32_t>(0x010000 * (x + 1) + 0x000100 * (y + 1) + 7));
      KitSolidRectangle(x, y, x, y);
    }
  }
  KitSetBackgroundColor(0x0000AA);
  KitSetTarget(nullptr);
  auto original = [](int x, int y) { return static_cast<uint32_t>(0x010000 * (x + 1) + 0x000100 * (y + 1) + 7); };
  const int sizes[][2] = {{9, 5}, {9, 8}, {4, 8}, {4, 3}, {12, 2}, {3, 9}, {7, 5}};
  int kept_w = 7, kept_h = 5;  // the part of the original that survived every step so far
  for (const auto& size : sizes) {
    KitResize(&image, size[0], size[1]);
    kept_w = std::min(kept_w, size[0]);
    kept_h = std::min(kept_h, size[1]);
    const sim::Picture p = ImagePicture(image);
    ASSERT_EQ(p.width, size[0]);
    ASSERT_EQ(p.height, size[1]);
    for (int y = 0; y < size[1]; ++y) {
      for (int x = 0; x < size[0]; ++x) {
        const uint32_t expected = (x < kept_w && y < kept_h) ? original(x, y) : 0x0000AAu;
        ASSERT_EQ(p.At(x, y), expected) << size[0] << "x" << size[1] << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(KitApi, ResizingTheCanvasSizesTheWindowForACaptionedClientArea) {
  KitOpenWindow(50, 40, 0);
  KitBeginBatch();
  KitSetBackgroundColor(0x00AA00);
  KitSolidRectangle(0, 0, 49, 39);
  KitResize(nullptr, 80, 30);
  const sim::WindowState w = sim::Window();
  EXPECT_EQ(w.width, 80 + 2 * GetSystemMetrics(SM_CXFIXEDFRAME));
  EXPECT_EQ(w.height, 30 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME));
  KitFlushBatch();
  const sim::Picture p = sim::Presented();
  ASSERT_EQ(p.width, 80);
  ASSERT_EQ(p.height, 30);
  EXPECT_EQ(p.At(49, 29), 0xFFFFFFu);
  EXPECT_EQ(p.At(50, 0), 0x00AA00u);
  KitResize(nullptr, 0, 100);
  EXPECT_EQ(sim::Window().width, w.width);
}

TEST_F(KitApi, TheWindowIsSizedOnlyWhenItsClientAreaIsNotTheCanvasAndItHasAFrame) {
  const HWND window = static_cast<HWND>(KitOpenWindow(50, 40, 0));
  sim::ClearCalls();
  KitResize(nullptr, 50, 40);  // the client area already is the canvas
  EXPECT_TRUE(sim::Sizings().empty());

  // A window with a thin border alone is sized for that border, not for a caption.
  SetWindowLongA(window, GWL_STYLE, WS_VISIBLE | WS_BORDER);
  sim::ClearCalls();
  KitResize(nullptr, 70, 20);
  std::vector<sim::Size> sizings = sim::Sizings();
  ASSERT_EQ(sizings.size(), 1u);
  EXPECT_EQ(sizings[0].width, 72);
  EXPECT_EQ(sizings[0].height, 22);
  EXPECT_EQ(sim::Window().width, 72);
  EXPECT_EQ(sim::Window().height, 22);

  // Without any frame the program sizes the window: the kit resizes the canvas alone.
  SetWindowLongA(window, GWL_STYLE, WS_VISIBLE);
  SetWindowPos(window, nullptr, 0, 0, 91, 31, SWP_NOMOVE);
  sim::ClearCalls();
  KitResize(nullptr, 90, 30);
  EXPECT_TRUE(sim::Sizings().empty());
  EXPECT_EQ(sim::Window().width, 91);
  EXPECT_EQ(sim::Window().height, 31);
  KitFlushBatch();
  EXPECT_EQ(sim::PresentedSize().width, 90);
  EXPECT_EQ(sim::PresentedSize().height, 30);
}

// The least size holds whoever sizes the window, in the frame it has; 0 gives the system's own
// back, a side past the largest canvas stops there, and a new window starts without one.
TEST_F(KitApi, TheLeastWindowSizeHoldsEverySizingInTheWindowsFrame) {
  const HWND window = static_cast<HWND>(KitOpenWindow(50, 40, 0));
  const int frame_w = 2 * GetSystemMetrics(SM_CXFIXEDFRAME);
  const int frame_h = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME);
  KitSetLeastWindowSize(30, 20);
  const struct {
    int cx, cy;
    int width, height;
  } sizes[] = {{0, 0, 30 + frame_w, 20 + frame_h}, {-7, 500, 30 + frame_w, 500}, {300, 1, 300, 20 + frame_h}};
  for (const auto& size : sizes) {
    SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE);
    EXPECT_EQ(sim::Window().width, size.width) << size.cx << " x " << size.cy;
    EXPECT_EQ(sim::Window().height, size.height) << size.cx << " x " << size.cy;
  }
  KitResize(nullptr, 5, 5);  // the kit's own sizing of a captioned window obeys it too
  EXPECT_EQ(sim::Window().width, 30 + frame_w);
  KitSetLeastWindowSize(0, 0);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE);
  EXPECT_EQ(sim::Window().width, 0);
  KitSetLeastWindowSize(INT_MAX, INT_MAX);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE);
  EXPECT_EQ(sim::Window().width, GetSystemMetrics(SM_CXMAXTRACK)) << "held past the system's largest size";
  KitOpenWindow(50, 40, 0);
  SetWindowPos(static_cast<HWND>(KitWindowHandle()), nullptr, 0, 0, 0, 0, SWP_NOMOVE);
  EXPECT_EQ(sim::Window().width, 0) << "a new window kept the last one's least size";
}

// The canvas's size is what the last resize that took effect gave it.
TEST_F(KitApi, TheCanvasSizeIsWhatTheLastResizeThatTookEffectGave) {
  int width = -1, height = -1;
  KitGetCanvasSize(&width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  KitOpenWindow(50, 40, 0);
  KitResize(nullptr, 70, 20);
  KitResize(nullptr, KIT_MAX_SIDE + 1, 20);  // refused
  KitResize(nullptr, 0, 100);                // changes nothing
  KitGetCanvasSize(&width, &height);
  EXPECT_EQ(width, 70);
  EXPECT_EQ(height, 20);
  KitGetCanvasSize(nullptr, nullptr);  // no place to put it: nothing happens
}

TEST_F(KitApi, RectanglesOutlineFillAndSolidDifferAsDocumented) {
  KitOpenWindow(30, 10, 0);
  KitBeginBatch();
  KitSetLineColor(0x0000FF);
  KitSetFillColor(0x00FF00);
  KitRectangle(1, 1, 8, 8);
  KitFillRectangle(11, 1, 18, 8);
  KitSolidRectangle(21, 1, 28, 8);
  KitFlushBatch();
  const sim::Picture p = sim::Presented();
  EXPECT_EQ(p.At(1, 1), 0x0000FFu);
  EXPECT_EQ(p.At(8, 8), 0x0000FFu);  // right and bottom edges included
  EXPECT_EQ(p.At(4, 4), 0x000000u);  // outline only
  EXPECT_EQ(p.At(11, 1), 0x0000FFu);
  EXPECT_EQ(p.At(18, 8), 0x0000FFu);
  EXPECT_EQ(p.At(14, 4), 0x00FF00u);
  EXPECT_EQ(p.At(21, 1), 0x00FF00u);
  EXPECT_EQ(p.At(28, 8), 0x00FF00u);
  EXPECT_EQ(p.At(29, 9), 0x000000u);
}

TEST_F(KitApi, PutImageCopiesTheWholeImageAndClipsWhereItOverhangs) {
  KitOpenWindow(10, 10, 0);
  KitBeginBatch();
  KitImage image(4, 4);
  KitSetTarget(&image);
  KitSetBackgroundColor(0x00FF00);
  KitClear();
  KitSetTarget(nullptr);
  KitPutImage(-2, -3, &image, KIT_SRCCOPY);
  KitPutImage(8, 8, &image, KIT_SRCCOPY);
  KitPutImage(-100, 50, &image, KIT_SRCCOPY);
  KitFlushBatch();
  const sim::Picture p = sim::Presented();
  EXPECT_EQ(CountOf(p, 0x00FF00, 0, 0, 10, 10), 2 * 1 + 2 * 2);
  EXPECT_EQ(p.At(1, 0), 0x00FF00u);
  EXPECT_EQ(p.At(2, 0), 0x000000u);
  EXPECT_EQ(p.At(9, 9), 0x00FF00u);
}

TEST_F(KitApi, TextInRectCentresOneLineAndLeavesTheRectangleUnchanged) {
  KitOpenWindow(200, 100, 0);
  KitBeginBatch();
  KitSetTextColor(0x0000FF);
  KitSetBackgroundMode(KIT_TRANSPARENT);
  // Measure the text once at the top-left to know its width.
  KitTextAt(0, 0, "hello world");
  KitFlushBatch();
  const InkBounds alone = BoundsOf(sim::Presented(), 0x0000FF);
  ASSERT_GE(alone.right, alone.left);
  KitClear();

  KitRect rect = {20, 30, 180, 90};
  const KitRect before = rect;
  KitTextInRect("hello world", &rect, KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE);
  EXPECT_EQ(std::memcmp(&rect, &before, sizeof rect), 0);
  KitFlushBatch();
  const InkBounds centred = BoundsOf(sim::Presented(), 0x0000FF);
  // The text's cell is 16 px high: vertically centred at 30 + (60 - 16) / 2 = 52.
  EXPECT_EQ(centred.top - alone.top, 52);
  const int ink_left = centred.left - alone.left;  // where the cell's left edge went
  const int cell_width = 2 * (100 - ink_left);     // the cell is centred on x = 100
  EXPECT_NEAR(ink_left + cell_width / 2, 100, 1);
  EXPECT_GT(ink_left, 20);

  KitClear();
  KitTextInRect("hello world", &rect, KIT_DT_VCENTER | KIT_DT_SINGLELINE);
  KitFlushBatch();
  EXPECT_EQ(BoundsOf(sim::Presented(), 0x0000FF).left - alone.left, 20);
}

TEST_F(KitApi, TextIsClippedToItsRectangle) {
  KitOpenWindow(100, 40, 0);
  KitBeginBatch();
  KitSetTextColor(0x0000FF);
  KitSetBackgroundColor(0x00FF00);
  KitSetBackgroundMode(KIT_OPAQUE);
  const KitRect narrow = {10, 10, 30, 20};  // narrower and lower than the text
  KitTextInRect("Good morning!", &narrow, KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE);
  KitFlushBatch();
  const sim::Picture p = sim::Presented();
  const int total = CountOf(p, 0x0000FF, 0, 0, 100, 40) + CountOf(p, 0x00FF00, 0, 0, 100, 40);
  EXPECT_GT(total, 0);
  EXPECT_EQ(total, CountOf(p, 0x0000FF, 10, 10, 30, 20) + CountOf(p, 0x00FF00, 10, 10, 30, 20));
  EXPECT_EQ(total, 20 * 10);  // opaque text fills the whole clipped rectangle
}

TEST_F(KitApi, OpaqueModePaintsTheBackgroundBehindTextTransparentDoesNot) {
  KitOpenWindow(120, 40, 0);
  KitBeginBatch();
  KitSetTextColor(0xFFFFFF);
  KitSetBackgroundColor(0x0000FF);
  KitSetBackgroundMode(KIT_TRANSPARENT);
  KitTextAt(2, 2, "Tarnwick");
  KitFlushBatch();
  EXPECT_EQ(CountOf(sim::Presented(), 0x0000FF, 0, 0, 120, 40), 0);
  const InkBounds ink = BoundsOf(sim::Presented(), 0xFFFFFF);
  KitSetBackgroundMode(KIT_OPAQUE);
  KitTextAt(2, 20, "Tarnwick");
  KitFlushBatch();
  const sim::Picture p = sim::Presented();
  const int paper = CountOf(p, 0x0000FF, 0, 20, 120, 40);
  EXPECT_GT(paper, 0);
  EXPECT_EQ(CountOf(p, 0x0000FF, 0, 0, 120, 20), 0);
  // The opaque box is the text's cell: 16 rows from y = 20.
  EXPECT_EQ(BoundsOf(p, 0x0000FF).top, 20);
  EXPECT_EQ(BoundsOf(p, 0x0000FF).bottom, 35);
  EXPECT_GE(ink.left, 2);
}

TEST_F(KitApi, BeforeBatchDrawingTheKitRefreshesAtMostOncePer16Ms) {
  KitOpenWindow(10, 10, 0);
  sim::RefreshTick(1000);
  const uint64_t start = sim::PresentCount();
  KitSolidRectangle(0, 0, 9, 9);
  sim::RefreshTick(1005);  // under 16 ms since the last refresh
  EXPECT_EQ(sim::PresentCount(), start);
  sim::RefreshTick(1016);
  EXPECT_EQ(sim::PresentCount(), start + 1);
  EXPECT_EQ(sim::Presented().At(5, 5), 0xFFFFFFu);
  sim::RefreshTick(1040);  // nothing changed since: nothing to present
  EXPECT_EQ(sim::PresentCount(), start + 1);
}

TEST_F(KitApi, AfterBeginBatchOnlyFlushChangesTheScreen) {
  KitOpenWindow(10, 10, 0);
  KitBeginBatch();
  KitFlushBatch();
  const uint64_t start = sim::PresentCount();
  KitSolidRectangle(0, 0, 9, 9);
  for (uint64_t t = 2000; t < 2200; t += 20) sim::RefreshTick(t);
  EXPECT_EQ(sim::PresentCount(), start);
  EXPECT_EQ(sim::Presented().At(5, 5), 0x000000u);
  KitFlushBatch();
  EXPECT_EQ(sim::PresentCount(), start + 1);
  EXPECT_EQ(sim::Presented().At(5, 5), 0xFFFFFFu);
}

TEST_F(KitApi, FlushCopiesTheCanvasEvenWhileAnImageIsTheTarget) {
  KitOpenWindow(10, 10, 0);
  KitBeginBatch();
  KitSolidRectangle(0, 0, 9, 9);
  KitImage image(2, 2);
  KitSetTarget(&image);
  KitFlushBatch();
  KitSetTarget(nullptr);
  EXPECT_EQ(sim::Presented().At(3, 3), 0xFFFFFFu);
}

TEST_F(KitApi, DrawingBeforeAnyWindowOrOnEmptyImagesIsHarmless) {
  KitSolidRectangle(-5, -5, 5, 5);
  KitTextAt(0, 0, "x");
  KitImage empty;
  KitSetTarget(&empty);
  KitLine(0, 0, 10, 10);
  KitClear();
  KitPutImage(0, 0, &empty, KIT_SRCCOPY);
  KitSetTarget(nullptr);
  KitPutImage(0, 0, &empty, KIT_SRCCOPY);
  KitFlushBatch();
  EXPECT_EQ(sim::PresentCount(), 0u);
}

}  // namespace

namespace {

// The library knows the version it was built as, the headers' here, before any window.
TEST(KitVersion, IsTheVersionTheLibraryWasBuiltAs) {
  EXPECT_EQ(KitVersion(), TARNWICK_VERSION);
  EXPECT_STREQ(KitVersionString(), TARNWICK_VERSION_STRING);
  EXPECT_TRUE(TARNWICK_VERSION_ATLEAST(TARNWICK_VERSION_MAJOR, TARNWICK_VERSION_MINOR, TARNWICK_VERSION_PATCH));
  EXPECT_TRUE(TARNWICK_VERSION_ATLEAST(0, 13, 0));
  EXPECT_FALSE(TARNWICK_VERSION_ATLEAST(TARNWICK_VERSION_MAJOR, TARNWICK_VERSION_MINOR, TARNWICK_VERSION_PATCH + 1));
  EXPECT_FALSE(TARNWICK_VERSION_ATLEAST(TARNWICK_VERSION_MAJOR + 1, 0, 0));
}

}  // namespace

namespace {

// The caption's parts as the kit keeps them (KitSetParts): copied, held to KIT_MAX_PARTS and to
// KIT_MAX_PART_NAME bytes a name, a null name kept as ""; the host is told of a change only, so a
// program may tell them at every message; nothing, or a null list, clears them; a new window
// starts with none.
TEST(KitParts, AreCopiedHeldToTheLimitsAndTheHostIsToldOfChangesOnly) {
  sim::Reset();
  KitOpenWindow(100, 100, 0);
  const std::string long_name(KIT_MAX_PART_NAME + 20, 'n');
  KitPart parts[KIT_MAX_PARTS + 3] = {};
  for (int i = 0; i < KIT_MAX_PARTS + 3; ++i) {
    parts[i] = KitPart{KitRect{i, 0, i + 10, 10}, i == 1 ? nullptr : (i == 2 ? long_name.c_str() : "button"),
                       KIT_ROLE_PUSHBUTTON, i == 3 ? static_cast<uint32_t>(KIT_STATE_UNAVAILABLE) : 0u};
  }
  const int changes = sim::PartsChanges();
  KitSetParts(parts, KIT_MAX_PARTS + 3);
  const std::vector<sim::Part> kept = sim::Parts();
  ASSERT_EQ(kept.size(), static_cast<size_t>(KIT_MAX_PARTS));
  EXPECT_EQ(kept[0].name, "button");
  EXPECT_EQ(kept[1].name, "");
  EXPECT_EQ(kept[2].name, long_name.substr(0, KIT_MAX_PART_NAME));
  EXPECT_EQ(kept[3].state, static_cast<uint32_t>(KIT_STATE_UNAVAILABLE));
  EXPECT_EQ(kept[5].rect.left, 5);
  EXPECT_EQ(sim::PartsChanges(), changes + 1);
  // The program's array is its own again: the kit kept a copy.
  parts[0].name = "changed";
  EXPECT_EQ(sim::Parts()[0].name, "button");
  parts[0].name = "button";
  KitSetParts(parts, KIT_MAX_PARTS + 3);  // the same again: no change to tell
  EXPECT_EQ(sim::PartsChanges(), changes + 1);
  parts[4].state = KIT_STATE_HOT;
  KitSetParts(parts, KIT_MAX_PARTS + 3);
  EXPECT_EQ(sim::PartsChanges(), changes + 2);
  for (const auto& [list, count] : {std::pair<const KitPart*, int>{nullptr, 3}, {parts, 0}, {parts, -1}}) {
    KitSetParts(parts, KIT_MAX_PARTS);
    KitSetParts(list, count);
    EXPECT_TRUE(sim::Parts().empty()) << "count " << count;
  }
  KitSetParts(parts, 2);
  KitOpenWindow(100, 100, 0);
  EXPECT_TRUE(sim::Parts().empty()) << "a new window kept the last one's parts";
}

// What an accessibility client finds at a point and what its press does (the accessible object's
// hit test and default action, UI Automation's element at a point and Invoke): the last part given
// lies on top; only an available push button is pressed, and a press queues its index for the
// program, whatever index the client sent.
TEST(KitParts, AClientFindsTheTopmostPartAtAPointAndPressesOnlyAnAvailableButton) {
  sim::Reset();
  KitOpenWindow(100, 100, 0);
  const KitPart parts[] = {
      {KitRect{0, 0, 100, 30}, "bar", KIT_ROLE_TITLEBAR, 0},
      {KitRect{60, 2, 80, 28}, "button", KIT_ROLE_PUSHBUTTON, 0},
      {KitRect{80, 2, 100, 28}, "off", KIT_ROLE_PUSHBUTTON, KIT_STATE_UNAVAILABLE},
  };
  KitSetParts(parts, 3);
  const kit::PartList list = kit::CurrentParts();
  const struct {
    int x, y, index;
  } points[] = {{10, 10, 0}, {60, 2, 1}, {79, 27, 1}, {80, 10, 2}, {70, 28, 0},
                {99, 29, 0}, {100, 10, -1}, {10, 30, -1}, {-1, 0, -1}, {INT_MIN, INT_MAX, -1}};
  for (const auto& p : points) EXPECT_EQ(kit::PartIndexAt(list, p.x, p.y), p.index) << p.x << "," << p.y;
  EXPECT_EQ(kit::PartIndexAt(kit::PartList{}, 10, 10), -1) << "no parts";

  for (int index : {0, 2, 3, -1, INT_MAX, INT_MIN}) EXPECT_FALSE(kit::PressPart(index)) << index;
  KitEvent queued[KIT_MOUSE_QUEUE_CAPACITY];
  EXPECT_EQ(KitPeekEvents(queued, KIT_MOUSE_QUEUE_CAPACITY), 0) << "a refused press queued something";
  EXPECT_TRUE(kit::PressPart(1));
  ASSERT_EQ(KitPeekEvents(queued, KIT_MOUSE_QUEUE_CAPACITY), 1);
  const KitEvent pressed = KitNextEvent();
  EXPECT_EQ(pressed.kind, KIT_EVENT_PART_ACTION);
  EXPECT_EQ(pressed.part, 1);
}

// The one comparison of two parts: a tooltip is made again when the place, the name or its encoding
// changed; the host is told when any field did.
TEST(KitParts, TwoPartsAreTheSameInPlaceAndNameOrInEveryField) {
  const kit::StoredPart base{KitRect{1, 2, 30, 40}, "close", KIT_ROLE_PUSHBUTTON, 0, false, KIT_HIT_CLIENT};
  const auto with = [&base](auto change) {
    kit::StoredPart p = base;
    change(p);
    return p;
  };
  const struct {
    const char* what;
    kit::StoredPart other;
    bool same_place_and_name, same_part;
  } cases[] = {
      {"nothing", base, true, true},
      {"the state", with([](kit::StoredPart& p) { p.state = KIT_STATE_HOT; }), true, false},
      {"the role", with([](kit::StoredPart& p) { p.role = KIT_ROLE_TITLEBAR; }), true, false},
      {"the hit code", with([](kit::StoredPart& p) { p.hit = KIT_HIT_MAXBUTTON; }), true, false},
      {"the right edge", with([](kit::StoredPart& p) { p.rect.right = 31; }), false, false},
      {"the top edge", with([](kit::StoredPart& p) { p.rect.top = 0; }), false, false},
      {"the name", with([](kit::StoredPart& p) { std::strcpy(p.name, "closed"); }), false, false},
      {"the encoding", with([](kit::StoredPart& p) { p.utf8 = true; }), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::SamePlaceAndName(base, c.other), c.same_place_and_name) << c.what;
    EXPECT_EQ(kit::SamePart(base, c.other), c.same_part) << c.what;
  }
}

}  // namespace
