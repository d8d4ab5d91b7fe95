// Tests of a frame window that keeps the system's sizing frame (native_frame) on the simulated
// host: the styles it takes, its whole window as client area, the sizing band the system's hit test
// answers and the kit's band itself, the sizes of the system's sizing loop followed, the maximized
// rectangle on the work area and one pixel short of an edge where the taskbar auto-hides.
#include <vector>

#include "frame/frame_caption.h"
#include "platform/kit/kit_hit_test.h"
#include "tests/unit/frame_test_support.h"

namespace {

// The kit's hit test itself: the band's edges and corners before the parts, none when not sizable.
TEST(KitHitTest, TheBandsEdgesAndCornersComeBeforeThePartsAndOnlyWhileSizable) {
  sim::Reset();
  KitOpenWindow(100, 80, 0);
  KitPart max{KitRect{60, 0, 80, 20}, "max", KIT_ROLE_PUSHBUTTON, 0, KIT_HIT_MAXBUTTON};
  KitSetParts(&max, 1);
  KitSetSizingFrame(4, 10);
  const struct {
    int x, y;
    int32_t sizable, fixed;  // the answers of a sizable window and of one that is not
  } cases[] = {
      {0, 40, kit::kHitLeft, kit::kHitClient},         {3, 40, kit::kHitLeft, kit::kHitClient},
      {4, 40, kit::kHitClient, kit::kHitClient},       {99, 40, kit::kHitRight, kit::kHitClient},
      {50, 0, kit::kHitTop, kit::kHitClient},          {50, 79, kit::kHitBottom, kit::kHitClient},
      {9, 1, kit::kHitTopLeft, kit::kHitClient},       {1, 9, kit::kHitTopLeft, kit::kHitClient},
      {10, 1, kit::kHitTop, kit::kHitClient},          {95, 0, kit::kHitTopRight, kit::kHitClient},
      {0, 75, kit::kHitBottomLeft, kit::kHitClient},   {90, 79, kit::kHitBottomRight, kit::kHitClient},
      {70, 2, kit::kHitTop, KIT_HIT_MAXBUTTON},        {70, 10, KIT_HIT_MAXBUTTON, KIT_HIT_MAXBUTTON},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::HitAt(c.x, c.y, 100, 80, true), c.sizable) << "(" << c.x << ", " << c.y << ") sizable";
    EXPECT_EQ(kit::HitAt(c.x, c.y, 100, 80, false), c.fixed) << "(" << c.x << ", " << c.y << ")";
  }
  KitSetSizingFrame(0, 10);
  EXPECT_EQ(kit::HitAt(0, 40, 100, 80, true), kit::kHitClient) << "no band";
  KitSetSizingFrame(-5, -5);
  EXPECT_EQ(kit::HitAt(0, 40, 100, 80, true), kit::kHitClient) << "a band below 0 is none";
  KitSetSizingFrame(1 << 30, 1 << 30);  // held to KIT_MAX_SIDE: every point is the band's
  EXPECT_EQ(kit::HitAt(50, 40, 100, 80, true), kit::kHitTopLeft);
  // A hit code that is no caption button's is the client area's.
  KitSetSizingFrame(0, 0);
  KitPart odd{KitRect{0, 0, 50, 50}, "odd", KIT_ROLE_PUSHBUTTON, 0, 0x7FFFFFFF};
  KitSetParts(&odd, 1);
  EXPECT_EQ(sim::Parts()[0].hit, KIT_HIT_CLIENT);
  EXPECT_EQ(kit::HitAt(10, 10, 100, 80, true), kit::kHitClient);
  KitSetSizingFrame(4, 10);
  KitSetSizingFrame(4, 10);
  KitOpenWindow(100, 80, 0);
  EXPECT_EQ(kit::HitAt(0, 40, 100, 80, true), kit::kHitClient) << "a new window kept the last one's band";
}

TEST(KitHitTest, TheMaximizedRectangleIsTheWorkAreaOnePixelShortOfAnAutoHideEdge) {
  const kit::PixelRect monitor{0, 0, 1000, 800}, full{0, 0, 1000, 800}, above_taskbar{0, 0, 1000, 760};
  const struct {
    kit::PixelRect work;
    unsigned edges;
    kit::PixelRect expected;
  } cases[] = {
      {full, 0, {0, 0, 1000, 800}},
      {full, kit::kEdgeBottom, {0, 0, 1000, 799}},
      {full, kit::kEdgeLeft | kit::kEdgeTop, {1, 1, 1000, 800}},
      {full, kit::kEdgeRight, {0, 0, 999, 800}},
      {above_taskbar, kit::kEdgeBottom, {0, 0, 1000, 760}},  // the work area stops short already
  };
  for (const auto& c : cases) {
    const kit::PixelRect r = kit::MaximizedRect(monitor, c.work, c.edges);
    EXPECT_EQ(r.left, c.expected.left) << "edges " << c.edges;
    EXPECT_EQ(r.top, c.expected.top) << "edges " << c.edges;
    EXPECT_EQ(r.right, c.expected.right) << "edges " << c.edges;
    EXPECT_EQ(r.bottom, c.expected.bottom) << "edges " << c.edges;
  }
}

class NativeFrame : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    InitFrameWindow(&w, 200, 200, "Tarnwick", 1, 1);
    w.native_frame = 1;
  }
};

constexpr LONG kSizingStyles = WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_SYSMENU;

TEST_F(NativeFrame, TheWindowKeepsTheSystemsStylesWithItsWholeRectangleAsClientArea) {
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  const sim::WindowState window = sim::Window();
  EXPECT_EQ(window.style & ~WS_CLIPSIBLINGS, WS_VISIBLE | kSizingStyles);  // which Windows adds itself
  EXPECT_EQ(window.width, 201);  // the canvas and the extra pixel, nothing of a frame
  EXPECT_EQ(window.height, 201);
  const struct {
    int x, y;
    WPARAM hit;
  } points[] = {{0, 100, HTLEFT}, {200, 100, HTRIGHT}, {100, 0, HTTOP}, {100, 200, HTBOTTOM}, {0, 0, HTTOPLEFT},
                {200, 200, HTBOTTOMRIGHT}, {160, 15, HTMAXBUTTON}, {100, 100, HTCLIENT}};
  for (const auto& p : points) EXPECT_EQ(sim::HitTest(p.x, p.y), p.hit) << "(" << p.x << ", " << p.y << ")";
}

TEST_F(NativeFrame, AWindowThatIsNotResizableHasNoSizingFrameAndNoBand) {
  w.resizable = 0;
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(sim::Window().style & ~WS_CLIPSIBLINGS, WS_VISIBLE | WS_MINIMIZEBOX | WS_SYSMENU);
  EXPECT_EQ(sim::HitTest(0, 100), HTCLIENT);
  EXPECT_EQ(sim::HitTest(160, 15), HTCLIENT);
}

TEST_F(NativeFrame, WithoutTheOptionTheStyleIsVisibleAloneAndEveryEdgeIsClientArea) {
  w.native_frame = 0;
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  EXPECT_EQ(sim::Window().style & ~WS_CLIPSIBLINGS, WS_VISIBLE);
  EXPECT_EQ(sim::HitTest(0, 100), HTCLIENT);
}

// The system's sizing loop (an edge drag) gives sizes step by step; the frame follows each.
TEST_F(NativeFrame, TheFrameFollowsEachStepOfTheSystemsSizingLoop) {
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  for (const auto& [width, height] : {std::pair{241, 201}, std::pair{281, 231}, std::pair{150, 120}}) {
    sim::SizeInSystemLoop(width, height);
    ASSERT_TRUE(WaitForIdleReader());
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(w.width, width - 1);
    EXPECT_EQ(w.height, height - 1);
    EXPECT_EQ(w.close_button.rect.right, width - 1 - 2) << "the buttons hang from the new right end";
  }
}

// Maximized, it takes the work area (above the sim's taskbar), or the whole screen but its last row
// where that taskbar auto-hides; its normal size comes back with a restore.
TEST_F(NativeFrame, MaximizedItTakesTheWorkAreaOnePixelShortOfAnAutoHideEdge) {
  w.on_maximize = nullptr;
  Open(&w);
  ASSERT_TRUE(WaitForIdleReader());
  Send(WM_LBUTTONDBLCLK, 60, 12);
  sim::WindowState window = sim::Window();
  EXPECT_EQ(window.show_cmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, 0);
  EXPECT_EQ(window.width, sim::kScreenWidth);
  EXPECT_LT(window.height, sim::kScreenHeight) << "the taskbar's work area";
  {
    std::lock_guard<std::mutex> hold(FrameLock());
    EXPECT_EQ(w.width, sim::kScreenWidth - 1);
    EXPECT_EQ(w.height, window.height - 1);
  }
  EXPECT_EQ(sim::HitTest(0, 100), HTCLIENT) << "no band while maximized";
  Send(WM_LBUTTONUP, w.restore_button.rect.left + 5, 15);
  EXPECT_EQ(sim::Window().width, 201);
  sim::SetMonitors({sim::Monitor{RECT{0, 0, sim::kScreenWidth, sim::kScreenHeight},
                                 RECT{0, 0, sim::kScreenWidth, sim::kScreenHeight}, 96}});
  sim::SetAutoHideTaskbar(kit::kEdgeBottom);
  Send(WM_LBUTTONDBLCLK, 60, 12);
  window = sim::Window();
  EXPECT_EQ(window.width, sim::kScreenWidth);
  EXPECT_EQ(window.height, sim::kScreenHeight - 1) << "the row where the taskbar auto-hides is covered";
}

}  // namespace
