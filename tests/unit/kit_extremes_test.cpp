// The kit at the ends of int and past its size limits: every drawing call, text among them, and
// every sizing call, with extreme values, on the window canvas and on an image.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_host.h"
#include "platform/sim/sim.h"
#include "tests/unit/kit_test_support.h"
#include "tests/unit/refusing_allocator.h"

// Allocations that fail on demand: requests of at least `fail_from` bytes are refused.
using refusing_allocator::fail_from;
using refusing_allocator::largest_request;

namespace {

// The target is kept small so a row can compare all of its pixels. Images no larger than this are
// compared in full too; Picture() gives just the size of a larger one.
constexpr int kW = 64;
constexpr int kH = 48;
constexpr uint32_t kBack = 0x203040;   // the known picture's background
// The square breaks up the plain background, so a picture that was shifted, cleared or lost cannot
// pass for the untouched one. The point (11, 11) lies inside it.
constexpr uint32_t kProbe = 0x0000FF;  // a square at (10..13, 10..13) on it
constexpr uint32_t kFill = 0x00FF00;
constexpr uint32_t kLine = 0xFF00FF;
constexpr uint32_t kPut = 0x00FFFF;    // the 4 x 4 image the rows put
constexpr int kProbeX = 11, kProbeY = 11;
// The most one allocation may ask for: a whole canvas at the limit.
constexpr size_t kLimitBytes = static_cast<size_t>(KIT_MAX_PIXELS) * sizeof(uint32_t);
// Rows at the limit on the product, and just over it with one side in range.
constexpr int kLimitRows = KIT_MAX_PIXELS / KIT_MAX_SIDE;

// The captioned window the sim makes for a client of width x height (clamped as Windows does).
int OuterWidth(int client) {
  // The cap matters at the limit sizes, where the window ends up narrower than its canvas. Clients
  // passed in are at most KIT_MAX_SIDE, so the sum stays within int. OuterWidth(0) is the width
  // expected around an empty canvas.
  return std::min(client + 2 * GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CXMAXTRACK));
}
int OuterHeight(int client) {
  return std::min(client + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME),
                  GetSystemMetrics(SM_CYMAXTRACK));
}

// One pixel of any image, read by putting it onto the canvas so that the pixel lands at (0, 0).
uint32_t PixelOfImage(const KitImage& image, int x, int y) {
  // A put draws on the current target, so the canvas has to be selected first and the caller's
  // target put back afterwards. The canvas pixels under the put are overwritten, so a row on the
  // canvas cannot compare its picture after calling this.
  KitImage* before = KitGetTarget();
  KitSetTarget(nullptr);
  KitPutImage(-x, -y, &image, KIT_SRCCOPY);
  KitFlushBatch();
  KitSetTarget(before);
  return sim::Presented().At(0, 0);
}

// What a look at a target found: its size and the pixels asked for.
struct Look {
  // The colours in `at` stand in the order of the points passed to LookAt, and callers index them
  // by that position.
  int width = 0, height = 0;
  std::vector<uint32_t> at;
};

// The target a row works on: the window canvas (64 x 48), or an image of that size made the
// current target, each holding a known picture; the simulation is fresh for every one.
class Target {
 public:
  // The order matters: the reset comes first, the canvas gets its picture before the image exists,
  // and the baseline is taken last, once the target under test is painted. The kit keeps a pointer
  // to the image inside this object, so a Target must stay where it was built.
  explicit Target(bool on_image) {
    sim::Reset();
    KitOpenWindow(kW, kH, 0);
    KitBeginBatch();
    PaintKnownPicture();
    if (on_image) {
      image_.emplace(kW, kH);
      KitSetTarget(&*image_);
      PaintKnownPicture();
    }
    before_ = Picture();
    window_ = sim::Window();
  }
  // The destructor body runs before the members are destroyed, so the kit lets go of image_ while
  // it still exists.
  ~Target() { KitSetTarget(nullptr); }

  bool on_image() const { return image_.has_value(); }
  // What KitResize takes for this target.
  KitImage* image() { return image_ ? &*image_ : nullptr; }
  const sim::Picture& before() const { return before_; }
  const sim::WindowState& window_before() const { return window_; }

  // Runs the kit calls of a row: none may throw, and none may ask for more memory than the
  // largest canvas takes; requests of `refuse_from` bytes or more are refused while it runs.
  void Act(const std::function<void()>& calls, size_t refuse_from = kLimitBytes + 1) {
    // The record is cleared here so that it covers this row's calls and not the set-up before
    // them. A row that checks largest_request itself has to do so after Act and before it builds
    // anything large.
    largest_request = 0;
    fail_from = refuse_from;
    // The macro catches whatever the calls throw, so the next line is reached and the allocator
    // works again. The checks that follow need that: a 64 x 48 picture at four bytes a pixel takes
    // 12288 bytes, more than the 4096 at which one row starts refusing.
    EXPECT_NO_THROW(calls());
    fail_from = SIZE_MAX;
    EXPECT_LE(largest_request.load(), kLimitBytes) << "an allocation beyond the largest canvas";
  }

  // The whole picture; of an image larger than the canvas only its size.
  sim::Picture Picture() {
    // Drawing is batched, so the flush has to come before the presented frame is read; otherwise
    // the last calls of the row could be missing from it.
    if (!image_) return (KitFlushBatch(), sim::Presented());
    // The pixel list stays empty here. The checks compare width and height with ASSERT first, so
    // they stop before they index pixels that are not there.
    if (image_->Width() > kW || image_->Height() > kH) {
      sim::Picture size_only;
      size_only.width = image_->Width();
      size_only.height = image_->Height();
      return size_only;
    }
    return ImagePicture(*image_);
  }
  // The size and the pixels at the points, however large the target is.
  Look LookAt(const std::vector<std::pair<int, int>>& points) {
    Look look;
    // The canvas is flushed and read once for all points, while an image is put onto the canvas
    // once for each point. That suits a handful of points on a huge image, and it spoils the
    // canvas picture behind it.
    if (!image_) {
      KitFlushBatch();
      const sim::Picture p = sim::Presented();
      look.width = p.width;
      look.height = p.height;
      for (const auto& [x, y] : points) look.at.push_back(p.At(x, y));
      return look;
    }
    look.width = image_->Width();
    look.height = image_->Height();
    for (const auto& [x, y] : points) look.at.push_back(PixelOfImage(*image_, x, y));
    return look;
  }

 private:
  // Rows rely on the state left here: fill kFill, line kLine and background kBack. The probe
  // square borrows the fill colour, so kFill must be set after it. Rectangle corners are
  // inclusive, so 10 to 13 is four pixels.
  static void PaintKnownPicture() {
    KitSetBackgroundColor(kBack);
    KitClear();
    KitSetFillColor(kProbe);
    KitSolidRectangle(10, 10, 13, 13);
    KitSetFillColor(kFill);
    KitSetLineColor(kLine);
  }

  // Empty means the row works on the canvas; on_image(), image() and both ways of reading the
  // picture decide by that alone.
  std::optional<KitImage> image_;
  sim::Picture before_;
  sim::WindowState window_;
};

// The target still has its size and every pixel it had, and the window its size.
void ExpectUnchanged(Target& t) {
  // The sizes are checked first because the loop indexes the old pixels by the new picture's
  // length. Differences are counted, so a broken row reports one number rather than up to 3072
  // failures.
  const sim::Picture now = t.Picture();
  ASSERT_EQ(now.width, kW);
  ASSERT_EQ(now.height, kH);
  int changed = 0;
  for (size_t i = 0; i < now.pixels.size(); ++i) changed += now.pixels[i] != t.before().pixels[i];
  EXPECT_EQ(changed, 0) << "pixels changed";
  // Comparing with the baseline alone would also pass if the baseline had never held the known
  // picture; this check ties both to the probe colour.
  EXPECT_EQ(now.At(kProbeX, kProbeY), kProbe);
  EXPECT_EQ(sim::Window().width, t.window_before().width);
  EXPECT_EQ(sim::Window().height, t.window_before().height);
}

// The target keeps its size, and each pixel is what `expected` makes of the pixel before.
void ExpectPicture(Target& t, const std::function<uint32_t(int x, int y, uint32_t before)>& expected) {
  // `expected` receives the pixel's old colour, so a row describes just the area it draws and
  // returns `before` elsewhere. That also catches stray pixels outside the shape.
  const sim::Picture now = t.Picture();
  ASSERT_EQ(now.width, kW);
  ASSERT_EQ(now.height, kH);
  int wrong = 0;
  std::string first;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (now.At(x, y) == expected(x, y, t.before().At(x, y))) continue;
      // The post-increment makes the test true for the first mismatch alone, so the message names
      // the topmost wrong row and its leftmost wrong pixel.
      if (wrong++ == 0) first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels differ from the expected picture;" << first;
}

// A row grows the target to width x height: the old picture stays at the top-left, the new area
// takes the background colour, and the window follows the canvas.
void ExpectGrownTo(Target& t, int width, int height) {
  // A target at the limit is too large to compare whole, so four points stand for it: the probe,
  // the origin, and the bottom-right and top-right corners. When just the height grows, (width -
  // 1, 0) is still part of the old picture, which is kBack there as well.
  const Look look = t.LookAt({{kProbeX, kProbeY}, {0, 0}, {width - 1, height - 1}, {width - 1, 0}});
  ASSERT_EQ(look.width, width);
  ASSERT_EQ(look.height, height);
  EXPECT_EQ(look.at[0], kProbe);
  EXPECT_EQ(look.at[1], kBack);
  EXPECT_EQ(look.at[2], kBack);
  EXPECT_EQ(look.at[3], kBack);
  // Resizing an image must not be judged by the window, which follows the canvas alone.
  if (!t.on_image()) {
    EXPECT_EQ(sim::Window().width, OuterWidth(width));
    EXPECT_EQ(sim::Window().height, OuterHeight(height));
  }
}

// The values are bits, so kOnBoth is 1 | 2 = 3 and the test picks a row's targets with `row.on &
// on`.
enum On { kOnCanvas = 1, kOnImage = 2, kOnBoth = 3 };

struct Row {
  std::string what;
  int on;
  // Called once for each kind of target, each time with a newly built Target. The function is
  // stored beyond the life of Rows(), so it must own what it uses: the rows capture by value, and
  // a captured loop reference becomes a copy of its element.
  std::function<void(Target&)> run;
};

struct Size {
  int width, height;
};

// Sizes that no target can take: nonsense, over a side, over the product, or both.
const std::vector<Size> kRefusedSizes = {
    {0, 5}, {5, 0}, {0, 0}, {-1, 5}, {5, -1}, {INT_MIN, INT_MIN}, {INT_MIN, INT_MAX},
    {INT_MAX, INT_MAX}, {INT_MAX, 1}, {1, INT_MAX}, {65537, 65537}, {100000, 100000},
    {KIT_MAX_SIDE + 1, 1}, {1, KIT_MAX_SIDE + 1}, {KIT_MAX_SIDE + 1, kH},
    {KIT_MAX_SIDE, kLimitRows + 1}, {kLimitRows + 1, KIT_MAX_SIDE}, {KIT_MAX_SIDE / 2 + 1, 2 * kLimitRows},
};
// Sizes right at the limits.
const std::vector<Size> kLimitSizes = {{KIT_MAX_SIDE, kH}, {kW, KIT_MAX_SIDE}, {KIT_MAX_SIDE, kLimitRows}};

std::string Name(const Size& s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }

// Building the table makes no kit calls; those sit inside the lambdas, because each Target resets
// the simulation and would wipe any state set here.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  auto line = [](int thickness) { KitSetLineStyle(KIT_SOLID, thickness, nullptr, 0); };

  // ---- Lines ----
  rows.push_back({"3-px line (INT_MIN, 5)-(INT_MAX, 5) covers rows 4..6 throughout", kOnBoth, [=](Target& t) {
                    // The line is 4294967295 pixels long, which does not fit in int, yet its
                    // visible part must still lie exactly on row 5, with one row on either side
                    // for the thickness.
                    t.Act([&] { line(3); KitLine(INT_MIN, 5, INT_MAX, 5); });
                    ExpectPicture(t, [](int, int y, uint32_t b) { return y >= 4 && y <= 6 ? kLine : b; });
                  }});
  rows.push_back({"3-px line (INT_MAX, 30)-(INT_MIN, 30) covers rows 29..31", kOnBoth, [=](Target& t) {
                    t.Act([&] { line(3); KitLine(INT_MAX, 30, INT_MIN, 30); });
                    ExpectPicture(t, [](int, int y, uint32_t b) { return y >= 29 && y <= 31 ? kLine : b; });
                  }});
  rows.push_back({"3-px line (5, INT_MIN)-(5, INT_MAX) covers columns 4..6", kOnBoth, [=](Target& t) {
                    t.Act([&] { line(3); KitLine(5, INT_MIN, 5, INT_MAX); });
                    ExpectPicture(t, [](int x, int, uint32_t b) { return x >= 4 && x <= 6 ? kLine : b; });
                  }});
  rows.push_back({"3-px line corner to corner of int covers |x - y| <= 2", kOnBoth, [=](Target& t) {
                    // A pixel with |x - y| = 2 lies 2 / sqrt(2) = 1.41 from the diagonal, within
                    // the half thickness of 1.5; with |x - y| = 3 it is 2.12 away and stays
                    // untouched.
                    t.Act([&] { line(3); KitLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX); });
                    ExpectPicture(t, [](int x, int y, uint32_t b) { return std::abs(x - y) <= 2 ? kLine : b; });
                  }});
  rows.push_back({"1-px line (INT_MIN, 5)-(INT_MAX, 5) covers row 5", kOnBoth, [=](Target& t) {
                    // No style is set, so this row also depends on a fresh simulation starting
                    // with a line one pixel wide.
                    t.Act([&] { KitLine(INT_MIN, 5, INT_MAX, 5); });
                    ExpectPicture(t, [](int, int y, uint32_t b) { return y == 5 ? kLine : b; });
                  }});
  rows.push_back({"a line of thickness INT_MAX through the target covers all of it", kOnBoth, [=](Target& t) {
                    t.Act([&] { line(INT_MAX); KitLine(INT_MIN, 5, INT_MAX, 5); });
                    ExpectPicture(t, [](int, int, uint32_t) { return kLine; });
                  }});
  rows.push_back({"a dot of thickness INT_MAX at (INT_MAX, INT_MAX) does not reach the target", kOnBoth,
                  [=](Target& t) {
                    // Half the thickness is about 1.07 billion pixels, while the target is about
                    // 2.15 billion away along each axis. A sum that wrapped round could bring the
                    // dot back into view.
                    t.Act([&] { line(INT_MAX); KitLine(INT_MAX, INT_MAX, INT_MAX, INT_MAX); });
                    ExpectUnchanged(t);
                  }});
  for (int thickness : {0, -1, INT_MIN}) {
    rows.push_back({"thickness " + std::to_string(thickness) + " draws one pixel wide", kOnBoth, [=](Target& t) {
                      t.Act([&] { line(thickness); KitLine(0, 5, kW - 1, 5); });
                      ExpectPicture(t, [](int, int y, uint32_t b) { return y == 5 ? kLine : b; });
                    }});
  }

  // ---- Rectangles ----
  rows.push_back({"3-px outline (INT_MIN, 5)-(INT_MAX, 40) draws only its top and bottom", kOnBoth, [=](Target& t) {
                    // The left and right sides lie at the ends of int, far off the target. Rows 5
                    // and 40 each widen by one, giving 4 to 6 and 39 to 41.
                    t.Act([&] { line(3); KitRectangle(INT_MIN, 5, INT_MAX, 40); });
                    ExpectPicture(t, [](int, int y, uint32_t b) {
                      return (y >= 4 && y <= 6) || (y >= 39 && y <= 41) ? kLine : b;
                    });
                  }});
  rows.push_back({"3-px outline around all of int draws nothing", kOnBoth, [=](Target& t) {
                    // All four sides are out of sight and an outline has no inside to paint, so
                    // any changed pixel means a side was clamped or wrapped onto the target.
                    t.Act([&] { line(3); KitRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); });
                    ExpectUnchanged(t);
                  }});
  rows.push_back({"1-px outline (INT_MAX, 40)-(INT_MIN, 5) draws rows 5 and 40", kOnBoth, [=](Target& t) {
                    // The corners come in reversed order on both axes and must give the same shape
                    // as the ordered ones.
                    t.Act([&] { KitRectangle(INT_MAX, 40, INT_MIN, 5); });
                    ExpectPicture(t, [](int, int y, uint32_t b) { return y == 5 || y == 40 ? kLine : b; });
                  }});
  rows.push_back({"3-px filled rectangle (INT_MIN, 5)-(INT_MAX, 40)", kOnBoth, [=](Target& t) {
                    // The outline wins where it meets the fill: it takes rows 4 to 6 and 39 to 41,
                    // which leaves 7 to 38 for the fill colour.
                    t.Act([&] { line(3); KitFillRectangle(INT_MIN, 5, INT_MAX, 40); });
                    ExpectPicture(t, [](int, int y, uint32_t b) {
                      if ((y >= 4 && y <= 6) || (y >= 39 && y <= 41)) return kLine;
                      return y >= 7 && y <= 38 ? kFill : b;
                    });
                  }});
  rows.push_back({"1-px filled rectangle over all of int fills everything", kOnBoth, [=](Target& t) {
                    t.Act([&] { KitFillRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); });
                    ExpectPicture(t, [](int, int, uint32_t) { return kFill; });
                  }});
  rows.push_back({"solid rectangle over all of int fills everything", kOnBoth, [=](Target& t) {
                    // With inclusive corners the width is 4294967296, which is 0 in 32 bits, so a
                    // width computed that way would fill nothing. The x corners are also swapped.
                    t.Act([&] { KitSolidRectangle(INT_MAX, INT_MIN, INT_MIN, INT_MAX); });
                    ExpectPicture(t, [](int, int, uint32_t) { return kFill; });
                  }});
  rows.push_back({"solid rectangle (INT_MIN, 20)-(INT_MAX, 20) fills row 20", kOnBoth, [=](Target& t) {
                    t.Act([&] { KitSolidRectangle(INT_MIN, 20, INT_MAX, 20); });
                    ExpectPicture(t, [](int, int y, uint32_t b) { return y == 20 ? kFill : b; });
                  }});
  for (int corner : {INT_MIN, INT_MAX}) {
    rows.push_back({"solid one-pixel rectangle at (" + std::to_string(corner) + ", same) draws nothing", kOnBoth,
                    [=](Target& t) {
                      // The corner is inclusive, so turning it into an end one past the last pixel
                      // overflows int at INT_MAX; the INT_MIN case tries the other end.
                      t.Act([&] { KitSolidRectangle(corner, corner, corner, corner); });
                      ExpectUnchanged(t);
                    }});
  }

  // ---- Images ----
  const Size far_spots[] = {{INT_MIN, INT_MIN}, {INT_MIN, 20}, {20, INT_MIN}, {INT_MAX, INT_MAX},
                            {INT_MAX, 20},      {20, INT_MAX}, {INT_MIN + 1, -3}, {INT_MAX - 2, 0}};
  // Size serves as a position here, width being x and height being y. At x = INT_MAX - 2 a 4-pixel
  // image ends beyond INT_MAX, so its right edge does not fit in int.
  for (const Size& spot : far_spots) {
    rows.push_back({"KitPutImage at (" + std::to_string(spot.width) + ", " + std::to_string(spot.height) +
                        ") draws nothing",
                    kOnBoth, [=](Target& t) {
                      KitImage put(4, 4);
                      PaintAll(&put, kPut);
                      t.Act([&] { KitPutImage(spot.width, spot.height, &put, KIT_SRCCOPY); });
                      ExpectUnchanged(t);
                    }});
  }
  // This is the control for the rows above, which a put that drew nothing anywhere would pass too.
  rows.push_back({"KitPutImage at (20, 20) still copies the whole image", kOnBoth, [=](Target& t) {
                    KitImage put(4, 4);
                    PaintAll(&put, kPut);
                    t.Act([&] { KitPutImage(20, 20, &put, KIT_SRCCOPY); });
                    ExpectPicture(t, [](int x, int y, uint32_t b) {
                      return x >= 20 && x <= 23 && y >= 20 && y <= 23 ? kPut : b;
                    });
                  }});
  rows.push_back({"KitPutImage of a 16384-wide image mostly to the left copies its visible end", kOnBoth,
                  [=](Target& t) {
                    KitImage put(KIT_MAX_SIDE, 2);
                    PaintAll(&put, kPut);
                    // The image starts at -(KIT_MAX_SIDE - 3), so its last three columns land on x
                    // = 0, 1 and 2, and its two rows on y = 30 and 31.
                    t.Act([&] { KitPutImage(-(KIT_MAX_SIDE - 3), 30, &put, KIT_SRCCOPY); });
                    ExpectPicture(t, [](int x, int y, uint32_t b) { return x < 3 && (y == 30 || y == 31) ? kPut : b; });
                  }});

  // ---- Text ----
  // A text's picture is compared with the same text drawn at an ordinary place on a fresh target
  // of the same kind; the drawing under test must ask for no more memory than what shows takes.
  const auto same_as = [](Target& t, const std::function<void()>& reference) {
    // The drawn picture must be taken before `fresh` is built, because that resets the simulation
    // and leaves nothing of t's canvas to read. For the same reason a row calls same_as last.
    const sim::Picture drawn = t.Picture();
    Target fresh(t.on_image());
    KitSetTextColor(kLine);
    KitSetBackgroundMode(KIT_TRANSPARENT);
    reference();
    const sim::Picture expected = fresh.Picture();
    ASSERT_EQ(drawn.width, expected.width);
    ASSERT_EQ(drawn.height, expected.height);
    int wrong = 0;
    for (size_t i = 0; i < drawn.pixels.size(); ++i) wrong += drawn.pixels[i] != expected.pixels[i];
    EXPECT_EQ(wrong, 0) << "pixels differ from the text drawn at its ordinary place";
  };
  // Called inside Act, after the Target's reset. It must set the same colour and mode as same_as
  // does for the reference, or equal text would compare as different.
  const auto text_mode = [] {
    KitSetTextColor(kLine);
    KitSetBackgroundMode(KIT_TRANSPARENT);
  };
  // The long text holds 1048576 characters, so a buffer with even one byte for each of them would
  // break this bound of 65536.
  constexpr size_t kSmallAllocation = 64 * 1024;
  const char* const kWord = "Wide";
  for (const Size& spot : far_spots) {
    rows.push_back({"KitTextAt at (" + std::to_string(spot.width) + ", " + std::to_string(spot.height) +
                        ") draws nothing",
                    kOnBoth, [=](Target& t) {
                      t.Act([&] {
                        text_mode();
                        // This replaces the transparent mode just set, so the background box of
                        // the far text takes part in the row as well as its glyphs.
                        KitSetBackgroundMode(KIT_OPAQUE);
                        KitTextAt(spot.width, spot.height, kWord);
                      });
                      ExpectUnchanged(t);
                    }});
  }
  rows.push_back({"KitTextInRect over all of int centres the text as DrawText does", kOnBoth, [=](Target& t) {
                    const KitRect all = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
                    t.Act([&] {
                      text_mode();
                      KitTextInRect(kWord, &all, 0x25);
                    });
                    const kit::TextSize box = kit::HostMeasureText(kWord);
                    // The span is 4294967295 and needs 64 bits. For a text 32 wide, x = INT_MIN +
                    // (4294967295 - 32) / 2 = -17, so pixels up to x = 14 would show. The rounding
                    // of the halves has to match the kit's, or the pictures differ by one pixel.
                    const long long span = static_cast<long long>(INT_MAX) - INT_MIN;
                    const int x = static_cast<int>(INT_MIN + (span - box.width) / 2);
                    const int y = static_cast<int>(INT_MIN + (span - box.height) / 2);
                    // If the text ended left of the target, both pictures would be free of text
                    // and the comparison would prove nothing.
                    ASSERT_GT(x + box.width, 0) << "the centred text should show at the top-left";
                    same_as(t, [&] { KitTextAt(x, y, kWord); });
                  }});
  for (const KitRect& far : {KitRect{INT_MIN, INT_MIN, INT_MIN + 40, INT_MIN + 40},
                             KitRect{INT_MAX - 40, INT_MAX - 40, INT_MAX, INT_MAX},
                             KitRect{INT_MAX, INT_MAX, INT_MIN, INT_MIN}}) {
    rows.push_back({"KitTextInRect in (" + std::to_string(far.left) + ", " + std::to_string(far.top) + ", " +
                        std::to_string(far.right) + ", " + std::to_string(far.bottom) + ") draws nothing",
                    kOnBoth, [=](Target& t) {
                      t.Act([&] {
                        text_mode();
                        KitSetBackgroundMode(KIT_OPAQUE);
                        // The formats run one after another on the same target, so a mark left by
                        // any one of them fails the row.
                        for (unsigned format : {0x00u, 0x25u, 0x2Au}) KitTextInRect(kWord, &far, format);
                        // Unclipped (DT_NOCLIP) only where the rectangle is the right way round: an
                        // upside-down one centres its text near the origin, as DrawText does.
                        if (far.left <= far.right) KitTextInRect(kWord, &far, 0x125);
                      });
                      ExpectUnchanged(t);
                    }});
  }
  // A line of a mebibyte: 131072 copies of "WWWWWWWW", every glyph the same width, so the part
  // that shows is known from a short line placed at the same phase.
  const auto mebibyte = std::make_shared<std::string>(1 << 20, 'W');
  // The text is held by a shared pointer, so copying a row does not copy a mebibyte. It is built
  // before Act, so its own allocation does not count against the row.
  rows.push_back({"a mebibyte of text at (0, 20) shows its first glyphs, costing only what shows", kOnBoth,
                  [=](Target& t) {
                    t.Act([&] {
                      text_mode();
                      KitTextAt(0, 20, mebibyte->c_str());
                    });
                    // Read before same_as, which builds another target and whose allocations could
                    // raise the record.
                    EXPECT_LE(largest_request.load(), kSmallAllocation);
                    // Sixteen glyphs fill the 64-pixel width as long as one is at least 4 pixels
                    // wide; the rest of the long line would be out of sight.
                    same_as(t, [&] { KitTextAt(0, 20, std::string(kW / 4, 'W').c_str()); });
                  }});
  rows.push_back({"a mebibyte of text centred in the target shows its middle glyphs", kOnBoth, [=](Target& t) {
                    const KitRect whole = {0, 0, kW, kH};
                    t.Act([&] {
                      text_mode();
                      KitTextInRect(mebibyte->c_str(), &whole, 0x25);
                    });
                    EXPECT_LE(largest_request.load(), kSmallAllocation);
                    const kit::TextSize one = kit::HostMeasureText("W");
                    const kit::TextSize box = kit::HostMeasureText(mebibyte->c_str());
                    // The phase below is valid only if the glyphs are evenly spaced, with nothing
                    // added along the line.
                    ASSERT_EQ(box.width, one.width * (1 << 20));
                    const int x = (kW - box.width) / 2;
                    const int y = (kH - box.height) / 2;
                    // The remainder of a negative x is negative or zero in C++, hence the added
                    // width. With glyphs 7 wide, x = (64 - 7340032) / 2 = -3669984, its remainder
                    // is -3 and the phase is 4. The short line then starts at 4 - 7 = -3, exactly
                    // where a glyph of the long line starts.
                    const int phase = ((x % one.width) + one.width) % one.width;
                    same_as(t, [&] { KitTextAt(phase - one.width, y, std::string(kW / 2, 'W').c_str()); });
                  }});

  // ---- Resizing a target ----
  for (const Size& s : kRefusedSizes) {
    rows.push_back({"KitResize to " + Name(s) + " changes nothing", kOnBoth, [=](Target& t) {
                      // image() is null for the canvas, which is how KitResize is told to resize
                      // the canvas instead of an image.
                      t.Act([&] { KitResize(t.image(), s.width, s.height); });
                      ExpectUnchanged(t);
                    }});
  }
  rows.push_back({"after a refused resize, clearing covers exactly the old size", kOnBoth, [=](Target& t) {
                    t.Act([&] {
                      // In 32 bits 65537 x 65537 wraps to 131073, which looks like a modest
                      // canvas. Had the size been taken over without the memory, the clear would
                      // run past the old pixels or miss some of them.
                      KitResize(t.image(), 65537, 65537);
                      KitSetBackgroundColor(kFill);
                      KitClear();
                    });
                    ExpectPicture(t, [](int, int, uint32_t) { return kFill; });
                    EXPECT_EQ(sim::Window().width, t.window_before().width);
                  }});
  for (const Size& s : kLimitSizes) {
    rows.push_back({"KitResize to " + Name(s) + " is accepted", kOnBoth, [=](Target& t) {
                      // Act still refuses anything above kLimitBytes here, so the new canvas has
                      // to fit in a request of no more than its own pixels at the limit.
                      t.Act([&] { KitResize(t.image(), s.width, s.height); });
                      ExpectGrownTo(t, s.width, s.height);
                    }});
  }
  rows.push_back({"KitResize to 1024 x 1024 while memory runs out changes nothing", kOnBoth, [=](Target& t) {
                    // The new picture needs 1024 x 1024 x 4 = 4194304 bytes, and requests from
                    // 1048576 up are refused. The size itself is allowed, so this tests the failed
                    // allocation and not the size check.
                    t.Act([&] { KitResize(t.image(), 1024, 1024); }, 1 << 20);
                    ExpectUnchanged(t);
                  }});

  // ---- Making images ----
  for (const Size& s : kRefusedSizes) {
    rows.push_back({"KitImage(" + Name(s) + ") is empty, and drawing on it is harmless", kOnImage, [=](Target& t) {
                      std::optional<KitImage> made;
                      t.Act([&] {
                        made.emplace(s.width, s.height);
                        // The earlier target is put back inside the row, since `made` dies when
                        // the row ends and ExpectUnchanged must look at t's image.
                        KitImage* target = KitGetTarget();
                        KitSetTarget(&*made);
                        KitSolidRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
                        KitClear();
                        KitSetTarget(target);
                      });
                      EXPECT_EQ(made->Width(), 0);
                      EXPECT_EQ(made->Height(), 0);
                      ExpectUnchanged(t);
                    }});
  }
  rows.push_back({"KitImage at the limit has its size and a black picture", kOnImage, [=](Target& t) {
                    std::optional<KitImage> made;
                    t.Act([&] { made.emplace(KIT_MAX_SIDE, kLimitRows); });
                    ASSERT_EQ(made->Width(), KIT_MAX_SIDE);
                    ASSERT_EQ(made->Height(), kLimitRows);
                    // The last pixel is the furthest from the start of the image's memory, and the
                    // canvas was painted kBack at (0, 0), so black has to come from the put.
                    EXPECT_EQ(PixelOfImage(*made, KIT_MAX_SIDE - 1, kLimitRows - 1), 0x000000u);
                  }});
  rows.push_back({"KitImage(1024, 1024) while memory runs out is empty", kOnImage, [=](Target& t) {
                    std::optional<KitImage> made;
                    t.Act([&] { made.emplace(1024, 1024); }, 1 << 20);
                    EXPECT_EQ(made->Width(), 0);
                    EXPECT_EQ(made->Height(), 0);
                    ExpectUnchanged(t);
                  }});
  rows.push_back({"a copy made while memory runs out is empty, and its source untouched", kOnImage,
                  [=](Target& t) {
                    std::optional<KitImage> copy;
                    // Copying the 64 x 48 image takes 12288 bytes for its pixels, well over the
                    // 4096 at which requests fail.
                    t.Act([&] { copy.emplace(*t.image()); }, 4096);
                    EXPECT_EQ(copy->Width(), 0);
                    EXPECT_EQ(copy->Height(), 0);
                    ExpectUnchanged(t);
                  }});
  rows.push_back({"assigning a larger image while memory runs out leaves the target as it was", kOnImage,
                  [=](Target& t) {
                    KitImage larger(128, 128);
                    // The larger picture takes 128 x 128 x 4 = 65536 bytes and is refused from
                    // 32768. Its source is built before Act, while memory is still available. The
                    // target must keep its old size and pixels, not end up empty.
                    t.Act([&] { *t.image() = larger; }, 32 * 1024);
                    ExpectUnchanged(t);
                  }});

  // ---- Opening the window ----
  for (const Size& s : kRefusedSizes) {
    rows.push_back({"KitOpenWindow(" + Name(s) + ") gives an empty canvas in a window made for it", kOnCanvas,
                    [=](Target& t) {
                      t.Act([&] {
                        // The window is already open from the Target's constructor, so this opens
                        // it a second time. The drawing calls after it must cope with a canvas
                        // that has no pixels.
                        KitOpenWindow(s.width, s.height, 0);
                        KitSolidRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
                        KitLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
                      });
                      // An empty canvas has no pixel to ask for, so just the size is read.
                      const Look look = t.LookAt({});
                      EXPECT_EQ(look.width, 0);
                      EXPECT_EQ(look.height, 0);
                      EXPECT_TRUE(sim::Window().exists);
                      EXPECT_EQ(sim::Window().width, OuterWidth(0));
                      EXPECT_EQ(sim::Window().height, OuterHeight(0));
                    }});
  }
  rows.push_back({"KitOpenWindow at the limit gives a black canvas of that size", kOnCanvas, [=](Target& t) {
                    t.Act([&] { KitOpenWindow(KIT_MAX_SIDE, kLimitRows, 0); });
                    const Look look = t.LookAt({{0, 0}, {KIT_MAX_SIDE - 1, kLimitRows - 1}});
                    ASSERT_EQ(look.width, KIT_MAX_SIDE);
                    ASSERT_EQ(look.height, kLimitRows);
                    EXPECT_EQ(look.at[0], 0x000000u);
                    EXPECT_EQ(look.at[1], 0x000000u);
                    EXPECT_EQ(sim::Window().width, OuterWidth(KIT_MAX_SIDE));
                    EXPECT_EQ(sim::Window().height, OuterHeight(kLimitRows));
                  }});
  rows.push_back({"KitOpenWindow(1024, 1024) while memory runs out gives an empty canvas", kOnCanvas,
                  [=](Target& t) {
                    // The pixels would take 4194304 bytes and are refused, so the window must be
                    // sized for a 0 x 0 client rather than for the size asked for.
                    t.Act([&] { KitOpenWindow(1024, 1024, 0); }, 1 << 20);
                    EXPECT_EQ(t.LookAt({}).width, 0);
                    EXPECT_EQ(sim::Window().width, OuterWidth(0));
                    EXPECT_EQ(sim::Window().height, OuterHeight(0));
                  }});
  return rows;
}

TEST(KitExtremes, EveryDrawingAndSizingCallHoldsAtTheEndsOfIntAndPastTheLimits) {
  for (const Row& row : Rows()) {
    for (const On on : {kOnCanvas, kOnImage}) {
      if (!(row.on & on)) continue;
      SCOPED_TRACE(row.what + (on == kOnCanvas ? ", on the canvas" : ", on an image"));
      // A new Target for every run keeps rows independent of each other and of their order. An
      // ASSERT that fails in a helper leaves only that helper, so the remaining rows still run,
      // and the trace tells which row and target failed.
      Target target(on == kOnImage);
      row.run(target);
    }
  }
}

}  // namespace
