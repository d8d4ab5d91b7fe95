// End-to-end test of a frame window closed and opened again under Wine, sixty times in a row:
// each window answers the mouse, an opening while one is open is refused, and the process lives
// through every round.
#include "frame_reopen_layout.h"
#include "rig_gtest.h"

namespace {

using namespace rig;
using namespace frame_reopen;

using FrameReopen = RigTest;

TEST_F(FrameReopen, CloseThenOpenWorksEveryTime) {
  Program& program = rig().Run(E2eProgram("frame_reopen.exe"));
  EXPECT_EQ(program.WaitForExit(120s), std::optional<int>(kExitAllRounds))
      << "exit codes: " << kExitNotOpened << " not opened, " << kExitSecondOpened << " a second opened, "
      << kExitNoAnswer << " no answer to the mouse, " << kExitNotClosed << " not closed; 0: ended half way";
}

}  // namespace
