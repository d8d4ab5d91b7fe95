// The e2e fixture's set-up and failure evidence, and the pixel assertions.
#include "rig_gtest.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace rig {

// rig() dereferences session_, so it may be called only between this and the reset in TearDown.
void RigTest::SetUp() { session_ = std::make_unique<Session>(); }

std::optional<int> RigTest::Poke(const std::string& title, const std::vector<std::string>& command,
                                 Millis timeout) {
  // The title goes first, then the command's words: Poke("Tarnwick", {"quit-threads"}) passes
  // Tarnwick and quit-threads.
  std::vector<std::string> args = {title};
  args.insert(args.end(), command.begin(), command.end());
  return rig().Run(E2eProgram("win_poke.exe"), args).WaitForExit(timeout);
}

void RigTest::LeaveEvidence(const std::string& what) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // One counter serves every `what`: moments "a" then "b" end in .a.0 and .b.1.
  if (!what.empty()) name += "." + what + "." + std::to_string(evidence_++);
  // Parameterized tests have slashes in their names, which would otherwise be read as directories
  // in the path.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::string base = (fs::path(FailureDir()) / name).string();
  // A failed screenshot is only reported, so the log below is still copied and TearDown still ends
  // the session.
  try {
    session_->SaveScreenshot(base + ".png");
    std::cerr << "e2e: screenshot: " << base << ".png\n";
  } catch (const std::exception& e) {
    std::cerr << "e2e: no screenshot: " << e.what() << "\n";
  }
  std::error_code ignored;
  fs::copy_file(session_->wine_log(), base + ".wine.log", fs::copy_options::overwrite_existing, ignored);
  if (!ignored) std::cerr << "e2e: Wine's output: " << base << ".wine.log\n";
}

void RigTest::TearDown() {
  // session_ is null when making the Session threw in SetUp, as GoogleTest calls TearDown even
  // then. Evidence comes before the reset because it reads the live session.
  if (HasFailure() && session_ && session_->x_display()) LeaveEvidence();
  session_.reset();
}

::testing::AssertionResult PixelIs(const Capture& capture, int x, int y, Color expected) {
  const Color actual = capture.At(x, y);
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << ColorName(actual)
                                       << ", expected " << ColorName(expected);
}

::testing::AssertionResult AreaIs(const Capture& capture, const Rect& area, Color expected) {
  int wrong = 0;
  std::string examples;
  // The far edges are exclusive: Rect{10, 20, 3, 1} reads x 10 to 12 at y 20.
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      const Color actual = capture.At(x, y);
      if (actual == expected) continue;
      // Counting goes on after the fifth example, so the message gives the full total.
      if (++wrong <= 5) {
        examples += "\n  (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + ColorName(actual);
      }
    }
  }
  // An area of zero width or height also succeeds, with no pixel compared.
  if (!wrong) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " of " << area.width * area.height << " pixels of "
                                       << RectName(area) << " are not " << ColorName(expected) << ":" << examples;
}

}  // namespace rig
