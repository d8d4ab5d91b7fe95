// Tests of the kit's rasteriser: the pixels each operation writes at the edges that matter, and
// clipping of everything that reaches past the surface.
#include "platform/kit/raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBack = 0x000000;
constexpr uint32_t kInk = 0x123456;

// A small surface with helpers to read it as text rows ('#' ink, '.' background).
struct Canvas {
  int w, h;
  std::vector<uint32_t> px;
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, kBack) {}
  kit::Surface surface() { return kit::WholeSurface(px.data(), w, h, w); }
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  std::string row(int y) const {
    std::string s;
    for (int x = 0; x < w; ++x) s += at(x, y) == kInk ? '#' : '.';
    return s;
  }
  int count(uint32_t value) const {
    int n = 0;
    for (uint32_t p : px) n += p == value;
    return n;
  }
};

TEST(Raster, ColorsBecomeDibPixelsAndBack) {
  EXPECT_EQ(kit::PixelOf(0x0000FF), 0xFF0000u);  // red
  EXPECT_EQ(kit::PixelOf(0xFF8000), 0x0080FFu);  // the pressed maximize blue
  EXPECT_EQ(kit::PixelOf(kit::PixelOf(0x3CE600)), 0x3CE600u);
}

TEST(Raster, FillRectIncludesRightAndBottomEdgesInAnyCornerOrder) {
  const int corners[][4] = {{1, 1, 3, 2}, {3, 2, 1, 1}, {1, 2, 3, 1}, {3, 1, 1, 2}};
  for (const auto& c : corners) {
    Canvas cv(5, 4);
    kit::FillRect(cv.surface(), c[0], c[1], c[2], c[3], kInk);
    EXPECT_EQ(cv.row(0), ".....");
    EXPECT_EQ(cv.row(1), ".###.");
    EXPECT_EQ(cv.row(2), ".###.");
    EXPECT_EQ(cv.row(3), ".....");
  }
}

TEST(Raster, OutlineOfOnePixelTouchesAllFourEdgesInclusive) {
  Canvas cv(6, 5);
  kit::RectOutline(cv.surface(), 4, 3, 1, 0, 1, kInk);
  EXPECT_EQ(cv.row(0), ".####.");
  EXPECT_EQ(cv.row(1), ".#..#.");
  EXPECT_EQ(cv.row(2), ".#..#.");
  EXPECT_EQ(cv.row(3), ".####.");
  EXPECT_EQ(cv.row(4), "......");
}

TEST(Raster, ThinLinesIncludeBothEndPoints) {
  Canvas cv(6, 6);
  kit::Line(cv.surface(), 0, 0, 5, 5, 1, kInk);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cv.at(i, i), kInk) << i;
  EXPECT_EQ(cv.count(kInk), 6);

  Canvas flat(6, 3);
  kit::Line(flat.surface(), 4, 1, 1, 1, 1, kInk);
  EXPECT_EQ(flat.row(1), ".####.");

  Canvas dot(3, 3);
  kit::Line(dot.surface(), 1, 1, 1, 1, 1, kInk);
  EXPECT_EQ(dot.count(kInk), 1);
  EXPECT_EQ(dot.at(1, 1), kInk);
}

TEST(Raster, ThinLineStepsOnePixelPerColumnOnShallowSlopes) {
  Canvas cv(9, 3);
  kit::Line(cv.surface(), 0, 0, 8, 2, 1, kInk);
  for (int x = 0; x < 9; ++x) {
    int inked = 0;
    for (int y = 0; y < 3; ++y) inked += cv.at(x, y) == kInk;
    EXPECT_EQ(inked, 1) << "column " << x;
  }
  EXPECT_EQ(cv.at(0, 0), kInk);
  EXPECT_EQ(cv.at(8, 2), kInk);
}

TEST(Raster, WideHorizontalLineHasRoundEnds) {
  // Thickness 3 along y = 3 from x = 3 to x = 9: three rows, ends rounded one pixel beyond.
  Canvas cv(13, 7);
  kit::Line(cv.surface(), 3, 3, 9, 3, 3, kInk);
  EXPECT_EQ(cv.row(1), ".............");
  EXPECT_EQ(cv.row(2), "..#########..");
  EXPECT_EQ(cv.row(3), "..#########..");
  EXPECT_EQ(cv.row(4), "..#########..");
  EXPECT_EQ(cv.row(5), ".............");
  EXPECT_EQ(cv.at(1, 3), kBack);  // a round end stops at half the thickness
}

TEST(Raster, WideOutlineHasRoundCorners) {
  Canvas cv(12, 12);
  kit::RectOutline(cv.surface(), 3, 3, 8, 8, 3, kInk);
  // The stroke covers 2..9 along each edge; the outermost corner pixel lies beyond the round join.
  EXPECT_EQ(cv.row(2), "..########..");
  EXPECT_EQ(cv.row(5), "..###..###..");
  EXPECT_EQ(cv.at(1, 1), kBack);
  EXPECT_EQ(cv.at(2, 2), kInk);
}

TEST(Raster, EverythingOutsideTheSurfaceIsClippedNeverWritten) {
  // Each operation reaches far past every edge; the surface sits inside a guarded buffer.
  constexpr int kPad = 8, kW = 10, kH = 6;
  constexpr uint32_t kGuard = 0xDEADBE;
  std::vector<uint32_t> buffer(static_cast<size_t>(kW) * (kH + 2 * kPad), kGuard);
  uint32_t* inside = buffer.data() + static_cast<size_t>(kPad) * kW;
  std::fill(inside, inside + kW * kH, kBack);
  const kit::Surface s = kit::WholeSurface(inside, kW, kH, kW);
  const uint32_t img[4] = {kInk, kInk, kInk, kInk};
  const uint8_t mask[6] = {1, 0, 1, 0, 1, 0};

  kit::FillRect(s, -100, -100, 100, 100, kInk);
  kit::RectOutline(s, -5, -5, kW + 5, kH + 5, 3, kInk);
  kit::Line(s, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1, kInk);
  kit::Line(s, -50, 3, 50, 3, 5, kInk);
  kit::Line(s, INT_MAX, 0, INT_MIN, kH - 1, 1, kInk);
  kit::Copy(s, -1, -1, img, 2, 2, 2);
  kit::Copy(s, kW - 1, kH - 1, img, 2, 2, 2);
  kit::Copy(s, INT_MAX - 1, INT_MIN, img, 2, 2, 2);
  kit::Mask(s, -2, kH - 1, mask, 3, 2, kInk, true, kBack);

  for (int i = 0; i < kPad * kW; ++i) {
    ASSERT_EQ(buffer[i], kGuard) << "above the surface at " << i;
    ASSERT_EQ(buffer[buffer.size() - 1 - i], kGuard) << "below the surface at " << i;
  }
}

TEST(Raster, ClippedDrawingKeepsTheVisiblePartExact) {
  Canvas cv(4, 4);
  kit::FillRect(cv.surface(), -3, -3, 1, 1, kInk);
  EXPECT_EQ(cv.row(0), "##..");
  EXPECT_EQ(cv.row(1), "##..");
  EXPECT_EQ(cv.row(2), "....");

  // A line whose end points lie far off still passes through the same pixels on the surface.
  Canvas far(8, 8), near(8, 8);
  kit::Line(far.surface(), -1000, -1000, 1000, 1000, 1, kInk);
  kit::Line(near.surface(), 0, 0, 7, 7, 1, kInk);
  EXPECT_EQ(far.px, near.px);
}

TEST(Raster, CopyPlacesTheWholeImageAndClipsAtNegativePositions) {
  const uint32_t img[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  Canvas cv(4, 3);
  kit::Copy(cv.surface(), 1, 1, img, 3, 2, 3);
  EXPECT_EQ(cv.at(1, 1), 1u);
  EXPECT_EQ(cv.at(3, 1), 3u);
  EXPECT_EQ(cv.at(1, 2), 4u);
  EXPECT_EQ(cv.at(3, 2), 6u);
  EXPECT_EQ(cv.at(0, 1), kBack);

  Canvas neg(4, 3);
  kit::Copy(neg.surface(), -2, -1, img, 3, 2, 3);
  EXPECT_EQ(neg.at(0, 0), 6u);  // only the bottom-right pixel lands on the surface
  EXPECT_EQ(neg.count(kBack), 11);
}


TEST(Raster, CopiesOfEveryWidthPlaceEachPixelAndWriteNothingBeside) {
  // Widths across every way a row is copied (short rows in two fixed copies that meet or overlap,
  // long rows whole), from an image whose stride is wider than its rows, clipped on either side.
  constexpr int kRows = 3, kSpare = 5;
  for (int width = 1; width <= 70; ++width) {
    const int stride = width + kSpare;
    std::vector<uint32_t> image(static_cast<size_t>(stride) * kRows);
    for (size_t i = 0; i < image.size(); ++i) image[i] = 0x200000u + static_cast<uint32_t>(i);
    for (const int x : {-3, 0, 2}) {
      const int canvas_w = 76, canvas_h = 5;
      Canvas cv(canvas_w, canvas_h);
      for (size_t i = 0; i < cv.px.size(); ++i) cv.px[i] = 0x10000u + static_cast<uint32_t>(i);
      const std::vector<uint32_t> before = cv.px;
      const kit::Surface clip = kit::NarrowClip(cv.surface(), 0, 0, canvas_w - 1, canvas_h);
      kit::Copy(clip, x, 1, image.data(), width, kRows, stride);
      for (int py = 0; py < canvas_h; ++py) {
        for (int px = 0; px < canvas_w; ++px) {
          const int ix = px - x, iy = py - 1;
          const bool copied = px < canvas_w - 1 && ix >= 0 && ix < width && iy >= 0 && iy < kRows;
          const uint32_t want = copied ? image[static_cast<size_t>(iy) * stride + ix]
                                       : before[static_cast<size_t>(py) * canvas_w + px];
          ASSERT_EQ(cv.at(px, py), want) << "width " << width << " at x " << x << ", pixel (" << px << ", " << py
                                         << ")";
        }
      }
    }
  }
}
TEST(Raster, CopyOntoItselfMovesRowsWithoutSmearing) {
  Canvas cv(3, 4);
  for (int i = 0; i < 12; ++i) cv.px[i] = static_cast<uint32_t>(i + 1);
  std::vector<uint32_t> before = cv.px;
  kit::Copy(cv.surface(), 0, 1, cv.px.data(), 3, 4, 3);
  for (int y = 1; y < 4; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(cv.at(x, y), before[(y - 1) * 3 + x]) << x << "," << y;
  }
}

TEST(Raster, MaskInkAndOpaqueBackground) {
  const uint8_t bits[6] = {1, 0, 0, 0, 1, 1};  // 3 x 2
  const uint32_t kPaper = 0x00AA00;
  Canvas transparent(5, 4), opaque(5, 4);
  kit::Mask(transparent.surface(), 1, 1, bits, 3, 2, kInk, false, kPaper);
  kit::Mask(opaque.surface(), 1, 1, bits, 3, 2, kInk, true, kPaper);
  EXPECT_EQ(transparent.row(1), ".#...");
  EXPECT_EQ(transparent.row(2), "..##.");
  EXPECT_EQ(transparent.count(kPaper), 0);
  EXPECT_EQ(opaque.at(2, 1), kPaper);
  EXPECT_EQ(opaque.at(1, 2), kPaper);
  EXPECT_EQ(opaque.count(kPaper), 3);
  EXPECT_EQ(opaque.at(0, 0), kBack);  // nothing outside the mask's box
}

TEST(Raster, WideMasksPaintEveryPixelAsItsOwnByteSays) {
  // Masks of every width up to a few groups of sixteen, with bytes of any non-zero value, over a
  // picture of distinct pixels, clipped on either side: each pixel is ink, paper or left as it was.
  const uint32_t kPaper = 0x00AA00;
  for (int width = 1; width <= 40; ++width) {
    constexpr int kRows = 3;
    std::vector<uint8_t> bits(static_cast<size_t>(width) * kRows);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>((i * 7 + i / 3) % 5 == 0 ? 0 : i * 37);
    for (const bool opaque : {false, true}) {
      for (const int x : {-3, 0, 2}) {
        constexpr int kCanvasW = 44, kCanvasH = 5;
        Canvas cv(kCanvasW, kCanvasH);
        for (size_t i = 0; i < cv.px.size(); ++i) cv.px[i] = 0x10000u + static_cast<uint32_t>(i);
        const std::vector<uint32_t> before = cv.px;
        const kit::Surface clip = kit::NarrowClip(cv.surface(), 0, 0, kCanvasW - 1, kCanvasH);
        kit::Mask(clip, x, 1, bits.data(), width, kRows, kInk, opaque, kPaper);
        for (int py = 0; py < kCanvasH; ++py) {
          for (int px = 0; px < kCanvasW; ++px) {
            const uint32_t was = before[static_cast<size_t>(py) * kCanvasW + px];
            uint32_t want = was;
            const int mx = px - x, my = py - 1;
            if (px < kCanvasW - 1 && mx >= 0 && mx < width && my >= 0 && my < kRows) {
              const uint8_t byte = bits[static_cast<size_t>(my) * width + mx];
              want = byte != 0 ? kInk : (opaque ? kPaper : was);
            }
            ASSERT_EQ(cv.at(px, py), want) << "width " << width << " at x " << x << (opaque ? " opaque" : "")
                                           << ", pixel (" << px << ", " << py << ")";
          }
        }
      }
    }
  }
}

TEST(Raster, NarrowClipLimitsWritesToTheRectangle) {
  Canvas cv(6, 3);
  const kit::Surface clip = kit::NarrowClip(cv.surface(), 2, 0, 4, 3);
  kit::FillRect(clip, 0, 1, 5, 1, kInk);
  EXPECT_EQ(cv.row(1), "..##..");
}

}  // namespace
