// End-to-end tests of the kit on the real screen under Wine, through the kit probe.
// Its shapes, images and texts pixel by pixel, its ways out (the system's close request, a
// close from another thread), and requests past its limits in the 32-bit build.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "kit_probe_layout.h"
#include "rig_gtest.h"

namespace {

using namespace rig;
using namespace kit_probe;

// What one canvas pixel should be, and which drawing made it so.
struct Expected {
  Color color;
  const char* what;
};

bool InBox(int x, int y, const Box& b) {
  return x >= std::min(b.left, b.right) && x <= std::max(b.left, b.right) && y >= std::min(b.top, b.bottom) &&
         y <= std::max(b.top, b.bottom);
}
bool InHalfOpen(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// The zone a KitTextAt at (x, y) may paint: its cell starts there; width and height are the font's.
constexpr int kTextZoneWidth = 150;
constexpr int kTextZoneHeight = 28;

Color ImagePixel(int ix, int iy) {
  if (iy < kImageSplitY) return ix < kImageSplitX ? kImageTopLeft : kImageTopRight;
  return ix < kImageSplitX ? kImageBottomLeft : kImageBottomRight;
}

// The canvas as the probe draws it, in drawing order from the last drawing back. Text zones and
// the wide lines' rounded ends have no single expected colour: nullopt, checked on their own.
std::optional<Expected> Model(int x, int y) {
  if (InHalfOpen(x, y, kTextOpaqueX, kTextOpaqueY, kTextOpaqueX + kTextZoneWidth, kTextOpaqueY + kTextZoneHeight) ||
      InHalfOpen(x, y, kTextTransparentX, kTextTransparentY, kTextTransparentX + kTextZoneWidth,
                 kTextTransparentY + kTextZoneHeight) ||
      InHalfOpen(x, y, kTextRectOpaque.left, kTextRectOpaque.top, kTextRectOpaque.right, kTextRectOpaque.bottom) ||
      InHalfOpen(x, y, kTextRectTransparent.left, kTextRectTransparent.top, kTextRectTransparent.right,
                 kTextRectTransparent.bottom)) {
    return std::nullopt;
  }
  const int bx = x - kImageBX, by = y - kImageBY, ax = x - kImageAX, ay = y - kImageAY;
  if (bx >= 0 && by >= 0 && bx < kImageWidth && by < kImageHeight) return Expected{ImagePixel(bx, by), "image B"};
  if (ax >= 0 && ay >= 0 && ax < kImageWidth && ay < kImageHeight) return Expected{ImagePixel(ax, ay), "image A"};

  const int r = kThickness / 2;  // 1: the rows (columns) beside the centre line belong to the line
  const Box& h = kHorizontalLine;
  const Box& v = kVerticalLine;
  if (x >= h.left && x <= h.right && y >= h.top - r && y <= h.top + r) return Expected{kLineColor, "horizontal line"};
  if (y >= h.top - r - 1 && y <= h.top + r + 1 && ((x >= h.left - r - 1 && x < h.left) || (x > h.right && x <= h.right + r + 1))) {
    return std::nullopt;  // a rounded end
  }
  if (y >= v.top && y <= v.bottom && x >= v.left - r && x <= v.left + r) return Expected{kLineColor, "vertical line"};
  if (x >= v.left - r - 1 && x <= v.left + r + 1 && ((y >= v.top - r - 1 && y < v.top) || (y > v.bottom && y <= v.bottom + r + 1))) {
    return std::nullopt;
  }

  if (InBox(x, y, kFilled)) {
    const bool edge = x == kFilled.left || x == kFilled.right || y == kFilled.top || y == kFilled.bottom;
    return edge ? Expected{kFilledLineColor, "filled rectangle's outline"}
                : Expected{kFilledFillColor, "filled rectangle's inside"};
  }
  if (InBox(x, y, kOutline) &&
      (x == kOutline.left || x == kOutline.right || y == kOutline.top || y == kOutline.bottom)) {
    return Expected{kOutlineColor, "rectangle outline"};
  }
  if (InBox(x, y, kSolidSwapped)) return Expected{kSolidSwappedColor, "solid rectangle (corners swapped)"};
  if (InBox(x, y, kSolid)) return Expected{kSolidColor, "solid rectangle"};
  return Expected{kBackground, "background"};
}

// The canvas after --extremes: the marker, the line from x = INT_MIN to x = INT_MAX across the
// whole width, and everywhere else the drawing from before.
// The rows of the two long-text bands (the first reaches down to the second); their pixels are
// checked on their own.
bool InLongTextBand(int y) { return y >= kLongTextAtY && y < kLongTextRect.bottom; }

std::optional<Expected> ExtremesModel(int x, int y) {
  if (InBox(x, y, kExtremesMarker)) return Expected{kExtremesMarkerColor, "marker"};
  if (InLongTextBand(y)) return std::nullopt;
  if (y >= kExtremesLineY - kThickness / 2 && y <= kExtremesLineY + kThickness / 2) {
    return Expected{kExtremesLineColor, "line from INT_MIN to INT_MAX"};
  }
  return Model(x, y);
}

// How the captured canvas differs from a model: a count per shape and the first pixels listed;
// empty when every pixel the model knows is right.
std::string Differences(const Capture& c, std::optional<Expected> (*model)(int, int)) {
  std::map<std::string, int> wrong_by_shape;
  std::map<std::string, int> total_by_shape;
  std::string examples;
  int shown = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto expected = model(x, y);
      if (!expected) continue;
      ++total_by_shape[expected->what];
      const Color actual = c.AtLocal(x, y);
      if (actual == expected->color) continue;
      ++wrong_by_shape[expected->what];
      if (shown++ < 25) {
        examples += "\n  (" + std::to_string(x) + ", " + std::to_string(y) + ") " + expected->what + ": expected " +
                    ColorName(expected->color) + ", actual " + ColorName(actual);
      }
    }
  }
  if (wrong_by_shape.empty()) return "";
  std::string summary;
  for (const auto& [what, count] : wrong_by_shape) {
    summary += "\n  " + what + ": " + std::to_string(count) + " of " + std::to_string(total_by_shape[what]) + " wrong";
  }
  return summary + "\nfirst ones:" + examples;
}

// The pixels of one text zone: which colours occur, and where the non-background ones are.
struct Zone {
  Rect area;                          // canvas coordinates
  std::map<Color, int> counts;
  std::set<std::pair<int, int>> ink;  // text-coloured pixels, relative to the zone
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // bounding box of non-background, canvas
  bool Empty() const { return right < 0; }
  std::string Colors() const {
    std::ostringstream out;
    for (const auto& [color, count] : counts) out << "\n  " << ColorName(color) << " x " << count;
    return out.str();
  }
};

class KitProbeTest : public RigTest {
 protected:
  void Start(const std::vector<std::string>& args = {}) {
    program_ = &rig().Run(E2eProgram("kit_probe.exe"), args);
    window_ = rig().WaitForWindow(kTitle);
    canvas_ = rig().Geometry(window_);
    ASSERT_EQ(canvas_.width, kWidth) << "the probe's window is not its bare canvas: " << RectName(canvas_);
    ASSERT_EQ(canvas_.height, kHeight) << "the probe's window is not its bare canvas: " << RectName(canvas_);
    // Named once flushed; the first flushed pixels may still be on their way to the screen.
    ASSERT_TRUE(WaitUntil([&] { return CanvasPixel(kSolid.left, kSolid.top) == kSolidColor; }, 5s))
        << "the canvas never showed the solid rectangle at (" << kSolid.left << ", " << kSolid.top << "): it is "
        << ColorName(CanvasPixel(kSolid.left, kSolid.top));
  }
  Color CanvasPixel(int x, int y) { return rig().Pixel(canvas_.x + x, canvas_.y + y); }
  Capture GrabCanvas() { return rig().Grab(canvas_); }

  Zone Analyze(const Capture& c, Rect area) {
    Zone z;
    z.area = area;
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        const Color p = c.AtLocal(x, y);
        ++z.counts[p];
        if (p == kBackground) continue;
        if (p == kTextColor) z.ink.insert({x - area.x, y - area.y});
        z.left = std::min(z.left, x);
        z.top = std::min(z.top, y);
        z.right = std::max(z.right, x);
        z.bottom = std::max(z.bottom, y);
      }
    }
    return z;
  }

  // The ink relative to the top-left corner of the zone's non-background box.
  static std::set<std::pair<int, int>> InkFromBox(const Zone& z) {
    std::set<std::pair<int, int>> out;
    for (const auto& [x, y] : z.ink) out.insert({x + z.area.x - z.left, y + z.area.y - z.top});
    return out;
  }

  Program* program_ = nullptr;
  XWindow window_ = 0;
  Rect canvas_;
};

// Two sets of ink pixels are the same; else how many each has and the first few that only one has.
::testing::AssertionResult SameInk(const std::set<std::pair<int, int>>& got, const std::set<std::pair<int, int>>& want) {
  if (got == want) return ::testing::AssertionSuccess();
  std::string only_got, only_want;
  int shown = 0;
  for (const auto& [x, y] : got) {
    if (!want.count({x, y}) && shown++ < 5) only_got += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  }
  shown = 0;
  for (const auto& [x, y] : want) {
    if (!got.count({x, y}) && shown++ < 5) only_want += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  }
  return ::testing::AssertionFailure() << got.size() << " vs " << want.size() << " pixels; only in the first:"
                                       << (only_got.empty() ? " none" : only_got)
                                       << "; only in the second:" << (only_want.empty() ? " none" : only_want);
}

Rect TextZone(int x, int y) { return Rect{x, y, kTextZoneWidth, kTextZoneHeight}; }
Rect RectZone(const Box& b) { return Rect{b.left, b.top, b.right - b.left, b.bottom - b.top}; }

TEST_F(KitProbeTest, CanvasShowsEveryShapeOnItsExactPixels) {
  Start();
  const std::string differences = Differences(GrabCanvas(), Model);
  EXPECT_TRUE(differences.empty()) << "canvas pixels differ from the drawing (canvas coordinates):" << differences;
}

// The probe has cleared its canvas since its last flush: a repaint the system asks for (another
// program's RedrawWindow, as an uncovered window gets) shows the frame it flushed, not the canvas
// in the middle of a pass.
TEST_F(KitProbeTest, ARepaintShowsTheLastFlushedFrameNotAHalfDrawnCanvas) {
  Start({"--half-drawn"});
  ASSERT_EQ(Poke(kTitle, {"redraw", "200"}), std::optional<int>(0)) << "the window stopped answering";
  ASSERT_EQ(Poke(kTitle, {"paint", "200"}), std::optional<int>(0)) << "the window stopped answering";
  std::this_thread::sleep_for(100ms);  // what the last repaint sent reaches the screen
  EXPECT_EQ(Differences(GrabCanvas(), Model), "");
}

TEST_F(KitProbeTest, RectanglesIncludeTheirRightAndBottomEdges) {
  Start();
  const Capture c = GrabCanvas();
  auto at = [&](int x, int y) { return c.AtLocal(x, y); };
  // Solid fill: l..r x t..b inclusive, nothing beyond.
  EXPECT_EQ(at(kSolid.right, kSolid.bottom), kSolidColor) << "bottom-right corner pixel of the solid rectangle";
  EXPECT_EQ(at(kSolid.right, kSolid.top), kSolidColor);
  EXPECT_EQ(at(kSolid.left, kSolid.bottom), kSolidColor);
  EXPECT_EQ(at(kSolid.right + 1, kSolid.top + 3), kBackground);
  EXPECT_EQ(at(kSolid.left + 3, kSolid.bottom + 1), kBackground);
  EXPECT_EQ(at(kSolid.left - 1, kSolid.top + 3), kBackground);
  EXPECT_EQ(at(kSolid.left + 3, kSolid.top - 1), kBackground);
  // Swapped corners give the same rectangle.
  EXPECT_EQ(at(kSolidSwapped.left, kSolidSwapped.top), kSolidSwappedColor) << "the corner given first";
  EXPECT_EQ(at(kSolidSwapped.right, kSolidSwapped.bottom), kSolidSwappedColor);
  EXPECT_EQ(at(kSolidSwapped.left + 1, kSolidSwapped.top), kBackground);
  EXPECT_EQ(at(kSolidSwapped.right - 1, kSolidSwapped.bottom), kBackground);
  // Outline: all four edges, both ends, and a background inside.
  for (int x = kOutline.left; x <= kOutline.right; ++x) {
    EXPECT_EQ(at(x, kOutline.top), kOutlineColor) << "outline top at x " << x;
    EXPECT_EQ(at(x, kOutline.bottom), kOutlineColor) << "outline bottom at x " << x;
  }
  for (int y = kOutline.top; y <= kOutline.bottom; ++y) {
    EXPECT_EQ(at(kOutline.left, y), kOutlineColor) << "outline left at y " << y;
    EXPECT_EQ(at(kOutline.right, y), kOutlineColor) << "outline right at y " << y;
  }
  EXPECT_TRUE(AreaIs(c, Rect{kOutline.left + 1, kOutline.top + 1, kOutline.right - kOutline.left - 1,
                             kOutline.bottom - kOutline.top - 1},
                     kBackground))
      << "inside the outline";
  EXPECT_EQ(at(kOutline.right + 1, kOutline.top + 5), kBackground);
  EXPECT_EQ(at(kOutline.left + 5, kOutline.bottom + 1), kBackground);
  // Filled: outline on the edges, fill strictly inside.
  EXPECT_EQ(at(kFilled.right, kFilled.bottom), kFilledLineColor);
  EXPECT_EQ(at(kFilled.right, kFilled.top + 5), kFilledLineColor);
  EXPECT_EQ(at(kFilled.left + 5, kFilled.bottom), kFilledLineColor);
  EXPECT_TRUE(AreaIs(c, Rect{kFilled.left + 1, kFilled.top + 1, kFilled.right - kFilled.left - 1,
                             kFilled.bottom - kFilled.top - 1},
                     kFilledFillColor))
      << "inside the filled rectangle";
  EXPECT_EQ(at(kFilled.right + 1, kFilled.top + 5), kBackground);
  // The 3-px lines: three rows (columns) centred on the line, none beyond.
  for (int dy = -1; dy <= 1; ++dy) {
    EXPECT_EQ(at(kHorizontalLine.left + 30, kHorizontalLine.top + dy), kLineColor) << "row " << dy;
    EXPECT_EQ(at(kVerticalLine.left + dy, kVerticalLine.top + 15), kLineColor) << "column " << dy;
  }
  EXPECT_EQ(at(kHorizontalLine.left + 30, kHorizontalLine.top - 2), kBackground);
  EXPECT_EQ(at(kHorizontalLine.left + 30, kHorizontalLine.top + 2), kBackground);
  EXPECT_EQ(at(kVerticalLine.left - 2, kVerticalLine.top + 15), kBackground);
  EXPECT_EQ(at(kVerticalLine.left + 2, kVerticalLine.top + 15), kBackground);
}

TEST_F(KitProbeTest, ImagesAreClippedAtTheCanvasEdges) {
  Start();
  const Capture c = GrabCanvas();
  // Image A at (-8, -6): its pixels (8..19, 6..15) show at canvas (0..11, 0..9).
  const int ax = -kImageAX, ay = -kImageAY;
  EXPECT_TRUE(AreaIs(c, Rect{canvas_.x, canvas_.y, kImageSplitX - ax, kImageSplitY - ay}, kImageTopLeft));
  EXPECT_TRUE(AreaIs(c, Rect{canvas_.x + kImageSplitX - ax, canvas_.y, kImageWidth - kImageSplitX, kImageSplitY - ay},
                     kImageTopRight));
  EXPECT_TRUE(AreaIs(c, Rect{canvas_.x, canvas_.y + kImageSplitY - ay, kImageSplitX - ax, kImageHeight - kImageSplitY},
                     kImageBottomLeft));
  EXPECT_TRUE(AreaIs(c, Rect{canvas_.x + kImageSplitX - ax, canvas_.y + kImageSplitY - ay, kImageWidth - kImageSplitX,
                             kImageHeight - kImageSplitY},
                     kImageBottomRight));
  EXPECT_EQ(c.AtLocal(kImageWidth - ax, 2), kBackground) << "right of image A";
  EXPECT_EQ(c.AtLocal(2, kImageHeight - ay), kBackground) << "below image A";
  // Image B at (305, 228): 15 x 12 of it fit, the rest is off the canvas.
  const int bw = kWidth - kImageBX, bh = kHeight - kImageBY;
  EXPECT_TRUE(AreaIs(c, Rect{canvas_.x + kImageBX, canvas_.y + kImageBY, kImageSplitX, kImageSplitY}, kImageTopLeft));
  EXPECT_TRUE(AreaIs(c, Rect{canvas_.x + kImageBX + kImageSplitX, canvas_.y + kImageBY, bw - kImageSplitX, kImageSplitY},
                     kImageTopRight));
  EXPECT_TRUE(AreaIs(c, Rect{canvas_.x + kImageBX, canvas_.y + kImageBY + kImageSplitY, kImageSplitX, bh - kImageSplitY},
                     kImageBottomLeft));
  EXPECT_TRUE(AreaIs(c, Rect{canvas_.x + kImageBX + kImageSplitX, canvas_.y + kImageBY + kImageSplitY,
                             bw - kImageSplitX, bh - kImageSplitY},
                     kImageBottomRight));
  EXPECT_EQ(c.AtLocal(kImageBX - 1, kImageBY + 2), kBackground) << "left of image B";
  EXPECT_EQ(c.AtLocal(kImageBX + 2, kImageBY - 1), kBackground) << "above image B";
}

TEST_F(KitProbeTest, TextAtPaintsItsCellWhenOpaqueAndOnlyItsGlyphsWhenTransparent) {
  Start();
  const Capture c = GrabCanvas();
  const Zone opaque = Analyze(c, TextZone(kTextOpaqueX, kTextOpaqueY));
  const Zone transparent = Analyze(c, TextZone(kTextTransparentX, kTextTransparentY));
  ASSERT_FALSE(opaque.Empty()) << "no opaque text at all";
  ASSERT_FALSE(transparent.Empty()) << "no transparent text at all";

  // Opaque: glyphs in the text colour on a cell of the background colour that starts at (x, y).
  EXPECT_EQ(opaque.counts.size(), 3u) << "colours in the opaque text's zone:" << opaque.Colors();
  EXPECT_GT(opaque.counts.count(kTextColor) ? opaque.counts.at(kTextColor) : 0, 20) << opaque.Colors();
  EXPECT_GT(opaque.counts.count(kTextBackground) ? opaque.counts.at(kTextBackground) : 0, 20) << opaque.Colors();
  EXPECT_EQ(opaque.left, kTextOpaqueX) << "the cell's left edge";
  EXPECT_EQ(opaque.top, kTextOpaqueY) << "the cell's top edge";
  const int cell_w = opaque.right - opaque.left + 1, cell_h = opaque.bottom - opaque.top + 1;
  EXPECT_GE(cell_h, 12) << "a 16-px font's cell";
  EXPECT_LE(cell_h, kTextZoneHeight - 2) << "a 16-px font's cell";
  EXPECT_GE(cell_w, 30);
  int holes = 0;
  for (int y = opaque.top; y <= opaque.bottom; ++y) {
    for (int x = opaque.left; x <= opaque.right; ++x) holes += c.AtLocal(x, y) == kBackground;
  }
  EXPECT_EQ(holes, 0) << "pixels of the opaque cell " << cell_w << "x" << cell_h << " left unpainted";

  // Transparent: the same glyphs, nothing behind them.
  EXPECT_EQ(transparent.counts.count(kTextBackground), 0u) << "colours:" << transparent.Colors();
  EXPECT_EQ(transparent.counts.size(), 2u) << "colours in the transparent text's zone:" << transparent.Colors();
  EXPECT_GE(transparent.left, kTextTransparentX);
  EXPECT_GE(transparent.top, kTextTransparentY);
  EXPECT_TRUE(SameInk(transparent.ink, opaque.ink))
      << "the transparent text's glyph pixels differ from the opaque text's (relative to each text's point)";
}

TEST_F(KitProbeTest, TextInRectIsCentredInsideItsRectangle) {
  Start();
  const Capture c = GrabCanvas();
  const Zone opaque = Analyze(c, RectZone(kTextRectOpaque));
  const Zone transparent = Analyze(c, RectZone(kTextRectTransparent));
  const Zone reference = Analyze(c, TextZone(kTextOpaqueX, kTextOpaqueY));
  ASSERT_FALSE(opaque.Empty()) << "no text in the opaque rectangle";
  ASSERT_FALSE(transparent.Empty()) << "no text in the transparent rectangle";

  EXPECT_EQ(opaque.counts.size(), 3u) << "colours in the opaque rectangle:" << opaque.Colors();
  EXPECT_EQ(transparent.counts.count(kTextBackground), 0u) << "colours:" << transparent.Colors();
  EXPECT_EQ(transparent.counts.size(), 2u) << "colours in the transparent rectangle:" << transparent.Colors();

  // The opaque cell is the same cell KitTextAt paints, centred both ways (0x25).
  const Box& r = kTextRectOpaque;
  const int gap_left = opaque.left - r.left, gap_right = r.right - 1 - opaque.right;
  const int gap_top = opaque.top - r.top, gap_bottom = r.bottom - 1 - opaque.bottom;
  EXPECT_LE(std::abs(gap_left - gap_right), 1) << "left gap " << gap_left << ", right gap " << gap_right;
  EXPECT_LE(std::abs(gap_top - gap_bottom), 1) << "top gap " << gap_top << ", bottom gap " << gap_bottom;
  EXPECT_EQ(opaque.right - opaque.left, reference.right - reference.left) << "cell width differs from KitTextAt's";
  EXPECT_EQ(opaque.bottom - opaque.top, reference.bottom - reference.top) << "cell height differs from KitTextAt's";
  EXPECT_TRUE(SameInk(InkFromBox(opaque), InkFromBox(reference))) << "the glyphs differ from KitTextAt's";

  // Transparent: the same glyphs at the same place in its rectangle (40 px lower).
  EXPECT_TRUE(SameInk(transparent.ink, opaque.ink)) << "the transparent rectangle's glyphs differ from the opaque one's";
}

TEST_F(KitProbeTest, RequestsPastTheLimitsAndAtTheEndsOfIntLeaveTheCanvasAsDrawn) {
  // Before the kit had limits, the 32-bit build wrote far past the canvas on the first of them.
  Start({"--extremes"});
  const int mx = (kExtremesMarker.left + kExtremesMarker.right) / 2;
  const int my = (kExtremesMarker.top + kExtremesMarker.bottom) / 2;
  ASSERT_TRUE(WaitUntil([&] { return CanvasPixel(mx, my) == kExtremesMarkerColor; }, 5s))
      << "the marker never showed at (" << mx << ", " << my << "): it is " << ColorName(CanvasPixel(mx, my));
  const Rect now = rig().Geometry(window_);
  EXPECT_EQ(now.width, kWidth) << "the window was resized: " << RectName(now);
  EXPECT_EQ(now.height, kHeight) << "the window was resized: " << RectName(now);
  const Capture canvas = GrabCanvas();
  const std::string differences = Differences(canvas, ExtremesModel);
  EXPECT_TRUE(differences.empty()) << "canvas pixels differ from the drawing (canvas coordinates):" << differences;
  // The mebibyte-long lines: glyphs from the left edge to the right edge of each band, and only
  // the text's colour on the background.
  for (const auto& [top, bottom] : {std::pair{kLongTextAtY, kLongTextRect.top}, std::pair{kLongTextRect.top, kLongTextRect.bottom}}) {
    int left_ink = 0, right_ink = 0, other = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Color c = canvas.AtLocal(x, y);
        if (c == kLongTextColor) {
          left_ink += x < 12;
          right_ink += x >= kWidth - 12;
        } else if (c != kBackground) {
          ++other;
        }
      }
    }
    EXPECT_GT(left_ink, 0) << "no glyph at the left end of the long line at y " << top;
    EXPECT_GT(right_ink, 0) << "no glyph at the right end of the long line at y " << top;
    EXPECT_EQ(other, 0) << "colours other than the text's and the background in the long line at y " << top;
  }

  // A press on the window asks for the verdict of the probe's own checks; a press that Wine did
  // not deliver is made again.
  std::optional<int> code;
  for (int attempt = 0; attempt < 3 && !code; ++attempt) {
    rig().Click(canvas_.x + mx, canvas_.y + my);
    code = program_->WaitForExit(5s);
  }
  EXPECT_EQ(code, std::optional<int>(kExtremesExitCode))
      << "exit code " << kExtremesFailedExitCode << " means a check inside the probe failed (see Wine's output)";
}

TEST_F(KitProbeTest, SystemCloseRequestEndsTheProcessWithExitCodeZero) {
  Start();
  rig().RequestClose(window_);
  EXPECT_TRUE(rig().WaitForGone(window_, 5s)) << "the window stayed after the close request";
  EXPECT_EQ(program_->WaitForExit(5s), std::optional<int>(0));
}

TEST_F(KitProbeTest, CloseFromAnotherThreadClosesTheWindowAndTheProgramReturnsItsCode) {
  const auto started = Clock::now();
  Start({"--close-from-thread"});
  EXPECT_TRUE(rig().WaitForGone(window_, 6s)) << "the window stayed after KitCloseWindow from a thread";
  EXPECT_GT(Clock::now() - started, 900ms) << "closed before the thread's ~1 s wait";
  EXPECT_EQ(program_->WaitForExit(5s), std::optional<int>(kCloseFromThreadExitCode));
  EXPECT_TRUE(rig().FindWindows(kTitle).empty());
}

}  // namespace
