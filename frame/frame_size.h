// The frame window's sizes while it is open: applying the record's size to the canvas and the
// native window, following a size the system gave, the corner resize's steps, maximizing and a
// new DPI; and the lengths they keep to (the native window's extra pixel, the least size). The
// tracking thread makes these calls, and a program that sizes its window makes ApplyFrameSize.
//
// The blocks below read as frame_window.h's: none checks its record in a release build, and a
// null record, or one that InitFrameWindow has not been given, is the caller's fault.
// Since: 0.14.0 (before, frame_lifecycle.h declared them, and still brings this header in).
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

// The least canvas the frame takes (kLeastWidth, kLeastHeightBelowBar), the corner resize's
// limits: the buttons and the corner keep some room beside the bar, and the client area some room
// below it. The native window is held to this size plus the extra pixel whoever sizes it: a window
// of no size would get no mouse message, and the frame follows a size change only at one.
// Returns: the least canvas width and height the record takes at its DPI: kLeastWidth and
//   bar.bottom + kLeastHeightBelowBar, scaled (20 and 50 at 96 DPI, 30 and 75 at 144).
// Thread: any; under FrameLock() while the window is open.
// Since: 0.14.0.
inline int64_t FrameLeastWidth(const FrameWindow* window) { return FrameScaled(window, kLeastWidth); }
// Since: 0.14.0.
inline int64_t FrameLeastHeight(const FrameWindow* window) {
  return int64_t{window->bar.bottom} + FrameScaled(window, kLeastHeightBelowBar);
}

// A canvas length for a native window's outer length, never below `least`, and within the
// record's range.
// Returns: outer - kNativeOverCanvas, at least `least`, within int32. Thread: any.
inline int32_t CanvasLengthFor(int64_t outer, int64_t least) {
  return SaturatedInt32(std::max(outer - kNativeOverCanvas, least));
}

// Makes the record's width and height the size of the canvas and of the native window. A
// maximized window is the size the system gives it, which may be less than the size asked for:
// the record and the canvas take that size in the same step. A canvas that could not take the
// size (the memory ran out) is sized again at the next mouse message.
//
// In turn: the canvas takes the record's size, the native window that size and one pixel (where
// it stands), a maximized window's size is taken back as above, the bar is made as wide as the
// record, the client area that the canvas gained (right of and below its last size) is painted in
// the client colour, the bar is repainted, the buttons are laid out again and their normal faces
// put again (once the tracking thread shows faces: from its first message), and the canvas is
// flushed: the picture at the new size shows no strip of the canvas's background colour. The rest
// of the client area is not repainted: it shows what the program drew there until its next pass.
// Returns: nothing.
// Errors: a canvas size past the kit's limits or its memory leaves the canvas as it was (see
//   above). A size below the least one leaves the native window at the least size, and the record
//   takes that at the next mouse message. With no window open the canvas is still resized.
// Thread: under FrameLock() while the tracking thread runs, which calls it so itself. A program
//   that sizes its window sets width and height and calls it under the same hold.
void ApplyFrameSize(FrameWindow* window);
// As ApplyFrameSize, for a size that the native window already has, the system having given it
// (the tracking thread follows such sizes): the native window is sized only where it is not one
// pixel larger than the record. During the system's own sizing loop a size asked for again would
// reach the window after the loop's next one, and undo it.
// Returns: nothing. Thread: as ApplyFrameSize.
// Since: 0.14.0.
void FollowFrameSize(FrameWindow* window);
// ApplyFrameSize for one step of a corner resize, which the tracking thread makes every 10 ms
// while the pointer moves: the same steps, but the native window's size is asked of the kit with
// the flush (KitSizeWindow) instead of set before the painting, so that the step does not wait
// for the window thread, and the window thread gives the window its size and shows it the
// picture drawn for that size in one go. A maximized window is sized as ApplyFrameSize sizes it.
// Returns: nothing; the native window may take the size a moment after (SettleFrameSize waits).
// Errors: as ApplyFrameSize's.
// Thread: the tracking thread, under FrameLock().
// Since: 0.14.0.
void ApplyFrameSizeWithFlush(FrameWindow* window);
// Once a run of ApplyFrameSizeWithFlush is over: the native window has the record's size and one
// pixel when this returns, so that a size still on its way to the window is not taken for one the
// system gave it. Sizes the window as ApplyFrameSize does when it has not got there yet; a
// maximized window is left as it is.
// Returns: nothing.
// Thread: the tracking thread, under FrameLock().
// Since: 0.14.0.
void SettleFrameSize(FrameWindow* window);
// Maximizes a resizable window on the display it is on: on the primary display to the system's
// full-screen width and maximized height (SM_CXFULLSCREEN, SM_CYMAXIMIZED); on another, to the same
// sizes worked out for that display (each the primary's grown or shrunk by what that display's
// work area has more or less than the primary's), where the system puts it.
// Returns: nothing; the record and the canvas have the maximized size (ApplyFrameSize), the size
//   the system gave the window.
// Errors: a record whose resizable is not exactly 1 is left as it is. With no window open the
//   record and the canvas still take the full-screen size.
// Thread: under FrameLock() while the tracking thread runs (a double click on the bar and the
//   maximize button call it so).
void MaximizeFrameWindow(FrameWindow* window);
// Lays the frame out again at a new DPI, the window having moved to a display of another scale
// (the kit queues KIT_EVENT_DPI_CHANGE, and the tracking thread calls this): the record takes the DPI,
// the bar its height at it, the buttons their places and newly rendered faces, the icon its side
// (keeping its picture), the window its least size; and the canvas the size the system gave the
// native window for that display, at least the least size, on which the bar is painted again.
// Returns: nothing.
// Errors: a DPI outside [KIT_MIN_DPI, KIT_MAX_DPI] is held to it; the DPI the record has already
//   only takes the window's size.
// Thread: under FrameLock() while the tracking thread runs; it renders the faces with the kit's
//   target switched to images of its own (and back).
// Since: 0.14.0.
void ApplyFrameDpi(FrameWindow* window, int32_t dpi);
