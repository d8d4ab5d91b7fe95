// What the rig's own test program draws and where, shared by the Windows program and its test.
#pragma once

#include <cstdint>

namespace rig_selftest {

// Colours are 0x00BBGGRR, as GDI's COLORREF and the kit take them.
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kGreen = 0x0000FF00;
constexpr uint32_t kBlue = 0x00FF0000;
constexpr uint32_t kYellow = 0x0000FFFF;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kMagenta = 0x00FF00FF;
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kGrey = 0x00808080;
constexpr uint32_t kCyan = 0x00FFFF00;

constexpr const char* kTitle = "rig selftest";
constexpr int kExitCode = 42;  // WinMain's result after a close request

// A popup window without a frame at a fixed place, so that its client area is its whole window.
constexpr int kLeft = 100;
constexpr int kTop = 80;
constexpr int kWidth = 240;
constexpr int kHeight = 160;

// The client area is four quadrants, each split at the middle; the two far corner pixels differ
// from their quadrant so that off-by-one reads show.
constexpr uint32_t kTopLeft = kRed;
constexpr uint32_t kTopRight = kGreen;
constexpr uint32_t kBottomLeft = kBlue;
constexpr uint32_t kBottomRight = kYellow;
constexpr uint32_t kOriginPixel = kWhite;        // client (0, 0)
constexpr uint32_t kLastPixel = kMagenta;        // client (kWidth - 1, kHeight - 1)
constexpr uint32_t kClickEcho = kBlack;          // painted at each left press's client point

// Status cells, 16 x 16, in the right half: [x, x + 16) x [y, y + 16).
constexpr int kCellSize = 16;
constexpr int kCellX = 200;
// The last left-button message: black down, white up, grey double click.
constexpr int kLastMouseCellY = 8;
constexpr uint32_t kLastDown = kBlack;
constexpr uint32_t kLastUp = kWhite;
constexpr uint32_t kLastDoubleClick = kGrey;
// Counts: red byte presses, green byte releases, blue byte double clicks (each modulo 256).
constexpr int kCountCellY = 30;
// The last key: cyan Return, magenta Escape, black none yet.
constexpr int kKeyCellY = 52;
constexpr uint32_t kKeyReturn = kCyan;
constexpr uint32_t kKeyEscape = kMagenta;
// The message box's answer: dark green OK, dark red Cancel, the quadrant's colour none yet.
constexpr int kAnswerCellY = 100;
constexpr uint32_t kAnswerOk = 0x00008000;
constexpr uint32_t kAnswerCancel = 0x00000080;

// A right-button release opens an OK/Cancel box owned by the window, with GBK texts (code
// page 936): caption "关闭窗口", text "确实要关闭窗口吗？".
constexpr const char* kBoxCaptionUtf8 = "\xe5\x85\xb3\xe9\x97\xad\xe7\xaa\x97\xe5\x8f\xa3";
constexpr const char* kBoxTextUtf8 =
    "\xe7\xa1\xae\xe5\xae\x9e\xe8\xa6\x81\xe5\x85\xb3\xe9\x97\xad\xe7\xaa\x97\xe5\x8f\xa3\xe5\x90\x97"
    "\xef\xbc\x9f";
constexpr const char* kBoxCaptionGbk = "\xb9\xd8\xb1\xd5\xb4\xb0\xbf\xda";
constexpr const char* kBoxTextGbk = "\xc8\xb7\xca\xb5\xd2\xaa\xb9\xd8\xb1\xd5\xb4\xb0\xbf\xda\xc2\xf0\xa3\xbf";

// Over the bottom-left quadrant the window shows the diagonal sizing cursor, elsewhere the arrow.

}  // namespace rig_selftest
