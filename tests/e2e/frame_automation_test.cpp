// End-to-end tests under Wine of the caption's UI Automation provider as a program reads and
// drives it itself (frame_automation.exe), for what this Wine's UI Automation client cannot reach
// from another process: each part's bounding rectangle where it lies on the screen, the element
// at a point, and the Invoke pattern doing what a click does (minimize minimizes, maximize
// maximizes and restores, the close button runs the program's close action, which asks first),
// with every element answering UIA_E_ELEMENTNOTAVAILABLE once the window is gone. The tree as
// another process reads it is in tarnwick_manners_test.cpp.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "frame_automation_layout.h"
#include "rig_gtest.h"

namespace {

using namespace rig;
using namespace frame_automation;

constexpr long kButtonType = 50000, kTitleBarType = 50037, kWindowType = 50032;
constexpr long kElementNotAvailable = static_cast<int32_t>(0x80040201u);  // UIA_E_ELEMENTNOTAVAILABLE

struct Element {
  long type = 0, enabled = 0, offscreen = 0, invoke = 0, x = 0, y = 0, width = 0, height = 0;
  std::string name;
};

Element ElementOf(const std::vector<std::string>& f) {
  Element e;
  long* numbers[] = {&e.type, &e.enabled, &e.offscreen, &e.invoke, &e.x, &e.y, &e.width, &e.height};
  for (size_t i = 0; i < 8; ++i) *numbers[i] = std::stol(f[i + 2]);
  e.name = f[10];
  return e;
}

class FrameAutomation : public RigTest {
 protected:
  std::vector<std::vector<std::string>> LogLines() const {
    std::ifstream in(log_);
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(Fields(line));
    }
    return lines;
  }
  void TearDown() override {
    if (HasFailure() && !log_.empty()) {
      std::ifstream in(log_);
      std::cout << "frame_automation.exe's log (" << log_ << "):\n" << in.rdbuf() << "\n";
    }
    RigTest::TearDown();
  }
  std::string log_;
};

TEST_F(FrameAutomation, TheProviderGivesEachPartsPlaceAndItsInvokeDoesWhatAClickDoes) {
  log_ = rig().prefix() + "/frame-automation.log";
  Program& program = rig().Run(E2eProgram("frame_automation.exe"), {WindowsPath(log_)});
  const Rect window = rig().Geometry(rig().WaitForWindow(kTitle));
  ASSERT_EQ(program.WaitForExit(180s), std::optional<int>(0));

  // The lines in order; an element line's first appearance is the window at rest, the second
  // (for the minimize and the maximize buttons) while minimized or maximized.
  std::map<std::string, std::vector<std::vector<std::string>>> lines;
  std::vector<Element> at_rest;
  std::map<int, Element> changed;
  for (const std::vector<std::string>& f : LogLines()) {
    lines[f[0]].push_back(f);
    if (f[0] != "element" || f.size() != 11) continue;
    const int index = std::stoi(f[1]);
    if (index == static_cast<int>(at_rest.size())) {
      at_rest.push_back(ElementOf(f));
    } else {
      changed[index] = ElementOf(f);
    }
  }
  ASSERT_EQ(lines["end"].size(), 1u) << "the script did not end";
  ASSERT_EQ(lines["root"].size(), 1u);
  EXPECT_EQ(lines["root"][0][1], std::to_string(kWindowType));
  EXPECT_EQ(lines["root"][0][2], kTitle);

  // At rest: the bar and the three buttons where the frame draws them, on the screen.
  ASSERT_EQ(at_rest.size(), static_cast<size_t>(kParts));
  const struct {
    long type, invoke;
    int left, top, width, height;  // canvas pixels
    std::string name;
  } expected[kParts] = {
      {kTitleBarType, 0, 0, 0, kWidth, 30, kTitle},
      {kButtonType, 1, kWidth - 78, 2, 24, 26, "\xE6\x9C\x80\xE5\xB0\x8F\xE5\x8C\x96"},  // 最小化
      {kButtonType, 1, kWidth - 52, 2, 24, 26, kMaximizeName},
      {kButtonType, 1, kWidth - 26, 2, 24, 26, "\xE5\x85\xB3\xE9\x97\xAD"},  // 关闭
  };
  for (int i = 0; i < kParts; ++i) {
    const Element& e = at_rest[static_cast<size_t>(i)];
    EXPECT_EQ(e.type, expected[i].type) << i;
    EXPECT_EQ(e.name, expected[i].name) << i;
    EXPECT_EQ(e.enabled, 1) << i;
    EXPECT_EQ(e.offscreen, 0) << i;
    EXPECT_EQ(e.invoke, expected[i].invoke) << "the Invoke pattern's availability: " << i;
    EXPECT_EQ(e.x, window.x + expected[i].left) << i;
    EXPECT_EQ(e.y, window.y + expected[i].top) << i;
    EXPECT_EQ(e.width, expected[i].width) << i;
    EXPECT_EQ(e.height, expected[i].height) << i;
  }
  ASSERT_EQ(lines["point"].size(), static_cast<size_t>(kParts));
  for (const std::vector<std::string>& f : lines["point"])
    EXPECT_EQ(f[2], f[1]) << "the element at the centre of " << f[1];
  ASSERT_EQ(lines["bar-pattern"].size(), 1u);
  EXPECT_EQ(lines["bar-pattern"][0][1], "0") << "the title bar is not a button";

  // Each Invoke succeeded and did what a click does.
  ASSERT_EQ(lines["invoke"].size(), 5u);
  for (const std::vector<std::string>& f : lines["invoke"]) EXPECT_EQ(f[2], "0") << "S_OK for child " << f[1];
  for (const char* outcome : {"minimized", "maximized", "restored", "asked", "open", "closed"}) {
    ASSERT_EQ(lines[outcome].size(), 1u) << outcome;
    EXPECT_EQ(lines[outcome][0][1], "1") << outcome;
  }
  // Minimized, the parts are off the screen; maximized, the maximize button is the restore button
  // at the screen's right end.
  ASSERT_EQ(changed.count(kMinimize), 1u);
  EXPECT_EQ(changed[kMinimize].offscreen, 1);
  EXPECT_EQ(changed[kMinimize].width, 0);
  ASSERT_EQ(changed.count(kMaximize), 1u);
  EXPECT_EQ(changed[kMaximize].name, "\xE5\x90\x91\xE4\xB8\x8B\xE8\xBF\x98\xE5\x8E\x9F");  // 向下还原
  EXPECT_EQ(changed[kMaximize].x + changed[kMaximize].width + 28, kScreenWidth);
  // The close button's action ran at each Invoke: the first time it asked and kept the window.
  ASSERT_EQ(lines["close"].size(), 2u);
  // Once the window is gone, an element a client still holds says so.
  ASSERT_EQ(lines["gone"].size(), 1u);
  EXPECT_EQ(std::stol(lines["gone"][0][1]), kElementNotAvailable);
  EXPECT_EQ(std::stol(lines["gone"][0][2]), kElementNotAvailable);
}

}  // namespace
