// What the system sees of the demo's caption, through another process's hit test and real input:
// the maximize button is the system's maximize button (HTMAXBUTTON, which on Windows 11 brings the
// snap layouts), the rest of the window its client area, and the button behaves through the
// system's non-client messages as it did as client area, its hover ending as the pointer leaves
// the window from it.
#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;
using namespace std::chrono_literals;

constexpr long kHtClient = 1, kHtCaption = 2, kHtMaxButton = 9;
constexpr uint32_t kWsMinimize = 0x20000000u;

class TarnwickCaption : public TarnwickTest {};

TEST_F(TarnwickCaption, TheHitTestNamesTheMaximizeButtonAndTheRestOfTheWindowIsClientArea) {
  Start();
  ShowFaces();
  const std::vector<Point> points = {{160, 15}, {149, 3},  {171, 27}, {186, 15}, {134, 15},
                                     {60, 12},  {60, 120}, {195, 195}, {147, 15}, {173, 15}};
  const std::vector<long> expected = {kHtMaxButton, kHtMaxButton, kHtMaxButton, kHtClient, kHtClient,
                                      kHtClient,    kHtClient,    kHtClient,    kHtClient, kHtClient};
  EXPECT_EQ(HitTests(points), expected);
  ASSERT_TRUE(DoubleClickBar());
  const int restore_x = kScreen.width - 52 + 12;  // the restore button at the maximized bar's right end
  EXPECT_EQ(HitTests({{restore_x, 15}, {160, 15}}), (std::vector<long>{kHtMaxButton, kHtClient}));
  EXPECT_EQ(Poke("Tarnwick", {"show", "6"}), std::optional<int>(0));  // SW_MINIMIZE
  ASSERT_TRUE(WaitUntil([&] { return Native() && (Native()->style & kWsMinimize) != 0; }, 5s)) << StyleName(Native());
  EXPECT_EQ(HitTests({{5, 5}}), (std::vector<long>{kHtCaption}));
}

// Hovered through the system's non-client messages, the button shows its hover face and its
// tooltip's hover starts as before; leaving the window straight from it ends the hover.
TEST_F(TarnwickCaption, LeavingTheWindowFromTheMaximizeButtonEndsItsHover) {
  Start();
  ShowFaces();
  ASSERT_TRUE(HoverUntil(kMaximize.centre_x, 15, kMaximize.glyph_x, kMaximize.glyph_y, kHoverGlyph));
  const Point above = At(kMaximize.centre_x, -30);
  rig().MoveTo(above.x, above.y);
  EXPECT_TRUE(WaitCanvasPixel(kMaximize.glyph_x, kMaximize.glyph_y, kNormalGlyph))
      << "the hover face stayed after the pointer left the window";
}

}  // namespace
