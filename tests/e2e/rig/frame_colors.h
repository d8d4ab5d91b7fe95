// The frame window's colours as the screen shows them (0x00BBGGRR, as rig::Color reads pixels),
// for the e2e tests and the Wine benchmarks that read its faces: the glyphs of the normal and hover
// faces and each button's pressed glyph. A program of the tests that draws them itself (the
// plain-GDI twins) keeps its own copy, as a user's program would.
#pragma once

#include "rig.h"

namespace frame_colors {

constexpr rig::Color kNormalGlyph = 0xBEBEBE;
constexpr rig::Color kHoverGlyph = 0x969696;
constexpr rig::Color kClosePressed = 0x0000FF;
constexpr rig::Color kMaxPressed = 0xFF8000;
constexpr rig::Color kMinPressed = 0x3CE600;
constexpr rig::Color kTitleGrey = 0x787878;

}  // namespace frame_colors
