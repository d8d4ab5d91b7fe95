// End-to-end tests of the examples (examples/, built by the win32 preset): hello_kit.exe shows
// what it drew in one batch, adds a dot where it is clicked and ends with exit code 0 at the
// system's close request; hello_frame.exe opens its frame window with its greeting and ends with
// exit code 0 when its close button is clicked.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include "frame_colors.h"
#include "rig_gtest.h"

namespace {

using namespace rig;

// What the examples chose: an example shares no header with the tests.
constexpr Color kPaper = 0xF0F0F0;
constexpr Color kInk = 0x202020;
constexpr Color kRed = 0x0000C0;
constexpr Color kBlue = 0xC06000;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kDarkBlue = 0xAA0000;  // the frame's default client colour
using frame_colors::kHoverGlyph;

// Where the win32 build puts an example (examples/CMakeLists.txt).
std::string ExampleExe(const std::string& name) { return Win32Dir() + "/examples/" + name + ".exe"; }

// The bounding box of the capture's pixels of one colour; empty when there are none.
Rect BoxOf(const Capture& c, Color color) {
  const Rect& a = c.area();
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (int y = a.y; y < a.y + a.height; ++y) {
    for (int x = a.x; x < a.x + a.width; ++x) {
      if (c.At(x, y) != color) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  return left > right ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

using Examples = RigTest;

TEST_F(Examples, HelloKitShowsItsBatchAddsADotWhereClickedAndEndsWithZeroAtTheCloseRequest) {
  const std::string exe = ExampleExe("hello_kit");
  ASSERT_TRUE(std::filesystem::exists(exe)) << "no example at " << exe << ": the win32 preset builds it";
  Program& program = rig().Run(exe);
  const XWindow window = rig().WaitForProgramWindow(program);
  const Rect g = rig().Geometry(window);
  ASSERT_TRUE(rig().WaitForStill(g)) << "the window kept changing";
  const Capture c = rig().Grab(g);

  // The solid rectangle, (20, 130) to (140, 170) with both corners, places the client area: the
  // window's caption is the system's, of a height the test does not assume.
  const Rect blue = BoxOf(c, kBlue);
  ASSERT_EQ(blue.width, 121) << "the solid rectangle: " << RectName(blue);
  ASSERT_EQ(blue.height, 41) << "the solid rectangle: " << RectName(blue);
  const Point client = {blue.x - 20, blue.y - 130};
  auto pixel = [&](int cx, int cy) { return c.At(client.x + cx, client.y + cy); };
  EXPECT_EQ(pixel(100, 40), kPaper) << "the cleared canvas";
  // The 3-pixel line from (20, 20) to (140, 100), through (80, 60).
  EXPECT_EQ(pixel(80, 60), kInk) << "the line";
  // The filled rectangle (180, 20) to (300, 100), red inside its 3-pixel outline in the ink.
  EXPECT_EQ(pixel(240, 60), kRed) << "the filled rectangle";
  EXPECT_EQ(pixel(180, 60), kInk) << "the filled rectangle's outline";
  EXPECT_EQ(pixel(240, 20), kInk) << "the filled rectangle's outline";
  // The text's ink, at (180, 140), within a box no larger than one line of the font.
  const Rect all = {client.x + 170, client.y + 130, 140, 40};
  int inked = 0;
  for (int y = all.y; y < all.y + all.height; ++y) {
    for (int x = all.x; x < all.x + all.width; ++x) {
      const bool ink = c.At(x, y) == kInk;
      inked += ink;
      if (ink) {
        EXPECT_GE(x, client.x + 180) << "text ink left of the text";
        EXPECT_GE(y, client.y + 140) << "text ink above the text";
        EXPECT_LT(y, client.y + 160) << "text ink below the line";
      }
    }
  }
  EXPECT_GT(inked, 20) << "no text";

  // A click on the paper leaves a dot in the last fill colour.
  const Point dot = {client.x + 80, client.y + 115};
  ASSERT_EQ(rig().Pixel(dot.x, dot.y), kPaper) << "no paper where the dot goes";
  rig().Click(dot.x, dot.y);
  EXPECT_TRUE(rig().WaitForPixel(dot.x, dot.y, kBlue)) << "no dot: " << ColorName(rig().Pixel(dot.x, dot.y));

  rig().RequestClose(window);
  const std::optional<int> code = program.WaitForExit(10s);
  ASSERT_TRUE(code.has_value()) << "still running after the close request";
  EXPECT_EQ(*code, 0);
}

TEST_F(Examples, HelloFrameOpensItsFrameWindowAndEndsWithZeroWhenItsCloseButtonIsClicked) {
  const std::string exe = ExampleExe("hello_frame");
  ASSERT_TRUE(std::filesystem::exists(exe)) << "no example at " << exe << ": the win32 preset builds it";
  constexpr int kWidth = 320, kHeight = 200;
  Program& program = rig().Run(exe);
  const XWindow window = rig().WaitForWindow("Hello frame");
  const Rect g = rig().Geometry(window);
  EXPECT_EQ(g.width, kWidth + 1);
  EXPECT_EQ(g.height, kHeight + 1);
  auto at = [&](int cx, int cy) { return Point{g.x + cx, g.y + cy}; };

  // The greeting, white, centred in the client area (0, 30, 320, 200).
  const Rect greeting = {g.x + kWidth / 2 - 50, g.y + 30 + (kHeight - 30) / 2 - 10, 100, 20};
  ASSERT_TRUE(WaitUntil([&] { return BoxOf(rig().Grab(greeting), kWhite).width > 0; }, 10s))
      << "no greeting";
  ASSERT_TRUE(rig().WaitForStill(g)) << "the window kept changing";
  const Capture c = rig().Grab(g);
  auto pixel = [&](int cx, int cy) { return c.At(g.x + cx, g.y + cy); };
  EXPECT_EQ(pixel(10, 10), kWhite) << "the bar, with no icon's square";
  EXPECT_EQ(pixel(20, 60), kDarkBlue) << "the client area";

  // As a user does: the pointer over the close button until its hover face shows (a move that
  // lands while the tracking thread is busy is dropped: it is nudged by a pixel now and then),
  // then a click.
  const Point cross = at(kWidth - 14, 15);
  int nudge = 0;
  ASSERT_TRUE(WaitUntil([&] {
    rig().MoveTo(cross.x + (nudge++ / 5) % 2, cross.y);
    return rig().Pixel(cross.x, cross.y) == kHoverGlyph;
  }, 10s, 40ms)) << "no hover face on the close button: " << ColorName(rig().Pixel(cross.x, cross.y));
  rig().Click(cross.x, cross.y);
  const std::optional<int> code = program.WaitForExit(10s);
  ASSERT_TRUE(code.has_value()) << "still running after its close button was clicked";
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(rig().WaitForNoWindow("Hello frame")) << "the window stayed after the exit";
}

}  // namespace
