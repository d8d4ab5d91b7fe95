// Tests of the frame window when memory runs out: a canvas that cannot grow leaves the record,
// the canvas and the native window apart for no longer than memory stays short.
#include "tests/unit/frame_test_support.h"
#include "tests/unit/refusing_allocator.h"

namespace {

class FrameMemory : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
    w.client_color = kWhite;
    Open(&w);
  }
  void TearDown() override {
    refusing_allocator::fail_from = SIZE_MAX;
    FrameTest::TearDown();
  }
};

// Larger than the 200 x 200 window's canvas and front buffer (with their room to widen), smaller
// than a maximized one's.
constexpr size_t kRefuseFrom = size_t{2} << 20;

TEST_F(FrameMemory, ACanvasThatCouldNotGrowForAMaximizeGrowsAtTheNextMessageOnceMemoryIsBack) {
  Send(WM_MOUSEMOVE, 10, 40);
  refusing_allocator::fail_from = kRefuseFrom;
  Send(WM_LBUTTONDBLCLK, 60, 12);  // maximizes: the canvas cannot take the size
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    int width = 0, height = 0;
    KitGetCanvasSize(&width, &height);
    ASSERT_EQ(width, 200) << "the canvas grew although its memory was refused";
    EXPECT_EQ(sim::Window().show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  }
  Send(WM_MOUSEMOVE, 10, 40);  // still short of memory: nothing breaks, nothing changes
  refusing_allocator::fail_from = SIZE_MAX;
  Send(WM_MOUSEMOVE, 10, 40);

  std::lock_guard<std::mutex> hold(FrameLock());
  const int width = GetSystemMetrics(SM_CXFULLSCREEN), height = GetSystemMetrics(SM_CYMAXIMIZED);
  int canvas_width = 0, canvas_height = 0;
  KitGetCanvasSize(&canvas_width, &canvas_height);
  EXPECT_EQ(w.width, width);
  EXPECT_EQ(w.height, height);
  EXPECT_EQ(canvas_width, width);
  EXPECT_EQ(canvas_height, height);
  EXPECT_EQ(sim::Window().width, width + 1);
  EXPECT_EQ(sim::Window().height, height + 1);
  EXPECT_EQ(w.bar.right, width);
  EXPECT_EQ(w.close_button.rect.right, width - 2);
  // The bar and the close button's face lie at the window's right end, on the screen.
  const sim::Picture p = sim::Presented();
  ASSERT_EQ(p.width, width);
  EXPECT_EQ(p.At(w.close_button.rect.left + 12, w.close_button.rect.top + 13), kNormal);
  EXPECT_EQ(p.At(width - 100, 30), kBlack) << "the bar's outline";
}

}  // namespace
