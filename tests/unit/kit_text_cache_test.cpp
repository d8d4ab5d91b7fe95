// Tests of the kit's text cache on the simulated host: a text drawn again, from the cache, shows
// exactly what the font draws, wherever it is placed and clipped and in whatever colours, and
// costs the host no second rendering; changed texts, reset kits and over-long texts are drawn anew.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_font.h"
#include "tests/unit/kit_test_support.h"

namespace {

constexpr int kW = 160;
constexpr int kH = 48;
constexpr uint32_t kBase = 0x102030;  // the canvas before each draw
constexpr unsigned kCentred = KIT_DT_CENTER | KIT_DT_VCENTER | KIT_DT_SINGLELINE;
constexpr unsigned kTopLeft = KIT_DT_SINGLELINE;

// One text drawn on the canvas: at a point (in_rect false) or placed in a rectangle and clipped
// to it, in the given colours and background mode.
struct Draw {
  std::string text;
  int x = 0, y = 0;
  bool in_rect = false;
  KitRect rect = {0, 0, 0, 0};
  unsigned format = kCentred;
  uint32_t ink = 0xFFFFFF;
  uint32_t paper = 0x000000;
  int mode = KIT_OPAQUE;
};

Draw At(const std::string& text, int x, int y, uint32_t ink, uint32_t paper, int mode) {
  Draw d;
  d.text = text;
  d.x = x;
  d.y = y;
  d.ink = ink;
  d.paper = paper;
  d.mode = mode;
  return d;
}

Draw InRect(const std::string& text, KitRect rect, unsigned format, uint32_t ink, uint32_t paper, int mode) {
  Draw d = At(text, 0, 0, ink, paper, mode);
  d.in_rect = true;
  d.rect = rect;
  d.format = format;
  return d;
}

// What the draw must show on a canvas of kBase of canvas_w x canvas_h, worked out from the font
// itself: the whole text's mask, placed as DrawText places one line, cut to the clip.
sim::Picture Expected(const Draw& d, int canvas_w, int canvas_h) {
  const int w = sim::FontTextWidth(d.text.c_str());
  const int h = sim::kFontCellHeight;
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
  sim::FontDrawText(d.text.c_str(), mask.data(), w);
  long long x = d.x, y = d.y;
  long long left = 0, top = 0, right = canvas_w, bottom = canvas_h;
  if (d.in_rect) {
    const bool centred = (d.format & KIT_DT_CENTER) != 0;
    x = centred ? d.rect.left + (static_cast<long long>(d.rect.right) - d.rect.left - w) / 2 : d.rect.left;
    y = centred ? d.rect.top + (static_cast<long long>(d.rect.bottom) - d.rect.top - h) / 2 : d.rect.top;
    left = std::max<long long>(left, d.rect.left);
    top = std::max<long long>(top, d.rect.top);
    right = std::min<long long>(right, d.rect.right);
    bottom = std::min<long long>(bottom, d.rect.bottom);
  }
  sim::Picture p;
  p.width = canvas_w;
  p.height = canvas_h;
  p.pixels.assign(static_cast<size_t>(canvas_w) * canvas_h, kBase);
  for (long long py = std::max(top, y); py < std::min(bottom, y + h); ++py) {
    for (long long px = std::max(left, x); px < std::min(right, x + w); ++px) {
      uint32_t& out = p.pixels[static_cast<size_t>(py) * canvas_w + static_cast<size_t>(px)];
      if (mask[static_cast<size_t>(py - y) * w + static_cast<size_t>(px - x)] != 0) {
        out = d.ink;
      } else if (d.mode == KIT_OPAQUE) {
        out = d.paper;
      }
    }
  }
  return p;
}

// Clears the canvas to kBase, draws the text from `bytes` (the caller's buffer, which may hold
// other bytes than d.text for the draw before) and presents it.
sim::Picture Drawn(const Draw& d, const char* bytes) {
  KitSetBackgroundColor(kBase);
  KitClear();
  KitSetTextColor(d.ink);
  KitSetBackgroundColor(d.paper);
  KitSetBackgroundMode(d.mode);
  if (d.in_rect) {
    KitTextInRect(bytes, &d.rect, d.format);
  } else {
    KitTextAt(d.x, d.y, bytes);
  }
  KitFlushBatch();
  return sim::Presented();
}

::testing::AssertionResult ShowsWhatTheFontDraws(const Draw& d, const char* bytes) {
  const sim::Picture got = Drawn(d, bytes);
  const sim::Picture want = Expected(d, got.width, got.height);
  int wrong = 0, first = -1;
  for (size_t i = 0; i < want.pixels.size(); ++i) {
    if (got.pixels[i] == want.pixels[i]) continue;
    if (wrong++ == 0) first = static_cast<int>(i);
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << d.text.substr(0, 40) << "\" drawn at (" << d.x << ", " << d.y
                                       << ") in_rect " << d.in_rect << ": " << wrong
                                       << " pixels differ, the first at (" << first % got.width << ", " << first / got.width
                                       << "): " << ColorText(got.pixels[first]) << " instead of "
                                       << ColorText(want.pixels[first]);
}

::testing::AssertionResult ShowsWhatTheFontDraws(const Draw& d) { return ShowsWhatTheFontDraws(d, d.text.c_str()); }

// The host's text calls made by `act`.
template <typename Act>
sim::TextCalls HostCallsOf(Act act) {
  const sim::TextCalls before = sim::HostTextCalls();
  act();
  const sim::TextCalls after = sim::HostTextCalls();
  return sim::TextCalls{after.measures - before.measures, after.renders - before.renders};
}

class KitTextCache : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    KitOpenWindow(kW, kH, 0);
    KitBeginBatch();
  }
};

TEST_F(KitTextCache, EveryDrawOfATextShowsWhatTheFontDrawsAtAnyPlaceClipAndColour) {
  const std::vector<Draw> draws = {
      At("hello world", 3, 4, 0xFFFFFF, 0x800000, KIT_OPAQUE),
      At("hello world", 3, 4, 0x0000FF, 0x800000, KIT_TRANSPARENT),  // same columns, other colours
      At("hello world", 40, 25, 0x00FF00, 0x0000FF, KIT_OPAQUE),      // same columns, elsewhere
      At("hello world", -9, 10, 0xFFFFFF, 0x000000, KIT_OPAQUE),      // its left cut off
      At("hello world", 130, -5, 0x00FFFF, 0x000000, KIT_TRANSPARENT),  // its right and top cut off
      At("hello world", 2, 40, 0xFFFFFF, 0x303030, KIT_OPAQUE),       // its bottom cut off
      InRect("hello world", {0, 0, kW, kH}, kCentred, 0x000000, 0xFFFFFF, KIT_OPAQUE),
      InRect("hello world", {20, 10, 50, 30}, kCentred, 0xFF00FF, 0x00FF00, KIT_OPAQUE),  // cut both sides
      InRect("hello world", {21, 10, 51, 30}, kCentred, 0xFF00FF, 0x00FF00, KIT_TRANSPARENT),
      InRect("hello world", {20, 10, 50, 30}, kTopLeft, 0xFF00FF, 0x00FF00, KIT_OPAQUE),
      InRect("Good morning!", {0, 0, kW, kH}, kTopLeft, 0x000000, 0xFFFFFF, KIT_TRANSPARENT),
      At("Good morning!", 100, 30, 0xFFFFFF, 0x0000FF, KIT_OPAQUE),
      At("hello worle", 3, 4, 0xFFFFFF, 0x800000, KIT_OPAQUE),  // as long as "hello world"
      At("hello world!", 3, 4, 0xFFFFFF, 0x800000, KIT_OPAQUE),  // "hello world" and one more
      At("hello", 3, 4, 0xFFFFFF, 0x800000, KIT_OPAQUE),         // its start
      At("", 3, 4, 0xFFFFFF, 0x800000, KIT_OPAQUE),
      At("   ", 3, 4, 0xFFFFFF, 0x800000, KIT_OPAQUE),  // no ink at all: only its paper
      At("   ", 3, 4, 0xFFFFFF, 0x800000, KIT_TRANSPARENT),
      At("gjpqy", 3, 30, 0x0000FF, 0x800000, KIT_TRANSPARENT),  // ink down to the descenders
      At("gjpqy", 3, 30, 0x0000FF, 0x800000, KIT_OPAQUE),
  };
  // Twice through: the first round fills the cache, the second draws from it.
  for (int round = 0; round < 2; ++round) {
    for (const Draw& d : draws) EXPECT_TRUE(ShowsWhatTheFontDraws(d)) << "round " << round;
  }
  // And in the other order, each text drawn right after another of its neighbours.
  for (auto d = draws.rbegin(); d != draws.rend(); ++d) EXPECT_TRUE(ShowsWhatTheFontDraws(*d)) << "reversed";
}

TEST_F(KitTextCache, ASecondDrawOfTheSameColumnsCallsTheHostNoMore) {
  const KitRect whole = {0, 0, kW, kH};
  const sim::TextCalls first = HostCallsOf([&] { EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello world", 5, 5, 0xFFFFFF, 0, KIT_OPAQUE))); });
  EXPECT_EQ(first.measures, 1u);
  EXPECT_EQ(first.renders, 1u);
  // Other colours, mode and place, the whole text showing: neither measured nor rendered again.
  const sim::TextCalls again = HostCallsOf([&] {
    EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello world", 30, 20, 0x0000FF, 0x00FF00, KIT_TRANSPARENT)));
    EXPECT_TRUE(ShowsWhatTheFontDraws(InRect("hello world", whole, kCentred, 0x00FF00, 0xFF0000, KIT_OPAQUE)));
  });
  EXPECT_EQ(again.measures, 0u);
  EXPECT_EQ(again.renders, 0u);
  // Other columns showing are rendered once, then come from the cache too.
  const Draw clipped = InRect("hello world", {20, 10, 50, 30}, kCentred, 0xFFFFFF, 0, KIT_OPAQUE);
  const sim::TextCalls other_columns = HostCallsOf([&] { EXPECT_TRUE(ShowsWhatTheFontDraws(clipped)); });
  EXPECT_EQ(other_columns.measures, 0u);
  EXPECT_EQ(other_columns.renders, 1u);
  const sim::TextCalls both = HostCallsOf([&] {
    EXPECT_TRUE(ShowsWhatTheFontDraws(clipped));
    EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello world", 5, 5, 0xFFFFFF, 0, KIT_OPAQUE)));
  });
  EXPECT_EQ(both.measures, 0u);
  EXPECT_EQ(both.renders, 0u);
}

TEST_F(KitTextCache, ADifferentTextOfTheSameLengthIsMeasuredAndRenderedAnew) {
  EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello world", 5, 5, 0xFFFFFF, 0, KIT_OPAQUE)));
  const sim::TextCalls calls =
      HostCallsOf([&] { EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello_world", 5, 5, 0xFFFFFF, 0, KIT_OPAQUE))); });
  EXPECT_EQ(calls.measures, 1u);
  EXPECT_EQ(calls.renders, 1u);
}

TEST_F(KitTextCache, ABufferChangedInPlaceIsDrawnAsItNowReads) {
  char buffer[] = "hello world";
  EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello world", 5, 5, 0xFFFFFF, 0, KIT_OPAQUE), buffer));
  // The same address, the same length, one byte in the middle changed, and one at the end.
  buffer[5] = '-';
  const sim::TextCalls middle =
      HostCallsOf([&] { EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello-world", 5, 5, 0xFFFFFF, 0, KIT_OPAQUE), buffer)); });
  EXPECT_EQ(middle.renders, 1u);
  buffer[10] = 'D';
  EXPECT_TRUE(ShowsWhatTheFontDraws(InRect("hello-worlD", {0, 0, kW, kH}, kCentred, 0xFFFFFF, 0, KIT_OPAQUE), buffer));
  // Shortened in place: the terminator moved.
  buffer[5] = '\0';
  EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello", 5, 5, 0xFFFFFF, 0, KIT_OPAQUE), buffer));
  // Back to its first bytes: drawn as it first was.
  std::string("hello world").copy(buffer, sizeof buffer - 1);
  EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello world", 5, 5, 0xFFFFFF, 0, KIT_OPAQUE), buffer));
}

TEST_F(KitTextCache, ATextDrawnEveryPassStaysCachedWhileOthersComeAndGo) {
  const Draw steady = At("hello world", 5, 5, 0xFFFFFF, 0, KIT_OPAQUE);
  EXPECT_TRUE(ShowsWhatTheFontDraws(steady));
  for (int i = 0; i < 40; ++i) {
    const Draw passing = At("text " + std::to_string(i), 5, 25, 0x00FF00, 0, KIT_OPAQUE);
    const sim::TextCalls once = HostCallsOf([&] { EXPECT_TRUE(ShowsWhatTheFontDraws(passing)); });
    EXPECT_EQ(once.renders, 1u) << passing.text;
    const sim::TextCalls steady_calls = HostCallsOf([&] { EXPECT_TRUE(ShowsWhatTheFontDraws(steady)); });
    EXPECT_EQ(steady_calls.measures, 0u) << "after " << passing.text;
    EXPECT_EQ(steady_calls.renders, 0u) << "after " << passing.text;
  }
  // A long cycle of texts, more than any small cache holds, still shows each one right.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 20; ++i) {
      EXPECT_TRUE(ShowsWhatTheFontDraws(At("cycle " + std::to_string(i), i, 20, 0xFFFFFF, 0x0000FF, KIT_OPAQUE)));
    }
  }
}

TEST_F(KitTextCache, AResetKitRendersItsTextsAnew) {
  EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello world", 5, 5, 0xFFFFFF, 0, KIT_OPAQUE)));
  sim::Reset();
  KitOpenWindow(kW, kH, 0);
  KitBeginBatch();
  const sim::TextCalls calls =
      HostCallsOf([&] { EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello world", 5, 5, 0xFFFFFF, 0, KIT_OPAQUE))); });
  EXPECT_EQ(calls.measures, 1u);
  EXPECT_EQ(calls.renders, 1u);
}

TEST_F(KitTextCache, LongTextsShowWhatTheFontDrawsWhereverTheyAreCut) {
  // Around the length up to which a text may be cached, and far past it.
  for (size_t length : {255u, 256u, 257u, 300u, 4000u}) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('A' + i % 26));
    const int width = sim::FontTextWidth(text.c_str());
    for (int round = 0; round < 2; ++round) {
      EXPECT_TRUE(ShowsWhatTheFontDraws(At(text, 3, 2, 0xFFFFFF, 0x0000FF, KIT_OPAQUE))) << length;
      EXPECT_TRUE(ShowsWhatTheFontDraws(At(text, kW - width + 7, 20, 0x00FF00, 0, KIT_TRANSPARENT))) << length;
      EXPECT_TRUE(ShowsWhatTheFontDraws(At(text, -width / 2, 30, 0xFFFFFF, 0x0000FF, KIT_OPAQUE))) << length;
      EXPECT_TRUE(ShowsWhatTheFontDraws(InRect(text, {10, 5, 90, 40}, kCentred, 0xFF00FF, 0, KIT_OPAQUE))) << length;
    }
  }
}

TEST_F(KitTextCache, AWideCanvasShowsLongTextsRightAcrossColumnsTooManyToCache) {
  // More columns show than one cached mask may hold: such a draw is rendered every time, as
  // before, and still shows what the font draws.
  constexpr int kWide = 2600;
  KitOpenWindow(kWide, 20, 0);
  KitBeginBatch();
  std::string text;
  for (int i = 0; i < 250; ++i) text.push_back(static_cast<char>('a' + i % 26));
  const int width = sim::FontTextWidth(text.c_str());
  ASSERT_GT(width, 1024) << "the text should be wider than a cached mask may be";
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(ShowsWhatTheFontDraws(At(text, 0, 2, 0xFFFFFF, 0x0000FF, KIT_OPAQUE)));
    EXPECT_TRUE(ShowsWhatTheFontDraws(At(text, kWide - width, 2, 0x00FF00, 0, KIT_TRANSPARENT)));
    EXPECT_TRUE(ShowsWhatTheFontDraws(At("hello world", 2000, 2, 0x00FF00, 0, KIT_TRANSPARENT)));
  }
}

}  // namespace
