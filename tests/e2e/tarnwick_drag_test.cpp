// End-to-end test of tarnwick.exe's pictures during a continuous corner drag under Wine: read back
// to back while the real pointer drags the corner out and back, the screen never shows a strip
// of the window that the picture left unpainted, nor the picture of the window's size without its
// border at the window's edge (corner_drag.h says what a whole picture is).
#include <set>
#include <sstream>

#include "corner_drag.h"
#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;

using TarnwickDrag = TarnwickTest;

constexpr int kSteps = 50;  // each way
constexpr int kStepPixels = 3;

TEST_F(TarnwickDrag, NoReadDuringAContinuousCornerDragShowsAStripThePictureLeftUnpainted) {
  Start();
  ShowFaces();
  const Rect start = Window();
  // Out by 150 px and back, twice, a motion every 10 ms, as a hand drags on.
  const corner_drag::Record record = corner_drag::Drag(rig().display_name(), window(), start, kWhite,
                                                       corner_drag::OutAndBack(kSteps, kStepPixels, 2), 10ms, 300ms);
  ASSERT_FALSE(record.reads.empty()) << "no read of the screen";
  std::set<int> whole_widths;  // sizes at which the picture filled its window
  int unpainted = 0, borderless = 0;
  std::ostringstream first, first_borderless;
  for (const corner_drag::Read& r : record.reads) {
    if (r.picture_width == r.window_width - 1 && r.picture_height == r.window_height - 1) {
      whole_widths.insert(r.picture_width);
    }
    if (r.borderless && borderless++ < 5) {
      first_borderless << "\n  window " << r.window_width << " x " << r.window_height
                       << ", the client colour reaching " << r.picture_width << " x " << r.picture_height
                       << ", its last column " << ColorName(r.right_edge) << " and row " << ColorName(r.bottom_edge);
    }
    if (!r.unpainted) continue;
    if (unpainted++ < 5) {
      first << "\n  window " << r.window_width << " x " << r.window_height << ", the client colour reaching "
            << r.picture_width << " x " << r.picture_height;
    }
  }
  EXPECT_EQ(unpainted, 0) << "of " << record.reads.size() << " reads, " << unpainted
                          << " showed an unpainted strip; the first:" << first.str();
  // Each step's picture comes with the black column and row at the window's new edge.
  EXPECT_EQ(borderless, 0) << "of " << record.reads.size() << " reads, " << borderless
                           << " showed the picture of the window's size without its border; the first:"
                           << first_borderless.str();
  // The reads saw the drag: whole pictures at many sizes, the window grown well out.
  EXPECT_GE(whole_widths.size(), 10u) << "whole pictures at " << whole_widths.size() << " sizes only";
  EXPECT_GE(whole_widths.empty() ? 0 : *whole_widths.rbegin(), start.width - 1 + kSteps * kStepPixels / 2)
      << "the window did not grow with the pointer";
  // The drag ends where it began.
  EXPECT_TRUE(WaitForSize(start.width, start.height));
  EXPECT_TRUE(program().Running());
}

}  // namespace
