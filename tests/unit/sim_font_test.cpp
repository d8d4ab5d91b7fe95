// Tests of the simulated host's font as the kit receives it through HostRenderText.
#include "platform/sim/sim_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/kit/kit_host.h"

namespace {

// A rendered line copied out of the host's reused buffer.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bits;
  // Whether the pixel at (x, y) is ink.
  bool Ink(int x, int y) const { return bits[static_cast<size_t>(y) * width + x] != 0; }
  // Whether any pixel of column x is ink.
  bool ColumnHasInk(int x) const {
    for (int y = 0; y < height; ++y) {
      if (Ink(x, y)) return true;
    }
    return false;
  }
};

// The whole line's mask, as the kit asks for a line that fits its target.
kit::TextMask RenderWhole(const char* text) {
  const kit::TextSize box = kit::HostMeasureText(text);
  return kit::HostRenderText(text, box, 0, box.width);
}

// Renders text (columns [first, first + columns) of its box, or all of it) and copies the mask,
// which is only valid until the next text call.
Mask Render(const std::string& text, int first = 0, int columns = -1) {
  const kit::TextSize box = kit::HostMeasureText(text.c_str());
  const kit::TextMask m = kit::HostRenderText(text.c_str(), box, first, columns < 0 ? box.width : columns);
  Mask mask;
  mask.width = m.width;
  mask.height = m.height;
  mask.bits.assign(m.bits, m.bits + static_cast<size_t>(m.width) * m.height);
  return mask;
}

TEST(SimFontTest, CellsAre16HighAndGlyphsProportional) {
  struct Case {
    const char* text;
    int width;  // glyph widths plus a one-pixel gap each
  };
  const Case cases[] = {
      {"", 0},
      {" ", 4},
      {"i", 2},
      {"l", 3},
      {".", 2},
      {"a", 6},
      {"m", 8},
      {"w", 8},
      {"M", 8},
      {"W", 8},
      {"iii", 6},
      {"mW", 16},
      {"\xb9", 8},
      {"\xb9\xd8", 16},  // one GBK character, two boxes
      {"hello world", 6 + 6 + 3 + 3 + 6 + 4 + 8 + 6 + 5 + 3 + 6},
  };

  for (const Case& c : cases) {
    const kit::TextSize box = kit::HostMeasureText(c.text);
    EXPECT_EQ(box.height, sim::kFontCellHeight) << '"' << c.text << '"';
    EXPECT_EQ(box.width, c.width) << '"' << c.text << '"';
    if (c.width > 0) {
      const kit::TextMask mask = RenderWhole(c.text);
      EXPECT_EQ(mask.height, sim::kFontCellHeight) << '"' << c.text << '"';
      EXPECT_EQ(mask.width, c.width) << '"' << c.text << '"';
    }
    EXPECT_EQ(sim::FontTextWidth(c.text), c.width) << '"' << c.text << '"';
  }
  EXPECT_LT(sim::FontAdvance('i'), sim::FontAdvance('a'));
  EXPECT_LT(sim::FontAdvance('a'), sim::FontAdvance('m'));
}

TEST(SimFontTest, EveryPrintableGlyphIsInkedInItsCellAndDistinct) {
  std::set<std::vector<uint8_t>> seen;
  for (int c = 32; c <= 126; ++c) {
    const std::string text(1, static_cast<char>(c));
    const Mask mask = Render(text);
    ASSERT_EQ(mask.width, sim::FontAdvance(static_cast<unsigned char>(c))) << text;
    bool inked = false;
    for (int x = 0; x < mask.width; ++x) inked = inked || mask.ColumnHasInk(x);
    EXPECT_EQ(inked, c != ' ') << "'" << text << "'";
    EXPECT_FALSE(mask.ColumnHasInk(mask.width - 1)) << "'" << text << "' touches its gap";
    if (c != ' ') {
      EXPECT_TRUE(mask.ColumnHasInk(0)) << "'" << text << "' starts with a blank column";
      EXPECT_TRUE(mask.ColumnHasInk(mask.width - 2)) << "'" << text << "' ends with one";
    }
    EXPECT_TRUE(seen.insert(mask.bits).second) << "'" << text << "' looks like another glyph";
  }
}

TEST(SimFontTest, BytesWithoutAGlyphDrawHollowBoxes) {
  for (const char* text : {"\x80", "\xff", "\x01", "\x7f"}) {
    const Mask mask = Render(text);
    ASSERT_EQ(mask.width, sim::kFontBoxWidth + 1);
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < mask.height; ++y) {
      if (mask.Ink(0, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
    ASSERT_GE(top, 0);
    ASSERT_GT(bottom, top + 1);
    for (int x = 0; x < sim::kFontBoxWidth; ++x) {
      EXPECT_TRUE(mask.Ink(x, top)) << "top edge, column " << x << " of row " << top;
      EXPECT_TRUE(mask.Ink(x, bottom)) << "bottom edge, column " << x << " of row " << bottom;
    }
    for (int y = top + 1; y < bottom; ++y) {
      EXPECT_TRUE(mask.Ink(0, y)) << "left edge, row " << y;
      EXPECT_TRUE(mask.Ink(sim::kFontBoxWidth - 1, y)) << "right edge, row " << y;
      for (int x = 1; x < sim::kFontBoxWidth - 1; ++x) EXPECT_FALSE(mask.Ink(x, y)) << "inside, (" << x << ", " << y << ")";
    }
    EXPECT_FALSE(mask.ColumnHasInk(sim::kFontBoxWidth));
  }
}

TEST(SimFontTest, ALineIsItsGlyphsSideBySide) {
  const Mask a = Render("Tw");
  const Mask t = Render("T");
  const Mask w = Render("w");
  ASSERT_EQ(a.width, t.width + w.width);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const bool expected = x < t.width ? t.Ink(x, y) : w.Ink(x - t.width, y);
      EXPECT_EQ(a.Ink(x, y), expected) << x << "," << y;
    }
  }
}

// A span of columns is exactly that slice of the whole line, wherever it starts: inside a cell,
// on a cell's edge, inside a box, at the end; a span past the box renders nothing.
TEST(SimFontTest, ASpanOfColumnsIsThatSliceOfTheWholeLine) {
  const std::string text = "Wi\xb9 mW";
  const Mask whole = Render(text);
  struct Span {
    int first, columns;
  } spans[] = {{0, 1}, {3, 9}, {8, 1}, {9, 12}, {whole.width - 4, 4}, {whole.width - 1, 10}};
  for (const Span& span : spans) {
    const Mask part = Render(text, span.first, span.columns);
    const int expected_width = std::min(span.columns, whole.width - span.first);
    ASSERT_EQ(part.width, expected_width) << span.first << "+" << span.columns;
    for (int y = 0; y < part.height; ++y) {
      for (int x = 0; x < part.width; ++x) {
        EXPECT_EQ(part.Ink(x, y), whole.Ink(span.first + x, y)) << span.first << "+" << span.columns << " at " << x << "," << y;
      }
    }
  }
  const kit::TextSize box = kit::HostMeasureText(text.c_str());
  EXPECT_EQ(kit::HostRenderText(text.c_str(), box, box.width, 5).bits, nullptr);
  EXPECT_EQ(kit::HostRenderText(text.c_str(), box, 0, 0).bits, nullptr);
}

TEST(SimFontTest, TheMaskBufferIsReusedOnceBigEnough) {
  const std::string long_line(400, 'W');
  const uint8_t* first = RenderWhole(long_line.c_str()).bits;
  const uint8_t* shorter = RenderWhole("hello world").bits;
  const uint8_t* again = RenderWhole(long_line.c_str()).bits;
  EXPECT_EQ(first, shorter);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, nullptr);
}

}  // namespace
