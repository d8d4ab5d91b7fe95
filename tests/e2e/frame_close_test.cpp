// End-to-end test of a frame window closed from another thread of its program while the window
// menu is open, under Wine: the close returns, the menu and the window go, the program ends.
#include "frame_close_layout.h"
#include "tarnwick_e2e.h"

namespace {

using namespace tarnwick_e2e;
using namespace frame_close;

using FrameClose = TarnwickTest;

TEST_F(FrameClose, CloseFrameWindowFromAnotherThreadReturnsWhileTheMenuIsOpen) {
  ASSERT_EQ(Open(E2eProgram("frame_close.exe"), {}, kTitle), "");
  ASSERT_TRUE(HoverUntil(60, 120, 186, 15, kNormalGlyph)) << "no faces";
  const Point bar = At(60, 12);
  rig().Click(bar.x, bar.y, 3);
  EXPECT_EQ(program().WaitForExit(10s), std::optional<int>(kExitClosed))
      << "exit codes: " << kExitStillOpen << " the window or its menu stayed; none: CloseFrameWindow did not return";
  for (const NativeWindow& n : rig().InspectWindows()) {
    EXPECT_FALSE(n.top_level && n.class_name == "#32768") << "a menu is still open";
  }
}

}  // namespace
