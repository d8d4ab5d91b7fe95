// Tests of a fill drawn again over what it left: it paints only what was drawn over it since, and
// leaves the pixels a fill drawn afresh would.
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/kit/kit_testing.h"
#include "tests/unit/kit_test_support.h"

namespace {

using KitFillRepeat = SimTest;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

TEST_F(KitFillRepeat, AFillDrawnAgainPaintsOnlyWhatWasDrawnOverIt) {
  KitOpenWindow(400, 300, 0);
  KitBeginBatch();
  KitSetFillColor(kWhite);
  KitSetTextColor(kBlack);
  KitSolidRectangle(0, 30, 399, 299);
  const int64_t whole = int64_t{400} * 270;
  EXPECT_EQ(kit::FillPaintedPixels(), whole);

  // A text over the fill, then the fill again: only the text's box is painted, and the text goes.
  KitTextAt(100, 100, "hello world");
  KitFlushBatch();
  const InkBounds text = BoundsOf(sim::Presented(), kBlack, 0, 30, 400, 300);
  ASSERT_FALSE(text.empty());
  KitSolidRectangle(0, 30, 399, 299);
  const int64_t repainted = kit::FillPaintedPixels() - whole;
  EXPECT_GT(repainted, 0);
  EXPECT_LT(repainted, whole / 20) << "the fill painted far more than the text's box";
  KitFlushBatch();
  EXPECT_EQ(CountOf(sim::Presented(), kBlack, 0, 30, 400, 300), 0) << "the text is still there";

  // Nothing drawn over it since: the same fill paints nothing.
  const int64_t before_idle = kit::FillPaintedPixels();
  KitSolidRectangle(0, 30, 399, 299);
  EXPECT_EQ(kit::FillPaintedPixels(), before_idle);

  // What makes it another fill, or changes the pixels otherwise, has it painted whole again.
  struct Case {
    const char* what;
    void (*change)();
    void (*fill)();
  };
  const Case cases[] = {
      {"another colour", [] { KitSetFillColor(0x123456); }, [] { KitSolidRectangle(0, 30, 399, 299); }},
      {"another rectangle", [] {}, [] { KitSolidRectangle(0, 31, 399, 299); }},
      {"the canvas resized", [] { KitResize(nullptr, 401, 300); }, [] { KitSolidRectangle(0, 31, 399, 299); }},
      {"another fill in between", [] { KitSolidRectangle(5, 5, 6, 6); }, [] { KitSolidRectangle(0, 31, 399, 299); }},
  };
  for (const Case& c : cases) {
    c.change();
    const int64_t before = kit::FillPaintedPixels();
    c.fill();
    EXPECT_GE(kit::FillPaintedPixels() - before, int64_t{400} * 269) << c.what;
  }

  // An image given another picture by assignment holds none of its fill any more.
  KitImage image(30, 20);
  KitImage grey(30, 20);
  PaintAll(&grey, 0x808080);
  KitSetTarget(&image);
  KitSetFillColor(kWhite);
  KitSolidRectangle(0, 0, 29, 19);
  image = grey;
  const int64_t before = kit::FillPaintedPixels();
  KitSolidRectangle(0, 0, 29, 19);
  KitSetTarget(nullptr);
  EXPECT_EQ(kit::FillPaintedPixels() - before, 30 * 20);
  EXPECT_EQ(CountOf(ImagePicture(image), kWhite), 30 * 20);
}

// The drawing calls of a random sequence, each on the current target. Fills come from a few
// fixed calls, so that the same fill comes back often with other calls drawn over it between.
class Sequence {
 public:
  explicit Sequence(uint32_t seed) : rng_(seed) {}

  // Makes one call; `afresh` puts an empty fill before every fill, so that no fill is drawn
  // again over what it left and each one paints its whole area.
  void Step(KitImage* image, const KitImage& grey, bool afresh) {
    switch (Pick(15)) {
      case 0: case 1: case 2: case 3: return Fill(afresh);
      case 4: return KitLine(Coord(), Coord(), Coord(), Coord());
      case 5: return KitRectangle(Coord(), Coord(), Coord(), Coord());
      case 6: return KitTextAt(Coord(), Coord(), Pick(2) ? "hello world" : "Mg|");
      case 7: {
        const KitRect r{Coord(), Coord(), Coord(), Coord()};
        return KitTextInRect("Good morning!", &r, KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE);
      }
      case 8: if (KitGetTarget() == nullptr) KitPutImage(Coord(), Coord(), image, KIT_SRCCOPY); return;
      case 9: return KitSetTarget(KitGetTarget() ? nullptr : image);
      case 10: return KitSetLineStyle(KIT_SOLID, Pick(2) ? 1 : 3, nullptr, 0);
      case 11: return KitSetBackgroundMode(Pick(2) ? KIT_OPAQUE : KIT_TRANSPARENT);
      case 12: return KitSetFillColor(kColors[Pick(3)]);
      case 13: *image = grey; return;  // another picture, by assignment
      default: {
        // Sizes change now and then, of the canvas or the image; one size in two returns.
        const int w = Pick(2) ? 60 : 52, h = Pick(2) ? 40 : 44;
        return KitResize(Pick(2) ? nullptr : image, w, h);
      }
    }
  }

 private:
  static constexpr uint32_t kColors[] = {0x00FF00, 0x0000FF, 0xFFFFFF};

  void Fill(bool afresh) {
    if (afresh) KitSolidRectangle(-20, -20, -10, -10);
    switch (Pick(5)) {
      case 0: return KitClear();
      case 1: return KitSolidRectangle(2, 3, 50, 35);
      case 2: return KitFillRectangle(-5, 10, 30, 70);
      case 3: return KitFillRectangle(INT_MIN, 12, INT_MAX, 20);  // a band across any target
      default: return KitFillRectangle(10, 5, 45, 30);
    }
  }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  int Coord() { return std::uniform_int_distribution<int>(-10, 70)(rng_); }

  std::mt19937 rng_;
};

// The presented frame after each of `steps` calls of the sequence.
std::vector<sim::Picture> FramesOf(uint32_t seed, int steps, bool afresh) {
  sim::Reset();
  KitOpenWindow(60, 40, 0);
  KitBeginBatch();
  KitImage image(30, 20);
  KitImage grey(30, 20);
  PaintAll(&grey, 0x808080);
  Sequence sequence(seed);
  std::vector<sim::Picture> frames;
  for (int i = 0; i < steps; ++i) {
    sequence.Step(&image, grey, afresh);
    KitImage* target = KitGetTarget();
    KitSetTarget(nullptr);
    KitFlushBatch();
    KitSetTarget(target);
    frames.push_back(sim::Presented());
  }
  KitSetTarget(nullptr);
  return frames;
}

TEST_F(KitFillRepeat, RandomCallsLeaveThePixelsOfFillsDrawnAfresh) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    const std::vector<sim::Picture> repeated = FramesOf(seed, 300, false);
    const std::vector<sim::Picture> afresh = FramesOf(seed, 300, true);
    ASSERT_EQ(repeated.size(), afresh.size());
    for (size_t i = 0; i < repeated.size(); ++i) {
      const sim::Picture& a = repeated[i];
      const sim::Picture& b = afresh[i];
      ASSERT_EQ(a.width, b.width) << "seed " << seed << ", call " << i;
      ASSERT_EQ(a.height, b.height) << "seed " << seed << ", call " << i;
      int wrong = 0, first = -1;
      for (size_t p = 0; p < a.pixels.size(); ++p) {
        if (a.pixels[p] == b.pixels[p]) continue;
        if (first < 0) first = static_cast<int>(p);
        ++wrong;
      }
      ASSERT_EQ(wrong, 0) << "seed " << seed << ", after call " << i << ": " << wrong << " pixels differ, the first at ("
                          << first % a.width << ", " << first / a.width << "): " << ColorText(a.pixels[first])
                          << " instead of " << ColorText(b.pixels[first]);
    }
  }
}

}  // namespace
