// GoogleTest glue for the e2e rig: a per-test Session fixture and pixel assertions.
// The fixture leaves a screenshot and the Wine log behind when its test fails.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rig.h"

namespace rig {

class RigTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  Session& rig() { return *session_; }
  // Runs win_poke.exe (tests/e2e/programs/win_poke.cpp) on the window titled `title` and waits
  // for it: its exit status (0 done, 5 the window stopped answering), nullopt on timeout.
  std::optional<int> Poke(const std::string& title, const std::vector<std::string>& command,
                          Millis timeout = 30s);
  // Leaves a screenshot and Wine's output in FailureDir() and prints where they went: named after
  // the running test, "Suite.Test.png", or with `what` and a number for one of several moments of
  // a test, "Suite.Test.what.N.png". The fixture leaves them itself when its test failed.
  void LeaveEvidence(const std::string& what = "");

 private:
  std::unique_ptr<Session> session_;
  int evidence_ = 0;  // numbers the evidence of the moments of one test
};

// The pixel at screen (x, y) of the capture is `expected`.
::testing::AssertionResult PixelIs(const Capture& capture, int x, int y, Color expected);
// Every pixel of `area` (screen coordinates) is `expected`; names the first few that are not.
::testing::AssertionResult AreaIs(const Capture& capture, const Rect& area, Color expected);

}  // namespace rig
