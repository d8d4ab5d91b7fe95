// Tests of what the kit presents: the screen shows flushed frames only, and a flush sends only the
// rectangles that differ from the frame flushed before it.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit/kit_host.h"
#include "tests/unit/kit_test_support.h"

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;

class KitPresent : public SimTest {};

// The window's picture is one colour all over.
bool AllOf(const sim::Picture& p, uint32_t color) { return CountOf(p, color) == p.width * p.height; }

void Fill(uint32_t color, int left, int top, int right, int bottom) {
  KitSetFillColor(color);
  KitSolidRectangle(left, top, right, bottom);
}

RECT Whole(int width, int height) { return RECT{0, 0, width, height}; }

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const std::vector<sim::Present>& log) {
  std::string out;
  for (const sim::Present& p : log) {
    out += "[";
    for (const RECT& r : p.rects) {
      out += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ")";
    }
    out += " ]";
  }
  return out.empty() ? "no presents" : out;
}

// Since the log was last emptied, one present reached the window, of exactly this rectangle.
::testing::AssertionResult SentOnly(const RECT& rect) {
  const std::vector<sim::Present> log = sim::PresentLog();
  if (log.size() == 1 && log[0].rects.size() == 1 && Same(log[0].rects[0], rect)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << Describe(log);
}

TEST_F(KitPresent, ARepaintBetweenADrawAndItsFlushShowsTheFrameFlushedBefore) {
  KitOpenWindow(40, 30, 0);
  KitBeginBatch();
  Fill(kRed, 0, 0, 39, 29);
  KitFlushBatch();
  ASSERT_TRUE(AllOf(sim::Presented(), kRed));

  Fill(kBlue, 0, 0, 39, 14);  // half a pass
  sim::Expose();
  EXPECT_TRUE(AllOf(sim::Presented(), kRed)) << CountOf(sim::Presented(), kBlue) << " blue, "
                                             << CountOf(sim::Presented(), sim::kUnpainted) << " unpainted";
  KitFlushBatch();
  EXPECT_EQ(CountOf(sim::Presented(), kBlue), 40 * 15);
  sim::Expose();
  EXPECT_EQ(CountOf(sim::Presented(), kBlue), 40 * 15);
  EXPECT_EQ(CountOf(sim::Presented(), kRed), 40 * 15);
}

TEST_F(KitPresent, WithoutBatchDrawingARepaintBeforeTheRefreshShowsTheLastRefresh) {
  KitOpenWindow(20, 20, 0);
  sim::RefreshTick(1000);
  ASSERT_TRUE(AllOf(sim::Presented(), 0x000000));
  Fill(kGreen, 0, 0, 19, 19);
  sim::Expose();
  EXPECT_TRUE(AllOf(sim::Presented(), 0x000000));
  sim::RefreshTick(1100);
  EXPECT_TRUE(AllOf(sim::Presented(), kGreen));
}

TEST_F(KitPresent, ARepaintBeforeTheFirstFlushShowsTheNewWindowsBlackCanvas) {
  KitOpenWindow(20, 10, 0);
  KitBeginBatch();
  Fill(kGreen, 0, 0, 19, 9);
  sim::Expose();
  const sim::Picture p = sim::Presented();
  EXPECT_EQ(p.width, 20);
  EXPECT_EQ(p.height, 10);
  EXPECT_TRUE(AllOf(p, 0x000000));
}

TEST_F(KitPresent, AFlushOfAnUnchangedCanvasPresentsNothing) {
  KitOpenWindow(50, 40, 0);
  KitBeginBatch();
  Fill(kRed, 0, 0, 49, 39);
  KitSetTextColor(kBlue);
  KitTextAt(2, 2, "hi");
  KitFlushBatch();
  const uint64_t presents = sim::PresentCount();
  sim::ClearPresentLog();

  KitFlushBatch();  // nothing drawn
  // The same pass again: everything drawn, nothing different.
  Fill(kRed, 0, 0, 49, 39);
  KitTextAt(2, 2, "hi");
  KitFlushBatch();
  EXPECT_EQ(sim::PresentCount(), presents);
  EXPECT_TRUE(sim::PresentLog().empty()) << Describe(sim::PresentLog());
}

TEST_F(KitPresent, AnAutomaticRefreshOfAnUnchangedPicturePresentsNothing) {
  KitOpenWindow(30, 30, 0);
  Fill(kBlue, 0, 0, 29, 29);
  sim::RefreshTick(1000);
  const uint64_t presents = sim::PresentCount();
  Fill(kBlue, 0, 0, 29, 29);
  sim::RefreshTick(1100);
  EXPECT_EQ(sim::PresentCount(), presents);
  // A change is refreshed, and only the change.
  Fill(kRed, 5, 6, 7, 8);
  sim::ClearPresentLog();
  sim::RefreshTick(1200);
  EXPECT_TRUE(SentOnly(RECT{5, 6, 8, 9}));
}

TEST_F(KitPresent, OneFaceCopyPresentsOnlyThatFace) {
  KitOpenWindow(200, 200, 0);
  KitBeginBatch();
  Fill(0xFFFFFF, 0, 0, 199, 199);
  KitFlushBatch();
  KitImage face(24, 26);
  PaintAll(&face, kBlue);
  sim::ClearPresentLog();

  KitPutImage(122, 2, &face, KIT_SRCCOPY);
  KitFlushBatch();
  EXPECT_TRUE(SentOnly(RECT{122, 2, 146, 28}));
  const sim::Picture p = sim::Presented();
  EXPECT_EQ(CountOf(p, kBlue, 122, 2, 146, 28), 24 * 26);
  EXPECT_EQ(CountOf(p, 0xFFFFFF), 200 * 200 - 24 * 26);
}

TEST_F(KitPresent, OnlyThePixelsThatDifferAreSentNotTheWholeArea) {
  KitOpenWindow(200, 200, 0);
  KitBeginBatch();
  KitImage face(24, 26);
  PaintAll(&face, kBlue);
  KitPutImage(122, 2, &face, KIT_SRCCOPY);
  KitFlushBatch();
  // The face again with a dot of another colour: the copy covers 24 x 26, the change is 2 x 3.
  KitSetTarget(&face);
  Fill(kRed, 5, 7, 6, 9);
  KitSetTarget(nullptr);
  sim::ClearPresentLog();
  KitPutImage(122, 2, &face, KIT_SRCCOPY);
  KitFlushBatch();
  EXPECT_TRUE(SentOnly(RECT{127, 9, 129, 12}));
  EXPECT_EQ(CountOf(sim::Presented(), kRed, 127, 9, 129, 12), 6);
}

TEST_F(KitPresent, ChangesFarApartArePresentedAsTheirOwnRectangles) {
  KitOpenWindow(300, 200, 0);
  KitBeginBatch();
  KitFlushBatch();
  sim::ClearPresentLog();
  Fill(kRed, 0, 0, 9, 9);
  Fill(kBlue, 290, 190, 299, 199);
  KitFlushBatch();
  const std::vector<sim::Present> log = sim::PresentLog();
  ASSERT_EQ(log.size(), 1u) << Describe(log);
  EXPECT_EQ(log[0].rects.size(), 2u) << Describe(log);
  EXPECT_EQ(log[0].Pixels(), 200) << Describe(log);
}

TEST_F(KitPresent, AResizePresentsTheWholeFrame) {
  KitOpenWindow(40, 30, 0);
  KitBeginBatch();
  KitFlushBatch();
  sim::ClearPresentLog();
  KitResize(nullptr, 60, 50);
  KitFlushBatch();
  ASSERT_TRUE(SentOnly(Whole(60, 50)));
  EXPECT_EQ(sim::PresentLog()[0].frame_width, 60);
  EXPECT_EQ(sim::PresentLog()[0].frame_height, 50);
  const sim::Picture p = sim::Presented();
  ASSERT_EQ(p.width, 60);
  EXPECT_EQ(CountOf(p, sim::kUnpainted), 0);
  // Smaller again: the whole smaller frame.
  sim::ClearPresentLog();
  KitResize(nullptr, 10, 20);
  KitFlushBatch();
  EXPECT_TRUE(SentOnly(Whole(10, 20)));
}

// A corner drag narrows and widens the canvas within the room its rows have: the front buffer then
// takes only what was drawn and what is new, yet every present and every repaint shows the whole
// picture of its size: the kept part and, right and below, the new area in the background colour,
// never what an earlier, wider frame had there.
TEST_F(KitPresent, AResizeWithinTheCanvasRowsRoomShowsTheKeptPictureAndTheNewArea) {
  KitOpenWindow(100, 50, 0);
  KitBeginBatch();
  KitSetBackgroundColor(kGreen);
  Fill(kRed, 0, 0, 99, 49);
  KitFlushBatch();
  const struct {
    int width, height, red_width, red_height;
  } steps[] = {{120, 50, 100, 50}, {140, 60, 100, 50}, {90, 40, 90, 40}, {135, 55, 90, 40}, {110, 60, 90, 40}};
  for (const auto& step : steps) {
    sim::ClearPresentLog();
    KitResize(nullptr, step.width, step.height);
    KitFlushBatch();
    const std::string at = std::to_string(step.width) + " x " + std::to_string(step.height);
    EXPECT_TRUE(SentOnly(Whole(step.width, step.height))) << at;
    for (int repaint = 0; repaint < 2; ++repaint) {
      const sim::Picture p = sim::Presented();
      ASSERT_EQ(p.width, step.width) << at;
      const int red = step.red_width * step.red_height;
      EXPECT_EQ(CountOf(p, kRed, 0, 0, step.red_width, step.red_height), red) << at << (repaint ? ", repainted" : "");
      EXPECT_EQ(CountOf(p, kGreen), step.width * step.height - red) << at << (repaint ? ", repainted" : "");
      sim::Expose();
    }
  }
}

// A border's damage is its four sides: a new border round an unchanged inside compares and
// sends the sides only.
TEST_F(KitPresent, ABorderIsDamageAlongItsSidesNotAllItEncloses) {
  KitOpenWindow(200, 100, 0);
  KitBeginBatch();
  Fill(kRed, 0, 0, 199, 99);
  KitFlushBatch();
  sim::ClearPresentLog();
  KitSetLineColor(kBlue);
  KitRectangle(0, 0, 199, 99);
  KitFlushBatch();
  const std::vector<sim::Present> log = sim::PresentLog();
  ASSERT_EQ(log.size(), 1u) << Describe(log);
  EXPECT_EQ(log[0].Pixels(), 2 * 200 + 2 * 98) << Describe(log);
  EXPECT_EQ(CountOf(sim::Presented(), kBlue), 2 * 200 + 2 * 98);
}

TEST_F(KitPresent, AClearPresentsTheWholeFrame) {
  KitOpenWindow(40, 30, 0);
  KitBeginBatch();
  KitFlushBatch();
  Fill(kRed, 3, 3, 5, 5);
  KitFlushBatch();
  sim::ClearPresentLog();
  KitSetBackgroundColor(kGreen);
  KitClear();
  KitFlushBatch();
  EXPECT_TRUE(SentOnly(Whole(40, 30)));
  EXPECT_TRUE(AllOf(sim::Presented(), kGreen));
}

TEST_F(KitPresent, ANewWindowPresentsItsWholeFrameEvenWhenItLooksLikeTheLastOne) {
  KitOpenWindow(30, 20, 0);
  KitBeginBatch();
  KitFlushBatch();
  KitCloseWindow();
  KitOpenWindow(30, 20, 0);
  KitBeginBatch();
  sim::ClearPresentLog();
  KitFlushBatch();
  EXPECT_TRUE(SentOnly(Whole(30, 20)));
}

// Every drawing operation, near and across the canvas's edges, with a flush after each: the
// picture built from the changed rectangles alone is the one a whole present of the same
// drawing gives.
TEST_F(KitPresent, PresentsOfWhatChangedAddUpToTheWholePicture) {
  auto draw = [](bool flush_each) {
    KitImage image(30, 20);
    PaintAll(&image, kBlue);
    const std::vector<std::function<void()>> steps = {
        [] { Fill(0xFFFFFF, 0, 0, 119, 89); },
        [] { KitSetLineColor(kRed); KitSetLineStyle(KIT_SOLID, 7, nullptr, 0); KitLine(-20, 10, 60, 85); },
        [] { KitSetLineStyle(KIT_SOLID, 1, nullptr, 0); KitLine(119, 0, 90, 89); },
        [] { KitSetLineStyle(KIT_SOLID, 9, nullptr, 0); KitRectangle(100, 70, 130, 100); },
        [] { KitSetFillColor(kGreen); KitFillRectangle(40, 5, 60, 20); },
        [] { KitSetLineStyle(KIT_SOLID, 1, nullptr, 0); KitRectangle(10, 40, 5, 30); },
        [&] { KitPutImage(100, -5, &image, KIT_SRCCOPY); },
        [&] { KitPutImage(-10, 75, &image, KIT_SRCCOPY); },
        [] { KitSetTextColor(0x000000); KitTextAt(70, 30, "Good morning!"); },
        [] { KitSetBackgroundMode(KIT_OPAQUE); KitSetBackgroundColor(kRed); KitTextAt(-8, 50, "edge"); },
        [] {
          const KitRect r{20, 60, 70, 80};
          KitTextInRect("hello world", &r, KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE);
        },
        [] {
          // More separate changes than a present holds rectangles.
          for (int i = 0; i < 12; ++i) Fill(i % 2 ? kRed : kGreen, 2 + 9 * i, 2 + 6 * i, 4 + 9 * i, 3 + 6 * i);
        },
    };
    for (const auto& step : steps) {
      step();
      if (flush_each) KitFlushBatch();
    }
    KitFlushBatch();
  };
  KitOpenWindow(120, 90, 0);
  KitBeginBatch();
  KitFlushBatch();
  draw(true);
  const sim::Picture pieces = sim::Presented();
  KitCloseWindow();

  sim::Reset();
  KitOpenWindow(120, 90, 0);
  KitBeginBatch();
  draw(false);
  const sim::Picture whole = sim::Presented();
  ASSERT_EQ(pieces.width, whole.width);
  ASSERT_EQ(pieces.height, whole.height);
  int differ = 0;
  for (int y = 0; y < whole.height; ++y) {
    for (int x = 0; x < whole.width; ++x) {
      if (pieces.At(x, y) != whole.At(x, y) && ++differ <= 5) {
        ADD_FAILURE() << "(" << x << "," << y << "): " << ColorText(pieces.At(x, y)) << " not "
                      << ColorText(whole.At(x, y));
      }
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(CountOf(pieces, sim::kUnpainted), 0);
}

// One thread draws passes of two halves each and flushes after each pass; another has the window
// repainted all the while. Every repaint shows a whole pass, never half of one.
TEST_F(KitPresent, RepaintsDuringDrawingShowWholePassesOnly) {
  KitOpenWindow(64, 48, 0);
  KitBeginBatch();
  Fill(kRed, 0, 0, 63, 47);
  KitFlushBatch();
  std::atomic<bool> stop{false};
  std::thread drawer([&] {
    for (int pass = 0; !stop.load(); ++pass) {
      const uint32_t color = pass % 2 ? kRed : kBlue;
      Fill(color, 0, 0, 63, 23);
      std::this_thread::yield();
      Fill(color, 0, 24, 63, 47);
      KitFlushBatch();
    }
  });
  int mixed = 0;
  for (int i = 0; i < 300; ++i) {
    sim::Expose();
    const sim::Picture p = sim::Presented();
    if (!AllOf(p, kRed) && !AllOf(p, kBlue)) ++mixed;
  }
  stop = true;
  drawer.join();
  EXPECT_EQ(mixed, 0) << "of 300 repaints";
}



// A frame pass that paints the whole canvas, so that the picture it leaves does not depend on what
// was there: what one pass of each case must show is that pass drawn on a fresh image.
struct Pass {
  uint32_t text_color = kBlue;
  const char* text = nullptr;
  const KitImage* image = nullptr;
  int image_x = 20;
  bool extra_fill = false;
};

void Draw(const Pass& pass) {
  Fill(kRed, 0, 0, 59, 39);
  KitSetTextColor(pass.text_color);
  KitSetBackgroundMode(KIT_TRANSPARENT);
  KitTextAt(2, 2, pass.text);
  KitPutImage(pass.image_x, 20, pass.image, KIT_SRCCOPY);
  if (pass.extra_fill) Fill(kGreen, 40, 30, 45, 35);
}

sim::Picture AsAPassOnAFreshImage(const Pass& pass) {
  KitImage expected(60, 40);
  KitImage* remembered = KitGetTarget();
  KitSetTarget(&expected);
  Draw(pass);
  KitSetTarget(remembered);
  return ImagePicture(expected);
}

::testing::AssertionResult SamePicture(const sim::Picture& got, const sim::Picture& want) {
  if (got.width != want.width || got.height != want.height) {
    return ::testing::AssertionFailure() << "size " << got.width << " x " << got.height << ", want " << want.width
                                         << " x " << want.height;
  }
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      if (got.At(x, y) != want.At(x, y)) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << ColorText(got.At(x, y))
                                             << ", want " << ColorText(want.At(x, y));
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A flush after exactly the calls that led to the last flush compares nothing and sends nothing;
// any difference in the calls, their state, a text's bytes or an image's pixels is seen and sent.
TEST_F(KitPresent, AFlushAfterTheSameCallsComparesNothingAndAnyDifferenceIsSeen) {
  struct Case {
    const char* name;
    std::function<void(Pass*, char* text, KitImage* image)> change;  // before the last pass
    bool same;
  };
  const std::vector<Case> cases = {
      {"the same calls", [](Pass*, char*, KitImage*) {}, true},
      {"the text's bytes changed in place", [](Pass*, char* text, KitImage*) { text[1] = 'o'; }, false},
      {"the text colour", [](Pass* p, char*, KitImage*) { p->text_color = kGreen; }, false},
      {"the copied image drawn on", [](Pass*, char*, KitImage* image) { PaintAll(image, kGreen); }, false},
      {"the image copied one pixel on", [](Pass* p, char*, KitImage*) { p->image_x = 21; }, false},
      {"one more call", [](Pass* p, char*, KitImage*) { p->extra_fill = true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::Reset();
    sim::Reset();
    KitOpenWindow(60, 40, 0);
    KitBeginBatch();
    char text[] = "hi";
    KitImage image(6, 5);
    PaintAll(&image, kBlue);
    Pass pass;
    pass.text = text;
    pass.image = &image;
    for (int i = 0; i < 2; ++i) {  // the second flush follows the calls that made the first
      Draw(pass);
      KitFlushBatch();
    }
    const uint64_t compared = kit::ComparingFlushCount();
    c.change(&pass, text, &image);
    sim::ClearPresentLog();
    Draw(pass);
    KitFlushBatch();
    if (c.same) {
      EXPECT_EQ(kit::ComparingFlushCount(), compared) << "the flush compared the canvas";
      EXPECT_TRUE(sim::PresentLog().empty()) << Describe(sim::PresentLog());
    } else {
      EXPECT_FALSE(sim::PresentLog().empty()) << "nothing was sent";
    }
    EXPECT_TRUE(SamePicture(sim::Presented(), AsAPassOnAFreshImage(pass)));
  }
}

// A frame loop's pass and the mouse's faces take turns: a pass that repeats the last pass compares
// nothing when the faces flushed in between lie elsewhere, and compares, and sends what it
// covers again, when a flush in between drew inside its areas.
TEST_F(KitPresent, APassRepeatedAcrossAFlushOfSomethingElseComparesOnlyWhenThatDrewInItsArea) {
  KitOpenWindow(200, 100, 0);
  KitBeginBatch();
  KitImage face(24, 26);
  PaintAll(&face, kBlue);
  auto pass = [] {
    Fill(kRed, 0, 30, 199, 99);
    KitSetTextColor(kGreen);
    KitTextAt(10, 40, "hello");
    KitFlushBatch();
  };
  auto put_face = [&face] {
    KitPutImage(170, 2, &face, KIT_SRCCOPY);
    KitFlushBatch();
  };
  pass();
  put_face();
  pass();
  put_face();
  const uint64_t compared = kit::ComparingFlushCount();
  sim::ClearPresentLog();
  pass();
  EXPECT_EQ(kit::ComparingFlushCount(), compared) << "a pass compared though only a face was drawn since its last";
  PaintAll(&face, kGreen);  // a new face: its flush compares, and sends the face
  put_face();
  EXPECT_EQ(kit::ComparingFlushCount(), compared + 1);
  EXPECT_TRUE(SentOnly(RECT{170, 2, 194, 28}));
  pass();
  EXPECT_EQ(kit::ComparingFlushCount(), compared + 1) << "the pass compared after a face elsewhere";

  // Something drawn inside the pass's area: the pass that follows must cover it again.
  Fill(kBlue, 100, 60, 109, 69);
  KitFlushBatch();
  ASSERT_EQ(CountOf(sim::Presented(), kBlue, 100, 60, 110, 70), 100);
  sim::ClearPresentLog();
  pass();
  EXPECT_TRUE(SentOnly(RECT{100, 60, 110, 70}));
  EXPECT_EQ(CountOf(sim::Presented(), kRed, 100, 60, 110, 70), 100);
  // And a pass flushed twice over something it covered: the second compares nothing again.
  const uint64_t after = kit::ComparingFlushCount();
  pass();
  EXPECT_EQ(kit::ComparingFlushCount(), after);
}

// The window's size asked of the kit (KitSizeWindow) goes with the next flush: until then the
// window keeps its size, and the flush gives it the size and shows the whole frame; the last size
// asked before a flush is the one given, within the window's least size. A window that frames
// nothing is the program's to size: KitResize leaves it alone, as here.
TEST_F(KitPresent, AWindowSizeAskedGoesWithTheNextFlushAndItsWholeFrame) {
  const HWND window = static_cast<HWND>(KitOpenWindow(40, 30, 0));
  KitBeginBatch();
  SetWindowLongA(window, GWL_STYLE, WS_VISIBLE);
  SetWindowPos(window, nullptr, 0, 0, 41, 31, SWP_NOMOVE);
  Fill(kRed, 0, 0, 39, 29);
  KitFlushBatch();
  KitResize(nullptr, 60, 50);
  Fill(kBlue, 40, 0, 59, 49);
  Fill(kBlue, 0, 30, 59, 49);
  KitSizeWindow(71, 61);
  KitSizeWindow(61, 51);
  EXPECT_EQ(sim::Window().width, 41) << "sized before the flush";
  const size_t sizings = sim::Sizings().size();
  sim::ClearPresentLog();
  KitFlushBatch();
  EXPECT_EQ(sim::Window().width, 61);
  EXPECT_EQ(sim::Window().height, 51);
  ASSERT_EQ(sim::Sizings().size(), sizings + 1) << "one sizing, of the last size asked";
  EXPECT_TRUE(SentOnly(Whole(60, 50)));
  EXPECT_EQ(CountOf(sim::Presented(), kRed), 40 * 30);
  EXPECT_EQ(CountOf(sim::Presented(), kBlue), 60 * 50 - 40 * 30);
  // Nothing asked: the next flush sizes nothing.
  Fill(kGreen, 0, 0, 9, 9);
  KitFlushBatch();
  EXPECT_EQ(sim::Sizings().size(), sizings + 1);
  // Below the least size, and nonsense, give the least size.
  KitSetLeastWindowSize(30, 20);
  KitSizeWindow(0, -5);
  KitFlushBatch();
  EXPECT_EQ(sim::Window().width, 30);
  EXPECT_EQ(sim::Window().height, 20);
}

// A size asked with no window to take it goes with the flush that finds none, and a new window
// starts with none asked.
TEST_F(KitPresent, AWindowSizeAskedWithoutAWindowIsDroppedAndAnOpeningAsksNone) {
  KitOpenWindow(40, 30, 0);
  KitBeginBatch();
  KitSizeWindow(90, 90);
  KitCloseWindow();
  KitFlushBatch();
  const HWND window = static_cast<HWND>(KitOpenWindow(40, 30, 0));
  KitBeginBatch();
  SetWindowLongA(window, GWL_STYLE, WS_VISIBLE);
  SetWindowPos(window, nullptr, 0, 0, 41, 31, SWP_NOMOVE);
  KitSizeWindow(80, 80);
  KitOpenWindow(40, 30, 0);  // the size asked of the window before goes with it
  KitBeginBatch();
  const size_t sizings = sim::Sizings().size();
  Fill(kRed, 0, 0, 39, 29);
  KitFlushBatch();
  EXPECT_EQ(sim::Sizings().size(), sizings);
  EXPECT_NE(sim::Window().width, 80);
}

// A maximized window restored: the canvas and the last flushed frame give back the storage the
// large size took, and hold about the small size's.
TEST_F(KitPresent, ALargeCanvasResizedSmallGivesItsStorageBackAndTheFrameGoesOnShowing) {
  KitOpenWindow(1024, 780, 0);
  KitBeginBatch();
  Fill(kRed, 0, 0, 1023, 779);
  KitFlushBatch();
  ASSERT_GE(kit::LookAtStorage().front, size_t{1024} * 780);
  KitResize(nullptr, 200, 200);
  Fill(kBlue, 0, 0, 9, 9);
  KitFlushBatch();
  const kit::StorageRoom room = kit::LookAtStorage();
  EXPECT_LE(room.canvas, size_t{2} * 200 * 200);
  EXPECT_LE(room.front, size_t{2} * 200 * 200);
  const sim::Picture p = sim::Presented();
  ASSERT_EQ(p.width, 200);
  EXPECT_EQ(CountOf(p, kBlue), 100);
  EXPECT_EQ(CountOf(p, kRed), 200 * 200 - 100);
  // And it grows again, and shows all of its new area.
  KitResize(nullptr, 1024, 780);
  Fill(kGreen, 0, 0, 1023, 779);
  KitFlushBatch();
  EXPECT_EQ(CountOf(sim::Presented(), kGreen), 1024 * 780);
}

}  // namespace
