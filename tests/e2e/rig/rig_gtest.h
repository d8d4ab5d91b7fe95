// GoogleTest glue for the e2e rig: a per-test Session fixture and pixel assertions.
// The fixture leaves a screenshot and the Wine log behind when its test fails.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rig.h"

namespace rig {

class RigTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  Session& rig() { return *session_; }

 private:
  std::unique_ptr<Session> session_;
};

// The pixel at screen (x, y) of the capture is `expected`.
::testing::AssertionResult PixelIs(const Capture& capture, int x, int y, Color expected);
// Every pixel of `area` (screen coordinates) is `expected`; names the first few that are not.
::testing::AssertionResult AreaIs(const Capture& capture, const Rect& area, Color expected);

}  // namespace rig
