// What the kit probe draws on its canvas and where, shared by the Windows program and its test.
#pragma once

#include <cstdint>

namespace kit_probe {

// Colours are 0x00BBGGRR, as the kit takes them.
constexpr const char* kTitle = "kit probe";
constexpr int kCloseFromThreadExitCode = 7;

// The canvas; the probe strips the native frame so that the window is exactly the canvas.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr uint32_t kBackground = 0x00402010;

// A rectangle given as the kit takes it: both corners inclusive.
struct Box {
  int left, top, right, bottom;
};

// Solid fills; the second is given with its corners swapped.
constexpr Box kSolid = {20, 20, 39, 29};
constexpr uint32_t kSolidColor = 0x000000FF;
constexpr Box kSolidSwapped = {69, 39, 50, 20};  // covers 50..69 x 20..39
constexpr uint32_t kSolidSwappedColor = 0x0000FF00;
// A 1-px outline.
constexpr Box kOutline = {80, 20, 99, 39};
constexpr uint32_t kOutlineColor = 0x00FF0000;
// Fill plus outline.
constexpr Box kFilled = {110, 20, 139, 39};
constexpr uint32_t kFilledLineColor = 0x00FF00FF;
constexpr uint32_t kFilledFillColor = 0x0000FFFF;

// Lines 3 px wide (rounded ends): one horizontal, one vertical.
constexpr int kThickness = 3;
constexpr uint32_t kLineColor = 0x00FFFFFF;
constexpr Box kHorizontalLine = {20, 55, 139, 55};  // (x1, y1, x2, y2)
constexpr Box kVerticalLine = {160, 20, 160, 60};

// A 20 x 16 image of four quadrants (split at x 10 and y 8), put twice, partly off the canvas.
constexpr int kImageWidth = 20;
constexpr int kImageHeight = 16;
constexpr int kImageSplitX = 10;
constexpr int kImageSplitY = 8;
constexpr uint32_t kImageTopLeft = 0x00FF8000;
constexpr uint32_t kImageTopRight = 0x000080FF;
constexpr uint32_t kImageBottomLeft = 0x0080FF00;
constexpr uint32_t kImageBottomRight = 0x00FF0080;
constexpr int kImageAX = -8, kImageAY = -6;    // off the top-left corner
constexpr int kImageBX = 305, kImageBY = 228;  // off the bottom-right corner

// Text, in one colour on one background colour; the same text twice per call, once with the
// background opaque and once transparent.
constexpr const char* kText = "Probe Ag";
constexpr uint32_t kTextColor = 0x0000C0FF;
constexpr uint32_t kTextBackground = 0x00600000;
constexpr int kTextOpaqueX = 20, kTextOpaqueY = 80;
constexpr int kTextTransparentX = 20, kTextTransparentY = 120;
// KitTextInRect rectangles in Win32 RECT terms (right and bottom exclusive); the text is centred
// both ways on one line.
constexpr Box kTextRectOpaque = {170, 70, 310, 100};
constexpr Box kTextRectTransparent = {170, 110, 310, 140};

// --half-drawn: after the drawing above is flushed and the window named, the canvas is cleared to
// kHalfDrawnColor and never flushed again, as a pass the program is in the middle of. A repaint
// the system asks for must still show the flushed drawing.
constexpr uint32_t kHalfDrawnColor = 0x0000A0E0;

// --extremes: after the drawing above (and before the window is named), requests the kit must
// refuse or clip (sizes past its limits, coordinates at the ends of int), each checked from
// inside where the API can tell, then the marker. The probe then waits for a left-button press
// on its window and returns kExtremesExitCode when every check held, kExtremesFailedExitCode
// (with the failed checks' names on stderr) when one did not.
constexpr int kExtremesExitCode = 8;
constexpr int kExtremesFailedExitCode = 9;
// A 3-px line from x = INT_MIN to x = INT_MAX: rows kExtremesLineY - 1 .. + 1, the whole width.
constexpr int kExtremesLineY = 190;
constexpr uint32_t kExtremesLineColor = 0x0040C0C0;
// A line of a mebibyte of 'W's, in transparent mode: at (0, kLongTextAtY), and centred in the
// band kLongTextRect. Each band shows the text's colour on the background from its left edge to
// its right edge, and nothing else.
constexpr int kLongTextLength = 1 << 20;
constexpr uint32_t kLongTextColor = 0x0000E0E0;
constexpr int kLongTextAtY = 148;
constexpr Box kLongTextRect = {0, 166, kWidth, 184};  // Win32 RECT terms, centred as above
// Painted once every request is done.
constexpr Box kExtremesMarker = {240, 200, 279, 219};
constexpr uint32_t kExtremesMarkerColor = 0x00C040FF;

}  // namespace kit_probe
