// The simulated host's bitmap font: proportional ASCII glyphs in 16-pixel cells, boxes otherwise.
// A line is drawn a cell a character: in the system's code page a character is a byte (the sim
// has no code page of its own, so each byte >= 0x80 is a box), in UTF-8 a whole sequence.
#pragma once

#include <cstdint>

namespace sim {

// Height of every cell, and so of every rendered line.
constexpr int kFontCellHeight = 16;
// Width of the hollow box drawn for a byte the font has no glyph for (any byte >= 0x80 among
// them, so a two-byte GBK character shows as two boxes).
constexpr int kFontBoxWidth = 7;

// How far a byte moves the pen: its glyph's width plus a one-pixel gap.
int FontAdvance(unsigned char byte);
// The width of a line's cell box: the sum of the advances of its characters (at most INT_MAX);
// utf8: the text is UTF-8, a character of any length one cell (a box beyond ASCII, and one for
// each byte that is no UTF-8).
int FontTextWidth(const char* text, bool utf8 = false);
// Inks the columns [first_column, first_column + mask_width) of the line's box into a zeroed mask
// of mask_width x kFontCellHeight bytes, row by row (non-zero is ink).
void FontDrawText(const char* text, uint8_t* mask, int mask_width, int first_column = 0, bool utf8 = false);

}  // namespace sim
