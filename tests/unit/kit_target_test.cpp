// Tests of a kit target's resizing in the storage it has: a corner drag resizes the canvas on
// every step, and within the largest size it has had no step may allocate, lose the picture or
// leave stale pixels in the new area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/kit/kit_core.h"

namespace kit {
// The rows themselves: these tests paint a target's storage directly and look at where it lies.
struct TargetTesting {
  static PixelBuffer& Pixels(Target& t) { return t.pixels_; }
};
}  // namespace kit

namespace {

kit::PixelBuffer& Rows(kit::Target& t) { return kit::TargetTesting::Pixels(t); }

constexpr uint32_t kBackground = 0x0000AA;  // as a 0x00BBGGRR colour; the pixels hold 0x00RRGGBB

// Each pixel of the picture tells where it was painted.
uint32_t Painted(int x, int y) { return 0x00100000u | (static_cast<uint32_t>(y) << 10) | static_cast<uint32_t>(x); }

void Paint(kit::Target* t) {
  for (int y = 0; y < t->height; ++y) {
    for (int x = 0; x < t->width; ++x) Rows(*t)[static_cast<size_t>(y) * t->stride + x] = Painted(x, y);
  }
}

// The kept part shows the picture where it was painted, the rest the background.
::testing::AssertionResult Shows(const kit::Target& t, int kept_w, int kept_h) {
  const uint32_t background = kit::PixelOf(kBackground);
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      const uint32_t want = (x < kept_w && y < kept_h) ? Painted(x, y) : background;
      const uint32_t got = t.pixels()[static_cast<size_t>(y) * t.stride + x];
      if (got != want) {
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " of " << t.width << " x " << t.height
                                             << " is " << std::hex << got << ", not " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(KitTarget, ResizingWithinTheLargestSizeKeepsTheStorageAndThePictureTopLeft) {
  kit::Target t;
  t.state.background_color = kBackground;
  ASSERT_TRUE(t.Resize(120, 90));
  const uint32_t* const storage = t.pixels().data();
  const size_t room = t.pixels().capacity();

  const struct {
    int width, height;
  } steps[] = {{120, 70}, {120, 90}, {110, 90}, {120, 90}, {100, 60}, {117, 88}, {120, 90}};
  for (const auto& s : steps) {
    Paint(&t);
    const int kept_w = std::min(t.width, s.width), kept_h = std::min(t.height, s.height);
    ASSERT_TRUE(t.Resize(s.width, s.height));
    EXPECT_TRUE(Shows(t, kept_w, kept_h)) << "after " << s.width << " x " << s.height;
    EXPECT_EQ(t.pixels().data(), storage) << "the pixels moved to new storage at " << s.width << " x " << s.height;
    EXPECT_EQ(t.pixels().capacity(), room) << "the storage was remade at " << s.width << " x " << s.height;
  }
}

// A corner drag widens and narrows the window a few pixels a step: once the rows lie far enough
// apart, no step moves them, and a step's new area is all it writes.
TEST(KitTarget, WideningWithinTheRoomOfAnEarlierWideningMovesNoRow) {
  kit::Target t;
  t.state.background_color = kBackground;
  ASSERT_TRUE(t.Resize(200, 50));
  EXPECT_EQ(t.stride, 200) << "a first size has no room to spare";
  ASSERT_TRUE(t.Resize(204, 50));
  const int room = t.stride;
  ASSERT_GT(room, 204);
  for (const int width : {190, 208, 204, 250, room, 200}) {
    Paint(&t);
    // A marker in the slack past the row's end: a row moved would carry it along or overwrite it.
    const size_t slack = static_cast<size_t>(room) - 1;
    Rows(t)[slack] = 0x00ABCDEF;
    const int kept_w = std::min(t.width, width);
    ASSERT_TRUE(t.Resize(width, 50));
    EXPECT_EQ(t.stride, room) << "at " << width;
    EXPECT_TRUE(Shows(t, kept_w, 50)) << "after " << width;
    if (width < room) {
      EXPECT_EQ(t.pixels()[slack], 0x00ABCDEFu) << "the rows moved at " << width;
    }
  }
  // Past the room, the rows move once to a stride with room again.
  ASSERT_TRUE(t.Resize(room + 1, 50));
  EXPECT_GT(t.stride, room + 1);
}

// A size that needs less than a quarter of large storage (a maximized window restored) takes
// storage of its own, packed to its width, and the large one goes; anything else stays in the
// storage it has, small storage always.
TEST(KitTarget, ASizeThatNeedsLessThanAQuarterOfLargeStorageGivesItBackAndKeepsThePicture) {
  const struct {
    int from_width, from_height, to_width, to_height;
    bool gives_back;
  } cases[] = {
      {1024, 780, 200, 200, true},  {1024, 780, 201, 900, true}, {1024, 780, 600, 400, false},
      {1024, 780, 500, 400, false}, {400, 400, 20, 20, false},    {600, 440, 100, 100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from_width) + " x " + std::to_string(c.from_height) + " to " +
                 std::to_string(c.to_width) + " x " + std::to_string(c.to_height));
    kit::Target t;
    t.state.background_color = kBackground;
    ASSERT_TRUE(t.Resize(c.from_width, c.from_height));
    Paint(&t);
    const size_t room = t.pixels().capacity();
    const int kept_w = std::min(c.from_width, c.to_width), kept_h = std::min(c.from_height, c.to_height);
    ASSERT_TRUE(t.Resize(c.to_width, c.to_height));
    EXPECT_TRUE(Shows(t, kept_w, kept_h));
    if (c.gives_back) {
      EXPECT_EQ(t.pixels().capacity(), static_cast<size_t>(c.to_width) * c.to_height);
      EXPECT_EQ(t.stride, c.to_width);
    } else {
      EXPECT_EQ(t.pixels().capacity(), room);
    }
  }
}

// Room is given only within the kit's limits: a tall target keeps its rows packed.
TEST(KitTarget, ATargetAtThePixelLimitGetsNoRoom) {
  kit::Target t;
  constexpr int kTall = KIT_MAX_SIDE, kWidest = KIT_MAX_PIXELS / KIT_MAX_SIDE;
  ASSERT_TRUE(t.Resize(kWidest - 48, kTall));
  ASSERT_TRUE(t.Resize(kWidest, kTall));
  EXPECT_EQ(t.stride, kWidest);
  EXPECT_LE(t.pixels().size(), static_cast<size_t>(KIT_MAX_PIXELS));
}

}  // namespace
