// The frame window's lifecycle: opening the kit window as a frameless frame window, applying a
// new size, maximizing and closing.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/frame_window.h"
#include "platform/native_window.h"

// The native window is one pixel wider and taller than the canvas: the extra column and row lie
// outside the canvas that a flush copies, and the kit's window paints them black. Its style is
// WS_VISIBLE alone, so its outer size is its client size, and the tracking thread tells the
// frame's own sizes from the system's by this margin.
constexpr int64_t kNativeOverCanvas = 1;

// The least canvas the frame takes, the corner resize's limits: the buttons and the corner keep
// some room beside the bar, and the client area some room below it. The native window is held
// to this size plus the extra pixel whoever sizes it: a window of no size would get no mouse
// message, and the frame follows a size change only at one.
constexpr int64_t kLeastWidth = 20;
constexpr int64_t kLeastHeightBelowBar = 20;

// A canvas length for a native window's outer length, never below `least`, and within the
// record's range.
inline int32_t CanvasLengthFor(int64_t outer, int64_t least) {
  return SaturatedInt32(std::max(outer - kNativeOverCanvas, least));
}

// Opens the kit window for an initialised record, strips its native frame, sizes and paints it,
// and starts the tracking thread. Returns the native window handle.
//
// One frame window is open at a time: while one is (from its opening until CloseFrameWindow or
// StopFrameTracking), another opening is refused and returns null with nothing changed, as it is
// when called on the tracking thread (from a callback). A window closed before may still have its
// tracking thread finishing an iteration; the opening waits for that thread to end first. When the
// system cannot make the window, it returns null too, and nothing is left open or running.
HWND OpenFrameWindow(FrameWindow* window);
// Makes the record's width and height the size of the canvas and of the native window. A
// maximized window is the size the system gives it, which may be less than the size asked for:
// the record and the canvas take that size in the same step. A canvas that could not take the
// size (the memory ran out) is sized again at the next mouse message.
void ApplyFrameSize(FrameWindow* window);
// Maximizes a resizable window to the system's full-screen width and maximized height.
void MaximizeFrameWindow(FrameWindow* window);
// Closes the kit window and tells the tracking thread to stop, without waiting for it. Once
// closed, a second call does nothing more.
void CloseFrameWindow();
