// What the window answers the system about its frame, portable so that both hosts answer alike:
// its hit test (the sizing band's edges and corners, then the caption's parts) and, for a window
// opened with KIT_NATIVE_FRAME, the rectangle it takes maximized. The rule it keeps: the system
// hears of a sizing edge only where the program asked for one, and of the window's edge where a
// taskbar auto-hides never covered.
#pragma once

#include <cstdint>

#include "platform/kit/kit_host.h"

namespace kit {

// The system's hit codes of the sizing frame (HTLEFT ... HTBOTTOMRIGHT) and of the client area.
constexpr int32_t kHitClient = 1, kHitLeft = 10, kHitRight = 11, kHitTop = 12, kHitTopLeft = 13, kHitTopRight = 14,
                  kHitBottom = 15, kHitBottomLeft = 16, kHitBottomRight = 17;

// The band KitSetSizingFrame asked for, forgotten as a window opens.
void ForgetSizingFrame();

// The window's answer to the system's hit test at the client point (x, y) of a client area
// width x height: an edge's or corner's code in the sizing band while `sizable` (a window opened
// with KIT_NATIVE_FRAME, neither maximized nor minimized), else a caption button's code over a part
// told with one (KitSetParts), else kHitClient.
int32_t HitAt(int32_t x, int32_t y, int32_t width, int32_t height, bool sizable);

// The edges of a monitor, as bits, where a taskbar auto-hides.
enum ScreenEdge : unsigned { kEdgeLeft = 1u << 0, kEdgeTop = 1u << 1, kEdgeRight = 1u << 2, kEdgeBottom = 1u << 3 };

// The rectangle a window opened with KIT_NATIVE_FRAME takes maximized: its monitor's work area,
// one pixel short of each edge of the monitor where a taskbar auto-hides, so that the pointer can
// still bring the taskbar up, as it can over a native window.
PixelRect MaximizedRect(const PixelRect& monitor, const PixelRect& work, unsigned autohide_edges);

}  // namespace kit
