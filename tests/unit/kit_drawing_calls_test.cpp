// The test of every drawing call: it walks the kit's one list of them
// (platform/kit/kit_drawing_calls.inc) and checks, for each call on it, what the record of calls
// and the flush rely on (kit_call_record.h): its damage covers every pixel it changed, also at the
// ends of int; its record changes with each of its arguments and with every part of the drawing
// state that changes its pixels; and, for a fill, the same fill drawn again over what it left
// looks exactly as one drawn afresh. A call on the list that this file does not know how to make
// fails to build here (the switch below names every kind and has no default).
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_call_record.h"
#include "platform/kit/kit_testing.h"
#include "platform/sim/sim.h"
#include "tests/unit/kit_test_support.h"

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

// Every call on the list, with whether it is a fill.
struct Listed {
  kit::Call call;
  const char* name;
  bool fill;
};
const std::vector<Listed> kListed = {
#define TARNWICK_KIT_DRAWING_CALL(Name, way) {kit::Call::k##Name, #Name, std::string(#way) == "kFill"},
#include "platform/kit/kit_drawing_calls.inc"
};

// One call as the test makes it: its integer arguments, its text and, for a copy, the image.
struct Made {
  std::vector<int> args;
  std::string text = "Hi &there";
};

// An image of the copy's, painted in one of two pictures.
KitImage& Source() {
  static KitImage* const image = new KitImage(20, 14);
  return *image;
}
void PaintSource(int picture) {
  KitSetTarget(&Source());
  KitSetBackgroundColor(picture == 0 ? 0x4080C0 : 0xC08040);
  KitClear();
  KitSetLineColor(0x00FF00);
  KitLine(0, 0, 19, 13);
  KitSetTarget(nullptr);
}

// The arguments a call is made with first: each call then writes some pixels inside the canvas.
Made Sample(kit::Call call) {
  switch (call) {
    case kit::Call::kNone:
    case kit::Call::kClear:
      return Made{};
    case kit::Call::kLine:
    case kit::Call::kRectangle:
    case kit::Call::kFillRectangle:
    case kit::Call::kSolidRectangle:
      return Made{{5, 6, 40, 30}};
    case kit::Call::kTextAt:
      return Made{{3, 4}};
    case kit::Call::kTextInRect:
      return Made{{2, 3, 60, 40, static_cast<int>(KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE)}};
    case kit::Call::kPutImage:
      return Made{{7, 8}};
  }
  return Made{};
}

// Makes the call with those arguments on the current target.
void Make(kit::Call call, const Made& m) {
  const std::vector<int>& a = m.args;
  switch (call) {
    case kit::Call::kNone:
      return;
    case kit::Call::kClear:
      KitClear();
      return;
    case kit::Call::kLine:
      KitLine(a[0], a[1], a[2], a[3]);
      return;
    case kit::Call::kRectangle:
      KitRectangle(a[0], a[1], a[2], a[3]);
      return;
    case kit::Call::kFillRectangle:
      KitFillRectangle(a[0], a[1], a[2], a[3]);
      return;
    case kit::Call::kSolidRectangle:
      KitSolidRectangle(a[0], a[1], a[2], a[3]);
      return;
    case kit::Call::kTextAt:
      KitTextAt(a[0], a[1], m.text.c_str());
      return;
    case kit::Call::kTextInRect: {
      const KitRect r{a[0], a[1], a[2], a[3]};
      KitTextInRect(m.text.c_str(), &r, static_cast<unsigned>(a[4]));
      return;
    }
    case kit::Call::kPutImage:
      KitPutImage(a[0], a[1], &Source(), KIT_SRCCOPY);
      return;
  }
}

// The parts of the drawing state, each set to one of two values.
enum class Part { kLineColor, kFillColor, kTextColor, kBackgroundColor, kLineThickness, kBackgroundMode };
const Part kParts[] = {Part::kLineColor,       Part::kFillColor,     Part::kTextColor,
                       Part::kBackgroundColor, Part::kLineThickness, Part::kBackgroundMode};
const char* NameOf(Part part) {
  switch (part) {
    case Part::kLineColor:
      return "line colour";
    case Part::kFillColor:
      return "fill colour";
    case Part::kTextColor:
      return "text colour";
    case Part::kBackgroundColor:
      return "background colour";
    case Part::kLineThickness:
      return "line thickness";
    case Part::kBackgroundMode:
      return "background mode";
  }
  return "";
}
void SetPart(Part part, int value) {
  switch (part) {
    case Part::kLineColor:
      KitSetLineColor(value == 0 ? 0x0000FF : 0x00FFFF);
      return;
    case Part::kFillColor:
      KitSetFillColor(value == 0 ? 0x00FF00 : 0xFF00FF);
      return;
    case Part::kTextColor:
      KitSetTextColor(value == 0 ? 0xFF0000 : 0x808080);
      return;
    case Part::kBackgroundColor:
      KitSetBackgroundColor(value == 0 ? 0x202020 : 0xE0E0E0);
      return;
    case Part::kLineThickness:
      KitSetLineStyle(KIT_SOLID, value == 0 ? 1 : 5, nullptr, 0);
      return;
    case Part::kBackgroundMode:
      KitSetBackgroundMode(value == 0 ? KIT_OPAQUE : KIT_TRANSPARENT);
      return;
  }
}
void SetState(Part changed = Part::kLineColor, int changed_value = 0) {
  for (const Part part : kParts) SetPart(part, part == changed ? changed_value : 0);
}

class DrawingCalls : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    KitOpenWindow(kW, kH, 0);
    KitBeginBatch();
    PaintSource(0);
  }
  // A picture of stripes that no call draws, flushed: the damage is empty and the record holds no
  // call.
  void StartFromStripes() {
    kit::ForgetHeldFill();
    for (int x = 0; x < kW; x += 4) {
      KitSetFillColor(static_cast<uint32_t>(0x101010 * (x / 4 % 8) + 0x030507));
      KitSolidRectangle(x, 0, x + 3, kH - 1);
    }
    KitFlushBatch();
  }
  // The call made on the stripes with the state given: what the canvas looks like after it.
  kit::CanvasLook After(kit::Call call, const Made& made, Part changed = Part::kLineColor, int changed_value = 0) {
    StartFromStripes();
    SetState(changed, changed_value);
    Make(call, made);
    return kit::LookAtCanvas();
  }
};

// Empty when every pixel that differs between the two looks lies in the damage of `after`; else
// the first one that does not.
std::string Uncovered(const kit::CanvasLook& before, const kit::CanvasLook& after) {
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      const size_t i = static_cast<size_t>(y) * after.width + x;
      if (after.pixels[i] == before.pixels[i]) continue;
      bool covered = false;
      for (const kit::PixelRect& r : after.damage) covered |= r.left <= x && x < r.right && r.top <= y && y < r.bottom;
      if (!covered) return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") changed outside the damage";
    }
  }
  for (const kit::PixelRect& r : after.damage) {
    if (r.left < 0 || r.top < 0 || r.right > after.width || r.bottom > after.height) return "damage beyond the canvas";
  }
  return "";
}

TEST_F(DrawingCalls, EachCallsDamageCoversEveryPixelItChangedAlsoAtTheEndsOfInt) {
  for (const Listed& listed : kListed) {
    SCOPED_TRACE(listed.name);
    const Made sample = Sample(listed.call);
    StartFromStripes();
    const kit::CanvasLook stripes = kit::LookAtCanvas();
    // With every part of the state at either value: thin and wide lines, opaque and clear text.
    for (const Part part : kParts) {
      const kit::CanvasLook drawn = After(listed.call, sample, part, 1);
      EXPECT_NE(drawn.pixels, stripes.pixels) << "the sample call changed nothing: the check would hold for nothing";
      EXPECT_EQ(Uncovered(stripes, drawn), "") << "with the other " << NameOf(part);
    }
    // Every argument at the ends of int, in a few patterns, and with wide lines.
    const int patterns[][2] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX},
                               {INT_MAX, INT_MIN}, {-1, kW},           {0, -1000000000}};
    for (const auto& pattern : patterns) {
      for (const int thickness : {1, 5}) {
        Made extreme = sample;
        for (size_t i = 0; i < extreme.args.size(); ++i) extreme.args[i] = pattern[i % 2];
        if (listed.call == kit::Call::kTextInRect) extreme.args[4] = sample.args[4];  // the format, kept
        StartFromStripes();
        SetState(Part::kLineThickness, thickness == 1 ? 0 : 1);
        Make(listed.call, extreme);
        EXPECT_EQ(Uncovered(stripes, kit::LookAtCanvas()), "")
            << "arguments " << pattern[0] << ", " << pattern[1] << ", thickness " << thickness;
      }
    }
  }
}

TEST_F(DrawingCalls, EachCallsRecordChangesWithEachArgumentAndEveryPartOfTheStateItsPixelsRead) {
  for (const Listed& listed : kListed) {
    SCOPED_TRACE(listed.name);
    const Made sample = Sample(listed.call);
    const kit::CanvasLook base = After(listed.call, sample);
    ASSERT_NE(base.calls, 0u) << "the call was not recorded";
    EXPECT_EQ(After(listed.call, sample).calls, base.calls) << "the same call, recorded differently";
    for (size_t i = 0; i < sample.args.size(); ++i) {
      Made other = sample;
      other.args[i] += 3;
      EXPECT_NE(After(listed.call, other).calls, base.calls) << "argument " << i << " is not in the record";
    }
    if (listed.call == kit::Call::kTextAt || listed.call == kit::Call::kTextInRect) {
      Made other = sample;
      other.text = "Ho &there";
      EXPECT_NE(After(listed.call, other).calls, base.calls) << "the text is not in the record";
    }
    if (listed.call == kit::Call::kPutImage) {
      PaintSource(1);
      const kit::CanvasLook repainted = After(listed.call, sample);
      PaintSource(0);
      EXPECT_NE(repainted.pixels, base.pixels);
      EXPECT_NE(repainted.calls, base.calls) << "the copied picture is not in the record";
    }
    for (const Part part : kParts) {
      const kit::CanvasLook changed = After(listed.call, sample, part, 1);
      if (changed.pixels != base.pixels) {
        EXPECT_NE(changed.calls, base.calls) << "the " << NameOf(part) << " changes the pixels but not the record";
      }
    }
  }
}

TEST_F(DrawingCalls, EachFillDrawnAgainOverWhatItLeftLooksAsOneDrawnAfresh) {
  int fills = 0;
  for (const Listed& listed : kListed) {
    if (!listed.fill) continue;
    ++fills;
    SCOPED_TRACE(listed.name);
    const Made sample = Sample(listed.call);
    // Drawn over with each call on the list in turn, then drawn again: held, and afresh.
    for (const Listed& over : kListed) {
      SCOPED_TRACE(std::string("over it: ") + over.name);
      if (over.call == listed.call) continue;
      // Over a small part of the fill, so that a repeat has less to paint than all of it.
      Made over_made = Sample(over.call);
      if (over_made.args.size() >= 4) {
        over_made.args[0] = 10, over_made.args[1] = 10, over_made.args[2] = 20, over_made.args[3] = 16;
      }
      kit::CanvasLook looks[2];
      int64_t painted[2] = {0, 0};
      for (int afresh = 0; afresh < 2; ++afresh) {
        StartFromStripes();
        SetState();
        Make(listed.call, sample);
        SetState(Part::kFillColor, 1);
        Make(over.call, over_made);
        SetState();
        if (afresh == 1) kit::ForgetHeldFill();
        const int64_t before = kit::FillPaintedPixels();
        Make(listed.call, sample);
        painted[afresh] = kit::FillPaintedPixels() - before;
        looks[afresh] = kit::LookAtCanvas();
      }
      EXPECT_EQ(looks[0].pixels, looks[1].pixels) << "the repeated fill left another picture than a fresh one";
      // Over a call that is no fill, the fill is still held: its repeat painted only part of it.
      if (!over.fill) {
        EXPECT_LT(painted[0], painted[1]) << "the repeat painted all of the fill again";
      }
    }
  }
  EXPECT_GT(fills, 0) << "no fill on the list";
}

}  // namespace
