// End-to-end test of the programs built outside the tree on Tarnwick, by each route
// (tests/consumer, built by tools/test.sh): its own frame window opens with its own title, size
// and colours, and a click on its close button ends it with exit code 0.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "frame_colors.h"
#include "rig_gtest.h"

namespace {

using namespace rig;

// What tests/consumer/consumer.cpp chose: a user's program shares no header with the tree.
const std::string kTitle = "Hello frame";
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;
constexpr Color kPale = 0xF0F0F0;
constexpr Color kBlue = 0xC06000;
// The frame window's own: the title's grey, the hover face's glyph, and the middle of the close
// button's cross at the right end of a 320-pixel bar.
using frame_colors::kTitleGrey;
using frame_colors::kHoverGlyph;
constexpr Point kCloseCross = {kWidth - 14, 15};

// The programs tools/test.sh builds: on the installed package plainly, with flags of the user's own
// on the command line (-Wall, -s) by g++ and by clang, and from its pkg-config file without CMake;
// and on a copy of the tree (add_subdirectory) and on the repository (FetchContent at a commit and
// at a tag); folders beside the first.
struct Build {
  const char* name;
  const char* folder_suffix;
};
void PrintTo(const Build& b, std::ostream* os) { *os << b.name; }

std::string ConsumerExe(const Build& b) {
  return std::string(TARNWICK_E2E_CONSUMER_DIR) + b.folder_suffix + "/tarnwick_consumer.exe";
}

class Consumer : public RigTest, public ::testing::WithParamInterface<Build> {};

TEST_P(Consumer, OpensItsOwnFrameWindowAndEndsWithZeroWhenItsCloseButtonIsClicked) {
  const std::string exe = ConsumerExe(GetParam());
  ASSERT_TRUE(std::filesystem::exists(exe))
      << "no consumer program at " << exe
      << ": tools/test.sh installs the win32 build and builds tests/consumer against the install";
  Program& program = rig().Run(exe);
  const XWindow window = rig().WaitForWindow(kTitle);
  const Rect g = rig().Geometry(window);
  EXPECT_EQ(g.width, kWidth + 1);
  EXPECT_EQ(g.height, kHeight + 1);
  auto at = [&](int cx, int cy) { return Point{g.x + cx, g.y + cy}; };

  // The first frame: the blue square in the middle of the client area (0, 30, 320, 240).
  const Point middle = at(kWidth / 2, (30 + kHeight) / 2);
  ASSERT_TRUE(rig().WaitForPixel(middle.x, middle.y, kBlue)) << "no square: " << ColorName(rig().Pixel(middle.x, middle.y));
  ASSERT_TRUE(rig().WaitForStill(g)) << "the window kept changing";
  const Capture c = rig().Grab(g);
  auto pixel = [&](int cx, int cy) { return c.At(g.x + cx, g.y + cy); };
  EXPECT_EQ(pixel(10, 10), kWhite) << "the bar";
  EXPECT_EQ(pixel(kWidth / 2, 0), kBlack) << "the bar's outline";
  EXPECT_EQ(pixel(0, kHeight / 2), kBlack) << "the border";
  EXPECT_EQ(pixel(20, 60), kPale) << "the client area";
  EXPECT_EQ(pixel(kWidth / 2 - 25, (30 + kHeight) / 2), kPale) << "beside the square";
  // The title on the left: it begins right of the bar-high square at the bar's left end.
  int title_left = kWidth;
  for (int y = 1; y < 30; ++y) {
    for (int x = 1; x < kWidth; ++x) {
      if (pixel(x, y) == kTitleGrey) title_left = std::min(title_left, x);
    }
  }
  EXPECT_GE(title_left, 30) << "no left-aligned title";
  EXPECT_LE(title_left, 40) << "no left-aligned title";

  // As a user does: the pointer over the close button until its hover face shows (a move that
  // lands while the tracking thread is busy is dropped: it is nudged by a pixel now and then),
  // then a click.
  const Point cross = at(kCloseCross.x, kCloseCross.y);
  int nudge = 0;
  ASSERT_TRUE(WaitUntil([&] {
    rig().MoveTo(cross.x + (nudge++ / 5) % 2, cross.y);
    return rig().Pixel(cross.x, cross.y) == kHoverGlyph;
  }, 10s, 40ms)) << "no hover face on the close button: " << ColorName(rig().Pixel(cross.x, cross.y));
  rig().Click(cross.x, cross.y);
  const std::optional<int> code = program.WaitForExit(10s);
  ASSERT_TRUE(code.has_value()) << "still running after its close button was clicked";
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(rig().WaitForNoWindow(kTitle)) << "the window stayed after the exit";
}

INSTANTIATE_TEST_SUITE_P(Builds, Consumer,
                         ::testing::Values(Build{"Package", ""}, Build{"UserFlagsGcc", "-user-flags-gcc"},
                                           Build{"UserFlagsClang", "-user-flags-clang"},
                                           Build{"PkgConfig", "-pkgconfig"}, Build{"Subdirectory", "-subdirectory"},
                                           Build{"FetchAtACommit", "-fetch"}, Build{"FetchAtATag", "-fetch-tag"}),
                         [](const ::testing::TestParamInfo<Build>& info) { return std::string(info.param.name); });

}  // namespace
