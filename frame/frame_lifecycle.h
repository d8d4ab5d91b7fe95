// The frame window's lifecycle: opening the kit window as a frameless frame window, applying a
// new size, maximizing and closing.
#pragma once

#include <cstdint>

#include "frame/frame_window.h"
#include "platform/native_window.h"

// The native window is one pixel wider and taller than the canvas, as the frame has always sized
// it: the extra column and row lie outside the canvas that a flush copies. Its style is
// WS_VISIBLE alone, so its outer size is its client size, and the tracking thread tells the
// frame's own sizes from the system's by this margin.
constexpr int64_t kNativeOverCanvas = 1;

// Opens the kit window for an initialised record, strips its native frame, sizes and paints it,
// and starts the tracking thread. Returns the native window handle.
HWND OpenFrameWindow(FrameWindow* window);
// Makes the record's width and height the size of the canvas and of the native window.
void ApplyFrameSize(FrameWindow* window);
// Maximizes a resizable window to the system's full-screen width and maximized height.
void MaximizeFrameWindow(FrameWindow* window);
// Closes the kit window and tells the tracking thread to stop, without waiting for it.
void CloseFrameWindow();
