// The sim's bitmap font: a hand-drawn table of the printable ASCII glyphs and the line renderer.
#include "platform/sim/sim_font.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "platform/sim/sim_utf8.h"

namespace {

// One glyph, drawn as rows separated by spaces, '#' for ink and '.' for none. Every row is the
// glyph's width; rows 0-6 stand on the baseline, rows 7-8 are descenders, and rows left out at
// the end are blank.
struct Glyph {
  char ch;
  const char* rows;
};

constexpr int kGlyphRows = 9;
constexpr int kMaxGlyphWidth = 7;
// The cell row of the glyphs' row 0: three blank rows of leading above the capitals.
constexpr int kGlyphTop = 4;
// The box spans the capitals and the descenders.
constexpr int kBoxTop = 3;
constexpr int kBoxBottom = 12;

constexpr Glyph kGlyphs[] = {
    {' ', "..."},
    {'!', "# # # # # . #"},
    {'"', "#.# #.#"},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."},
    {'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {'%', "##... ##..# ...#. ..#.. .#... #..## ...##"},
    {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {'\'', "# #"},
    {'(', "..# .#. #.. #.. #.. .#. ..#"},
    {')', "#.. .#. ..# ..# ..# .#. #.."},
    {'*', "..... ..#.. #.#.# .###. #.#.# ..#.. ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."},
    {',', ".. .. .. .. .. .# .# #."},
    {'-', ".... .... .... #### .... .... ...."},
    {'.', ". . . . . . #"},
    {'/', "..... ....# ...#. ..#.. .#... #.... ....."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', ".#. ##. .#. .#. .#. .#. ###"},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', ". . # . . # ."},
    {';', ".. .. .# .. .. .# #."},
    {'<', "...# ..#. .#.. #... .#.. ..#. ...#"},
    {'=', "..... ..... ##### ..... ##### ..... ....."},
    {'>', "#... .#.. ..#. ...# ..#. .#.. #..."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'@', ".###. #...# ....# .##.# #.#.# #.#.# .###."},
    {'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."},
    {'D', "###.. #..#. #...# #...# #...# #..#. ###.."},
    {'E', "##### #.... #.... ####. #.... #.... #####"},
    {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"},
    {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', "### .#. .#. .#. .#. .#. ###"},
    {'J', "...# ...# ...# ...# ...# #..# .##."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', "#... #... #... #... #... #... ####"},
    {'M', "#.....# ##...## #.#.#.# #..#..# #.....# #.....# #.....#"},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."},
    {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#.....# #.....# #.....# #..#..# #.#.#.# ##...## #.....#"},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'[', "### #.. #.. #.. #.. #.. ###"},
    {'\\', "..... #.... .#... ..#.. ...#. ....# ....."},
    {']', "### ..# ..# ..# ..# ..# ###"},
    {'^', "..#.. .#.#. #...#"},
    {'_', "..... ..... ..... ..... ..... ..... ..... #####"},
    {'`', "#. .#"},
    {'a', "..... ..... .###. ....# .#### #...# .####"},
    {'b', "#.... #.... #.##. ##..# #...# #...# ####."},
    {'c', ".... .... .### #... #... #... .###"},
    {'d', "....# ....# .##.# #..## #...# #...# .####"},
    {'e', "..... ..... .###. #...# ##### #.... .###."},
    {'f', "..## .#.. #### .#.. .#.. .#.. .#.."},
    {'g', "..... ..... .#### #...# #...# #...# .#### ....# .###."},
    {'h', "#.... #.... #.##. ##..# #...# #...# #...#"},
    {'i', "# . # # # # #"},
    {'j', "..# ... ..# ..# ..# ..# ..# #.# .#."},
    {'k', "#... #... #..# #.#. ##.. #.#. #..#"},
    {'l', "#. #. #. #. #. #. .#"},
    {'m', "....... ....... ###.##. #..#..# #..#..# #..#..# #..#..#"},
    {'n', "..... ..... #.##. ##..# #...# #...# #...#"},
    {'o', "..... ..... .###. #...# #...# #...# .###."},
    {'p', "..... ..... ####. #...# #...# #...# ####. #.... #...."},
    {'q', "..... ..... .#### #...# #...# #...# .#### ....# ....#"},
    {'r', ".... .... #.## ##.. #... #... #..."},
    {'s', ".... .... .### #... .##. ...# ###."},
    {'t', ".#.. .#.. #### .#.. .#.. .#.. ..##"},
    {'u', "..... ..... #...# #...# #...# #..## .##.#"},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.."},
    {'w', "....... ....... #.....# #.....# #..#..# #.#.#.# .#...#."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...#"},
    {'y', "..... ..... #...# #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... #####"},
    {'{', "..# .#. .#. #.. .#. .#. ..#"},
    {'|', "# # # # # # # # #"},
    {'}', "#.. .#. .#. ..# .#. .#. #.."},
    {'~', "..... ..... .#... #.#.# ...#. ..... ....."},
};

constexpr int kFirstGlyph = ' ';
constexpr int kGlyphCount = static_cast<int>(sizeof(kGlyphs) / sizeof(kGlyphs[0]));

// The width of a glyph: the length of its first row.
constexpr int GlyphWidth(const char* rows) {
  int width = 0;
  while (rows[width] != '\0' && rows[width] != ' ') ++width;
  return width;
}

// Whether the table has every printable ASCII byte in order, each glyph with rows of one width
// made of '#' and '.', no wider than kMaxGlyphWidth and no taller than kGlyphRows.
constexpr bool TableIsWellFormed() {
  if (kGlyphCount != 127 - kFirstGlyph) return false;
  for (int i = 0; i < kGlyphCount; ++i) {
    if (kGlyphs[i].ch != kFirstGlyph + i) return false;
    const char* p = kGlyphs[i].rows;
    const int width = GlyphWidth(p);
    if (width < 1 || width > kMaxGlyphWidth) return false;
    int rows = 1;
    int column = 0;
    for (; *p != '\0'; ++p) {
      if (*p == ' ') {
        if (column != width) return false;
        column = 0;
        ++rows;
      } else if (*p == '#' || *p == '.') {
        ++column;
      } else {
        return false;
      }
    }
    if (column != width || rows > kGlyphRows) return false;
  }
  return true;
}

static_assert(TableIsWellFormed(), "the glyph table must be complete and rectangular");

// The glyph of a byte, or null when the font draws a box for it.
const Glyph* GlyphOf(unsigned char byte) {
  if (byte < kFirstGlyph || byte >= kFirstGlyph + kGlyphCount) return nullptr;
  return &kGlyphs[byte - kFirstGlyph];
}

// One row of a cell at pen column `pen` (of the line's box), clipped to the mask's columns
// [first, first + width).
struct MaskView {
  uint8_t* bits;
  int width;
  long long first;
  void Ink(int row, long long column) const {
    const long long x = column - first;
    if (x >= 0 && x < width) bits[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 1;
  }
};

// Inks the hollow box of an unknown byte with its left edge at pen column x.
void DrawBox(const MaskView& mask, long long x) {
  for (int row = kBoxTop; row <= kBoxBottom; ++row) {
    if (row == kBoxTop || row == kBoxBottom) {
      for (int col = 0; col < sim::kFontBoxWidth; ++col) mask.Ink(row, x + col);
    } else {
      mask.Ink(row, x);
      mask.Ink(row, x + sim::kFontBoxWidth - 1);
    }
  }
}

// Inks a glyph with its left edge at pen column x.
void DrawFontGlyph(const Glyph& glyph, const MaskView& mask, long long x) {
  int row = 0;
  int col = 0;
  for (const char* p = glyph.rows; *p != '\0'; ++p) {
    if (*p == ' ') {
      ++row;
      col = 0;
      continue;
    }
    if (*p == '#') mask.Ink(kGlyphTop + row, x + col);
    ++col;
  }
}

// The cell the character at p takes, and how many bytes it is: a byte in the system's code page,
// a whole sequence in UTF-8. A character beyond ASCII draws the box: as the byte 0x80 does.
struct Cell {
  unsigned char byte;
  int bytes;
};
Cell CellAt(const char* p, bool utf8) {
  if (!utf8) return Cell{static_cast<unsigned char>(*p), 1};
  uint32_t c = 0;
  const int bytes = sim::DecodeUtf8(p, &c);
  return Cell{c < 0x80 ? static_cast<unsigned char>(c) : static_cast<unsigned char>(0x80), bytes};
}

}  // namespace

namespace sim {

// Glyph width, or the box width, plus the gap.
int FontAdvance(unsigned char byte) {
  const Glyph* glyph = GlyphOf(byte);
  return (glyph != nullptr ? GlyphWidth(glyph->rows) : kFontBoxWidth) + 1;
}

// Sum of the advances of the characters of text, saturated so that no length overflows it.
int FontTextWidth(const char* text, bool utf8) {
  long long width = 0;
  for (const char* p = text; *p != '\0' && width < INT_MAX;) {
    const Cell cell = CellAt(p, utf8);
    width += FontAdvance(cell.byte);
    p += cell.bytes;
  }
  return static_cast<int>(std::min<long long>(width, INT_MAX));
}

// Inks the cells that reach into the mask's columns, one after the other; the cells before them
// are only counted.
void FontDrawText(const char* text, uint8_t* mask, int mask_width, int first_column, bool utf8) {
  const MaskView view{mask, mask_width, first_column};
  const long long end = static_cast<long long>(first_column) + mask_width;
  long long x = 0;
  for (const char* p = text; *p != '\0' && x < end;) {
    const Cell cell = CellAt(p, utf8);
    p += cell.bytes;
    const unsigned char byte = cell.byte;
    const int advance = FontAdvance(byte);
    if (x + advance > first_column) {
      const Glyph* glyph = GlyphOf(byte);
      if (glyph != nullptr) {
        DrawFontGlyph(*glyph, view, x);
      } else {
        DrawBox(view, x);
      }
    }
    x += advance;
  }
}

}  // namespace sim
