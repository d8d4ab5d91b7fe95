// End-to-end tests under Wine of the input a frame-window program opts in to (frame_input.exe):
// its UTF-8 title shows as written, in the window's name and in the bar's font as the same text
// in the system's code page would; clicks and keys in its client area reach it, and the bar's do
// not; the system's close request reaches its callback, which refuses it (the window stays and
// answers) and then accepts it (the program's clean-up runs before it ends).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "frame_input_layout.h"
#include "rig_gtest.h"

namespace {

using namespace rig;
using namespace frame_input;

constexpr Color kInk = 0x000000;
constexpr Color kPaper = 0xFFFFFF;
// The Windows codes of the messages the log names (the test sees no <windows.h>).
constexpr int kLeftDown = 0x201, kLeftUp = 0x202, kRightDown = 0x204;

class FrameInput : public RigTest {
 protected:
  // Starts the program with a log of its own and waits for its window, found by its UTF-8 title,
  // to be painted.
  void Start() {
    log_ = rig().prefix() + "/frame-input.log";
    program_ = &rig().Run(E2eProgram("frame_input.exe"), {WindowsPath(log_)});
    window_ = rig().WaitForWindow(kTitle);
    origin_ = rig().Geometry(window_);
    ASSERT_TRUE(rig().WaitForPixel(origin_.x + kWidth / 2, origin_.y + kHeight - 20, kPaper))
        << "the client area was never painted";
  }
  std::vector<std::string> LogLines() {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();  // a Windows program's text file
      lines.push_back(line);
    }
    return lines;
  }
  // Waits until the log has the line after the first `after` lines; its index, or -1.
  int WaitForLine(const std::string& line, int after = 0) {
    int found = -1;
    WaitUntil(
        [&] {
          const std::vector<std::string> lines = LogLines();
          for (int i = after; i < static_cast<int>(lines.size()); ++i) {
            if (lines[i] == line) return (found = i) >= 0;
          }
          return false;
        },
        10s);
    return found;
  }
  // A failing test shows what the program wrote.
  void TearDown() override {
    if (HasFailure() && !log_.empty()) {
      std::string text;
      for (const std::string& line : LogLines()) text += "  " + line + "\n";
      std::cout << "frame_input.exe's log (" << log_ << "):\n" << text;
    }
    RigTest::TearDown();
  }
  static std::string Mouse(int code, int x, int y) {
    return "mouse " + std::to_string(code) + " " + std::to_string(x) + " " + std::to_string(y);
  }
  // A click at a point of the canvas (client pixels).
  void ClickAt(int x, int y, int button = 1) { rig().Click(origin_.x + x, origin_.y + y, button); }

  std::string log_;
  Program* program_ = nullptr;
  XWindow window_ = 0;
  Rect origin_;
};

TEST_F(FrameInput, AUtf8TitleShowsAsWrittenAndItsTextsDrawAsTheSystemsCodePageDraws) {
  Start();
  EXPECT_EQ(rig().Title(window_), kTitle) << "the window's name, as Wine gives it to X";
  bool named = false;
  for (const NativeWindow& w : rig().InspectWindows()) named = named || (w.top_level && w.text == kTitle);
  EXPECT_TRUE(named) << "no top-level window has the title as its text, as Windows reads it";

  // The same two characters, from UTF-8 and from code page 936, are the same pixels; the UTF-8
  // bytes taken as code page 936 are not.
  const Rect client{origin_.x, origin_.y + 30, kWidth, kHeight - 30};
  ASSERT_TRUE(rig().WaitForStill(client));
  const Capture c = rig().Grab(client);
  int ink = 0, differing = 0, mojibake_differing = 0;
  for (int y = 0; y < kTextAreaHeight; ++y) {
    for (int x = 0; x < kTextAreaWidth; ++x) {
      const Color utf8 = c.At(origin_.x + kUtf8X + x, origin_.y + kUtf8Y + y);
      const Color ansi = c.At(origin_.x + kAnsiX + x, origin_.y + kAnsiY + y);
      const Color mojibake = c.At(origin_.x + kMojibakeX + x, origin_.y + kMojibakeY + y);
      ink += utf8 == kInk;
      differing += utf8 != ansi;
      mojibake_differing += utf8 != mojibake;
    }
  }
  EXPECT_GT(ink, 40) << "the UTF-8 text drew next to nothing";
  EXPECT_EQ(differing, 0) << "the UTF-8 text is not drawn as the same text in code page 936";
  EXPECT_GT(mojibake_differing, 0) << "the comparison cannot tell the right text from mojibake";
}

TEST_F(FrameInput, ClicksAndKeysInTheClientAreaReachTheProgramAndTheBarsDoNot) {
  Start();
  // A click on the bar (no button) is the frame's: it starts a drag that goes nowhere.
  ClickAt(60, 15);
  ClickAt(150, 150);
  const int press = WaitForLine(Mouse(kLeftDown, 150, 150));
  ASSERT_GE(press, 0) << "the client area's press did not reach the program";
  EXPECT_GE(WaitForLine(Mouse(kLeftUp, 150, 150), press), 0) << "nor its release";
  ClickAt(200, 120, 3);
  const int right = WaitForLine(Mouse(kRightDown, 200, 120));
  EXPECT_GE(right, 0) << "the right button's press did not reach the program";
  for (const std::string& line : LogLines()) {
    int code = 0, x = 0, y = 0;
    if (std::sscanf(line.c_str(), "mouse %d %d %d", &code, &x, &y) == 3) {
      EXPECT_GE(y, 30) << "a message of the bar reached the program: " << line;
    }
  }

  // The window is active since the clicks: its keys are the program's, in their order.
  rig().Key("a");
  const int typed = WaitForLine("char 97");
  ASSERT_GE(typed, 0) << "the character did not reach the program";
  const int down = WaitForLine("key 256 65 000");
  EXPECT_GE(down, 0) << "the key's WM_KEYDOWN did not reach the program";
  EXPECT_LT(down, typed) << "WM_KEYDOWN comes before its WM_CHAR";
  EXPECT_GT(WaitForLine("key 257 65 000", typed), typed) << "the key's WM_KEYUP did not follow";
  rig().KeyCombo({"Shift_L"}, "b");
  const int capital = WaitForLine("char 66");
  EXPECT_GE(capital, 0) << "Shift+b did not give 'B'";
  EXPECT_GE(WaitForLine("key 256 66 010"), 0) << "the key did not come with Shift held";
}

TEST_F(FrameInput, TheSystemsCloseRequestReachesItsCallbackWhichRefusesItThenAcceptsIt) {
  Start();
  ClickAt(150, 150);  // the window becomes the active one, which Alt+F4 goes to
  ASSERT_GE(WaitForLine(Mouse(kLeftUp, 150, 150)), 0) << "the click did not reach the program";

  rig().KeyCombo({"Alt_L"}, "F4");
  const int refused = WaitForLine("close 1 refused");
  ASSERT_GE(refused, 0) << "Alt+F4's close request did not reach the callback";
  EXPECT_GE(WaitForLine("key 260 115 001"), 0) << "Alt+F4 itself was not queued as a key with Alt held";
  // Refused: the window stays and still answers.
  EXPECT_TRUE(program_->Running());
  EXPECT_TRUE(rig().Viewable(window_));
  ClickAt(100, 180);
  EXPECT_GT(WaitForLine(Mouse(kLeftUp, 100, 180), refused), refused)
      << "the window stopped answering after the refusal";

  rig().RequestClose(window_);
  const int accepted = WaitForLine("close 2 accepted", refused);
  ASSERT_GT(accepted, refused) << "the window manager's close request did not reach the callback";
  EXPECT_TRUE(rig().WaitForGone(window_)) << "the accepted request left the window open";
  EXPECT_EQ(program_->WaitForExit(10s), std::optional<int>(kExitCleanedUp))
      << "the program did not end through its own clean-up (0: the kit ended it at once)";
  EXPECT_GE(WaitForLine("exit", accepted), 0) << "the clean-up did not run";
}

}  // namespace
