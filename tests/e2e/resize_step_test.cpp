// End-to-end test of a frame window's corner-resize steps under Wine: each step, made as the
// tracking thread makes it, leaves the native window at the canvas and one pixel, and the X
// window never takes another size on the way. The time of a step is printed, not judged: the
// machine's load decides it as much as the program.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "resize_step_layout.h"
#include "rig_gtest.h"
#include "size_watch.h"

namespace {

using namespace rig;
using namespace resize_step;

using ResizeSteps = RigTest;

TEST_F(ResizeSteps, EveryStepEndsAtTheCanvasAndOnePixelWithNoOtherSizeOnTheWay) {
  const std::string report = rig().prefix() + "/resize-step.txt";
  Program& program = rig().Run(E2eProgram("resize_step.exe"), {WindowsPath(report)});
  // The steps start as soon as the window is open: the watch may miss the first of them.
  const XWindow window = rig().WaitForWindow(kTitle);
  tarnwick_e2e::SizeWatch watch(rig().display_name(), window);
  ASSERT_TRUE(watch.Connected()) << "no X connection of the test's own";
  EXPECT_EQ(program.WaitForExit(60s), std::optional<int>(kExitFits)) << "a step left the window at another size";

  // Each size the X window took lies on the steps' line: width - 887 = 3 k, height - 683 = 2 k.
  int seen = 0;
  for (const auto& [width, height] : watch.Sizes()) {
    if (width == kStartWidth + 1 && height == kStartHeight + 1) continue;
    const int dw = width - (kStartWidth + 1), dh = height - (kStartHeight + 1);
    EXPECT_TRUE(dw % kStepX == 0 && dh % kStepY == 0 && dw / kStepX == dh / kStepY)
        << "the window took " << width << " x " << height;
    ++seen;
  }
  EXPECT_GT(seen, 0) << "no step was seen";

  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty()) << "no report at " << report;
  std::cout << "resize_step.exe: " << text.str();
}

}  // namespace
